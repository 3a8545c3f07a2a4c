#include "chart/trend/CutSHSZIndex.h"
#include "base/CommEventRecord.h"
#include "base/PublicData.h"
#include "chart/requests/AnswerFilters.h"
#include "chart/requests/RequestSubmitter.h"
#include "chart/trend/DrawDividerBar.h"
#include "chart/trend/DrawTMajorIndexTrend.h"
#include "chart/trend/DrawTVolume.h"
#include "chart/trend/IndexPageTools.h"
#include "chart/trend/PacketFields.h"
#include "chart/trend/TrendFigureTools.h"
#include "chart/viewhost/KqView.h"
#include "fw/afxwin.h"
#include "market/MarketTables.h"
#include "market/PacketHead.h"
#include "market/PimMain.h"
#include "market/StockRules.h"
#include "market/TradingTime.h"

IMPLEMENT_SERIAL(CCutSHSZIndex, CCutBase, 0)

namespace {
const DWORD TREND_STYLE = 0x40;
const DWORD PAINTER_SET = 0x20000;
const int DIVIDER_SIZE = 5;
const int INDEX_KINDS[2] = {17, 27};
} // namespace

CCutSHSZIndex::CCutSHSZIndex()
{
    InitMembers();
}

CCutSHSZIndex::CCutSHSZIndex(CKqView* pView, StockEntry* pEntry) : CCutBase(NULL, 0, pView, 0)
{
    InitMembers();
    m_dwStyle |= 1;
    if (pEntry != NULL)
        CKqDrawObj::SetStock(pEntry);
    CreateFigures(pView);
    bool bFound = true;
    for (int i = 0; i < 2; ++i)
    {
        const StockEntry* pIndex = FindIndexStock(INDEX_KINDS[i]);
        if (pIndex == NULL)
            bFound = false;
        else
            m_entries[i].CopyFrom(pIndex);
    }
    if (!bFound)
    {
        for (StockEntry& entry : m_entries)
            entry.MakeBlank();
        return;
    }
    m_nListReady = 1;
    LoadSeries();
}

void CCutSHSZIndex::InitMembers()
{
    for (int i = 0; i < 2; ++i)
    {
        m_apTrend[i] = NULL;
        m_apVolume[i] = NULL;
    }
    for (CDrawHorzDivider*& pBar : m_apBars)
        pBar = NULL;
    m_nListReady = 0;
    m_pMouseFigure = NULL;
    m_nZoomLevel = -1;
    m_nCursorIndex = -1;
    SetName("[大盘-上证深证走势]");
}

CCutSHSZIndex::~CCutSHSZIndex()
{
}

void CCutSHSZIndex::CreateFigures(CKqView* pView)
{
    const RECT rectEmpty = {0, 0, 0, 0};
    CKqBase* apPanes[4];
    for (int i = 0; i < 2; ++i)
    {
        m_apTrend[i] = new CDrawTMajorIndexTrend(rectEmpty, TREND_STYLE);
        m_apTrend[i]->GetPainter()->AddFlags(PAINTER_SET);
        m_apVolume[i] = new CDrawTVolume(rectEmpty, 0);
        apPanes[2 * i] = m_apTrend[i];
        apPanes[2 * i + 1] = m_apVolume[i];
    }
    for (CKqBase* pPane : apPanes)
    {
        pPane->SetView(pView);
        AddFigure(pPane);
    }
    m_pMouseFigure = m_apTrend[0];
    m_nZoomLevel = m_apTrend[0]->GetZoomLevel();
    for (int i = 0; i < 3; ++i)
    {
        m_apBars[i] = new CDrawHorzDivider(pView, this);
        m_apBars[i]->AddUpperFigure((DWORD)apPanes[i]->GetId());
        m_apBars[i]->AddLowerFigure((DWORD)apPanes[i + 1]->GetId());
        if (!m_apBars[i]->SetIdAndKind(0x10000 + i, 1))
            m_apBars[i]->SetKind(1);
        AddChild(m_apBars[i]);
        AddPageChild(m_apBars[i]);
    }
}

void CCutSHSZIndex::LoadSeries()
{
    if (!m_nListReady || m_apTrend[0] == NULL)
        return;
    for (int i = 0; i < 2; ++i)
    {
        const StockEntry& entry = m_entries[i];
        if (GetSubMarketInfo(entry.m_key.wMarketType) == NULL)
            break;
        const int nDecimals = GetPriceDecimals(&entry.m_key);
        m_apTrend[i]->SetValueUnit(GetPriceUnit(&entry.m_key), nDecimals < 0 ? 2 : nDecimals, 0);
        m_series[i].m_lBasePrice = entry.m_lRefPrice;
        const int nCapacity = GetTrendPointCount(entry.m_key.wMarketType);
        m_apTrend[i]->SetDataCount(nCapacity);
        m_apVolume[i]->SetDataCount(nCapacity);
        m_series[i].Allocate(nCapacity, true);
        UpdateIndex(i, 0);
        m_apTrend[i]->SetBasePrice(m_series[i].m_lBasePrice);
    }
}

