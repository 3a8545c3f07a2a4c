// CSplitterWnd.
#include "fw/SplitterWnd.h"
#include "fw/View.h"
#include "fw/Document.h"
#include "fw/FrameWnd.h"
#include "fw/ScrollBar.h"
#include "fw/PaintDC.h"
#include "fw/DC.h"
#include "fw/Brush.h"
#include "fw/afxpriv.h"
#include <limits.h>

// Divides a window into rows and columns of child panes, which are found by control ID and not by
// stored pointers. Splitting and dragging set ideal sizes in m_pRowInfo and m_pColInfo;
// RecalcLayout turns these into current sizes, moves the panes and shared scroll bars, and has the
// bars redrawn. A drag runs from HitTest through StartTracking and OnMouseMove to StopTracking,
// with m_htTrack, the tracker rectangles and m_rectLimit as its state. DoKeyboardSplit enters the
// same path without a mouse press. Dynamic splitters create and delete panes as bars move, while
// static ones keep their grid.
IMPLEMENT_DYNAMIC(CSplitterWnd, CWnd)

BEGIN_MESSAGE_MAP(CSplitterWnd, CWnd)
    ON_WM_SETCURSOR()
    ON_WM_MOUSEMOVE()
    ON_WM_PAINT()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_LBUTTONUP()
    ON_WM_KEYDOWN()
    ON_WM_SIZE()
    ON_WM_HSCROLL()
    ON_WM_VSCROLL()
    ON_WM_NCCREATE()
    ON_WM_SYSCOMMAND()
    ON_WM_CANCELMODE()
END_MESSAGE_MAP()

namespace {

// Two border widths, the thickness of a sunken edge: 2 pixels where SM_CXBORDER is 1.
int Border2() { return 2 * ::GetSystemMetrics(SM_CXBORDER); }

// The new pane's size when the pane before is split at nBeforeSize; -1
// when one of the two would be below its minimum.
int CanSplitRowCol(CSplitterWnd::CRowColInfo* pInfoBefore, int nBeforeSize, int nSizeSplitter)
{
    if (nBeforeSize < pInfoBefore->nMinSize)
        return -1;
    // The bar comes out of the old pane as well: 200 pixels split at 80 with a 7 pixel bar leave
    // 113 for the new pane.
    int nNewSize = pInfoBefore->nCurSize - nBeforeSize - nSizeSplitter;
    // Reading the next entry is valid because the callers first check that the count is below the
    // maximum, and the arrays are allocated for the maximum.
    if (nNewSize < (pInfoBefore + 1)->nMinSize)
        return -1;
    return nNewSize;
}

// Moves pWnd's client area to (x, y, cx, cy): a pane with a sunken edge
// grows by the edge.
void DeferClientPos(AFX_SIZEPARENTPARAMS* lpLayout, CWnd* pWnd, int x, int y, int cx, int cy,
                    BOOL bScrollBar)
{
    if (pWnd == NULL || pWnd->m_hWnd == NULL)
        return;
    if (bScrollBar)
    {
        // A bar squeezed to a border's width or less gets WS_BORDER, and loses it again once it
        // has room.
        BOOL bNeedBorder = (cx <= ::GetSystemMetrics(SM_CXBORDER) || cy <= ::GetSystemMetrics(SM_CYBORDER));
        pWnd->ModifyStyle(bNeedBorder ? 0 : WS_BORDER, bNeedBorder ? WS_BORDER : 0);
    }
    CRect rect(x, y, x + cx, y + cy);
    // The caller gives the client area, so the window must be larger: with a Border2 of 2, 100 by
    // 50 becomes 104 by 54. A nested splitter paints its edge inside its own client area and is
    // enlarged the same way.
    if ((pWnd->GetExStyle() & WS_EX_CLIENTEDGE) || pWnd->IsKindOf(RUNTIME_CLASS(CSplitterWnd)))
        rect.InflateRect(Border2(), Border2());
    AfxRepositionWindow(lpLayout, pWnd->m_hWnd, rect);
}

} // namespace

// The gap must equal the bar plus its border share on both sides, here 7 + 2 * 0 = 7. Layout and
// hit testing step by the gap, drawing steps by bar and shares, and the two would drift apart
// otherwise. A row count of 0 marks a splitter not yet created.
CSplitterWnd::CSplitterWnd()
    : m_pDynamicViewClass(NULL), m_nMaxRows(0), m_nMaxCols(0),
      m_cxSplitter(7), m_cySplitter(7), m_cxBorderShare(0), m_cyBorderShare(0),
      m_cxSplitterGap(7), m_cySplitterGap(7), m_cxBorder(2), m_cyBorder(2),
      m_nRows(0), m_nCols(0), m_bHasHScroll(FALSE), m_bHasVScroll(FALSE),
      m_pColInfo(NULL), m_pRowInfo(NULL), m_bTracking(FALSE), m_bTracking2(FALSE),
      m_ptTrackOffset(0, 0), m_rectLimit(0, 0, 0, 0), m_rectTracker(0, 0, 0, 0),
      m_rectTracker2(0, 0, 0, 0), m_htTrack(noHit)
{
}

// Both arrays are NULL until CreateCommon allocates them, and delete[] accepts NULL, so a splitter
// that was never created needs no special case.
CSplitterWnd::~CSplitterWnd()
{
    delete[] m_pRowInfo;
    delete[] m_pColInfo;
}

// --- Creation ---------------------------------------------------------------

BOOL CSplitterWnd::Create(CWnd* pParentWnd, int nMaxRows, int nMaxCols, SIZE sizeMin,
                          CCreateContext* pContext, DWORD dwStyle, UINT nID)
{
    // A dynamic splitter has at most two rows and two columns, and 1 by 1 is refused because it
    // could never be split. The m_nRows test refuses a second call, which would otherwise allocate
    // the arrays again.
    if (pParentWnd == NULL || pContext == NULL || pContext->m_pNewViewClass == NULL ||
        sizeMin.cx <= 0 || sizeMin.cy <= 0 || nMaxRows < 1 || nMaxRows > 2 || nMaxCols < 1 ||
        nMaxCols > 2 || (nMaxRows == 1 && nMaxCols == 1) || m_nRows != 0)
        return FALSE;

    m_nMaxRows = nMaxRows;
    m_nMaxCols = nMaxCols;
    // It starts as a single pane, but the arrays are sized by the maxima, so a later split finds
    // its entry ready.
    m_nRows = m_nCols = 1;
    // This style bit is what SplitRow, DeleteRow, the tracking code and the double click test
    // later to tell a dynamic splitter from a static one.
    if (!CreateCommon(pParentWnd, sizeMin, dwStyle | SPLS_DYNAMIC_SPLIT, nID))
        return FALSE;

    // Kept because later splits create their panes from this same class.
    m_pDynamicViewClass = pContext->m_pNewViewClass;
    if (!CreateView(0, 0, m_pDynamicViewClass, sizeMin, pContext))
    {
        DestroyWindow();
        return FALSE;
    }
    m_pColInfo[0].nIdealSize = sizeMin.cx;
    m_pRowInfo[0].nIdealSize = sizeMin.cy;
    return TRUE;
}

BOOL CSplitterWnd::CreateStatic(CWnd* pParentWnd, int nRows, int nCols, DWORD dwStyle, UINT nID)
{
    // Sixteen is the limit because pane IDs advance by 16 per row, as IsChildPane decodes them; a
    // seventeenth column would collide with the next row. The dynamic style is refused since there
    // is no view class to split with.
    if (pParentWnd == NULL || nRows < 1 || nRows > 16 || nCols < 1 || nCols > 16 ||
        (nRows == 1 && nCols == 1) || (dwStyle & SPLS_DYNAMIC_SPLIT) || m_nRows != 0)
        return FALSE;
    m_nRows = m_nMaxRows = nRows;
    m_nCols = m_nMaxCols = nCols;
    // No panes exist after this; the caller fills the grid, for instance with CreateView. The
    // minimum sizes start at 0 and can be raised through SetRowInfo and SetColumnInfo.
    return CreateCommon(pParentWnd, CSize(0, 0), dwStyle, nID);
}

