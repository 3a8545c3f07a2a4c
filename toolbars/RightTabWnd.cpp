/*
 * Handles presses on a tab strip and takes its colours from the display settings, with the base
 * class's colour as the fallback. A left press goes to the default handling first, then to the
 * grip, then to the tab under the point, which either opens the menu or is selected and reported
 * to the parent. OnTabClick calls the figure function only for a parent that counts as the
 * right-hand view and only while the function pointer is set.
 */
#include "toolbars/RightTabWnd.h"
#include "controls/DisplayColors.h"

BOOL (*g_pfnShowRightSmallFigure)(CWnd* pRightView, UINT nFigureId) = NULL;

BEGIN_MESSAGE_MAP(CRightTabWnd, CPimTabWnd)
    ON_WM_LBUTTONDOWN()
    ON_WM_RBUTTONDOWN()
    ON_WM_KEYDOWN()
END_MESSAGE_MAP()

namespace {

// The parent when it is the right-hand quote panel's view.
CWnd* RightViewOf(CWnd* pParent)
{
    // The class is matched by name up the base chain, so a class derived from CViewRight counts
    // too; a null parent gives NULL.
    for (CRuntimeClass* pClass = pParent != NULL ? pParent->GetRuntimeClass() : NULL; pClass != NULL;
         pClass = pClass->m_pBaseClass)
        if (strcmp(pClass->m_lpszClassName, "CViewRight") == 0)
            return pParent;
    return NULL;
}

// Colour items of the display settings.
enum : short
{
    ITEM_BACKGROUND = 4,       // 背景
    ITEM_TAB_TEXT = 49,        // Tab文本
    ITEM_TAB_SEL_BACK = 50,    // Tab击活背景
    ITEM_TAB_SEL_TEXT = 51,    // Tab击活文本
    ITEM_TAB_BORDER = 52,      // Tab边框
};

COLORREF TabColour(short nItem, COLORREF crDefault)
{
    CPublicData* pData = GetDisplaySettings();
    LineStyleItem* pItem = pData != NULL ? pData->FindColorItem(nItem) : NULL;
    return pItem != NULL ? pItem->GetColor() : crDefault;
}

} // namespace

UINT GetActiveTabChangeMessage()
{
    static const UINT s_nMessage = ::RegisterWindowMessageA("KQTM_ONCHANGE_ACTIVE_TAB");
    return s_nMessage;
}

COLORREF CRightTabWnd::GetActiveTabBkColor() const
{
    return TabColour(ITEM_TAB_SEL_BACK, CPimTabWnd::GetActiveTabBkColor());
}

COLORREF CRightTabWnd::GetActiveTabTextColor() const
{
    return TabColour(ITEM_TAB_SEL_TEXT, CPimTabWnd::GetActiveTabTextColor());
}

COLORREF CRightTabWnd::GetBorderColor() const
{
    return TabColour(ITEM_TAB_BORDER, CPimTabWnd::GetBorderColor());
}

COLORREF CRightTabWnd::GetBkColor() const
{
    return TabColour(ITEM_BACKGROUND, CPimTabWnd::GetBkColor());
}

COLORREF CRightTabWnd::GetTabTextColor() const
{
    return TabColour(ITEM_TAB_TEXT, CPimTabWnd::GetTabTextColor());
}

void CRightTabWnd::AddTab(const char* lpszText, int nID, int nImage)
{
    const int nIndex = CPimTabWnd::AddTab(lpszText, NULL, (UINT)nID, m_bSheetStyle ? -1 : nImage);
    if (nIndex == 0)
        SelectTab(0);
}

void CRightTabWnd::OnLButtonDown(UINT, CPoint point)
{
    Default();
    // The grip comes before the tabs: a press on it starts tracking with the mouse captured and
    // selects nothing.
    if (m_rectGrip.PtInRect(point))
    {
        m_bTracking = TRUE;
        SetCapture();
        return;
    }
    for (int i = 0; i < GetTabCount(); i++)
    {
        const PimTabRecord& tab = m_tabs[i];
        if (!tab.rect.PtInRect(point))
            continue;
        // A tab's rectangle may reach outside the tab area; a press on that part does nothing
        // more.
        if (!m_rectTabArea.PtInRect(point))
            return;
        const int w = m_nImageWidth;
        // With an image width of 16 and a tab starting at 100, the menu zone covers x 116 to 123.
        const CRect rcMenu(tab.rect.left + w, tab.rect.top, tab.rect.left + w + w / 2, tab.rect.bottom);
        if (rcMenu.PtInRect(point))
        {
            SendMessage(WM_RBUTTONDOWN, 0, MAKELPARAM(point.x, point.y));
            OnTabClick((int)tab.nID, TRUE);
        }
        else if (i != m_nCurTab)
        {
            SelectTab(i);
            // SendMessage returns after the parent has answered; lParam points straight into
            // m_tabs, so it holds only while that array is unchanged.
            if (CWnd* pParent = GetParent())
                pParent->SendMessage(GetActiveTabChangeMessage(), m_tabs[i].nID, (LPARAM)&m_tabs[i]);
            OnTabClick((int)m_tabs[i].nID, FALSE);
        }
        return;
    }
    if (point.y >= m_nTabHeight)
        if (CWnd* pParent = GetParent())
        {
            // The point goes along in the parent's client coordinates, which its own
            // WM_LBUTTONDOWN handling expects.
            CPoint pt = point;
            MapWindowPoints(pParent, &pt, 1);
            pParent->SendMessage(WM_LBUTTONDOWN, (WPARAM)GetCurrentMessage()->wParam, MAKELPARAM(pt.x, pt.y));
        }
}

void CRightTabWnd::OnRButtonDown(UINT, CPoint)
{
    CWnd* pView = RightViewOf(GetParent());
    // The menu is loaded whether or not there is a view, and destroying it at the end also frees
    // the popup taken from it.
    HMENU hMenu = ::LoadMenuA(AfxGetResourceHandle(), MAKEINTRESOURCEA(26007));
    if (hMenu == NULL)
        return;
    if (pView != NULL)
    {
        CPoint pt;
        ::GetCursorPos(&pt);
        ::TrackPopupMenu(::GetSubMenu(hMenu, 0), TPM_RIGHTBUTTON | TPM_BOTTOMALIGN, pt.x + 1, pt.y + 1, 0,
                         pView->GetSafeHwnd(), NULL);
    }
    ::DestroyMenu(hMenu);
}

void CRightTabWnd::OnKeyDown(UINT, UINT, UINT)
{
    Default();
}

void CRightTabWnd::OnTabClick(int nID, BOOL bInMenuZone)
{
    CWnd* pView = RightViewOf(GetParent());
    if (!bInMenuZone && pView != NULL && g_pfnShowRightSmallFigure != NULL)
        g_pfnShowRightSmallFigure(pView, (UINT)nID);
}
