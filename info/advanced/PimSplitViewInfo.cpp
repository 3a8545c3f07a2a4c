// The tabbed information view of the split information bar.
#include "info/advanced/PimSplitViewInfo.h"
#include "info/advanced/DialogBarBaseEx.h"
#include "base/RegisteredMessages.h"
#include "base/StockEntry.h"
#include "pages/KqChildFrame.h"
#include "pages/PageFrames.h"
#include "pages/CoolTabItem.h"
#include "controls/KqDataTip.h"
#include "info/webview/KqIEView.h"

IMPLEMENT_DYNCREATE(CPimSplitViewInfo, CKqSplitViewBase)

BEGIN_MESSAGE_MAP(CPimSplitViewInfo, CKqSplitViewBase)
    ON_WM_CREATE()
    ON_REGISTERED_MESSAGE(g_nMsgTabActiveChange, OnTabChange)
    ON_REGISTERED_MESSAGE(g_nMsgTabRButtonUp, OnTabRButton)
    ON_COMMAND_RANGE(40508, 40513, OnLayoutCommand)
END_MESSAGE_MAP()

CPimSplitViewInfo::CPimSplitViewInfo() : m_pLinkedPage(NULL) {}

CPimSplitViewInfo::~CPimSplitViewInfo() {}

// The two fixed buttons are added as tabs of the bar itself, with their key as the command by
// which OnTabNotify tells them from page tabs. They have no page as data.
int CPimSplitViewInfo::OnCreate(LPCREATESTRUCT lpcs)
{
    if (CKqSplitViewBase::OnCreate(lpcs) == -1)
        return -1;
    EnsureTabBar();
    if (m_pTabBar != NULL)
    {
        m_pTabBar->AddDefaultTabs(SPLITINFO_TAB_LIST_KEY, NULL);
        m_pTabBar->AddDefaultTabs(SPLITINFO_BAR_MENU_KEY, NULL);
    }
    return 0;
}

// The view is neither split nor extended.
void CPimSplitViewInfo::OnLayoutCommand(UINT) {}

// The order is: make the tab, put the request's command on it, then switch the page to the record.
// A failure to make the view returns before anything else is changed.
CViewCutPage* CPimSplitViewInfo::AddInfoPage(const InfoPageRequest* pRequest, BOOL bActivate)
{
    if (pRequest == NULL || pRequest->pPageClass == NULL)
        return NULL;
    CViewCutPage* pPage = CreateTabView(pRequest->pPageClass, pRequest->strName, bActivate, -1);
    if (pPage == NULL)
        return NULL;
    if (m_pTabBar != NULL)
    {
        // CreateTabView returns the view and not its index, so the tab is found again by its data
        // pointer.
        const int n = m_pTabBar->FindItemByData(pPage);
        if (CoolTabItem* pItem = n >= 0 ? m_pTabBar->GetTabItem(n) : NULL)
            pItem->m_nId = pRequest->nCommand;
    }
    // SwitchPage takes a pointer it may write through, so it gets a copy and the caller's request
    // stays unchanged.
    StockInfoRecord record = pRequest->record;
    pPage->SwitchPage(&record, 1, 1, 0, 0);
    LayoutTabBar(TABVIEW_BAR_SHOWN);
    return pPage;
}

CDialogBarBaseEx* CPimSplitViewInfo::GetParentBar()
{
    // NULL when the parent is no such bar, so callers must test the result.
    return DYNAMIC_DOWNCAST(CDialogBarBaseEx, GetParent());
}