BOOL CSplitterWnd::CreateCommon(CWnd* pParentWnd, SIZE sizeMin, DWORD dwStyle, UINT nID)
{
    // The scroll bar styles ask for shared scroll bars, not the window's.
    DWORD dwCreateStyle = dwStyle & ~(WS_HSCROLL | WS_VSCROLL | WS_BORDER);
    VERIFY(AfxDeferRegisterClass(AFX_WNDMDIFRAME_REG));
    // The zero size matters: the counts are already set but the arrays are not yet allocated, and
    // OnSize skips RecalcLayout for an empty window, so a WM_SIZE during creation does no harm.
    if (!CreateEx(0, _afxWndMDIFrame, NULL, dwCreateStyle, 0, 0, 0, 0, pParentWnd->m_hWnd,
                  (HMENU)(UINT_PTR)nID, NULL))
        return FALSE;

    m_pColInfo = new CRowColInfo[m_nMaxCols];
    for (int col = 0; col < m_nMaxCols; col++)
    {
        m_pColInfo[col].nMinSize = m_pColInfo[col].nIdealSize = sizeMin.cx;
        // -1 means not laid out yet; RecalcLayout replaces it for the columns in use.
        m_pColInfo[col].nCurSize = -1;
    }
    m_pRowInfo = new CRowColInfo[m_nMaxRows];
    for (int row = 0; row < m_nMaxRows; row++)
    {
        m_pRowInfo[row].nMinSize = m_pRowInfo[row].nIdealSize = sizeMin.cy;
        m_pRowInfo[row].nCurSize = -1;
    }
    // Takes the full dwStyle, because the scroll bits were masked out of dwCreateStyle. It has to
    // follow CreateEx, since the bars are children of the new window.
    SetScrollStyle(dwStyle);
    return TRUE;
}

BOOL CSplitterWnd::OnNcCreate(LPCREATESTRUCT lpcs)
{
    if (!CWnd::OnNcCreate(lpcs))
        return FALSE;
    // The frame's sunken edge belongs to the panes now.
    CWnd* pParent = GetParent();
    // Only a frame is changed, so a splitter nested in another one leaves its parent's style
    // alone. SWP_DRAWFRAME makes the new style show at once.
    if (pParent != NULL && pParent->IsFrameWnd())
        pParent->ModifyStyleEx(WS_EX_CLIENTEDGE, 0, SWP_DRAWFRAME);
    return TRUE;
}

BOOL CSplitterWnd::CreateView(int row, int col, CRuntimeClass* pViewClass, SIZE sizeInit,
                              CCreateContext* pContext)
{
    if (row < 0 || row >= m_nMaxRows || col < 0 || col >= m_nMaxCols || pViewClass == NULL)
        return FALSE;
    if (GetDlgItem(IdFromRowCol(row, col)) != NULL)
        return FALSE;   // the pane exists

    // The size counts for the whole column and row, so the view created last in a row decides that
    // row's ideal height. It takes effect at the next RecalcLayout.
    m_pColInfo[col].nIdealSize = sizeInit.cx;
    m_pRowInfo[row].nIdealSize = sizeInit.cy;

    BOOL bSendInitialUpdate = FALSE;
    CCreateContext contextT;
    // SplitRow and SplitColumn pass no context. The new view then shares the active view's
    // document and gets WM_INITIALUPDATE here; with a context from the caller, sending that
    // message is left to the caller.
    if (pContext == NULL)
    {
        // The document of the active pane.
        CView* pOldView = (CView*)GetActivePane();
        // The active pane may be a plain child window, so the cast above is used only after this
        // test.
        if (pOldView != NULL && pOldView->IsKindOf(RUNTIME_CLASS(CView)))
        {
            contextT.m_pLastView = pOldView;
            contextT.m_pCurrentDoc = pOldView->GetDocument();
            if (contextT.m_pCurrentDoc != NULL)
                contextT.m_pNewDocTemplate = contextT.m_pCurrentDoc->GetDocTemplate();
        }
        pContext = &contextT;
        bSendInitialUpdate = TRUE;
    }

    CObject* pObject = pViewClass->CreateObject();
    if (pObject == NULL)
        return FALSE;
    // The object has no window yet that could clean it up, so it is deleted by hand.
    if (!pObject->IsKindOf(RUNTIME_CLASS(CWnd)))
    {
        delete pObject;
        return FALSE;
    }
    CWnd* pWnd = (CWnd*)pObject;

    // Panes go without a border of their own, because DrawAllSplitBars paints one around them.
    DWORD dwStyle = AFX_WS_DEFAULT_VIEW & ~WS_BORDER;
    CRect rect(CPoint(0, 0), sizeInit);
    if (!pWnd->Create(NULL, NULL, dwStyle, rect, this, IdFromRowCol(row, col), pContext))
        return FALSE;   // the view deleted itself
    if (bSendInitialUpdate)
        pWnd->SendMessage(WM_INITIALUPDATE);
    return TRUE;
}

BOOL CSplitterWnd::CreateScrollBarCtrl(DWORD dwStyle, UINT nID)
{
    // The handle is not stored: the bar is found again by its ID. The 1 by 1 size is a placeholder
    // until RecalcLayout places it.
    return ::CreateWindowEx(0, "SCROLLBAR", NULL, dwStyle | WS_VISIBLE | WS_CHILD, 0, 0, 1, 1,
                            m_hWnd, (HMENU)(UINT_PTR)nID, AfxGetInstanceHandle(), NULL) != NULL;
}

DWORD CSplitterWnd::GetScrollStyle() const
{
    DWORD dwStyle = 0;
    if (m_bHasHScroll)
        dwStyle |= WS_HSCROLL;
    if (m_bHasVScroll)
        dwStyle |= WS_VSCROLL;
    return dwStyle;
}

void CSplitterWnd::SetScrollStyle(DWORD dwStyle)
{
    dwStyle &= (WS_HSCROLL | WS_VSCROLL);
    // An unchanged style leaves the existing bars alone. During creation both flags are still
    // FALSE, so asking for no bars ends here.
    if (GetScrollStyle() == dwStyle)
        return;

    // The size box, one horizontal bar per column, one vertical per row.
    CWnd* pScrollBar;
    BOOL bHasHScroll = (dwStyle & WS_HSCROLL) != 0;
    BOOL bHasVScroll = (dwStyle & WS_VSCROLL) != 0;
    // The size box fills the corner between the two kinds of bar, so it exists only when both are
    // wanted.
    if (bHasHScroll && bHasVScroll)
    {
        if (GetDlgItem(AFX_IDW_SIZE_BOX) == NULL)
            CreateScrollBarCtrl(SBS_SIZEBOX | WS_DISABLED, AFX_IDW_SIZE_BOX);
    }
    else if ((pScrollBar = GetDlgItem(AFX_IDW_SIZE_BOX)) != NULL)
        pScrollBar->DestroyWindow();

    for (int col = 0; col < m_nCols; col++)
    {
        // Looking for the bar first means one that exists is kept, and only a missing one is
        // created.
        pScrollBar = GetDlgItem(AFX_IDW_HSCROLL_FIRST + col);
        if (bHasHScroll && pScrollBar == NULL)
            CreateScrollBarCtrl(SBS_HORZ, AFX_IDW_HSCROLL_FIRST + col);
        else if (!bHasHScroll && pScrollBar != NULL)
            pScrollBar->DestroyWindow();
    }
    for (int row = 0; row < m_nRows; row++)
    {
        pScrollBar = GetDlgItem(AFX_IDW_VSCROLL_FIRST + row);
        if (bHasVScroll && pScrollBar == NULL)
            CreateScrollBarCtrl(SBS_VERT, AFX_IDW_VSCROLL_FIRST + row);
        else if (!bHasVScroll && pScrollBar != NULL)
            pScrollBar->DestroyWindow();
    }
    // Stored last, because GetScrollStyle builds the old style from these flags. The bars are not
    // placed here; that takes a RecalcLayout.
    m_bHasHScroll = bHasHScroll;
    m_bHasVScroll = bHasVScroll;
}

// --- Rows, columns and panes -----------------------------------------------

