// CDlgRealTimeInfoSetting: the page "实时解盘设置" of the system settings
// sheet. It lists the real-time commentary categories of
// Setting\serversetting.ini with the server that serves each, marked as
// shown or not, and switches the news-express popups on and off.
#pragma once
#include "controls/KqPropertyPageBase.h"
#include "controls/PimListCtrlBase.h"

enum
{
    IDC_REALTIME_QUIET = 10319,       // "我不想被实时解盘打扰", kept checked and disabled
    IDC_REALTIME_CATEGORIES = 1002,
    IDC_REALTIME_NEWS_EXPRESS = 10430,
};

class CDlgRealTimeInfoSetting : public CKqPropertyPageBase
{
    DECLARE_DYNAMIC(CDlgRealTimeInfoSetting)
public:
    explicit CDlgRealTimeInfoSetting(CWnd* pOwnerFrame);
    virtual ~CDlgRealTimeInfoSetting();

    virtual BOOL OnInitDialog();
    // Writes the hidden categories, the commentary switch (off only when
    // every listed category is unmarked) and the news-express switch.
    virtual void OnOK();

    CPimListCtrlBase& GetCategoryList() { return m_list; }

protected:
    CPimListCtrlBase m_list;
    CButton m_btnNewsExpress;

    void FillCategories();
    afx_msg void OnQuietClicked();
    DECLARE_MESSAGE_MAP()
};
