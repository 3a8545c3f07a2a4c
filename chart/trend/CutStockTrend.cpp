/*
 * Builds the intraday trend page of one security, arranges its panes and switches it to another
 * security. CreateFigures makes all panes and both bars once; after that LayoutChildren shows,
 * hides and moves them according to m_nSubIndicator. A new security passes from ChangeStock
 * through SetPageStock to ResetForStock, which resizes the arrays and clears the counters, and
 * only then is data requested. m_pBottomFigure, m_bLayoutKnown and m_rectClient carry the last
 * layout over to the next one, where they decide whether pane proportions can be kept.
 */
#include "chart/trend/CutStockTrend.h"
#include "chart/trend/EtfLineStyles.h"
#include "base/InfoIndexAnswer.h"
#include "base/IniFile.h"
#include "base/PublicData.h"
#include "base/StockEntry.h"
#include "base/SysPath.h"
#include "chart/trend/DrawDividerBar.h"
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
#include "market/StockRules.h"
#include "market/TradingTime.h"
#include "pages/KqDoc.h"

IMPLEMENT_SERIAL(CCutStockTrend, CCutBase, 0)

namespace {
// Painter flags of the time axis (bottom labels, time labels, bottom margin).
const DWORD TIME_AXIS_FLAGS = 0x88080;
// The display switch that draws the panes in their alternative frame.
bool AlternativeFrames()
{
    // Without a settings object the normal frame is used.
    CPublicData* pSettings = GetDisplaySettings();
    return pSettings != NULL && (pSettings->GetDisplayOptions() & 0x800) != 0;
}
// Shows or hides a figure through the view.
void ShowFigure(CKqBase* pFigure, bool bShow, CKqView* pView)
{
    if (pFigure != NULL)
        pFigure->Show(bShow ? 1 : 0, pView);
}
} // namespace

CCutStockTrend::CCutStockTrend()
{
    InitMembers();
}

CCutStockTrend::CCutStockTrend(CKqView* pView, StockEntry* pStock, DWORD dwFlags) : CCutBase(NULL, 0, pView, 0)
{
    InitMembers();
    // The style bits must be in place before CreateFigures, which reads the history-day and
    // multi-day bits to choose painter flags and the sub-indicator.
    m_dwStyle |= dwFlags | 1;
    CreateFigures(pStock, pView);
}

// Both constructors run this first, so that every pointer the destructor or a layout tests is NULL
// until something is created.
void CCutStockTrend::InitMembers()
{
    m_pInfoTip = NULL;
    m_pTrendFigure = NULL;
    m_pVolumeFigure = NULL;
    m_pVolumeRatioFigure = NULL;
    m_pBuySellFigure = NULL;
    m_pOpenInterestFigure = NULL;
    m_pEtfFigure = NULL;
    m_pTopFigure = m_pBottomFigure = NULL;
    m_pDivider1 = m_pDivider2 = NULL;
    m_nPointCapacity = 0;
    m_pPoints = NULL;
    m_plMinuteVolume = m_plAveragePrice = m_plVolumeRatio = NULL;
    m_pdExactAverage = NULL;
    m_plBuyVolume = m_plSellVolume = m_plOpenInterest = NULL;
    m_pBarRecords = NULL;
    m_nPointCount = 0;
    m_lPrevClose = 0;
    m_dLastCumVolume = m_dCumAmount = 0.0;
    m_nCursorIndex = -1;
    m_nViewWindow = -1;
    m_nPointsPerDay = 240;
    m_nVolumeUnit = 100;
    m_fPriceUnit = 1000.0f;
    m_nDisplayDecimals = 2;
    m_nSubIndicator = TREND_SUB_NONE;
    m_nSavedSubIndicator = TREND_SUB_NONE;
    m_bBuySellLoaded = m_bOpenInterestLoaded = 0;
    memset(&m_todayHolder, 0, sizeof(m_todayHolder));
    m_todayHolder.nPointCount = TREND_DEFAULT_POINTS;
    m_cInfoMineLoaded = 0;
    m_dAxisRatio = 0.0;
    m_cAxisMode = 0;
    m_cIndexLeadingLine = 0;
    m_nRequestTimer = 0;
    m_hTimerWnd = NULL;
    m_cRequestMode = 0;
    m_bLayoutKnown = false;
    m_rectClient.SetRectEmpty();
    m_alFormulaOption[0] = m_alFormulaOption[1] = 0;
    m_pPendingOverlay = NULL;
    // A page not yet in multi-day mode keeps 2 here; Down counts from 0.
    m_nExtraDays = 2;
    m_bEverMultiDay = false;
    m_bLoadTodayWithDays = false;
    m_nCursorY = -1;
}