void CSplitterWnd::GetRowInfo(int row, int& cyCur, int& cyMin) const
{
    // The limit is the maximum and not the current count, so the entry of a row not yet split off
    // can be read too.
    if (row < 0 || row >= m_nMaxRows)
        AfxThrowInvalidArgException();
    // The height is -1 before the first layout and 0 for a row that found no room.
    cyCur = m_pRowInfo[row].nCurSize;
    cyMin = m_pRowInfo[row].nMinSize;
}

void CSplitterWnd::SetRowInfo(int row, int cyIdeal, int cyMin)
{
    if (row < 0 || row >= m_nMaxRows || cyIdeal < 0 || cyMin < 0)
        AfxThrowInvalidArgException();
    // Only stores the values; the panes move at the next RecalcLayout. For the last row the ideal
    // is ignored, since LayoutRowCol gives it what remains.
    m_pRowInfo[row].nIdealSize = cyIdeal;
    m_pRowInfo[row].nMinSize = cyMin;
}

void CSplitterWnd::GetColumnInfo(int col, int& cxCur, int& cxMin) const
{
    if (col < 0 || col >= m_nMaxCols)
        AfxThrowInvalidArgException();
    cxCur = m_pColInfo[col].nCurSize;
    cxMin = m_pColInfo[col].nMinSize;
}

void CSplitterWnd::SetColumnInfo(int col, int cxIdeal, int cxMin)
{
    if (col < 0 || col >= m_nMaxCols || cxIdeal < 0 || cxMin < 0)
        AfxThrowInvalidArgException();
    // As with rows, the caller must call RecalcLayout for the new width to show.
    m_pColInfo[col].nIdealSize = cxIdeal;
    m_pColInfo[col].nMinSize = cxMin;
}

CWnd* CSplitterWnd::GetPane(int row, int col) const
{
    // The ID is the one record of a pane's place, which is why DeleteRow and DeleteColumn renumber
    // the panes that stay.
    return GetDlgItem(IdFromRowCol(row, col));
}

BOOL CSplitterWnd::IsChildPane(CWnd* pWnd, int* pRow, int* pCol)
{
    // Only direct children count: a control inside a view is not a pane, even when it has the
    // focus.
    if (pWnd == NULL || pWnd->m_hWnd == NULL || ::GetParent(pWnd->m_hWnd) != m_hWnd)
        return FALSE;
    UINT nID = (UINT)_AfxGetDlgCtrlID(pWnd->m_hWnd);
    if (nID < AFX_IDW_PANE_FIRST || nID > AFX_IDW_PANE_LAST)
        return FALSE;
    // IDs run 16 to a row, so an offset of 35 from AFX_IDW_PANE_FIRST is row 2, column 3.
    if (pRow != NULL)
        *pRow = (int)(nID - AFX_IDW_PANE_FIRST) / 16;
    if (pCol != NULL)
        *pCol = (int)(nID - AFX_IDW_PANE_FIRST) % 16;
    return TRUE;
}

CWnd* CSplitterWnd::GetActivePane(int* pRow, int* pCol)
{
    CWnd* pView = NULL;
    CFrameWnd* pFrameWnd = GetParentFrame();
    if (pFrameWnd != NULL)
        pView = (CWnd*)pFrameWnd->GetActiveView();
    // The focus window covers panes that are not views, which the frame does not know as its
    // active view.
    if (pView == NULL)
        pView = GetFocus();
    // The row and column are written only when a pane is found, so callers must test the result
    // before they use them.
    if (pView != NULL && !IsChildPane(pView, pRow, pCol))
        pView = NULL;
    return pView;
}

void CSplitterWnd::SetActivePane(int row, int col, CWnd* pWnd)
{
    // When pWnd is given the row and column are not looked at, which lets StopTracking pass -1 for
    // both.
    CWnd* pPane = pWnd == NULL ? GetPane(row, col) : pWnd;
    if (pPane == NULL)
        return;
    CFrameWnd* pFrameWnd = GetParentFrame();
    // A view is activated through the frame, so that GetActiveView, and with it GetActivePane,
    // reports it afterwards. Other panes just get the focus.
    if (pPane->IsKindOf(RUNTIME_CLASS(CView)) && pFrameWnd != NULL)
        pFrameWnd->SetActiveView((CView*)pPane);
    else
        pPane->SetFocus();
}

BOOL CSplitterWnd::CanActivateNext(BOOL)
{
    return m_nRows * m_nCols > 1 && GetActivePane() != NULL;
}

void CSplitterWnd::ActivateNext(BOOL bPrev)
{
    int row, col;
    if (GetActivePane(&row, &col) == NULL)
        return;
    // Row by row, wrapping round.
    if (bPrev)
    {
        // With 2 rows and 3 columns, going back from (1, 0) gives (0, 2), and from (0, 0) it wraps
        // to (1, 2).
        if (--col < 0)
        {
            col = m_nCols - 1;
            if (--row < 0)
                row = m_nRows - 1;
        }
    }
    else if (++col >= m_nCols)
    {
        col = 0;
        if (++row >= m_nRows)
            row = 0;
    }
    SetActivePane(row, col);
}

void CSplitterWnd::DeleteView(int row, int col)
{
    CWnd* pPane = GetPane(row, col);
    if (pPane == NULL)
        return;
    // Activation moves on before the window is destroyed, so the frame does not keep a view that
    // is about to go.
    if (GetActivePane() == pPane)
        ActivateNext(FALSE);
    pPane->DestroyWindow();   // views delete themselves
}

BOOL CSplitterWnd::SplitRow(int cyBefore)
{
    if (!(GetStyle() & SPLS_DYNAMIC_SPLIT) || m_pDynamicViewClass == NULL || m_nRows >= m_nMaxRows)
        return FALSE;
    // The position counts from the window's edge, while pane sizes start inside the border: a
    // split at 82 with a border of 2 gives the upper pane 80.
    cyBefore -= m_cyBorder;
    int rowNew = m_nRows;
    int cyNew = CanSplitRowCol(&m_pRowInfo[rowNew - 1], cyBefore, m_cySplitter);
    if (cyNew == -1)
        return FALSE;

    // The scroll bar comes first, because if it fails there are no panes to undo.
    if (m_bHasVScroll && !CreateScrollBarCtrl(SBS_VERT, AFX_IDW_VSCROLL_FIRST + rowNew))
        return FALSE;

    m_nRows++;
    for (int col = 0; col < m_nCols; col++)
    {
        // CreateView stores this width as the column's ideal, so splitting a row keeps the columns
        // as they stand.
        CSize size(m_pColInfo[col].nCurSize, cyNew);
        if (!CreateView(rowNew, col, m_pDynamicViewClass, size, NULL))
        {
            // Undoes only what was made: if column 1 fails, column 0 of the new row is deleted,
            // then the scroll bar and the count go back. The view that failed needs no deletion.
            while (col > 0)
                DeleteView(rowNew, --col);
            if (m_bHasVScroll)
                GetDlgItem(AFX_IDW_VSCROLL_FIRST + rowNew)->DestroyWindow();
            m_nRows--;
            return FALSE;
        }
    }
    // The upper row's ideal is set only once the views exist, so a failed split leaves it
    // unchanged.
    m_pRowInfo[rowNew - 1].nIdealSize = cyBefore;
    m_pRowInfo[rowNew].nIdealSize = cyNew;
    RecalcLayout();
    return TRUE;
}

