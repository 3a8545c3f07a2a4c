// The trend page's overlays (up to three further securities on the price
// pane) and its multi-day mode (today preceded by previous days).
#include "chart/trend/CutStockTrend.h"
#include "chart/trend/PacketFields.h"
#include "base/CommEventRecord.h"
#include "base/PublicData.h"
#include "base/StockEntry.h"
#include "chart/requests/AnswerFilters.h"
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
#include "market/PacketHead.h"
#include "market/StockKeyHelpers.h"
#include "market/StockLookup.h"

namespace {

int ShowMessageBox(HWND hOwner, LPCSTR lpszText, LPCSTR lpszCaption, UINT nType)
{
    return ::MessageBoxA(hOwner, lpszText, lpszCaption, nType);
}

} // namespace

TrendMessageBoxFn g_pfnTrendMessageBox = &ShowMessageBox;

namespace {

using packetfields::Long;
using packetfields::Dword;

enum
{
    OVERLAY_FALLBACK = 44,      // 0x0302: body's first field
    OVERLAY_HIGH = 48,
    OVERLAY_LOW = 52,
    OVERLAY_RECORDS = 156,
    PUSH_MINUTE = 8,
    PUSH_PRICE = 44,
    PUSH_VOLUME = 48,
    PUSH_HIGH = 36,
    PUSH_LOW = 40,
    DAY_DATE = 16,
    DAY_PREV_CLOSE = 20,
    DAY_COUNT = 136,
    DAY_RECORDS = 140,
    DAY_RECORD_SIZE = 20,
};

std::string CodeOf(const StockEntry* pEntry)
{
    return pEntry != NULL ? std::string((LPCSTR)pEntry->GetCode()) : std::string();
}

int ShowBox(HWND hOwner, LPCSTR lpszText, LPCSTR lpszCaption, UINT nType)
{
    return g_pfnTrendMessageBox != NULL ? g_pfnTrendMessageBox(hOwner, lpszText, lpszCaption, nType) : IDCANCEL;
}

const LineStyleItem* OverlayColour(int nIndex)
{
    CPublicData* pSettings = GetDisplaySettings();
    return pSettings != NULL ? pSettings->GetColorItem((short)(nIndex + TREND_OVERLAY_COLOR_FIRST)) : NULL;
}
} // namespace

// --- overlays -------------------------------------------------------------------------

CDrawTOverlayTrend* CCutStockTrend::GetOverlay(int i) const
{
    for (const auto& item : m_overlays)
        if (i-- == 0)
            return item.second;
    return NULL;
}

CDrawTOverlayTrend* CCutStockTrend::FindOverlay(const StockEntry* pEntry) const
{
    const auto it = m_overlays.find(CodeOf(pEntry));
    return pEntry != NULL && it != m_overlays.end() ? it->second : NULL;
}

void CCutStockTrend::SetPendingOverlay(const StockEntry* pEntry)
{
    delete m_pPendingOverlay;
    m_pPendingOverlay = NULL;
    if (pEntry != NULL)
    {
        m_pPendingOverlay = new StockEntry;
        m_pPendingOverlay->CopyFrom(pEntry);
    }
}

CDrawTOverlayTrend* CCutStockTrend::AddOverlay(StockEntry* pEntry)
{
    return AddOverlayOf(pEntry, false);
}

