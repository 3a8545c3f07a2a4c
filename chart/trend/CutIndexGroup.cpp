/*
 * Runs up to six market indexes as one page, where slot i of each array pairs an entry, a series
 * and a trend figure. LoadSeries sizes the series and the figures, RequestData sends one packet
 * per figure in a single batch, and OnQuoteData hands answers and pushed minutes to the matching
 * series, after which UpdateIndex passes the points to the figure. Loading, requesting and
 * receiving all wait for m_nListReady. Cursor index and zoom level are shared by the whole page.
 */
#include "chart/trend/CutIndexGroup.h"
#include "base/CommEventRecord.h"
#include "chart/painter/FigurePainter.h"
#include "chart/requests/AnswerFilters.h"
#include "chart/trend/DrawDividerBar.h"
#include "chart/trend/DrawTMajorIndexTrend.h"
#include "chart/trend/IndexPageTools.h"
#include "chart/viewhost/KqView.h"
#include "fw/afxwin.h"
#include "market/MarketTables.h"
#include "market/PacketHead.h"
#include "market/PimMain.h"
#include "market/StockRules.h"
#include "market/TradingTime.h"

IMPLEMENT_DYNAMIC(CCutIndexGroup, CCutBase)

CCutIndexGroup::CCutIndexGroup(int nIndexes) : m_nIndexes(std::min((int)INDEX_GROUP_MAX, nIndexes))
{
    InitMembers();
}

CCutIndexGroup::CCutIndexGroup(int nIndexes, CKqView* pView, StockEntry* pEntry)
    : CCutBase(NULL, 0, pView, 0), m_nIndexes(std::min((int)INDEX_GROUP_MAX, nIndexes))
{
    InitMembers();
    m_dwStyle |= 1;
    if (pEntry != NULL)
        CKqDrawObj::SetStock(pEntry);
}

void CCutIndexGroup::InitMembers()
{
    // Clears every slot, also those beyond m_nIndexes, because the other methods tell an unused
    // slot by its null figure.
    for (CDrawTMajorIndexTrend*& pFigure : m_apTrend)
        pFigure = NULL;
    for (CDrawDividerBar*& pBar : m_apBars)
        pBar = NULL;
    m_nListReady = 0;
    m_pMouseFigure = NULL;
    m_nZoomLevel = -1;
    m_nCursorIndex = -1;
}

CCutIndexGroup::~CCutIndexGroup()
{
}

void CCutIndexGroup::LoadSeries()
{
    if (!m_nListReady)
        return;
    for (int i = 0; i < m_nIndexes; ++i)
    {
        const StockEntry& entry = m_entries[i];
        if (m_apTrend[i] == NULL || entry.IsBlank() || GetSubMarketInfo(entry.m_key.wMarketType) == NULL)
            break;
        const int nDecimals = GetPriceDecimals(&entry.m_key);
        // A negative decimal count falls back to 2.
        m_apTrend[i]->SetValueUnit(GetPriceUnit(&entry.m_key), nDecimals < 0 ? 2 : nDecimals, 0);
        m_series[i].m_lBasePrice = entry.m_lRefPrice;
        const int nCapacity = GetTrendPointCount(entry.m_key.wMarketType);
        // The trend figure, the volume figure and the series get the same capacity, since the
        // figures are fed from the series' points.
        m_apTrend[i]->SetDataCount(nCapacity);
        if (CDrawTechKLine* pVolume = GetVolumeOf(i))
            pVolume->SetDataCount(nCapacity);
        m_series[i].Allocate(nCapacity, GetVolumeOf(i) != NULL);
        // Hands the freshly allocated series to the figure from its first point, before any answer
        // has come.
        UpdateIndex(i, 0);
        m_apTrend[i]->SetBasePrice(m_series[i].m_lBasePrice);
    }
}

// nFirst is the first point that may have changed: 0 after loading or a full answer, the last old
// point after a push.
void CCutIndexGroup::UpdateIndex(int i, int nFirst)
{
    IndexSeries& series = m_series[i];
    if (!series.IsAllocated() || m_apTrend[i] == NULL)
        return;
    void* apArrays[1] = {series.Points()};
    const TrendSeriesUpdate update = series.MakeUpdate(nFirst, apArrays, 1);
    m_apTrend[i]->OnUpdate(&update, m_pView);
}

int CCutIndexGroup::GetIndexTitle(int i, TitleValueItem items[3]) const
{
    const IndexSeries& series = m_series[i];
    // A series without memory counts as having no points, whatever its count says.
    return MakeIndexTitle(m_entries[i], series.GetPoints() != NULL ? series.m_nPointCount : 0, series.GetLastPrice(),
                          series.m_lBasePrice, items);
}

