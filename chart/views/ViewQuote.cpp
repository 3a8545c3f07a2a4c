// The chart page view of a single security and its bottom tab bars.
#include "chart/views/ViewQuote.h"
#include "chart/objects/CutBase.h"
#include "chart/pageview/KqSplitViewBase.h"
#include "chart/pageview/ST_SplitterWnd.h"
#include "chart/views/ViewRight.h"
#include "base/DragDataParam.h"
#include "base/Expression.h"
#include "base/FormulaKind.h"
#include "base/FormulaLookups.h"
#include "base/FormulaTable.h"
#include "base/StockKey.h"
#include "base/PublicData.h"
#include "base/StringTokens.h"
#include "base/Value.h"
#include "pages/KqChildFrame.h"
#include "pages/PageFrames.h"
#include "pages/PimCoolTab.h"
#include "toolbars/DlgToolBarBase.h"
#include "toolbars/DockBarCache.h"
#include "fw/afxres.h"

// Runs a single-security chart view: its bottom tab bars, the panel that follows its security, its
// double clicks and its print commands. UpdateTabBar drives the tabs: it takes the page kind,
// finds or creates that kind's bar, fills it when it is empty or was filled for another market
// class, and hands it to ShowTabBar. Bars live in a map by page kind, and a second map holds the
// market class of each bar's last fill, so the two must be kept in step. OnLButtonDblClk tries its
// meanings in a fixed order and the first match wins.
IMPLEMENT_DYNCREATE(CViewQuote, CViewCutPage)

BEGIN_MESSAGE_MAP(CViewQuote, CViewCutPage)
    ON_WM_LBUTTONDBLCLK()
    ON_COMMAND(ID_FILE_PRINT, OnPrintCommand)
    ON_COMMAND(ID_FILE_PRINT_DIRECT, OnPrintCommand)
    ON_COMMAND(ID_FILE_PRINT_PREVIEW, OnPrintPreviewCommand)
END_MESSAGE_MAP()

namespace {

const DWORD PAGE_STYLE_ESCAPES = 0x8000;   // a double click acts as Escape
const int PAGE_TYPE_QUOTE = -1;
const int PAGE_TYPE_MULTI = 29856;

// Must agree with the switch in UpdateTabBar: a kind listed only here would get a bar that no case
// fills.
BOOL HasTabBarKind(long nKind)
{
    switch (nKind)
    {
    case 36: case 96: case 105: case 113: case 114: case 115: case 116:
        return TRUE;
    default:
        return FALSE;
    }
}

// NULL when there are no settings; FillKLineBar still inserts the tab then, just without a formula
// behind it.
CExpression* FormulaOfName(const CString& strName)
{
    CPublicData* pData = GetDisplaySettings();
    return pData != NULL ? pData->FindExpression(strName, FORMULA_KIND_TECH) : NULL;
}

} // namespace

CViewQuote::CViewQuote() : m_nFilledClass(0), m_pFilledBar(NULL) {}

CViewQuote::~CViewQuote()
{
    // The view owns the bars in this map. The class map holds plain numbers cast to pointers and
    // m_pFilledBar only points at one of the bars, so neither is deleted.
    for (POSITION pos = m_tabBars.GetStartPosition(); pos != NULL;)
    {
        WORD wKind = 0;
        void* p = NULL;
        m_tabBars.GetNextAssoc(pos, wKind, p);
        delete (CPimCoolTab*)p;
    }
    m_tabBars.RemoveAll();
    m_barClasses.RemoveAll();
    m_pFilledBar = NULL;
}

// -1 means that no fill was recorded for this kind.
long CViewQuote::GetBarClass(int nKind) const
{
    void* p = NULL;
    return m_barClasses.Lookup((WORD)nKind, p) ? (long)(INT_PTR)p : -1;
}

CPimCoolTab* CViewQuote::FindTabBar(int nKind) const
{
    void* p = NULL;
    return m_tabBars.Lookup((WORD)nKind, p) ? (CPimCoolTab*)p : NULL;
}

