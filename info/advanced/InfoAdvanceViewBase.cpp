// The panes of the advanced information page: their tabs, the views made on
// first use and the remembered tab.
#include "info/advanced/InfoAdvanceViewBase.h"
#include "info/advanced/InfoAdvanceHost.h"
#include "info/trees/InfoPageEnvelope.h"
#include "base/AppProfile.h"
#include "base/RegisteredMessages.h"
#include "base/StockEntry.h"
#include "market/StockLookup.h"
#include "market/StockRules.h"
#include "pages/KqChildFrame.h"
#include "pages/PageFrames.h"
#include "pages/PageViewClasses.h"
#include "fw/WinApp.h"
#include "toolbars/SuperTitle.h"

// Runs a pane whose tabs come from a fixed table and whose page views are made when first needed.
// BuildTabs turns the pane's rows into owned records and fills the tab bar; ShowTab and
// OnTabSelected then call CreateTabView for an item without a view and pass the result to
// BringForward, which shows it, sets its security and asks the host frame for its data. m_tabs
// finds a record by command, m_order keeps the tab order, and a tab item's m_pData holds the made
// view. BuildTabs must come before ShowTab or RestoreLastView, which find nothing without its
// tabs.
IMPLEMENT_DYNCREATE(CInfoAdvanceViewBase, CKqSplitViewBase)

BEGIN_MESSAGE_MAP(CInfoAdvanceViewBase, CKqSplitViewBase)
    ON_WM_DESTROY()
    ON_REGISTERED_MESSAGE(g_nMsgTabActiveChange, OnTabChange)
END_MESSAGE_MAP()

InfoAdvanceHost* FindInfoAdvanceHost(CWnd* pWnd)
{
    CFrameWnd* pFrame = pWnd != NULL && pWnd->m_hWnd != NULL ? pWnd->GetParentFrame() : NULL;
    // The host interface is not a CObject class, so MFC's own cast cannot reach it; dynamic_cast
    // crosses from the frame to the interface and yields null for a null or ordinary frame.
    return dynamic_cast<InfoAdvanceHost*>(pFrame);
}