CDrawTOverlayTrend* CCutStockTrend::AddOverlayOf(StockEntry* pEntry, bool bPendingOne)
{
    if (pEntry == NULL || m_pStock == NULL || m_pTrendFigure == NULL)
        return NULL;
    // A security does not overlay itself (the pending one is taken as it is).
    if (!bPendingOne && memcmp(&pEntry->m_key, &m_pStock->m_key, sizeof(StockKey)) == 0 &&
        memcmp(pEntry->m_szName, m_pStock->m_szName, sizeof(pEntry->m_szName)) == 0)
        return NULL;
    const bool bPending = m_pPendingOverlay != NULL && memcmp(&m_pPendingOverlay->m_key, &pEntry->m_key,
                                                              sizeof(StockKey)) == 0;
    const int nLimit = m_pPendingOverlay != NULL ? TREND_MAX_OVERLAYS - 1 : TREND_MAX_OVERLAYS;
    if (!bPending && (int)m_overlays.size() >= nLimit)
    {
        CWnd* pMain = AfxGetMainWnd();
        ShowBox(pMain != NULL ? pMain->GetSafeHwnd() : NULL, "超出最大叠加支数，不能再叠加！", "叠加提示",
                MB_OK | MB_ICONEXCLAMATION);
        return NULL;
    }
    CDrawTStockTrend::ToggleAxisMode(&m_dAxisRatio, &m_cAxisMode, 1);
    if (CDrawTOverlayTrend* pOld = FindOverlay(pEntry))
        return pOld;
    RECT rect;
    m_pTrendFigure->GetRect(&rect);
    CDrawTOverlayTrend* pOverlay = new CDrawTOverlayTrend(rect, 0x40);
    pOverlay->SetParent(this);
    pOverlay->SetView(m_pView);
    pOverlay->AddStyle(0x40000);
    pOverlay->SetStock(pEntry);
    pOverlay->SetAxisShare(&m_dAxisRatio, &m_cAxisMode);
    pOverlay->SetPageMultiDay(IsStyle(TREND_STYLE_MULTI_DAY) != 0);
    pOverlay->SetBasePrice(pEntry->m_lRefPrice);
    pOverlay->SetValueUnit((int)m_fPriceUnit, m_nDisplayDecimals, 0);
    pOverlay->SetFixedRowCount((int)m_pTrendFigure->GetRowCount());
    pOverlay->SetDataCount(m_nPointCapacity);
    pOverlay->m_pColorItem = OverlayColour((int)m_overlays.size());
    pOverlay->m_lOverlayIndex = (long)m_overlays.size();
    pOverlay->m_strNameText = pEntry->GetName();
    m_overlays[CodeOf(pEntry)] = pOverlay;
    m_figures.Add(pOverlay);
    AddChild(pOverlay);
    if (m_pView != NULL)
        m_pView->AddFigure(pOverlay);
    m_nViewWindow = -1;
    RedrawView();
    return pOverlay;
}

int CCutStockTrend::DropIndicator(int nKind, void* pObject)
{
    if (nKind != 13 || pObject == NULL ||
        IsStyle(TREND_STYLE_TICK | TREND_STYLE_MULTI_DAY | TREND_STYLE_HISTORY_DAY | TREND_STYLE_RECALLED))
        return 0;
    const StockEntry* pGiven = static_cast<const StockEntry*>(pObject);
    StockEntry* pEntry = FindStockByKey(&pGiven->m_key, FALSE);
    if (pEntry == NULL || AddOverlay(pEntry) == NULL)
        return 0;
    RedrawView();
    RequestData();
    return 1;
}

void CCutStockTrend::RenumberOverlays()
{
    long lIndex = 0;
    for (auto& item : m_overlays)
    {
        item.second->m_lOverlayIndex = lIndex;
        item.second->m_pColorItem = OverlayColour((int)lIndex);
        ++lIndex;
    }
}

void CCutStockTrend::RemoveOverlays(const StockEntry* pWhich, int nWhich, int bRequest)
{
    if (nWhich == -1)
        SetPendingOverlay(NULL);
    if (m_overlays.empty())
    {
        CDrawTStockTrend::ToggleAxisMode(&m_dAxisRatio, &m_cAxisMode, 0);
        return;
    }
    if (m_pView != NULL)
        m_pView->OnObjectChanged(this);
    const std::string strCode = CodeOf(pWhich);
    for (auto it = m_overlays.begin(); it != m_overlays.end();)
    {
        CDrawTOverlayTrend* pOverlay = it->second;
        const bool bRemove = nWhich == -1 || (pWhich == NULL && nWhich == 1 && pOverlay->IsSelected()) ||
                             (pWhich != NULL && it->first == strCode);
        if (!bRemove)
        {
            ++it;
            continue;
        }
        if (pOverlay->IsSelected())
            CDrawTOverlayTrend::SetSelected(-1);
        for (INT_PTR i = m_figures.GetSize() - 1; i >= 0; --i)
            if (m_figures[i] == pOverlay)
                m_figures.RemoveAt(i);
        for (INT_PTR i = m_children.GetSize() - 1; i >= 0; --i)
            if (m_children[i] == pOverlay)
                m_children.RemoveAt(i);
        if (m_pView != NULL)
            m_pView->RemoveFigure(pOverlay);
        delete pOverlay;
        it = m_overlays.erase(it);
    }
    RenumberOverlays();
    CDrawTStockTrend::ToggleAxisMode(&m_dAxisRatio, &m_cAxisMode, 0);
    RedrawView();
    if (bRequest && !IsStyle(TREND_STYLE_TICK | TREND_STYLE_MULTI_DAY))
        RequestData();
}

