/*
 * Shows one security in a side panel: one figure at a time, picked by the id in m_nCurrentId, with
 * a title strip and an upper quote table above it where the layout has them. Figures are made on
 * first use, owned by m_created and hidden, not destroyed, when another id is shown. A switch sets
 * the id, lays the page out, submits requests and tells the view, in that order, since layout and
 * requests both read the id. LayoutChildren lets SelectTables choose m_pUpper and m_pLower, then
 * sizes the pieces and sets their visibility through ShowChildren.
 */
#include "chart/side/CutRBottom.h"
#include "grid/rightpanel/PanelCommandInfo.h"
#include "chart/side/SideHistory.h"
#include "chart/side/CutRMainManager.h"
#include "base/CommEventRecord.h"
#include "base/PublicData.h"
#include "base/RunLog.h"
#include "base/StockEntry.h"
#include "chart/requests/RequestSubmitter.h"
#include "chart/side/DrawRAverageTable.h"
#include "chart/side/DrawRDetailList.h"
#include "chart/side/DrawRShareList.h"
#include "chart/side/CutRCostDistribution.h"
#include "chart/side/DrawRForexTable.h"
#include "chart/side/DrawRFuturesQuoteTable.h"
#include "chart/side/DrawRFuturesTable.h"
#include "chart/side/DrawRHKBidAsk.h"
#include "chart/side/DrawRHKBrokerQueue.h"
#include "chart/side/DrawRHKExtData.h"
#include "chart/side/DrawRHKRelated.h"
#include "chart/side/DrawRHKStaticData.h"
#include "chart/side/DrawRHKStockTable.h"
#include "chart/side/DrawRHKTextQuote.h"
#include "chart/side/DrawRIndexTable.h"
#include "chart/side/DrawRPriceLadder.h"
#include "chart/side/DrawRStockTable.h"
#include "chart/side/DrawRTitleTable.h"
#include "chart/trend/CutStockTrend.h"
#include "chart/viewhost/KqView.h"
#include "market/PacketHead.h"
#include "market/PimMain.h"
#include "market/StockRules.h"
#include <new>

IMPLEMENT_SERIAL(CCutRBottom, CCutBase, 0)

namespace {
enum : DWORD
{
    VIEW_STYLE_SMALL = 0x2,          // the view's style bit 2
    HOST_STYLE_FILL = 0x800000,      // the view host shows every figure maximised
    SIDE_HISTORY = 0x800000,         // side-panel object of a recalled day
};


// Ids whose switch is followed by a request batch.
bool IsRequestedId(int nId)
{
    // An id outside this list, such as 40005 or 40032, makes ShowFigure switch without sending
    // anything. SwitchAfterCommand does not ask here and calls SubmitPageRequests in every case.
    return (nId >= 40000 && nId <= 40004) || nId == 40010 || (nId >= 40013 && nId <= 40017) || nId == 40019 ||
           nId == 40020 || (nId >= 40022 && nId <= 40025) || nId == 40031 || nId == 40033 || nId == 40034;
}

int Height(const RECT& r) { return r.bottom - r.top; }
} // namespace

CCutRBottom::CCutRBottom()
{
    InitFields();
}

// The base is constructed without a stock; the entry is set at the end, after InitFields has
// cleared the members. A null stock is logged and a blank entry set in its place, so the base's
// SetStock does not receive null from here.
CCutRBottom::CCutRBottom(StockEntry* pStock, CKqView* pView) : CCutBase(NULL, 0, pView, 0)
{
    InitFields();
    m_pView = pView;
    SetName("[个股-右小图基本信息]");
    if (pStock == NULL)
    {
        WriteRunLog(FormatErrorReport("DrawBaseLib", "CutRBottom", 230, "出错了"));
        StockEntry blank;
        blank.MakeBlank();
        CKqDrawObj::SetStock(&blank);
    }
    else
        CKqDrawObj::SetStock(pStock);
}

CCutRBottom::~CCutRBottom()
{
    RemoveAll();
}

// Clears the slots without destroying anything, so RemoveAll must have destroyed the figures
// before it calls this. An id of -1 means that no figure has been chosen, and LayoutChildren does
// nothing until one is.
void CCutRBottom::InitFields()
{
    m_pTitle = NULL;
    m_pStockTable = m_pBondTable = m_pFundTable = NULL;
    m_pIndexTable = NULL;
    m_pUpper = NULL;
    m_pTicksA = m_pTicksB = m_pLower = NULL;
    m_pFuturesTicks = NULL;
    m_pTrend = NULL;
    m_pIndexTrend = NULL;
    m_pCost = NULL;
    m_pCost2 = NULL;
    m_hHtml = NULL;
    m_pAverages = NULL;
    m_pLadder = NULL;
    m_apFutures[0] = m_apFutures[1] = m_apFutures[2] = NULL;
    m_pFuturesD = NULL;
    m_pForex = NULL;
    m_pForexTicks = NULL;
    m_pHKStaticStock = m_pHKStaticWarrant = NULL;
    m_pHKTextStock = m_pHKTextWarrant = NULL;
    m_pHKExtStock = m_pHKExtWarrant = NULL;
    m_pHKQuote = NULL;
    m_pHKBidAsk = NULL;
    m_pHKRelated = NULL;
    for (CDrawRHKBrokerQueue*& pPage : m_apBrokers)
        pPage = NULL;
    m_pExtra = NULL;
    m_wMaximised = 0;
    m_nPanelType = -1;
    m_nCurrentId = -1;
}

void CCutRBottom::Serialize(CArchive&)
{
}

// Destroys the figures in the reverse order of their creation. The slots must still be filled
// during the loop, because IsHostedPage recognises a page by comparing it with them; InitFields
// therefore comes later. m_created is the owning list, and the other arrays may hold the same
// pointers, so they are emptied before the base class does its own clearing.
void CCutRBottom::RemoveAll()
{
    for (INT_PTR i = m_created.GetSize() - 1; i >= 0; i--)
    {
        CKqBase* pObject = static_cast<CKqBase*>(m_created[i]);
        if (m_pView != NULL)
        {
            if (IsHostedPage(pObject))
                static_cast<CCutBase*>(pObject)->DetachFiguresFromView(NULL, 1);
            m_pView->RemoveFigure(pObject);
        }
        CKqBase::Destroy(pObject);
    }
    m_created.RemoveAll();
    m_figures.RemoveAll();
    m_pageChildren.RemoveAll();
    m_children.RemoveAll();
    // The web window is the view's: the view destroys it.
    if (m_hHtml != NULL && m_pView != NULL)
        m_pView->OnPageCommand(SMALL_FIGURE_HTML, HTML_WINDOW_DESTROY);
    // The panel type and the id survive, so the next LayoutChildren can build the same page again.
    const int nPanelType = m_nPanelType;
    const int nCurrentId = m_nCurrentId;
    InitFields();
    m_nPanelType = nPanelType;
    m_nCurrentId = nCurrentId;
    CCutBase::RemoveAll();
}

// A page without a view counts as split, so it gets no title strip above its figure.
BOOL CCutRBottom::IsSplitHost() const
{
    return m_pView == NULL || m_pView->IsInSplitView();
}

// m_created owns the object from here on, and RemoveAll destroys it. Registration with the view
// also decides who passes on server answers: OnQuoteData serves only what the view does not list.
void CCutRBottom::AddCreated(CKqBase* pObject)
{
    m_created.Add(pObject);
    if (m_pView != NULL)
        m_pView->AddFigure(pObject);
}

// A failed allocation comes in as null and goes back as null, so the slot stays empty and the next
// Make call tries again. Callers other than MakeFuturesTicks build the fields first, before the
// table gets its stock and is registered here.
template <class Table>
Table* CCutRBottom::Adopt(Table* pTable)
{
    // Every table is a figure of the page, built for the view, given the
    // page's stock and registered with the view.
    if (pTable == NULL)
        return NULL;
    AddFigure(pTable);
    pTable->SetView(m_pView);
    pTable->SetStocks(m_pStock, 1, m_pView);
    AddCreated(pTable);
    return pTable;
}

// The slot comes in by reference, so one method serves the share, bond and fund tables. nKind
// counts only when the table is made, so each slot has to be used with one kind throughout.
CDrawRStockTable* CCutRBottom::MakeStockTable(CDrawRStockTable*& pSlot, int nKind)
{
    if (pSlot == NULL)
    {
        CDrawRStockTable* pTable = new (std::nothrow) CDrawRStockTable(nKind);
        if (pTable != NULL)
            pTable->BuildFields(m_pView);
        pSlot = Adopt(pTable);
    }
    return pSlot;
}

CDrawRIndexTable* CCutRBottom::MakeIndexTable()
{
    if (m_pIndexTable == NULL)
    {
        CDrawRIndexTable* pTable = new (std::nothrow) CDrawRIndexTable;
        if (pTable != NULL)
            pTable->BuildFields(m_pView);
        m_pIndexTable = Adopt(pTable);
    }
    return m_pIndexTable;
}

