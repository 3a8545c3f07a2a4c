// CTitleButtonBar.
#include "controls/TitleButtonBar.h"
#include "controls/KitPageLink.h"
#include "fw/ControlBar.h"

// Routes a pressed button's command either to a parent control bar or to the main-menu handler of
// the active page frame.
CTitleButtonBar::CTitleButtonBar()
{
}

CTitleButtonBar::~CTitleButtonBar()
{
}

LRESULT CTitleButtonBar::SendCommand(WPARAM wParam, LPARAM lParam)
{
    CWnd* pParent = GetParent();
    if (pParent != NULL && pParent->IsKindOf(RUNTIME_CLASS(CControlBar)))
    {
        // A missing lParam is replaced by the strip's own window handle, so the parent sees the
        // command as coming from a control.
        pParent->SendMessage(WM_COMMAND, wParam, lParam != 0 ? lParam : (LPARAM)m_hWnd);
        return 1;
    }
    CKitPageLink* pLink = GetKitPageLink();
    // Just the low word is passed on, as it holds the command id.
    pLink->RunMainMenuCommand(pLink->GetActiveFrame(), (UINT)LOWORD(wParam));
    return 1;
}
