// The window that holds a web page view's page window.
#include "info/webview/KqBrowseWnd.h"

// Stands between a page window and the view that shows it: page events arrive here and are passed
// on unchanged to the target given to Create. Before passing on a navigation it notes the address
// in a record shared by the whole process. Without a target the other events are dropped and a
// navigation is only recorded.
IMPLEMENT_DYNAMIC(CKqBrowseWnd, CWnd)

BEGIN_MESSAGE_MAP(CKqBrowseWnd, CWnd)
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

namespace {

// Written by every holder, so it tells of the latest navigation anywhere in the process, not of
// one window's.
CString s_strLastNavigation;
int s_bNavigationSeen = 0;

} // namespace

CKqBrowseWnd::CKqBrowseWnd() : m_pTarget(NULL) {}

CKqBrowseWnd::~CKqBrowseWnd() {}

BOOL CKqBrowseWnd::Create(CWnd* pParent, const RECT& rect, CHtmlEvents* pTarget)
{
    // Stored before the window is made, so that events arriving early find it. The pointer is not
    // owned, and the target has to live as long as events can come.
    m_pTarget = pTarget;
    LPCTSTR lpszClass = AfxRegisterWndClass(0, ::LoadCursor(NULL, IDC_ARROW), NULL, NULL);
    return CWnd::Create(lpszClass, "", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, rect, pParent, 0);
}

CString CKqBrowseWnd::GetLastNavigation()
{
    return s_strLastNavigation;
}

BOOL CKqBrowseWnd::HasSeenNavigation()
{
    return s_bNavigationSeen;
}

BOOL CKqBrowseWnd::OnEraseBkgnd(CDC*)
{
    // The class has no background brush; claiming the erase as done avoids flicker behind the
    // page.
    return TRUE;
}

void CKqBrowseWnd::OnBeforeNavigate2(LPCTSTR lpszURL, DWORD nFlags, LPCTSTR lpszTargetFrameName,
                                     CByteArray& baPostedData, LPCTSTR lpszHeaders, BOOL* pbCancel)
{
    // Recorded before the target is asked, so a navigation that it cancels is on record too.
    s_strLastNavigation = lpszURL != NULL ? lpszURL : "";
    s_bNavigationSeen = 1;
    if (m_pTarget != NULL)
        m_pTarget->OnBeforeNavigate2(lpszURL, nFlags, lpszTargetFrameName, baPostedData, lpszHeaders, pbCancel);
}

void CKqBrowseWnd::OnNavigateComplete2(LPCTSTR strURL)
{
    if (m_pTarget != NULL)
        m_pTarget->OnNavigateComplete2(strURL);
}

void CKqBrowseWnd::OnDocumentComplete(LPCTSTR lpszURL)
{
    if (m_pTarget != NULL)
        m_pTarget->OnDocumentComplete(lpszURL);
}

void CKqBrowseWnd::OnNavigateError(LPCTSTR lpszURL, LPCTSTR lpszFrame, DWORD dwError, BOOL* pbCancel)
{
    if (m_pTarget != NULL)
        m_pTarget->OnNavigateError(lpszURL, lpszFrame, dwError, pbCancel);
}

void CKqBrowseWnd::OnTitleChange(LPCTSTR lpszText)
{
    if (m_pTarget != NULL)
        m_pTarget->OnTitleChange(lpszText);
}

void CKqBrowseWnd::OnStatusTextChange(LPCTSTR lpszText)
{
    if (m_pTarget != NULL)
        m_pTarget->OnStatusTextChange(lpszText);
}

void CKqBrowseWnd::OnCommandStateChange(long nCommand, BOOL bEnable)
{
    if (m_pTarget != NULL)
        m_pTarget->OnCommandStateChange(nCommand, bEnable);
}

void CKqBrowseWnd::OnNewWindow2(LPDISPATCH* ppDisp, BOOL* Cancel)
{
    if (m_pTarget != NULL)
        m_pTarget->OnNewWindow2(ppDisp, Cancel);
}

void CKqBrowseWnd::OnDownloadBegin()
{
    if (m_pTarget != NULL)
        m_pTarget->OnDownloadBegin();
}

void CKqBrowseWnd::OnDownloadComplete()
{
    if (m_pTarget != NULL)
        m_pTarget->OnDownloadComplete();
}
