// The report table window: creation, owner and frame, layout, the grip of
// the horizontal scroll bar, painting and the messages it passes on.
#include "grid/tablewnd/TableBaseWnd.h"
#include "grid/tablewnd/ReportMenus.h"
#include "grid/tablewnd/ReportTabHost.h"
#include "grid/GridColors.h"
#include "grid/KqGridTable.h"
#include "base/RegisteredMessages.h"
#include "base/PublicData.h"
#include "base/RunLog.h"
#include "pages/KqChildFrame.h"

TableTitleRefreshFn g_pfnRefreshPageTitle = NULL;

IMPLEMENT_DYNCREATE(CTableBaseWnd, CWnd)
IMPLEMENT_DYNCREATE(CTableBaseWndDetail, CTableBaseWnd)

BEGIN_MESSAGE_MAP(CTableBaseWnd, CWnd)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_SIZE()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_MOUSEMOVE()
    ON_WM_SETCURSOR()
    ON_WM_KEYDOWN()
    ON_WM_HSCROLL()
    ON_WM_VSCROLL()
    ON_REGISTERED_MESSAGE(g_nMsgTabActiveChange, OnChangeActiveTab)
    ON_REGISTERED_MESSAGE(g_nMsgTabRButtonUp, OnTabRButtonUp)
END_MESSAGE_MAP()

namespace {

const DWORD kTabBarExtraStyle = 0x20308000;
const UINT kTabBarId = 1001;
const char kNoReportText[] = "鼠标单击加载报价...";

} // namespace

CTableBaseWnd::CTableBaseWnd()
    : m_pOwnerView(NULL), m_nAnswers(0), m_pGrid(NULL), m_pParentWnd(NULL), m_tabBar(COOLTAB_DEFAULT_STYLE),
      m_bShowTabBar(1), m_nTabFlags(0), m_nDragLastX(0), m_nDragLastY(0), m_bDragging(0),
      m_nHScrollWidth(TABLEWND_HSCROLL_WIDTH)
{
    m_tabBar.SetStyleFlags(m_tabBar.GetStyleFlags() | kTabBarExtraStyle);
    ::SetRectEmpty(&m_rcSplitter);
    m_scratchTab.owner = this;
    InstallReportStripMenus();
}

CTableBaseWnd::~CTableBaseWnd()
{
    // Without a window WM_DESTROY never came: the records and a grid that
    // has no window of its own go here.
    RemoveAllTabs(FALSE);
    // After a normal WM_DESTROY nothing is left to free here. A grid that still has a window is
    // only let go of, not deleted.
    if (m_pGrid != NULL && m_pGrid->m_hWnd == NULL)
        delete m_pGrid;
    m_pGrid = NULL;
}

// --- Creation ----------------------------------------------------------------------------

BOOL CTableBaseWnd::Create(const StockInfoRecord* pRecord, const RECT& rect, CWnd* pParent, UINT nID)
{
    // Stored before the window exists, because GetPageView falls back on it while there is no
    // handle to ask for a parent.
    m_pParentWnd = pParent;
    if (pRecord != NULL)
        m_record.CopyFrom(pRecord);
    if (!CWnd::Create(NULL, "", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, rect, pParent, nID))
        return FALSE;
    m_tabBar.Create(this, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, kTabBarId);
    m_tabBar.AddDefaultTabs((DWORD)m_nTabFlags, NULL);
    ReportTabHost* pHost = GetPageView();
    int nIndex = -1;
    CStringArray* pLines = pHost != NULL ? pHost->GetSavedTabLines(&nIndex) : NULL;
    // LoadTabs takes a record it could write to, so it gets a copy and cannot change m_record
    // through that pointer. The page view is passed along only when it supplied stored lines.
    StockInfoRecord record(m_record);
    LoadTabs(pRecord != NULL ? &record : NULL, 0, CString(), pLines, pLines != NULL ? pHost : NULL);
    return TRUE;
}

