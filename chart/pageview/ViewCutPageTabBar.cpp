// The page view's bottom tab bar and the operations that the page views
// replace: wizard choices, relayed keys, page requests, the frame title.
#include "chart/pageview/ViewCutPage.h"
#include "grid/tablewnd/TableBaseWnd.h"
#include "pages/KqChildFrame.h"
#include "pages/PimCoolTab.h"
#include "pages/CoolTabItem.h"
#include "pages/PageFrames.h"
#include "base/RegisteredMessages.h"

enum
{
    TAB_CHOSEN = -1,               // the notification's code: a tab was chosen
    DRAG_CODE_FORMULA = 4098,      // "Compile Drag Data": a formula for the page
};

int CViewCutPage::OnWizardChoice(int, DragDataParam*)
{
    return 0;
}

LRESULT CViewCutPage::RelayKeyMessage(UINT, WPARAM, LPARAM)
{
    return 0;
}

int CViewCutPage::RequestPageStock(int, StockEntry*, int)
{
    return 0;
}

void CViewCutPage::UpdateFrameTitle(int)
{
    CFrameWnd* pFrame = m_hWnd != NULL ? GetParentFrame() : NULL;
    if (pFrame != NULL && pFrame->m_hWnd != NULL)
        pFrame->OnUpdateFrameTitle(TRUE);
}

CPimCoolTab* CViewCutPage::GetTabBar()
{
    return m_pBottomTabBar;
}

int CViewCutPage::UpdateTabBar()
{
    return IsPageKind(2) ? 0 : 1;
}

// Hides and disables the bar but leaves VIEW_LAYOUT_TAB_BAR alone; ShowTabBar clears that bit
// before it calls here.
void CViewCutPage::HideTabBar(CPimCoolTab* pBar)
{
    if (pBar == NULL || pBar->m_hWnd == NULL)
        return;
    pBar->ShowSecondBar(FALSE, NULL);
    pBar->ShowWindow(SW_HIDE);
    pBar->EnableWindow(FALSE);
}

// Shows or hides the bar according to VIEW_LAYOUT_TAB_BAR in dwFlags. A NULL pBar means the view's
// own bottom bar, which is created on first use, even when the call is to hide it. Returns 0 when
// there is no bar window to work on.
int CViewCutPage::ShowTabBar(DWORD dwFlags, CPimCoolTab* pBar)
{
    if (pBar == NULL)
    {
        if (m_pBottomTabBar == NULL && m_hWnd != NULL)
            m_pBottomTabBar = CPimCoolTab::CreateTabBar(this, TAB_BAR_STYLE);
        pBar = m_pBottomTabBar;
    }
    if (pBar == NULL || pBar->m_hWnd == NULL)
        return 0;
    if (dwFlags & VIEW_LAYOUT_TAB_BAR)
    {
        m_dwLayoutOptions |= VIEW_LAYOUT_TAB_BAR;
        pBar->ShowWindow(SW_SHOW);
        pBar->EnableWindow(TRUE);
        pBar->ShowSecondBar(TRUE, NULL);
    }
    else
    {
        m_dwLayoutOptions &= ~(DWORD)VIEW_LAYOUT_TAB_BAR;
        HideTabBar(pBar);
    }
    // The layout comes last: GetContentRect reads both the option bit and the bar's visible style,
    // so both must be settled before the page is placed.
    LayoutPage(CRect(0, 0, 0, 0), -1);
    return 1;
}

