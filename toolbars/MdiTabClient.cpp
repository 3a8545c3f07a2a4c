// The MDI client with a tab row.
#include "toolbars/MdiTabClient.h"

// Subclasses the frame's MDI client and ties a tab row to it. Attach takes over the window,
// creates the row and fills it; Detach undoes this in reverse. The MDI message handlers let the
// client act first through Default, then adjust the tabs and post an update for whatever else
// changed. The frame's layout comes in through CalcWindowRect, which places the row and shrinks
// the client's rectangle.
BEGIN_MESSAGE_MAP(CMdiTabClient, CWnd)
    ON_MESSAGE(WM_MDICREATE, OnMDICreate)
    ON_MESSAGE(WM_MDIDESTROY, OnMDIDestroy)
    ON_MESSAGE(WM_MDIACTIVATE, OnMDIActivate)
    ON_WM_SIZE()
    ON_WM_SHOWWINDOW()
END_MESSAGE_MAP()

CMdiTabClient::CMdiTabClient() : m_pFrame(NULL), m_bLayoutChanged(FALSE)
{
    m_tabBar.m_pOwner = this;
}

CMdiTabClient::~CMdiTabClient()
{
    Detach();
}

int CMdiTabClient::Attach(CMDIFrameWnd* pFrame, DWORD dwStyle)
{
    // SubclassWindow stands last, so a call refused by an earlier test has changed nothing.
    if (m_pFrame != NULL || pFrame == NULL || !pFrame->IsKindOf(RUNTIME_CLASS(CMDIFrameWnd))
        || pFrame->m_hWndMDIClient == NULL || !SubclassWindow(pFrame->m_hWndMDIClient))
        return 0;
    // Set before the tab row is created, because Detach does nothing while m_pFrame is NULL and
    // couldn't undo the subclassing after a failure.
    m_pFrame = pFrame;
    const DWORD dwTabStyle = dwStyle | WS_CHILD | WS_VISIBLE | TCS_FOCUSNEVER | TCS_FLATBUTTONS;
    if (!m_tabBar.Create(dwTabStyle, CRect(0, 0, 0, 0), pFrame, MDITAB_BAR_ID))
    {
        Detach();
        return 0;
    }
    m_pFrame->RecalcLayout();
    m_tabBar.UpdateTabs(TRUE);
    return 1;
}

int CMdiTabClient::Detach()
{
    if (m_pFrame == NULL)
        return 0;
    if (m_tabBar.m_hWnd != NULL)
        m_tabBar.DestroyWindow();
    if (m_hWnd != NULL)
        UnsubclassWindow();
    CMDIFrameWnd* pFrame = m_pFrame;
    // Cleared before the layout, so the frame is laid out with this object already detached.
    m_pFrame = NULL;
    if (::IsWindow(pFrame->m_hWnd))
        pFrame->RecalcLayout();
    return 1;
}

void CMdiTabClient::CalcWindowRect(LPRECT lpClientRect, UINT nAdjustType)
{
    CRect rc = *lpClientRect;
    // Tests the row's own style bit, which OnShowWindow switches, so a hidden parent doesn't
    // matter. Without a row the rectangle goes on to the base class unchanged.
    const BOOL bTabs = m_tabBar.m_hWnd != NULL && (m_tabBar.GetStyle() & WS_VISIBLE);
    if (bTabs)
    {
        // Under the client, so the children stay on top of the tab row's
        // page area.
        m_tabBar.SetWindowPos(&CWnd::wndBottom, rc.left, rc.top, rc.Width(), rc.Height(), SWP_NOACTIVATE);
        const int nBorder = m_tabBar.GetBorder();
        // A width too small for both borders collapses to zero instead of turning negative; the
        // height is treated the same way.
        if (rc.Width() > 2 * nBorder)
            rc.DeflateRect(nBorder, 0);
        else
            rc.right = rc.left;
        if (rc.Height() > 2 * nBorder)
            rc.DeflateRect(0, nBorder);
        else
            rc.bottom = rc.top;
        // The display rectangle inside the tab row's own coordinates.
        CRect rcTabs(0, 0, rc.Width(), rc.Height());
        m_tabBar.AdjustRect(FALSE, &rcTabs);
        rcTabs.OffsetRect(rc.left, rc.top);
        rc = rcTabs;
        if (rc.right < rc.left || rc.bottom < rc.top)
            rc.SetRect(rc.left, rc.top, rc.left, rc.top);
        // A display area of (4, 24, 796, 596) becomes (2, 22, 798, 596); the bottom edge stays.
        rc.left -= 2;
        rc.top -= 2;
        rc.right += 2;
        m_tabBar.ShowWindow(SW_SHOWNA);
    }
    CWnd::CalcWindowRect(&rc, nAdjustType);
    *lpClientRect = rc;
}

void CMdiTabClient::MaximizeChild()
{
    if (m_hWnd == NULL)
        return;
    HWND hActive = (HWND)SendMessage(WM_MDIGETACTIVE, 0, 0);
    if (hActive != NULL)
        SendMessage(WM_MDIMAXIMIZE, (WPARAM)hActive, 0);
}

void CMdiTabClient::PostUpdate()
{
    // Posted rather than called, since UpdateTabs sends messages back to this MDI client and
    // should run after the current one is finished.
    if (m_tabBar.m_hWnd != NULL)
        m_tabBar.PostMessage(WM_TIMER, MDITAB_TIMER, 0);
}

LRESULT CMdiTabClient::OnMDICreate(WPARAM, LPARAM)
{
    LRESULT lResult = Default();
    // No tab belongs to the new child yet, so the selection is dropped until the posted update
    // adds one and selects the active child.
    if (m_tabBar.m_hWnd != NULL)
        m_tabBar.SetCurSel(-1);
    PostUpdate();
    return lResult;
}

LRESULT CMdiTabClient::OnMDIDestroy(WPARAM wParam, LPARAM)
{
    // The tab is found while the child still has its window class.
    const int nTab = m_tabBar.m_hWnd != NULL ? m_tabBar.FindTab((HWND)wParam) : -1;
    LRESULT lResult = Default();
    if (nTab >= 0)
    {
        m_tabBar.RemoveTab(nTab);
        if (m_pFrame != NULL)
            m_pFrame->RecalcLayout();
    }
    PostUpdate();
    return lResult;
}

LRESULT CMdiTabClient::OnMDIActivate(WPARAM wParam, LPARAM)
{
    LRESULT lResult = Default();
    if (m_tabBar.m_hWnd != NULL)
    {
        const int nTab = m_tabBar.FindTab((HWND)wParam);
        // The check avoids a needless selection change when a click on the tab itself started the
        // activation.
        if (nTab >= 0 && m_tabBar.GetCurSel() != nTab)
            m_tabBar.SetCurSel(nTab);
    }
    PostUpdate();
    return lResult;
}

void CMdiTabClient::OnSize(UINT, int, int)
{
    Default();
    // Makes the next UpdateTabs lay out the frame even if no tab changed.
    m_bLayoutChanged = TRUE;
    PostUpdate();
}

void CMdiTabClient::OnShowWindow(BOOL bShow, UINT nStatus)
{
    Default();
    // A nonzero status means the message stems from a change of the parent or another window, not
    // from a direct show or hide, so the row keeps its state.
    if (nStatus != 0 || m_tabBar.m_hWnd == NULL)
        return;
    if (bShow)
        m_tabBar.ModifyStyle(0, WS_VISIBLE);
    else
        m_tabBar.ModifyStyle(WS_VISIBLE, 0);
}