BOOL CTableBaseWnd::CreateTable(const StockInfoRecord* pRecord, const RECT& rect, CWnd* pParentView, UINT nID)
{
    if (pParentView == NULL || pParentView->m_hWnd == NULL)
        return FALSE;
    if (!Create(pRecord, rect, pParentView, nID))
        return FALSE;
    // Set only after Create succeeded, so while the tabs are being loaded the member does not yet
    // hold this parent.
    m_pOwnerView = pParentView;
    return TRUE;
}

int CTableBaseWnd::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    // The bars start without a size; LayoutControls places them when the window is sized or the
    // layout is recalculated.
    const CRect rcNone(0, 0, 0, 0);
    m_hScroll.Create(WS_CHILD | WS_VISIBLE | SBS_HORZ, rcNone, this, TABLEWND_HSCROLL_ID);
    m_vScroll.Create(WS_CHILD | WS_VISIBLE | SBS_VERT, rcNone, this, TABLEWND_VSCROLL_ID);
    if (CFont* pFont = GridFont(GRIDFONT_ITEM_DATA))
        SendMessage(WM_SETFONT, (WPARAM)pFont->GetSafeHandle(), 0);
    return 0;
}

void CTableBaseWnd::OnDestroy()
{
    // WM_DESTROY reaches a window before its children are destroyed, so the grid can still be
    // closed through its live window. The base handler runs after that.
    RemoveAllTabs(TRUE);
    CWnd::OnDestroy();
}

// --- Owner, page view, frame ---------------------------------------------------------------

ReportTabHost* CTableBaseWnd::GetPageView() const
{
    // The permanent lookup gives null for a parent that has no lasting C++ object. ReportTabHost
    // is not a base of CWnd, so only a dynamic_cast can cross to it; a null parent or a plain
    // window gives null.
    CWnd* pParent = m_hWnd != NULL ? CWnd::FromHandlePermanent(::GetParent(m_hWnd)) : m_pParentWnd;
    return dynamic_cast<ReportTabHost*>(pParent);
}

CKqChildFrame* CTableBaseWnd::GetPageFrame() const
{
    // Climbs from the parent upwards and ends with null at the first ancestor without a permanent
    // C++ object, even if a frame lies above it.
    for (CWnd* pWnd = m_hWnd != NULL ? CWnd::FromHandlePermanent(::GetParent(m_hWnd)) : NULL; pWnd != NULL;
         pWnd = CWnd::FromHandlePermanent(::GetParent(pWnd->m_hWnd)))
        if (pWnd->IsKindOf(RUNTIME_CLASS(CKqChildFrame)))
            return (CKqChildFrame*)pWnd;
    return NULL;
}

int CTableBaseWnd::NotifyPageFrame(ReportTabHost* pView, int nValue)
{
    if (pView == NULL)
        pView = GetPageView();
    // The view is told only while the table sits inside a page frame, since the notification is
    // about the frame's current pane.
    if (pView == NULL || GetPageFrame() == NULL)
        return 0;
    return pView->OnTableNotify(nValue);
}

BOOL CTableBaseWnd::IsCompactLayout()
{
    ReportTabHost* pHost = GetPageView();
    return pHost != NULL && pHost->IsCompactTableLayout();
}

CWnd* CTableBaseWnd::SetOwnerView(CWnd* pView)
{
    // The owner is recorded even when no re-parenting can follow, so a null result does not mean
    // that the call had no effect.
    m_pOwnerView = pView;
    if (pView == NULL || m_hWnd == NULL || pView->m_hWnd == NULL)
        return NULL;
    HWND hParent = ::GetParent(m_hWnd);
    if (hParent == pView->m_hWnd)
        return NULL;
    // Looked up before SetParent, while the old parent's handle is at hand. FromHandle may give a
    // temporary object, so the caller must not keep the pointer.
    CWnd* pPrevious = CWnd::FromHandle(hParent);
    SetParent(pView);
    m_pParentWnd = pView;
    return pPrevious;
}

// --- Forwarding to the grid -----------------------------------------------------------------