// The code decides what pItemOrIndex holds: an item pointer for -6, -3 and -5, a tab index
// otherwise. Reading it the wrong way would use an index as an address. A null pCode counts as 0,
// the index case.
int CPimSplitViewInfo::OnTabNotify(void* pItemOrIndex, int* pCode)
{
    const int nCode = pCode != NULL ? *pCode : 0;
    if (nCode == -6)
    {
        // The full page title of a browser tab whose caption was cut.
        const CoolTabItem* pItem = (const CoolTabItem*)pItemOrIndex;
        CKqIEView* pBrowser = pItem != NULL ? DYNAMIC_DOWNCAST(CKqIEView, (CObject*)pItem->m_pData) : NULL;
        // Dots in the tab's text are taken as the sign of a cut caption; a title shown in full
        // needs no tip.
        if (pBrowser == NULL || pItem->m_strText.Find("...") < 0)
            return 0;
        CPoint pt;
        ::GetCursorPos(&pt);
        ShowDataTipText(pt.x, pt.y, "提示", pBrowser->GetTitle(), 0, this, FALSE);
        return 1;
    }
    if (m_pTabBar == NULL)
        return 0;
    if (nCode == -3 || nCode == -5)
    {
        CoolTabItem* pItem = (CoolTabItem*)pItemOrIndex;
        if (pItem == NULL)
            return 0;
        if (pItem->m_nId == SPLITINFO_BAR_MENU_KEY)
        {
            if (CDialogBarBaseEx* pBar = GetParentBar())
                pBar->ShowBarMenu(0, 0);
            return 0;
        }
        if (pItem->m_nId == SPLITINFO_TAB_LIST_KEY)
        {
            // The menu's answer counts from 1, so choice 3 means tab 2, and 0 or less means
            // nothing was chosen.
            const int nChoice = m_pTabBar->PopupTabMenu(-1, -1);
            CoolTabItem* pChosen = nChoice > 0 ? m_pTabBar->GetTabItem(nChoice - 1) : NULL;
            // The fixed buttons are tabs too; the class test keeps them from being selected as
            // pages.
            if (pChosen != NULL && DYNAMIC_DOWNCAST(CViewCutPage, (CObject*)pChosen->m_pData) != NULL)
            {
                SelectTab(nChoice - 1);
                return 1;
            }
        }
        return 0;
    }
    const int nIndex = (int)(INT_PTR)pItemOrIndex;
    CoolTabItem* pItem = nIndex >= 0 ? m_pTabBar->GetTabItem(nIndex) : NULL;
    if (pItem == NULL || DYNAMIC_DOWNCAST(CView, (CObject*)pItem->m_pData) == NULL)
        return 0;
    // Code -2 leaves the selection alone, but the steps below still run for the page that is
    // active.
    if (nCode != -2)
        SelectTab(nIndex);
    CViewCutPage* pActive = GetActiveTabView();
    if (pActive == NULL || GetActiveChildFrame(NULL) == NULL)
        return 1;
    StockEntry* pStock = pActive->GetCurrentStock();
    if (pStock == NULL)
        return 1;
    // The view's own record follows the security of the page now in front.
    m_record.key = pStock->m_key;
    // 65537 is 0x10001: high word 1 and low word 1. In CViewFinancialTable::ChangeStock, for one,
    // this keeps the page's stored key and still reloads the data.
    pActive->ChangeStock(pStock, 65537, 0, NULL);
    return 1;
}

LRESULT CPimSplitViewInfo::OnTabChange(WPARAM wParam, LPARAM lParam)
{
    const CoolTabNotify* pNotify = (const CoolTabNotify*)lParam;
    if (pNotify == NULL)
        return 0;
    int nCode = pNotify->nCode;
    return OnTabNotify((void*)wParam, &nCode);
}

// The answer is 0 whatever OnTabNotify returns, unlike in OnTabChange.
LRESULT CPimSplitViewInfo::OnTabRButton(WPARAM wParam, LPARAM lParam)
{
    const CoolTabNotify* pNotify = (const CoolTabNotify*)lParam;
    if (pNotify == NULL || (int)(INT_PTR)wParam == pNotify->nCode)
        return 0;
    int nCode = pNotify->nCode;
    OnTabNotify((void*)wParam, &nCode);
    return 0;
}
