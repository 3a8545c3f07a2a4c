// The right-hand panel's small-table window: grid, layout, keys, requests.
#include "grid/rightpanel/DefRightBase.h"
#include "grid/rightpanel/DefBuySellOrder.h"
#include "grid/rightpanel/DefFinance.h"
#include "grid/rightpanel/DefMassData.h"
#include "grid/rightpanel/DefRightChartValue.h"
#include "grid/rightpanel/DefRightPlacing.h"
#include "grid/KqGridTable.h"
#include "base/RegisteredMessages.h"
#include "pages/KqChildFrame.h"
#include "pages/PageFrames.h"

// Gives the small panels their common window: it keeps the current stock, owns one grid and fits
// that grid to the client area. CreatePanel picks the derived class by id, and window creation
// then makes the grid through the virtual CreateGrid. A new stock enters through OnPanelCommand
// and SetStock, which derived panels extend to fill their tables. Keys and double clicks that
// concern the page are passed to the parent or the active view. DestroyGrid takes the grid down,
// at the latest in the destructor.
IMPLEMENT_DYNCREATE(CDefRightBase, CWnd)

BEGIN_MESSAGE_MAP(CDefRightBase, CWnd)
    ON_WM_CREATE()
    ON_WM_SIZE()
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_KEYDOWN()
    ON_WM_LBUTTONDBLCLK()
    ON_REGISTERED_MESSAGE(g_nMsgParentMsg, OnParentMsgMsg)
END_MESSAGE_MAP()

namespace {
const DWORD kGridStyle = 0x50810000;   // WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP
}

CDefRightBase::CDefRightBase() : m_pStock(NULL), m_pGrid(NULL)
{
}

CDefRightBase::~CDefRightBase()
{
    // In a destructor this runs the base version only, so a derived class with more to free must
    // do it in its own destructor.
    DestroyGrid();
}

CDefRightBase* CDefRightBase::CreatePanel(CWnd* pOwner, UINT nPanelId)
{
    if (pOwner == NULL || pOwner->m_hWnd == NULL)
        return NULL;
    CDefRightBase* pPanel = NULL;
    switch (nPanelId)
    {
    case PANEL_FINANCE: pPanel = new CDefFinance; break;
    case PANEL_ORDER_BOOK: pPanel = new CDefBuySellOrder; break;
    case PANEL_PLACING: pPanel = new CDefRightPlacing; break;
    case PANEL_BIG_ORDERS: pPanel = new CDefMassData; break;
    case PANEL_VALUES: pPanel = new CDefRightChartValue; break;
    default: return NULL;
    }
    // OnCreate runs inside this call, so the grid is made before CreateEx returns. The window
    // starts with no size, and the grid is laid out when the first real size arrives.
    if (!pPanel->CreateEx(0, NULL, NULL, WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), pOwner, nPanelId))
    {
        delete pPanel;
        return NULL;
    }
    return pPanel;
}

void CDefRightBase::DestroyGrid()
{
    if (m_pGrid == NULL)
        return;
    CKqGridTable* pGrid = m_pGrid;
    // The member is cleared first, so messages that arrive while the grid's window goes down find
    // no grid.
    m_pGrid = NULL;
    if (pGrid->m_hWnd != NULL && ::IsWindow(pGrid->m_hWnd))
        pGrid->DestroyWindow();
    delete pGrid;
}

CKqGridTable* CDefRightBase::CreateGrid()
{
    return m_pGrid;
}

CKqGridTable* CDefRightBase::MakeGrid(CKqGridTable* pGrid, UINT nId, int nRows, int nColumns, int nFixedRows,
                                      int nPaging)
{
    // The grid must not delete itself with its window, because DestroyGrid deletes it, as does the
    // failure path below. The caller therefore passes an object made with new and must not use it
    // after a null return.
    pGrid->m_bAutoDelete = 0;
    if (pGrid->Create(CRect(0, 0, 0, 0), this, nId, kGridStyle) == 0)
    {
        delete pGrid;
        return NULL;
    }
    GridInitInfo info;
    info.dwFlags = GRIDINIT_COLUMNS;
    info.nRows = nRows;
    info.nColumns = nColumns;
    info.nFixedRows = nFixedRows;
    info.nUnused1 = nPaging;
    info.nUnused2 = 0;
    pGrid->InitGrid(&info);
    return pGrid;
}

void CDefRightBase::OnPanelCommand(UINT nId, StockEntry* pStock)
{
    // An id outside the range or a null stock is ignored, and the panel keeps the stock it has.
    if (nId >= 40029 && nId <= PANEL_LAST && pStock != NULL)
        SetStock(pStock);
}

CKqGridTable* CDefRightBase::SetStock(StockEntry* pStock)
{
    if (pStock != m_pStock)
        m_pStock = pStock;
    // The grid is a child window, so it has to wait for the panel's own window. A stock set
    // earlier is only stored, the result is null, and OnCreate makes the grid later.
    if (m_pGrid == NULL && m_hWnd != NULL)
        m_pGrid = CreateGrid();
    return m_pGrid;
}