void CCutSHSZIndex::UpdateIndex(int nIndex, int nFirst)
{
    IndexSeries& series = m_series[nIndex];
    if (!series.IsAllocated())
        return;
    void* apTrend[1] = {series.Points()};
    TrendSeriesUpdate update = series.MakeUpdate(nFirst, apTrend, 1);
    m_apTrend[nIndex]->OnUpdate(&update, m_pView);
    void* apVolume[2] = {series.MinuteVolume(), series.Points()};
    update = series.MakeUpdate(nFirst, apVolume, 2);
    m_apVolume[nIndex]->OnUpdate(&update, m_pView);
}

int CCutSHSZIndex::SetRect(const RECT* pRect, CKqView* pNotifyTarget)
{
    const CRect rectOld = m_rect;
    const int nResult = CKqDrawObj::SetRect(pRect, pNotifyTarget);
    if (pRect != NULL && (rectOld != CRect(*pRect) || m_apTrend[0] == NULL || m_apTrend[0]->m_rect.IsRectEmpty()))
        LayoutChildren(pRect, pNotifyTarget, 0);
    return nResult;
}

int CCutSHSZIndex::LayoutChildren(const RECT* pRect, CKqView* pView, int bKeepRatio)
{
    if (pRect == NULL || m_apTrend[0] == NULL)
        return 1;
    if (pView == NULL)
        pView = m_pView;
    const CRect rect(*pRect);
    const int h = rect.Height();
    CKqDrawObj* apPanes[4] = {m_apTrend[0], m_apVolume[0], m_apTrend[1], m_apVolume[1]};
    CRect rectUnion;
    rectUnion.UnionRect(&apPanes[0]->m_rect, &apPanes[3]->m_rect);
    const bool bRatio = bKeepRatio && rectUnion.Height() > 0;
    const int anShares[3] = {2 * (h / 6), h / 6, 2 * (h / 6)};
    int nTop = rect.top;
    for (int i = 0; i < 4; ++i)
    {
        const CRect& rectOld = apPanes[i]->m_rect;
        int nHeight = rect.bottom - nTop;
        if (i < 3)
            nHeight = bRatio && !rectOld.IsRectEmpty() ? (int)((double)rectOld.Height() / rectUnion.Height() * h)
                                                       : anShares[i];
        CRect rectPane(rect.left, nTop, rect.right, nTop + nHeight);
        apPanes[i]->Move(&rectPane);
        nTop = rectPane.bottom;
        if (i < 3)
        {
            CRect rectBar(rect.left, nTop, rect.right, nTop + DIVIDER_SIZE);
            m_apBars[i]->CKqDrawObj::SetRect(&rectBar, NULL);
            m_apBars[i]->ApplyPosition();
        }
    }
    m_rectRepaint = m_rect;
    if (pView != NULL)
        pView->OnObjectChanged(this);
    return 1;
}

void CCutSHSZIndex::Draw(CDC* pDC, int, int)
{
    if (pDC == NULL)
        return;
    for (CDrawHorzDivider* pBar : m_apBars)
        if (pBar != NULL && pBar->HasFigures())
            pBar->Draw(pDC, 0, 0);
    if (!m_nListReady)
        return;
    for (int i = 0; i < 2; ++i)
    {
        if (m_apTrend[i] == NULL || !m_apTrend[i]->IsVisible())
            continue;
        TitleValueItem items[3];
        const IndexSeries& series = m_series[i];
        const int nCount = MakeIndexTitle(m_entries[i], series.GetPoints() != NULL ? series.m_nPointCount : 0,
                                          series.GetLastPrice(), series.m_lBasePrice, items);
        TitleValueItem* apItems[4] = {};
        for (int k = 0; k < nCount; ++k)
            apItems[k] = &items[k];
        CFigurePainter* pPainter = m_apTrend[i]->GetPainter();
        pPainter->BeginDraw(pDC);
        pPainter->DrawTitleItems(apItems);
        pPainter->EndDraw();
    }
}

void CCutSHSZIndex::MakeRequests(BYTE cSerial, CPtrArray& packets, CDWordArray& lengths, CPtrArray* pStocks)
{
    for (int i = 0; i < 2; ++i)
    {
        packets.Add(NewIndexRequest(0x0703, cSerial, m_apTrend[i], m_entries[i].m_key));
        lengths.Add(INDEX_REQUEST_SIZE);
        if (pStocks != NULL)
            pStocks->Add(&m_entries[i]);
    }
}

void CCutSHSZIndex::RequestData()
{
    if (m_pView == NULL || !m_nListReady || m_apTrend[0] == NULL)
        return;
    const BYTE cSerial = AdvanceRequestIndex(1);
    CPtrArray packets, stocks;
    CDWordArray lengths;
    MakeRequests(cSerial, packets, lengths, &stocks);
    SubmitIndexBatch(m_pView, cSerial, packets, lengths, stocks, false, true);
}

void CCutSHSZIndex::OnQuoteData(CommEventRecord* pEvent, CKqView* pHost)
{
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
    if (nTaken > 0)
        OnActivate();
}

