/*
 * Opens a popup menu from a caption button on a floating bar. A click builds a root menu owned by
 * the bar's docking frame, gives a notification two chances to act on it, before and after the
 * list of bars is added, and tracks it only if it holds items.
 */
#include "uilib/docking/UxBarNcAreaButtonMenu.h"
#include "uilib/docking/UxControlBar.h"
#include "uilib/docking/UxPopupMenuConstructData.h"
#include "uilib/theme/UxPopupMenuWnd.h"

IMPLEMENT_DYNCREATE(CUxBarNcAreaButtonMenu, CUxBarNcAreaButton)

bool CUxBarNcAreaButtonMenu::IsButtonVisible()
{
    return CUxBarNcAreaButton::IsButtonVisible() && m_pBar->HasFixedLayout() && m_pBar->IsFloating();
}

void CUxBarNcAreaButtonMenu::Paint(CDC& dc) { PaintWithGlyph(dc, 3); }

UINT CUxBarNcAreaButtonMenu::HitTest(CPoint ptWindow)
{
    return CUxBarNcAreaButton::HitTest(ptWindow) == HTCLIENT ? HTCLIENT : HTMINBUTTON;
}

bool CUxBarNcAreaButtonMenu::OnClick(CPoint ptWindow)
{
    if (CUxControlBar::IsFrameInHelpMode(m_pBar))
        return true;
    if (!m_rc.PtInRect(ptWindow))
        return false;
    CFrameWnd* pOwner = m_pBar->GetDockingFrame();
    if (pOwner == NULL)
        return false;
    CUxPopupMenuWnd* pPopup = new CUxPopupMenuWnd;
    if (!pPopup->MakeRootMenu(pOwner->m_hWnd))
    {
        delete pPopup;
        return false;
    }
    // A nonzero result from the first notification suppresses the bar list. The second
    // notification follows either way.
    CUxPopupMenuConstructData data(UXPMC_CAPTION_MENU, pPopup, m_pBar, WM_NCLBUTTONDOWN, this);
    if (data.Notify(false) == 0)
    {
        CUxPopupMenuWnd* pSub = new CUxPopupMenuWnd;
        if (pPopup->InsertSubMenu(pSub, -1, "显示/隐藏"))
        {
            // The sub-menu was appended last, so its index is count - 1. It is removed again when
            // no bar list could be built.
            int nItem = pPopup->GetItemCount() - 1;
            if (!BuildControlBarsMenu(pOwner, pSub, UXPMC_CAPTION_MENU_BARS, m_pBar, WM_NCLBUTTONDOWN, this))
                pPopup->DeleteItem(nItem);
        }
        else
            delete pSub;
    }
    data.Notify(true);
    if (pPopup->GetItemCount() == 0)
    {
        delete pPopup;
        return false;
    }
    CRect rc(m_rc);
    CRect rcWnd;
    m_pBar->GetWindowRect(&rcWnd);
    // m_rc is relative to the window's corner, while tracking needs screen coordinates.
    rc.OffsetRect(rcWnd.TopLeft());
    rc.InflateRect(1, 1);
    pOwner->SetFocus();
    if (!pPopup->TrackPopupMenu(0x0824, rc.CenterPoint().x, rc.CenterPoint().y, &rc, (LPARAM)this))
    {
        delete pPopup;
        return false;
    }
    return true;
}

INT_PTR CUxBarNcAreaButtonMenu::OnToolHitTest(CPoint, TOOLINFO* pTI) { return FillToolInfo(pTI, "配置..."); }
