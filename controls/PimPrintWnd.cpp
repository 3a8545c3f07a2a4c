/*
 * Runs a preview in a frame whose end has two steps. OnDestroy, while the object still exists,
 * notifies one window and then focuses the owner; the destructor later clears the creator's
 * pointer. The creator can therefore still reach the frame through that pointer while it handles
 * the notification.
 */
#include "controls/PimPrintWnd.h"
#include "base/RegisteredMessages.h"

IMPLEMENT_DYNCREATE(CPimPrintWnd, CFrameWnd)

BEGIN_MESSAGE_MAP(CPimPrintWnd, CFrameWnd)
    ON_WM_CREATE()
    ON_WM_KEYDOWN()
    ON_WM_DESTROY()
    ON_MESSAGE(WM_ACTIVATETOPLEVEL, OnActivateTopLevel)
END_MESSAGE_MAP()

namespace {

// Reads pWnd->m_hWnd, so the CWnd object must still exist even when its window is gone.
BOOL IsLive(CWnd* pWnd)
{
    return pWnd != NULL && pWnd->m_hWnd != NULL && ::IsWindow(pWnd->m_hWnd);
}

} // namespace

CPimPrintWnd::CPimPrintWnd(CWnd* pOwner, CPimPrintWnd** ppCreatorRef, CWnd* pNotify)
    : m_pOwnerWnd(pOwner), m_ppCreatorRef(ppCreatorRef), m_pNotifyWnd(pNotify)
{
}

CPimPrintWnd::~CPimPrintWnd()
{
    if (m_ppCreatorRef != NULL && *m_ppCreatorRef != NULL)
        *m_ppCreatorRef = NULL;
}

CWnd* CPimPrintWnd::GetOwnerWnd() const
{
    return m_pOwnerWnd != NULL ? m_pOwnerWnd : GetParent();
}

int CPimPrintWnd::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    return CFrameWnd::OnCreate(lpCreateStruct);
}

void CPimPrintWnd::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    if (nChar == VK_ESCAPE)
    {
        // Posted, so the frame is not destroyed inside its own key handler.
        PostMessage(WM_CLOSE);
        return;
    }
    CFrameWnd::OnKeyDown(nChar, nRepCnt, nFlags);
}

void CPimPrintWnd::OnDestroy()
{
    CFrameWnd::OnDestroy();
    if (IsLive(m_pNotifyWnd) && g_nMsgPrintOnPrint != 0)
        m_pNotifyWnd->SendMessage(g_nMsgPrintOnPrint, 0, 0);
    if (IsLive(m_pOwnerWnd))
        m_pOwnerWnd->SetFocus();
}

LRESULT CPimPrintWnd::OnActivateTopLevel(WPARAM, LPARAM)
{
    // The preview frame is a top-level window of its own: the main window's
    // bars keep their state while the user switches between the two.
    return 0;
}