int CCutStockTrend::AddPendingOverlay()
{
    if (m_pPendingOverlay == NULL || m_pStock == NULL)
        return 0;
    StockEntry pending;
    pending.CopyFrom(m_pPendingOverlay);
    CDrawTOverlayTrend* pAdded = AddOverlayOf(&pending, true);
    SetPendingOverlay(NULL);
    if (pAdded != NULL)
        RedrawView();
    return pAdded != NULL ? 1 : 0;
}

void CCutStockTrend::PlaceOverlays()
{
    if (m_pTrendFigure == NULL)
        return;
    RECT rect;
    m_pTrendFigure->GetRect(&rect);
    for (auto& item : m_overlays)
    {
        item.second->SetFixedRowCount((int)m_pTrendFigure->GetRowCount());
        item.second->CKqMinuteFigure::SetRect(&rect, NULL);
    }
}

int CCutStockTrend::OnOverlayData(CommEventRecord* pEvent)
{
    if (pEvent == NULL || m_overlays.empty() || pEvent->pPacket == NULL || pEvent->lReceived < (long)sizeof(PacketHead))
        return 0;
    const BYTE* pPacket = pEvent->pPacket;
    const int nLength = (int)pEvent->lReceived;
    WORD wType;
    memcpy(&wType, pPacket, 2);
    if (wType == 0x0A01)
    {
        OnOverlayPush(pPacket, nLength);
        return 0;
    }
    if (wType != 0x0302)
        return 0;
    const long lRequester = Long(pPacket + 4);
    for (auto& item : m_overlays)
        if (RequesterFieldOf(item.second) == lRequester)
        {
            OnOverlayTrend(item.second, pPacket, nLength);
            return 1;
        }
    return 0;
}

void CCutStockTrend::OnOverlayTrend(CDrawTOverlayTrend* pOverlay, const BYTE* pPacket, int nLength)
{
    short nCount;
    memcpy(&nCount, pPacket + 16, 2);
    if (nCount < 0 || nLength < OVERLAY_RECORDS || OVERLAY_RECORDS + 8 * (int)nCount > nLength || m_nPointCapacity < 1)
        return;
    const StockEntry* pStock = pOverlay->m_pStock;
    const long lPrevClose = pStock != NULL ? pStock->m_lRefPrice : 0;
    pOverlay->ReleaseBuffers();
    pOverlay->m_pOverlayPoints = (TrendPoint*)AllocTrendBuffer((size_t)m_nPointCapacity * sizeof(TrendPoint));
    pOverlay->m_plOverlayVolumes = (long*)AllocTrendBuffer((size_t)m_nPointCapacity * sizeof(long));
    pOverlay->m_plOverlayAverages = (long*)AllocTrendBuffer((size_t)m_nPointCapacity * sizeof(long));
    if (pOverlay->m_pOverlayPoints == NULL || pOverlay->m_plOverlayVolumes == NULL ||
        pOverlay->m_plOverlayAverages == NULL)
    {
        pOverlay->ReleaseBuffers();
        return;
    }
    const int n = std::min((int)nCount, m_nPointCapacity);
    pOverlay->m_lOverlayPointCount = n;
    pOverlay->SetDataCount(m_nPointCapacity);
    pOverlay->m_lLastCumVolume = 0;
    pOverlay->m_dCumAmount = 0.0;
    const long lFallback = Long(pPacket + OVERLAY_FALLBACK) > 0 ? Long(pPacket + OVERLAY_FALLBACK) : lPrevClose;
    double dCum = 0.0;
    for (int k = 0; k < n; ++k)
    {
        const BYTE* pRecord = pPacket + OVERLAY_RECORDS + 8 * (size_t)k;
        const long p = Long(pRecord);
        const double c = Dword(pRecord + 4);
        double v = 0.0;
        if (c > dCum)
        {
            v = c - dCum;
            dCum = c;
        }
        TrendPoint& point = pOverlay->m_pOverlayPoints[k];
        if (v > 0 || p > 0)
            point.lPrice = p;
        else
            point.lPrice = k > 0 ? pOverlay->m_pOverlayPoints[k - 1].lPrice : lFallback;
        pOverlay->m_plOverlayVolumes[k] = (long)v;
        pOverlay->m_dCumAmount += v * point.lPrice;
        pOverlay->m_plOverlayAverages[k] = dCum > 0 ? (long)(pOverlay->m_dCumAmount / dCum + 0.5) : lPrevClose;
    }
    pOverlay->m_lLastCumVolume = (long)dCum;
    void* apArrays[2] = {pOverlay->m_pOverlayPoints, pOverlay->m_plOverlayAverages};
    TrendSeriesUpdate update = {n, 0, lPrevClose, Long(pPacket + OVERLAY_HIGH), Long(pPacket + OVERLAY_LOW), 2,
                                apArrays};
    pOverlay->OnUpdate(&update, &m_dAxisRatio, m_pView);
    RedrawView();
}

