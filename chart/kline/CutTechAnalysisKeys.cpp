// The K-line page's keys: those of the view's figure-key handling
// (OnKeyDown: Enter, Esc, Home, End, Left, Right, the indicator switch keys
// and Del) and those of the page frame (OnPageKey: Enter with "08", Page Up
// and Page Down, Left, Up, Down, F1, F2, F8).
#include "chart/kline/CutTechAnalysis.h"
#include "base/Expression.h"
#include "base/FormulaTable.h"
#include "base/PublicData.h"
#include "base/Value.h"
#include "chart/kline/IndicatorDropRecord.h"
#include "chart/kline/KLineDataHolder.h"
#include "chart/kline/KLinePeriods.h"
#include "chart/kline/TechAnalysisObj.h"
#include "chart/objects/KqFigureGroup.h"
#include "chart/viewhost/KqView.h"
#include "market/MarketTables.h"
#include "market/MarketTable.h"
#include "market/StockLookup.h"

namespace {

// The bit of the display options that ShowCrossHairForKeys sets and OnEscapeKey clears.
const DWORD CHART_OPTION_CROSS_HAIR = 0x200;

// COMMAND_HISTORY_RECALL is also a return value: RecallHistory gives it back negated when it
// refuses.
enum
{
    COMMAND_HISTORY_RECALL = 40003,   // 历史同步回忆: the right panel's trend of a day
    COMMAND_SHIFT_ENTER = 29875,
    DETAIL_KIND_BARS = 101,
};

// GetKeyState sets the high bit while the key is down, which makes its signed result negative.
bool IsCtrlDown()
{
    return ::GetKeyState(VK_CONTROL) < 0;
}

// Formula kinds of the signal figures Del removes: condition, trading
// system, colour K-line.
bool IsSignalKind(int nKind)
{
    return nKind == 2 || nKind == 4 || nKind == 8;
}

} // namespace

// --- keys of the figures' handling -------------------------------------------------------

int CCutTechAnalysis::OnKeyDown(UINT nKey, UINT nRepeat, UINT nFlags, CKqView* pViewHost)
{
    // The host matters only for Shift+Enter, whose command goes to its window; the other keys work
    // on the page itself.
    if (pViewHost == NULL)
        pViewHost = m_pView;
    switch (nKey)
    {
    case VK_RETURN:
        if (::GetKeyState(VK_SHIFT) < 0)
        {
            HWND hWnd = pViewHost != NULL ? pViewHost->GetHwnd() : NULL;
            if (hWnd != NULL)
                ::SendMessage(hWnd, WM_COMMAND, COMMAND_SHIFT_ENTER, 0);
            return 1;
        }
        return OnEnterKey(nRepeat, nFlags);
    case VK_ESCAPE:
        return OnEscapeKey();
    case VK_HOME:
        // Home and End have two jobs: without an active cross-hair on a bar they step through the
        // formula table, with one they move the cursor.
        if (!IsCrossHairActive() || m_nCursorBar < 0)
            return SwitchCommonIndicator(-1);
        // Ctrl goes to the very first bar loaded, the plain key to the leftmost bar in view.
        return MoveCursorByKey(IsCtrlDown() ? 0 : FirstVisibleBar());
    case VK_END:
        if (!IsCrossHairActive() || m_nCursorBar < 0)
            return SwitchCommonIndicator(1);
        // VisibleEnd is one past the last visible bar: if bars 100 to 159 are shown it is 160, and
        // the cursor goes to 159.
        return MoveCursorByKey(IsCtrlDown() ? LastBar() : VisibleEnd() - 1);
    case VK_LEFT:
    case VK_RIGHT:
        return OnArrowKey(nKey == VK_LEFT, nRepeat, nFlags);
    case VK_UP:
    case VK_DOWN:
        // The zoom steps of the page's own keys.
        return OnKey((int)nKey, (int)nRepeat, nFlags);
    // The keypad and main keyboard forms of the same signs share a case. They step the formula
    // whether or not the cross-hair is on, unlike Home and End.
    case VK_MULTIPLY:
    case VK_DECIMAL:
    case VK_OEM_PERIOD:
        SwitchCommonIndicator(1);
        return 1;
    case VK_DIVIDE:
    case VK_OEM_2:
        SwitchCommonIndicator(-1);
        return 1;
    case VK_DELETE:
        return DeleteOverlaysAndSignals();
    case VK_PRIOR:
    case VK_NEXT:
        // The page frame's paging keys, which the view's key handling
        // leaves to the page: the neighbouring security of the view's list.
        return OnFrameKey((int)nKey, 0, 0);
    default:
        return 0;
    }
}

