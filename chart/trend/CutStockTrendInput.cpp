// The trend page's keys, cursor and commands.
#include "chart/trend/CutStockTrend.h"
#include "base/StockEntry.h"
#include "base/IntervalStatData.h"
#include "chart/trend/DrawTBuySellStrength.h"
#include "chart/trend/DrawTOpenInterest.h"
#include "chart/trend/DrawTOverlayTrend.h"
#include "chart/trend/DrawTStockTrend.h"
#include "chart/trend/DrawTVolume.h"
#include "chart/trend/DrawTVolumeRatio.h"
#include "chart/viewhost/KqView.h"
#include "fw/afxwin.h"
#include "market/MarketTable.h"
#include "market/MarketTables.h"
#include "market/PimMain.h"
#include "market/TradingTime.h"
#include "market/StockRules.h"

namespace {
enum
{
    TREND_ARRAY_LIMIT = 241,   // GetFigurePoint reads points 0..241 only
};

bool CtrlDown()
{
    // The high bit of the key state marks a pressed key, which makes the SHORT negative.
    return ::GetKeyState(VK_CONTROL) < 0;
}
} // namespace

void CCutStockTrend::RedrawView()
{
    if (m_pView != NULL)
    {
        m_pView->OnObjectChanged(this);
        m_pView->Invalidate();
    }
}

void CCutStockTrend::SetSubIndicator(int nCode, int bRequest)
{
    if (m_pView == NULL)
        return;
    // The page treats the ETF code as no sub-indicator, while the view's record below still
    // receives the code as it came.
    m_nSubIndicator = nCode == TREND_SUB_ETF ? TREND_SUB_NONE : nCode;
    if (StockInfoRecord* pRecord = m_pView->GetStockInfo())
        pRecord->lKindWord = (pRecord->lKindWord & ~0xFF) | (nCode & 0xFF);
    // An empty rectangle means the page has no place yet, so there is nothing to lay out.
    if (!m_rectClient.IsRectEmpty())
        LayoutChildren(&m_rectClient, m_pView, 0);
    if (nCode == TREND_SUB_VOLUME_RATIO)
        ReshowCursor(m_pVolumeRatioFigure, TREND_SUB_VOLUME_RATIO);
    if (nCode == TREND_SUB_BUY_SELL)
    {
        ReshowCursor(m_pBuySellFigure, TREND_SUB_BUY_SELL);
        // bRequest has an effect for buy/sell only. OnKey passes 0 and decides on the request
        // itself; OnCommand passes 1 and adds its own request for open interest.
        if (bRequest)
            RequestData();
    }
}

