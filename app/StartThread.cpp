/*
 * Preloads a page in a hidden HTML view that the thread object owns: InitInstance creates the view
 * and ExitInstance destroys it.
 */
#include "app/StartThread.h"
#include "base/SysPath.h"
#include "html/HtmlWnd.h"

IMPLEMENT_DYNCREATE(CStartThread, CWinThread)

CStartThread::CStartThread() : m_pView(NULL) {}

CStartThread::~CStartThread()
{
    // After EndAndDelete this is the second ExitInstance; the null m_pView makes it do nothing.
    ExitInstance();
}

BOOL CStartThread::InitInstance()
{
    if (m_pView != NULL)
        return TRUE;
    m_pView = new CHtmlWnd;
    // A hidden child of the desktop of no size: the page is loaded, never
    // shown.
    if (!m_pView->Create(CWnd::FromHandle(::GetDesktopWindow()), CRect(0, 0, 0, 0), 0xE900, WS_CHILD))
    {
        delete m_pView;
        m_pView = NULL;
        // A failed view still returns TRUE, so the thread goes on without a page.
        return TRUE;
    }
    CString strUrl;
    strUrl.Format("%smainmenu.htm", (LPCSTR)GetSysPath(SYSPATH_SELFMENU));
    m_pView->Navigate(strUrl);
    return TRUE;
}

int CStartThread::ExitInstance()
{
    if (m_pView != NULL)
    {
        if (m_pView->m_hWnd != NULL)
            m_pView->DestroyWindow();
        delete m_pView;
        m_pView = NULL;
    }
    return 0;
}

void CStartThread::EndAndDelete()
{
    ExitInstance();
    delete this;
}