void CCutStockTrend::OnOverlayPush(const BYTE* pPacket, int nLength)
{
    for (auto& item : m_overlays)
    {
        CDrawTOverlayTrend* pOverlay = item.second;
        const int nCount = (int)pOverlay->m_lOverlayPointCount;
        if (nCount <= 0 || pOverlay->m_pOverlayPoints == NULL || pOverlay->m_pStock == NULL)
            return;
        const BYTE* pRecord = NULL;
        if (FindQuoteRecordByKey(pPacket, nLength, &pRecord, &pOverlay->m_pStock->m_key) < 0 || pRecord == NULL ||
            pRecord + PUSH_VOLUME + 4 > pPacket + nLength)
            return;
        WORD wMinute;
        memcpy(&wMinute, pRecord + PUSH_MINUTE, 2);
        const int m = wMinute;
        if (m >= m_nPointCapacity)
            continue;
        int a = nCount - 1;
        if (m >= nCount)
        {
            for (int k = nCount; k < m; ++k)
            {
                pOverlay->m_pOverlayPoints[k] = pOverlay->m_pOverlayPoints[k - 1];
                pOverlay->m_plOverlayVolumes[k] = 0;
                pOverlay->m_plOverlayAverages[k] = pOverlay->m_plOverlayAverages[k - 1];
            }
            a = m;
            pOverlay->m_pOverlayPoints[a] = pOverlay->m_pOverlayPoints[a - 1];
            pOverlay->m_plOverlayVolumes[a] = 0;
            pOverlay->m_lOverlayPointCount = m + 1;
        }
        const long lPrice = Long(pRecord + PUSH_PRICE);
        if (lPrice > 0)
            pOverlay->m_pOverlayPoints[a].lPrice = lPrice;
        const long lCum = (long)Dword(pRecord + PUSH_VOLUME);
        double dIncrement = 0.0;
        if (lCum >= pOverlay->m_lLastCumVolume)
        {
            dIncrement = (double)lCum - pOverlay->m_lLastCumVolume;
            pOverlay->m_lLastCumVolume = lCum;
        }
        pOverlay->m_dCumAmount += pOverlay->m_pOverlayPoints[a].lPrice * dIncrement;
        pOverlay->m_plOverlayVolumes[a] += (long)dIncrement;
        const long lPrevClose = pOverlay->m_pStock->m_lRefPrice;
        pOverlay->m_plOverlayAverages[a] =
            pOverlay->m_lLastCumVolume > 0 ? (long)(pOverlay->m_dCumAmount / pOverlay->m_lLastCumVolume + 0.5)
                                           : lPrevClose;
        void* apArrays[2] = {pOverlay->m_pOverlayPoints, pOverlay->m_plOverlayAverages};
        TrendSeriesUpdate update = {pOverlay->m_lOverlayPointCount, std::max(0, nCount - 1), lPrevClose,
                                    Long(pRecord + PUSH_HIGH), Long(pRecord + PUSH_LOW), 2, apArrays};
        pOverlay->OnUpdate(&update, &m_dAxisRatio, m_pView);
    }
}

// --- multi-day ------------------------------------------------------------------------

void CCutStockTrend::FreeDayHolders()
{
    for (INT_PTR i = 0; i < m_dayHolders.GetSize(); i++)
    {
        TrendDataHolder* pHolder = static_cast<TrendDataHolder*>(m_dayHolders[i]);
        FreeHolderBuffers(*pHolder);
        delete pHolder;
    }
    m_dayHolders.RemoveAll();
}