int CCutTechAnalysis::FirstVisibleBar() const
{
    CDrawTechKLine* pMain = GetFigureById(TECH_ID_KLINE);
    return pMain != NULL ? pMain->GetFirstBar() : 0;
}

int CCutTechAnalysis::VisibleEnd() const
{
    CDrawTechKLine* pMain = GetFigureById(TECH_ID_KLINE);
    return pMain != NULL ? pMain->GetVisibleEnd() : 0;
}

// Gives -1 without a main figure and also for one without bars; MoveCursorByKey and RecallHistory
// both turn a negative bar away.
int CCutTechAnalysis::LastBar() const
{
    CDrawTechKLine* pMain = GetFigureById(TECH_ID_KLINE);
    return pMain != NULL ? pMain->GetDataCount() - 1 : -1;
}

// Sets both the display option and the page's own flag, since OnEscapeKey clears both. Without
// display settings only the page's flag is set.
int CCutTechAnalysis::ShowCrossHairForKeys()
{
    CPublicData* pData = GetDisplaySettings();
    if (pData != NULL)
        pData->SetDisplayOptions(pData->GetDisplayOptions() | CHART_OPTION_CROSS_HAIR);
    m_nCrossActive = 1;
    return 1;
}

int CCutTechAnalysis::OnArrowKey(bool bLeft, UINT nRepeat, UINT nFlags)
{
    CDrawTechKLine* pMain = GetFigureById(TECH_ID_KLINE);
    if (pMain == NULL || pMain->GetDataCount() <= 0)
        return 0;
    // Count words carrying a negative number: the cursor goes to that bar
    // first.
    const int nCount = (int)(short)LOWORD(nRepeat);
    // A repeat value of 0x0000FFF6 has the low word -10 and moves the cursor to bar 10. A high
    // word of 0xFFFF is left out, so a plain 32-bit -10 (0xFFFFFFF6) does not count as such a
    // request.
    if (nCount < 0 && HIWORD(nRepeat) != 0xFFFF)
        MoveCursor(-nCount, -1, NULL);
    // Ctrl steps a quarter of the visible bars but at least one: 120 visible bars give 30, 6 give
    // 1.
    const int nStep = IsCtrlDown() ? (pMain->GetVisibleCount() / 4 > 1 ? pMain->GetVisibleCount() / 4 : 1) : 1;
    int nStart;
    if (!IsCrossHairActive() || m_nCursorBar < 0)
    {
        ShowCrossHairForKeys();
        // Starts just outside the visible range so that a single step lands on its edge. With bars
        // 100 to 159 in view, Left goes from 160 to 159 and Right from 99 to 100.
        nStart = bLeft ? VisibleEnd() : FirstVisibleBar() - 1;
    }
    else
        nStart = m_nCursorBar;
    int nBar = bLeft ? nStart - nStep : nStart + nStep;
    // A step past the start stops at bar 0 while older bars lie left of the view: from bar 10 a
    // step of 30 gives -20 and so bar 0. With bar 0 already in view the cursor stays and the key
    // counts as not handled.
    if (bLeft && nBar < 0)
    {
        if (FirstVisibleBar() == 0)
            return 0;
        nBar = 0;
    }
    if (nBar < 0)
        nBar = 0;
    (void)nFlags;
    return MoveCursorByKey(nBar);
}

