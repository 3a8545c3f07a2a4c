// CHtmlView: the framework's view of a web page. It holds a CHtmlWnd over
// its client area and hears its events through the virtual functions of
// CHtmlEvents, which derived views override (OnBeforeNavigate2,
// OnNavigateComplete2, OnDocumentComplete, OnNavigateError, OnTitleChange,
// OnStatusTextChange, OnCommandStateChange, OnNewWindow2, OnDownloadBegin,
// OnDownloadComplete). ExecWB takes the browser's command numbers for
// printing, saving, copying, selecting everything and the text size.
#pragma once
#include "fw/afxwin.h"
#include "html/HtmlEvents.h"
#include "html/HtmlWnd.h"

class CHtmlView : public CView, public CHtmlEvents
{
    DECLARE_DYNCREATE(CHtmlView)
public:
    enum
    {
        BROWSER_ID = 0xE900,
        // ExecWB commands.
        CMD_SAVEAS = 4,
        CMD_PRINT = 6,
        CMD_COPY = 12,
        CMD_SELECTALL = 17,
        CMD_ZOOM = 19,     // the text size 0-4 in *pvaIn (VT_I4), the current one out
    };

    CHtmlView();
    virtual ~CHtmlView();

    void Navigate(LPCTSTR lpszURL, DWORD dwFlags = 0, LPCTSTR lpszTargetFrameName = NULL,
                  LPCTSTR lpszHeaders = NULL, LPVOID lpvPostData = NULL, DWORD dwPostDataLen = 0);
    void Navigate2(LPCTSTR lpszURL, DWORD dwFlags = 0, LPCTSTR lpszTargetFrameName = NULL,
                   LPCTSTR lpszHeaders = NULL, LPVOID lpvPostData = NULL, DWORD dwPostDataLen = 0);
    void GoBack() { m_wndBrowser.GoBack(); }
    void GoForward() { m_wndBrowser.GoForward(); }
    void Stop() { m_wndBrowser.Stop(); }
    void Refresh() { m_wndBrowser.Refresh(); }
    // The user's start page ("Start Page" of the browser settings in the
    // registry), about:blank without one.
    void GoHome();
    static CString GetHomePage();
    CString GetLocationURL() const { return m_wndBrowser.GetLocationURL(); }
    CString GetLocationName() const { return m_wndBrowser.GetLocationName(); }
    BOOL GetBusy() const { return m_wndBrowser.GetBusy(); }
    void SetOffline(BOOL bOffline) { m_wndBrowser.SetOffline(bOffline != FALSE); }
    BOOL GetOffline() const { return m_wndBrowser.GetOffline(); }
    void SetTextSize(int nSize) { m_wndBrowser.SetTextSize(nSize); }
    int GetTextSize() const { return m_wndBrowser.GetTextSize(); }
    LPDISPATCH GetApplication() { return m_wndBrowser.GetApplication(); }
    // The browser's commands by number (above); FALSE for one it does not know.
    BOOL ExecWB(int nCmd, int nCmdOption, VARIANT* pvaIn, VARIANT* pvaOut);
    CHtmlWnd& GetBrowser() { return m_wndBrowser; }

    virtual void OnDraw(CDC* pDC);
    virtual BOOL PreCreateWindow(CREATESTRUCT& cs);

protected:
    CHtmlWnd m_wndBrowser;

    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    DECLARE_MESSAGE_MAP()
};