CString CCutStockTrend::HistoryTitleOf(long lDate)
{
    static const char* const s_apszDays[] = {"日", "一", "二", "三", "四", "五", "六"};
    // 20240315 splits into 2024, 3 and 15 and gives "2024/03/15 五".
    const int nYear = (int)(lDate / 10000), nMonth = (int)(lDate / 100 % 100), nDay = (int)(lDate % 100);
    CString strTitle;
    if (nYear < 1971 || nYear > 2037 || nMonth < 1 || nMonth > 12 || nDay < 1 || nDay > 31)
        return strTitle;
    // GetDayOfWeek counts from 1 for Sunday, hence the minus 1 into the table. Noon keeps a
    // one-hour clock change from moving the date.
    const int nWeekday = CTime(nYear, nMonth, nDay, 12, 0, 0).GetDayOfWeek();
    strTitle.Format("%04d/%02d/%02d %s", nYear, nMonth, nDay, s_apszDays[nWeekday >= 1 && nWeekday <= 7 ? nWeekday - 1 : 0]);
    return strTitle;
}

CCutStockTrend::~CCutStockTrend()
{
    // The window may be gone before the page, and its timers go with it, so KillTimer is called
    // only while the window exists.
    if (m_nRequestTimer != 0 && m_hTimerWnd != NULL && ::IsWindow(m_hTimerWnd))
        ::KillTimer(m_hTimerWnd, m_nRequestTimer);
    m_nRequestTimer = 0;
    // KillTimer does not take back a timer message already in the queue, so the page must also be
    // struck from the list of live pages before its members go.
    ForgetLivePage();
    // The overlays are figures of the page: the base page ends them.
    m_overlays.clear();
    delete m_pPendingOverlay;
    m_pPendingOverlay = NULL;
    FreeDayHolders();
    FreeArrays();
    FreeHolderBuffers(m_todayHolder);
    m_infoMine.Clear();
    DropInfoTip();
}

void CCutStockTrend::RemoveAll()
{
    DropInfoTip();
    // The map holds pointers to figures that the base call removes, so it is emptied first and
    // keeps no dangling pointers.
    m_overlays.clear();
    CCutBase::RemoveAll();
}

// History days come first and have no sub-indicator. Futures and overseas securities then get open
// interest whatever code the view sends, and for other classes a code outside the range from
// buy/sell to ETF becomes none.
int CCutStockTrend::SubIndicatorOfCode(int nCode) const
{
    if (IsStyle(TREND_STYLE_HISTORY_DAY))
        return TREND_SUB_NONE;
    const WORD wClass = MarketClassOf(StockType());
    if (wClass == MARKET_CLASS_FUTURES || wClass == MARKET_CLASS_OVERSEAS)
        return TREND_SUB_OPEN_INTEREST;
    return nCode >= TREND_SUB_BUY_SELL && nCode <= TREND_SUB_ETF ? nCode : TREND_SUB_NONE;
}