namespace {

// Where a tab's security comes from when the tabs are built.
enum TabCode
{
    CODE_LAST,         // the remembered "LastCode"
    CODE_SH_COMPOSITE, // "000001"
    CODE_SH_INDEX,     // "1A0001"
    CODE_SZ_INDEX,     // the Shenzhen index, else the last code
};

// One row describes one tab. The view class is given by name and looked up in BuildTabs; nPageCode
// and nParam go into the record's lValue and lKindWord. Position in the table sets the tab order,
// not the command: 30767 stands before 30766 in pane 2.
struct TabRow
{
    int nPane;
    int nCommand;
    const char* pszText;
    const char* pszViewClass;
    long nPageCode;
    long nParam;
    TabCode code;
};

// In tab order, left to right, per pane.
const TabRow s_aTabs[] = {
    {1, INFO_TAB_SECRET, "秘笈", "CViewTrees", 160, INFO_TAB_SECRET, CODE_LAST},
    {1, INFO_TAB_NEWS, "资讯", "CViewTrees", 160, INFO_TAB_NEWS, CODE_LAST},
    {1, INFO_TAB_STOCK, "个股", "CViewTrees", 160, INFO_TAB_STOCK, CODE_LAST},
    {1, INFO_TAB_FINANCE, "财务", "CViewTrees", 160, INFO_TAB_FINANCE, CODE_LAST},
    {2, INFO_TAB_TREND, "走势", "CViewLittleQuote", 96, 48, CODE_SH_COMPOSITE},
    {2, INFO_TAB_EXPERT, "专家", "CViewExportOnline", 163, INFO_TAB_EXPERT, CODE_LAST},
    {2, INFO_TAB_SH_INDEX, "沪指", "CViewLittleQuote", 96, 48, CODE_SH_INDEX},
    {2, INFO_TAB_SZ_INDEX, "深指", "CViewLittleQuote", 96, 48, CODE_SZ_INDEX},
    {4, INFO_TAB_INDEX_PAGE, "资讯索引", "CViewInfoIndex", 163, INFO_TAB_INDEX_PAGE, CODE_SH_COMPOSITE},
    {4, INFO_TAB_GRAPH, "图形分析", "CViewGraphAnalyse", 161, INFO_TAB_GRAPH, CODE_SH_COMPOSITE},
    {4, INFO_TAB_QUOTE, "行情分析", "CInfoQuote", 105, 65542, CODE_SH_COMPOSITE},
    {8, INFO_TAB_BROWSE, "资讯浏览", "CViewInfo", 80, 104, CODE_LAST},
    {8, INFO_TAB_CHART_TABLE, "图表分析", "CViewFinancialTable", 162, INFO_TAB_CHART_TABLE, CODE_LAST},
    {8, INFO_TAB_SAME_TRADE, "同业对比", "CViewFinancialTable", 162, INFO_TAB_SAME_TRADE, CODE_LAST},
    {8, INFO_TAB_BLOCKS, "板块对比", "CViewFinancialTable", 162, INFO_TAB_BLOCKS, CODE_LAST},
};

CString LastCode()
{
    CString strCode;
    ReadAppProfileString("UserData", "LastCode", "000001", strCode);
    // Only the first six characters count, the same length that SetRecordCode copies into a key.
    return strCode.Left(6);
}

// The record's key: the code's entry in any market, else the code alone.
void SetRecordCode(StockInfoRecord& record, const CString& strCode)
{
    // An empty code skips the search and ends with a zeroed key. The no-default flag goes with the
    // blank test below: only a real entry may supply its full key.
    StockEntry* pEntry = strCode.IsEmpty() ? NULL : FindStock(strCode, 0, TEXT_SEARCH_CODE | TEXT_SEARCH_NO_DEFAULT, FALSE);
    if (pEntry != NULL && !pEntry->IsBlank())
    {
        record.key = pEntry->m_key;
        return;
    }
    // The whole key is cleared first, so a code shorter than six characters leaves zeros behind it
    // and no market or old code remains from before.
    memset(&record.key, 0, sizeof(record.key));
    for (int i = 0; i < 6 && i < strCode.GetLength(); ++i)
        record.key.szCode[i] = strCode[i];
}

CViewCutPage* AsPage(CWnd* pWnd)
{
    return pWnd != NULL ? DYNAMIC_DOWNCAST(CViewCutPage, pWnd) : NULL;
}

} // namespace

CInfoAdvanceViewBase::CInfoAdvanceViewBase()
{
    m_nBoxId = 0;
}

CInfoAdvanceViewBase::~CInfoAdvanceViewBase()
{
    // The map holds plain pointers, so the records must be deleted one by one; RemoveAll alone
    // would leak them. The views in the tab items are not touched here.
    POSITION pos = m_tabs.GetStartPosition();
    while (pos != NULL)
    {
        WORD wKey = 0;
        void* p = NULL;
        m_tabs.GetNextAssoc(pos, wKey, p);
        delete (SplitViewItem*)p;
    }
    m_tabs.RemoveAll();
}

int CInfoAdvanceViewBase::FirstCommandOfPane(int nPane)
{
    switch (nPane)
    {
    case INFO_PANE_LEFT_TOP: return 30756;
    case INFO_PANE_LEFT_BOTTOM: return 30766;
    case INFO_PANE_RIGHT_TOP: return 30776;
    case INFO_PANE_RIGHT_BOTTOM: return 30786;
    }
    return 0;
}

// Each pane owns ten command numbers from its first one. 30767 lies in 30766 to 30775 and gives
// pane 2, while the fixed button's 0x200000 lies in no range and gives 0.
int CInfoAdvanceViewBase::PaneOfCommand(int nCommand)
{
    for (int nPane : {1, 2, 4, 8})
    {
        const int nFirst = FirstCommandOfPane(nPane);
        if (nCommand >= nFirst && nCommand < nFirst + 10)
            return nPane;
    }
    return 0;
}

int CInfoAdvanceViewBase::DefaultCommandOfPane(int nPane)
{
    switch (nPane)
    {
    case INFO_PANE_LEFT_TOP: return INFO_TAB_SECRET;
    case INFO_PANE_LEFT_BOTTOM: return INFO_TAB_TREND;
    case INFO_PANE_RIGHT_TOP: return INFO_TAB_INDEX_PAGE;
    case INFO_PANE_RIGHT_BOTTOM: return INFO_TAB_BROWSE;
    }
    return 0;
}

