// The page view's links to other views: security changes passed to the
// linked analysis units, keyboard-wizard results, repainting.
#include "chart/pageview/ViewCutPage.h"
#include "chart/pageview/KqSplitViewBase.h"
#include "chart/pageview/ST_SplitterWnd.h"
#include "chart/pageview/UnitLinks.h"
#include "chart/objects/CutBase.h"
#include "grid/tables/TableBaseWnd.h"
#include "base/StockEntry.h"
#include "fw/WordArray.h"
#include "base/RegisteredMessages.h"

// Carries a security change or a panel command from one page view to the units linked with it, and
// hands drag and wizard messages to the chart page. Both broadcasts first collect unit numbers,
// then look up each number among the page's views and call that view's own handler. A number that
// no view carries is passed over, and the counts returned cover only the units that acted.
CKqView* CViewCutPage::GetLinkedViewHost()
{
    if (IsSidePanelView() || m_pLinkedView == NULL || m_pLinkedView->m_hWnd == NULL)
        return NULL;
    return m_pLinkedView;
}

void CViewCutPage::GetLinkedUnitNumbers(CWordArray& numbers)
{
    numbers.RemoveAll();
    // The units linked with this one (关联设置...), after itself; without
    // links every unit of the page.
    const WORD wOwn = GetUnitNumber();
    CWordArray links;
    // Stored links decide the list alone; the page's views are gathered only when ReadLinks yields
    // none.
    if (CUnitLinks::ReadLinks(GetChildFrame(), wOwn, links) > 0)
    {
        numbers.Add(wOwn);
        // The own number is already in front, so it is dropped here: own 1 with links 2, 1, 3
        // gives 1, 2, 3, and this unit is not served twice.
        for (INT_PTR i = 0; i < links.GetSize(); i++)
            if (links[i] != wOwn)
                numbers.Add(links[i]);
        return;
    }
    CPtrArray views;
    GetPageViews(views);
    for (int i = 0; i < views.GetSize(); i++)
    {
        CViewCutPage* pView = (CViewCutPage*)views[i];
        if (!pView->TestOptions(VIEW_OPTION_NO_UNIT))
            numbers.Add(pView->GetUnitNumber());
    }
}

namespace {

// The first of the frame's views without option 2048 that carries the unit
// number, or NULL.
CViewCutPage* FindUnit(const CPtrArray& views, WORD wNumber)
{
    for (int i = 0; i < views.GetSize(); i++)
    {
        CViewCutPage* pView = (CViewCutPage*)views[i];
        if (!pView->TestOptions(VIEW_OPTION_NO_UNIT) && pView->GetUnitNumber() == wNumber)
            return pView;
    }
    return NULL;
}

} // namespace

int CViewCutPage::BroadcastStockChange(int nCode, StockEntry* pEntry, int, CPtrArray* pLists)
{
    if (pEntry == NULL)
        return 0;
    CWordArray numbers;
    GetLinkedUnitNumbers(numbers);
    CPtrArray views;
    GetPageViews(views);
    const WORD wOwn = GetUnitNumber();
    int nChanged = 0;
    for (int n = 0; n < numbers.GetSize(); n++)
    {
        CViewCutPage* pUnit = FindUnit(views, numbers[n]);
        if (pUnit == NULL)
            continue;
        // Code ')' changes no security and only gathers the lists, so the result is then 0.
        if (nCode != ')' && pUnit->ChangeStock(pEntry, 1, 0, NULL))
            nChanged++;
        // Units 1, 2 and 3 linked, sent from 1: an ordinary code collects the lists of 2 and 3,
        // while '"' and ')' add that of 1 as well.
        const BOOL bOther = pUnit != this && numbers[n] != wOwn;
        if (pLists != NULL && (bOther || nCode == '"' || nCode == ')') && pUnit->GetStockList() != NULL)
            pLists->Add(pUnit->GetStockList());
    }
    return nChanged;
}

int CViewCutPage::BroadcastPanelCommand(UINT nId)
{
    CWordArray numbers;
    GetLinkedUnitNumbers(numbers);
    CPtrArray views;
    GetPageViews(views);
    int nTaken = 0;
    for (int n = 0; n < numbers.GetSize(); n++)
    {
        CViewCutPage* pUnit = FindUnit(views, numbers[n]);
        if (pUnit != NULL)
            nTaken += pUnit->OnPanelCommand(nId);
    }
    return nTaken;
}

// Returns 1 once the panel has been given the command, whatever it does with it;
// BroadcastPanelCommand sums these to tell whether a unit took it.
int CViewCutPage::OnPanelCommand(UINT nId)
{
    CCutBase* pPanel = GetRightPanelPage();
    if (nId < PANEL_COMMAND_FIRST || nId > PANEL_COMMAND_LAST || pPanel == NULL)
        return 0;
    pPanel->OnCommand(nId, 0);
    return 1;
}

void CViewCutPage::OnBrokerNameCommand(UINT nID)
{
    // A view that is no linked unit (outside the frame's list) still gives
    // the command to its own panel.
    if (BroadcastPanelCommand(nID) == 0)
        OnPanelCommand(nID);
}

void CViewCutPage::RefreshPage()
{
    CTableBaseWnd* pTable = GetTableBaseWnd();
    if (pTable != NULL && pTable->m_hWnd != NULL)
        pTable->CWnd::Invalidate(TRUE);
    else if (m_hWnd != NULL)
        CWnd::Invalidate(TRUE);
    if (HasSplitPanes())
        m_pSplitter->CWnd::Invalidate(TRUE);
}

LRESULT CViewCutPage::OnCompileDragData(WPARAM wParam, LPARAM lParam)
{
    if (wParam == DRAG_CODE_IGNORED)
        return 0;
    // Without data the message is a plain repaint request, met even when this view is not the
    // active one.
    if (lParam == 0)
    {
        RefreshPage();
        return 0;
    }
    CFrameWnd* pFrame = GetParentFrame();
    if (m_pCurrentPage == NULL || pFrame == NULL || pFrame->CFrameWnd::GetActiveView() != this)
        return 0;
    if (wParam == DRAG_CODE_WIZARD_STOCK)
    {
        // The wizard's result goes on unwrapped under the stock code; the other codes travel
        // inside a DragDataWrapper.
        m_pCurrentPage->OnLinkNotify(DRAG_CODE_STOCK, lParam);
        return 1;
    }
    // The wrapper lives on the stack, so its address is good only during the OnLinkNotify call.
    DragDataWrapper wrapper;
    memset(&wrapper, 0, sizeof(wrapper));
    wrapper.wSize = 14;
    wrapper.pRecord = (const void*)lParam;
    m_pCurrentPage->OnLinkNotify(wParam, (LPARAM)&wrapper);
    return 1;
}