// NULL hides every bar, since UpdateTabBar stores a bar in the map only after its creation
// succeeded.
void CViewQuote::HideOtherTabBars(CPimCoolTab* pKeep)
{
    for (POSITION pos = m_tabBars.GetStartPosition(); pos != NULL;)
    {
        WORD wKind = 0;
        void* p = NULL;
        m_tabBars.GetNextAssoc(pos, wKind, p);
        if (p != pKeep)
            HideTabBar((CPimCoolTab*)p);
    }
}

// Looks up without creating. The other bars are hidden only when this kind has one; UpdateTabBar
// hides them itself after making a new bar.
CPimCoolTab* CViewQuote::GetTabBar()
{
    CPimCoolTab* pBar = FindTabBar((int)GetPageKindCode());
    if (pBar != NULL)
        HideOtherTabBars(pBar);
    return pBar;
}

void CViewQuote::FillKLineBar(CPimCoolTab* pBar)
{
    CWinApp* pApp = AfxGetApp();
    const CString strList = pApp != NULL ? pApp->GetProfileString(BOTTOM_INDICATOR_SECTION, BOTTOM_INDICATOR_KEY, "")
                                         : CString();
    if (!strList.IsEmpty())
    {
        CStringArray names;
        TokenizeString(strList, ";", names);
        for (INT_PTR i = 0; i < names.GetSize(); i++)
        {
            // The first name becomes the fixed tab and carries no formula. With "A;B^;C", A is
            // fixed, B^ gets the caret flags and is looked up with its caret, C is an ordinary
            // formula tab, and the command tab follows.
            const DWORD dwFlags = names[i].Find('^') >= 0 ? QUOTE_TAB_FLAGS_CARET : QUOTE_TAB_FLAGS;
            if (i == 0)
                pBar->InsertItem(dwFlags | COOLTAB_INSERT_FIXED, 0, names[i], QUOTE_TAB_FIXED_ID, NULL, 0);
            else
                pBar->InsertItem(dwFlags, pBar->GetItemCount(), names[i], QUOTE_TAB_FORMULA, FormulaOfName(names[i]), 0);
        }
        if (names.GetSize() > 0)
            pBar->InsertItem(QUOTE_TAB_FLAGS, pBar->GetItemCount(), "更多...", QUOTE_TAB_COMMAND,
                             (void*)(UINT_PTR)COMMAND_MORE_INDICATORS, 0);
        return;
    }
    // No list: the formulas of the program's indicator group.
    CFormulaTable* pTable = CPublicData::GetFormulaTable();
    const INT_PTR nCount = pTable != NULL ? pTable->GetOrderedCount() : 0;
    if (nCount == 0)
        return;
    for (INT_PTR i = 0; i < nCount; i++)
    {
        CValue* pEntry = pTable->GetOrderedAt(i);
        CExpression* pFormula = pEntry != NULL ? AsExpression(pEntry->GetObject()) : NULL;
        // Entries that hold no formula, or one without a name, get no tab.
        if (pFormula == NULL || pFormula->GetName().IsEmpty())
            continue;
        pBar->InsertItem(QUOTE_TAB_FLAGS, pBar->GetItemCount(), pFormula->GetName(), QUOTE_TAB_FORMULA, pFormula, 0);
    }
    pBar->InsertItem(QUOTE_TAB_FLAGS, pBar->GetItemCount(), "其他指标...", QUOTE_TAB_COMMAND,
                     (void*)(UINT_PTR)COMMAND_MORE_INDICATORS, 0);
}

