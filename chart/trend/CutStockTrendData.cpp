#include "chart/trend/CutStockTrend.h"
#include "base/StockEntry.h"
#include "chart/trend/DrawTBuySellStrength.h"
#include "chart/trend/DrawTOpenInterest.h"
#include "chart/trend/DrawTStockTrend.h"
#include "chart/trend/DrawTVolume.h"
#include "chart/trend/DrawTVolumeRatio.h"
#include "chart/viewhost/KqView.h"
#include "fw/afxwin.h"
#include "market/TradingTime.h"

void CCutStockTrend::FreeArrays()
{
    FreeTrendBuffer(m_pPoints);
    m_pPoints = NULL;
    long** apSeries[] = {&m_plMinuteVolume, &m_plAveragePrice, &m_plVolumeRatio,
                         &m_plBuyVolume,    &m_plSellVolume,   &m_plOpenInterest};
    for (long** pp : apSeries)
    {
        FreeTrendBuffer(*pp);
        *pp = NULL;
    }
    FreeTrendBuffer(m_pdExactAverage);
    m_pdExactAverage = NULL;
    FreeTrendBuffer(m_pBarRecords);
    m_pBarRecords = NULL;
    // The data source borrows the bars: it lets them go with them.
    m_dataSource.LoadData(NULL, 0, 0, 0, -1, 0, -1, 0, 0);
}

bool CCutStockTrend::AllocArrays(int n)
{
    FreeArrays();
    if (n <= 0)
        return false;
    m_pPoints = (TrendPoint*)AllocTrendBuffer((size_t)n * sizeof(TrendPoint));
    long** apSeries[] = {&m_plMinuteVolume, &m_plAveragePrice, &m_plVolumeRatio,
                         &m_plBuyVolume,    &m_plSellVolume,   &m_plOpenInterest};
    bool bOk = m_pPoints != NULL;
    for (long** pp : apSeries)
    {
        *pp = (long*)AllocTrendBuffer((size_t)n * sizeof(long));
        bOk = bOk && *pp != NULL;
    }
    m_pdExactAverage = (double*)AllocTrendBuffer((size_t)n * sizeof(double));
    m_pBarRecords = (TrendBarRecord*)AllocTrendBuffer((size_t)n * sizeof(TrendBarRecord));
    if (!bOk || m_pdExactAverage == NULL || m_pBarRecords == NULL)
    {
        FreeArrays();
        return false;
    }
    return true;
}

void CCutStockTrend::TellFiguresCount()
{
    CDrawTechKLine* apFigures[] = {m_pTrendFigure,        m_pVolumeFigure, m_pVolumeRatioFigure, m_pBuySellFigure,
                                   m_pOpenInterestFigure, m_pEtfFigure};
    for (CDrawTechKLine* pFigure : apFigures)
        if (pFigure != NULL)
            pFigure->SetDataCount(m_nPointCapacity);
}

void CCutStockTrend::SetCapacity(int n)
{
    if (n == m_nPointCapacity)
        return;
    Reallocate(n);
}

void CCutStockTrend::Reallocate(int n)
{
    m_nPointCount = 0;
    if (n > 0)
        m_nPointCapacity = n;
    if (!AllocArrays(m_nPointCapacity))
        m_nPointCapacity = 0;
    TellFiguresCount();
}