void CCutStockTrend::DropOldestDay()
{
    if (m_dayHolders.GetSize() == 0)
        return;
    TrendDataHolder* pHolder = static_cast<TrendDataHolder*>(m_dayHolders[0]);
    FreeHolderBuffers(*pHolder);
    delete pHolder;
    m_dayHolders.RemoveAt(0);
    const int d = std::min(m_nPointsPerDay, m_nPointCapacity);
    if (d <= 0)
        return;
    // Every array loses the day's points from its front.
    struct Buffer
    {
        void* p;
        size_t nSize;
    } aBuffers[] = {{m_pPoints, sizeof(TrendPoint)},          {m_plMinuteVolume, sizeof(long)},
                    {m_plAveragePrice, sizeof(long)},         {m_pdExactAverage, sizeof(double)},
                    {m_plVolumeRatio, sizeof(long)},
                    {m_plBuyVolume, sizeof(long)},            {m_plSellVolume, sizeof(long)},
                    {m_plOpenInterest, sizeof(long)},         {m_pBarRecords, sizeof(TrendBarRecord)}};
    const int nKeep = m_nPointCapacity - d;
    for (const Buffer& b : aBuffers)
        if (b.p != NULL)
        {
            BYTE* p = (BYTE*)b.p;
            memmove(p, p + (size_t)d * b.nSize, (size_t)nKeep * b.nSize);
            memset(p + (size_t)nKeep * b.nSize, 0, (size_t)d * b.nSize);
        }
    m_nPointCapacity = nKeep;
    m_nPointCount = std::max(0, m_nPointCount - d);
    if (m_dataSource.GetBarCount() > 0)
        BuildBarRecords(std::min(m_nPointCount, (int)m_dataSource.GetBarCount()), 0);
    TellFiguresCount();
}

void CCutStockTrend::ShowDays(int nExtraDays)
{
    CFigurePainter* pTrendPainter = m_pTrendFigure != NULL ? m_pTrendFigure->GetPainter() : NULL;
    CFigurePainter* pVolumePainter = m_pVolumeFigure != NULL ? m_pVolumeFigure->GetPainter() : NULL;
    if (nExtraDays <= 0)
    {
        m_nExtraDays = 0;
        FreeDayHolders();
        if (IsStyle(TREND_STYLE_MULTI_DAY) && pTrendPainter != NULL)
        {
            pTrendPainter->RemoveFlags(0x20000);
            pTrendPainter->AddFlags(0x40);
        }
        RemoveStyle(TREND_STYLE_MULTI_DAY);
        m_bLoadTodayWithDays = false;
        if (m_pStock != NULL)
            ResetForStock(m_pStock);
        return;
    }
    if (IsStyle(TREND_STYLE_TICK))
    {
        m_bLoadTodayWithDays = true;
        RemoveStyle(TREND_STYLE_TICK);
        FreeDayHolders();
        if (m_pStock != NULL)
            ResetForStock(m_pStock);
    }
    if (!IsStyle(TREND_STYLE_MULTI_DAY))
    {
        AddStyle(TREND_STYLE_MULTI_DAY);
        if (pTrendPainter != NULL)
        {
            pTrendPainter->AddFlags(0x20000);
            pTrendPainter->RemoveFlags(0x50000);
        }
        if (pVolumePainter != NULL)
            pVolumePainter->RemoveFlags(0x50000);
    }
    m_bEverMultiDay = true;
    m_nExtraDays = nExtraDays;
    RemoveOverlays(NULL, -1, 1);
    if (m_dayHolders.GetSize() > m_nExtraDays)
    {
        while (m_dayHolders.GetSize() > m_nExtraDays)
            DropOldestDay();
        m_nViewWindow = -1;
        UpdateTrendFigure(0, 0, 0, 2, 0);
        UpdateVolumeFigures(0);
        UpdateBuySell(0);
    }
    RedrawView();
}