BOOL CTableBaseWnd::HasGrid(CWnd* pWnd)
{
    // With a window given, that window alone is tested and m_pGrid plays no part.
    if (pWnd != NULL)
        return pWnd->m_hWnd != NULL && ::IsWindow(pWnd->m_hWnd);
    return m_pGrid != NULL && m_pGrid->m_hWnd != NULL && ::IsWindow(m_pGrid->m_hWnd);
}

StockEntry* CTableBaseWnd::GetCurStock()
{
    return m_pGrid != NULL ? m_pGrid->GetCurStock() : NULL;
}

StockInfoRecord* CTableBaseWnd::GetReportDataParam()
{
    // The grid's report record has the layout of a StockInfoRecord.
    static_assert(sizeof(ReportDataParam) == sizeof(StockInfoRecord), "one record, two views");
    // The pointer leads into the grid itself: writing through it changes the grid's report, and it
    // is dead once the grid is deleted or replaced.
    return m_pGrid != NULL ? reinterpret_cast<StockInfoRecord*>(&m_pGrid->m_param) : NULL;
}

StockInfoRecord* CTableBaseWnd::GetStockInfo()
{
    StockInfoRecord* pParam = GetReportDataParam();
    // Never null, but which record it is changes when a grid comes or goes, so the pointer should
    // be fetched anew after a report is opened.
    return pParam != NULL ? pParam : &m_record;
}

CString CTableBaseWnd::GetTitle()
{
    if (m_pGrid != NULL && !m_pGrid->GetTabName().IsEmpty())
        return m_pGrid->GetTabName();
    CString strText;
    if (m_hWnd != NULL)
        GetWindowText(strText);
    // The order is the grid's tab name, the window text, then a single blank, so the title is
    // never empty.
    return strText.IsEmpty() ? CString(" ") : strText;
}

void CTableBaseWnd::UpdateTitle(int a, int b, int c, int)
{
    if (m_pGrid != NULL)
        m_pGrid->RequestData(a, b, c, 0);
    // The page title is refreshed even when there is no grid to request data.
    if (g_pfnRefreshPageTitle != NULL)
        g_pfnRefreshPageTitle();
}

void CTableBaseWnd::DoRankingCommand(UINT nCommand)
{
    if (m_pGrid != NULL)
        m_pGrid->OnTableCommand(nCommand);
}

int CTableBaseWnd::ForwardToGrid(WPARAM wParam, LPARAM lParam)
{
    if (m_pGrid == NULL || m_pGrid->m_hWnd == NULL || !::IsWindow(m_pGrid->m_hWnd))
        return 0;
    // Calls the window procedure on the grid object directly instead of sending a message, and
    // hands back the result of the grid's handler.
    return (int)AfxCallWndProc(m_pGrid, m_pGrid->m_hWnd, g_nMsgCommData, wParam, lParam);
}

int CTableBaseWnd::OnCommData(WPARAM wParam, LPARAM lParam)
{
    m_nAnswers++;
    ForwardToGrid(wParam, lParam);
    // The grid's own result is dropped: the caller gets -2 whether or not a grid took the answer.
    return -2;
}

int CTableBaseWnd::ApplyFont(int, int)
{
    if (m_pGrid == NULL)
        return 0;
    // The strip takes its font first because its ideal height decides where the grid ends. The
    // scroll bars follow once the grid has its new size, and the repaint comes last.
    if (m_tabBar.m_hWnd != NULL)
        m_tabBar.ApplyFont();
    RecalcLayout();
    m_pGrid->UpdateScrollBars();
    m_pGrid->Invalidate(FALSE);
    return 1;
}

BYTE* CTableBaseWnd::MakeRequest(int* pSecond, BYTE cIndex, short& nLength, int nInfoFlag, CPtrArray* pOutStocks,
                                 CPtrArray* pPackets, CDWordArray* pLengths)
{
    if (m_pGrid == NULL)
    {
        // The length is an output, so it must be zeroed along with the null result or the caller
        // would read a stale value.
        nLength = 0;
        return NULL;
    }
    return m_pGrid->MakeRequest(pSecond, cIndex, nLength, nInfoFlag, pOutStocks, pPackets, pLengths);
}

