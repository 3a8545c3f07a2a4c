/*
 * Shows the buttons that did not fit on a bar in a popup menu, opened from a narrow button of its
 * own. A press leads through OnClick to OnTrackPopup, which has BuildMenu fill a new popup from
 * m_arrHidden and, if the bar allows it, a submenu of the frame's bars. The same two sources,
 * hidden buttons and the bars list, decide whether the button paints as active and whether a menu
 * opens at all. The array holds the hidden buttons in menu order, and each adds its own item.
 */
#include "uilib/docking/UxBarContentExpandButton.h"
#include "uilib/docking/UxToolControlBar.h"
#include "uilib/docking/UxPopupMenuConstructData.h"
#include "uilib/theme/UxPaintManagerPtr.h"
#include "uilib/theme/UxPaintManager.h"
#include "uilib/theme/UxPopupMenuWnd.h"
#include "uilib/theme/UxPopupMenuSite.h"
#include "fw/afxres.h"

IMPLEMENT_DYNAMIC(CUxBarContentExpandButton, CUxBarButton)

CUxBarContentExpandButton::CUxBarContentExpandButton(CUxToolControlBar* pBar)
    : CUxBarButton(pBar, UX_CHEVRON_CMD, 0)
{
}

CSize CUxBarContentExpandButton::CalculateLayout(CDC*, CSize sizePreCalc, bool bHorz)
{
    // The length along the bar is fixed at 13, and the other side follows the given size plus 2: a
    // horizontal bar with cy 22 gives 13 by 24. Paint takes the extra pixel off each side again.
    m_ActiveSize = bHorz ? CSize(11 + 2, sizePreCalc.cy + 2) : CSize(sizePreCalc.cx + 2, 11 + 2);
    return m_ActiveSize;
}

void CUxBarContentExpandButton::Paint(CDC* pDC, bool bHorz)
{
    CRect rc(m_ActiveRect);
    rc.DeflateRect(1, 1);
    if (rc.IsRectEmpty() || m_pBar == NULL)
        return;
    const bool bEnabled = !IsDisabled();
    // With no hidden buttons and no bars list there is nothing to open, so the button is drawn
    // disabled and neither pushed nor hot.
    const bool bSomething = m_pBar->m_bChevronShowsBarsList || m_arrHidden.GetSize() > 0;
    const bool bPushed = bEnabled && IsPressed() && bSomething;
    const bool bHot = bEnabled && IsHover() && bSomething && !g_bMenuTracking && !IsMenuTracking();
    CUxPaintManagerPtr::Instance()->PaintChevronButton(*pDC, rc, bHorz, m_arrHidden.GetSize() == 0,
        bEnabled && bSomething, bPushed, bHot, this, 0, !(bPushed || bHot));
}

void CUxBarContentExpandButton::OnClick(CPoint pt, bool bDown)
{
    // The menu opens on the press; the release is ignored.
    if (HoldsWholeRow() || !bDown)
        return;
    g_bMenuExpanded = false;
    OnTrackPopup(pt, false);
}