// The column kind is fixed at creation: m_pTicksA goes with 0, m_pTicksB with 1 and m_pForexTicks
// with 4.
CDrawRDetailList* CCutRBottom::MakeTickList(CDrawRDetailList*& pSlot, int nColumnKind)
{
    if (pSlot == NULL)
    {
        CDrawRDetailList* pList = new (std::nothrow) CDrawRDetailList;
        if (pList != NULL)
            pList->BuildColumns(m_pView, nColumnKind);
        pSlot = Adopt(pList);
    }
    return pSlot;
}

// One list serves all futures and overseas markets, so its columns are set again at each call and
// not just at creation: the page may have moved to a market with other columns since. Type 0x5900
// is kept out of the overseas case and takes the five weighted columns.
CDrawRDetailList* CCutRBottom::MakeFuturesTicks(WORD wMarketType)
{
    if (m_pFuturesTicks == NULL)
        m_pFuturesTicks = Adopt(new (std::nothrow) CDrawRShareList);
    if (m_pFuturesTicks == NULL)
        return NULL;
    static const float s_afWeights[] = {70, 60, 50, 50, 40};
    if (wMarketType == 0x5100 || (MarketClassOf(wMarketType) == MARKET_CLASS_OVERSEAS && wMarketType != 0x5900))
        m_pFuturesTicks->SetColumnShares(m_pView, 3, NULL, 0);
    else
        m_pFuturesTicks->SetColumnShares(m_pView, 2, s_afWeights, 5);
    return m_pFuturesTicks;
}

CDrawRTitleTable* CCutRBottom::MakeTitle()
{
    if (m_pTitle == NULL)
    {
        CDrawRTitleTable* pTitle = new (std::nothrow) CDrawRTitleTable;
        if (pTitle != NULL)
            pTitle->BuildTitle(m_pView);
        m_pTitle = Adopt(pTitle);
    }
    return m_pTitle;
}

CDrawRAverageTable* CCutRBottom::MakeAverages()
{
    if (m_pAverages == NULL)
    {
        CDrawRAverageTable* pTable = new (std::nothrow) CDrawRAverageTable;
        if (pTable != NULL)
            pTable->BuildFields(m_pView);
        m_pAverages = Adopt(pTable);
    }
    return m_pAverages;
}

CDrawRTable* CCutRBottom::MakeFuturesTable(WORD wType)
{
    // A: every futures or overseas type not below; B: 0x44n1 and 0x45n1;
    // C: 0x5900.
    const int nLayout = FuturesLayoutOf(wType);
    // Layouts other than these two share slot 1, so a table found there may have been built for a
    // different one. The GetLayout test below then rebuilds its fields in place instead of making
    // a second table.
    const int n = nLayout == FUTURES_LAYOUT_OVERSEAS ? 2 : nLayout == FUTURES_LAYOUT_OTHER ? 0 : 1;
    if (m_apFutures[n] == NULL)
    {
        CDrawRFuturesQuoteTable* pTable = new (std::nothrow) CDrawRFuturesQuoteTable;
        if (pTable != NULL)
            pTable->BuildFields(m_pView, m_pStock);
        m_apFutures[n] = Adopt(pTable);
    }
    else if (m_apFutures[n]->GetLayout() != nLayout)
        m_apFutures[n]->BuildFields(m_pView, m_pStock);
    return m_apFutures[n];
}

CDrawRTable* CCutRBottom::MakeForexTable()
{
    if (m_pForex == NULL)
    {
        CDrawRForexTable* pTable = new (std::nothrow) CDrawRForexTable;
        if (pTable != NULL)
            pTable->BuildForexFields(m_pView, 0);
        m_pForex = Adopt(pTable);
    }
    return m_pForex;
}

CDrawRFuturesTable* CCutRBottom::MakeFuturesTableD()
{
    if (m_pFuturesD == NULL)
    {
        CDrawRFuturesTable* pTable = new (std::nothrow) CDrawRFuturesTable;
        if (pTable != NULL)
            pTable->BuildFields(m_pView);
        m_pFuturesD = Adopt(pTable);
    }
    return m_pFuturesD;
}

CDrawRHKStockTable* CCutRBottom::MakeHKQuoteTable()
{
    if (m_pHKQuote == NULL)
    {
        CDrawRHKStockTable* pTable = new (std::nothrow) CDrawRHKStockTable;
        if (pTable != NULL)
            pTable->BuildFields(m_pView);
        m_pHKQuote = Adopt(pTable);
    }
    return m_pHKQuote;
}

CDrawRHKTextQuote* CCutRBottom::MakeHKTextQuote(int nVariant)
{
    CDrawRHKTextQuote*& pSlot = nVariant == HK_VARIANT_STOCK ? m_pHKTextStock : m_pHKTextWarrant;
    if (pSlot == NULL)
    {
        CDrawRHKTextQuote* pTable = new (std::nothrow) CDrawRHKTextQuote(nVariant);
        if (pTable != NULL)
            pTable->BuildFields(m_pView);
        pSlot = Adopt(pTable);
    }
    return pSlot;
}

// Makes the figure on first use and returns it, or null for an id that is no Hong Kong figure;
// PlaceFigure accepts the null. Stock and warrant versions keep separate slots, so going from one
// to the other does not rebuild fields. GetHKFigure has to list the same ids.
CDrawRTable* CCutRBottom::MakeHKFigure(int nId)
{
    if (nId >= SMALL_FIGURE_HK_BUY_CODES && nId <= SMALL_FIGURE_HK_SELL_NAMES)
        return (CDrawRTable*)MakeBrokerPage(nId);
    switch (nId)
    {
    case SMALL_FIGURE_HK_RELATED:
        if (m_pHKRelated == NULL)
        {
            CDrawRHKRelated* pTable = new (std::nothrow) CDrawRHKRelated;
            if (pTable != NULL)
                pTable->BuildFields(m_pView, 3);
            m_pHKRelated = Adopt(pTable);
        }
        return (CDrawRTable*)m_pHKRelated;
    case SMALL_FIGURE_HK_BID_ASK:
        if (m_pHKBidAsk == NULL)
        {
            CDrawRHKBidAsk* pTable = new (std::nothrow) CDrawRHKBidAsk;
            if (pTable != NULL)
                pTable->BuildFields(m_pView);
            m_pHKBidAsk = Adopt(pTable);
        }
        return (CDrawRTable*)m_pHKBidAsk;
    case SMALL_FIGURE_HK_QUOTE:
        return MakeHKTextQuote(HK_VARIANT_STOCK);
    case SMALL_FIGURE_HK_WARRANT_QUOTE:
        return MakeHKTextQuote(HK_VARIANT_WARRANT);
    case SMALL_FIGURE_HK_STATIC:
    case SMALL_FIGURE_HK_WARRANT_STATIC:
    {
        CDrawRHKStaticData*& pSlot = nId == SMALL_FIGURE_HK_STATIC ? m_pHKStaticStock : m_pHKStaticWarrant;
        if (pSlot == NULL)
        {
            CDrawRHKStaticData* pTable =
                new (std::nothrow) CDrawRHKStaticData(nId == SMALL_FIGURE_HK_STATIC ? 1 : 0);
            if (pTable != NULL)
                pTable->BuildFields(m_pView);
            pSlot = Adopt(pTable);
        }
        return pSlot;
    }
    case SMALL_FIGURE_HK_VALUES:
    case SMALL_FIGURE_HK_WARRANT_VALUES:
    {
        CDrawRHKExtData*& pSlot = nId == SMALL_FIGURE_HK_VALUES ? m_pHKExtStock : m_pHKExtWarrant;
        if (pSlot == NULL)
        {
            CDrawRHKExtData* pTable = new (std::nothrow) CDrawRHKExtData;
            if (pTable != NULL)
                pTable->BuildFields(m_pView, nId == SMALL_FIGURE_HK_VALUES ? 1 : 0);
            pSlot = Adopt(pTable);
        }
        return pSlot;
    }
    default:
        return NULL;
    }
}

// Looks up without making: null means that the id is no broker page or that the page has not been
// made yet. The slot is the distance from 40014, so 40016 is slot 2. The mouse handlers use the
// result as their test for a broker page being current.
CDrawRHKBrokerQueue* CCutRBottom::GetBrokerPage(int nId) const
{
    return nId >= SMALL_FIGURE_HK_BUY_CODES && nId <= SMALL_FIGURE_HK_SELL_NAMES
               ? m_apBrokers[nId - SMALL_FIGURE_HK_BUY_CODES]
               : NULL;
}