// Handles the keys that OnCursorKey left over. A return of 1 means the key was used, 0 that it was
// not.
int CCutStockTrend::OnKey(int nKey, int, UINT)
{
    if (m_pStock == NULL || GetPimMain(m_pView) == NULL)
        return 0;
    const WORD wClass = MarketClassOf(StockType());
    const bool bFuture = wClass == MARKET_CLASS_FUTURES;
    switch (nKey)
    {
    case VK_TAB:
        if (IsStyle(TREND_STYLE_HELD_DATE))
            return 0;
        // Multi-day mode is left before the tick style is toggled. The command sends no request of
        // its own; the one at the end of this case serves both changes.
        if (IsStyle(TREND_STYLE_MULTI_DAY))
            OnCommand(TREND_COMMAND_TODAY, 0);
        if (IsStyle(TREND_STYLE_TICK))
            RemoveStyle(TREND_STYLE_TICK);
        else
            AddStyle(TREND_STYLE_TICK);
        SetSubIndicator(TREND_SUB_NONE, 0);
        ResetForStock(m_pStock);
        RemoveOverlays(NULL, -1, 0);
        RequestData();
        RedrawView();
        return 1;
    case VK_PRIOR:
    case VK_NEXT:
        if (IsStyle(TREND_STYLE_HELD_DATE))
            return StepHistoryDay(nKey);
        return StepStock(nKey == VK_NEXT);
    case VK_END:
    case VK_MULTIPLY:
    case VK_OEM_PERIOD:
    case VK_HOME:
    case VK_DIVIDE:
    case VK_OEM_2:
    {
        if (IsStyle(TREND_STYLE_TICK) || wClass == MARKET_CLASS_FOREX || wClass == MARKET_CLASS_OVERSEAS)
            return 0;
        // The forward keys go none, buy/sell, volume ratio and back to none; the others go the
        // opposite way. For futures, open interest stands between none and buy/sell in both
        // directions.
        const bool bNext = nKey == VK_END || nKey == VK_MULTIPLY || nKey == VK_OEM_PERIOD;
        int nCode;
        switch (m_nSubIndicator)
        {
        case TREND_SUB_BUY_SELL:
            nCode = bNext ? TREND_SUB_VOLUME_RATIO : (bFuture ? TREND_SUB_OPEN_INTEREST : TREND_SUB_NONE);
            break;
        case TREND_SUB_VOLUME_RATIO: nCode = bNext ? TREND_SUB_NONE : TREND_SUB_BUY_SELL; break;
        case TREND_SUB_OPEN_INTEREST: nCode = bNext ? TREND_SUB_BUY_SELL : TREND_SUB_NONE; break;
        default:
            nCode = bNext ? (bFuture ? TREND_SUB_OPEN_INTEREST : TREND_SUB_BUY_SELL) : TREND_SUB_VOLUME_RATIO;
            break;
        }
        SetSubIndicator(nCode, 0);
        // A sub-indicator whose series was not asked for asks now.
        if ((nCode == TREND_SUB_BUY_SELL && !m_bBuySellLoaded) ||
            (nCode == TREND_SUB_OPEN_INTEREST && !m_bOpenInterestLoaded))
            RequestData();
        RedrawView();
        return 1;
    }
    case VK_UP:
        // Going from 3 extra days to 2 shows fewer days and sends no request. From 1 the page
        // returns to today alone and asks for its data again.
        if (IsStyle(TREND_STYLE_MULTI_DAY) && m_nExtraDays >= 2)
            ShowDays(m_nExtraDays - 1);
        else if (IsStyle(TREND_STYLE_MULTI_DAY))
        {
            ShowDays(0);
            RequestData();
        }
        else
            return 0;
        RedrawView();
        return 1;
    case VK_DOWN:
        // A page outside multi-day mode counts from today: the first Down
        // shows "最近2日".
        if (!IsStyle(TREND_STYLE_MULTI_DAY))
            m_nExtraDays = 0;
        // The step below adds one, so with 8 as the highest value accepted here the page reaches
        // at most 9 extra days.
        if (m_nExtraDays < 0 || m_nExtraDays > 8)
            return 0;
        ShowDays(m_nExtraDays + 1);
        RequestData();
        RedrawView();
        return 1;
    default: return 0;
    }
}

int CCutStockTrend::StepStock(bool bForward)
{
    if (m_pView == NULL)
        return 0;
    StockEntry* pNext = m_pView->GetNeighbourStock(m_pStock, bForward ? 1 : 0);
    if (pNext == NULL)
        return 0;
    StockEntry entry;
    entry.CopyFrom(pNext);
    // Read before SetPageStock, so the day count to restore does not depend on what the switch
    // does to the page's style and counter.
    const int nDays = IsStyle(TREND_STYLE_MULTI_DAY) ? m_nExtraDays : 0;
    SetPageStock(&entry);
    if (nDays > 0)
    {
        ShowDays(nDays);
        m_bLoadTodayWithDays = true;
        RequestData();
    }
    else
    {
        if (!m_rectClient.IsRectEmpty())
            LayoutChildren(&m_rectClient, m_pView, 0);
        ScheduleRequest();
    }
    RedrawView();
    return 1;
}

