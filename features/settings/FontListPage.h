// CFontListPage: a simple page that lists every font item of the display
// settings and, on OK (and Cancel, and when it goes), saves them as the
// font scheme "FontList". No sheet holds it: the font page of the settings
// sheet edits the fonts.
#pragma once
#include "controls/KqListBox.h"
#include "controls/PimPropertyPage.h"

#define FONT_LIST_SCHEME "FontList"

class CFontListPage : public CPimPropertyPage
{
    DECLARE_DYNCREATE(CFontListPage)
public:
    CFontListPage();
    virtual ~CFontListPage();

    virtual BOOL OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();

    CKqListBox m_list;

protected:
    virtual void DoDataExchange(CDataExchange* pDX);
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

private:
    bool m_bSaved;
};