void CCutStockTrend::MergeDay(const BYTE* pPacket, int nLength, WORD)
{
    const int d = m_nPointsPerDay;
    if (d <= 0 || m_pStock == NULL || nLength < DAY_RECORDS)
        return;
    short nCount;
    memcpy(&nCount, pPacket + DAY_COUNT, 2);
    if (nCount < 0 || DAY_RECORDS + DAY_RECORD_SIZE * (int)nCount > nLength)
        return;
    const int n = std::min(d, (int)nCount);
    MarketTable* pTable = GetMarketTableOfType(StockType());
    const long lTradingDate = pTable != NULL ? pTable->m_lDate : 0;
    long lDate = Long(pPacket + DAY_DATE);
    if (lDate <= 0)
        lDate = lTradingDate;
    int nHeld = (int)m_dayHolders.GetSize();
    int nFilledBefore = m_nPointCount;
    int g = 0, h = 0;
    bool bNewDay = false;
    for (h = 0; h < nHeld; ++h)
        if (static_cast<TrendDataHolder*>(m_dayHolders[h])->lDate == lDate)
            break;
    if (h < nHeld)
    {
        // A day already held takes the answer's header only.
        memcpy(m_dayHolders[h], pPacket + DAY_DATE, TREND_HOLDER_BYTES);
        static_cast<TrendDataHolder*>(m_dayHolders[h])->lDate = lDate;
        RedrawView();
        return;
    }
    else if (lDate < lTradingDate)
    {
        int j = 0;
        while (j < nHeld && static_cast<TrendDataHolder*>(m_dayHolders[j])->lDate < lDate)
            ++j;
        if (nHeld >= m_nExtraDays)
        {
            // Full: an older day than every held one has no place; else the
            // oldest day makes room.
            if (j == 0)
                return;
            DropOldestDay();
            --j;
            --nHeld;
            nFilledBefore = m_nPointCount;
        }
        g = j * d;
        // The day's gap at g (always opened: a short day must not land on
        // its neighbour's points).
        const int nCapacity = m_nPointCapacity;
        GrowPoints(d, nCapacity + 1, g);
        if (m_nPointCapacity != nCapacity + d)
            return;
        TrendDataHolder* pHolder = new TrendDataHolder;
        memset(pHolder, 0, sizeof(*pHolder));
        memcpy(pHolder, pPacket + DAY_DATE, TREND_HOLDER_BYTES);
        pHolder->lDate = lDate;
        pHolder->nPointCount = TREND_DEFAULT_POINTS;
        m_dayHolders.InsertAt(j, pHolder);
        bNewDay = true;
    }
    else
    {
        g = nHeld * d;
        if (nHeld == 0)
            SetCapacity(d);
        else if (m_nPointCapacity < g + d)
        {
            const int nCapacity = m_nPointCapacity;
            GrowPoints(g + d - nCapacity, nCapacity + 1, nCapacity);
        }
        memcpy(&m_todayHolder, pPacket + DAY_DATE, TREND_HOLDER_BYTES);
        m_todayHolder.lDate = lDate;
    }
    // The slice is written only when it fits the arrays.
    if (m_pPoints == NULL || g < 0 || m_nPointCapacity < g + n)
        return;
    memset(m_pPoints + g, 0, (size_t)n * sizeof(TrendPoint));
    memset(m_plMinuteVolume + g, 0, (size_t)n * sizeof(long));
    memset(m_plAveragePrice + g, 0, (size_t)n * sizeof(long));
    memset(m_pdExactAverage + g, 0, (size_t)n * sizeof(double));
    const long lAnswerPrev = Long(pPacket + DAY_PREV_CLOSE);
    const long lPrev = lAnswerPrev > 0 ? lAnswerPrev : m_pStock->m_lRefPrice;
    double dRunning = 0.0, dAmount = 0.0;
    for (int k = 0; k < n; ++k)
    {
        const BYTE* pRecord = pPacket + DAY_RECORDS + DAY_RECORD_SIZE * (size_t)k;
        const long p = Long(pRecord);
        const double c = Dword(pRecord + 4);
        double v = 0.0;
        if (c > dRunning)
        {
            v = c - dRunning;
            dRunning = c;
        }
        TrendPoint& point = m_pPoints[g + k];
        if (v > 0 || p >= 1)
            point.lPrice = p;
        else
            point.lPrice = k > 0 ? m_pPoints[g + k - 1].lPrice : lPrev;
        m_plMinuteVolume[g + k] = (long)v;
        dAmount += v * point.lPrice;
        const double dAverage = dRunning > 0 ? dAmount / dRunning : (double)lPrev;
        StoreAverage(g + k, dRunning > 0 ? (long)(dAverage + 0.5) : lPrev, dAverage);
    }
    // Filled points after the new day moved by a whole day; otherwise the
    // filled points end with this day's.
    if (bNewDay && nFilledBefore > g)
        m_nPointCount = std::min(nFilledBefore + d, m_nPointCapacity);
    else
        m_nPointCount = std::min(std::max(g + n, bNewDay ? 0 : m_nPointCount), m_nPointCapacity);
    m_nViewWindow = -1;
    TellFiguresCount();
    UpdateTrendFigure(0, 0, 0, 2, 0);
    UpdateVolumeFigures(0);
    UpdateBuySell(0);
    RedrawView();
}