int CTableBaseWnd::SetRowCells(CPtrArray& stocks, int nMode)
{
    return m_pGrid != NULL ? m_pGrid->SetRowCells(stocks, nMode) : 0;
}

void CTableBaseWnd::DeleteFromCurrentBlock()
{
    ReportTabRecord* pRecord = GetCurrentTabRecord();
    // The strip item's text is used as the block's name while the stocks come from the tab
    // record's grid, so both must stand for the same tab.
    CoolTabItem* pItem = m_tabBar.GetTabItem(m_tabBar.GetCurSel());
    if (pRecord == NULL || pRecord->grid == NULL || pItem == NULL || pItem->m_strText.IsEmpty())
        return;
    // The grid's list of the block less its selected rows.
    CPtrArray stocks;
    pRecord->grid->SetRowCells(stocks, 0);
    if (stocks.GetSize() > 0)
        GetDisplaySettings()->UpdateBlockStocks(pItem->m_strText, &stocks, false);
}

void CTableBaseWnd::BeginPrinting(CDC*, CPrintInfo*) {}
void CTableBaseWnd::Print(CDC* pDC, CPrintInfo*)
{
    if (m_pGrid != NULL && pDC != NULL)
        m_pGrid->OnDraw(pDC);
}
void CTableBaseWnd::EndPrinting(CDC*, CPrintInfo*) {}

int CTableBaseWnd::SaveAsText()
{
    return m_pGrid != NULL ? m_pGrid->ExportStocks() : 0;
}

int CTableBaseWnd::SaveToFile(LPCSTR lpszFile, int a, int)
{
    if (m_pGrid == NULL || m_pGrid->m_hWnd == NULL || lpszFile == NULL || *lpszFile == '\0')
        return 0;
    return m_pGrid->SaveToFile(lpszFile, a);
}

// Closes the window first and then frees the object. On both ways out m_pGrid is null and no tab
// record points to the grid, so a new one can be made even after FALSE.
BOOL CTableBaseWnd::DeleteGrid()
{
    CKqGridTable* pGrid = m_pGrid;
    if (pGrid == NULL)
        return TRUE;
    if (pGrid->m_hWnd != NULL && ::IsWindow(pGrid->m_hWnd))
    {
        // The grid would otherwise delete itself as its window closes, and the delete at the end
        // would free it a second time.
        pGrid->m_bAutoDelete = 0;
        // A failed call counts only if the window is still there; when it has gone anyway, the
        // normal deletion goes on.
        if (!pGrid->DestroyWindow() && pGrid->m_hWnd != NULL && ::IsWindow(pGrid->m_hWnd))
        {
            // The grid's window stays: it goes (and deletes itself) with
            // this window, never before.
            pGrid->m_bAutoDelete = 1;
            WriteRunLog(FormatErrorReport(RUNLOG_MODULE_VELMORAN, "TableBaseWnd", 961, "删除表格错误"));
            if (pGrid->m_hWnd != NULL)
                pGrid->ShowWindow(SW_HIDE);
            ForgetGridEverywhere(pGrid);
            m_pGrid = NULL;
            return FALSE;
        }
    }
    // The records hold the grid without owning it, so their pointers are cleared before the object
    // is freed.
    ForgetGridEverywhere(pGrid);
    m_pGrid = NULL;
    delete pGrid;
    return TRUE;
}

void CTableBaseWnd::ForgetGridEverywhere(const CKqGridTable* pGrid)
{
    for (INT_PTR i = 0; i < m_tabs.GetSize(); i++)
        static_cast<ReportTabRecord*>(m_tabs[i])->ForgetGrid(pGrid);
    // The scratch tab is not in m_tabs and has to be cleared separately.
    m_scratchTab.ForgetGrid(pGrid);
}