// Appends one tab per usable menu item, in menu order, and returns how many were added. The kind
// of tab follows from the item's id: formula, formula group, or plain command.
int CViewCutPage::AddTabsFromMenu(CPimCoolTab* pBar, UINT nMenuId, DWORD dwFlags)
{
    if (pBar == NULL)
        return 0;
    CMenu menu;
    if (!menu.LoadMenu(nMenuId))
        return 0;
    // A menu resource with a popup lists its items in the popup.
    CMenu* pItems = menu.GetMenuItemCount() > 0 && menu.GetSubMenu(0) != NULL ? menu.GetSubMenu(0) : &menu;
    int nAdded = 0;
    for (int i = 0; i < (int)pItems->GetMenuItemCount(); i++)
    {
        const UINT nId = pItems->GetMenuItemID(i);
        // GetMenuItemID answers 0 for a separator and -1 for an item that opens a popup.
        if (nId == 0 || (nId == (UINT)-1 && pItems->GetSubMenu(i) != NULL))
            continue;   // separators and popups
        CString strText;
        pItems->GetMenuString(i, strText, MF_BYPOSITION);
        // A resource keeps 16-bit ids: 0xFFFD-0xFFFB are -3 to -5.
        const int nTabId = nId >= 0xFFFB && nId <= 0xFFFD ? (int)(short)(WORD)nId : (int)nId;
        // A formula tab is looked up by its text; a name without a formula adds no tab and counts
        // 0.
        if (nTabId == PAGE_TAB_FORMULA)
            nAdded += AddFormulaTab(pBar, strText, dwFlags);
        else if (nTabId == PAGE_TAB_GROUP || nTabId == PAGE_TAB_GROUP2)
        {
            pBar->InsertItem(GetTabFlags(strText, dwFlags), pBar->GetItemCount(), strText, nTabId, NULL, 0);
            nAdded++;
        }
        else
        {
            // The command id travels in the tab's data pointer, while the tab's own id only says
            // that it is a command. OnTabSelected casts the pointer back.
            pBar->InsertItem(GetTabFlags(strText, dwFlags), pBar->GetItemCount(), strText, PAGE_TAB_COMMAND,
                             (void*)(UINT_PTR)nId, 0);
            nAdded++;
        }
    }
    return nAdded;
}

// wParam is the index of the tab in the notifying bar. Notifications with another code, or without
// a bar, are answered with 0.
LRESULT CViewCutPage::OnTabChange(WPARAM wParam, LPARAM lParam)
{
    const CoolTabNotify* pNotify = (const CoolTabNotify*)lParam;
    if (pNotify == NULL || pNotify->nCode != TAB_CHOSEN || pNotify->pTabBar == NULL)
        return 0;
    CoolTabItem* pItem = pNotify->pTabBar->GetTabItem((int)wParam);
    return pItem != NULL ? OnTabSelected(pItem) : 0;
}

int CViewCutPage::OnTabSelected(CoolTabItem* pItem)
{
    // Group tabs are handled before the data test because AddTabsFromMenu inserts them with NULL
    // data; the test below would drop them.
    if (pItem != NULL && (pItem->m_nId == PAGE_TAB_GROUP || pItem->m_nId == PAGE_TAB_GROUP2))
        return SelectFormulaGroup(GetTabBar(), pItem);
    if (pItem == NULL || pItem->m_pData == NULL)
        return 0;
    if (pItem->m_nId == PAGE_TAB_FORMULA)
    {
        CKqChildFrame* pActive = GetActiveChildFrame(NULL);
        if (pActive == NULL || pActive->m_hWnd == NULL)
            return 0;
        // The formula goes to the active child frame, which need not be the frame that holds this
        // view; commands further down go to the view's own frame.
        pActive->SendMessage(g_nMsgCompileDragData, DRAG_CODE_FORMULA, (LPARAM)pItem->m_pData);
        return 1;
    }
    if (pItem->m_nId != PAGE_TAB_COMMAND)
        return 0;
    CKqChildFrame* pFrame = GetChildFrame();
    if (pFrame == NULL || pFrame->m_hWnd == NULL)
        return 0;
    UINT nCommand = (UINT)(UINT_PTR)pItem->m_pData;
    // For a menu tab the data is the id of a menu resource, and the item picked from it becomes
    // the command.
    if (pItem->m_dwFlags & PAGE_TAB_MENU)
    {
        CMenu menu;
        if (!menu.LoadMenu(nCommand))
            return 0;
        CMenu* pPopup = menu.GetSubMenu(0) != NULL ? menu.GetSubMenu(0) : &menu;
        CPoint pt;
        ::GetCursorPos(&pt);
        // TPM_RETURNCMD makes the call return the picked id, or 0 when the menu is dismissed.
        // TPM_NONOTIFY keeps the menu from notifying this window, so the command is sent once,
        // below.
        nCommand = (UINT)pPopup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON | TPM_RETURNCMD | TPM_NONOTIFY, pt.x,
                                                pt.y, this);
        if (nCommand == 0)
            return 0;
    }
    pFrame->SendMessage(WM_COMMAND, nCommand, 0);
    return 1;
}