// The cursor has the first claim on a key. End and Home move a shown cursor; without one
// OnCursorKey returns 0 and the same keys switch the sub-indicator in OnKey.
int CCutStockTrend::OnKeyDown(UINT nKey, UINT nRepeat, UINT nFlags, CKqView*)
{
    const int nResult = OnCursorKey(nKey, nFlags);
    if (nResult != 0)
        return nResult;
    return OnKey((int)nKey, (int)nRepeat, nFlags);
}

int CCutStockTrend::OnCursorKey(UINT nKey, UINT)
{
    if (m_pStock == NULL || m_pTrendFigure == NULL)
        return 0;
    const bool bCtrl = CtrlDown();
    const int nLastFilled = m_nPointCount - 1;
    const int nFirstVisible = std::max(0, m_pTrendFigure->GetFirstBar());
    int nLastVisible = nFirstVisible + std::max(1, m_pTrendFigure->GetVisibleCount()) - 1;
    // The visible range may reach past the data: with first bar 0, 241 visible bars and 120 filled
    // points, 240 is cut to 119. With no points at all the result is -1.
    nLastVisible = std::min(nLastVisible, nLastFilled);
    const bool bCursor = m_lCursorMode != 0 && m_nCursorIndex >= 0;
    int nTarget = -2;
    switch (nKey)
    {
    case VK_ESCAPE:
        if (m_lCursorMode == 0)
            return 0;
        MoveCursor(-1, -1);
        // MoveCursor clears the index but never sets the mode back to 0, so it is done here.
        m_lCursorMode = 0;
        return 1;
    case VK_END:
        if (!bCursor)
            return 0;
        nTarget = bCtrl ? nLastFilled : nLastVisible;
        break;
    case VK_HOME:
        if (!bCursor)
            return 0;
        nTarget = bCtrl ? 0 : nFirstVisible;
        break;
    case VK_LEFT:
        if (nLastFilled < 0)
            return 0;
        // Without a cursor, Left starts at the right end of the visible range and Right at its
        // left end.
        if (!bCursor)
            nTarget = nLastVisible;
        else
        {
            // Ctrl moves by a quarter of the visible bars, 60 of 240. The lower bound keeps a step
            // of 1 when fewer than four bars are visible.
            const int nStep = bCtrl ? std::max(1, m_pTrendFigure->GetVisibleCount() / 4) : 1;
            nTarget = std::max(0, m_nCursorIndex - nStep);
        }
        break;
    case VK_RIGHT:
        if (nLastFilled < 0)
            return 0;
        if (!bCursor)
            nTarget = nFirstVisible;
        else
        {
            const int nStep = bCtrl ? std::max(1, m_pTrendFigure->GetVisibleCount() / 4) : 1;
            nTarget = std::min(nLastFilled, m_nCursorIndex + nStep);
        }
        break;
    case VK_DELETE:
        RemoveOverlays(NULL, -1, 1);
        RedrawView();
        return 1;
    case VK_RETURN:
        // Shift is tested before Ctrl, so with both held the key goes to the main window.
        if (::GetKeyState(VK_SHIFT) < 0)
        {
            if (CWnd* pMain = AfxGetMainWnd())
                pMain->SendMessage(WM_COMMAND, TREND_COMMAND_MAIN_SHIFT_ENTER, 0);
            return 1;
        }
        if (bCtrl)
        {
            // The cursor point's first item when it is marked.
            if (m_infoMine.GetGroupCount() == 0)
                return 0;
            OpenInfoMineItem(m_nCursorIndex);
            return 2;
        }
        return 0;
    default: return 0;
    }
    // End with a cursor but no filled points arrives here as -1, which MoveCursor would take as a
    // request to hide the cursor.
    if (nTarget < 0)
        nTarget = 0;
    // Stays -1 when the target has no allocated point to take a price from.
    int y = -1;
    if (m_pPoints != NULL && nTarget < m_nPointCapacity)
        y = m_pTrendFigure->ValueToPoint((double)m_pPoints[nTarget].lPrice, nTarget).y;
    MoveCursor(nTarget, y);
    return 1;
}

