// CDlgHtmlNews: the free-standing window that shows the news page the
// service wants a user to see after logging in. Its caption and address
// come from the profile's section "登陆弹出窗口" (keys "标题" and "地址");
// without an address it closes at once. Nobody keeps it: it deletes itself
// when its window is gone.
#pragma once
#include "controls/PimBaseDialog.h"

class CKqHtmlManView;

enum
{
    IDD_LOGIN_NEWS = 30858,
    IDC_LOGIN_NEWS_VIEW = 10002,
};

#define LOGIN_NEWS_SECTION "登陆弹出窗口"

class CDlgHtmlNews : public CPimBaseDialog
{
    DECLARE_DYNAMIC(CDlgHtmlNews)
public:
    // Reads the caption and address and makes the window (the creator
    // shows it).
    explicit CDlgHtmlNews(CWnd* pParent);
    virtual ~CDlgHtmlNews();

    CKqHtmlManView* GetWebView() const { return m_pWebView; }
    const CString& GetAddress() const { return m_strAddress; }

protected:
    CKqHtmlManView* m_pWebView;
    CString m_strCaption;
    CString m_strAddress;

    virtual BOOL OnInitDialog();
    virtual void DoDataExchange(CDataExchange*) {}
    virtual void OnOK();
    virtual void OnCancel();
    virtual void PostNcDestroy();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    DECLARE_MESSAGE_MAP()

private:
    void CloseWindow();
};

// The popup made without a parent and shown.
void ShowLoginNewsPopup();