CDrawRHKBrokerQueue* CCutRBottom::MakeBrokerPage(int nId)
{
    if (nId < SMALL_FIGURE_HK_BUY_CODES || nId > SMALL_FIGURE_HK_SELL_NAMES)
        return NULL;
    CDrawRHKBrokerQueue*& pSlot = m_apBrokers[nId - SMALL_FIGURE_HK_BUY_CODES];
    if (pSlot == NULL)
    {
        // 40014 buying numbers, 40015 selling numbers, 40016 and 40017 the
        // same sides by names.
        const bool bBuy = nId == SMALL_FIGURE_HK_BUY_CODES || nId == SMALL_FIGURE_HK_BUY_NAMES;
        // The names pages start in Chinese; OnCommand can set them to English later.
        CDrawRHKBrokerQueue* pPage = new (std::nothrow) CDrawRHKBrokerQueue(bBuy ? BROKER_SIDE_BUY : BROKER_SIDE_SELL);
        if (pPage != NULL)
            pPage->BuildFields(m_pView, nId >= SMALL_FIGURE_HK_BUY_NAMES ? BROKER_MODE_CHINESE : BROKER_MODE_NUMBERS);
        pSlot = Adopt(pPage);
    }
    return pSlot;
}

CDrawRTable* CCutRBottom::GetHKFigure(int nId) const
{
    if (GetBrokerPage(nId) != NULL)
        return (CDrawRTable*)GetBrokerPage(nId);
    switch (nId)
    {
    case SMALL_FIGURE_HK_BID_ASK:
        return (CDrawRTable*)m_pHKBidAsk;
    case SMALL_FIGURE_HK_RELATED:
        return (CDrawRTable*)m_pHKRelated;
    case SMALL_FIGURE_HK_QUOTE:
        return m_pHKTextStock;
    case SMALL_FIGURE_HK_WARRANT_QUOTE:
        return m_pHKTextWarrant;
    case SMALL_FIGURE_HK_STATIC:
        return m_pHKStaticStock;
    case SMALL_FIGURE_HK_WARRANT_STATIC:
        return m_pHKStaticWarrant;
    case SMALL_FIGURE_HK_VALUES:
        return m_pHKExtStock;
    case SMALL_FIGURE_HK_WARRANT_VALUES:
        return m_pHKExtWarrant;
    default:
        return NULL;
    }
}

CDrawRPriceLadder* CCutRBottom::MakeLadder()
{
    if (m_pLadder == NULL)
    {
        CDrawRPriceLadder* pLadder = new (std::nothrow) CDrawRPriceLadder(60, 30, 30, 40);
        if (pLadder == NULL)
            return NULL;
        AddFigure(pLadder);
        pLadder->SetView(m_pView);
        pLadder->AddStyle(0x2000);
        pLadder->SetLadderStock(m_pStock);
        AddCreated(pLadder);
        m_pLadder = pLadder;
    }
    return m_pLadder;
}

// Sets a figure below the upper table, or without that table when the figure belongs to a recalled
// day, is maximised or stands in a small view. The figure's present height h wins when bOwnHeight
// is set or the area is too low: with h = 260 an area of 200 is stretched to 260, while one of 400
// is used whole unless bOwnHeight cuts it to 260. W is a copy, so the caller's rectangle stays as
// it was.
void CCutRBottom::PlaceFigure(int nId, CKqDrawObj* pFigure, RECT W, BOOL bOwnHeight)
{
    CKqBase* pUpper = m_pUpper;
    if (pFigure == NULL)
        return;
    if (pFigure->IsStyle(SIDE_HISTORY) || IsMaximised(nId) ||
        (m_pView != NULL && (m_pView->HasViewStyle(VIEW_STYLE_SMALL) || m_pView->TestOptions(0x1000000))))
        pUpper = NULL;
    const int h = pFigure->m_rect.Height();
    if (bOwnHeight || Height(W) < h)
        W.bottom = W.top + h;
    pFigure->SetRect(&W, NULL);
    ShowChildren(pUpper, pFigure, nId, W);
}

// Adjusts W in place and returns the upper table to show, null when the figure stands alone. With
// the title ending at 30 and W from 230 to 599, a figure alone gets 31 to 596, otherwise 230 to
// 596. A page too low gives an empty area, not a negative one.
CKqBase* CCutRBottom::PlaceLowerFigure(RECT& W, int nTitleBottom, BOOL bAlone, BOOL bIndent) const
{
    CKqBase* pUpper = m_pUpper;
    if (bAlone)
    {
        pUpper = NULL;
        W.top = nTitleBottom + 1;
        if (bIndent)
            W.left += 1;
    }
    W.bottom -= 3;
    if (W.bottom < W.top)
        W.bottom = W.top;
    return pUpper;
}

CCutStockTrend* CCutRBottom::MakeTrendPage()
{
    if (m_pTrend == NULL && m_pStock != NULL)
        m_pTrend = NewTrendPage(m_pStock, 0x4000, "[商品-右小图势]");
    return m_pTrend;
}

// Types 0x1100 to 0x110F ask for index 17, all others for 26. If that entry is not found the
// page's own security stands in, so NewTrendPage is not handed a null.
StockEntry* CCutRBottom::IndexStockOfMarket() const
{
    if (m_pStock == NULL)
        return NULL;
    StockEntry* pIndex = FindIndexStock((m_pStock->m_key.wMarketType & 0xFFF0) == 0x1100 ? 17 : 26);
    return pIndex != NULL ? pIndex : m_pStock;
}

CCutStockTrend* CCutRBottom::MakeIndexTrendPage()
{
    if (m_pIndexTrend == NULL && m_pStock != NULL)
        m_pIndexTrend = NewTrendPage(IndexStockOfMarket(), 0x84000, "[个股-右小图指]");
    return m_pIndexTrend;
}

// A nothrow new would not cover a bad_alloc thrown inside the constructor, hence the try block.
// The page joins m_created without Adopt, and the view learns of it by RegisterWithView. Callers
// must keep the result in m_pTrend or m_pIndexTrend, since IsHostedPage knows the page only by
// those slots.
CCutStockTrend* CCutRBottom::NewTrendPage(StockEntry* pStock, DWORD dwFlags, LPCSTR lpszName)
{
    CCutStockTrend* pPage = NULL;
    try
    {
        pPage = new CCutStockTrend(m_pView, pStock, dwFlags);
    }
    catch (const std::bad_alloc&)
    {
        return NULL;
    }
    pPage->SetName(lpszName);
    pPage->AddStyle(KQSTYLE_INACTIVE | dwFlags);
    pPage->SetActive(FALSE);
    pPage->SetParent(this);
    m_created.Add(pPage);
    if (m_pView != NULL)
        pPage->RegisterWithView(m_pView, 1);
    return pPage;
}

CCutRCostDistribution* CCutRBottom::MakeCostPage(int nMode)
{
    CCutRCostDistribution*& pSlot = nMode == 0 ? m_pCost : m_pCost2;
    if (pSlot != NULL)
        return pSlot;
    CCutRCostDistribution* pPage = new (std::nothrow) CCutRCostDistribution(m_pStock, m_pView, nMode);
    if (pPage == NULL)
        return NULL;
    if (nMode == 0)
        pPage->SetName("[个股-右小图成]");
    pPage->SetParent(this);
    pPage->CreateFigure(nMode == 0 ? SMALL_FIGURE_COST : SMALL_FIGURE_COST_2, NULL);
    m_created.Add(pPage);
    if (m_pView != NULL)
        pPage->RegisterWithView(m_pView, 1);
    return pSlot = pPage;
}

// These four are the pages with figures of their own, and the casts to CCutBase in RemoveAll and
// ShowChildren rest on this answer. A further kind of page made here must be added, or its figures
// would be neither detached nor shown with it.
bool CCutRBottom::IsHostedPage(const CKqBase* pObject) const
{
    return pObject != NULL &&
           (pObject == m_pTrend || pObject == m_pIndexTrend || pObject == m_pCost || pObject == m_pCost2);
}

// The view creates and destroys the window; this page only keeps the handle, found by its control
// id. IsWindow is asked because the window may have gone in the meantime, and a dead handle is
// forgotten before a new window is requested.
HWND CCutRBottom::MakeHtmlWindow()
{
    if (m_hHtml != NULL && ::IsWindow(m_hHtml))
        return m_hHtml;
    m_hHtml = NULL;
    HWND hView = m_pView != NULL ? m_pView->GetHwnd() : NULL;
    if (hView == NULL || m_pView->OnPageCommand(SMALL_FIGURE_HTML, HTML_WINDOW_CREATE) == 0)
        return NULL;
    m_hHtml = ::GetDlgItem(hView, HTML_WINDOW_ID);
    return m_hHtml;
}

