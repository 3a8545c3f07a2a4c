// CKqBrowseWnd: the plain window that holds the page window of a
// CKqHtmlView. It hears the page's events and passes them on to the view;
// of a navigation it keeps the address (the process-wide navigation
// record), and a navigation of a holder that is no CKqHtmlView's (a hidden
// pre-loading one) is only recorded.
#pragma once
#include "fw/afxwin.h"
#include "html/HtmlEvents.h"

class CKqBrowseWnd : public CWnd, public CHtmlEvents
{
    DECLARE_DYNAMIC(CKqBrowseWnd)
public:
    CKqBrowseWnd();
    virtual ~CKqBrowseWnd();

    BOOL Create(CWnd* pParent, const RECT& rect, CHtmlEvents* pTarget);

    // The address of the latest navigation of any holder, and whether one
    // was seen.
    static CString GetLastNavigation();
    static BOOL HasSeenNavigation();

    virtual void OnBeforeNavigate2(LPCTSTR lpszURL, DWORD nFlags, LPCTSTR lpszTargetFrameName,
                                   CByteArray& baPostedData, LPCTSTR lpszHeaders, BOOL* pbCancel);
    virtual void OnNavigateComplete2(LPCTSTR strURL);
    virtual void OnDocumentComplete(LPCTSTR lpszURL);
    virtual void OnNavigateError(LPCTSTR lpszURL, LPCTSTR lpszFrame, DWORD dwError, BOOL* pbCancel);
    virtual void OnTitleChange(LPCTSTR lpszText);
    virtual void OnStatusTextChange(LPCTSTR lpszText);
    virtual void OnCommandStateChange(long nCommand, BOOL bEnable);
    virtual void OnNewWindow2(LPDISPATCH* ppDisp, BOOL* Cancel);
    virtual void OnDownloadBegin();
    virtual void OnDownloadComplete();

protected:
    CHtmlEvents* m_pTarget;
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    DECLARE_MESSAGE_MAP()
};