void CCutStockTrend::GrowPoints(int nAdd, int nReserve, int nAt)
{
    if (m_nPointCount + nReserve < m_nPointCapacity || nAdd <= 0)
        return;
    const int nOld = m_nPointCapacity, nNew = nOld + nAdd;
    if (nAt > nOld)
        nAt = nOld;
    struct Buffer
    {
        void** pp;
        size_t nSize;
    } aBuffers[] = {{(void**)&m_pPoints, sizeof(TrendPoint)},
                    {(void**)&m_plMinuteVolume, sizeof(long)},
                    {(void**)&m_plAveragePrice, sizeof(long)},
                    {(void**)&m_pdExactAverage, sizeof(double)},
                    {(void**)&m_plVolumeRatio, sizeof(long)},
                    {(void**)&m_plBuyVolume, sizeof(long)},
                    {(void**)&m_plSellVolume, sizeof(long)},
                    {(void**)&m_plOpenInterest, sizeof(long)},
                    {(void**)&m_pBarRecords, sizeof(TrendBarRecord)}};
    // Every buffer is made first, so a failure changes nothing.
    void* apNew[_countof(aBuffers)] = {};
    for (size_t i = 0; i < _countof(aBuffers); ++i)
    {
        apNew[i] = AllocTrendBuffer((size_t)nNew * aBuffers[i].nSize);
        if (apNew[i] == NULL)
        {
            for (void* p : apNew)
                FreeTrendBuffer(p);
            return;
        }
    }
    for (size_t i = 0; i < _countof(aBuffers); ++i)
    {
        const BYTE* pOld = (const BYTE*)*aBuffers[i].pp;
        BYTE* pNew = (BYTE*)apNew[i];
        const size_t nSize = aBuffers[i].nSize;
        if (pOld != NULL)
        {
            if (nAt < 0)
                memcpy(pNew, pOld, (size_t)m_nPointCount * nSize);
            else
            {
                memcpy(pNew, pOld, (size_t)nAt * nSize);
                memcpy(pNew + (size_t)(nAt + nAdd) * nSize, pOld + (size_t)nAt * nSize, (size_t)(nOld - nAt) * nSize);
            }
        }
        FreeTrendBuffer(*aBuffers[i].pp);
        *aBuffers[i].pp = pNew;
    }
    m_nPointCapacity = nNew;
    // The data source borrowed the old bars: it takes the moved ones.
    if (m_dataSource.GetBarCount() > 0)
        BuildBarRecords(std::min(m_nPointCount, (int)m_dataSource.GetBarCount()), 0);
    TellFiguresCount();
    if (m_pView != NULL)
        m_pView->OnObjectChanged(this);
}

void CCutStockTrend::BuildBarRecords(int nCount, int nFrom)
{
    if (m_pPoints == NULL || m_plMinuteVolume == NULL || m_pBarRecords == NULL || nCount <= 0 || nFrom < 0)
        return;
    if (nCount > m_nPointCapacity)
        nCount = m_nPointCapacity;
    const WORD wType = StockType();
    for (int k = nFrom; k < nCount; ++k)
    {
        TrendBarRecord& bar = m_pBarRecords[k];
        memset(&bar, 0, sizeof(bar));
        CTime time;
        const int nMinute = IsStyle(TREND_STYLE_TICK) ? (int)m_pPoints[k].lExtra : k;
        if (wType != 0 && GetTimeOfMinute(time, wType, nMinute, FALSE))
            bar.dwTime = time.GetMonth() * 1000000L + time.GetDay() * 10000L + time.GetHour() * 100L + time.GetMinute();
        bar.lOpen = bar.lHigh = bar.lLow = bar.lClose = m_pPoints[k].lPrice;
        bar.dwVolume = (DWORD)m_plMinuteVolume[k];
    }
    // Only new bars: the source converts just those; a changed bar it
    // already holds makes it convert them all again.
    const int bKeep = nFrom > 0 && nFrom >= m_dataSource.GetBarCount() ? 1 : 0;
    m_dataSource.LoadData(m_pBarRecords, nCount, m_nVolumeUnit, 0, 0, (int)m_fPriceUnit, (short)m_nDisplayDecimals, 0,
                          bKeep);
}

void CCutStockTrend::RecalcIndicators()
{
    CDrawTechKLine* apFigures[] = {m_pTrendFigure, m_pVolumeFigure, m_pVolumeRatioFigure, m_pBuySellFigure,
                                   m_pOpenInterestFigure};
    for (CDrawTechKLine* pFigure : apFigures)
        if (pFigure != NULL)
            pFigure->CalcFormula(&m_dataSource);
}

int CCutStockTrend::GetMinuteIndex(int nHhmm) const
{
    return m_pStock != NULL ? MinuteOffsetOfClock(m_pStock->m_key.wMarketType, nHhmm) : 0;
}

int CCutStockTrend::TrendWindowSize(const StockEntry* pStock)
{
    if (pStock == NULL)
        return 30;
    const WORD wType = pStock->m_key.wMarketType;
    if ((wType & 0xFF00) == 0x4000 || (wType & 0xFF00) == 0x5900)
        return 120;
    if (MarketClassOf(wType) == MARKET_CLASS_FOREX || MarketClassOf(wType) == MARKET_CLASS_OVERSEAS)
        return 240;
    return 30;
}

bool CCutStockTrend::IsIndexType(WORD wType)
{
    const int nKind = wType & 0xF;
    return MarketClassOf(wType) == MARKET_CLASS_SHSZ && (wType & MARKET_EXCHANGE_MASK) != 0 &&
           (nKind == 0 || nKind == 0xE);
}

bool CCutStockTrend::HasNoAverageLine(WORD wType) const
{
    if ((StockType() & 0xFF00) == 0x5900)
        return false;
    return MarketClassOf(wType) == MARKET_CLASS_OVERSEAS || MarketClassOf(wType) == MARKET_CLASS_FOREX;
}

