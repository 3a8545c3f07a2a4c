/*
 * Builds one pane page from a title, a quote table and a small trend, and keeps the three on the
 * same security. The constructor makes the children, LayoutChildren stacks them from the top down,
 * and m_bFull decides whether the table takes part. A new security goes to the children first and
 * then out as one batch of requests. Methods test the child pointers because a page built without
 * a security, or one after RemoveAll, has none.
 */
#include "chart/side/CutRIndexTrendPage.h"
#include "base/StockEntry.h"
#include "chart/side/DrawRIndexTable.h"
#include "chart/side/DrawRTitleTable.h"
#include "chart/side/SideRequestBatch.h"
#include "chart/trend/CutStockTrend.h"
#include "chart/viewhost/KqView.h"
#include <new>

namespace {
enum
{
    TITLE_CLICK_COMMAND = 29856,
    TREND_SMALL = 0x4000,
};

// Both the press and the hand cursor test this rectangle, so the hand appears where a press works;
// a title starting at x = 100 reacts from x = 90.
RECT Widened(const RECT& rect)
{
    RECT r = rect;
    r.left -= 10;
    return r;
}
} // namespace

CCutRIndexTrendPage::CCutRIndexTrendPage(StockEntry* pStock, CKqView* pView)
    : CCutBase(NULL, 0, pView, 0), m_pTitle(NULL), m_pTable(NULL), m_pTrend(NULL), m_bFull(FALSE)
{
    m_pView = pView;
    m_stock.MakeBlank();
    SetName("[大盘-右小图基本信息]");
    if (pStock == NULL)
        return;
    m_stock = *pStock;
    // The base version is called by name: this class's own SetStock returns early while m_pTrend
    // is null, as it still is here.
    CKqDrawObj::SetStock(pStock);
    m_pTitle = new (std::nothrow) CDrawRTitleTable;
    if (m_pTitle != NULL)
    {
        m_pTitle->SetView(pView);
        m_pTitle->BuildTitle(pView);
        m_pTitle->SetStocks(pStock, 1, pView);
        AddFigure(m_pTitle);
    }
    m_pTable = new (std::nothrow) CDrawRIndexTable;
    if (m_pTable != NULL)
    {
        m_pTable->SetView(pView);
        m_pTable->BuildFields(pView);
        m_pTable->SetStocks(pStock, 1, pView);
        AddFigure(m_pTable);
    }
    // A nothrow new covers only the object's own memory; the try also catches a bad_alloc thrown
    // inside the trend's constructor, which leaves a page without a trend.
    try
    {
        m_pTrend = new CCutStockTrend(pView, pStock, TREND_SMALL);
    }
    catch (const std::bad_alloc&)
    {
        m_pTrend = NULL;
    }
    if (m_pTrend != NULL)
    {
        m_pTrend->SetName("[大盘-右小图势]");
        m_pTrend->AddStyle(TREND_SMALL);
        m_pTrend->SetActive(FALSE);
        AddPageChild(m_pTrend);
    }
    AddState(0x18);
}

CCutRIndexTrendPage::~CCutRIndexTrendPage()
{
    // Called while this class's override still applies; from the base destructor a virtual call
    // would no longer reach it.
    RemoveAll();
}

void CCutRIndexTrendPage::RemoveAll()
{
    if (m_pView != NULL && m_pTrend != NULL)
        m_pTrend->DetachFiguresFromView(NULL, 1);
    if (m_pTrend != NULL)
        m_pTrend->RemoveAll();
    // With the pointers cleared, a second call, such as the destructor's after an explicit one,
    // skips the trend.
    m_pTitle = NULL;
    m_pTable = NULL;
    m_pTrend = NULL;
    CCutBase::RemoveAll();
}

int CCutRIndexTrendPage::RegisterWithView(CKqView* pView, int bAddSelf)
{
    CCutBase::RegisterWithView(pView, bAddSelf);
    if (m_pTrend != NULL && pView != NULL)
        m_pTrend->RegisterWithView(pView, 1);
    return 1;
}

void CCutRIndexTrendPage::DetachFiguresFromView(CKqBase* pFigure, int bWithPage)
{
    if (m_pTrend != NULL && pFigure == NULL)
        m_pTrend->DetachFiguresFromView(NULL, 1);
    CCutBase::DetachFiguresFromView(pFigure, bWithPage);
}

int CCutRIndexTrendPage::SetRect(const RECT* pRect, CKqView* pNotifyTarget)
{
    const int nTaken = CKqDrawObj::SetRect(pRect, pNotifyTarget);
    if (nTaken)
        LayoutChildren(&m_rect, m_pView, 0);
    return nTaken;
}

