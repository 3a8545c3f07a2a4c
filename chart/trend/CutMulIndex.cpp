#include "chart/trend/CutMulIndex.h"
#include "base/CommEventRecord.h"
#include "base/PublicData.h"
#include "chart/requests/AnswerFilters.h"
#include "chart/requests/RequestSubmitter.h"
#include "chart/trend/DrawDividerBar.h"
#include "chart/trend/DrawTMajorIndexTrend.h"
#include "chart/trend/IndexPageTools.h"
#include "chart/trend/TrendFigureTools.h"
#include "chart/viewhost/KqView.h"
#include "fw/afxwin.h"
#include "market/MarketTable.h"
#include "market/MarketTables.h"
#include "market/MarketTablesLock.h"
#include "market/PacketHead.h"
#include "market/PimMain.h"
#include "market/StockRules.h"
#include "market/TradingTime.h"

IMPLEMENT_SERIAL(CCutMulIndex, CCutBase, 0)

namespace {
const DWORD LOWER_ROW_STYLE = 0x80000;   // the bottom row carries the time axis
const DWORD PAINTER_CLEARED = 0x40040;
const DWORD PAINTER_SET = 0x20000;
const int DIVIDER_SIZE = 5;
const int RIGHT_INSET = 2;
} // namespace

CCutMulIndex::CCutMulIndex()
{
    InitMembers();
}

CCutMulIndex::CCutMulIndex(CKqView* pView, StockEntry* pEntry) : CCutBase(NULL, 0, pView, 0)
{
    InitMembers();
    m_dwStyle |= 1;
    if (pEntry != NULL)
        CKqDrawObj::SetStock(pEntry);
    CreateFigures(pView);
    BuildIndexList(pEntry);
    m_nListReady = 1;
    LoadSeries();
}

void CCutMulIndex::InitMembers()
{
    for (int i = 0; i < MUL_INDEX_SLOTS; ++i)
        m_apFigures[i] = NULL;
    for (CDrawDividerBar*& pBar : m_apBars)
        pBar = NULL;
    m_nListReady = 0;
    m_pMouseFigure = NULL;
    m_nZoomLevel = -1;
    m_nCursorIndex = -1;
    SetName("[大盘-分类指数走势]");
}

CCutMulIndex::~CCutMulIndex()
{
}

void CCutMulIndex::CreateFigures(CKqView* pView)
{
    const RECT rectEmpty = {0, 0, 0, 0};
    for (int i = 0; i < MUL_INDEX_SLOTS; ++i)
    {
        m_apFigures[i] = new CDrawTMajorIndexTrend(rectEmpty, i < 3 ? 0 : LOWER_ROW_STYLE);
        m_apFigures[i]->GetPainter()->RemoveFlags(PAINTER_CLEARED);
        m_apFigures[i]->GetPainter()->AddFlags(PAINTER_SET);
        m_apFigures[i]->SetView(pView);
        AddFigure(m_apFigures[i]);
    }
    m_pMouseFigure = m_apFigures[0];
    m_nZoomLevel = m_apFigures[0]->GetZoomLevel();
    CDrawHorzDivider* pAcross = new CDrawHorzDivider(pView, this);
    for (int i = 0; i < 3; ++i)
    {
        pAcross->AddUpperFigure((DWORD)m_apFigures[i]->GetId());
        pAcross->AddLowerFigure((DWORD)m_apFigures[i + 3]->GetId());
    }
    m_apBars[0] = pAcross;
    for (int i = 0; i < 2; ++i)
    {
        CDrawVertDivider* pDown = new CDrawVertDivider(pView, this);
        pDown->AddLeftFigure((DWORD)m_apFigures[i]->GetId());
        pDown->AddLeftFigure((DWORD)m_apFigures[i + 3]->GetId());
        pDown->AddRightFigure((DWORD)m_apFigures[i + 1]->GetId());
        pDown->AddRightFigure((DWORD)m_apFigures[i + 4]->GetId());
        m_apBars[i + 1] = pDown;
    }
    const DWORD adwIds[3] = {0x10000, 0x11000, 0x11001};
    for (int i = 0; i < 3; ++i)
    {
        if (!m_apBars[i]->SetIdAndKind(adwIds[i], 1))
            m_apBars[i]->SetKind(1);
        AddChild(m_apBars[i]);
        AddPageChild(m_apBars[i]);
    }
}

