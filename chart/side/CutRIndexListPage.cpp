/*
 * Stacks a title, an index table and a list of related securities for one security, and opens
 * another security when a list row is clicked. The constructor makes the three children only when
 * it gets a security; otherwise their pointers stay null, which the other methods test before
 * using them. SetStock hands a new security to the children and then submits the requests that the
 * table and the list build for it. A click goes from the cell hit to the name in its row, to a
 * stock lookup, and ends as a message posted to a frame window.
 */
#include "chart/side/CutRIndexListPage.h"
#include "base/DragDataParam.h"
#include "base/RegisteredMessages.h"
#include "base/StockEntry.h"
#include "chart/side/DrawRDetailList.h"
#include "chart/side/DrawRIndexTable.h"
#include "chart/side/DrawTitle.h"
#include "chart/side/RTableCell.h"
#include "chart/side/SideRequestBatch.h"
#include "chart/viewhost/KqView.h"
#include "fw/afxwin.h"
#include "market/StockLookup.h"
#include <new>

namespace {
enum
{
    FONT_NAME_TITLE = 11,    // "名称标题文本"
    RELATED_LIST_KIND = 5,
    RELATED_ASKED = 20,
};

CString NameOf(const StockEntry& stock)
{
    // One byte longer than the 16 copied, so a name that fills its whole field still ends in a
    // terminator.
    char sz[17];
    memcpy(sz, stock.m_szName, 16);
    sz[16] = '\0';
    return CString(sz);
}
} // namespace

HWND SidePageFrameWindow()
{
    CWnd* pMain = AfxGetMainWnd();
    if (pMain == NULL || pMain->GetSafeHwnd() == NULL)
        return NULL;
    // The cast gives null when the main window is not a frame; the main window's own handle is
    // then the result, as it is when no active frame has a window.
    CFrameWnd* pFrame = dynamic_cast<CFrameWnd*>(pMain);
    CFrameWnd* pActive = pFrame != NULL ? pFrame->GetActiveFrame() : NULL;
    return pActive != NULL && pActive->GetSafeHwnd() != NULL ? pActive->GetSafeHwnd() : pMain->GetSafeHwnd();
}

int PostOpenSecurity(HWND hWnd, const StockKey& key)
{
    if (hWnd == NULL)
        return 0;
    // The record lives until the receiver frees it (a posted message
    // arrives after this frame is gone).
    DragDataParam* pChoice = new (std::nothrow) DragDataParam;
    if (pChoice == NULL)
        return 0;
    pChoice->SetCode(&key);
    pChoice->lKind = DRAG_KIND_POSTED;
    // A successful post hands the record to the receiver. After a failed post nobody else holds
    // it, so it is deleted here. The 1 returned means the message was queued, not that the
    // security has been opened.
    if (!::PostMessageA(hWnd, g_nMsgCompileDragData, 4096, (LPARAM)pChoice))
    {
        delete pChoice;
        return 0;
    }
    return 1;
}

CCutRIndexListPage::CCutRIndexListPage(StockEntry* pStock, CKqView* pView)
    : CCutBase(NULL, 0, pView, 0), m_pTable(NULL), m_pTitle(NULL), m_nTitleHeight(0), m_pList(NULL), m_hOpenTarget(NULL)
{
    m_pView = pView;
    m_stock.MakeBlank();
    SetName("[大盘-右小图基本信息]");
    if (pStock == NULL)
        return;
    m_stock = *pStock;
    // Qualified on purpose: this class's own SetStock returns at once while m_pList is null, as it
    // still is here.
    CKqDrawObj::SetStock(pStock);
    m_pTable = new (std::nothrow) CDrawRIndexTable;
    if (m_pTable != NULL)
    {
        m_pTable->SetView(pView);
        m_pTable->BuildFields(pView);
        m_pTable->SetStocks(pStock, 1, pView);
        AddFigure(m_pTable);
    }
    m_pTitle = new (std::nothrow) CDrawTitle(SideColor(SIDE_COLOR_NAME), FONT_NAME_TITLE);
    if (m_pTitle != NULL)
    {
        m_pTitle->SetView(pView);
        m_pTitle->SetText(NameOf(*pStock));
        // Fixes the height of the title strip for LayoutChildren: a character height of 14 gives a
        // strip of 16.
        m_nTitleHeight = m_pTitle->GetCharHeight() + 2;
        AddFigure(m_pTitle);
    }
    m_pList = new (std::nothrow) CDrawRDetailList;
    if (m_pList != NULL)
    {
        m_pList->SetView(pView);
        m_pList->BuildColumns(pView, RELATED_LIST_KIND);
        m_pList->SetName("[大盘-右小图明]");
        m_pList->SetStocks(pStock, 1, pView);
        AddFigure(m_pList);
    }
    AddState(0x18);
}

CCutRIndexListPage::~CCutRIndexListPage()
{
    // Only the pointers are dropped here; the children themselves were handed over with AddFigure.
    m_pTable = NULL;
    m_pTitle = NULL;
    m_pList = NULL;
}

int CCutRIndexListPage::SetRect(const RECT* pRect, CKqView* pNotifyTarget)
{
    const int nTaken = CKqDrawObj::SetRect(pRect, pNotifyTarget);
    if (nTaken)
        LayoutChildren(&m_rect, m_pView, 1);
    return nTaken;
}