int CCutRIndexTrendPage::LayoutChildren(const RECT* pRect, CKqView*, int bProportion)
{
    // A page built without a security has no children to place.
    if (pRect == NULL || m_pTitle == NULL || m_pTable == NULL || m_pTrend == NULL)
        return 0;
    const RECT R = *pRect;
    RECT title = R;
    // Cutting the title at the page's bottom leaves an area of height 0 on a very low page.
    title.bottom = std::min(R.bottom, (LONG)(R.top + m_pTitle->GetTitleHeight()));
    m_pTitle->SetRect(&title, NULL);
    m_pTitle->Show(1, NULL);
    RECT area = R;
    area.top = title.bottom;
    if (m_bFull)
    {
        RECT trend = area;
        trend.bottom = std::max(trend.top, R.bottom - 3);
        m_pTable->Show(0, NULL);
        m_pTrend->SetRect(&trend, NULL);
        return 1;
    }
    const int nArea = std::max(0L, area.bottom - area.top);
    int nTable = nArea / 2;
    RECT both;
    // Keeps the earlier split instead of halves. The union includes the 10 pixel gap: a table of
    // 100 above a trend of 200 spans 310, so an area of 620 gives the table 620 * 100 / 310 = 200.
    // Two empty rectangles make UnionRect fail, and the halves stay.
    if (bProportion && ::UnionRect(&both, &m_pTrend->m_rect, &m_pTable->m_rect) && both.bottom > both.top)
        nTable = (int)((long long)nArea * m_pTable->m_rect.Height() / (both.bottom - both.top));
    RECT table = area;
    table.bottom = area.top + nTable;
    m_pTable->SetRect(&table, NULL);
    m_pTable->Show(1, NULL);
    RECT trend = area;
    // For a page from 0 to 403 with a title of 20, the table takes 20 to 211 and the trend 221 to
    // 400; the min and max keep the trend from turning upside down on a low page.
    trend.top = std::min(area.bottom, table.bottom + 10);
    trend.bottom = std::max(trend.top, R.bottom - 3);
    m_pTrend->SetRect(&trend, NULL);
    if (m_pView != NULL)
        m_pView->OnObjectChanged(this);
    return 1;
}

int CCutRIndexTrendPage::OnMouseButton(int, int, int, int)
{
    if (m_pTrend == NULL || !m_pTrend->IsStyle(TREND_SMALL))
        return 0;
    // The table shows again when the trend leaves full mode.
    if (m_pTable != NULL)
        m_pTable->Show(m_bFull ? 1 : 0, NULL);
    // LayoutChildren reads the flag, so it must flip before the layout.
    m_bFull = !m_bFull;
    LayoutChildren(&m_rect, m_pView, 0);
    return 0;
}

int CCutRIndexTrendPage::OnLButtonDown(int, POINT point)
{
    if (m_pTitle == NULL)
        return 0;
    const RECT r = Widened(m_pTitle->m_rect);
    if (!::PtInRect(&r, point))
        return 0;
    if (m_pView != NULL)
        m_pView->OnPageCommand(TITLE_CLICK_COMMAND, 0);
    return 1;
}

int CCutRIndexTrendPage::OnSetCursor(int, POINT point)
{
    if (m_pTitle == NULL)
        return 0;
    const RECT r = Widened(m_pTitle->m_rect);
    HCURSOR hHand = ::LoadCursor(NULL, IDC_HAND);
    if (!::PtInRect(&r, point) || hHand == NULL)
        return 0;
    ::SetCursor(hHand);
    return 1;
}

void CCutRIndexTrendPage::SetStock(const StockEntry* pEntry)
{
    if (pEntry == NULL || m_pTrend == NULL)
        return;
    // The same security again changes nothing and sends nothing.
    if (memcmp(&m_stock.m_key, &pEntry->m_key, sizeof(StockEntry) - sizeof(void*)) == 0)
        return;
    m_stock = *pEntry;
    // The trend and the requests below use the base class's m_pStock, so this call has to precede
    // them.
    CKqDrawObj::SetStock(pEntry);
    if (m_pTitle != NULL)
        m_pTitle->SetStocks(pEntry, 1, m_pView);
    if (m_pTable != NULL)
        m_pTable->SetStocks(pEntry, 1, m_pView);
    m_pTrend->SetPageStock(m_pStock);
    SubmitPageRequests();
}

CString CCutRIndexTrendPage::GetNameAt(POINT point) const
{
    if (m_pTable != NULL && m_pTrend != NULL)
        return ::PtInRect(&m_pTable->m_rect, point) ? m_pTable->GetName() : m_pTrend->GetName();
    return GetName();
}

int CCutRIndexTrendPage::SubmitPageRequests()
{
    if (m_pTrend == NULL)
        return 0;
    return SubmitSideBatch(m_pView, m_pStock, [this](BYTE cIndex, CPtrArray& packets, CDWordArray& lengths) {
        AddPageRequests(cIndex, packets, lengths);
    });
}

void CCutRIndexTrendPage::AddPageRequests(BYTE cIndex, CPtrArray& packets, CDWordArray& lengths)
{
    if (m_pTrend == NULL)
        return;
    int nLength = 0;
    BYTE* pTable = m_pTable != NULL ? m_pTable->MakeRealTimeRequest(cIndex, &nLength) : NULL;
    AppendPacket(pTable, nLength, packets, lengths);
    // Reset so that the table's length cannot be taken for the trend's.
    nLength = 0;
    BYTE* pTrend = m_pTrend->MakeTrendRequest(0, cIndex, &nLength, &packets, &lengths);
    AppendPacket(pTrend, nLength, packets, lengths);
}