void CInfoAdvanceViewBase::BuildTabs(int nPane)
{
    // A second call would add the same commands to m_order again and overwrite records in the map
    // without freeing them, so the tabs are built once.
    if (m_tabs.GetCount() > 0)
        return;
    m_nBoxId = nPane;
    OnInitialUpdate();
    const CString strLast = LastCode();
    for (const TabRow& row : s_aTabs)
    {
        if (row.nPane != nPane)
            continue;
        SplitViewItem* pItem = new SplitViewItem;
        pItem->nCommand = row.nCommand;
        pItem->strText = row.pszText;
        pItem->record.lValue = row.nPageCode;
        pItem->record.lKindWord = row.nParam;
        // The class is found now but no view is made; CreateTabView refuses a record whose class
        // is null, so a tab can exist without ever getting a view.
        pItem->pViewClass = FindViewClass(row.pszViewClass);
        CString strCode = strLast;
        if (row.code == CODE_SH_COMPOSITE)
            strCode = "000001";
        else if (row.code == CODE_SH_INDEX)
            strCode = "1A0001";
        else if (row.code == CODE_SZ_INDEX)
        {
            StockEntry* pIndex = FindIndexStock(26);
            if (pIndex != NULL && !pIndex->IsBlank())
                strCode = pIndex->GetCode();
        }
        // The index entry's whole key is taken, not just its code, so the market is kept as well.
        // When the entry is missing or blank, strCode still holds the last code and the tab falls
        // back to it.
        if (row.code == CODE_SZ_INDEX && FindIndexStock(26) != NULL && !FindIndexStock(26)->IsBlank())
            pItem->record.key = FindIndexStock(26)->m_key;
        else
            SetRecordCode(pItem->record, strCode);
        m_tabs.SetAt((WORD)row.nCommand, pItem);
        m_order.Add((DWORD)row.nCommand);
    }
    if (nPane == INFO_PANE_RIGHT_BOTTOM && m_pTitleBar == NULL && m_hWnd != NULL)
    {
        CSuperTitle* pTitle = new CSuperTitle(this, IDD_SUPER_TITLE, SUPERTITLE_FULL_WIDTH);
        // The strip is kept only if its window exists; otherwise the object is deleted and
        // m_pTitleBar stays null, which GetSuperTitle reports as no strip.
        if (pTitle->m_hWnd == NULL)
            delete pTitle;
        else
            m_pTitleBar = pTitle;
        RemoveOptions(INFO_PANE_TITLE_OPTION, 0);
    }
    EnsureTabBar();
    if (m_pTabBar != NULL)
    {
        // The dark style is cleared first and set again for the two left panes only; the right
        // panes get the fixed button instead.
        DWORD dwStyle = m_pTabBar->GetStyleFlags() & ~(DWORD)COOLTAB_DARK;
        if (nPane == INFO_PANE_LEFT_TOP || nPane == INFO_PANE_LEFT_BOTTOM)
            dwStyle |= COOLTAB_DARK;
        else
            m_pTabBar->AddDefaultTabs(INFO_TAB_BIG_BUTTON, NULL);
        m_pTabBar->SetStyleFlags(dwStyle);
    }
    FillTabBar();
}

void CInfoAdvanceViewBase::FillTabBar()
{
    if (m_pTabBar == NULL)
        return;
    // The map has no useful order, so the tabs are inserted by walking m_order. Items start
    // without a view, and that null is what later triggers CreateTabView.
    for (INT_PTR i = 0; i < m_order.GetSize(); ++i)
    {
        SplitViewItem* pItem = GetTabRecord((int)m_order[i]);
        if (pItem != NULL)
            m_pTabBar->InsertItem(TABVIEW_ITEM_FLAGS, m_pTabBar->GetItemCount(), pItem->strText, pItem->nCommand,
                                  NULL, 0);
    }
    LayoutTabBar(TABVIEW_BAR_SHOWN);
}