int CCutRIndexListPage::LayoutChildren(const RECT* pRect, CKqView*, int)
{
    // A page built without a security has no children to place.
    if (pRect == NULL || m_pTable == NULL || m_pTitle == NULL || m_pList == NULL)
        return 0;
    const RECT R = *pRect;
    RECT title = R;
    title.bottom = std::min(R.bottom, (LONG)(R.top + m_nTitleHeight));
    m_pTitle->SetRect(&title, NULL);
    RECT table = R;
    table.top = title.bottom;
    // The table keeps its current height, at least 1, cut at the page's bottom. On a page from 0
    // to 300 with a title of 16 and a table height of 120, the title takes 0 to 16, the table 16
    // to 136 and the list the rest.
    table.bottom = std::min(R.bottom, (LONG)(table.top + std::max(m_pTable->m_rect.Height(), 1)));
    m_pTable->SetRect(&table, NULL);
    RECT list = R;
    // Read back from the table after its SetRect, so the list starts where the table really ends;
    // the table must therefore be placed first. If that is below the page, the list gets an empty
    // rectangle instead of a negative height.
    list.top = m_pTable->m_rect.bottom;
    if (list.bottom < list.top)
        list.bottom = list.top;
    m_pList->SetRect(&list, NULL);
    m_pTitle->Show(1, NULL);
    m_pTable->Show(1, NULL);
    m_pList->Show(1, NULL);
    if (m_pView != NULL)
        m_pView->OnObjectChanged(this);
    return 1;
}

int CCutRIndexListPage::OnMouseButton(int nA, int x, int y, int nB)
{
    if (m_pList == NULL)
        return 0;
    const int n = m_pList->HitTestCell(x, y, m_pView);
    const int nColumns = m_pList->GetColumnCount();
    if (n <= 0 || nColumns <= 0)
        return 0;
    // Hits count from 1, so n - 1 is the cell index, and taking off its remainder gives the first
    // cell of the row. With 3 columns, n = 6 is index 5, remainder 2, so the text comes from cell
    // 3, the start of the second row.
    const CString strName = m_pList->GetCellText(n - 1 - ((n - 1) % nColumns));
    StockEntry* pEntry = strName.IsEmpty() ? NULL : FindStock(strName, 0, TEXT_SEARCH_NAME, FALSE);
    if (pEntry == NULL)
        return 0;
    // A target window set in m_hOpenTarget takes precedence over the frame window. The result of
    // the post is ignored, and the base handler runs either way.
    PostOpenSecurity(m_hOpenTarget != NULL ? m_hOpenTarget : SidePageFrameWindow(), pEntry->m_key);
    return CCutBase::OnMouseButton(nA, x, y, nB);
}

int CCutRIndexListPage::OnLButtonDown(int, POINT)
{
    return 0;
}

int CCutRIndexListPage::OnSetCursor(int, POINT point)
{
    if (m_pTitle == NULL)
        return 0;
    RECT r = m_pTitle->m_rect;
    // Widens the area that shows the hand by 10 pixels to the left of the title.
    r.left -= 10;
    HCURSOR hHand = ::LoadCursor(NULL, IDC_HAND);
    if (!::PtInRect(&r, point) || hHand == NULL)
        return 0;
    ::SetCursor(hHand);
    return 1;
}

int CCutRIndexListPage::OnKeyDown(UINT nKey, UINT nRepeat, UINT nFlags, CKqView* pViewHost)
{
    return m_pList != NULL && m_pList->IsVisible() ? m_pList->OnKeyDown(nKey, nRepeat, nFlags, pViewHost) : 0;
}

int CCutRIndexListPage::OnMouseWheel(int nDelta, POINT point)
{
    return m_pList != NULL ? m_pList->OnMouseWheel(nDelta, point) : 0;
}

void CCutRIndexListPage::SetStock(const StockEntry* pEntry)
{
    // A page built without a security has no list, so it stays blank whatever is passed later.
    if (pEntry == NULL || m_pList == NULL)
        return;
    m_stock = *pEntry;
    CKqDrawObj::SetStock(pEntry);
    if (m_pTitle != NULL)
        m_pTitle->SetText(NameOf(*pEntry));
    if (m_pTable != NULL)
        m_pTable->SetStocks(pEntry, 1, m_pView);
    m_pList->SetStocks(pEntry, 1, m_pView);
    // Comes last because the table and the list build the requests and must already hold the new
    // security.
    SubmitPageRequests();
}

CString CCutRIndexListPage::GetNameAt(POINT point) const
{
    // Every point outside the table, the title included, gets the list's name; the page's own name
    // is used only when a child is missing.
    if (m_pTable != NULL && m_pList != NULL)
        return ::PtInRect(&m_pTable->m_rect, point) ? m_pTable->GetName() : m_pList->GetName();
    return GetName();
}

int CCutRIndexListPage::SubmitPageRequests()
{
    if (m_pList == NULL)
        return 0;
    return SubmitSideBatch(m_pView, m_pStock, [this](BYTE cIndex, CPtrArray& packets, CDWordArray& lengths) {
        AddPageRequests(cIndex, packets, lengths, NULL);
    });
}

void CCutRIndexListPage::AddPageRequests(BYTE cIndex, CPtrArray& packets, CDWordArray& lengths, CPtrArray* pStocks)
{
    if (m_pList == NULL)
        return;
    int nLength = 0;
    BYTE* pTable = m_pTable != NULL ? m_pTable->MakeRealTimeRequest(cIndex, &nLength) : NULL;
    AppendPacket(pTable, nLength, packets, lengths);
    // Cleared so that the table's length cannot be taken for the list's.
    nLength = 0;
    BYTE* pList = m_pList->MakeRelatedRequest(cIndex, RELATED_ASKED, &nLength, pStocks);
    AppendPacket(pList, nLength, packets, lengths);
}