void CCutStockTrend::CreateFigures(StockEntry* pStock, CKqView* pView)
{
    StockInfoRecord* pRecord = pView != NULL ? pView->GetStockInfo() : NULL;
    const int nCode = pRecord != NULL ? (int)(pRecord->lKindWord & 0xFF) : TREND_SUB_NONE;
    // SubIndicatorOfCode reads the market type from m_pStock, so the stock has to be set before it
    // is called.
    if (pStock != NULL && m_pStock == NULL)
        CKqDrawObj::SetStock(pStock);
    m_nSubIndicator = SubIndicatorOfCode(nCode);
    // Writes the forced open-interest code back to the view's record, so that view and page agree.
    // Only the low byte is replaced; the other bits of the word stay.
    if (m_nSubIndicator == TREND_SUB_OPEN_INTEREST && pRecord != NULL && nCode != TREND_SUB_OPEN_INTEREST &&
        !IsStyle(TREND_STYLE_HISTORY_DAY))
        pRecord->lKindWord = (pRecord->lKindWord & ~0xFF) | TREND_SUB_OPEN_INTEREST;
    const RECT rectEmpty = {0, 0, 0, 0};
    DWORD dwTrendAdd = 0x40, dwTrendRemove = 0;
    if (IsStyle(TREND_STYLE_HISTORY_DAY))
    {
        dwTrendAdd = 0x2020040;
        dwTrendRemove = 0x10010;
    }
    else if (IsStyle(TREND_STYLE_MULTI_DAY))
    {
        // Multi-day mode uses 0x20000 in place of 0x40. SetPageStock swaps the two back when it
        // leaves the mode, so both places must change together.
        dwTrendAdd = 0x20000;
        dwTrendRemove = 0x50000;
    }
    m_pTrendFigure = new CDrawTStockTrend(rectEmpty, 0);
    m_pTrendFigure->GetPainter()->AddFlags(dwTrendAdd);
    m_pTrendFigure->GetPainter()->RemoveFlags(dwTrendRemove);
    const bool bAlternative = AlternativeFrames();
    if (bAlternative)
    {
        // Applied after the mode flags, so the alternative frame wins: 0x40000, taken away for
        // multi-day mode, is part of 0x2060040 and is set again here.
        m_pTrendFigure->GetPainter()->AddFlags(0x2060040);
        m_pTrendFigure->GetPainter()->RemoveFlags(0x14010);
    }
    m_pTrendFigure->SetAxisShare(&m_dAxisRatio, &m_cAxisMode);
    m_pTopFigure = m_pTrendFigure;
    m_pVolumeFigure = new CDrawTVolume(rectEmpty, TIME_AXIS_FLAGS);
    if (IsStyle(TREND_STYLE_HISTORY_DAY))
        m_pVolumeFigure->GetPainter()->RemoveFlags(0x10010);
    else if (IsStyle(TREND_STYLE_MULTI_DAY))
        m_pVolumeFigure->GetPainter()->RemoveFlags(0x50000);
    if (bAlternative)
        m_pVolumeFigure->GetPainter()->RemoveFlags(0x10010);
    m_pBottomFigure = m_pVolumeFigure;
    m_pVolumeRatioFigure = new CDrawTVolumeRatio(rectEmpty);
    m_pOpenInterestFigure = new CDrawTOpenInterest(rectEmpty);
    m_pEtfFigure = new CDrawTStockTrend(rectEmpty, 0);
    m_pBuySellFigure = new CDrawTBuySellStrength(rectEmpty);
    CKqBase* apFigures[] = {m_pTrendFigure,        m_pVolumeFigure, m_pVolumeRatioFigure,
                            m_pOpenInterestFigure, m_pEtfFigure,    m_pBuySellFigure};
    for (CKqBase* pFigure : apFigures)
    {
        pFigure->SetView(pView);
        AddFigure(pFigure);
    }
    m_pDivider1 = new CDrawHorzDivider(pView, this);
    m_pDivider1->AddUpperFigure((DWORD)m_pTrendFigure->GetId());
    m_pDivider1->AddLowerFigure((DWORD)m_pVolumeFigure->GetId());
    m_pDivider1->ApplyPosition();
    // The second bar gets no panes yet, because its lower pane depends on the sub-indicator;
    // LayoutChildren names them.
    m_pDivider2 = new CDrawHorzDivider(pView, this);
    CDrawHorzDivider* apBars[] = {m_pDivider1, m_pDivider2};
    for (int i = 0; i < 2; ++i)
    {
        // The fixed id is taken only above the id counter; the page keeps
        // its bars by pointer, so a bar without it still works.
        if (!apBars[i]->SetIdAndKind(TREND_DIVIDER_FIRST_ID + i, 1))
            apBars[i]->SetKind(1);
        AddPageChild(apBars[i]);
        AddChild(apBars[i]);
    }
    if (pStock != NULL)
    {
        // SetPageStock returns early when the entry equals m_pStock, which was set from this same
        // entry above. Dropping m_pStock forces the full reset, and the local copy keeps the data
        // should pStock point to the entry being deleted.
        StockEntry entry;
        entry.CopyFrom(pStock);
        delete m_pStock;
        m_pStock = NULL;
        SetPageStock(&entry);
    }
}