SplitViewItem* CInfoAdvanceViewBase::GetTabRecord(int nCommand)
{
    void* p = NULL;
    // The map's keys are 16 bits wide, so larger numbers are refused before the cast. Without the
    // range test 0x207824 would be cut to 0x7824, which is 30756, and find a tab it does not
    // belong to.
    return nCommand > 0 && nCommand < 0x10000 && m_tabs.Lookup((WORD)nCommand, p) ? (SplitViewItem*)p : NULL;
}

// Makes the view but neither shows it as active nor stores it; the caller must put the result into
// the tab item's m_pData, or the next request makes another one.
CWnd* CInfoAdvanceViewBase::CreateTabView(int nCommand)
{
    SplitViewItem* pItem = GetTabRecord(nCommand);
    if (HasSplitPanes() || pItem == NULL || pItem->pViewClass == NULL || m_hWnd == NULL)
        return NULL;
    CView* pView = CreateView(pItem->pViewClass);
    if (pView == NULL)
        return NULL;
    // This window text is what TitleForView later reads for the title strip.
    pView->SetWindowText(pItem->strText);
    if (CViewCutPage* pPage = AsPage(pView))
    {
        pPage->m_nBoxId = nCommand;
        DWORD dwOptions = INFO_PANE_HOST_OPTIONS;
        if (GetPaneCode() == INFO_PANE_LEFT_BOTTOM)
            dwOptions |= INFO_PANE_SMALL_TREND;
        pPage->AddOptions(dwOptions, 0);
        // SwitchPage gets a pointer to a local copy, so the tab's own record stays as BuildTabs
        // filled it.
        StockInfoRecord record = pItem->record;
        pPage->SwitchPage(&record, 1, 1, 0, 0);
    }
    LayoutTabBar(TABVIEW_BAR_SHOWN);
    return pView;
}

CWnd* CInfoAdvanceViewBase::GetTabWindow(int nCommand) const
{
    if (m_pTabBar == NULL)
        return NULL;
    const int n = m_pTabBar->FindItemById(nCommand, NULL);
    CoolTabItem* pItem = n >= 0 ? m_pTabBar->GetTabItem(n) : NULL;
    return pItem != NULL ? (CWnd*)pItem->m_pData : NULL;
}

int CInfoAdvanceViewBase::GetSelectedCommand() const
{
    const int n = m_pTabBar != NULL ? m_pTabBar->GetCurSel() : -1;
    CoolTabItem* pItem = n >= 0 ? m_pTabBar->GetTabItem(n) : NULL;
    return pItem != NULL ? pItem->m_nId : 0;
}

StockEntry* CInfoAdvanceViewBase::SecurityForTab(CViewCutPage* pView, int nCommand)
{
    // The two index tabs keep the security their view already has, so they do not follow the page.
    // Other tabs ask the host, and get null when the pane is not inside an advanced information
    // frame.
    if (nCommand == INFO_TAB_SH_INDEX || nCommand == INFO_TAB_SZ_INDEX)
        return pView->GetCurrentStock();
    InfoAdvanceHost* pHost = FindInfoAdvanceHost(this);
    return pHost != NULL ? pHost->GetCurrentStock() : NULL;
}

CWnd* CInfoAdvanceViewBase::GetSuperTitle()
{
    return m_pTitleBar != NULL && m_pTitleBar->m_hWnd != NULL ? m_pTitleBar : NULL;
}

void CInfoAdvanceViewBase::GetContentRect(CRect& rect)
{
    CKqSplitViewBase::GetContentRect(rect);
    const int cyTitle = GetTitleBarHeight();
    // The top is held at the bottom edge when the strip does not fit: with top 0, bottom 10 and a
    // strip of 24 the result is an empty rectangle, not an inverted one.
    rect.top = rect.top + cyTitle < rect.bottom ? rect.top + cyTitle : rect.bottom;
}

void CInfoAdvanceViewBase::PlaceChildren()
{
    if (CWnd* pTitle = GetSuperTitle())
    {
        CRect rcClient;
        GetClientRect(&rcClient);
        pTitle->MoveWindow(rcClient.left, rcClient.top, rcClient.Width(), GetTitleBarHeight(), TRUE);
    }
    CKqSplitViewBase::PlaceChildren();
}

