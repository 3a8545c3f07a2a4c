/*
 * Holds the circumstances of one context menu under construction and presents itself to the window
 * that should hear of it, which is worked out from the source window at the moment of sending.
 */
#include "uilib/docking/UxPopupMenuConstructData.h"
#include "uilib/docking/UxControlBar.h"
#include "fw/MiniDockFrameWnd.h"
#include "base/RegisteredMessages.h"

CUxPopupMenuConstructData::CUxPopupMenuConstructData(short nKind, CUxPopupMenuWnd* pPopup, CWnd* pSource,
    UINT nMessage, CObject* pObject, CPoint pt)
    : nEventKind(nKind), pPopupMenu(pPopup), pSourceWnd(pSource), nSourceMessage(nMessage), pSourceObject(pObject),
      pTargetFrame(NULL), nFlags(0), ptScreen(pt)
{
    // One negative coordinate is enough to give up the given point: (-1, 40) becomes the cursor
    // position in both x and y.
    if (ptScreen.x < 0 || ptScreen.y < 0)
        ::GetCursorPos(&ptScreen);
}

bool CUxPopupMenuConstructData::IsBarListEvent() const
{
    // Kinds 0 to 6, 11 and 14 answer true; 10, 12 and 13 answer false.
    return (nEventKind >= 0 && nEventKind <= 6) || nEventKind == UXPMC_CAPTION_MENU_BARS ||
        nEventKind == UXPMC_CHEVRON_BARS;
}

LRESULT CUxPopupMenuConstructData::Notify(bool bPost)
{
    if (bPost)
        nFlags |= 0x01;
    else
        nFlags &= ~0x01;
    CWnd* pTarget = NULL;
    if (pSourceWnd != NULL)
    {
        CControlBar* pBar = DYNAMIC_DOWNCAST(CControlBar, pSourceWnd);
        if (pBar != NULL && pBar->m_pDockSite != NULL)
            pTarget = pBar->m_pDockSite;
        else
        {
            CFrameWnd* pFrame = pSourceWnd->GetParentFrame();
            // A floating mini frame is passed over in favour of the frame above it.
            if (pFrame != NULL && pFrame->IsKindOf(RUNTIME_CLASS(CMiniDockFrameWnd)))
                pFrame = pFrame->GetParentFrame();
            pTarget = pFrame != NULL ? (CWnd*)pFrame : pSourceWnd->GetParent();
        }
    }
    // Set before sending, so the receiver can read it; it stays NULL when the target is not a
    // frame window.
    pTargetFrame = DYNAMIC_DOWNCAST(CFrameWnd, pTarget);
    if (pTarget == NULL || pTarget->GetSafeHwnd() == NULL)
        return 0;
    return pTarget->SendMessage(g_nMsgUxControlBarConstructPopupMenu, (WPARAM)this, 0);
}