// Only the low byte of nPeriod counts, and it passes through SubIndicatorOfCode, so a future stays
// on open interest. The panes are arranged at once if a layout has already stored a rectangle;
// otherwise the next SetRect does it.
void CCutStockTrend::ChangePeriod(int nPeriod, StockEntry*, CKqView*, int)
{
    m_nSubIndicator = SubIndicatorOfCode(nPeriod & 0xFF);
    if (!m_rectClient.IsRectEmpty())
        LayoutChildren(&m_rectClient, m_pView, 0);
    // A sub-indicator whose series the last request did not ask for asks
    // again (the same stock is not requested by the stock change).
    if ((m_nSubIndicator == TREND_SUB_BUY_SELL && !m_bBuySellLoaded) ||
        (m_nSubIndicator == TREND_SUB_OPEN_INTEREST && !m_bOpenInterestLoaded))
        RequestData();
}

int CCutStockTrend::ChangeStock(StockEntry* pEntry)
{
    const int nResult = SetPageStock(pEntry);
    // Requests only after a completed reset: -1 means no entry, and 0 means the same security or
    // no market table.
    if (nResult > 0)
        RequestData();
    return nResult;
}

int CCutStockTrend::SetPageStock(StockEntry* pEntry)
{
    if (pEntry == NULL)
        return -1;
    // The reference price and the average volume count as part of the identity, since the page
    // calculates with them. The same code with a reference price going from 1000 to 1010 is
    // therefore reset like a new security.
    if (m_pStock != NULL && memcmp(&m_pStock->m_key, &pEntry->m_key, sizeof(StockKey)) == 0 &&
        memcmp(m_pStock->m_szName, pEntry->m_szName, sizeof(pEntry->m_szName)) == 0 &&
        m_pStock->m_lRefPrice == pEntry->m_lRefPrice && m_pStock->m_lAvgVolume5 == pEntry->m_lAvgVolume5)
    {
        if (m_pView != NULL)
            m_pView->OnPageStockChanged(m_pStock);
        return 0;
    }
    const SubMarketInfo* pSub = GetSubMarketInfo(pEntry->m_key.wMarketType);
    // One point more than the trading minutes, as both ends of the day have a point: 240 minutes
    // give 241 points.
    m_nPointsPerDay = pSub != NULL && pSub->nTotalMinutes > 0 ? pSub->nTotalMinutes + 1 : TREND_DEFAULT_POINTS;
    // Another security shows today first; it never overlays itself.
    if (IsStyle(TREND_STYLE_MULTI_DAY))
    {
        // The held days belong to the security being left, so they are freed before the page takes
        // the new entry.
        m_nExtraDays = 0;
        FreeDayHolders();
        RemoveStyle(TREND_STYLE_MULTI_DAY);
        if (m_pTrendFigure != NULL)
        {
            m_pTrendFigure->GetPainter()->RemoveFlags(0x20000);
            m_pTrendFigure->GetPainter()->AddFlags(0x40);
        }
    }
    // The last argument suppresses a request here; ChangeStock makes one after the switch.
    if (FindOverlay(pEntry) != NULL)
        RemoveOverlays(pEntry, 0, 0);
    CKqDrawObj::SetStock(pEntry);
    if (m_pTrendFigure != NULL)
        m_pTrendFigure->SetStock(pEntry);
    if (m_pView != NULL)
        m_pView->OnPageStockChanged(m_pStock);
    return ResetForStock(m_pStock);
}

