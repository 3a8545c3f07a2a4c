// CKqIEView: one browser tab of the web browser page (CKqHtmlManView), also
// used inside dialogs that show web pages. Besides showing pages it
// - drops addresses listed with a non-zero value in the profile section
//   "过滤地址" (the key is the address exactly as the page asks for it);
// - takes the addresses the program's pages talk through: "CLOSEWINDOW"
//   closes the tab, "KQINFOKQURL" downloads a file in the download window,
//   "KQINFOATTATCH", "KQINFOQUICKUPDATE" and "KQINFORESERVATION" go to the
//   information browser around it (any case);
// - shows Setting\default.htm when a server cannot be reached;
// - names its tab after the page's title, opens a page's new windows as new
//   tabs, and sends typing outside the page's text fields to the keyboard
//   wizard of the current page frame.
#pragma once
#include "info/webview/MoreHtmlView.h"
#include "pages/CommDataWindowParts.h"

class CDlgDownloadAttachFile;
class CKqHtmlManView;

enum
{
    IEVIEW_CMD_BACK = 16130,
    IEVIEW_CMD_FORWARD = 16131,
    IEVIEW_CMD_STOP = 16132,
    IEVIEW_CMD_REFRESH = 16133,
    // Sent to the host: make a new browser tab and answer it (wParam 1:
    // activate it whatever the profile says).
    IEVIEW_WM_NEW_TAB = WM_USER + 20,
    // Sent to the parent when a document is complete.
    IEVIEW_WM_DOCUMENT_DONE = WM_USER + 21,
    IEVIEW_TAB_TITLE_CHARS = 20,
    IEVIEW_DOWNLOAD_TEMPLATE = 30873,
};

#define IEVIEW_FILTER_SECTION "过滤地址"
#define IEVIEW_DOWNLOAD_CAPTION "下载..."
#define IEVIEW_DOWNLOAD_NAME_LABEL "文件名"

class CKqIEView : public CMoreHtmlView, public TWindowCommDataParts<CKqIEView>
{
    DECLARE_DYNCREATE(CKqIEView)
public:
    CKqIEView();
    virtual ~CKqIEView();

    void NavigateTo(LPCTSTR lpszURL) { Navigate(lpszURL); }
    CString GetTitle() const { return m_strTitle; }
    const CString& GetStatusText() const { return m_strStatus; }
    BOOL CanGoBack() const { return m_bBackEnabled != 0; }
    BOOL CanGoForward() const { return m_bForwardEnabled != 0; }
    // Prints the page (the browser's print command).
    void PrintDocument();

    // Setting\DEFAULT.HTM, upper-cased: the page shown when a server
    // cannot be reached (the address box of the host never shows it).
    static const CString& GetDefaultPagePath();
    // The download window the browser views opened (null when none).
    static CDlgDownloadAttachFile* GetDownloadDialog();
    // The tab caption of a title: its first 20 characters and "..." when
    // it is longer.
    static CString TabCaptionOf(const CString& strTitle);

    virtual void OnBeforeNavigate2(LPCTSTR lpszURL, DWORD nFlags, LPCTSTR lpszTargetFrameName,
                                   CByteArray& baPostedData, LPCTSTR lpszHeaders, BOOL* pbCancel);
    virtual void OnNavigateComplete2(LPCTSTR strURL);
    virtual void OnDocumentComplete(LPCTSTR lpszURL);
    virtual void OnNavigateError(LPCTSTR lpszURL, LPCTSTR lpszFrame, DWORD dwError, BOOL* pbCancel);
    virtual void OnTitleChange(LPCTSTR lpszText);
    virtual void OnStatusTextChange(LPCTSTR lpszText);
    virtual void OnCommandStateChange(long nCommand, BOOL bEnable);
    virtual void OnNewWindow2(LPDISPATCH* ppDisp, BOOL* Cancel);
    // No menu for a tab inside a dialog (the notice window, the panels);
    // elsewhere the page window's own.
    virtual HRESULT OnShowContextMenu(DWORD dwID, LPPOINT ppt, LPUNKNOWN pcmdtReserved, LPDISPATCH pdispReserved);
    virtual void OnDownloadBegin();
    virtual void OnDownloadComplete();

    virtual BOOL PreTranslateMessage(MSG* pMsg);
    virtual BOOL PreCreateWindow(CREATESTRUCT& cs);
    virtual void OnInitialUpdate();

protected:
    CString m_strTitle;
    CString m_strStatus;
    BYTE m_bBackEnabled;
    BYTE m_bForwardEnabled;
    int m_nReserved;

    CKqHtmlManView* GetHost() const;
    // The dialog (CPimBaseDialog) around the view, or null.
    CWnd* FindDialogAncestor() const;
    void OpenWebDownload(const CString& strUrl, BOOL* pbCancel);
    // Runs a key outside the page with the keyboard state patched (Ctrl
    // and Shift released), restoring it afterwards.
    BOOL IsTextFieldAtCaret();

    afx_msg void OnBrowseCommand(UINT nID);
    afx_msg void OnUpdateBrowseCommand(CCmdUI* pCmdUI);
    afx_msg void OnConsumedCommand(UINT nID);
    afx_msg void OnEditCopy();
    afx_msg int OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg LRESULT OnDefaultPageMessage(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()
};

// The address of an internet shortcut file: key "BASEURL" of section
// "DEFAULT", when empty key "URL" of section "InternetShortcut".
CString ReadInternetShortcutUrl(LPCSTR lpszPath);