bool CUxBarContentExpandButton::BuildMenu(CUxPopupMenuWnd* pPopup)
{
    CUxPopupMenuConstructData data(UXPMC_CHEVRON, pPopup, m_pBar, WM_NCLBUTTONDOWN, this);
    ::GetCursorPos(&data.ptScreen);
    // A nonzero result from the first notification skips the standard filling, and the popup keeps
    // whatever the handler put there. The closing notification is sent in both cases.
    if (data.Notify(false) == 0)
    {
        bool bAdded = false;
        for (INT_PTR i = 0; i < m_arrHidden.GetSize(); i++)
        {
            CUxBarButton* p = m_arrHidden[i];
            // A separator at the very start would divide nothing.
            if (i == 0 && p->IsSeparator())
                continue;
            if (p->IsSeparator())
                bAdded = pPopup->InsertItem(0) || bAdded;
            else
                bAdded = p->PutToPopupMenu(pPopup) != 0 || bAdded;
        }
        CFrameWnd* pFrame = m_pBar->GetDockingFrame();
        if (bAdded && !m_pBar->IsChildMode() && m_pBar->m_bChevronShowsBarsList)
            pPopup->InsertItem(0);
        // The bars list needs a docking frame. If there is none, the separator added just before
        // is removed by the loop at the end.
        if (!m_pBar->IsChildMode() && m_pBar->m_bChevronShowsBarsList && pFrame != NULL)
        {
            CUxPopupMenuConstructData show(UXPMC_CHEVRON_SHOWHIDE, pPopup, m_pBar, WM_NCLBUTTONDOWN, this,
                data.ptScreen);
            if (show.Notify(false) == 0)
            {
                if (pPopup->InsertItem(-1, -1, "显示/隐藏"))
                {
                    // The new item was appended, so it is the last one. It is deleted again if its
                    // submenu is missing, cannot be built or stays empty.
                    const int n = pPopup->GetItemCount() - 1;
                    CUxPopupMenuWnd* pChild = pPopup->GetItemSubMenu(n);
                    if (pChild == NULL || !BuildControlBarsMenu(pFrame, pChild, UXPMC_CHEVRON_BARS, m_pBar,
                                              WM_NCLBUTTONDOWN, this) || pChild->GetItemCount() == 0)
                        pPopup->DeleteItem(n);
                }
            }
            show.Notify(true);
        }
        // No separator left at the end.
        while (pPopup->GetItemCount() > 0 && pPopup->GetItem(pPopup->GetItemCount() - 1)->IsSeparator())
            pPopup->DeleteItem(pPopup->GetItemCount() - 1);
    }
    data.Notify(true);
    return pPopup->GetItemCount() > 0;
}

int CUxBarContentExpandButton::OnTrackPopup(CPoint, bool bSelectAny)
{
    if (HoldsWholeRow() || m_pBar == NULL || IsDisabled())
        return -1;
    const int nIndex = m_pBar->GetButtonIndex(this);
    if (g_bMenuTracking && m_pBar->m_nBtnIdxMenuTracking == nIndex)
        return -1;
    if (!m_pBar->m_bChevronShowsBarsList && m_arrHidden.GetSize() == 0)
        return -1;
    const bool bWasTracking = g_bMenuTracking;
    CUxToolControlBar::CancelAllTracking();
    g_bMenuTracking = bWasTracking;
    if (m_pBar->IsFloating())
    {
        if (CFrameWnd* pFrame = m_pBar->GetParentFrame())
        {
            pFrame->ActivateTopParent();
            pFrame->BringWindowToTop();
        }
    }
    CWnd* pTarget = GetCmdTargetWnd();
    CUxPopupMenuWnd* pPopup = new CUxPopupMenuWnd;
    pPopup->MakeRootMenu(pTarget != NULL ? pTarget->GetSafeHwnd() : NULL);
    // An empty popup is never tracked; it is still owned here and must be deleted.
    if (!BuildMenu(pPopup))
    {
        delete pPopup;
        return -1;
    }
    DWORD dwFlags = UXTPM_OWNER_DRAW | UXTPM_NO_UPDATE_UI | UXTPM_COMBINE_FLAT;
    if (bSelectAny)
        dwFlags |= UXTPM_SELECT_FIRST;
    if (TrackBuiltPopup(pPopup, dwFlags, NULL))
    {
        g_bMenuTracking = true;
        m_pBar->SetMenuTrackingButton(nIndex);
    }
    return -1;
}

INT_PTR CUxBarContentExpandButton::OnToolHitTest(CPoint, TOOLINFO* pTI)
{
    if (pTI == NULL || m_pBar == NULL)
        return -1;
    CString strText;
    // The tip text comes from the string resource, with a fixed text as fallback when loading
    // fails. The idle message id serves as the tool id instead of the chevron's command.
    if (!strText.LoadString(30045))
        strText = "Where are buttons?";
    FillToolInfo(pTI, m_pBar->GetSafeHwnd(), m_ActiveRect, AFX_IDS_IDLEMESSAGE, strText);
    return AFX_IDS_IDLEMESSAGE;
}