// Chooses the upper table and the lower list from the market class and the current id, making them
// on first use. The title and web ids want neither. Otherwise a page outside a split view gets
// both whatever its id, while in a split view a futures or forex page gets only the one its id
// names. Null is a valid choice: nothing is shown in that place. Without a stock the earlier
// choice stays.
void CCutRBottom::SelectTables()
{
    if (m_pStock == NULL)
        return;
    if (m_nCurrentId == SMALL_FIGURE_TITLE || m_nCurrentId == SMALL_FIGURE_HTML)
    {
        m_pUpper = NULL;
        m_pLower = NULL;
        return;
    }
    const WORD T = m_pStock->m_key.wMarketType;
    const BOOL bSplit = IsSplitHost();
    const int nId = m_nCurrentId;
    switch (MarketClassOf(T))
    {
    case MARKET_CLASS_FUTURES:
    case MARKET_CLASS_OVERSEAS:
        m_pUpper = !bSplit || nId == 40026 || nId == 40000 ? MakeFuturesTable(T) : NULL;
        m_pLower = !bSplit || nId == 40025 ? MakeFuturesTicks(T) : NULL;
        return;
    case MARKET_CLASS_HK:
        // A text quote above on the small page styles of a small view, else
        // the headline table.
        if (GetDisplaySettings()->TestPageStyle(0x84) != 0 && m_pView != NULL &&
            m_pView->HasViewStyle(VIEW_STYLE_SMALL))
            m_pUpper = MakeHKTextQuote(MarketKindOf(T) == 3 ? HK_VARIANT_WARRANT : HK_VARIANT_STOCK);
        else
            m_pUpper = MakeHKQuoteTable();
        m_pLower = MakeTickList(m_pTicksA, 0);
        return;
    case MARKET_CLASS_SHSZ:
        break;
    default:
        if (T >= 0x8000 && T <= 0x8FFF)
        {
            m_pUpper = !bSplit || nId == 40026 || nId == 40027 ? MakeForexTable() : NULL;
            m_pLower = !bSplit || nId == 40010 || nId == 40025 ? MakeTickList(m_pForexTicks, 4) : NULL;
        }
        return;
    }
    // Bond, fund and index are tested before shares, and for them a split view shows the upper
    // table only at id 40000. Shares keep it at 40012, 40021, 40026 and 40027 as well.
    const int nKind = MarketKindOf(T);
    const bool bQuoteOnly = !bSplit || nId == 40000;
    if (nKind == MARKET_KIND_GOV_BOND)
        m_pUpper = bQuoteOnly ? MakeStockTable(m_pBondTable, STOCK_TABLE_BOND) : NULL;
    else if (nKind == MARKET_KIND_FUND || nKind == 8)
        m_pUpper = bQuoteOnly ? MakeStockTable(m_pFundTable, STOCK_TABLE_FUND) : NULL;
    else if (IsExchangeIndex(T))
        m_pUpper = bQuoteOnly ? MakeIndexTable() : NULL;
    else if (!bSplit || nId == 40000 || nId == 40012 || nId == 40021 || nId == 40026 || nId == 40027)
        m_pUpper = MakeStockTable(m_pStockTable, STOCK_TABLE_SHARE);
    else
        m_pUpper = NULL;
    // Types 0x1200 to 0x120F get a list with columns of their own at every id that reaches this
    // point, split view or not.
    if ((T & 0xFFF0) == 0x1200)
        m_pLower = MakeTickList(m_pTicksB, 1);
    else if (!bSplit || nId == 40010 || nId == 40025)
        m_pLower = MakeTickList(m_pTicksA, 0);
    else
        m_pLower = NULL;
}

// The bit is the id's place in the table: 40001 gives 1, 40030 in fifth place gives 16 and 40031
// in the last place gives 2048. Ids not listed give 0, so IsMaximised refuses them and the toggle
// in OnMouseButton changes nothing. The result is cast to a WORD there, so the table has room for
// 16 ids.
int CCutRBottom::MaximisedBit(int nId) const
{
    static const int s_anIds[] = {40001, 40002, 40003, 40004, 40030, 40005, 40006, 40007,
                                  40008, 40032, 40034, 40031};
    for (int i = 0; i < (int)(sizeof(s_anIds) / sizeof(s_anIds[0])); i++)
        if (s_anIds[i] == nId)
            return 1 << i;
    return 0;
}

BOOL CCutRBottom::IsMaximised(int nId) const
{
    const int nBit = MaximisedBit(nId);
    if (nBit == 0)
        return FALSE;
    return (m_wMaximised & nBit) != 0 || (m_pView != NULL && m_pView->TestOptions(HOST_STYLE_FILL));
}

int CCutRBottom::SetRect(const RECT* pRect, CKqView* pNotifyTarget)
{
    const int nTaken = CKqDrawObj::SetRect(pRect, pNotifyTarget);
    if (nTaken)
        LayoutChildren(&m_rect, m_pView, 1);
    return nTaken;
}

// Sets the visibility of everything in m_created in one pass: the two given objects, m_pExtra and,
// outside a split view, the title are shown, all others hidden. A figure missing from m_created
// would keep its old state. Either object may be null.
void CCutRBottom::ShowChildren(CKqBase* pUpper, CKqBase* pFigure, int nId, const RECT&)
{
    const BOOL bSplit = IsSplitHost();
    for (INT_PTR i = 0; i < m_created.GetSize(); i++)
    {
        CKqBase* pObject = static_cast<CKqBase*>(m_created[i]);
        const BOOL bShow = pObject == pUpper || pObject == pFigure || pObject == m_pExtra ||
                           (pObject == m_pTitle && !bSplit);
        if (IsHostedPage(pObject))
        {
            // A hosted page shows and hides with its figures.
            CCutBase* pPage = static_cast<CCutBase*>(pObject);
            for (int j = 0; j < pPage->GetFigureCount(); j++)
                pPage->GetFigure(j)->Show(bShow, NULL);
        }
        pObject->Show(bShow, NULL);
    }
    if (m_pView != NULL)
    {
        if (m_hHtml != NULL)
            m_pView->OnPageCommand(SMALL_FIGURE_HTML, nId == SMALL_FIGURE_HTML ? HTML_WINDOW_SHOW : HTML_WINDOW_HIDE);
        m_pView->OnObjectChanged(this);
    }
}