// --- window ----------------------------------------------------------------------------------

int CDefRightBase::OnCreate(LPCREATESTRUCT lpcs)
{
    if (CWnd::OnCreate(lpcs) == -1)
        return -1;
    if (m_pGrid == NULL)
        m_pGrid = CreateGrid();
    return 0;
}

void CDefRightBase::OnSize(UINT nType, int cx, int cy)
{
    CWnd::OnSize(nType, cx, cy);
    CRect rect;
    GetClientRect(&rect);
    LayoutGrid(rect);
}

void CDefRightBase::LayoutGrid(const RECT& rect)
{
    // The grid leaves the top 2 pixels of the panel free.
    if (m_pGrid != NULL && m_pGrid->m_hWnd != NULL)
        m_pGrid->MoveWindow(rect.left, rect.top + 2, rect.right - rect.left, rect.bottom - rect.top - 2, TRUE);
}

void CDefRightBase::OnPaint()
{
    CPaintDC dc(this);
    CRect rect;
    GetClientRect(&rect);
    DrawPanel(&dc, rect);
}

void CDefRightBase::DrawPanel(CDC*, const RECT&)
{
}

BOOL CDefRightBase::OnEraseBkgnd(CDC*)
{
    // TRUE reports the background as erased, so the default fill does not run; the area around the
    // grid is left to DrawPanel.
    return TRUE;
}

// --- keys and mouse ---------------------------------------------------------------------------

void CDefRightBase::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    // The keypad's plus and minus go to the parent and then also get the default handling below.
    if ((nChar == VK_ADD || nChar == VK_SUBTRACT) && GetParent() != NULL)
        GetParent()->SendMessage(WM_KEYDOWN, nChar, 0);
    if (m_pGrid == NULL || m_pGrid->m_hWnd == NULL || !m_pGrid->IsWindowVisible() ||
        (nChar != VK_UP && nChar != VK_DOWN))
    {
        Default();
        return;
    }
    GridCellRange range;
    m_pGrid->GetVisibleDataRange(range, NULL);
    int nRow = 0;
    if (nChar == VK_DOWN)
        nRow = range.maxRow + 1 < range.maxRow ? range.maxRow : range.maxRow + 1;
    else
        nRow = range.minRow - 1 > 0 ? range.minRow - 1 : 0;
    // With 20 rows and row 19 the last visible, Down asks for 20 and is brought back to 19. An
    // empty table gives -1, and no cell is focused.
    if (nRow >= m_pGrid->GetRowCount())
        nRow = m_pGrid->GetRowCount() - 1;
    if (nRow >= 0)
        m_pGrid->SetFocusCell(nRow, range.minCol > 0 ? range.minCol : 0);
    m_pGrid->SendMessage(WM_VSCROLL, nChar == VK_DOWN ? SB_LINEDOWN : SB_LINEUP, 0);
    m_pGrid->Refresh();
    (void)nRepCnt;
    (void)nFlags;
}

void CDefRightBase::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    CWnd* pParent = GetParent();
    if (pParent != NULL)
    {
        // The point is relative to this panel, so it goes through screen coordinates to become
        // relative to the parent.
        ClientToScreen(&point);
        pParent->ScreenToClient(&point);
        pParent->SendMessage(WM_LBUTTONDBLCLK, nFlags, MAKELPARAM(point.x, point.y));
    }
    Default();
}

// --- the page view's messages ---------------------------------------------------------------

LRESULT CDefRightBase::OnParentMsgMsg(WPARAM wParam, LPARAM lParam)
{
    // The message map entry leads to the virtual method, so derived panels only override
    // OnParentMsg.
    return OnParentMsg(wParam, lParam);
}

UINT CDefRightBase::KeyOfRecord(LPARAM lParam)
{
    const MSG* pRecord = (const MSG*)lParam;
    return pRecord != NULL ? (UINT)pRecord->wParam : 0;
}

LRESULT CDefRightBase::SendKeyToActiveView(UINT nKey)
{
    CKqChildFrame* pFrame = GetActiveChildFrame();
    CView* pView = pFrame != NULL ? pFrame->GetActiveCutPage() : NULL;
    if (pView == NULL || pView->m_hWnd == NULL)
        return 0;
    pView->SendMessage(WM_KEYDOWN, nKey, 0);
    return 1;
}

LRESULT CDefRightBase::OnParentMsg(WPARAM wParam, LPARAM lParam)
{
    if (m_pGrid == NULL || lParam == 0 || wParam != (WPARAM)m_pGrid)
        return 0;
    const UINT nKey = KeyOfRecord(lParam);
    // Left, Up, Right and Down have consecutive key codes, so one range test covers all four. They
    // get 0 and are not sent to the page.
    if (nKey >= VK_LEFT && nKey <= VK_DOWN)
        return 0;
    return SendKeyToActiveView(nKey);
}