BOOL CTableBaseWnd::UseHtmlReport()
{
    // The HTML report needs a web view; until the program has one the
    // grid alone shows the report.
    return FALSE;
}

// --- Scroll bars ------------------------------------------------------------------------------

CNotifyScrollBar* CTableBaseWnd::GetScrollBarFor(int nWhich, CWnd* pGridScrollWnd)
{
    // 0 is the horizontal bar, 1 the vertical one, and other values give null. Asking for a bar
    // also redirects it: its notifications go to the window named in the latest call.
    CNotifyScrollBar* pBar = nWhich == 0 ? &m_hScroll : nWhich == 1 ? &m_vScroll : NULL;
    if (pBar != NULL)
        pBar->SetNotifyWnd(pGridScrollWnd);
    return pBar;
}

void CTableBaseWnd::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar)
{
    // The handles are compared as well because the framework may pass a temporary object for the
    // same bar. Messages from other bars, or without one, are dropped.
    if (pScrollBar == &m_hScroll || (pScrollBar != NULL && pScrollBar->m_hWnd == m_hScroll.m_hWnd))
        m_hScroll.ForwardScroll(WM_HSCROLL, nSBCode, nPos);
}

void CTableBaseWnd::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar)
{
    if (pScrollBar == &m_vScroll || (pScrollBar != NULL && pScrollBar->m_hWnd == m_vScroll.m_hWnd))
        m_vScroll.ForwardScroll(WM_VSCROLL, nSBCode, nPos);
}

// --- Layout -------------------------------------------------------------------------------------

void CTableBaseWnd::OnSize(UINT nType, int cx, int cy)
{
    CWnd::OnSize(nType, cx, cy);
    // A minimized window reports a size of zero; skipping it keeps the last layout.
    if (cx != 0 && cy != 0)
        RecalcLayout();
}

void CTableBaseWnd::RecalcLayout()
{
    if (m_hWnd == NULL)
        return;
    CRect rcClient;
    GetClientRect(&rcClient);
    LayoutControls(rcClient);
    if (ReportTabHost* pHost = GetPageView())
        if (CWnd* pTitle = pHost->GetTitleWidget())
            if (pTitle->m_hWnd != NULL)
                pTitle->Invalidate(FALSE);
    Invalidate(TRUE);
}