// Places the pieces for the current id, making figures where needed. A page of 0 to 600 with a
// title of 30 and an upper table 200 high gives title 0 to 30, table 30 to 230 and a lower area W
// of 230 to 599, which the cases then trim for their figures. Returns 0 when no id has been chosen
// or no rectangle is given, else 1.
int CCutRBottom::LayoutChildren(const RECT* pRect, CKqView* pView, int)
{
    if (m_nCurrentId == -1 || pRect == NULL)
        return 0;
    if (pView != NULL && m_pView == NULL)
        m_pView = pView;
    SelectTables();
    const RECT R = *pRect;
    if (m_nCurrentId == SMALL_FIGURE_TITLE)
    {
        if (MakeTitle() != NULL)
        {
            m_pTitle->SetRect(&R, NULL);
            ShowChildren(NULL, m_pTitle, m_nCurrentId, R);
        }
        return 1;
    }
    // SelectTables may just have picked another upper table, as after a change of market. The ones
    // left over are hidden here because some cases below return without reaching ShowChildren.
    CDrawRTable* apCandidates[] = {m_pStockTable,   m_pBondTable,    m_pFundTable,    m_pIndexTable,
                                   m_apFutures[0],  m_apFutures[1],  m_apFutures[2],  m_pForex,
                                   m_pHKQuote,      m_pHKTextStock,  m_pHKTextWarrant};
    for (CDrawRTable* pTable : apCandidates)
        if (pTable != NULL && pTable != m_pUpper)
            pTable->Show(0, NULL);
    RECT W = R;
    RECT band = R;
    int nTitleBottom = R.top;
    // A split page has no title: a visible upper table takes all of R, and the lower figure the
    // same area less one unit on each side.
    if (IsSplitHost())
    {
        if (m_pUpper != NULL && m_pUpper->IsVisible())
            m_pUpper->SetRect(&R, NULL);
        ::InflateRect(&W, -1, -1);
        band = R;
    }
    else
    {
        if (MakeTitle() != NULL)
        {
            RECT title = R;
            const int nHeight = m_pTitle->GetTitleHeight();
            title.bottom = std::min(R.bottom, (LONG)(R.top + nHeight));
            m_pTitle->SetRect(&title, NULL);
            nTitleBottom = m_pTitle->m_rect.bottom;
        }
        band.top = nTitleBottom;
        if (m_pUpper != NULL)
        {
            RECT upper = band;
            // The table keeps its present height, at least 1 and at most down to the page's
            // bottom. Where the host fills figures it takes the whole band instead; W is then
            // empty, and PlaceLowerFigure gives a maximised figure its room again from the title
            // down.
            if (!(m_pView != NULL && m_pView->TestOptions(HOST_STYLE_FILL)))
                upper.bottom = std::min(R.bottom, (LONG)(band.top + std::max(m_pUpper->m_rect.Height(), 1)));
            m_pUpper->SetRect(&upper, NULL);
            W.top = m_pUpper->m_rect.bottom;
        }
        else
            W.top = band.top;
        W.bottom = R.bottom - 1;
    }
    if (Height(W) < 1)
        W.bottom = W.top;
    if (W.right - W.left < 1)
        W.right = W.left;
    const BOOL bSmallView = m_pView != NULL && m_pView->HasViewStyle(VIEW_STYLE_SMALL);
    switch (m_nCurrentId)
    {
    case 40000:
    case 40026:
    case 40027:
    case 40029:
    case 40039:
        ShowChildren(m_pUpper, NULL, 40000, band);
        return 1;
    case SMALL_FIGURE_TICKS:
    case SMALL_FIGURE_FUTURES_TICKS:
    case SMALL_FIGURE_LADDER:
    {
        // The ladder is made here if missing, the lists come from SelectTables. Without a figure
        // ShowChildren still runs, so the figure shown before disappears.
        CKqDrawObj* pFigure = m_nCurrentId == SMALL_FIGURE_LADDER ? (CKqDrawObj*)MakeLadder() : m_pLower;
        const BOOL bAlone =
            pFigure != NULL && (pFigure->IsStyle(SIDE_HISTORY) || IsMaximised(m_nCurrentId) || bSmallView);
        CKqBase* pUpper = PlaceLowerFigure(W, nTitleBottom, bAlone, FALSE);
        if (pFigure != NULL)
            pFigure->SetRect(&W, NULL);
        ShowChildren(pUpper, pFigure, m_nCurrentId, W);
        return 1;
    }
    case SMALL_FIGURE_TREND:
    case SMALL_FIGURE_INDEX_TREND:
    {
        CCutStockTrend* pPage = m_nCurrentId == SMALL_FIGURE_TREND ? MakeTrendPage() : MakeIndexTrendPage();
        if (pPage == NULL)
            return 1;
        CKqBase* pUpper = PlaceLowerFigure(W, nTitleBottom, IsMaximised(m_nCurrentId) || bSmallView, TRUE);
        ShowChildren(pUpper, pPage, m_nCurrentId, W);
        pPage->SetRect(&W, NULL);
        return 1;
    }
    case SMALL_FIGURE_COST:
    {
        if (MakeCostPage(0) == NULL)
            return 1;
        W.top = R.top;
        W.bottom = std::max(W.top, W.bottom - 3);
        m_pCost->SetRect(&W, NULL);
        if (IsSplitHost())
        {
            ShowChildren(NULL, m_pCost, m_nCurrentId, W);
            m_pCost->GetHostedFigure(1);
        }
        else
            ShowChildren(m_pUpper, m_pCost, m_nCurrentId, W);
        return 1;
    }
    case SMALL_FIGURE_COST_2:
    {
        if (MakeCostPage(1) == NULL)
            return 1;
        W.top = R.top;
        W.bottom = std::max(W.top, W.bottom - 3);
        if (!IsSplitHost())
            W.top = std::min(W.bottom, (LONG)nTitleBottom);
        m_pCost2->SetRect(&W, NULL);
        ShowChildren(NULL, m_pCost2, m_nCurrentId, W);
        // ShowChildren has just shown the title outside a split view, so it has to be hidden after
        // that call, not before.
        if (m_pTitle != NULL)
            m_pTitle->Show(0, NULL);
        if (IsSplitHost())
            m_pCost2->GetHostedFigure(1);
        return 1;
    }
    case SMALL_FIGURE_HTML:
    {
        if (m_hHtml == NULL || !::IsWindow(m_hHtml) || !::IsWindowVisible(m_hHtml))
            return 1;
        W.top = R.top + (m_pTitle != NULL ? m_pTitle->GetTitleHeight() : 0);
        W.bottom = std::max(W.top, W.bottom - 3);
        // MoveWindow takes client pixels of the view window, while the layout is in the view's
        // logical units.
        CRect window(W);
        if (m_pView != NULL)
            m_pView->LogicalToDeviceRect(&window);
        ::MoveWindow(m_hHtml, window.left, window.top, window.Width(), window.Height(), TRUE);
        ShowChildren(NULL, NULL, m_nCurrentId, W);
        return 1;
    }
    case SMALL_FIGURE_TITLE_ONLY:
        ShowChildren(NULL, NULL, m_nCurrentId, W);
        return 1;
    case SMALL_FIGURE_FUTURES_POSITIONS:
        PlaceFigure(m_nCurrentId, MakeFuturesTableD(), W, TRUE);
        return 1;
    case SMALL_FIGURE_HK_QUOTE:
    case SMALL_FIGURE_HK_BID_ASK:
    case SMALL_FIGURE_HK_BUY_CODES:
    case SMALL_FIGURE_HK_SELL_CODES:
    case SMALL_FIGURE_HK_BUY_NAMES:
    case SMALL_FIGURE_HK_SELL_NAMES:
    case SMALL_FIGURE_HK_RELATED:
    case SMALL_FIGURE_HK_STATIC:
    case SMALL_FIGURE_HK_VALUES:
    case SMALL_FIGURE_HK_WARRANT_QUOTE:
    case SMALL_FIGURE_HK_WARRANT_STATIC:
    case SMALL_FIGURE_HK_WARRANT_VALUES:
        // The broker pages keep their own height.
        PlaceFigure(m_nCurrentId, MakeHKFigure(m_nCurrentId), W,
                    m_nCurrentId >= SMALL_FIGURE_HK_BUY_CODES && m_nCurrentId <= SMALL_FIGURE_HK_RELATED);
        return 1;
    case SMALL_FIGURE_AVERAGES:
        if (GetDisplaySettings()->TestPageStyle(4) != 0)
            W.bottom -= 10;
        PlaceFigure(m_nCurrentId, MakeAverages(), W, FALSE);
        return 1;
    case SMALL_FIGURE_TICKS_ALONE:
        W.top = nTitleBottom;
        W.bottom -= 3;
        if (W.bottom < W.top)
            W.bottom = W.top;
        if (m_pLower != NULL)
            m_pLower->SetRect(&W, NULL);
        ShowChildren(NULL, m_pLower, m_nCurrentId, W);
        return 1;
    case PANEL_FINANCE:
    case PANEL_ORDER_BOOK:
    case PANEL_PLACING:
    case PANEL_BIG_ORDERS:
    case PANEL_VALUES:
    {
        // The side table of the id takes the place of the lower figure; the
        // big orders take the whole page.
        CKqBase* pUpper = m_pUpper;
        if (m_nCurrentId == PANEL_BIG_ORDERS)
        {
            pUpper = NULL;
            W = R;
        }
        else if (IsMaximised(m_nCurrentId) || bSmallView)
        {
            pUpper = NULL;
            W.top = nTitleBottom + 2;
            W.bottom -= 3;
            if (W.bottom < W.top)
                W.bottom = W.top;
        }
        ShowChildren(pUpper, NULL, m_nCurrentId, W);
        // The side table is the view's: this page only clears the room and passes it on in the
        // record. The record is a local, so its address is good only for the length of the call.
        if (m_pView != NULL)
        {
            SmallFigureRecord record;
            record.rect = W;
            record.pStock = m_pStock;
            m_pView->OnPageCommand(m_nCurrentId, (LPARAM)&record);
        }
        return 1;
    }
    default:
        // Figures of ids that are not built here: the title strip and the
        // upper table keep their places.
        return 1;
    }
}

// Returns at once for the id already shown, so a repeated command sends no new requests. The view
// is told to drop the old side table while m_nCurrentId still names it, with 0 in place of a
// record. The return value is 0 in every case.
int CCutRBottom::ShowFigure(int nId)
{
    if (nId == m_nCurrentId)
        return 0;
    // The side table of the id shown before goes.
    if (m_pView != NULL && m_nCurrentId >= PANEL_FIRST && m_nCurrentId <= PANEL_LAST)
        m_pView->OnPageCommand(m_nCurrentId, 0);
    m_nCurrentId = nId;
    // Only the index trend and the cost pages set it again below; GetStock then answers with that
    // page's security and ShowChildren keeps it visible.
    m_pExtra = NULL;
    // The figure is made before the requests because MakePageRequest asks only figures that exist
    // and returns null for a missing one.
    switch (nId)
    {
    case SMALL_FIGURE_TICKS:
    case SMALL_FIGURE_TICKS_ALONE:
        MakeTickList(m_pTicksA, 0);
        break;
    case SMALL_FIGURE_TREND:
        MakeTrendPage();
        break;
    case SMALL_FIGURE_AVERAGES:
        MakeAverages();
        break;
    case SMALL_FIGURE_LADDER:
        MakeLadder();
        break;
    case SMALL_FIGURE_INDEX_TREND:
        m_pExtra = MakeIndexTrendPage();
        break;
    case SMALL_FIGURE_COST:
        m_pExtra = MakeCostPage(0);
        break;
    case SMALL_FIGURE_COST_2:
        m_pExtra = MakeCostPage(1);
        break;
    case SMALL_FIGURE_HTML:
        MakeHtmlWindow();
        break;
    case SMALL_FIGURE_FUTURES_POSITIONS:
        MakeFuturesTableD();
        break;
    case SMALL_FIGURE_HK_BID_ASK:
    case SMALL_FIGURE_HK_BUY_CODES:
    case SMALL_FIGURE_HK_SELL_CODES:
    case SMALL_FIGURE_HK_BUY_NAMES:
    case SMALL_FIGURE_HK_SELL_NAMES:
    case SMALL_FIGURE_HK_RELATED:
    case SMALL_FIGURE_HK_STATIC:
    case SMALL_FIGURE_HK_VALUES:
    case SMALL_FIGURE_HK_WARRANT_STATIC:
    case SMALL_FIGURE_HK_WARRANT_VALUES:
        MakeHKFigure(nId);
        break;
    default:
        break;
    }
    // Laid out before the requests: a list counts the rows it asks for in
    // the rectangle it has.
    LayoutChildren(&m_rect, m_pView, 0);
    if (IsRequestedId(nId))
        SubmitPageRequests();
    if (m_pView != NULL)
    {
        SmallFigureRecord record;
        record.rect = m_rect;
        record.pStock = m_pStock;
        m_pView->OnPageCommand(nId, (LPARAM)&record);
    }
    // Laid out once more because the view may have changed its windows during the command; the web
    // window, for one, is placed only once it is visible.
    LayoutChildren(&m_rect, m_pView, 0);
    return 0;
}