// Height that the title takes from the page, 0 when it is missing or hidden. The style bit is read
// rather than IsWindowVisible, so a title counts even while a parent window is still hidden.
int CViewCutPage::GetTitleBarHeight()
{
    CWnd* pTitle = GetSuperTitle();
    if (pTitle == NULL || pTitle->m_hWnd == NULL || (pTitle->GetStyle() & WS_VISIBLE) == 0)
        return 0;
    CRect rc;
    pTitle->GetWindowRect(&rc);
    return rc.Height();
}

void CViewCutPage::PlaceTitleBar()
{
    const int cy = GetTitleBarHeight();
    if (cy <= 0)
        return;
    CRect rcClient;
    // The base rectangle is needed here: this class's GetContentRect already leaves out the
    // title's strip.
    CKqBaseView::GetContentRect(rcClient);
    GetSuperTitle()->MoveWindow(rcClient.left, rcClient.top, rcClient.Width(), cy, TRUE);
}

// The base area less the title above and the tab bar below. With a base of 0 to 600, a title of 20
// and a bar of 25, the content runs from 20 to 575. Both edges are clamped: in a base of 0 to 30
// the bottom would come to 5, above the top at 20, so it becomes 20 and the content is empty,
// never inverted.
void CViewCutPage::GetContentRect(CRect& rect)
{
    CKqBaseView::GetContentRect(rect);
    const int cyTitle = GetTitleBarHeight();
    rect.top = rect.top + cyTitle < rect.bottom ? rect.top + cyTitle : rect.bottom;
    if ((m_dwLayoutOptions & VIEW_LAYOUT_TAB_BAR) == 0)
        return;
    CPimCoolTab* pBar = GetTabBar();
    if (pBar == NULL || pBar->m_hWnd == NULL || (pBar->GetStyle() & WS_VISIBLE) == 0)
        return;
    const int cy = pBar->GetTabSize().cy;
    if (cy > 0)
        rect.bottom = rect.bottom - cy > rect.top ? rect.bottom - cy : rect.top;
}

// Puts the bar into the strip that GetContentRect left free, so the two cannot disagree. In the
// cases above it gets 575 to 600, or only 20 to 30 when space is short.
void CViewCutPage::PlaceTabBar()
{
    if ((m_dwLayoutOptions & VIEW_LAYOUT_TAB_BAR) == 0)
        return;
    CPimCoolTab* pBar = GetTabBar();
    if (pBar == NULL || pBar->m_hWnd == NULL || (pBar->GetStyle() & WS_VISIBLE) == 0)
        return;
    CRect rcClient, rcContent;
    CKqBaseView::GetContentRect(rcClient);
    GetContentRect(rcContent);
    if (rcContent.bottom < rcClient.bottom)
        pBar->MoveWindow(rcClient.left, rcContent.bottom, rcClient.Width(), rcClient.bottom - rcContent.bottom);
}

int CViewCutPage::HasReportTable()
{
    CTableBaseWnd* pTable = GetTableBaseWnd();
    // IsWindow is asked as well, since a stored handle can outlive its window.
    return pTable != NULL && pTable->m_hWnd != NULL && ::IsWindow(pTable->m_hWnd) ? 1 : 0;
}