int CViewQuote::UpdateTabBar()
{
    // A zero from the base ends the update before any bar is touched.
    if (!CViewCutPage::UpdateTabBar())
        return 0;
    const long nKind = GetPageKindCode();
    if (!HasTabBarKind(nKind))
    {
        HideOtherTabBars(NULL);
        // This path never reaches ShowTabBar, so the layout bit is cleared here along with hiding
        // the bars.
        m_dwLayoutOptions &= ~(DWORD)VIEW_LAYOUT_TAB_BAR;
        return 0;
    }
    if (m_hWnd == NULL)
        return 0;
    CPimCoolTab* pBar = GetTabBar();
    BOOL bFill = TRUE;
    const long nClass = (long)MarketClassOf(m_record.key.wMarketType);
    if (pBar == NULL)
    {
        pBar = CPimCoolTab::CreateTabBar(this, TAB_BAR_STYLE);
        if (pBar == NULL)
            return 0;
        m_tabBars.SetAt((WORD)nKind, pBar);
        HideOtherTabBars(pBar);
    }
    else if (pBar->GetItemCount() > 0 || pBar->GetFixedItems().GetSize() > 0)
    {
        // Each kind's bar is filled again only for another market class, so
        // going from one kind to another and back refills nothing.
        if (nClass == GetBarClass((int)nKind))
        {
            // Same market class: the tabs stay as they are and only the selection is reset.
            pBar->SetCurSel(-1, FALSE);
            bFill = FALSE;
        }
        else
            pBar->DeleteAllItems();
    }
    if (bFill)
    {
        m_pFilledBar = pBar;
        m_nFilledClass = nClass;
        // Recorded per kind, while m_nFilledClass remembers just the latest fill. For example,
        // filling kind 36 and then kind 96 leaves both classes in the map, so a return to 36 can
        // still compare its own.
        m_barClasses.SetAt((WORD)nKind, (void*)(INT_PTR)nClass);
    }
    if (bFill)
    {
        switch (nKind)
        {
        case 36:
        case 105:
            FillKLineBar(pBar);
            break;
        case 96:
        case 113:
        case 115:
            AddTabsFromMenu(pBar, IDM_QUOTE_TREND_TABS, QUOTE_TAB_FLAGS);
            break;
        case 114:
            // The default tabs go in before the menu's; kind 116 uses the same menu without them.
            pBar->AddDefaultTabs(0x100061, NULL);
            AddTabsFromMenu(pBar, IDM_QUOTE_INFO_TABS, QUOTE_TAB_FLAGS);
            break;
        case 116:
            AddTabsFromMenu(pBar, IDM_QUOTE_INFO_TABS, QUOTE_TAB_FLAGS);
            break;
        }
    }
    // Fixed tabs are counted apart from the others, so a bar with nothing but a fixed tab still
    // shows. A bar left empty is passed with 0, and the next update tries to fill it again.
    const BOOL bHasTabs = pBar->GetItemCount() > 0 || pBar->GetFixedItems().GetSize() > 0;
    return ShowTabBar(bHasTabs ? VIEW_LAYOUT_TAB_BAR : 0, pBar);
}

int CViewQuote::OnWizardChoice(int nKind, DragDataParam* pChoice)
{
    if (nKind != WIZARD_KEY_DATA || pChoice == NULL || pChoice->lKind == 0x1001)
        return 0;
    // A security of another market class is declined; one of the same class is carried out as an
    // Enter key, whose result is returned.
    if (!IsSameMarketClass(pChoice->key.wMarketType, GetStockInfo()->key.wMarketType))
        return WIZARD_CHOICE_DECLINED;
    return ProcessKey(VK_RETURN, WIZARD_KEY_DATA, 0);
}

LRESULT CViewQuote::RelayKeyMessage(UINT nMessage, WPARAM wParam, LPARAM lParam)
{
    return m_hWnd != NULL ? SendMessage(nMessage, wParam, lParam) : 0;
}

namespace {

// The right-hand panel view inside a bar (its first one, depth first).
CViewRight* FindRightView(CWnd* pParent)
{
    for (CWnd* pChild = pParent->GetWindow(GW_CHILD); pChild != NULL; pChild = pChild->GetWindow(GW_HWNDNEXT))
    {
        // Only windows already in the permanent map have a real C++ object, which the cast below
        // relies on.
        CWnd* pPermanent = CWnd::FromHandlePermanent(pChild->m_hWnd);
        if (pPermanent != NULL && pPermanent->IsKindOf(RUNTIME_CLASS(CViewRight)))
            return (CViewRight*)pPermanent;
        if (CViewRight* pFound = FindRightView(pChild))
            return pFound;
    }
    return NULL;
}

} // namespace

SplitInfoShowStockFn g_pfnSplitInfoShowStock = NULL;