void CCutMulIndex::BuildIndexList(const StockEntry* pEntry)
{
    for (StockEntry& entry : m_entries)
        entry.MakeBlank();
    if (pEntry == NULL)
        return;
    // The exchange's index list: its first entries are the broad indexes.
    const WORD wIndexType = (WORD)(pEntry->m_key.wMarketType & 0xFFF0);
    CMarketTablesLock lock;
    MarketTable* pTable = GetMarketTableOfType(wIndexType);
    if (pTable == NULL)
        return;
    int nTaken = 0;
    for (int i = GetFirstStockIndex(wIndexType) + MUL_INDEX_SKIPPED; i < pTable->GetStockCount() && nTaken < MUL_INDEX_SLOTS;
         ++i)
    {
        const StockEntry* pStock = pTable->GetStockAt(i);
        if (pStock == NULL || pStock->m_szName[0] == '\0' || pStock->GetCode().CompareNoCase("2D01") == 0)
            continue;
        m_entries[nTaken++].CopyFrom(pStock);
    }
}

void CCutMulIndex::LoadSeries()
{
    if (!m_nListReady)
        return;
    for (int i = 0; i < MUL_INDEX_SLOTS; ++i)
    {
        const StockEntry& entry = m_entries[i];
        const SubMarketInfo* pSub = entry.IsBlank() ? NULL : GetSubMarketInfo(entry.m_key.wMarketType);
        if (pSub == NULL)
            break;   // later slots keep no series
        const int nDecimals = GetPriceDecimals(&entry.m_key);
        m_apFigures[i]->SetValueUnit(GetPriceUnit(&entry.m_key), nDecimals < 0 ? 2 : nDecimals, 0);
        m_slots[i].m_lBasePrice = entry.m_lRefPrice;
        const int nCapacity = GetTrendPointCount(entry.m_key.wMarketType);
        m_apFigures[i]->SetDataCount(nCapacity);
        m_slots[i].Allocate(nCapacity, false);
        UpdateSlot(i, 0);
        m_apFigures[i]->SetBasePrice(m_slots[i].m_lBasePrice);
    }
}

void CCutMulIndex::UpdateSlot(int nSlot, int nFirst)
{
    IndexSeries& slot = m_slots[nSlot];
    if (!slot.IsAllocated())
        return;
    void* apArrays[1] = {slot.Points()};
    const TrendSeriesUpdate update = slot.MakeUpdate(nFirst, apArrays, 1);
    m_apFigures[nSlot]->OnUpdate(&update, m_pView);
}

int CCutMulIndex::ChangeStock(StockEntry* pEntry)
{
    // The page's indexes stay; their series load again.
    LoadSeries();
    RequestData();
    return pEntry != NULL ? 1 : 0;
}

int CCutMulIndex::SetRect(const RECT* pRect, CKqView* pNotifyTarget)
{
    const CRect rectOld = m_rect;
    const int nResult = CKqDrawObj::SetRect(pRect, pNotifyTarget);
    if (pRect != NULL && (rectOld != CRect(*pRect) || m_apFigures[0] == NULL || m_apFigures[0]->m_rect.IsRectEmpty()))
        LayoutChildren(pRect, pNotifyTarget, 0);
    return nResult;
}