void CCutIndexGroup::Draw(CDC* pDC, int, int)
{
    if (pDC == NULL)
        return;
    for (CDrawDividerBar* pBar : m_apBars)
        if (pBar != NULL && pBar->HasFigures())
            pBar->Draw(pDC, 0, 0);
    for (int i = 0; i < m_nIndexes; ++i)
    {
        if (m_apTrend[i] == NULL || !m_apTrend[i]->IsVisible() || m_entries[i].IsBlank())
            continue;
        TitleValueItem items[3];
        const int nCount = GetIndexTitle(i, items);
        // One place more than the three possible items, so the list always ends with a null
        // pointer.
        TitleValueItem* apItems[4] = {};
        for (int k = 0; k < nCount; ++k)
            apItems[k] = &items[k];
        CFigurePainter* pPainter = m_apTrend[i]->GetPainter();
        pPainter->BeginDraw(pDC);
        pPainter->DrawTitleItems(apItems);
        pPainter->EndDraw();
    }
}

void CCutIndexGroup::MakeRequests(BYTE cSerial, CPtrArray& packets, CDWordArray& lengths, CPtrArray* pStocks)
{
    for (int i = 0; i < m_nIndexes; ++i)
    {
        if (m_apTrend[i] == NULL)
            continue;
        // The figure's own address data goes in as requester, which is how TakeAnswer later finds
        // the slot. The lists stay in step: the same position in each belongs to one index.
        packets.Add(NewIndexRequest(0x0703, cSerial, m_apTrend[i], m_entries[i].m_key));
        lengths.Add(INDEX_REQUEST_SIZE);
        // The list gets addresses inside m_entries; the page keeps ownership, so they must not be
        // deleted through it.
        if (pStocks != NULL)
            pStocks->Add(&m_entries[i]);
    }
}

int CCutIndexGroup::ChangeStock(StockEntry*)
{
    RequestData();
    return m_nListReady;
}

void CCutIndexGroup::RequestData()
{
    if (m_pView == NULL || !m_nListReady)
        return;
    // One request index covers the whole batch, so the answers to all its packets pass the same
    // last-request test.
    const BYTE cSerial = AdvanceRequestIndex(1);
    CPtrArray packets, stocks;
    CDWordArray lengths;
    MakeRequests(cSerial, packets, lengths, &stocks);
    SubmitIndexBatch(m_pView, cSerial, packets, lengths, stocks, false, AsksWithMainData());
}

void CCutIndexGroup::OnQuoteData(CommEventRecord* pEvent, CKqView* pHost)
{
    // The code below reads a whole PacketHead, so shorter or incomplete data is dropped first.
    if (pEvent == NULL || pEvent->lEvent != COMM_EVENT_DATA || pEvent->lValue != COMM_DATA_COMPLETE ||
        pEvent->pPacket == NULL || pEvent->lReceived < (long)sizeof(PacketHead) || !m_nListReady)
        return;
    const BYTE* pPacket = pEvent->pPacket;
    if (!IsAnswerOfLastRequest(pPacket))
        return;
    if (pHost != NULL && m_pView == NULL)
        m_pView = pHost;
    WORD wType = 0;
    memcpy(&wType, pPacket, 2);
    const int nTaken = wType == 0x0A01   ? TakeRealtimePush(pPacket, (int)pEvent->lReceived)
                       : wType == 0x0703 ? TakeAnswer(pPacket, (int)pEvent->lReceived)
                                         : 0;
    // Runs once per packet, however many indexes the packet moved.
    if (nTaken > 0)
        OnActivate();
}

int CCutIndexGroup::TakeAnswer(const BYTE* pPacket, int nLength)
{
    const int n = IndexAnswerCount(pPacket, nLength, 8);
    if (n < 0)
        return 0;
    const PacketHead* pHead = reinterpret_cast<const PacketHead*>(pPacket);
    // Both the requester and the key must match: two slots could hold the same key, and a slot's
    // entry could differ from the one asked for.
    for (int i = 0; i < m_nIndexes; ++i)
    {
        if (m_apTrend[i] == NULL || pHead->lRequester != RequesterFieldOf(m_apTrend[i]) ||
            memcmp(&pHead->key, &m_entries[i].m_key, sizeof(StockKey)) != 0 || !m_series[i].IsAllocated())
            continue;
        // Must come before the records are taken, so that a derived page can set up what they
        // depend on.
        BeforeAnswer(i, pPacket);
        m_series[i].TakeAnswer(pPacket + INDEX_ANSWER_RECORDS, 8, n);
        UpdateIndex(i, 0);
        return 1;
    }
    return 0;
}