// Brings units, arrays, counters and titles in line with the entry. Price unit, decimals and
// previous close are set before the market table is looked up, so a result of 0 for a missing
// table does not mean that nothing changed.
int CCutStockTrend::ResetForStock(StockEntry* pEntry)
{
    if (pEntry == NULL)
        return 0;
    const WORD wType = pEntry->m_key.wMarketType;
    m_nDisplayDecimals = GetPriceDecimals(&pEntry->m_key);
    if (m_nDisplayDecimals < 0)
        m_nDisplayDecimals = 2;
    m_fPriceUnit = (float)GetPriceUnit(&pEntry->m_key);
    m_lPrevClose = pEntry->m_lRefPrice;
    CDrawTStockTrend* apPrice[] = {m_pTrendFigure, m_pEtfFigure};
    for (CDrawTStockTrend* pFigure : apPrice)
        if (pFigure != NULL)
            pFigure->SetValueUnit((int)m_fPriceUnit, m_nDisplayDecimals, 0);
    MarketTable* pTable = GetMarketTableOfType(wType);
    if (pTable == NULL)
        return 0;
    Reallocate(m_nPointsPerDay);
    m_lCursorMode = 0;
    m_nCursorIndex = -1;
    if (IsStyle(TREND_STYLE_HISTORY_DAY | TREND_STYLE_RECALLED))
    {
        if (m_todayHolder.lDate <= 0)
            m_todayHolder.lDate = pTable->m_lDate;
        m_strHistoryTitle = HistoryTitleOf(m_todayHolder.lDate);
    }
    // Only these two parts of the holder are cleared. Its date must survive, because a history
    // page keeps there the day it shows.
    memset(m_todayHolder.abRealtime, 0, sizeof(m_todayHolder.abRealtime));
    memset(m_todayHolder.alHeader, 0, sizeof(m_todayHolder.alHeader));
    m_dLastCumVolume = 0.0;
    m_dCumAmount = 0.0;
    m_nPointCount = 0;
    // The list is passed without a length, so -1 marks its end.
    static const short s_anDefaultIds[] = {ETF_LINE_PRICE, ETF_LINE_IOPV, -1};
    m_etfLines.AddLines(s_anDefaultIds);
    UpdateAllEmpty();
    RecalcIndicators();
    if (m_pTrendFigure != NULL)
    {
        m_pTrendFigure->SetTitle(pEntry->GetName());
        m_pTrendFigure->SetBasePrice(m_lPrevClose);
    }
    // With these cleared, ChangePeriod knows that the sub-indicator's series has to be asked for
    // again.
    m_bBuySellLoaded = m_bOpenInterestLoaded = 0;
    m_cInfoMineLoaded = 0;
    m_nViewWindow = -1;
    if (m_pView != NULL)
        m_pView->OnObjectChanged(this);
    return 1;
}

int CCutStockTrend::SetRect(const RECT* pRect, CKqView* pNotifyTarget)
{
    const int nResult = CKqDrawObj::SetRect(pRect, pNotifyTarget);
    // The 0 gives the panes their fixed shares again, so a new page rectangle does not carry over
    // old proportions.
    if (pRect != NULL)
        LayoutChildren(pRect, pNotifyTarget, 0);
    return nResult;
}