// Sets the cursor to a point, or hides it when the index is negative. It is stored first, then
// passed to the current sub-indicator's pane, the price and volume panes and the overlays, and
// last the data window and the view are refreshed. Hiding skips the panes.
void CCutStockTrend::MoveCursor(int nIndex, int y)
{
    if (IsStyle(TREND_STYLE_HISTORY_DAY | TREND_STYLE_HELD_DATE))
        return;
    // A mode that is already non-zero is kept; only a page without a cursor gets mode 1.
    if (nIndex >= 0 && m_lCursorMode == 0)
        m_lCursorMode = 1;
    m_nCursorIndex = nIndex < 0 ? -1 : nIndex;
    m_nCursorY = y;
    if (nIndex >= 0)
    {
        switch (m_nSubIndicator)
        {
        case TREND_SUB_BUY_SELL: m_pBuySellFigure->SetCursor(nIndex, m_pView, NULL); break;
        case TREND_SUB_VOLUME_RATIO: m_pVolumeRatioFigure->SetCursor(nIndex, m_pView, NULL); break;
        case TREND_SUB_OPEN_INTEREST: m_pOpenInterestFigure->SetCursor(nIndex, m_pView, NULL); break;
        default: break;
        }
        m_pTrendFigure->MoveCursorTo(nIndex, NULL, NULL);
        m_pVolumeFigure->MoveCursorTo(nIndex, NULL, NULL);
        for (auto& item : m_overlays)
            item.second->MoveCursorTo(nIndex, NULL, NULL);
    }
    RefreshDataWindow();
    RedrawView();
}

int CCutStockTrend::OnCommand(UINT nId, int nArgument)
{
    if (nId == TREND_COMMAND_DELETE_OVERLAY)
    {
        RemoveOverlays(NULL, 1, 1);
        RedrawView();
        return 1;
    }
    if (nId == TREND_COMMAND_TODAY)
    {
        // Sends no request, unlike the day commands below; a caller that needs fresh data asks for
        // it, as the Tab key does.
        ShowDays(0);
        RedrawView();
        return 1;
    }
    if (nId == TREND_COMMAND_TEN_PERCENT)
    {
        // The command's own id as argument is a question: the answer is the check state and
        // nothing changes. Any other argument toggles the axis, with 0 passed on as 2.
        if (nArgument == (int)nId)
            return m_cAxisMode == TREND_AXIS_TEN_PERCENT ? 1 : 0;
        CDrawTStockTrend::ToggleAxisMode(&m_dAxisRatio, &m_cAxisMode, nArgument != 0 ? nArgument : 2);
        RedrawView();
        return 1;
    }
    if (nId > TREND_COMMAND_DAYS_BASE && nId <= TREND_COMMAND_DAYS_LAST)
    {
        ShowDays((int)(nId - TREND_COMMAND_DAYS_BASE));
        RequestData();
        RedrawView();
        return 1;
    }
    if (nId == TREND_COMMAND_INTERVAL)
    {
        // The view opens the statistics of the day's ticks over the shown
        // stretch of minutes.
        TrendIntervalRecord record = {};
        // Dates of -1 make FillIntervalStatistics take the visible points instead of a given
        // stretch.
        record.lFirstDate = record.lLastDate = -1;
        if (m_pView == NULL || !FillIntervalStatistics(&record))
            return 0;
        IntervalStatData range = {};
        if (record.lFirstAt > 0 && record.lLastAt > 0)
        {
            const CTime first((__time64_t)record.lFirstAt), last((__time64_t)record.lLastAt);
            // Clock times are packed as hours times 100 plus minutes, so 09:35 becomes 935. If
            // either end has no time, both stay 0.
            range.lStartTime = first.GetHour() * 100 + first.GetMinute();
            range.lEndTime = last.GetHour() * 100 + last.GetMinute();
        }
        // The range lives on this stack frame, so its address is valid only during the call.
        return m_pView->OnPageCommand((int)nId, (LPARAM)&range);
    }
    if (nId >= 28403 && nId <= 28406)
    {
        static const int s_anCodes[] = {TREND_SUB_NONE, TREND_SUB_VOLUME_RATIO, TREND_SUB_BUY_SELL,
                                        TREND_SUB_OPEN_INTEREST};
        // The table follows the order of the menu ids: 28405 gives entry 2, buy/sell.
        // CheckMenuItems maps the codes back to the same ids, so both must change together.
        const int nCode = s_anCodes[nId - 28403];
        SetSubIndicator(nCode, 1);
        if (nCode == TREND_SUB_OPEN_INTEREST && !m_bOpenInterestLoaded)
            RequestData();
        RedrawView();
        return 1;
    }
    return 0;
}