// Puts the cross-hair on a bar at the height of its close. Returns 0, changing nothing, for a
// negative bar or when there are no bars.
int CCutTechAnalysis::MoveCursorByKey(int nBar)
{
    CDrawTechKLine* pMain = GetFigureById(TECH_ID_KLINE);
    KLineDataHolder* pHolder = m_holders.empty() ? NULL : m_holders[0];
    if (pMain == NULL || pHolder == NULL || pHolder->GetWorkingCount() <= 0 || nBar < 0)
        return 0;
    const int nLast = pHolder->GetWorkingCount() - 1;
    // Only this read is limited to the last bar: with 200 bars, nBar 205 takes the close of bar
    // 199, while MoveCursor below still receives 205.
    const KLineRecord& bar = pHolder->GetWorkingBars()[nBar > nLast ? nLast : nBar];
    const int nFirstBefore = pMain->GetFirstBar();
    if (!IsCrossHairActive())
        ShowCrossHairForKeys();
    // The height of the bar's close on the main figure's scale.
    MoveCursor(nBar, pMain->ValueToY((double)bar.lClose), NULL);
    // A new first bar repaints the whole page, a cursor step its lines.
    m_rectRepaint = m_rect;
    (void)nFirstBefore;
    if (m_pView != NULL)
        m_pView->OnObjectChanged(this);
    return 1;
}

// Undoes one thing per press: a zoom first, and the cross-hair only once the zoom stack is empty.
// The display option is cleared in either case. Returns 0 when there was nothing to undo.
int CCutTechAnalysis::OnEscapeKey()
{
    CPublicData* pData = GetDisplaySettings();
    if (pData != NULL)
        pData->SetDisplayOptions(pData->GetDisplayOptions() & ~CHART_OPTION_CROSS_HAIR);
    if (!m_zoomStack.empty())
    {
        SetZoomLevel(-1, 0);
        return 1;
    }
    if (IsCrossHairActive())
    {
        // The cross-hair goes; nothing more.
        MoveCursor(-1, -1, NULL);
        m_nCrossActive = 0;
        m_rectRepaint = m_rect;
        if (m_pView != NULL)
            m_pView->OnObjectChanged(this);
        return 1;
    }
    return 0;
}

// Looks up the current indicator's formula in the ordered table and shows its neighbour, nStep
// entries away. It returns 1 on every path, so the key counts as handled even when nothing
// changes.
int CCutTechAnalysis::SwitchCommonIndicator(int nStep)
{
    CDrawTechKLine* pCurrent = FindCurrentIndicator();
    CTechAnalysisObj* pObject = pCurrent != NULL ? pCurrent->GetAnalysisObject() : NULL;
    CExpression* pShown = pObject != NULL ? pObject->GetExpression() : NULL;
    CFormulaTable* pTable = CPublicData::GetFormulaTable();
    if (pShown == NULL || pTable == NULL)
        return 1;
    const INT_PTR nCount = pTable->GetOrderedCount();
    INT_PTR nAt = -1;
    for (INT_PTR i = 0; i < nCount && nAt < 0; ++i)
    {
        CValue* pEntry = pTable->GetOrderedAt(i);
        CExpression* pFormula = pEntry != NULL ? AsExpression(pEntry->GetObject()) : NULL;
        // Matched by name, ignoring case, so the shown formula need not be the same object as the
        // table's entry.
        if (pFormula != NULL && pFormula->GetName().CompareNoCase(pShown->GetName()) == 0)
            nAt = i;
    }
    if (nAt < 0)
        return 1;
    const INT_PTR nNext = nAt + nStep;
    // The list does not wrap round: a step of -1 from entry 0 gives -1 and leaves the indicator as
    // it is.
    if (nNext < 0 || nNext >= nCount)
        return 1;
    CValue* pEntry = pTable->GetOrderedAt(nNext);
    CExpression* pFormula = pEntry != NULL ? AsExpression(pEntry->GetObject()) : NULL;
    if (pFormula == NULL || pFormula->GetName().IsEmpty())
        return 1;
    // Takes the same route as a choice in the wizard, so its rules on replacing apply here too.
    // This kind is not checked against an owner window, hence the NULL.
    IndicatorDropRecord record(DROP_KIND_FORMULA, NULL, pFormula);
    OnWizardChoice(0, &record);
    // The new formula stays the current indicator of its pane.
    if (CDrawTechKLine* pNow = GetFigureById(pCurrent->GetId()))
        if (CTechAnalysisObj* pNowObject = pNow->GetAnalysisObject())
            pNowObject->GetInfo().AddFlags(ANALYSIS_FLAG_SELECTED);
    LayoutChildren(&m_rect, m_pView, 0);
    m_rectRepaint = m_rect;
    if (m_pView != NULL)
        m_pView->OnObjectChanged(this);
    return 1;
}