// Chooses the visible panes, divides the height among them and places the bars, in that order. The
// old rectangles and m_pBottomFigure must be read before the panes move, since the kept
// proportions are worked out from them.
int CCutStockTrend::LayoutChildren(const RECT* pRect, CKqView* pView, int bKeepProportions)
{
    if (pRect == NULL || m_pTrendFigure == NULL)
        return 1;
    if (pView == NULL)
        pView = m_pView;
    // A chosen sub-indicator stays; otherwise the setting chooses between
    // trend and volume (48) and the trend figure alone (53).
    if (m_nSubIndicator < TREND_SUB_BUY_SELL || m_nSubIndicator > TREND_SUB_ETF)
    {
        // The setting is read at every layout without a chosen sub-indicator, so a change shows at
        // the next one. A missing entry counts as 1 and shows the volume pane.
        const CString strIni = GetSysPath(SYSPATH_SETTING) + "Torquelin.ini";
        m_nSubIndicator =
            GetIniInt("是否显示成交量图", "是否显示", 1, strIni) == 0 ? TREND_SUB_TREND_ALONE : TREND_SUB_NONE;
    }
    const CRect rect(*pRect);
    const int h = rect.Height();
    CFigurePainter* pTrendPainter = m_pTrendFigure->GetPainter();
    CFigurePainter* pVolumePainter = m_pVolumeFigure->GetPainter();
    ShowFigure(m_pVolumeFigure, true, pView);
    // The time axis belongs to the lowest pane, which may differ from last time. The price pane
    // loses its flags here and gets them back only when it stands alone.
    pTrendPainter->RemoveFlags(TIME_AXIS_FLAGS);
    CKqBase* apSubs[] = {m_pVolumeRatioFigure, m_pBuySellFigure, m_pOpenInterestFigure, m_pEtfFigure};
    CKqBase* pSub = NULL;
    switch (m_nSubIndicator)
    {
    case TREND_SUB_BUY_SELL: pSub = m_pBuySellFigure; break;
    case TREND_SUB_VOLUME_RATIO: pSub = m_pVolumeRatioFigure; break;
    case TREND_SUB_OPEN_INTEREST: pSub = m_pOpenInterestFigure; break;
    case TREND_SUB_ETF: pSub = m_pEtfFigure; break;
    default: break;
    }
    for (CKqBase* p : apSubs)
    {
        // A pane hidden now may have been the bottom one before, so its time axis flags go too.
        // The cast needs every figure in this list to be a CKqMinuteFigure.
        if (p != pSub)
        {
            ShowFigure(p, false, pView);
            static_cast<CKqMinuteFigure*>(p)->GetPainter()->RemoveFlags(TIME_AXIS_FLAGS);
        }
    }
    CRect rectTrend = rect, rectVolume = rect, rectSub = rect;
    if (m_nSubIndicator == TREND_SUB_TREND_ALONE)
    {
        ShowFigure(m_pVolumeFigure, false, pView);
        if (AlternativeFrames())
            pTrendPainter->AddFlags(0x2000000);
        else
            pTrendPainter->RemoveFlags(0x2000000);
        pTrendPainter->AddFlags(TIME_AXIS_FLAGS);
        m_pBottomFigure = m_pTrendFigure;
        m_pTrendFigure->Move(&rectTrend);
        m_pDivider1->Reset();
        m_pDivider2->Reset();
    }
    else
    {
        const bool bThree = pSub != NULL;
        const CRect rectOldTrend = m_pTrendFigure->m_rect, rectOldVolume = m_pVolumeFigure->m_rect;
        // Proportions are kept only among the same panes, as shares of the
        // whole stack that was shown (price pane down to the bottom pane).
        CKqBase* pOldBottom = m_pBottomFigure;
        // m_pBottomFigure still names the lowest pane of the previous layout: pSub there means the
        // same three panes, the volume pane the same two.
        const bool bSamePanes = bThree ? pOldBottom == pSub : pOldBottom == m_pVolumeFigure;
        const bool bKeep = bKeepProportions && !rectOldTrend.IsRectEmpty() && m_bLayoutKnown && bSamePanes;
        CRect rectUnion;
        rectUnion.UnionRect(&rectOldTrend, &rectOldVolume);
        if (bKeep && bThree)
            rectUnion.UnionRect(&rectUnion, &pSub->m_rect);
        // At least 1, so that the divisions below cannot divide by zero.
        const int nOldH = rectUnion.Height() > 0 ? rectUnion.Height() : 1;
        // With h = 400, three panes get 200 for the price, 100 for the volume and the rest for the
        // third; two panes give the price 266 (400 / 3 = 133, twice). Kept proportions turn an old
        // price pane of 150 in a stack of 300 into 200.
        int nTrendH = bThree ? h / 2 : h / 3 * 2;
        if (bKeep)
            nTrendH = (int)((double)rectOldTrend.Height() / nOldH * h);
        rectTrend.bottom = rect.top + nTrendH;
        // One pixel stays free between panes, and the lowest pane reaches the bottom of the page,
        // taking up what rounding leaves.
        rectVolume.top = rectTrend.bottom + 1;
        if (bThree)
        {
            int nVolumeH = h / 4;
            if (bKeep)
                nVolumeH = (int)((double)rectOldVolume.Height() / nOldH * h);
            rectVolume.bottom = rectVolume.top + nVolumeH;
            rectSub.top = rectVolume.bottom + 1;
        }
        m_pTrendFigure->Move(&rectTrend);
        m_pVolumeFigure->Move(&rectVolume);
        if (bThree)
        {
            ShowFigure(pSub, true, pView);
            pSub->Move(&rectSub);
            static_cast<CKqMinuteFigure*>(pSub)->GetPainter()->AddFlags(TIME_AXIS_FLAGS);
            pVolumePainter->AddFlags(0x20000);
            pVolumePainter->RemoveFlags(TIME_AXIS_FLAGS);
            pTrendPainter->AddFlags(0x200000);
            m_pBottomFigure = pSub;
        }
        else
        {
            // In a two-pane history page the volume pane is the lowest but goes without the time
            // axis flags; both panes get 0x2000000 instead.
            if (IsStyle(TREND_STYLE_HISTORY_DAY))
            {
                pTrendPainter->AddFlags(0x2000000);
                pVolumePainter->RemoveFlags(TIME_AXIS_FLAGS);
                pVolumePainter->AddFlags(0x2000000);
            }
            else
            {
                if (AlternativeFrames())
                    pTrendPainter->AddFlags(0x2000000);
                else
                    pTrendPainter->RemoveFlags(0x2000000);
                if (pView != NULL && pView->IsViewModeOne())
                    pTrendPainter->RemoveFlags(TIME_AXIS_FLAGS);
                pVolumePainter->AddFlags(TIME_AXIS_FLAGS);
            }
            m_pBottomFigure = m_pVolumeFigure;
        }
        // The first bar lies 5 pixels high under the price pane.
        CRect rectBar(rect.left, rectTrend.bottom, rect.right, rectTrend.bottom + 5);
        m_pDivider1->RemoveAll();
        m_pDivider1->AddUpperFigure((DWORD)m_pTrendFigure->GetId());
        m_pDivider1->AddLowerFigure((DWORD)m_pVolumeFigure->GetId());
        m_pDivider1->CKqDrawObj::SetRect(&rectBar, NULL);
        m_pDivider1->ApplyPosition();
        // With open interest shown, the first bar is reset right after it is placed and the second
        // is not set up at all.
        if (m_nSubIndicator == TREND_SUB_OPEN_INTEREST)
            m_pDivider1->Reset();
        m_pDivider2->Reset();
        if (bThree && m_nSubIndicator != TREND_SUB_OPEN_INTEREST)
        {
            m_pDivider2->AddUpperFigure((DWORD)m_pVolumeFigure->GetId());
            m_pDivider2->AddLowerFigure((DWORD)pSub->GetId());
            // Taken from the pane's rectangle after Move, so the bar follows where the volume pane
            // really ended.
            CRect rectBar2(rect.left, m_pVolumeFigure->m_rect.bottom, rect.right, m_pVolumeFigure->m_rect.bottom + 5);
            m_pDivider2->CKqDrawObj::SetRect(&rectBar2, NULL);
            m_pDivider2->ApplyPosition();
        }
    }
    // Comes after the price pane has its new place.
    PlaceOverlays();
    m_bLayoutKnown = true;
    // ChangePeriod lays out again from this rectangle.
    m_rectClient = rect;
    if (pView != NULL)
        pView->OnObjectChanged(this);
    return 1;
}