// On the first call types 3 and 15 set the tick id and type 4 the trend id directly, without
// ShowFigure. ShowFigure would then return at once for the ticks, so the else branch makes the
// list and lays it out. Type 17 sets no first id and relies on ShowFigure. A page of a recalled
// day stops after the choice.
void CCutRBottom::SetPanelType(int nType)
{
    if (m_pView != NULL && (m_pView->HasViewStyle(VIEW_STYLE_SMALL) || m_pView->TestOptions(0x1000000 | 0x2000000)))
        return;
    m_nPanelType = nType;
    if (m_nCurrentId == -1)
    {
        if (nType == 3 || nType == 15)
            m_nCurrentId = SMALL_FIGURE_TICKS;
        else if (nType == 4)
            m_nCurrentId = SMALL_FIGURE_TREND;
    }
    if (IsStyle(SIDE_HISTORY))
        return;
    if (nType == 3 || nType == 15 || nType == 17)
    {
        if (m_pView != NULL && m_pView->GetHwnd() != NULL)
            ::SendMessageA(m_pView->GetHwnd(), WM_COMMAND, SMALL_FIGURE_TICKS, 0);
        if (m_nCurrentId != SMALL_FIGURE_TICKS)
            ShowFigure(SMALL_FIGURE_TICKS);
        else
        {
            // The first choice: the list is made, asked for and laid out.
            MakeTickList(m_pTicksA, 0);
            LayoutChildren(&m_rect, m_pView, 0);
        }
    }
    else if (nType == 4 && m_pView != NULL && m_pView->GetHwnd() != NULL)
        ::SendMessageA(m_pView->GetHwnd(), WM_COMMAND, SMALL_FIGURE_TREND, 0);
}

CKqBase* CCutRBottom::GetFigureForCommand(int nId)
{
    if (m_nCurrentId == SMALL_FIGURE_INDEX_TREND && nId == SMALL_FIGURE_INDEX_TREND)
        return MakeIndexTrendPage();
    if (m_nCurrentId == SMALL_FIGURE_COST)
        return m_pCost != NULL ? m_pCost->GetHostedFigure(nId) : NULL;
    if (m_nCurrentId == SMALL_FIGURE_COST_2)
        return m_pCost2 != NULL ? m_pCost2->GetHostedFigure(nId) : NULL;
    return NULL;
}

// Builds the request for the lower list; the caller owns the returned packet. The size follows the
// count in the head, 20 + 8 * nCount: 36 bytes for a count of 2 in 0x0603 and 44 for 3 in 0x0604.
// The requester field is taken from m_pLower, so the answer is addressed to the list and not to
// this page. Without a list or a stock it returns null and leaves *pnLength as it was.
BYTE* CCutRBottom::MakeTickRequest(BYTE cIndex, int* pnLength, CPtrArray* pPackets, CDWordArray* pLengths)
{
    if (m_pLower == NULL || m_pStock == NULL)
        return NULL;
    const StockKey& key = m_pStock->m_key;
    const BOOL bHistory = m_pView != NULL && m_pView->GetViewMode() == 2;
    const int nSize = bHistory ? 44 : 36;
    BYTE* pPacket = new BYTE[nSize];
    memset(pPacket, 0, nSize);
    PacketHead* pHead = reinterpret_cast<PacketHead*>(pPacket);
    pHead->cRequestIndex = cIndex;
    pHead->lRequester = RequesterFieldOf(m_pLower);
    pHead->key = key;
    memcpy(pPacket + 20, &key, sizeof(key));
    if (bHistory)
    {
        m_pLower->SetStocks(m_pStock, 1, m_pView);
        pHead->wType = 0x0604;
        pHead->nCount = 3;
        const short nAll = -1;
        memcpy(pPacket + 28, &nAll, 2);
        // The recalled day of the trend page the view hosts (its current
        // page, else this page's small trend page); 0 without one.
        long lDate = TrendPageDayOf(m_pView);
        if (lDate == 0 && m_pTrend != NULL)
            lDate = m_pTrend->GetTodayHolder().lDate;
        memcpy(pPacket + 32, &lDate, 4);
    }
    else
    {
        pHead->wType = 0x0603;
        pHead->nCount = 2;
        // The rows the list shows (counted after its layout) and two more;
        // 18 for a list without rows yet.
        const int nRows = m_pLower->GetRowsPerGroup();
        const short nTicks = (short)(nRows <= 1 ? 18 : nRows + 2);
        memcpy(pPacket + 28, &nTicks, 2);
        // Hong Kong lists get a second packet, 0x0A06 with the key alone: 20 + 8 = 28 bytes. It
        // can only travel in the arrays, so it is left out when the caller gives none.
        if (MarketClassOf(key.wMarketType) == MARKET_CLASS_HK && pPackets != NULL && pLengths != NULL)
        {
            BYTE* pPush = new BYTE[28];
            memset(pPush, 0, 28);
            PacketHead* pPushHead = reinterpret_cast<PacketHead*>(pPush);
            pPushHead->wType = 0x0A06;
            pPushHead->cRequestIndex = cIndex;
            pPushHead->lRequester = RequesterFieldOf(m_pLower);
            pPushHead->nCount = 1;
            memcpy(pPush + 20, &key, sizeof(key));
            pPackets->Add(pPush);
            pLengths->Add(28);
        }
    }
    *pnLength = nSize;
    return pPacket;
}

// Returns one packet with its length and puts any further ones into the arrays, so a caller has to
// deal with both. For the quote codes, such as the 40000 that SubmitPageRequests passes, the upper
// table is asked as well.
BYTE* CCutRBottom::MakePageRequest(BYTE cIndex, int* pnLength, int nCode, CPtrArray* pPackets,
                                   CDWordArray* pLengths)
{
    *pnLength = 0;
    int nId = m_nCurrentId;
    if (nCode == 40000 || nCode == 40012 || nCode == 40021 || nCode == 40026 || nCode == 40027 || nCode == 40029 ||
        nCode == 40039)
    {
        // The upper table's record first, then what the current id shows.
        int nLength = 0;
        BYTE* pUpper = m_pUpper != NULL ? m_pUpper->MakeRealTimeRequest(cIndex, &nLength) : NULL;
        // A futures table with an order book adds its 0x0209.
        CDrawRFuturesQuoteTable* pFutures = dynamic_cast<CDrawRFuturesQuoteTable*>(m_pUpper);
        if (pFutures != NULL && pPackets != NULL && pLengths != NULL)
        {
            int nBook = 0;
            BYTE* pBook = pFutures->MakeBookRequest(cIndex, &nBook);
            if (pBook != NULL)
            {
                pPackets->Add(pBook);
                pLengths->Add((DWORD)nBook);
            }
        }
        // If the current id shows more than the upper table, that table's packet goes into the
        // arrays and the switch below returns the other figure's request. If it shows the upper
        // table alone, the packet is itself the result. With no arrays to take it, it is freed.
        if (pUpper != NULL && pPackets != NULL && pLengths != NULL && nId != 40000 && nId != 40012 &&
            nId != 40021 && !(nId >= 40026 && nId <= 40029) && nId != 40039)
        {
            pPackets->Add(pUpper);
            pLengths->Add((DWORD)nLength);
        }
        else if (nId == 40000 || nId == 40012 || nId == 40021 || (nId >= 40026 && nId <= 40029) || nId == 40039)
        {
            *pnLength = nLength;
            return pUpper;
        }
        else
            delete[] pUpper;
    }
    switch (nId)
    {
    case SMALL_FIGURE_TICKS:
    case SMALL_FIGURE_TICKS_ALONE:
    case SMALL_FIGURE_FUTURES_TICKS:
        return MakeTickRequest(cIndex, pnLength, pPackets, pLengths);
    case SMALL_FIGURE_TREND:
        // The small trend page asks for its day like a trend page does.
        return m_pTrend != NULL ? m_pTrend->MakeTrendRequest(0, cIndex, pnLength, pPackets, pLengths) : NULL;
    case SMALL_FIGURE_INDEX_TREND:
        return m_pIndexTrend != NULL ? m_pIndexTrend->MakeTrendRequest(0, cIndex, pnLength, pPackets, pLengths)
                                     : NULL;
    case SMALL_FIGURE_AVERAGES:
        return m_pAverages != NULL ? m_pAverages->MakeAverageRequest(cIndex, pnLength) : NULL;
    case SMALL_FIGURE_HK_STATIC:
    case SMALL_FIGURE_HK_WARRANT_STATIC:
    {
        CDrawRHKStaticData* pTable = nId == SMALL_FIGURE_HK_STATIC ? m_pHKStaticStock : m_pHKStaticWarrant;
        return pTable != NULL ? pTable->MakeStaticRequest(cIndex, pnLength) : NULL;
    }
    case SMALL_FIGURE_HK_VALUES:
    case SMALL_FIGURE_HK_WARRANT_VALUES:
    {
        CDrawRHKExtData* pTable = nId == SMALL_FIGURE_HK_VALUES ? m_pHKExtStock : m_pHKExtWarrant;
        return pTable != NULL ? pTable->MakeStaticRequest(cIndex, pnLength) : NULL;
    }
    // The length stays 0 in this case, so SubmitPageRequests and AddQuoteRequests free a returned
    // packet instead of sending it.
    case SMALL_FIGURE_HK_BID_ASK:
        // The real-time request of the batch covers the book.
        return m_pHKBidAsk != NULL ? m_pHKBidAsk->MakeRequest(NULL) : NULL;
    case SMALL_FIGURE_HK_BUY_CODES:
    case SMALL_FIGURE_HK_SELL_CODES:
    case SMALL_FIGURE_HK_BUY_NAMES:
    case SMALL_FIGURE_HK_SELL_NAMES:
        return GetBrokerPage(nId) != NULL ? GetBrokerPage(nId)->MakeQueueRequest(cIndex, pnLength) : NULL;
    case PANEL_ORDER_BOOK:
    case PANEL_BIG_ORDERS:
    case PANEL_VALUES:
        return MakeSideTableRequest(nId, cIndex, pnLength, pPackets, pLengths);
    case SMALL_FIGURE_LADDER:
        if (m_pLadder == NULL)
            return NULL;
        if (m_pView != NULL && m_pView->GetViewMode() == 2)
            m_pLadder->AddStyle(SIDE_HISTORY);
        return m_pLadder->MakeLadderRequest(cIndex, pnLength);
    default:
        return NULL;
    }
}