int CCutIndexGroup::TakeRealtimePush(const BYTE* pPacket, int nLength)
{
    int nTaken = 0;
    // A push is tried on every slot, whereas an answer ends at the first match, because it is
    // addressed to a single figure.
    for (int i = 0; i < m_nIndexes; ++i)
    {
        IndexPushRecord record;
        if (!m_series[i].IsAllocated() || ReadIndexPush(this, pPacket, nLength, m_entries[i].m_key, &record) < 0)
            continue;
        const int nOld = m_series[i].TakePush(record.nMinute, record.lPrice, record.dwCumVolume);
        if (nOld < 0)
            continue;
        // TakePush gives the earlier point count, or a negative value when it refuses. With 31
        // points before, the update starts at 30, the last old minute, which the push may have
        // changed.
        UpdateIndex(i, nOld - 1);
        ++nTaken;
    }
    return nTaken;
}

int CCutIndexGroup::OnKeyDown(UINT nKey, UINT nRepeat, UINT nFlags, CKqView*)
{
    // Cursor keys come first; only a key they leave unhandled can zoom.
    const int nResult = OnCursorKey(nKey, nFlags);
    if (nResult != 0)
        return nResult;
    return OnKey((int)nKey, (int)nRepeat, nFlags);
}

int CCutIndexGroup::OnKey(int nKey, int, UINT)
{
    if (const int nStep = ZoomStepOfKey(nKey))
        SetZoom(nStep);
    return 0;
}

int CCutIndexGroup::OnCursorKey(UINT nKey, UINT)
{
    CDrawTMajorIndexTrend* pFirst = m_apTrend[0];
    if (pFirst == NULL)
        return 0;
    if (nKey == VK_ESCAPE)
    {
        MoveCursor(-1, m_pView);
        return 0;
    }
    const int nFirstBar = std::max(0, pFirst->GetFirstBar());
    int nTarget = m_nCursorIndex;
    // The first index leads: its first bar, visible count and point count bound the target for all
    // figures.
    if (!IndexCursorTarget(nKey, ::GetKeyState(VK_CONTROL) < 0, m_nCursorIndex, nFirstBar, pFirst->GetVisibleCount(),
                           m_series[0].m_nPointCount, &nTarget))
        return 0;
    MoveCursor(nTarget, m_pView);
    // Moving the cursor can scroll the figures. A changed first bar shifts every point, so the
    // whole page is repainted.
    if (pFirst->GetFirstBar() != nFirstBar)
    {
        m_rectRepaint = m_rect;
        if (m_pView != NULL)
            m_pView->OnObjectChanged(this);
    }
    return 1;
}

void CCutIndexGroup::MoveCursor(int nIndex, CKqView* pView)
{
    if (nIndex == m_nCursorIndex)
        return;
    if (pView == NULL)
        pView = m_pView;
    CWnd* pWnd = pView != NULL ? pView->GetHostWnd() : NULL;
    // Without a host window the figures still move their cursor but get a null DC.
    CClientDC* pDC = pWnd != NULL && pWnd->GetSafeHwnd() != NULL ? new CClientDC(pWnd) : NULL;
    m_nCursorIndex = nIndex;
    if (nIndex >= 0)
        for (int i = 0; i < m_nIndexes; ++i)
        {
            if (m_apTrend[i] != NULL)
                m_apTrend[i]->MoveCursorTo(nIndex, this, pDC);
            if (CDrawTechKLine* pVolume = GetVolumeOf(i))
                pVolume->MoveCursorTo(nIndex, this, pDC);
        }
    delete pDC;
}

void CCutIndexGroup::SetZoom(int nStep)
{
    const int nLevel = NextZoomLevel(m_nZoomLevel, nStep);
    // An unchanged level needs no repaint.
    if (nLevel == m_nZoomLevel)
        return;
    m_nZoomLevel = nLevel;
    m_rectRepaint = m_rect;
    if (m_pView != NULL)
        m_pView->OnObjectChanged(this);
}

// The count is not written, so the reading object must have been made with the same m_nIndexes as
// the writing one.
void CCutIndexGroup::SerializeEntries(CArchive& ar)
{
    for (int i = 0; i < m_nIndexes; ++i)
        m_entries[i].Serialize(ar);
}