BOOL CSplitterWnd::SplitColumn(int cxBefore)
{
    if (!(GetStyle() & SPLS_DYNAMIC_SPLIT) || m_pDynamicViewClass == NULL || m_nCols >= m_nMaxCols)
        return FALSE;
    // The same steps as SplitRow with the axes swapped: the new column appears on the right, and
    // its panes are created from the top row down.
    cxBefore -= m_cxBorder;
    int colNew = m_nCols;
    int cxNew = CanSplitRowCol(&m_pColInfo[colNew - 1], cxBefore, m_cxSplitter);
    if (cxNew == -1)
        return FALSE;

    if (m_bHasHScroll && !CreateScrollBarCtrl(SBS_HORZ, AFX_IDW_HSCROLL_FIRST + colNew))
        return FALSE;

    m_nCols++;
    for (int row = 0; row < m_nRows; row++)
    {
        CSize size(cxNew, m_pRowInfo[row].nCurSize);
        if (!CreateView(row, colNew, m_pDynamicViewClass, size, NULL))
        {
            // The row that failed has no pane, so the count steps down before the first deletion.
            while (row > 0)
                DeleteView(--row, colNew);
            if (m_bHasHScroll)
                GetDlgItem(AFX_IDW_HSCROLL_FIRST + colNew)->DestroyWindow();
            m_nCols--;
            return FALSE;
        }
    }
    // The left column ends at the bar; RecalcLayout then gives the new one what remains of the
    // current width.
    m_pColInfo[colNew - 1].nIdealSize = cxBefore;
    m_pColInfo[colNew].nIdealSize = cxNew;
    RecalcLayout();
    return TRUE;
}

void CSplitterWnd::DeleteRow(int rowDelete)
{
    if (!(GetStyle() & SPLS_DYNAMIC_SPLIT) || m_nRows <= 1 || rowDelete < 0 || rowDelete >= m_nRows)
        return;
    int rowActive, colActive;
    if (GetActivePane(&rowActive, &colActive) != NULL && rowActive == rowDelete)
    {
        // The next row takes over, wrapping to the top: deleting row 1 of 2 activates row 0. This
        // runs before the renumbering below, while row numbers still match the pane IDs.
        if (++rowActive >= m_nRows)
            rowActive = 0;
        SetActivePane(rowActive, colActive);
    }

    // Fetched before the renumbering, because afterwards the bar of the next row has this same ID
    // and a lookup could find the wrong one.
    CWnd* pScrollDel = m_bHasVScroll ? GetDlgItem(AFX_IDW_VSCROLL_FIRST + rowDelete) : NULL;
    for (int col = 0; col < m_nCols; col++)
    {
        DeleteView(rowDelete, col);
        // The rows below move up by one, since GetPane expects IDs without holes. The old pane is
        // destroyed first, so its ID is free when row 1 becomes row 0.
        for (int row = rowDelete + 1; row < m_nRows; row++)
        {
            CWnd* pPane = GetPane(row, col);
            if (pPane != NULL)
                pPane->SetDlgCtrlID(IdFromRowCol(row - 1, col));
            // There is one bar per row and not per pane, so the bars are renumbered once, during
            // the last column's pass.
            if (m_bHasVScroll && col == m_nCols - 1)
            {
                CWnd* pScroll = GetDlgItem(AFX_IDW_VSCROLL_FIRST + row);
                if (pScroll != NULL)
                    pScroll->SetDlgCtrlID(AFX_IDW_VSCROLL_FIRST + row - 1);
            }
        }
    }
    // Lowered only now, because the loops need the old count. The info entries are not moved: the
    // single row left gets the full height whatever its ideal size.
    m_nRows--;
    if (pScrollDel != NULL)
        pScrollDel->DestroyWindow();
    RecalcLayout();
}

void CSplitterWnd::DeleteColumn(int colDelete)
{
    if (!(GetStyle() & SPLS_DYNAMIC_SPLIT) || m_nCols <= 1 || colDelete < 0 || colDelete >= m_nCols)
        return;
    int rowActive, colActive;
    if (GetActivePane(&rowActive, &colActive) != NULL && colActive == colDelete)
    {
        // The column to the right becomes active, or column 0 when the last one is deleted.
        if (++colActive >= m_nCols)
            colActive = 0;
        SetActivePane(rowActive, colActive);
    }

    // As in DeleteRow, the bar is looked up while its ID is still its own.
    CWnd* pScrollDel = m_bHasHScroll ? GetDlgItem(AFX_IDW_HSCROLL_FIRST + colDelete) : NULL;
    for (int row = 0; row < m_nRows; row++)
    {
        DeleteView(row, colDelete);
        // Working from left to right means the ID on the left has been given up before the next
        // pane takes it.
        for (int col = colDelete + 1; col < m_nCols; col++)
        {
            CWnd* pPane = GetPane(row, col);
            if (pPane != NULL)
                pPane->SetDlgCtrlID(IdFromRowCol(row, col - 1));
            // Horizontal bars belong to columns, so one pass, that of the last row, renumbers
            // them.
            if (m_bHasHScroll && row == m_nRows - 1)
            {
                CWnd* pScroll = GetDlgItem(AFX_IDW_HSCROLL_FIRST + col);
                if (pScroll != NULL)
                    pScroll->SetDlgCtrlID(AFX_IDW_HSCROLL_FIRST + col - 1);
            }
        }
    }
    m_nCols--;
    if (pScrollDel != NULL)
        pScrollDel->DestroyWindow();
    RecalcLayout();
}

// --- Layout -----------------------------------------------------------------

void CSplitterWnd::LayoutRowCol(CRowColInfo* pInfoArray, int nMax, int nSize, int nSizeSplitter)
{
    int b2 = Border2();
    if (nSize < 0)
        nSize = 0;

    CRowColInfo* pInfo = pInfoArray;
    for (int i = 0; i < nMax - 1; i++, pInfo++)
    {
        // This changes the ideal itself, so an entry dragged below its minimum stays at 0 until a
        // new ideal is set.
        if (pInfo->nIdealSize < pInfo->nMinSize)
            pInfo->nIdealSize = 0;   // too small to see
        pInfo->nCurSize = pInfo->nIdealSize;
    }
    // INT_MAX exceeds the room in a window, so the last entry ends in the branch that hands out
    // whatever is left.
    pInfo->nCurSize = INT_MAX;   // the last takes the rest

    // With 300 pixels, a gap of 7 and a first ideal of 100, the first entry takes 100, the gap
    // leaves 193, and the last entry gets those 193.
    pInfo = pInfoArray;
    for (int i = 0; i < nMax; i++, pInfo++)
    {
        if (nSize == 0)
        {
            pInfo->nCurSize = 0;
            continue;
        }
        else if (nSize < pInfo->nMinSize && i != 0)
        {
            // Below its minimum: not shown, the room goes to the one before.
            pInfo->nCurSize = 0;
            (pInfo - 1)->nCurSize += nSize + b2;
            // Example: room 120, first ideal 100, gap 7, second minimum 20, b2 2. After the gap 13
            // remain, too few, so the first entry grows by 13 + 2 to 115, and 5 pixels stay for
            // the bar at the edge.
            nSize = 0;
        }
        else
        {
            if (pInfo->nCurSize == 0)
            {
                if (i != 0)
                    pInfo->nCurSize = 0;
            }
            else if (nSize < pInfo->nCurSize)
            {
                // It wants more than there is, so it gets the rest and the entries after it come
                // out as 0.
                pInfo->nCurSize = nSize;
                nSize = 0;
            }
            else
                nSize -= pInfo->nCurSize;
        }

        if (i != nMax - 1)
        {
            if (nSize > nSizeSplitter)
                nSize -= nSizeSplitter;
            else
            {
                pInfo->nCurSize += nSize;
                // No room for a full gap: the entry takes the remainder but gives up a strip, so
                // that the bar can still be grabbed. With 5 left after an ideal of 100, a gap of 7
                // and b2 of 2, it becomes 105 - 5 = 100.
                if (pInfo->nCurSize > (nSizeSplitter - b2))
                    pInfo->nCurSize -= (nSizeSplitter - b2);
                nSize = 0;
            }
        }
    }
}

void CSplitterWnd::GetInsideRect(CRect& rect) const
{
    GetClientRect(rect);
    rect.InflateRect(-m_cxBorder, -m_cyBorder);
    // The bar overlaps the border by one line, so a 17 pixel bar with a 1 pixel border takes 16
    // from the panes. RecalcLayout finds that strip again as client minus inside.
    if (m_bHasVScroll)
        rect.right -= ::GetSystemMetrics(SM_CXVSCROLL) - ::GetSystemMetrics(SM_CXBORDER);
    if (m_bHasHScroll)
        rect.bottom -= ::GetSystemMetrics(SM_CYHSCROLL) - ::GetSystemMetrics(SM_CYBORDER);
}