// The side tables are the view's, so the request is made there: the command carries a
// PanelCommandInfo with the index, a place for the length and the packet arrays, and the packet
// comes back in it. It is owned here from then on and freed if no positive length came with it.
BYTE* CCutRBottom::MakeSideTableRequest(int nId, BYTE cIndex, int* pnLength, CPtrArray* pPackets,
                                        CDWordArray* pLengths)
{
    *pnLength = 0;
    if (m_pView == NULL)
        return NULL;
    short nLength = 0;
    PanelCommandInfo info;
    info.nPanelId = nId;
    info.pArea = &cIndex;
    info.pnLengthOut = &nLength;
    info.pStock = m_pStock;
    info.pPackets = pPackets;
    info.pLengths = pLengths;
    SmallFigureRecord record;
    record.rect = m_rect;
    record.pStock = m_pStock;
    record.pRequest = &info;
    m_pView->OnPageCommand(nId, (LPARAM)&record);
    if (info.pPacket == NULL || nLength <= 0)
    {
        delete[] info.pPacket;
        return NULL;
    }
    *pnLength = nLength;
    return info.pPacket;
}

// Collects what the current id needs into one cycle under a fresh index. Small views and hosts
// with option 0x1000000 send nothing here. The returned packet goes to the front, before the extra
// ones already in the array. Returns 1 when a cycle was submitted.
int CCutRBottom::SubmitPageRequests()
{
    if (m_pView == NULL || m_pView->HasViewStyle(VIEW_STYLE_SMALL) || m_pView->TestOptions(0x1000000))
        return 0;
    const BYTE cIndex = AdvanceRequestIndex(1);
    CPtrArray packets, stocks;
    CDWordArray lengths;
    int nLength = 0;
    BYTE* pPacket = MakePageRequest(cIndex, &nLength, 40000, &packets, &lengths);
    if (pPacket != NULL && nLength > 0)
    {
        packets.InsertAt(0, pPacket);
        lengths.InsertAt(0, (DWORD)nLength);
    }
    else
        delete[] pPacket;
    if (packets.GetSize() == 0)
        return 0;
    if (m_pStock != NULL)
        stocks.Add(m_pStock);
    // 0x801 contains REQUEST_FLAG_NO_PUSH, so no registrations and no reset go with the cycle. It
    // lacks REQUEST_FLAG_AT_ONCE: the batch waits, and a further cycle within 150 ms replaces the
    // requests of the same requesters.
    SubmitRequests(cIndex, &packets, &lengths, &stocks, 0x801);
    // Packets taken over left null in their slots, and delete[] ignores null; only what was not
    // taken is freed.
    for (INT_PTR i = 0; i < packets.GetSize(); i++)
        delete[] static_cast<BYTE*>(packets[i]);
    return 1;
}

void CCutRBottom::AddQuoteRequests(BYTE cSerial, CPtrArray& packets, CDWordArray& lengths)
{
    int nLength = 0;
    BYTE* pPacket = MakePageRequest(cSerial, &nLength, SMALL_FIGURE_QUOTE, &packets, &lengths);
    if (pPacket != NULL && nLength > 0)
    {
        packets.Add(pPacket);
        lengths.Add((DWORD)nLength);
    }
    else
        delete[] pPacket;
}

// With an index trend or cost page up, the answer is that page's security, which for the index
// trend is normally the market's index.
StockEntry* CCutRBottom::GetStock()
{
    if (m_pExtra != NULL)
        return m_pExtra->GetStock();
    return m_pStock;
}

void CCutRBottom::SetStock(const StockEntry* pEntry)
{
    if (pEntry == NULL)
        return;
    // An entry equal from the key on changes nothing, except on a host that fills its figures. The
    // length leaves out one pointer's size, so m_key may start at most that far into the entry, or
    // the compare would read past its end.
    if (m_pStock != NULL && !(m_pView != NULL && m_pView->TestOptions(HOST_STYLE_FILL)) &&
        memcmp(&m_pStock->m_key, &pEntry->m_key, sizeof(StockEntry) - sizeof(void*)) == 0)
        return;
    CKqDrawObj::SetStock(pEntry);
    // Layout comes before the tables get the stock: SelectTables may choose other ones for the new
    // market, and m_pUpper and m_pLower below must be the new choice.
    LayoutChildren(&m_rect, m_pView, 0);
    if (m_pUpper != NULL)
        m_pUpper->SetStocks(m_pStock, 1, m_pView);
    if (m_pLower != NULL)
        m_pLower->SetStocks(m_pStock, 1, m_pView);
    if (m_pTrend != NULL)
        m_pTrend->SetPageStock(m_pStock);
    if (m_nCurrentId == SMALL_FIGURE_INDEX_TREND && m_pIndexTrend != NULL)
        m_pIndexTrend->SetPageStock(IndexStockOfMarket());
    if (m_pAverages != NULL)
        m_pAverages->SetStocks(m_pStock, 1, m_pView);
    if (MarketClassOf(m_pStock->m_key.wMarketType) == MARKET_CLASS_HK)
    {
        CDrawRTable* apHK[] = {m_pHKTextStock,   m_pHKTextWarrant,     m_pHKStaticStock,   m_pHKStaticWarrant,
                               m_pHKExtStock,    m_pHKExtWarrant,      (CDrawRTable*)m_pHKBidAsk,
                               (CDrawRTable*)m_apBrokers[0], (CDrawRTable*)m_apBrokers[1],
                               (CDrawRTable*)m_apBrokers[2], (CDrawRTable*)m_apBrokers[3],
                               (CDrawRTable*)m_pHKRelated};
        for (CDrawRTable* pTable : apHK)
            if (pTable != NULL && pTable != m_pUpper)
                pTable->SetStocks(m_pStock, 1, m_pView);
    }
    const WORD wClass = MarketClassOf(m_pStock->m_key.wMarketType);
    if (m_pFuturesD != NULL && (wClass == MARKET_CLASS_FUTURES || wClass == MARKET_CLASS_OVERSEAS))
        m_pFuturesD->SetStocks(m_pStock, 1, m_pView);
    if (m_pLadder != NULL)
    {
        // The levels kept for the old security mean nothing for the new one, so they are cleared
        // with the change.
        m_pLadder->SetLadderStock(m_pStock);
        m_pLadder->ClearLevels();
    }
    if (m_pView != NULL)
    {
        SmallFigureRecord record;
        record.rect = m_rect;
        record.pStock = m_pStock;
        m_pView->OnPageCommand(m_nCurrentId, (LPARAM)&record);
    }
    if (!IsSplitHost() || m_nCurrentId == SMALL_FIGURE_TITLE)
        if (MakeTitle() != NULL)
            m_pTitle->SetStocks(m_pStock, 1, m_pView);
}

