#include "fw/WndWatch.h"

CWndWatch::CWndWatch(CWnd* pWnd)
    : m_pWnd(pWnd), m_hWnd(pWnd != NULL ? pWnd->m_hWnd : NULL), m_nChanges(0), m_bKnownSame(FALSE)
{
}

BOOL CWndWatch::AskSame()
{
    if (m_hWnd == NULL)
        return FALSE;
    // Read before asking: a change while the system is asked is taken at
    // the next call.
    const LONG nChanges = AfxGetWindowChanges();
    if (m_bKnownSame && nChanges == m_nChanges)
        return TRUE;
    m_bKnownSame = CWnd::FromHandlePermanent(m_hWnd) == m_pWnd && ::IsWindow(m_hWnd);
    m_nChanges = nChanges;
    if (!m_bKnownSame)
        m_hWnd = NULL;   // the handle may be reused by another window
    return m_bKnownSame;
}