long CCutStockTrend::VolumeRatioAt(int k) const
{
    const long lBase = m_pStock != NULL ? m_pStock->m_lAvgVolume5 : 0;
    if (lBase == 0 || k < 0)
        return 0;
    // The average comes in lots, the day's volume in shares.
    const double dLots = m_dLastCumVolume / LotUnit();
    return (long)((m_nPointCapacity - 1) * dLots * 100.0 / ((double)(k + 1) * lBase));
}

int CCutStockTrend::LotUnit() const
{
    return IsIndexType(StockType()) || m_nVolumeUnit < 1 ? 1 : m_nVolumeUnit;
}

void CCutStockTrend::UpdateTrendFigure(int nFirst, long lHigh, long lLow, int nSlots, BYTE cLeadingFlag)
{
    if (m_pTrendFigure == NULL)
        return;
    const WORD wType = StockType();
    void* apArrays[4] = {m_pPoints, HasNoAverageLine(wType) ? NULL : m_plAveragePrice, NULL,
                         (void*)(LONG_PTR)cLeadingFlag};
    TrendSeriesUpdate update = {m_nPointCount, nFirst < 0 ? 0 : nFirst, m_lPrevClose, lHigh, lLow, 2, apArrays};
    if (MarketClassOf(wType) == MARKET_CLASS_FOREX || m_plAveragePrice == NULL || nSlots == 1)
        update.lArrayCount = 1;
    else if (nSlots == 4)
        update.lArrayCount = 4;
    m_pTrendFigure->SetExactAverage(update.lArrayCount >= 2 && apArrays[1] != NULL ? m_pdExactAverage : NULL);
    m_pTrendFigure->OnUpdate(&update, &m_dAxisRatio, m_pView);
}

void CCutStockTrend::UpdateVolumeFigures(int nFirst)
{
    void* apVolume[2] = {m_plMinuteVolume, m_pPoints};
    TrendSeriesUpdate update = {m_nPointCount, nFirst < 0 ? 0 : nFirst, m_lPrevClose, 0, 0, 2, apVolume};
    if (m_pVolumeFigure != NULL)
        m_pVolumeFigure->OnUpdate(&update, m_pView);
    void* apRatio[1] = {m_plVolumeRatio};
    update.lArrayCount = 1;
    update.ppArrays = apRatio;
    if (m_pVolumeRatioFigure != NULL)
        m_pVolumeRatioFigure->OnUpdate(&update, m_pView);
    ReshowCursor(m_pVolumeRatioFigure, TREND_SUB_VOLUME_RATIO);
}

void CCutStockTrend::ReshowCursor(CDrawTSubIndicator* pFigure, int nSubIndicator)
{
    // An update moves a pane's title to its last point; the cursor's point
    // stays the one shown.
    if (pFigure != NULL && m_nSubIndicator == nSubIndicator && m_nCursorIndex >= 0 && m_nCursorIndex < m_nPointCount)
        pFigure->SetCursor(m_nCursorIndex, m_pView, NULL);
}

void CCutStockTrend::UpdateBuySell(int nFirst)
{
    void* apArrays[2] = {m_plBuyVolume, m_plSellVolume};
    TrendSeriesUpdate update = {m_nPointCount, nFirst < 0 ? 0 : nFirst, m_lPrevClose, 0, 0, 2, apArrays};
    if (m_pBuySellFigure != NULL)
        m_pBuySellFigure->OnUpdate(&update, m_pView);
    ReshowCursor(m_pBuySellFigure, TREND_SUB_BUY_SELL);
}

void CCutStockTrend::UpdateOpenInterest(int nFirst)
{
    void* apArrays[1] = {m_plOpenInterest};
    TrendSeriesUpdate update = {m_nPointCount, nFirst < 0 ? 0 : nFirst, m_lPrevClose, 0, 0, 1, apArrays};
    if (m_pOpenInterestFigure != NULL)
        m_pOpenInterestFigure->OnUpdate(&update, m_pView);
    ReshowCursor(m_pOpenInterestFigure, TREND_SUB_OPEN_INTEREST);
}

void CCutStockTrend::UpdateAllEmpty()
{
    const int nCount = m_nPointCount;
    m_nPointCount = 0;
    UpdateTrendFigure(0, m_lPrevClose, m_lPrevClose, 2, 0);
    UpdateVolumeFigures(0);
    UpdateBuySell(0);
    UpdateOpenInterest(0);
    m_nPointCount = nCount;
}