int CCutTechAnalysis::DeleteOverlaysAndSignals()
{
    if (m_holders.size() > 1 || m_pCurHolder == NULL)
        DeleteOtherFigures();
    // Runs from the end so that a deletion does not shift the entries still to be visited.
    for (INT_PTR i = m_figures.GetSize() - 1; i >= 0; --i)
    {
        // The list can shrink by more than one entry per deletion; an index now past its end is
        // skipped.
        if (i >= m_figures.GetSize())
            continue;
        CDrawTechKLine* pFigure = dynamic_cast<CDrawTechKLine*>(static_cast<CKqBase*>(m_figures[i]));
        CTechAnalysisObj* pObject = pFigure != NULL ? pFigure->GetAnalysisObject() : NULL;
        // The K-line figure itself always stays, whatever kind of formula it shows.
        if (pObject == NULL || pFigure->GetId() == TECH_ID_KLINE || !IsSignalKind(pObject->GetFormulaKind()))
            continue;
        DeleteFigure(pFigure->GetId(), 0);
    }
    LayoutChildren(&m_rect, m_pView, 0);
    // Saved once after all deletions, so the stored combination matches what is left on the page.
    SaveCombination();
    m_rectRepaint = m_rect;
    if (m_pView != NULL)
        m_pView->OnObjectChanged(this);
    return 1;
}

int CCutTechAnalysis::OnEnterKey(UINT nRepeat, UINT)
{
    if (m_pView == NULL)
        return 1;
    // Copied before the member is emptied: the typed text is used up by this Enter, even if no
    // security is found for it.
    const CString strText = m_strKeyText;
    m_strKeyText.Empty();
    // A code of the keyboard: a security of the same index-ness.
    if (!strText.IsEmpty())
        return SwitchToTypedSecurity(strText);
    const bool bLastBar = LOWORD(nRepeat) == 13 && HIWORD(nRepeat) == 13;
    if (m_nPeriod < KLINE_PERIOD_DAY || m_nPeriod > KLINE_PERIOD_MULTI)
        return 1;
    return RecallHistory(bLastBar ? LastBar() : m_nCursorBar);
}

// Asks the view to show the trend of the bar's day. Returns the command number when it was sent
// and its negative when refused. The view pointer is used without a check here, so callers must
// have made sure of it, as OnEnterKey does.
int CCutTechAnalysis::RecallHistory(int nBar)
{
    KLineDataHolder* pHolder = m_holders.empty() ? NULL : m_holders[0];
    if (pHolder == NULL || m_pStock == NULL || nBar < 0 || nBar >= pHolder->GetWorkingCount() - 1)
        return -COMMAND_HISTORY_RECALL;
    const long lDate = BarDateOf(pHolder->GetWorkingBars()[nBar].dwTime);
    MarketTable* pTable = GetMarketTableOfType(m_pStock->m_key.wMarketType);
    // The market table already stands at this day, so there is nothing to recall.
    if (pTable != NULL && pTable->m_lDate == lDate)
        return -COMMAND_HISTORY_RECALL;
    if (CCutBase* pRight = m_pView->GetRightPanelPage())
        pRight->OnPageCommand(COMMAND_HISTORY_RECALL);
    // Stored before the view gets the command, so the date is already in place while the command
    // runs.
    m_lRecallDate = lDate;
    // Lives on the stack, so the receiver must take what it needs before OnPageCommand returns.
    HistoryRecallRecord record;
    record.pStock = m_pStock;
    record.nBar = nBar;
    m_pView->OnPageCommand(COMMAND_HISTORY_RECALL, (LPARAM)&record);
    return COMMAND_HISTORY_RECALL;
}