// Lists the ids OnCommand handles; a command added there has to be added here too. Deleting
// overlays is the one that depends on the page's state.
int CCutStockTrend::IsPageCommandEnabled(UINT nId)
{
    if (nId == TREND_COMMAND_DELETE_OVERLAY)
        return HasOverlays();
    return nId == TREND_COMMAND_TODAY || nId == TREND_COMMAND_TEN_PERCENT || nId == TREND_COMMAND_INTERVAL ||
           (nId > TREND_COMMAND_DAYS_BASE && nId <= TREND_COMMAND_DAYS_LAST) || (nId >= 28403 && nId <= 28406);
}

int CCutStockTrend::TrackPopupMenu(int nKind)
{
    // The ETF line menu (kind 52) is the page's own business.
    if (nKind == 52)
        return 0;
    if (m_pView != NULL && m_pView->GetViewMode() != 0)
    {
        // The embedded option is tested before the mode, so an embedded view in mode 1 still gets
        // the embedded menu.
        if (m_pView->HasOption(VIEW_OPTION_EMBEDDED))
            return TREND_MENU_EMBEDDED;
        return m_pView->GetViewMode() == 1 ? TREND_MENU_MODE_ONE : TREND_MENU;
    }
    return IsStyle(TREND_STYLE_RECALLED | TREND_STYLE_HISTORY_DAY) ? -1 : TREND_MENU;
}

void CCutStockTrend::CheckMenuItems(CMenu* pMenu)
{
    if (pMenu == NULL || pMenu->m_hMenu == NULL)
        return;
    // Open interest is offered for futures only, in line with the key cycle in OnKey.
    if (MarketClassOf(StockType()) != MARKET_CLASS_FUTURES)
        ::DeleteMenu(pMenu->m_hMenu, 28406, MF_BYCOMMAND);
    UINT nChecked = 28403;
    switch (m_nSubIndicator)
    {
    case TREND_SUB_BUY_SELL: nChecked = 28405; break;
    case TREND_SUB_VOLUME_RATIO: nChecked = 28404; break;
    case TREND_SUB_OPEN_INTEREST: nChecked = 28406; break;
    default: break;
    }
    ::CheckMenuRadioItem(pMenu->m_hMenu, 28403, 28406, nChecked, MF_BYCOMMAND);
    if (IsStyle(TREND_STYLE_MULTI_DAY))
    {
        const UINT nDays = m_nExtraDays == 0 ? TREND_COMMAND_TODAY : TREND_COMMAND_DAYS_BASE + m_nExtraDays;
        ::CheckMenuRadioItem(pMenu->m_hMenu, TREND_COMMAND_TODAY, TREND_COMMAND_DAYS_LAST, nDays, MF_BYCOMMAND);
    }
}