void CCutRBottom::OnQuoteData(CommEventRecord* pEvent, CKqView* pHost)
{
    // Objects registered with the view take their answers from it; the
    // others get them here, last created first.
    for (INT_PTR i = m_created.GetSize() - 1; i >= 0; i--)
    {
        CKqBase* pObject = static_cast<CKqBase*>(m_created[i]);
        if (m_pView == NULL || m_pView->GetFigureList()->Find(pObject) == NULL)
            pObject->OnQuoteData(pEvent, pHost);
    }
}

// The upper table is asked first, and the lower one only if it did not take the move. Hidden
// figures are passed over.
int CCutRBottom::OnMouseMove(int nA, int x, int y, int nB)
{
    if (m_pUpper != NULL && m_pUpper->IsVisible() && m_pUpper->OnMouseMove(nA, x, y, nB))
        return 1;
    return m_pLower != NULL && m_pLower->IsVisible() && m_pLower->OnMouseMove(nA, x, y, nB) ? 1 : 0;
}

// A press inside the upper table is taken without effect. On the lower figures it toggles between
// the maximised and the normal place: at 40031 the first press sets bit 2048, the second clears
// it. An id without a bit, such as 40033, is only laid out again, and where the host fills its
// figures the bits are not touched.
int CCutRBottom::OnMouseButton(int nA, int x, int y, int nB)
{
    const POINT point = {x, y};
    if (m_pUpper != NULL && m_pUpper->IsVisible() && ::PtInRect(&m_pUpper->m_rect, point))
        return 1;
    const int nId = m_nCurrentId;
    if (CDrawRHKBrokerQueue* pBrokers = GetBrokerPage(nId))
        return pBrokers->IsVisible() ? pBrokers->OnMouseButton(nA, x, y, nB) : 0;
    if (nId == SMALL_FIGURE_TICKS || nId == SMALL_FIGURE_TICKS_ALONE || nId == SMALL_FIGURE_FUTURES_TICKS ||
        nId == SMALL_FIGURE_LADDER || nId == SMALL_FIGURE_TREND || nId == SMALL_FIGURE_INDEX_TREND ||
        (nId >= 40030 && nId <= 40035))
    {
        if (!(m_pView != NULL && m_pView->TestOptions(HOST_STYLE_FILL)))
            m_wMaximised ^= (WORD)MaximisedBit(nId);
        LayoutChildren(&m_rect, m_pView, 0);
        return 1;
    }
    (void)nA;
    (void)nB;
    return 0;
}

int CCutRBottom::OnMouseWheel(int nDelta, POINT point)
{
    const int nId = m_nCurrentId;
    if ((nId == SMALL_FIGURE_TICKS || nId == SMALL_FIGURE_TICKS_ALONE || nId == SMALL_FIGURE_FUTURES_TICKS) &&
        m_pLower != NULL)
        return m_pLower->OnMouseWheel(nDelta, point);
    if (nId == SMALL_FIGURE_LADDER && m_pLadder != NULL)
        return m_pLadder->OnMouseWheel(nDelta, point);
    if (nId == SMALL_FIGURE_HK_VALUES && m_pHKExtStock != NULL)
        return m_pHKExtStock->OnMouseWheel(nDelta, point);
    if (nId == SMALL_FIGURE_HK_WARRANT_VALUES && m_pHKExtWarrant != NULL)
        return m_pHKExtWarrant->OnMouseWheel(nDelta, point);
    return 0;
}

int CCutRBottom::OnLButtonDown(int nFlags, POINT point)
{
    if (m_pTitle != NULL && m_pTitle->IsVisible() && m_pTitle->OnLButtonDown(m_nCurrentId, point))
        return 1;
    // The Hong Kong page of the id, with the id in place of the key flags.
    const int nId = m_nCurrentId;
    if (CDrawRHKBrokerQueue* pBrokers = GetBrokerPage(nId))
    {
        if (pBrokers->IsVisible() && pBrokers->OnLButtonDown(nId, point))
            return 1;
    }
    if (nId == SMALL_FIGURE_HK_RELATED && m_pHKRelated != NULL && m_pHKRelated->OnLButtonDown(nId, point))
        return 1;
    (void)nFlags;
    return 0;
}

int CCutRBottom::OnLButtonUp(int, POINT point)
{
    CDrawRHKBrokerQueue* pBrokers = GetBrokerPage(m_nCurrentId);
    return pBrokers != NULL ? pBrokers->OnLButtonUp(m_nCurrentId, point) : 0;
}

// Differs from ShowFigure in that the id is not compared with the current one and requests are
// submitted without asking IsRequestedId. OnCommand has already made the page of the new id and
// copied the queue into it.
void CCutRBottom::SwitchAfterCommand(int nId)
{
    m_nCurrentId = nId;
    m_pExtra = NULL;
    LayoutChildren(&m_rect, m_pView, 0);
    SubmitPageRequests();
    if (m_pView != NULL)
    {
        SmallFigureRecord record;
        record.rect = m_rect;
        record.pStock = m_pStock;
        m_pView->OnPageCommand(nId, (LPARAM)&record);
    }
    LayoutChildren(&m_rect, m_pView, 0);
}

// Switches the broker pages between numbers and names. The two pages of a side lie two ids apart:
// 40014 and 40016 for buying, 40015 and 40017 for selling. Commands 29988 and 29989 choose names
// in Chinese or English, 29990 goes back to numbers. The result is 0 whether or not the command
// was used.
int CCutRBottom::OnCommand(UINT nId, int)
{
    const int nCurrent = m_nCurrentId;
    if (nId == 29988 || nId == 29989)
    {
        const int nMode = nId == 29988 ? BROKER_MODE_CHINESE : BROKER_MODE_ENGLISH;
        if (nCurrent == SMALL_FIGURE_HK_BUY_CODES || nCurrent == SMALL_FIGURE_HK_SELL_CODES)
        {
            // The names page of the same side takes the mode and the queue.
            const int nNames = nCurrent + 2;
            CDrawRHKBrokerQueue* pNames = MakeBrokerPage(nNames);
            if (pNames == NULL)
                return 0;
            pNames->SetStocks(m_pStock, 1, m_pView);
            pNames->SetMode(nMode);
            // The rows are carried over, so the names page need not wait for the answer to its own
            // request.
            pNames->CopyQueue(GetBrokerPage(nCurrent));
            SwitchAfterCommand(nNames);
            return 0;
        }
        // On any other page the names pages already made take the mode in place, without a switch
        // or a request. BuildList follows SetMode so that the rows are made in the new mode.
        for (int n = SMALL_FIGURE_HK_BUY_NAMES; n <= SMALL_FIGURE_HK_SELL_NAMES; n++)
            if (CDrawRHKBrokerQueue* pNames = GetBrokerPage(n))
            {
                pNames->SetMode(nMode);
                pNames->BuildList();
            }
        return 0;
    }
    if (nId == 29990 && (nCurrent == SMALL_FIGURE_HK_BUY_NAMES || nCurrent == SMALL_FIGURE_HK_SELL_NAMES))
    {
        const int nCodes = nCurrent - 2;
        CDrawRHKBrokerQueue* pCodes = MakeBrokerPage(nCodes);
        if (pCodes == NULL)
            return 0;
        pCodes->SetStocks(m_pStock, 1, m_pView);
        pCodes->CopyQueue(GetBrokerPage(nCurrent));
        SwitchAfterCommand(nCodes);
    }
    return 0;
}

// Keys go to the figure of the current id alone. The index trend page is the only one made on
// demand here.
int CCutRBottom::OnKeyDown(UINT nKey, UINT nRepeat, UINT nFlags, CKqView* pViewHost)
{
    switch (m_nCurrentId)
    {
    case SMALL_FIGURE_TICKS:
    case SMALL_FIGURE_TICKS_ALONE:
    case SMALL_FIGURE_FUTURES_TICKS:
        return m_pLower != NULL ? m_pLower->OnKeyDown(nKey, nRepeat, nFlags, pViewHost) : 0;
    case SMALL_FIGURE_TREND:
        return m_pTrend != NULL ? m_pTrend->OnKeyDown(nKey, nRepeat, nFlags, pViewHost) : 0;
    case SMALL_FIGURE_INDEX_TREND:
        return MakeIndexTrendPage() != NULL ? m_pIndexTrend->OnKeyDown(nKey, nRepeat, nFlags, pViewHost) : 0;
    case SMALL_FIGURE_LADDER:
        return m_pLadder != NULL ? m_pLadder->OnKeyDown(nKey, nRepeat, nFlags, pViewHost) : 0;
    default:
        return 0;
    }
}

// The page paints nothing itself; its tables are figures registered with the view.
void CCutRBottom::Draw(CDC*, int, int)
{
}