void CCutStockTrend::OnActivate()
{
    CCutBase::OnActivate();
    if (m_pTrendFigure == NULL)
        return;
    CFigurePainter* pPainter = m_pTrendFigure->GetPainter();
    // Marks the title area of the price pane while the view is the active pane, and takes the mark
    // away otherwise.
    if (m_pView != NULL && m_pView->IsActivePane())
    {
        const RECT r = pPainter->GetTitleRect();
        pPainter->SetSelectRect(r.left, r.top, r.right - 1, r.bottom, NULL, 0);
    }
    else
        pPainter->ResetSelectRect();
}

void CCutStockTrend::DrawFigures(CDC* pDC)
{
    if (pDC == NULL)
        return;
    for (int i = 0; i < GetFigureCount(); ++i)
        if (GetFigure(i)->IsVisible())
            static_cast<CKqDrawObj*>(GetFigure(i))->Draw(pDC, 0, 0);
    // The page comes last because its bars overlap the edges of the panes and would otherwise be
    // painted over.
    Draw(pDC, 0, 0);
}

// Storing and loading must keep the same order, widths and version test, as the archive holds no
// field names. The line ids come first, each as a WORD after a LONG count, then for versions above
// 2 the formula block.
void CCutStockTrend::Serialize(CArchive& ar)
{
    CCutBase::Serialize(ar);
    if (ar.IsStoring())
    {
        ar << (LONG)m_etfLines.GetCount();
        for (int i = 0; i < m_etfLines.GetCount(); i++)
            ar << (WORD)m_etfLines.GetIdAt(i);
        if (PageFileVersion > 2)
        {
            ar << (LONG)2;
            for (int i = 0; i < 2; ++i)
            {
                // An empty name is stored as absent, and its option is not written either.
                const BOOL bPresent = !m_astrFormulaName[i].IsEmpty();
                ar << (LONG)bPresent;
                if (bPresent)
                    ar << m_astrFormulaName[i] << (LONG)m_alFormulaOption[i];
            }
        }
        return;
    }
    LONG nIds = 0;
    ar >> nIds;
    // A count out of range means a damaged file; throwing here stops the loop from reading on
    // through unrelated data.
    if (nIds < 0 || nIds > 0xFFFF)
        AfxThrowArchiveException(CArchiveException::badIndex);
    // The ids read replace those the page already has.
    m_etfLines.RemoveAll();
    for (LONG i = 0; i < nIds; ++i)
    {
        WORD wId = 0;
        ar >> wId;
        m_etfLines.AddLine(wId);
    }
    if (PageFileVersion <= 2)
        return;
    LONG nFigures = 0;
    ar >> nFigures;
    if (nFigures < 0 || nFigures > 16)
        AfxThrowArchiveException(CArchiveException::badIndex);
    for (LONG i = 0; i < nFigures; ++i)
    {
        LONG bPresent = 0;
        ar >> bPresent;
        if (!bPresent)
            continue;
        CString strName;
        LONG lOption = 0;
        ar >> strName >> lOption;
        // Entries beyond the second are read but dropped, so that the archive stands at the right
        // place for whatever follows. A file with three entries present loses only the third.
        if (i < 2)
        {
            m_astrFormulaName[i] = strName;
            m_alFormulaOption[i] = lOption;
        }
    }
}

CCutBase* CreateStockTrendPage(const PageCreation& creation)
{
    CCutStockTrend* pPage = new CCutStockTrend(creation.pHost, creation.pEntry, creation.nStyle);
    // The constructor only sets up an empty page, since SetPageStock does not request by itself;
    // the first request is therefore made here.
    pPage->RequestData();
    return pPage;
}