// Gives the screen point of one series value. The pane's pointer decides which array is read, and
// a pane that is not one of the page's five gives 0.
int CCutStockTrend::GetFigurePoint(int nIndex, POINT* pOut, CKqBase* pFigure)
{
    // Points beyond one day's 241 are not read, however long the arrays.
    if (pOut == NULL || nIndex < 0 || nIndex > TREND_ARRAY_LIMIT || nIndex >= m_nPointCapacity || m_pView == NULL ||
        m_pPoints == NULL)
        return 0;
    long lValue;
    if (pFigure == m_pTrendFigure)
        lValue = m_pPoints[nIndex].lPrice;
    else if (pFigure == m_pVolumeFigure)
        lValue = m_plMinuteVolume[nIndex];
    else if (pFigure == m_pVolumeRatioFigure)
        lValue = m_plVolumeRatio[nIndex];
    else if (pFigure == m_pBuySellFigure)
        lValue = m_plBuyVolume[nIndex];
    else if (pFigure == m_pOpenInterestFigure)
        lValue = m_plOpenInterest[nIndex];
    else
        return 0;
    // Every pane that gets past the chain above is one of the page's own, which this cast relies
    // on.
    CKqMinuteFigure* pPane = static_cast<CKqMinuteFigure*>(pFigure);
    if (pFigure == m_pTrendFigure)
        *pOut = m_pTrendFigure->ValueToPoint((double)lValue, nIndex);
    else
    {
        FigureDataPoint point = {(double)nIndex, (double)lValue};
        *pOut = pPane->DataPointToPoint(point);
    }
    return 1;
}

int CCutStockTrend::GetStockAndPriceAt(POINT point, TrendStockPrice* pOut)
{
    if (pOut == NULL || m_pStock == NULL || m_pTrendFigure == NULL || m_pPoints == NULL ||
        !::PtInRect(&m_pTrendFigure->m_rect, point))
        return 0;
    const int nIndex = (int)m_pTrendFigure->PointToValue(point.x, point.y).x;
    // The index must lie within both the filled and the allocated points.
    if (nIndex < 0 || nIndex >= m_nPointCount || nIndex >= m_nPointCapacity)
        return 0;
    memset(pOut, 0, sizeof(*pOut));
    // Key, name and pinyin: the first 48 bytes of the entry's image.
    memcpy(pOut->abStock, &m_pStock->m_key, sizeof(StockKey));
    // The offsets 8 and 24 are fixed numbers, so a change in the size of StockKey or of the name
    // moves the fields apart from them.
    memcpy(pOut->abStock + 8, m_pStock->m_szName, sizeof(m_pStock->m_szName));
    memcpy(pOut->abStock + 24, m_pStock->m_szPinyin, sizeof(m_pStock->m_szPinyin));
    // The exact price: the receivers show it, a whole-unit quotient would
    // drop the decimals.
    const float fUnit = m_fPriceUnit > 0 ? m_fPriceUnit : 1.0f;
    // The stored price is a whole number of units: 12345 with a unit of 1000 gives 12.345. A unit
    // that is not positive counts as 1.
    pOut->fPrice = (float)(m_pPoints[nIndex].lPrice / (double)fUnit);
    return 1;
}

