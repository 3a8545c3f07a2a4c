// The resizable dialog.
#include "uilib/docking/UxResizableDialog.h"
#include "fw/ThreadState.h"
#include "fw/WinThread.h"
#include "uilib/docking/UxControlBar.h"

// Names CDialog as the base, so the runtime class chain passes over the CUxAnchorWnd template
// between them.
IMPLEMENT_DYNCREATE(CUxResizableDialog, CDialog)

BEGIN_MESSAGE_MAP(CUxResizableDialog, CDialog)
END_MESSAGE_MAP()

CUxResizableDialog::CUxResizableDialog() : m_nDialogFlags(0)
{
    m_nGripFlags |= UXGRIP_SHOWN;
}

CUxResizableDialog::CUxResizableDialog(UINT nIDTemplate, CWnd* pParentWnd)
    : CUxAnchorWnd<CDialog>(nIDTemplate, pParentWnd), m_nDialogFlags(0)
{
    m_nGripFlags |= UXGRIP_SHOWN;
}

CUxResizableDialog::CUxResizableDialog(LPCTSTR lpszTemplateName, CWnd* pParentWnd)
    : CUxAnchorWnd<CDialog>(lpszTemplateName, pParentWnd), m_nDialogFlags(0)
{
    m_nGripFlags |= UXGRIP_SHOWN;
}

CUxResizableDialog::~CUxResizableDialog() {}

void CUxResizableDialog::PreSubclassWindow()
{
    CDialog::PreSubclassWindow();
    // Set here because the framework calls this method both for created and for subclassed
    // windows; WindowProc looks for idle messages only while the bit is set.
    m_nDialogFlags |= 0x01;
    EnableToolTips(TRUE);
}

BOOL CUxResizableDialog::PreTranslateMessage(MSG* pMsg)
{
    // The bars come first: a key they take never reaches the dialog's own navigation.
    if (CUxControlBar::PreTranslateBarsMessage(this, pMsg))
        return TRUE;
    return CUxAnchorWnd<CDialog>::PreTranslateMessage(pMsg);
}

LRESULT CUxResizableDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Cleared before the message is handled, so destruction starts no idle update.
    if (message == WM_DESTROY)
        m_nDialogFlags &= ~0x01;
    // Decided before dispatching, because a handler may run a message loop of its own and replace
    // the thread's current message.
    bool bIdle = false;
    if (m_nDialogFlags & 0x01)
    {
        CWinThread* pThread = AfxGetThread();
        if (pThread != NULL)
            bIdle = pThread->IsIdleMessage(&AfxGetThreadState()->m_msgCur) != FALSE;
    }
    const LRESULT r = CUxAnchorWnd<CDialog>::WindowProc(message, wParam, lParam);
    // The handler may have destroyed the window, and bit 1 stops an update from starting another
    // through the messages it causes.
    if (bIdle && (m_nDialogFlags & 0x02) == 0 && GetSafeHwnd() != NULL)
    {
        m_nDialogFlags |= 0x02;
        CUxControlBar::UpdateBarsCmdUI(this, TRUE);
        m_nDialogFlags &= ~0x02;
    }
    return r;
}

void CUxResizableDialog::OnOK()
{
    // Enter must not close a dialog that is embedded as a child of another window.
    if (GetStyle() & WS_CHILD)
        return;
    CDialog::OnOK();
}

void CUxResizableDialog::OnCancel()
{
    // The same holds for Esc.
    if (GetStyle() & WS_CHILD)
        return;
    CDialog::OnCancel();
}