void CSplitterWnd::RecalcLayout()
{
    if (m_nRows <= 0 || m_nCols <= 0 || m_hWnd == NULL)
        return;

    CRect rectClient;
    GetClientRect(rectClient);
    rectClient.InflateRect(-m_cxBorder, -m_cyBorder);
    CRect rectInside;
    GetInsideRect(rectInside);

    // Columns and rows are shared out separately, so the panes of a column share one width and
    // those of a row one height.
    LayoutRowCol(m_pColInfo, m_nCols, rectInside.Width(), m_cxSplitterGap);
    LayoutRowCol(m_pRowInfo, m_nRows, rectInside.Height(), m_cySplitterGap);

    AFX_SIZEPARENTPARAMS layout;
    memset(&layout, 0, sizeof(layout));
    // The number is a size hint: 2 by 2 gives 10, which covers four panes, four bars and the size
    // box.
    layout.hDWP = ::BeginDeferWindowPos((m_nCols + 1) * (m_nRows + 1) + 1);

    int cx = rectClient.right - rectInside.right;
    int cy = rectClient.bottom - rectInside.bottom;

    if (m_bHasHScroll && m_bHasVScroll)
        DeferClientPos(&layout, GetDlgItem(AFX_IDW_SIZE_BOX), rectInside.right, rectInside.bottom,
                       cx, cy, TRUE);
    if (m_bHasHScroll)
    {
        int x = rectClient.left;
        int y = rectInside.bottom;
        for (int col = 0; col < m_nCols; col++)
        {
            int cxBar = m_pColInfo[col].nCurSize;
            // While another column can still be split off, the split box sits in front of the
            // first bar. The bar starts later and is shorter by the same amount, so the next bar's
            // position does not change.
            if (col == 0 && m_nCols < m_nMaxCols)
                x += m_cxSplitter, cxBar -= m_cxSplitter;
            DeferClientPos(&layout, GetDlgItem(AFX_IDW_HSCROLL_FIRST + col), x, y, cxBar, cy, TRUE);
            x += cxBar + m_cxSplitterGap;
        }
    }
    if (m_bHasVScroll)
    {
        int x = rectInside.right;
        int y = rectClient.top;
        for (int row = 0; row < m_nRows; row++)
        {
            int cyBar = m_pRowInfo[row].nCurSize;
            // The split box above the first vertical bar needs the same room, under the same
            // condition OnPaint uses to draw it.
            if (row == 0 && m_nRows < m_nMaxRows)
                y += m_cySplitter, cyBar -= m_cySplitter;
            DeferClientPos(&layout, GetDlgItem(AFX_IDW_VSCROLL_FIRST + row), x, y, cx, cyBar, TRUE);
            y += cyBar + m_cySplitterGap;
        }
    }

    int x = rectClient.left;
    for (int col = 0; col < m_nCols; col++)
    {
        int cxPane = m_pColInfo[col].nCurSize;
        int y = rectClient.top;
        for (int row = 0; row < m_nRows; row++)
        {
            int cyPane = m_pRowInfo[row].nCurSize;
            // A grid cell without a pane is skipped inside DeferClientPos, but its room is still
            // counted, so the panes after it stay in place.
            DeferClientPos(&layout, GetPane(row, col), x, y, cxPane, cyPane, FALSE);
            y += cyPane + m_cySplitterGap;
        }
        x += cxPane + m_cxSplitterGap;
    }

    // The deferred moves are carried out together. The handle is NULL if the list could not be
    // allocated or extended.
    if (layout.hDWP != NULL)
        ::EndDeferWindowPos(layout.hDWP);
    // Without a device context nothing is painted here; the bar areas are only marked invalid and
    // OnPaint draws them later.
    DrawAllSplitBars(NULL, rectInside.right, rectInside.bottom);
}

// --- Painting ---------------------------------------------------------------

void CSplitterWnd::OnPaint()
{
    // Constructed before the test below, because even an empty paint must validate the window, or
    // Windows would go on sending WM_PAINT.
    CPaintDC dc(this);
    if (m_pRowInfo == NULL || m_pColInfo == NULL)
        return;
    CRect rectClient;
    GetClientRect(&rectClient);
    rectClient.InflateRect(-m_cxBorder, -m_cyBorder);
    CRect rectInside;
    GetInsideRect(rectInside);

    // A split box is drawn only while there is a row left to split off. HitTest and RecalcLayout
    // use the same condition, and the three must agree.
    if (m_bHasVScroll && m_nRows < m_nMaxRows)
        OnDrawSplitter(&dc, splitBox, CRect(rectInside.right, rectClient.top, rectClient.right,
                                            rectClient.top + m_cySplitter));
    if (m_bHasHScroll && m_nCols < m_nMaxCols)
        OnDrawSplitter(&dc, splitBox, CRect(rectClient.left, rectInside.bottom,
                                            rectClient.left + m_cxSplitter, rectClient.bottom));
    DrawAllSplitBars(&dc, rectInside.right, rectInside.bottom);
}

void CSplitterWnd::DrawAllSplitBars(CDC* pDC, int cxInside, int cyInside)
{
    CRect rect;
    GetClientRect(rect);
    rect.left += m_cxBorder;
    for (int col = 0; col < m_nCols - 1; col++)
    {
        // Size, share, bar and share add up to the step RecalcLayout uses, which keeps the bar
        // between the panes.
        rect.left += m_pColInfo[col].nCurSize + m_cxBorderShare;
        rect.right = rect.left + m_cxSplitter;
        // A bar that would start beyond the inside area belongs to columns squeezed out, and so do
        // those after it.
        if (rect.left > cxInside)
            break;
        OnDrawSplitter(pDC, splitBar, rect);
        rect.left = rect.right + m_cxBorderShare;
    }

    GetClientRect(rect);
    rect.top += m_cyBorder;
    for (int row = 0; row < m_nRows - 1; row++)
    {
        // The horizontal bars follow the same steps downwards, across the full client width.
        rect.top += m_pRowInfo[row].nCurSize + m_cyBorderShare;
        rect.bottom = rect.top + m_cySplitter;
        if (rect.top > cyInside)
            break;
        OnDrawSplitter(pDC, splitBar, rect);
        rect.top = rect.bottom + m_cyBorderShare;
    }

    // The sunken border around each pane.
    GetClientRect(rect);
    int x = rect.left;
    for (int col = 0; col < m_nCols; col++)
    {
        // A pane's frame includes the border on both sides; in the last column it also encloses
        // the vertical scroll bar.
        int cx = m_pColInfo[col].nCurSize + 2 * m_cxBorder;
        if (col == m_nCols - 1 && m_bHasVScroll)
            cx += ::GetSystemMetrics(SM_CXVSCROLL) - ::GetSystemMetrics(SM_CXBORDER);
        int y = rect.top;
        for (int row = 0; row < m_nRows; row++)
        {
            int cy = m_pRowInfo[row].nCurSize + 2 * m_cyBorder;
            if (row == m_nRows - 1 && m_bHasHScroll)
                cy += ::GetSystemMetrics(SM_CYHSCROLL) - ::GetSystemMetrics(SM_CXBORDER);
            OnDrawSplitter(pDC, splitBorder, CRect(x, y, x + cx, y + cy));
            // The borders lie within the gap and are taken off again: for a 100 pixel pane, border
            // 2 and gap 7, cy is 104 and y advances by 107, the same as pane plus gap.
            y += cy + m_cySplitterGap - 2 * m_cyBorder;
        }
        x += cx + m_cxSplitterGap - 2 * m_cxBorder;
    }
}