int CCutMulIndex::LayoutChildren(const RECT* pRect, CKqView* pView, int bKeepRatio)
{
    if (pRect == NULL || m_apFigures[0] == NULL)
        return 1;
    if (pView == NULL)
        pView = m_pView;
    const CRect rect(*pRect);
    const int w = rect.Width(), h = rect.Height();
    CRect rectUnion;
    rectUnion.UnionRect(&m_apFigures[0]->m_rect, &m_apFigures[5]->m_rect);
    const bool bRatio = bKeepRatio && rectUnion.Width() > 0 && rectUnion.Height() > 0;
    auto widthOf = [&](int i) {
        const CRect& r = m_apFigures[i]->m_rect;
        return bRatio && !r.IsRectEmpty() ? (int)((double)r.Width() / rectUnion.Width() * w) : w / 3;
    };
    auto heightOf = [&](int i) {
        const CRect& r = m_apFigures[i]->m_rect;
        return bRatio && !r.IsRectEmpty() ? (int)((double)r.Height() / rectUnion.Height() * h) : h / 2;
    };
    CRect rects[MUL_INDEX_SLOTS];
    int nLeft = rect.left;
    for (int i = 0; i < 3; ++i)
    {
        const int nRight = i == 2 ? rect.right - RIGHT_INSET : nLeft + widthOf(i);
        rects[i] = CRect(nLeft, rect.top, nRight, rect.top + heightOf(i));
        nLeft = nRight;
    }
    const int nMiddle = rects[0].bottom;
    nLeft = rect.left;
    for (int i = 3; i < 6; ++i)
    {
        const int nRight = i == 5 ? rect.right - RIGHT_INSET : nLeft + widthOf(i);
        rects[i] = CRect(nLeft, nMiddle, nRight, rect.bottom);
        nLeft = nRight;
    }
    for (int i = 0; i < MUL_INDEX_SLOTS; ++i)
        m_apFigures[i]->Move(&rects[i]);
    const CRect rectBars[3] = {CRect(rect.left, nMiddle, rect.right, nMiddle + DIVIDER_SIZE),
                               CRect(rects[0].right, rect.top, rects[0].right + DIVIDER_SIZE, rect.bottom),
                               CRect(rects[1].right, rect.top, rects[1].right + DIVIDER_SIZE, rect.bottom)};
    for (int i = 0; i < 3; ++i)
    {
        m_apBars[i]->CKqDrawObj::SetRect(&rectBars[i], NULL);
        m_apBars[i]->ApplyPosition();
    }
    m_rectRepaint = m_rect;
    if (pView != NULL)
        pView->OnObjectChanged(this);
    return 1;
}

void CCutMulIndex::GetSlotTitle(int nSlot, TitleValueItem items[3], int* pnCount) const
{
    const IndexSeries& slot = m_slots[nSlot];
    *pnCount = MakeIndexTitle(m_entries[nSlot], slot.GetPoints() != NULL ? slot.m_nPointCount : 0,
                              slot.GetLastPrice(), slot.m_lBasePrice, items);
}

void CCutMulIndex::Draw(CDC* pDC, int, int)
{
    if (pDC == NULL)
        return;
    for (CDrawDividerBar* pBar : m_apBars)
        if (pBar != NULL && pBar->HasFigures())
            pBar->Draw(pDC, 0, 0);
    for (int i = 0; i < MUL_INDEX_SLOTS; ++i)
    {
        if (m_apFigures[i] == NULL || !m_apFigures[i]->IsVisible() || m_entries[i].IsBlank())
            continue;
        TitleValueItem items[3];
        int nCount = 0;
        GetSlotTitle(i, items, &nCount);
        TitleValueItem* apItems[4] = {};
        for (int k = 0; k < nCount; ++k)
            apItems[k] = &items[k];
        CFigurePainter* pPainter = m_apFigures[i]->GetPainter();
        pPainter->BeginDraw(pDC);
        pPainter->DrawTitleItems(apItems);
        pPainter->EndDraw();
    }
}

void CCutMulIndex::MakeRequests(BYTE cSerial, CPtrArray& packets, CDWordArray& lengths, CPtrArray* pStocks)
{
    for (int i = 0; i < MUL_INDEX_SLOTS; ++i)
    {
        if (m_apFigures[i] == NULL)
            continue;
        packets.Add(NewIndexRequest(0x0703, cSerial, m_apFigures[i], m_entries[i].m_key));
        lengths.Add(INDEX_REQUEST_SIZE);
        if (pStocks != NULL)
            pStocks->Add(&m_entries[i]);
    }
}

void CCutMulIndex::RequestData()
{
    if (m_pView == NULL || !m_nListReady)
        return;
    const BYTE cSerial = AdvanceRequestIndex(1);
    CPtrArray packets, stocks;
    CDWordArray lengths;
    MakeRequests(cSerial, packets, lengths, &stocks);
    SubmitIndexBatch(m_pView, cSerial, packets, lengths, stocks, false, false);
}