void CInfoAdvanceViewBase::TitleForView(CWnd* pView, StockEntry* pEntry)
{
    CSuperTitle* pTitle = DYNAMIC_DOWNCAST(CSuperTitle, GetSuperTitle());
    if (pTitle == NULL || pView == NULL)
        return;
    CString strText;
    pView->GetWindowText(strText);
    pTitle->SetTitle(strText, pEntry != NULL ? &pEntry->m_key : NULL);
}

void CInfoAdvanceViewBase::BringForward(CWnd* pView, int nCommand, int nIndex, int nChangeFlags)
{
    ShowViewWindow(pView);
    pView->Invalidate(FALSE);
    // Selecting is skipped when the tab is already current or the index is negative, as it is for
    // items reported by pointer.
    if (m_pTabBar != NULL && nIndex >= 0 && m_pTabBar->GetCurSel() != nIndex)
        m_pTabBar->SetCurSel(nIndex, FALSE);
    CViewCutPage* pPage = AsPage(pView);
    // A view that is not a page view is still shown and selected, but has no security to change,
    // so title and data request are left out.
    if (pPage == NULL)
        return;
    StockEntry* pEntry = SecurityForTab(pPage, nCommand);
    if (pEntry == NULL)
        return;
    // The pane's own record is updated before the page changes, so both hold the same key.
    m_record.key = pEntry->m_key;
    pPage->ChangeStock(pEntry, nChangeFlags, 0, NULL);
    TitleForView(pView, pEntry);
    // The data request comes last, when the view already has its new security.
    if (InfoAdvanceHost* pHost = FindInfoAdvanceHost(this))
        pHost->RequestShownView(pView);
}

CViewCutPage* CInfoAdvanceViewBase::ShowTab(int nCommand, BOOL bCreate, BOOL bActivate)
{
    if (m_pTabBar == NULL)
        return NULL;
    const int n = m_pTabBar->FindItemById(nCommand, NULL);
    CoolTabItem* pItem = n >= 0 ? m_pTabBar->GetTabItem(n) : NULL;
    if (pItem == NULL)
        return NULL;
    if (bCreate && pItem->m_pData == NULL)
        pItem->m_pData = CreateTabView(nCommand);
    CWnd* pView = (CWnd*)pItem->m_pData;
    // A view that is already active is left alone, so calling this again for the same tab neither
    // changes its stock nor asks for data again.
    if (bActivate && pView != NULL && pView != m_pActiveView)
        BringForward(pView, nCommand, n, 65537);
    return AsPage(pView);
}

void CInfoAdvanceViewBase::RestoreLastView(int nDefault)
{
    CString strKey;
    strKey.Format("LastView%d", GetPaneCode());
    const int nCommand = (int)AfxGetApp()->GetProfileInt("UserData", strKey, nDefault);
    // The remembered number is used only if it belongs to this pane and has a record. A stored
    // 30786 read by pane 2 belongs to pane 8, so the default tab is shown.
    if (PaneOfCommand(nCommand) == GetPaneCode() && GetTabRecord(nCommand) != NULL)
    {
        ShowTab(nCommand, TRUE, TRUE);
        // Checks the item and not the result of ShowTab, which is null for a view of another kind;
        // the default follows only if no view was made.
        if (GetTabWindow(nCommand) != NULL)
            return;
    }
    ShowTab(nDefault, TRUE, TRUE);
}

LRESULT CInfoAdvanceViewBase::OnTabChange(WPARAM wParam, LPARAM lParam)
{
    const CoolTabNotify* pNotify = (const CoolTabNotify*)lParam;
    if (pNotify == NULL)
        return 0;
    // For these three codes wParam carries a pointer to the tab item; for the others it is an
    // index. Mixing them up would treat a pointer as a number, so the codes are sorted out first.
    if (pNotify->nCode == -3 || pNotify->nCode == -5 || pNotify->nCode == -6)
    {
        CoolTabItem* pItem = (CoolTabItem*)wParam;
        if (pItem == NULL || pNotify->nCode == -6)
            return 0;
        TCITEMA item = {};
        item.lParam = (LPARAM)pItem;
        return OnTabSelected(&item, -1, pNotify->nCode);
    }
    const int nIndex = (int)(INT_PTR)wParam;
    if (nIndex < 0 || m_pTabBar == NULL || m_pTabBar->GetTabItem(nIndex) == NULL)
        return 0;
    TCITEMA item = {};
    item.lParam = (LPARAM)m_pTabBar->GetTabItem(nIndex);
    return OnTabSelected(&item, nIndex, pNotify->nCode);
}

