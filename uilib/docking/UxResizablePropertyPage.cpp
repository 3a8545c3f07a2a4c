// The resizable property page.
#include "uilib/docking/UxResizablePropertyPage.h"
#include "fw/ThreadState.h"
#include "fw/WinThread.h"
#include "uilib/docking/UxControlBar.h"

// The runtime class chain goes straight to CPropertyPage, without the anchoring template.
IMPLEMENT_DYNCREATE(CUxResizablePropertyPage, CPropertyPage)

BEGIN_MESSAGE_MAP(CUxResizablePropertyPage, CPropertyPage)
END_MESSAGE_MAP()

CUxResizablePropertyPage::CUxResizablePropertyPage() : m_nPageFlags(0) {}

CUxResizablePropertyPage::CUxResizablePropertyPage(UINT nIDTemplate, UINT nIDCaption)
    : CUxAnchorWnd<CPropertyPage>(nIDTemplate, nIDCaption), m_nPageFlags(0)
{
}

CUxResizablePropertyPage::CUxResizablePropertyPage(LPCTSTR lpszTemplateName, UINT nIDCaption)
    : CUxAnchorWnd<CPropertyPage>(lpszTemplateName, nIDCaption), m_nPageFlags(0)
{
}

CUxResizablePropertyPage::~CUxResizablePropertyPage() {}

void CUxResizablePropertyPage::PreSubclassWindow()
{
    CPropertyPage::PreSubclassWindow();
    // From here until WM_DESTROY, WindowProc may update the command state of bars on the page.
    m_nPageFlags |= 0x01;
    EnableToolTips(TRUE);
}

BOOL CUxResizablePropertyPage::PreTranslateMessage(MSG* pMsg)
{
    // Bars on the page see keys before the page and its sheet do.
    if (CUxControlBar::PreTranslateBarsMessage(this, pMsg))
        return TRUE;
    return CUxAnchorWnd<CPropertyPage>::PreTranslateMessage(pMsg);
}

LRESULT CUxResizablePropertyPage::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Comes before the base handling, so no update begins while the page is being destroyed.
    if (message == WM_DESTROY)
        m_nPageFlags &= ~0x01;
    bool bIdle = false;
    if (m_nPageFlags & 0x01)
    {
        CWinThread* pThread = AfxGetThread();
        // The thread's current message is tested now, as handling this one may pump others and
        // overwrite it.
        if (pThread != NULL)
            bIdle = pThread->IsIdleMessage(&AfxGetThreadState()->m_msgCur) != FALSE;
    }
    const LRESULT r = CUxAnchorWnd<CPropertyPage>::WindowProc(message, wParam, lParam);
    // Skipped when the window is gone after the handling or when an update is already running
    // further up the call stack.
    if (bIdle && (m_nPageFlags & 0x02) == 0 && GetSafeHwnd() != NULL)
    {
        m_nPageFlags |= 0x02;
        CUxControlBar::UpdateBarsCmdUI(this, TRUE);
        m_nPageFlags &= ~0x02;
    }
    // Runs after the base class has handled the message. A hidden page is skipped, so one whose
    // size changed while hidden catches up when it is shown.
    if ((message == WM_SHOWWINDOW || message == WM_WINDOWPOSCHANGED) && GetSafeHwnd() != NULL && IsWindowVisible())
        ArrangeLayout(-1, -1);
    return r;
}

void CUxResizablePropertyPage::OnOK()
{
    // A page inside a sheet is a child window and returns here; the base handler runs only for a
    // page that is not a child.
    if (GetStyle() & WS_CHILD)
        return;
    CPropertyPage::OnOK();
}

void CUxResizablePropertyPage::OnCancel()
{
    // Same rule as in OnOK.
    if (GetStyle() & WS_CHILD)
        return;
    CPropertyPage::OnCancel();
}