void CCutMulIndex::OnQuoteData(CommEventRecord* pEvent, CKqView* pHost)
{
    if (pEvent == NULL || pEvent->lEvent != COMM_EVENT_DATA || pEvent->lValue != COMM_DATA_COMPLETE ||
        pEvent->pPacket == NULL || pEvent->lReceived < (long)sizeof(PacketHead))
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

int CCutMulIndex::TakeAnswer(const BYTE* pPacket, int nLength)
{
    const int n = IndexAnswerCount(pPacket, nLength, 8);
    if (n < 0)
        return 0;
    const PacketHead* pHead = reinterpret_cast<const PacketHead*>(pPacket);
    for (int i = 0; i < MUL_INDEX_SLOTS; ++i)
    {
        if (m_apFigures[i] == NULL || pHead->lRequester != RequesterFieldOf(m_apFigures[i]) ||
            memcmp(&pHead->key, &m_entries[i].m_key, sizeof(StockKey)) != 0 || !m_slots[i].IsAllocated())
            continue;
        m_slots[i].TakeAnswer(pPacket + INDEX_ANSWER_RECORDS, 8, n);
        UpdateSlot(i, 0);
        return 1;
    }
    return 0;
}

int CCutMulIndex::TakeRealtimePush(const BYTE* pPacket, int nLength)
{
    int nTaken = 0;
    for (int i = 0; i < MUL_INDEX_SLOTS; ++i)
    {
        IndexPushRecord record;
        if (!m_slots[i].IsAllocated() || ReadIndexPush(this, pPacket, nLength, m_entries[i].m_key, &record) < 0)
            continue;
        const int nOld = m_slots[i].TakePush(record.nMinute, record.lPrice, record.dwCumVolume);
        if (nOld < 0)
            continue;
        UpdateSlot(i, nOld - 1);
        ++nTaken;
    }
    return nTaken;
}

int CCutMulIndex::OnKeyDown(UINT nKey, UINT nRepeat, UINT nFlags, CKqView*)
{
    const int nResult = OnCursorKey(nKey, nFlags);
    if (nResult != 0)
        return nResult;
    return OnKey((int)nKey, (int)nRepeat, nFlags);
}

int CCutMulIndex::OnKey(int nKey, int, UINT)
{
    if (nKey == VK_UP)
        SetZoom(1);
    else if (nKey == VK_DOWN)
        SetZoom(-1);
    return 0;
}

int CCutMulIndex::OnCursorKey(UINT nKey, UINT)
{
    CDrawTMajorIndexTrend* pFirst = m_apFigures[0];
    if (pFirst == NULL)
        return 0;
    const int nFirstBar = std::max(0, pFirst->GetFirstBar());
    int nTarget = m_nCursorIndex;
    const int nHandled = IndexCursorTarget(nKey, ::GetKeyState(VK_CONTROL) < 0, m_nCursorIndex, nFirstBar,
                                           pFirst->GetVisibleCount(), m_slots[0].m_nPointCount, &nTarget);
    if (nKey == VK_ESCAPE)
    {
        MoveCursor(-1, m_pView);
        return 0;
    }
    if (!nHandled)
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

void CCutMulIndex::MoveCursor(int nIndex, CKqView* pView)
{
    if (nIndex == m_nCursorIndex)
        return;
    if (pView == NULL)
        pView = m_pView;
    CWnd* pWnd = pView != NULL ? pView->GetHostWnd() : NULL;
    CClientDC* pDC = pWnd != NULL && pWnd->GetSafeHwnd() != NULL ? new CClientDC(pWnd) : NULL;
    m_nCursorIndex = nIndex;
    if (nIndex >= 0)
        for (CDrawTMajorIndexTrend* pFigure : m_apFigures)
            if (pFigure != NULL)
                pFigure->MoveCursorTo(nIndex, this, pDC);
    delete pDC;
}

void CCutMulIndex::SetZoom(int nStep)
{
    const int nLevel = m_nZoomLevel < 0 ? 0 : m_nZoomLevel + nStep;
    if (nLevel < 0 || nLevel > 7 || nLevel == m_nZoomLevel)
        return;
    m_nZoomLevel = nLevel;
    m_rectRepaint = m_rect;
    if (m_pView != NULL)
        m_pView->OnObjectChanged(this);
}

void CCutMulIndex::Serialize(CArchive& ar)
{
    CCutBase::Serialize(ar);
    if (ar.IsStoring())
    {
        for (StockEntry& entry : m_entries)
            entry.Serialize(ar);
        return;
    }
    if (m_apFigures[0] == NULL)
        CreateFigures(NULL);
    for (StockEntry& entry : m_entries)
        entry.Serialize(ar);
    m_nListReady = 1;
    LoadSeries();
}

CCutBase* CreateMulIndexPage(const PageCreation& creation)
{
    CCutMulIndex* pPage = new CCutMulIndex(creation.pHost, creation.pEntry);
    pPage->RequestData();
    return pPage;
}