// Returns 0 when the code is not found, and 1 when it is, including when the switch is refused.
int CCutTechAnalysis::SwitchToTypedSecurity(const CString& strCode)
{
    StockEntry* pFound = FindStockAnyMarket(strCode, 0, TEXT_SEARCH_CODE | TEXT_SEARCH_NO_DEFAULT);
    if (pFound == NULL || m_pStock == NULL)
        return 0;
    // An index and a share never take each other's place here.
    if (IsExchangeIndex(pFound->m_key.wMarketType) != IsExchangeIndex(m_pStock->m_key.wMarketType))
        return 1;
    SelectStock(pFound);
    RequestData();
    return 1;
}

// --- keys of the page frame ------------------------------------------------------------

int CCutTechAnalysis::OnFrameKey(int nKey, int nLow, int nHigh)
{
    // A result of 1 means the page has used up the key. Left, Up and Down return 0 although they
    // have acted.
    switch (nKey)
    {
    case VK_RETURN:
        // Any other text stays in place, where OnEnterKey can still take it as a security code.
        if (m_strKeyText != "08")
            return 0;
        m_strKeyText.Empty();
        // The two zeros make F8 go on to the next period.
        return OnFrameKey(VK_F8, 0, 0);
    case VK_PRIOR:
    case VK_NEXT:
    {
        if (m_pView == NULL)
            return 0;
        StockEntry* pNext = m_pView->GetNeighbourStock(m_pStock, nKey == VK_NEXT ? 1 : 0);
        if (pNext == NULL)
            return 0;
        // An overlay's holder may have been the current one; the new security belongs to the
        // page's own holder, the first.
        m_pCurHolder = m_holders.empty() ? NULL : m_holders[0];
        SelectStock(pNext);
        if (m_cDisplayMode == 1)
            LoadKLineData();
        // A single-security view's pages take their bars from its host.
        if (m_pView->IsSingleStockView() != 1)
            RequestData();
        return 1;
    }
    case VK_LEFT:
        RequestOlderBars();
        return 0;
    case VK_UP:
        // A negative level, such as the -1 that loading a page can leave, becomes 0 first, so the
        // step starts from a regular level.
        if (m_nZoomLevel < 0)
            m_nZoomLevel = 0;
        SetZoomLevel(1, 0);
        // The cursor bar's window again.
        if (m_nCursorBar > 0)
            UpdateCursorInfo();
        return 0;
    case VK_DOWN:
    {
        // Wider views show older bars: one step of them is asked for with
        // the zoom step (and more while the area is still short of bars).
        const int nOlder = GetOlderBarCount();
        // The number of older bars was taken before this call, so it reflects the view as it was
        // before the zoom step.
        SetZoomLevel(-1, 0);
        if (m_nCursorBar > 0)
            UpdateCursorInfo();
        if (nOlder > 0)
            RequestOlderBars(nOlder);
        FillAreaWithOlderBars();
        return 0;
    }
    case VK_F1:
    case VK_F2:
    {
        if (m_pView == NULL || m_holders.empty())
            return 0;
        KLineDataHolder* pOwn = m_holders[0];
        // pBars is the pointer the holder returns, so the record is good only for this call, while
        // the working bars stay unchanged.
        BarDetailRecord record;
        record.lKind = DETAIL_KIND_BARS;
        record.pBars = pOwn->GetWorkingBars();
        record.nCount = pOwn->GetWorkingCount();
        record.pStock = m_pStock;
        m_pView->OnPageCommand(nKey == VK_F1 ? 40001 : 40002, (LPARAM)&record);
        return 1;
    }
    case VK_F8:
    {
        m_nReloadAll = 1;
        m_pCurHolder = m_holders.empty() ? NULL : m_holders[0];
        // Two equal, non-zero values name the period directly: 5 and 5 choose period 5. Anything
        // else, such as 0 and 0, moves on to the next period after the current one.
        const int nPeriod = nHigh != 0 && nHigh == nLow ? nHigh : NextKLinePeriod(m_nPeriod);
        ChangePeriod(nPeriod, m_pStock, m_pView, 0);
        // As with the paging keys, a single-security view makes no request here; a page without a
        // view does.
        if (m_pView == NULL || m_pView->IsSingleStockView() != 1)
            RequestData();
        return 1;
    }
    default:
        return 0;
    }
}