// Here the item's lParam is the tab bar's own item (fixed button or tab).
int CInfoAdvanceViewBase::OnTabSelected(TCITEMA* pQuery, int nIndex, int nCode)
{
    CoolTabItem* pItem = pQuery != NULL ? (CoolTabItem*)pQuery->lParam : NULL;
    if (pItem == NULL)
        return 0;
    if (nCode == -3 || nCode == -5)
    {
        CKqChildFrame* pFrame = GetActiveChildFrame(NULL);
        // The frame is told only when this pane sits in the active child frame and that frame is
        // an advanced information page. The envelope lives on the stack, which suffices because
        // SendMessage returns after the frame has handled it.
        if (pItem->m_nId == INFO_TAB_BIG_BUTTON && FindInfoAdvanceHost(this) != NULL && pFrame != NULL &&
            pFrame == GetParentFrame())
        {
            InfoPageEnvelope envelope = {m_hWnd, 0, 0, 0, 0, 0, (LPARAM)this};
            pFrame->SendMessage(g_nMsgInfoModuleOperate, 5, (LPARAM)&envelope);
        }
        return 0;
    }
    // Makes the view on first use. Commands without a record, such as the fixed button, are left
    // without one.
    if (pItem->m_nId != 0 && pItem->m_pData == NULL && GetTabRecord(pItem->m_nId) != NULL)
        pItem->m_pData = CreateTabView(pItem->m_nId);
    // Code -2 stops here: the view may have been made just above, but it is not brought forward.
    if (nCode == -2 || pItem->m_pData == NULL)
        return 0;
    BringForward((CWnd*)pItem->m_pData, pItem->m_nId, nIndex, 1);
    return 1;
}

void CInfoAdvanceViewBase::CollectFramePanes(CPtrArray& panes)
{
    InfoAdvanceHost* pHost = FindInfoAdvanceHost(this);
    // Outside an advanced page the base's own collection applies. Inside one, the page view shown
    // in each of the four panes is added, and panes without one are skipped.
    if (pHost == NULL)
    {
        CKqSplitViewBase::CollectFramePanes(panes);
        return;
    }
    for (int nPane : {INFO_PANE_LEFT_TOP, INFO_PANE_LEFT_BOTTOM, INFO_PANE_RIGHT_TOP, INFO_PANE_RIGHT_BOTTOM})
        if (CViewCutPage* pView = AsPage(pHost->GetPaneActiveView(nPane)))
            panes.Add(pView);
}

void CInfoAdvanceViewBase::RefreshPage()
{
    CKqSplitViewBase::RefreshPage();
    for (int i = 0; m_pTabBar != NULL && i < m_pTabBar->GetItemCount(); ++i)
    {
        CoolTabItem* pItem = m_pTabBar->GetTabItem(i);
        // Hidden tabs are refreshed too; those whose view has not been made are skipped.
        if (CViewCutPage* pPage = pItem != NULL ? AsPage((CWnd*)pItem->m_pData) : NULL)
            pPage->RefreshPage();
    }
}

void CInfoAdvanceViewBase::OnDestroy()
{
    // The selection is read and saved before the base handles the destruction, while the tab bar
    // can still be asked. Nothing is written without a pane code or a selected tab, so an earlier
    // value stays.
    const int nCommand = GetSelectedCommand();
    if (GetPaneCode() != 0 && nCommand != 0)
    {
        CString strKey, strValue;
        strKey.Format("LastView%d", GetPaneCode());
        strValue.Format("%d", nCommand);
        AfxGetApp()->WriteProfileString("UserData", strKey, strValue);
    }
    CKqSplitViewBase::OnDestroy();
}