void CSplitterWnd::OnDrawSplitter(CDC* pDC, ESplitType nType, const CRect& rectArg)
{
    if (pDC == NULL)
    {
        // RDW_NOCHILDREN keeps the panes from being repainted each time the layout changes.
        RedrawWindow(rectArg, NULL, RDW_INVALIDATE | RDW_NOCHILDREN);
        return;
    }
    CRect rect = rectArg;
    int cx = ::GetSystemMetrics(SM_CXBORDER), cy = ::GetSystemMetrics(SM_CYBORDER);
    switch (nType)
    {
    case splitBorder:
        pDC->Draw3dRect(rect, ::GetSysColor(COLOR_BTNSHADOW), ::GetSysColor(COLOR_BTNHIGHLIGHT));
        rect.InflateRect(-cx, -cy);
        pDC->Draw3dRect(rect, ::GetSysColor(COLOR_WINDOWFRAME), ::GetSysColor(COLOR_BTNFACE));
        // Returns without the fill below, which would paint over the area the pane occupies.
        return;
    case splitBox:
        pDC->Draw3dRect(rect, ::GetSysColor(COLOR_BTNFACE), ::GetSysColor(COLOR_WINDOWFRAME));
        rect.InflateRect(-cx, -cy);
        pDC->Draw3dRect(rect, ::GetSysColor(COLOR_BTNHIGHLIGHT), ::GetSysColor(COLOR_BTNSHADOW));
        rect.InflateRect(-cx, -cy);
        // The rectangle has shrunk past both outlines by now, so the fill covers only the inside
        // of the box.
        break;
    case splitIntersection:
    case splitBar:
        break;
    }
    pDC->FillSolidRect(rect, ::GetSysColor(COLOR_BTNFACE));
}

void CSplitterWnd::OnInvertTracker(const CRect& rect)
{
    if (rect.IsRectEmpty())
        return;
    // Inverted without clipping the children: drawn twice it is gone.
    CDC* pDC = GetDC();
    // Without the halftone brush, PatBlt uses the brush already selected in the device context.
    CBrush* pBrush = CDC::GetHalftoneBrush();
    HBRUSH hOldBrush = NULL;
    if (pBrush != NULL)
        hOldBrush = (HBRUSH)::SelectObject(pDC->m_hDC, pBrush->m_hObject);
    ::PatBlt(pDC->m_hDC, rect.left, rect.top, rect.Width(), rect.Height(), PATINVERT);
    // The old brush goes back in before the context is released, so the shared halftone brush does
    // not stay selected.
    if (hOldBrush != NULL)
        ::SelectObject(pDC->m_hDC, hOldBrush);
    ReleaseDC(pDC);
}

// --- Hit testing and tracking ----------------------------------------------

int CSplitterWnd::HitTest(CPoint pt) const
{
    CRect rectClient;
    GetClientRect(&rectClient);
    rectClient.InflateRect(-m_cxBorder, -m_cyBorder);
    CRect rectInside;
    GetInsideRect(rectInside);
    int b2 = Border2();

    // The boxes are tested before the bars. They are shortened by b2, so a point on the far edge
    // does not count.
    if (m_bHasVScroll && m_nRows < m_nMaxRows &&
        CRect(rectInside.right, rectClient.top, rectClient.right,
              rectClient.top + m_cySplitter - b2).PtInRect(pt))
        return vSplitterBox;
    if (m_bHasHScroll && m_nCols < m_nMaxCols &&
        CRect(rectClient.left, rectInside.bottom, rectClient.left + m_cxSplitter - b2,
              rectClient.bottom).PtInRect(pt))
        return hSplitterBox;

    CRect rect = rectClient;
    int col;
    // The loop index carries the result: a break leaves the number of the bar that was hit, and
    // running to the end leaves m_nCols - 1, which means none.
    for (col = 0; col < m_nCols - 1; col++)
    {
        rect.left += m_pColInfo[col].nCurSize;
        rect.right = rect.left + m_cxSplitterGap;
        if (rect.PtInRect(pt))
            break;
        rect.left = rect.right;
    }
    rect = rectClient;
    int row;
    for (row = 0; row < m_nRows - 1; row++)
    {
        rect.top += m_pRowInfo[row].nCurSize;
        rect.bottom = rect.top + m_cySplitterGap;
        if (rect.PtInRect(pt))
            break;
        rect.top = rect.bottom;
    }

    if (col != m_nCols - 1)
    {
        // Intersection codes run 15 to a row: row 1, column 2 is splitterIntersection1 + 17.
        // StartTracking and StopTracking take it apart again with / 15 and % 15.
        if (row != m_nRows - 1)
            return splitterIntersection1 + row * 15 + col;
        return hSplitterBar1 + col;
    }
    if (row != m_nRows - 1)
        return vSplitterBar1 + row;
    return noHit;
}

void CSplitterWnd::GetHitRect(int ht, CRect& rectHit)
{
    CRect rectClient;
    GetClientRect(&rectClient);
    rectClient.InflateRect(-m_cxBorder, -m_cyBorder);
    int cx = rectClient.Width();
    int cy = rectClient.Height();
    int x = rectClient.left;
    int y = rectClient.top;
    int b2 = Border2();

    // More than a query: this call sets the track offset and narrows m_rectLimit, so StartTracking
    // must fill the limit afresh before it calls here.
    m_ptTrackOffset.x = 0;
    m_ptTrackOffset.y = 0;
    if (ht == vSplitterBox)
    {
        // The tracker is thinner than the bar: 7 - (2 * 2 - 2) = 5. The offset of -(5 / 2) = -2
        // then centres it on the pointer.
        cy = m_cySplitter - (2 * m_cyBorder - b2);
        m_ptTrackOffset.y = -(cy / 2);
        // The limit applies to the tracker's top, so its height comes off to keep the bottom edge
        // inside as well.
        m_rectLimit.bottom -= cy;
    }
    else if (ht == hSplitterBox)
    {
        cx = m_cxSplitter - (2 * m_cxBorder - b2);
        m_ptTrackOffset.x = -(cx / 2);
        m_rectLimit.right -= cx;
    }
    else if (ht >= vSplitterBar1 && ht <= vSplitterBar15)
    {
        cy = m_cySplitter - (2 * m_cyBorder - b2);
        m_ptTrackOffset.y = -(cy / 2);
        int row;
        for (row = 0; row < ht - vSplitterBar1; row++)
            y += m_pRowInfo[row].nCurSize + m_cySplitterGap;
        // The bar can go up to the top of its own row but no further, so the rows above are not
        // touched by the drag.
        m_rectLimit.top = y;
        y += m_pRowInfo[row].nCurSize + m_cyBorderShare + b2;
        m_rectLimit.bottom -= cy;
    }
    else if (ht >= hSplitterBar1 && ht <= hSplitterBar15)
    {
        cx = m_cxSplitter - (2 * m_cxBorder - b2);
        m_ptTrackOffset.x = -(cx / 2);
        int col;
        for (col = 0; col < ht - hSplitterBar1; col++)
            x += m_pColInfo[col].nCurSize + m_cxSplitterGap;
        // Likewise a column bar stops at the left edge of the column it belongs to.
        m_rectLimit.left = x;
        x += m_pColInfo[col].nCurSize + m_cxBorderShare + b2;
        m_rectLimit.right -= cx;
    }
    rectHit.left = x;
    rectHit.right = x + cx;
    rectHit.top = y;
    rectHit.bottom = y + cy;
}