int CCutSHSZIndex::TakeAnswer(const BYTE* pPacket, int nLength)
{
    const int n = IndexAnswerCount(pPacket, nLength, 8);
    if (n < 0)
        return 0;
    const PacketHead* pHead = reinterpret_cast<const PacketHead*>(pPacket);
    for (int i = 0; i < 2; ++i)
    {
        if (m_apTrend[i] == NULL || pHead->lRequester != RequesterFieldOf(m_apTrend[i]) ||
            memcmp(&pHead->key, &m_entries[i].m_key, sizeof(StockKey)) != 0 || !m_series[i].IsAllocated())
            continue;
        m_apVolume[i]->SetValueUnit(
            GetVolumeUnit(&m_entries[i].m_key, packetfields::Short(pPacket + INDEX_ANSWER_VOLUME_UNIT)), 0, 0);
        m_series[i].TakeAnswer(pPacket + INDEX_ANSWER_RECORDS, 8, n);
        UpdateIndex(i, 0);
        return 1;
    }
    return 0;
}

int CCutSHSZIndex::TakeRealtimePush(const BYTE* pPacket, int nLength)
{
    int nTaken = 0;
    for (int i = 0; i < 2; ++i)
    {
        IndexPushRecord record;
        if (!m_series[i].IsAllocated() || ReadIndexPush(this, pPacket, nLength, m_entries[i].m_key, &record) < 0)
            continue;
        const int nOld = m_series[i].TakePush(record.nMinute, record.lPrice, record.dwCumVolume);
        if (nOld < 0)
            continue;
        UpdateIndex(i, nOld - 1);
        ++nTaken;
    }
    return nTaken;
}

int CCutSHSZIndex::OnKeyDown(UINT nKey, UINT nRepeat, UINT nFlags, CKqView*)
{
    const int nResult = OnCursorKey(nKey, nFlags);
    if (nResult != 0)
        return nResult;
    return OnKey((int)nKey, (int)nRepeat, nFlags);
}

int CCutSHSZIndex::OnKey(int nKey, int, UINT)
{
    if (nKey == VK_UP)
        SetZoom(1);
    else if (nKey == VK_DOWN)
        SetZoom(-1);
    return 0;
}

int CCutSHSZIndex::OnCursorKey(UINT nKey, UINT)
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
    if (!IndexCursorTarget(nKey, ::GetKeyState(VK_CONTROL) < 0, m_nCursorIndex, nFirstBar, pFirst->GetVisibleCount(),
                           m_series[0].m_nPointCount, &nTarget))
        return 0;
    MoveCursor(nTarget, m_pView);
    if (pFirst->GetFirstBar() != nFirstBar)
    {
        m_rectRepaint = m_rect;
        if (m_pView != NULL)
            m_pView->OnObjectChanged(this);
    }
    return 1;
}

void CCutSHSZIndex::MoveCursor(int nIndex, CKqView* pView)
{
    if (nIndex == m_nCursorIndex)
        return;
    if (pView == NULL)
        pView = m_pView;
    CWnd* pWnd = pView != NULL ? pView->GetHostWnd() : NULL;
    CClientDC* pDC = pWnd != NULL && pWnd->GetSafeHwnd() != NULL ? new CClientDC(pWnd) : NULL;
    m_nCursorIndex = nIndex;
    if (nIndex >= 0)
        for (int i = 0; i < 2; ++i)
        {
            if (m_apTrend[i] != NULL)
                m_apTrend[i]->MoveCursorTo(nIndex, this, pDC);
            if (m_apVolume[i] != NULL)
                m_apVolume[i]->MoveCursorTo(nIndex, this, pDC);
        }
    delete pDC;
}

void CCutSHSZIndex::SetZoom(int nStep)
{
    const int nLevel = m_nZoomLevel < 0 ? 0 : m_nZoomLevel + nStep;
    if (nLevel < 0 || nLevel > 7 || nLevel == m_nZoomLevel)
        return;
    m_nZoomLevel = nLevel;
    m_rectRepaint = m_rect;
    if (m_pView != NULL)
        m_pView->OnObjectChanged(this);
}

void CCutSHSZIndex::Serialize(CArchive& ar)
{
    CCutBase::Serialize(ar);
    if (ar.IsStoring())
    {
        for (StockEntry& entry : m_entries)
            entry.Serialize(ar);
        return;
    }
    for (StockEntry& entry : m_entries)
        entry.Serialize(ar);
    // A page read from a page file builds its figures and series as a new
    // one does, so that it shows its indexes at once.
    if (m_apTrend[0] == NULL)
        CreateFigures(NULL);
    m_nListReady = m_entries[0].IsBlank() || m_entries[1].IsBlank() ? 0 : 1;
    LoadSeries();
}

CCutBase* CreateSHSZIndexPage(const PageCreation& creation)
{
    CCutSHSZIndex* pPage = new CCutSHSZIndex(creation.pHost, creation.pEntry);
    pPage->RequestData();
    return pPage;
}