void CViewQuote::OnStockShown(StockEntry*)
{
    CKqChildFrame* pFrame = GetChildFrame();
    // The bar must exist, have a window and be expanded; otherwise the panel is left alone.
    CDlgToolBarBase* pBar =
        pFrame != NULL ? DYNAMIC_DOWNCAST(CDlgToolBarBase, FindDockBar(pFrame->GetDockBarMap(), DOCKBAR_KIND_SPLIT_INFO))
                       : NULL;
    if (pBar == NULL || pBar->m_hWnd == NULL || !pBar->IsExpanded())
        return;
    // An installed hook goes first, and a nonzero result from it means the panel is not changed
    // here.
    if (g_pfnSplitInfoShowStock != NULL && g_pfnSplitInfoShowStock(pBar, GetCurrentStockEntry(0), this))
        return;
    CViewRight* pPanel = FindRightView(pBar);
    if (pPanel == NULL)
        return;
    pPanel->ChangeStock(GetCurrentStockEntry(0), 0, 0, NULL);
}

void CViewQuote::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    if (IsPageStyle(PAGE_STYLE_ESCAPES))
    {
        SendMessage(WM_KEYDOWN, VK_ESCAPE, 0);
        return;
    }
    if (ShowCursorBarForMaintenance(point))
        return;
    // A copy is converted because the base handler below needs the original device point, while
    // the current page gets logical coordinates.
    POINT ptLogical = point;
    DeviceToLogicalPoint(&ptLogical);
    const long nKind = GetPageKindCode();
    // These page kinds ignore the double click from here on.
    if (nKind == 80 || nKind == 114 || nKind == 115 || nKind == 116)
        return;
    if (HasOption(0x2) || IsSidePanelView() || IsPageKind(2))
    {
        CViewCutPage::OnLButtonDblClk(nFlags, point);
        return;
    }
    CKqChildFrame* pFrame = GetActiveChildFrame(NULL);
    if (pFrame != NULL && (pFrame->GetPageType() == PAGE_TYPE_SPLIT || pFrame->GetPageType() == PAGE_TYPE_MULTI) &&
        GetCurrentStockInfo() != NULL)
    {
        // The split unit is sought two window levels up. If the grandparent is something else,
        // control falls through, and the page type test below then drops the click.
        HWND hParent = ::GetParent(m_hWnd);
        CWnd* pUnit = hParent != NULL ? CWnd::FromHandlePermanent(::GetParent(hParent)) : NULL;
        if (pUnit != NULL && pUnit->IsKindOf(RUNTIME_CLASS(CKqSplitViewBase)))
        {
            TogglePaneOfUnit((CKqSplitViewBase*)pUnit);
            return;
        }
    }
    if (m_pCurrentPage != NULL && pFrame != NULL && pFrame->GetPageType() == PAGE_TYPE_QUOTE)
        m_pCurrentPage->OnMouseButton((int)nFlags, ptLogical.x, ptLogical.y, 0);
}

int CViewQuote::TogglePaneOfUnit(CKqSplitViewBase* pUnit)
{
    ST_SplitterWnd* pSplitter = pUnit->GetSplitter();
    CWnd* pPane = pUnit->GetFirstPane();
    if (pSplitter == NULL || pSplitter->m_hWnd == NULL || pPane == NULL || pPane->m_hWnd == NULL)
        return -1;
    // The first pane's far edge at or beyond this view's: this view is the
    // first pane (or lies inside it) and the second pane goes; else the first.
    CRect rcPane, rcView;
    pPane->GetWindowRect(&rcPane);
    GetWindowRect(&rcView);
    // Both rectangles are in screen coordinates. With columns, a first pane ending at 400 and a
    // view ending at 800 give FALSE, so pane 0 is toggled; a view ending at 400 toggles pane 1.
    const BOOL bFirst = pSplitter->IsColumns() ? rcPane.right >= rcView.right : rcPane.bottom >= rcView.bottom;
    return pSplitter->TogglePane(bFirst ? 1 : 0);
}

void CViewQuote::OnPrintCommand()
{
    // Serves both the print and the direct print command. The qualified call runs CView's own
    // handler, whereas the preview goes through CKqBaseView.
    CView::OnFilePrint();
}

void CViewQuote::OnPrintPreviewCommand()
{
    CKqBaseView::OnFilePrintPreview();
}