void CSplitterWnd::StartTracking(int ht)
{
    if (ht == noHit)
        return;
    // Must come before GetHitRect, which only trims this rectangle for the bar being dragged.
    GetInsideRect(m_rectLimit);

    if (ht >= splitterIntersection1 && ht <= splitterIntersection225)
    {
        int row = (ht - splitterIntersection1) / 15;
        int col = (ht - splitterIntersection1) % 15;
        GetHitRect(row + vSplitterBar1, m_rectTracker);
        // The second GetHitRect call sets both offsets back to 0, so the vertical one is saved and
        // restored after it.
        int yTrackOffset = m_ptTrackOffset.y;
        m_bTracking2 = TRUE;
        GetHitRect(col + hSplitterBar1, m_rectTracker2);
        m_ptTrackOffset.y = yTrackOffset;
    }
    else if (ht == bothSplitterBox)
    {
        // HitTest does not return this code; it comes from DoKeyboardSplit, when neither direction
        // is split yet.
        GetHitRect(vSplitterBox, m_rectTracker);
        int yTrackOffset = m_ptTrackOffset.y;
        m_bTracking2 = TRUE;
        GetHitRect(hSplitterBox, m_rectTracker2);
        m_ptTrackOffset.y = yTrackOffset;
        // With no mouse position to start from, both trackers begin about halfway along the inside
        // area.
        m_rectTracker.OffsetRect(0, m_rectLimit.Height() / 2);
        m_rectTracker2.OffsetRect(m_rectLimit.Width() / 2, 0);
    }
    else
        GetHitRect(ht, m_rectTracker);

    // The active view keeps its focus state before the splitter takes it.
    CView* pView = (CView*)GetActivePane();
    CFrameWnd* pFrameWnd = GetParentFrame();
    if (pView != NULL && pView->IsKindOf(RUNTIME_CLASS(CView)) && pFrameWnd != NULL)
        pView->OnActivateFrame(WA_INACTIVE, pFrameWnd);

    // The capture brings in mouse moves from outside the window, and the focus lets OnKeyDown
    // receive the arrow, Enter and Escape keys.
    SetCapture();
    SetFocus();
    // Pending painting is finished before the tracker is inverted. A later paint would wipe out
    // part of it, and the second inversion would then leave marks.
    RedrawWindow(NULL, NULL, RDW_ALLCHILDREN | RDW_UPDATENOW);

    m_bTracking = TRUE;
    OnInvertTracker(m_rectTracker);
    if (m_bTracking2)
        OnInvertTracker(m_rectTracker2);
    m_htTrack = ht;
    SetSplitCursor(ht);
}

void CSplitterWnd::StopTracking(BOOL bAccept)
{
    // Several paths end a drag, such as button up, Escape and a cancelled mode, so a call with no
    // drag in progress must do nothing.
    if (!m_bTracking)
        return;
    ReleaseCapture();

    // A second inversion of the same rectangle erases it. This has to happen while m_bTracking2
    // still tells whether there is a second tracker.
    OnInvertTracker(m_rectTracker);
    if (m_bTracking2)
        OnInvertTracker(m_rectTracker2);
    m_bTracking = m_bTracking2 = FALSE;

    // Remembered before the changes below, since a split or deletion can replace the active pane.
    CWnd* pOldActiveView = GetActivePane();

    // The tracker's top-left is where the border will be.
    int cx = ::GetSystemMetrics(SM_CXBORDER), cy = ::GetSystemMetrics(SM_CYBORDER);
    m_rectTracker.OffsetRect(-cx, -cy);
    m_rectTracker2.OffsetRect(-cx, -cy);

    if (bAccept)
    {
        if (m_htTrack == vSplitterBox)
            SplitRow(m_rectTracker.top);
        else if (m_htTrack >= vSplitterBar1 && m_htTrack <= vSplitterBar15)
        {
            // This may only store an ideal size, so the layout has to be redone afterwards.
            TrackRowSize(m_rectTracker.top, m_htTrack - vSplitterBar1);
            RecalcLayout();
        }
        else if (m_htTrack == hSplitterBox)
            SplitColumn(m_rectTracker.left);
        else if (m_htTrack >= hSplitterBar1 && m_htTrack <= hSplitterBar15)
        {
            TrackColumnSize(m_rectTracker.left, m_htTrack - hSplitterBar1);
            RecalcLayout();
        }
        else if (m_htTrack >= splitterIntersection1 && m_htTrack <= splitterIntersection225)
        {
            int row = (m_htTrack - splitterIntersection1) / 15;
            int col = (m_htTrack - splitterIntersection1) % 15;
            // The first tracker gives the row's position and the second the column's. Deleting a
            // row does not shift the columns, so col is still right for the next call.
            TrackRowSize(m_rectTracker.top, row);
            TrackColumnSize(m_rectTracker2.left, col);
            RecalcLayout();
        }
        else if (m_htTrack == bothSplitterBox)
        {
            // The two splits are independent: if the row cannot be split, the column is still
            // tried.
            SplitRow(m_rectTracker.top);
            SplitColumn(m_rectTracker2.left);
        }
    }

    // The old pointer is only compared until it proves to be the active pane still, because the
    // pane may have been deleted. Activating it returns the focus that StartTracking took.
    if (pOldActiveView != NULL && pOldActiveView == GetActivePane())
        SetActivePane(-1, -1, pOldActiveView);
}

void CSplitterWnd::TrackRowSize(int y, int row)
{
    // Column 0 stands for the whole row, as its panes share the same top. The last row has no bar
    // below it.
    CWnd* pPane = GetPane(row, 0);
    if (pPane == NULL || row + 1 >= m_nRows)
        return;
    // Seen from the pane's own client area, the tracker's position is the height the row is to
    // have.
    CPoint pt(0, y);
    ClientToScreen(&pt);
    pPane->ScreenToClient(&pt);
    m_pRowInfo[row].nIdealSize = pt.y;
    if (pt.y < m_pRowInfo[row].nMinSize)
    {
        // Too small: the row goes.
        m_pRowInfo[row].nIdealSize = 0;
        // A static splitter keeps the pane window and shows it with height 0.
        if (GetStyle() & SPLS_DYNAMIC_SPLIT)
            DeleteRow(row);
    }
    else if (m_pRowInfo[row].nCurSize + m_pRowInfo[row + 1].nCurSize < pt.y + m_pRowInfo[row + 1].nMinSize)
    {
        // The row below would fall under its minimum: with rows of 100 and 50, a minimum of 20 and
        // the bar at 140, 150 is less than 160. A static splitter keeps the pane and leaves the
        // sizes to LayoutRowCol.
        if (GetStyle() & SPLS_DYNAMIC_SPLIT)
            DeleteRow(row + 1);
    }
}

void CSplitterWnd::TrackColumnSize(int x, int col)
{
    CWnd* pPane = GetPane(0, col);
    if (pPane == NULL || col + 1 >= m_nCols)
        return;
    // The x position goes through screen coordinates into the pane's own, which gives the new
    // width of the column.
    CPoint pt(x, 0);
    ClientToScreen(&pt);
    pPane->ScreenToClient(&pt);
    m_pColInfo[col].nIdealSize = pt.x;
    if (pt.x < m_pColInfo[col].nMinSize)
    {
        m_pColInfo[col].nIdealSize = 0;
        if (GetStyle() & SPLS_DYNAMIC_SPLIT)
            DeleteColumn(col);
    }
    else if (m_pColInfo[col].nCurSize + m_pColInfo[col + 1].nCurSize < pt.x + m_pColInfo[col + 1].nMinSize)
    {
        // The bar has come too close to the far side of the next column, so in a dynamic splitter
        // that column is removed and this one takes its room.
        if (GetStyle() & SPLS_DYNAMIC_SPLIT)
            DeleteColumn(col + 1);
    }
}

void CSplitterWnd::SetSplitCursor(int ht)
{
    // NULL stays for noHit, so the arrow returns when the pointer leaves a bar.
    LPCTSTR lpszCursor = NULL;
    if (ht == vSplitterBox || (ht >= vSplitterBar1 && ht <= vSplitterBar15))
        lpszCursor = IDC_SIZENS;
    else if (ht == hSplitterBox || (ht >= hSplitterBar1 && ht <= hSplitterBar15))
        lpszCursor = IDC_SIZEWE;
    else if (ht == bothSplitterBox || (ht >= splitterIntersection1 && ht <= splitterIntersection225))
        lpszCursor = IDC_SIZEALL;
    ::SetCursor(::LoadCursor(NULL, lpszCursor != NULL ? lpszCursor : IDC_ARROW));
}

BOOL CSplitterWnd::DoKeyboardSplit()
{
    // Existing bars come before split boxes: a splitter with two rows and one column moves its row
    // bar, even if a column could still be split off.
    int ht;
    if (m_nRows > 1 && m_nCols > 1)
        ht = splitterIntersection1;
    else if (m_nRows > 1)
        ht = vSplitterBar1;
    else if (m_nCols > 1)
        ht = hSplitterBar1;
    else if (m_nMaxRows > 1 && m_nMaxCols > 1)
        ht = bothSplitterBox;
    else if (m_nMaxRows > 1)
        ht = vSplitterBox;
    else if (m_nMaxCols > 1)
        ht = hSplitterBox;
    else
        return FALSE;
    // Only starts the drag. The result is settled later, by Enter, Escape or the mouse button.
    StartTracking(ht);
    return TRUE;
}