// Splits the client area into the grid above and a bottom row of strip, grip and horizontal bar.
// For a client area of 800 by 600, a strip 20 high, both bars shown and a bar width of 120, the
// grid gets 784 by 580, the strip x 0 to 675, the grip 675 to 680, the horizontal bar 680 to 800,
// and the vertical bar the 16 pixels right of the grid.
void CTableBaseWnd::LayoutControls(const RECT& rcClient)
{
    const BOOL bCompact = IsCompactLayout();
    const int nRight = rcClient.right;
    // The strip's rectangle: its ideal height, none while it is hidden or
    // (outside compact layout) holds nothing.
    CRect rcTab(0, 0, 0, 0);
    if (m_bShowTabBar && m_tabBar.m_hWnd != NULL)
    {
        const BOOL bHasItems = m_tabBar.GetItemCount() > 0 || m_tabBar.GetFixedItems().GetSize() > 0;
        if (bHasItems)
            m_tabBar.GetIdealRect(&rcTab);
        else if (bCompact)
        {
            const CSize sz = m_tabBar.GetTabSize();
            // An empty strip keeps its place in compact layout, a fifth higher than a tab: tabs 20
            // high give 24.
            rcTab.SetRect(0, 0, sz.cx, sz.cy + sz.cy / 5);
        }
    }
    const int nTabH = rcTab.Height();
    // Reads the bar's own style bit. IsWindowVisible would also be false while a parent is hidden,
    // and the bar would lose its place.
    const BOOL bHScrollShown = m_hScroll.m_hWnd != NULL && (m_hScroll.GetStyle() & WS_VISIBLE) != 0;
    const BOOL bVScrollShown = m_vScroll.m_hWnd != NULL && (m_vScroll.GetStyle() & WS_VISIBLE) != 0;
    int nBarW = bCompact || !bHScrollShown ? 0 : m_nHScrollWidth;
    // The dragged width may exceed a window that has shrunk since, so it is capped here for this
    // layout while m_nHScrollWidth stays as it was.
    if (nBarW > rcClient.right - rcClient.left)
        nBarW = rcClient.right - rcClient.left;
    const int nVW = bCompact ? 0 : TABLEWND_VSCROLL_WIDTH;
    const int nGridBottom = rcClient.bottom - nTabH;
    const BOOL bGrip = nBarW > 0;
    ::SetRectEmpty(&m_rcSplitter);
    if (m_pGrid != NULL && m_pGrid->m_hWnd != NULL)
    {
        // A hidden vertical bar leaves its width to the grid; the bar itself is then placed just
        // outside the right edge.
        const int nGridRight = nRight - (bVScrollShown ? nVW : 0);
        m_pGrid->MoveWindow(rcClient.left, rcClient.top, nGridRight - rcClient.left, nGridBottom - rcClient.top);
        if (m_hScroll.m_hWnd != NULL)
            m_hScroll.MoveWindow(nRight - nBarW, nGridBottom, nBarW, nTabH);
        // The grip is no window, only a rectangle in client coordinates that painting, the cursor
        // and the mouse handlers share. It begins one pixel above the strip.
        if (bGrip)
            ::SetRect(&m_rcSplitter, nRight - nBarW - TABLEWND_GRIP_WIDTH, nGridBottom - 1, nRight - nBarW,
                      nGridBottom + nTabH);
        if (m_vScroll.m_hWnd != NULL)
            m_vScroll.MoveWindow(nGridRight, 0, nVW, nGridBottom - rcClient.top);
    }
    else
    {
        // The bars are shrunk to nothing instead of hidden, so their visible style, which decides
        // the widths above, is unchanged when a grid returns.
        if (m_hScroll.m_hWnd != NULL)
            m_hScroll.MoveWindow(0, 0, 0, 0);
        if (m_vScroll.m_hWnd != NULL)
            m_vScroll.MoveWindow(0, 0, 0, 0);
    }
    if (m_tabBar.m_hWnd != NULL)
    {
        // Does not depend on the grid, so the strip keeps its width when a grid appears or goes.
        const int nTabRight = nRight - nBarW - (bGrip ? TABLEWND_GRIP_WIDTH : 0);
        m_tabBar.MoveWindow(rcClient.left, nGridBottom, nTabRight - rcClient.left, rcClient.bottom - nGridBottom);
    }
}

// --- Mouse ----------------------------------------------------------------------------------------

void CTableBaseWnd::OnLButtonDown(UINT nFlags, CPoint point)
{
    if (m_pGrid != NULL && ::PtInRect(&m_rcSplitter, point))
    {
        m_bDragging = 1;
        m_nDragLastX = point.x;
        m_nDragLastY = point.y;
        // The grip is only a few pixels wide; without the capture, moves outside the window and
        // the final button release would be missed.
        SetCapture();
        return;
    }
    // Without a grid a click would open the tab-set dialog, which the
    // program does not have yet.
    CWnd::OnLButtonDown(nFlags, point);
}

void CTableBaseWnd::OnLButtonUp(UINT nFlags, CPoint point)
{
    if (m_bDragging)
    {
        m_bDragging = 0;
        ReleaseCapture();
    }
    CWnd::OnLButtonUp(nFlags, point);
}