// Fills the record for a stretch of points: the visible one when both dates are -1, otherwise the
// one between the given dates and times. The stretch is turned into point indexes and cut to the
// filled points, then one pass collects extremes and sums. On 0 the record is left as it came.
int CCutStockTrend::FillIntervalStatistics(TrendIntervalRecord* pRecord)
{
    if (pRecord == NULL || m_pStock == NULL || m_pTrendFigure == NULL || m_pPoints == NULL || m_nPointCount <= 0)
        return 0;
    // At least 1, because the lambda below divides by it.
    const int d = std::max(1, m_nPointsPerDay);
    const int nLastFilled = std::min(m_nPointCount, m_nPointCapacity) - 1;
    const bool bMultiDay = IsStyle(TREND_STYLE_MULTI_DAY) != 0;
    const int nHeld = (int)m_dayHolders.GetSize();
    // The day of a date in multi-day mode (a missing one: the last day).
    auto dayOf = [&](long lDate) {
        for (int i = 0; i < nHeld; i++)
            if (static_cast<const TrendDataHolder*>(m_dayHolders[i])->lDate == lDate)
                return i;
        return nHeld;
    };
    int nFirst, nLast;
    if (pRecord->lFirstDate == -1 && pRecord->lLastDate == -1)
    {
        nFirst = std::max(0, m_pTrendFigure->GetFirstBar());
        nLast = nFirst + std::max(1, m_pTrendFigure->GetVisibleCount()) - 1;
    }
    else
    {
        const int nDayFirst = bMultiDay ? dayOf(pRecord->lFirstDate) : 0;
        const int nDayLast = bMultiDay ? dayOf(pRecord->lLastDate) : 0;
        // Days lie one after another in the arrays: with 241 points a day, minute 30 of day 1 is
        // point 271. A negative time means the first or the last filled point, whatever the date.
        nFirst = pRecord->lFirstTime < 0 ? 0 : nDayFirst * d + GetMinuteIndex((int)pRecord->lFirstTime);
        nLast = pRecord->lLastTime < 0 ? nLastFilled : nDayLast * d + GetMinuteIndex((int)pRecord->lLastTime);
    }
    nLast = std::min(nLast, nLastFilled);
    // Empty, reversed or beyond the filled points: nothing.
    if (nFirst < 0 || nFirst > nLast)
        return 0;
    MarketTable* pTable = GetMarketTableOfType(StockType());
    const long lToday = pTable != NULL ? pTable->m_lDate : 0;
    auto timeOf = [&](int k) -> long {
        // Point 300 with 241 points a day is minute 59 of day 1. A tick page has no such fixed
        // grid, so its points carry their minute in lExtra.
        int nMinute = IsStyle(TREND_STYLE_TICK) ? (int)m_pPoints[k].lExtra : k % d;
        long lDate = lToday;
        if (bMultiDay && k / d < nHeld)
            lDate = static_cast<const TrendDataHolder*>(m_dayHolders[k / d])->lDate;
        CTime time;
        // A result of 0 stands for no known time, which the interval command checks before it
        // converts the ends.
        if (!GetTimeOfMinute(time, StockType(), nMinute, TRUE) || lDate < 19710101)
            return 0;
        // Only hour and minute come from the minute lookup; the date is the point's own day.
        const CTime at((int)(lDate / 10000), (int)(lDate / 100 % 100), (int)(lDate % 100), time.GetHour(),
                       time.GetMinute(), 0);
        return (long)at.GetTime();
    };
    const bool bNoAmounts = HasNoAverageLine(StockType());
    pRecord->key = m_pStock->m_key;
    pRecord->lCount = nLast - nFirst + 1;
    pRecord->lFirstPrice = m_pPoints[nFirst].lPrice;
    pRecord->lFirstAt = timeOf(nFirst);
    pRecord->lLastPrice = m_pPoints[nLast].lPrice;
    pRecord->lLastAt = timeOf(nLast);
    // The price to compare with is that of the point just before the stretch, or the previous
    // close when it starts at point 0.
    pRecord->lPriceBefore = nFirst > 0 ? m_pPoints[nFirst - 1].lPrice : m_lPrevClose;
    pRecord->lHigh = pRecord->lLow = m_pPoints[nFirst].lPrice;
    pRecord->lHighAt = pRecord->lLowAt = pRecord->lFirstAt;
    pRecord->dAmount = pRecord->dVolume = pRecord->dAverageSum = 0.0;
    for (int k = nFirst; k <= nLast; k++)
    {
        const long p = m_pPoints[k].lPrice;
        // The strict comparison keeps the time of the first point when the same high comes again;
        // the low works likewise.
        if (p > pRecord->lHigh)
        {
            pRecord->lHigh = p;
            pRecord->lHighAt = timeOf(k);
        }
        if (p < pRecord->lLow)
        {
            pRecord->lLow = p;
            pRecord->lLowAt = timeOf(k);
        }
        if (!bNoAmounts)
        {
            // The cast comes first so that the product is formed in double and cannot overflow a
            // long.
            pRecord->dAmount += (double)m_plMinuteVolume[k] * p * 0.0001;
            pRecord->dVolume += m_plMinuteVolume[k];
        }
        // Summed for every stock type, also where amount and volume stay 0.
        pRecord->dAverageSum += m_plAveragePrice[k];
    }
    // The share capital needs the program-wide data source, which the page
    // does not reach: 0.
    pRecord->dCapital100 = 0.0;
    return 1;
}