// --- Messages ---------------------------------------------------------------

BOOL CSplitterWnd::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
{
    // The mouse-move handler sets the cursor over the bars.
    if (nHitTest == HTCLIENT && pWnd == this && !m_bTracking)
        return TRUE;
    return CWnd::OnSetCursor(pWnd, nHitTest, message);
}

void CSplitterWnd::OnMouseMove(UINT, CPoint pt)
{
    // Another window has taken the capture, so the button release may not arrive here. The drag
    // ends without a change, and the code below then just sets the cursor.
    if (m_bTracking && ::GetCapture() != m_hWnd)
        StopTracking(FALSE);

    if (m_bTracking)
    {
        // Turns the pointer position into the tracker's top-left, which is what m_rectLimit
        // restricts.
        pt.Offset(m_ptTrackOffset);
        if (pt.y < m_rectLimit.top)
            pt.y = m_rectLimit.top;
        else if (pt.y > m_rectLimit.bottom)
            pt.y = m_rectLimit.bottom;
        if (pt.x < m_rectLimit.left)
            pt.x = m_rectLimit.left;
        else if (pt.x > m_rectLimit.right)
            pt.x = m_rectLimit.right;

        if (m_htTrack == vSplitterBox || (m_htTrack >= vSplitterBar1 && m_htTrack <= vSplitterBar15))
        {
            // An unchanged position draws nothing, which avoids flicker. Otherwise the old place
            // is inverted first, because the erasing call needs the same rectangle as the drawing
            // one.
            if (m_rectTracker.top != pt.y)
            {
                OnInvertTracker(m_rectTracker);
                m_rectTracker.OffsetRect(0, pt.y - m_rectTracker.top);
                OnInvertTracker(m_rectTracker);
            }
        }
        else if (m_htTrack == hSplitterBox || (m_htTrack >= hSplitterBar1 && m_htTrack <= hSplitterBar15))
        {
            if (m_rectTracker.left != pt.x)
            {
                OnInvertTracker(m_rectTracker);
                m_rectTracker.OffsetRect(pt.x - m_rectTracker.left, 0);
                OnInvertTracker(m_rectTracker);
            }
        }
        else if (m_htTrack == bothSplitterBox ||
                 (m_htTrack >= splitterIntersection1 && m_htTrack <= splitterIntersection225))
        {
            // Each tracker follows one direction only, so a purely sideways move leaves the
            // horizontal one alone.
            if (m_rectTracker.top != pt.y)
            {
                OnInvertTracker(m_rectTracker);
                m_rectTracker.OffsetRect(0, pt.y - m_rectTracker.top);
                OnInvertTracker(m_rectTracker);
            }
            if (m_rectTracker2.left != pt.x)
            {
                OnInvertTracker(m_rectTracker2);
                m_rectTracker2.OffsetRect(pt.x - m_rectTracker2.left, 0);
                OnInvertTracker(m_rectTracker2);
            }
        }
    }
    else
        SetSplitCursor(HitTest(pt));
}

void CSplitterWnd::OnLButtonDown(UINT, CPoint pt)
{
    if (m_bTracking)
        return;
    // A click away from the bars gives noHit, which StartTracking ignores.
    StartTracking(HitTest(pt));
}

void CSplitterWnd::OnLButtonDblClk(UINT, CPoint pt)
{
    // A double click on a dynamic split bar removes the split.
    int ht = HitTest(pt);
    if (!(GetStyle() & SPLS_DYNAMIC_SPLIT))
        return;
    // Bar 0 lies between rows 0 and 1, and the + 1 removes the row below it, so the upper one
    // stays.
    if (ht >= vSplitterBar1 && ht <= vSplitterBar15)
        DeleteRow(ht - vSplitterBar1 + 1);
    else if (ht >= hSplitterBar1 && ht <= hSplitterBar15)
        DeleteColumn(ht - hSplitterBar1 + 1);
}

void CSplitterWnd::OnLButtonUp(UINT, CPoint)
{
    StopTracking(TRUE);
}

void CSplitterWnd::OnCancelMode()
{
    CWnd::OnCancelMode();
    // The tracker must not stay on the screen when, for example, a dialog box interrupts the drag.
    StopTracking(FALSE);
}

void CSplitterWnd::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    // Outside a drag the keys have no meaning here and go to the base class.
    if (!m_bTracking)
    {
        CWnd::OnKeyDown(nChar, nRepCnt, nFlags);
        return;
    }
    CPoint pt;
    ::GetCursorPos(&pt);
    // Arrow keys move by 16 pixels, or by 1 with Ctrl held. They move the real pointer, so the
    // tracker follows through OnMouseMove under the same limits as with the mouse.
    int cz = (::GetKeyState(VK_CONTROL) < 0) ? 1 : 16;
    int dx = 0, dy = 0;
    switch (nChar)
    {
    case VK_RETURN:
        StopTracking(TRUE);
        return;
    case VK_ESCAPE:
        StopTracking(FALSE);
        return;
    case VK_LEFT: dx = -1; break;
    case VK_RIGHT: dx = +1; break;
    case VK_UP: dy = -1; break;
    case VK_DOWN: dy = +1; break;
    default:
        return;
    }
    ::SetCursorPos(pt.x + dx * cz, pt.y + dy * cz);
}

void CSplitterWnd::OnSize(UINT nType, int cx, int cy)
{
    // A minimized or empty window has no room to share out, so the current sizes are left as they
    // are.
    if (nType != SIZE_MINIMIZED && cx > 0 && cy > 0)
        RecalcLayout();
    CWnd::OnSize(nType, cx, cy);
}

void CSplitterWnd::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar)
{
    // The panes of the bar's column scroll together.
    int col = (int)_AfxGetDlgCtrlID(pScrollBar->GetSafeHwnd()) - AFX_IDW_HSCROLL_FIRST;
    // The range test on col sits in the loop condition, so a bar whose ID is outside the column
    // range sends nothing.
    for (int row = 0; row < m_nRows && col >= 0 && col < m_nCols; row++)
    {
        // The message goes on with the handle of the shared bar, so the pane can tell which
        // control was used.
        CWnd* pPane = GetPane(row, col);
        if (pPane != NULL)
            pPane->SendMessage(WM_HSCROLL, MAKEWPARAM(nSBCode, nPos), (LPARAM)pScrollBar->GetSafeHwnd());
    }
}

void CSplitterWnd::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar)
{
    int row = (int)_AfxGetDlgCtrlID(pScrollBar->GetSafeHwnd()) - AFX_IDW_VSCROLL_FIRST;
    // A vertical bar serves one row, so the message goes to the panes of that row across the
    // columns.
    for (int col = 0; col < m_nCols && row >= 0 && row < m_nRows; col++)
    {
        CWnd* pPane = GetPane(row, col);
        if (pPane != NULL)
            pPane->SendMessage(WM_VSCROLL, MAKEWPARAM(nSBCode, nPos), (LPARAM)pScrollBar->GetSafeHwnd());
    }
}

void CSplitterWnd::OnSysCommand(UINT nID, LPARAM lParam)
{
    CWnd::OnSysCommand(nID, lParam);
}

BOOL CSplitterWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (CWnd::OnCommand(wParam, lParam))
        return TRUE;
    // Commands sent to the splitter go on to its frame.
    CFrameWnd* pFrame = GetParentFrame();
    // Without a parent frame the command counts as not handled; otherwise the frame's answer
    // decides.
    return pFrame != NULL && pFrame->SendMessage(WM_COMMAND, wParam, lParam) != 0;
}

BOOL CSplitterWnd::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    if (CWnd::OnNotify(wParam, lParam, pResult))
        return TRUE;
    CFrameWnd* pFrame = GetParentFrame();
    if (pFrame == NULL)
        return FALSE;
    *pResult = pFrame->SendMessage(WM_NOTIFY, wParam, lParam);
    // Returns TRUE whatever the frame answered, because its answer is already in *pResult.
    return TRUE;
}