void CTableBaseWnd::OnMouseMove(UINT nFlags, CPoint point)
{
    if (!m_bDragging)
    {
        CWnd::OnMouseMove(nFlags, point);
        return;
    }
    CRect rcClient;
    GetClientRect(&rcClient);
    CRect rcTab(0, 0, 0, 0);
    if (m_tabBar.m_hWnd != NULL)
        m_tabBar.GetIdealRect(&rcTab);
    // The bar is fixed at the right edge, so moving left widens it: width 120, last x 675 and
    // pointer at 665 give 130.
    int nWidth = m_nHScrollWidth + m_nDragLastX - point.x;
    if (nWidth > rcClient.Width() - 50)
        nWidth = rcClient.Width() - 50;
    // Tested after the upper limit, so the minimum wins in a narrow window: with a client width of
    // 80 and a strip 20 high, 30 becomes 40.
    if (nWidth < 2 * rcTab.Height())
        nWidth = 2 * rcTab.Height();
    m_nHScrollWidth = nWidth;
    // Stored even when the width was limited, so the grip follows at once when the pointer turns
    // back, though no longer exactly under it.
    m_nDragLastX = point.x;
    m_nDragLastY = point.y;
    // Calls the layout directly, not RecalcLayout, so the page's title widget is not repainted at
    // every mouse move.
    LayoutControls(rcClient);
    Invalidate(TRUE);
}

BOOL CTableBaseWnd::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
{
    if (!::IsRectEmpty(&m_rcSplitter))
    {
        POINT pt;
        ::GetCursorPos(&pt);
        // WM_SETCURSOR carries no position, so the pointer is read in screen coordinates and
        // converted to match the grip's rectangle.
        ScreenToClient(&pt);
        if (::PtInRect(&m_rcSplitter, pt))
        {
            ::SetCursor(::LoadCursor(NULL, IDC_SIZEWE));
            return TRUE;
        }
    }
    return CWnd::OnSetCursor(pWnd, nHitTest, message);
}

void CTableBaseWnd::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    // Keys pressed while this window has the focus go on to the grid, with the repeat count in the
    // low word and the flags in the high word, as WM_KEYDOWN lays them out. Without a grid they
    // are ignored.
    if (m_pGrid != NULL && m_pGrid->m_hWnd != NULL)
        m_pGrid->SendMessage(WM_KEYDOWN, nChar, MAKELPARAM(nRepCnt, nFlags));
}

// --- Painting ------------------------------------------------------------------------------------------

BOOL CTableBaseWnd::OnEraseBkgnd(CDC*)
{
    // Reports the background as done without painting it, which avoids flicker; OnPaint fills the
    // area itself when there is no grid.
    return TRUE;
}

CString CTableBaseWnd::GetPlaceholderText() const
{
    return kNoReportText;
}

void CTableBaseWnd::OnPaint()
{
    CPaintDC dc(this);
    if (!::IsRectEmpty(&m_rcSplitter))
    {
        CRect rc(m_rcSplitter);
        dc.FillSolidRect(&rc, ::GetSysColor(COLOR_BTNFACE));
        dc.Draw3dRect(&rc, ::GetSysColor(COLOR_3DDKSHADOW), ::GetSysColor(COLOR_BTNSHADOW));
        // The second frame lies one pixel inside the first, and together they give the grip its
        // raised edge.
        rc.DeflateRect(1, 1);
        dc.Draw3dRect(&rc, ::GetSysColor(COLOR_BTNHIGHLIGHT), ::GetSysColor(COLOR_BTNSHADOW));
    }
    // With a grid the child windows cover the rest, so only the grip is painted here. Without one
    // the grip's rectangle is empty, and the fill below cannot cover it.
    if (m_pGrid != NULL)
        return;
    CRect rc;
    GetClientRect(&rc);
    dc.FillSolidRect(&rc, GridColor(GRIDCOLOR_BACKGROUND));
    CFont* pFont = GridFont(GRIDFONT_ITEM_DATA);
    CFont* pOld = pFont != NULL ? dc.SelectObject(pFont) : NULL;
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(RGB(255, 0, 0));
    // The text is centred in the shifted rectangle and so appears 18 pixels below the middle of
    // the window.
    rc.OffsetRect(0, 18);
    dc.DrawText(GetPlaceholderText(), &rc, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    // The shared font must be out of the device context before the context is released.
    if (pOld != NULL)
        dc.SelectObject(pOld);
}
