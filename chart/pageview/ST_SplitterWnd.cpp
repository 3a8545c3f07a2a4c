// The two-way splitter of the page views: hidden panes, the maximise
// toggle, the proportional layout with fixed panes, and the profile.
#include "chart/pageview/ST_SplitterWnd.h"
#include "chart/pageview/KqSplitViewBase.h"
#include "base/RegisteredMessages.h"
#include "fw/WinApp.h"

#include <algorithm>
#include <cstdio>

IMPLEMENT_DYNCREATE(ST_SplitterWnd, CKqSplitterWnd)

BEGIN_MESSAGE_MAP(ST_SplitterWnd, CKqSplitterWnd)
    ON_REGISTERED_MESSAGE(g_nMsgCommData, OnCommData)
END_MESSAGE_MAP()

namespace {

const UINT FIXED_WIDTH_FLAG = 0x2000;
const UINT FIXED_HEIGHT_FLAG = 0x4000;
// Marks a pane size not yet captured; SaveLayout writes SAVED_DEFAULT_SIZE in its place.
const int UNCAPTURED_SIZE = -1;
const int SAVED_DEFAULT_SIZE = 100;

} // namespace

// A hidden index of -1 means that no column or row is hidden, and the empty captured rectangle
// lets LayoutPanes work from the ratio.
ST_SplitterWnd::ST_SplitterWnd(int nLayoutId, BOOL bSideBySide)
    : m_nHiddenCol(-1), m_nHiddenRow(-1), m_rcCaptured(0, 0, 0, 0), m_bSideBySide(bSideBySide ? 1 : 0),
      m_strSection("SplitterWnd"), m_nLayoutId(nLayoutId)
{
    m_apChild[0] = m_apChild[1] = NULL;
    m_anPaneSize[0] = m_anPaneSize[1] = UNCAPTURED_SIZE;
    m_anPaneMin[0] = m_anPaneMin[1] = 10;
    m_anAltCurrent[0] = m_anAltCurrent[1] = 0;
    m_anAltReserved[0] = m_anAltReserved[1] = 0;
}

// Run-time creation needs a constructor without arguments; the direction given here can still be
// changed by CreateSplitter.
ST_SplitterWnd::ST_SplitterWnd() : ST_SplitterWnd(0, FALSE) {}

// The nested splitters belong to this object. Each window is destroyed before its object is
// deleted, and the loop variable is a reference so that the array entry itself becomes null.
ST_SplitterWnd::~ST_SplitterWnd()
{
    for (ST_SplitterWnd*& pChild : m_apChild)
    {
        if (pChild != NULL && pChild->m_hWnd != NULL)
            pChild->DestroyWindow();
        delete pChild;
        pChild = NULL;
    }
}

// --- Creation -------------------------------------------------------------------

BOOL ST_SplitterWnd::CreateSplitter(CWnd* pParent, CRuntimeClass* pFirst, CRuntimeClass* pSecond,
                                    CCreateContext* pContext, BOOL bSideBySide, UINT nID)
{
    // Side by side makes one row of two columns, otherwise two rows of one column. The 100 by 100
    // sizes are just starting values for the layout. On failure the window may already exist, and
    // the caller has to destroy it, as CreateNestedSplitter does.
    m_bSideBySide = bSideBySide ? 1 : 0;
    if (!CreateStatic(pParent, bSideBySide ? 1 : 2, bSideBySide ? 2 : 1, WS_CHILD | WS_VISIBLE | WS_BORDER, nID))
        return FALSE;
    if (!CreateView(0, 0, pFirst, CSize(100, 100), pContext))
        return FALSE;
    return CreateView(bSideBySide ? 0 : 1, bSideBySide ? 1 : 0, pSecond, CSize(100, 100), pContext);
}

BOOL ST_SplitterWnd::CreateNestedSplitter(int nIndex, CRuntimeClass* pFirst, CRuntimeClass* pSecond,
                                          CCreateContext* pContext, BOOL bSideBySide)
{
    // Each pane can take one nested splitter; a second request for the same index is refused.
    if (nIndex < 0 || nIndex > 1 || m_apChild[nIndex] != NULL)
        return FALSE;
    // Turns the pane index into a row or column: index 1 is (0, 1) side by side and (1, 0) when
    // stacked. The nested splitter becomes a child window of that pane and does not replace it.
    CWnd* pPane = GetPane(m_bSideBySide ? 0 : nIndex, m_bSideBySide ? nIndex : 0);
    if (pPane == NULL)
        return FALSE;
    ST_SplitterWnd* pChild = new ST_SplitterWnd(m_nLayoutId + 1, FALSE);
    if (!pChild->CreateSplitter(pPane, pFirst, pSecond, pContext, bSideBySide, AFX_IDW_PANE_FIRST))
    {
        if (pChild->m_hWnd != NULL)
            pChild->DestroyWindow();
        delete pChild;
        return FALSE;
    }
    // Recorded after creation has succeeded, so the destructor does not meet the object deleted on
    // the failure path.
    m_apChild[nIndex] = pChild;
    return TRUE;
}

// --- Panes ------------------------------------------------------------------------

CWnd* ST_SplitterWnd::GetPane(int row, int col) const
{
    // The limits are the visible counts, so a hidden pane cannot be reached here; ShowColumn and
    // ShowRow fetch it through PaneWindow instead.
    if (row < 0 || col < 0 || row >= m_nRows || col >= m_nCols)
        return NULL;
    return PaneWindow(row, col);
}

BOOL ST_SplitterWnd::IsPaneHidden(int nIndex) const
{
    return m_bSideBySide ? nIndex == m_nHiddenCol : nIndex == m_nHiddenRow;
}

// Remembers the present layout, nested splitters first. While a pane is hidden, the sizes and
// minimums along the split are left alone, so they still describe the layout from before the
// hiding. The client rectangle is taken in either case, and once it is not empty RecalcLayout and
// LayoutPanes use the plain splitter layout.
void ST_SplitterWnd::CaptureSizes()
{
    for (ST_SplitterWnd* pChild : m_apChild)
        if (pChild != NULL && pChild->m_hWnd != NULL)
            pChild->CaptureSizes();
    if (m_hWnd != NULL)
        GetClientRect(&m_rcCaptured);
    if (m_bSideBySide && m_nHiddenCol < 0 && m_nCols >= 2)
    {
        for (int i = 0; i < 2; ++i)
        {
            m_anPaneSize[i] = m_pColInfo[i].nCurSize;
            m_anPaneMin[i] = m_pColInfo[i].nMinSize;
        }
    }
    else if (!m_bSideBySide && m_nHiddenRow < 0 && m_nRows >= 2)
    {
        for (int i = 0; i < 2; ++i)
        {
            m_anPaneSize[i] = m_pRowInfo[i].nCurSize;
            m_anPaneMin[i] = m_pRowInfo[i].nMinSize;
        }
    }
}

// Hides one column by giving its panes an ID past the last column and closing up the others. With
// two columns, hiding column 0 moves its pane to ID column 2 and the pane of column 1 to column 0.
// One column can be hidden at a time.
void ST_SplitterWnd::HideColumn(int col)
{
    // The last visible column stays: a splitter of no columns has no layout.
    if (col < 0 || m_nHiddenCol >= 0 || col >= m_nCols || m_nCols < 2)
        return;
    // Must come before m_nHiddenCol is set, because CaptureSizes skips the widths once a column
    // counts as hidden.
    CaptureSizes();
    m_nHiddenCol = col;
    for (int r = 0; r < m_nRows; ++r)
    {
        CWnd* pHidden = PaneWindow(r, col);
        if (pHidden != NULL)
        {
            pHidden->ShowWindow(SW_HIDE);
            pHidden->SetDlgCtrlID(IdFromRowCol(r, m_nCols));
        }
        // Goes upwards, so each pane moves into the ID just given up and no two panes share one.
        for (int j = col + 1; j < m_nCols; ++j)
        {
            CWnd* pPane = PaneWindow(r, j);
            if (pPane != NULL)
                pPane->SetDlgCtrlID(IdFromRowCol(r, j - 1));
        }
    }
    // Parks the hidden column's width in the slot that drops out of the visible range. Widths 300
    // and 500 with column 0 hidden become 300 and 300; the 500 survives in m_anPaneSize.
    m_pColInfo[m_nCols - 1].nCurSize = m_pColInfo[col].nCurSize;
    --m_nCols;
    RecalcLayout();
}

// The same steps as HideColumn with rows and columns exchanged: the hidden pane's ID lies in the
// row past the last one, and a second row cannot be hidden meanwhile.
void ST_SplitterWnd::HideRow(int row)
{
    if (row < 0 || m_nHiddenRow >= 0 || row >= m_nRows || m_nRows < 2)
        return;
    CaptureSizes();
    m_nHiddenRow = row;
    for (int c = 0; c < m_nCols; ++c)
    {
        CWnd* pHidden = PaneWindow(row, c);
        if (pHidden != NULL)
        {
            pHidden->ShowWindow(SW_HIDE);
            pHidden->SetDlgCtrlID(IdFromRowCol(m_nRows, c));
        }
        for (int i = row + 1; i < m_nRows; ++i)
        {
            CWnd* pPane = PaneWindow(i, c);
            if (pPane != NULL)
                pPane->SetDlgCtrlID(IdFromRowCol(i - 1, c));
        }
    }
    m_pRowInfo[m_nRows - 1].nCurSize = m_pRowInfo[row].nCurSize;
    --m_nRows;
    RecalcLayout();
}

// Undoes HideColumn. The count is raised first, so m_nCols again names the ID column where the
// hidden pane was parked: 2 for a splitter of two columns.
void ST_SplitterWnd::ShowColumn()
{
    const int a = m_nHiddenCol;
    if (a < 0 || m_nCols >= m_nMaxCols)
        return;
    m_nHiddenCol = -1;
    ++m_nCols;
    for (int r = 0; r < m_nRows; ++r)
    {
        CWnd* pParked = PaneWindow(r, m_nCols);
        // Goes downwards from the last visible column, the reverse of HideColumn, so that each ID
        // is free before a pane takes it. With column 0 hidden, the visible pane moves from 0 to 1
        // and the parked one then takes 0.
        for (int j = m_nCols - 2; j >= a; --j)
        {
            CWnd* pPane = PaneWindow(r, j);
            if (pPane != NULL)
                pPane->SetDlgCtrlID(IdFromRowCol(r, j + 1));
        }
        if (pParked != NULL)
        {
            pParked->SetDlgCtrlID(IdFromRowCol(r, a));
            pParked->ShowWindow(SW_SHOWNA);
        }
    }
    // The captured sizes come back as current and ideal sizes, so that
    // every layout road gives the panes their old widths.
    for (int i = 0; i < 2 && i < m_nCols; ++i)
        m_pColInfo[i].nCurSize = m_pColInfo[i].nIdealSize = m_anPaneSize[i];
    // Emptied before the layout call; otherwise LayoutPanes would take its captured branch and
    // skip the ratio.
    m_rcCaptured.SetRectEmpty();
    LayoutPanes(FALSE);
}

// Mirrors ShowColumn: raise the count, fetch the parked pane from the row past the last, shift the
// others down from the end, then restore the captured heights.
void ST_SplitterWnd::ShowRow()
{
    const int a = m_nHiddenRow;
    if (a < 0 || m_nRows >= m_nMaxRows)
        return;
    m_nHiddenRow = -1;
    ++m_nRows;
    for (int c = 0; c < m_nCols; ++c)
    {
        CWnd* pParked = PaneWindow(m_nRows, c);
        for (int i = m_nRows - 2; i >= a; --i)
        {
            CWnd* pPane = PaneWindow(i, c);
            if (pPane != NULL)
                pPane->SetDlgCtrlID(IdFromRowCol(i + 1, c));
        }
        if (pParked != NULL)
        {
            pParked->SetDlgCtrlID(IdFromRowCol(a, c));
            pParked->ShowWindow(SW_SHOWNA);
        }
    }
    for (int i = 0; i < 2 && i < m_nRows; ++i)
        m_pRowInfo[i].nCurSize = m_pRowInfo[i].nIdealSize = m_anPaneSize[i];
    m_rcCaptured.SetRectEmpty();
    LayoutPanes(FALSE);
}

// Returns the index hidden afterwards, or -1 when both panes show. Asking for the other pane while
// one is hidden changes nothing: with pane 0 hidden, TogglePane(1) returns 0.
int ST_SplitterWnd::TogglePane(int nIndex)
{
    if (m_bSideBySide)
    {
        if (m_nHiddenCol < 0)
            HideColumn(nIndex);
        else if (nIndex == m_nHiddenCol)
            ShowColumn();
        return m_nHiddenCol;
    }
    if (m_nHiddenRow < 0)
        HideRow(nIndex);
    else if (nIndex == m_nHiddenRow)
        ShowRow();
    return m_nHiddenRow;
}

// The first call hides the first pane that is not pKeep, the next one brings it back, whatever
// pKeep then is. In a splitter of two panes this leaves pKeep alone in view.
void ST_SplitterWnd::ToggleMaximize(CWnd* pKeep)
{
    if (m_nHiddenCol >= 0)
    {
        ShowColumn();
        return;
    }
    if (m_nHiddenRow >= 0)
    {
        ShowRow();
        return;
    }
    for (int r = 0; r < m_nRows; ++r)
    {
        for (int c = 0; c < m_nCols; ++c)
        {
            CWnd* pPane = PaneWindow(r, c);
            if (pPane == NULL || pPane == pKeep)
                continue;
            if (m_nRows >= 2)
                HideRow(r);
            else if (m_nCols > 1)
                HideColumn(c);
            // Stops after one pane, since hiding has just changed the counts and IDs this loop
            // runs on.
            return;
        }
    }
}

// --- Sizes --------------------------------------------------------------------------

void ST_SplitterWnd::SetPaneSize(int nIndex, int nTotal, int nSize, BOOL bRows)
{
    // nTotal is merely checked to be positive; the size is not scaled by it. The minimum handed on
    // is 0, which also releases a minimum set earlier for that pane.
    if (nIndex < 0 || nIndex > 1 || nTotal <= 0)
        return;
    m_anPaneSize[nIndex] = nSize;
    if (bRows)
    {
        if (nIndex < m_nRows)
            SetRowInfo(nIndex, nSize, 0);
    }
    else if (nIndex < m_nCols)
        SetColumnInfo(nIndex, nSize, 0);
}

void ST_SplitterWnd::GetPaneSize(int nIndex, int* pSize) const
{
    if (pSize != NULL && nIndex >= 0 && nIndex <= 1)
        *pSize = m_anPaneSize[nIndex];
}

// Fixes or releases one pane's width or height through its minimum size, then passes the request
// up to the enclosing split view, so that outer splitters can make room. Returns whether pPane is
// a pane of this splitter; if it is not, row 0 and column 0 are used.
BOOL ST_SplitterWnd::SetPaneFixedSize(CWnd* pPane, int* pSize, UINT nFlags, BOOL bWidth)
{
    int row = 0, col = 0;
    const BOOL bFound = pPane != NULL && m_hWnd != NULL && IsChildPane(pPane, &row, &col);
    if (!bFound)
        row = col = 0;
    if (bWidth && m_pColInfo != NULL && col < m_nCols)
    {
        // Without the flag the minimum drops to 0, which ComputePaneSizes and the dragging code
        // read as a free pane.
        if (!(nFlags & FIXED_WIDTH_FLAG))
            m_pColInfo[col].nMinSize = 0;
        else if (m_bSideBySide && pSize != NULL)
        {
            if (*pSize > 0)
                m_pColInfo[col].nMinSize = *pSize;
            else
            {
                // No size given: the present width becomes the minimum and the sum of the column
                // minimums is added to *pSize. With *pSize 0, a present width of 200 and 150 as
                // the other minimum, the caller and the enclosing view get 350.
                m_pColInfo[col].nMinSize = m_pColInfo[col].nCurSize;
                for (int i = 0; i < 2 && i < m_nCols; ++i)
                    *pSize += m_pColInfo[i].nMinSize;
            }
        }
    }
    else if (!bWidth && m_pRowInfo != NULL && row < m_nRows)
    {
        // The height follows the same rules as the width, but a minimum is set when the panes are
        // stacked. Across the split direction the request just travels on to the enclosing view.
        if (!(nFlags & FIXED_HEIGHT_FLAG))
            m_pRowInfo[row].nMinSize = 0;
        else if (!m_bSideBySide && pSize != NULL)
        {
            if (*pSize > 0)
                m_pRowInfo[row].nMinSize = *pSize;
            else
            {
                m_pRowInfo[row].nMinSize = m_pRowInfo[row].nCurSize;
                for (int i = 0; i < 2 && i < m_nRows; ++i)
                    *pSize += m_pRowInfo[i].nMinSize;
            }
        }
    }
    CKqSplitViewBase* pUnit = DYNAMIC_DOWNCAST(CKqSplitViewBase, GetParent());
    if (pUnit != NULL)
        pUnit->RequestFixedSize(pSize, nFlags, bWidth);
    return bFound;
}

// Clears the minimums here and then in the split views inside the panes, so the layout goes back
// to the ratio all the way down.
void ST_SplitterWnd::ResetFixedSizes()
{
    for (int r = 0; r < m_nRows; ++r)
        m_pRowInfo[r].nMinSize = 0;
    for (int c = 0; c < m_nCols; ++c)
        m_pColInfo[c].nMinSize = 0;
    for (int r = 0; r < m_nRows; ++r)
        for (int c = 0; c < m_nCols; ++c)
        {
            CKqSplitViewBase* pUnit = DYNAMIC_DOWNCAST(CKqSplitViewBase, PaneWindow(r, c));
            if (pUnit != NULL)
                pUnit->ResetFixedSizes();
        }
}

// The lock is kept by the split view in the pane, not by this splitter; a pane of another class
// counts as not fixed.
BOOL ST_SplitterWnd::IsPaneWidthFixed(int row, int col)
{
    CKqSplitViewBase* pUnit = DYNAMIC_DOWNCAST(CKqSplitViewBase, GetPane(row, col));
    return pUnit != NULL && pUnit->IsWidthLocked();
}

BOOL ST_SplitterWnd::IsPaneHeightFixed(int row, int col)
{
    CKqSplitViewBase* pUnit = DYNAMIC_DOWNCAST(CKqSplitViewBase, GetPane(row, col));
    return pUnit != NULL && pUnit->IsHeightLocked();
}

// --- Layout ---------------------------------------------------------------------------

void ST_SplitterWnd::RecalcLayout()
{
    // With captured sizes present the call goes straight to CSplitterWnd, passing over the
    // CKqSplitterWnd layout.
    if (m_rcCaptured.IsRectEmpty())
        CKqSplitterWnd::RecalcLayout();
    else
        CSplitterWnd::RecalcLayout();
}

// Shares the length T between two panes from the ratio R, the minimums m0 and m1 and the fixed
// marks F0 and F1; g is the least size left to a pane that gives way. Both sizes still include the
// splitter gap, which LayoutPanes takes off the last pane.
void ST_SplitterWnd::ComputePaneSizes(int T, int g, float R, int m0, int m1, BOOL F0, BOOL F1, int& s0, int& s1)
{
    const int nByRatio = (int)((float)T * R + 0.5f);
    // No minimums: the ratio alone decides, even if the panes are marked fixed. T 600 and R 0.4
    // give 240 and 360.
    if (m0 == 0 && m1 == 0)
    {
        s0 = nByRatio;
        s1 = T - s0;
    }
    else if (F0 && F1)
    {
        // Two fixed panes share the spare room: T 600 with minimums 200 and 300 leaves 100, so
        // they get 250 and 350. With nothing to spare both keep their minimums, and the sum may
        // exceed T.
        const short h = (short)((T - m0 - m1) / 2);
        if (h <= 0)
        {
            s0 = m0;
            s1 = m1;
        }
        else
        {
            // The second pane takes what the first leaves, so the two
            // never overlap.
            s0 = m0 + h;
            s1 = T - s0;
        }
    }
    else if (m0 == 0)
    {
        if (F1)
        {
            // The fixed second pane keeps its minimum and the first takes the rest: T 600 and m1
            // 200 give 400 and 200.
            s1 = m1;
            s0 = std::max(T - m1, g);
        }
        else
        {
            // The ratio holds until it would push the second pane down to its minimum or below. T
            // 600, R 0.8 and m1 200 would leave 120, so the sizes become 400 and 200.
            s0 = std::max(nByRatio, g);
            if (m1 < T - s0)
                s1 = T - s0;
            else
            {
                s1 = m1;
                s0 = T - m1;
            }
        }
    }
    else if (F0)
    {
        s0 = m0;
        s1 = std::max(T - m0, g);
    }
    else if (F1)
    {
        s1 = m1;
        s0 = std::max(T - m1, g);
    }
    else
    {
        // A first pane with a minimum gets exactly that even when neither is fixed; the ratio is
        // not used.
        s0 = m0;
        s1 = T - s0;
    }
}

// Lays out both panes along the split. bKeepSizes places them with their current sizes, as needed
// after a drag; otherwise the sizes are computed from the ratio first. Returns FALSE when there is
// nothing to lay out or when captured sizes send it to the plain layout.
BOOL ST_SplitterWnd::LayoutPanes(BOOL bKeepSizes)
{
    if (m_hWnd == NULL || m_nRows <= 0 || m_nCols <= 0)
        return FALSE;
    if (!m_rcCaptured.IsRectEmpty())
    {
        RecalcLayout();
        return FALSE;
    }
    CRowColInfo* pSplit = m_bSideBySide ? m_pColInfo : m_pRowInfo;
    const int nSplit = m_bSideBySide ? m_nCols : m_nRows;
    // Other split styles, or a single visible pane, need no sharing out, so the base layout does
    // the work.
    if (m_nSplitStyle != KQSPLIT_PROPORTIONAL || nSplit < 2)
    {
        RecalcLayout();
        return TRUE;
    }

    CRect rcInside;
    GetInsideRect(rcInside);
    const int T = m_bSideBySide ? rcInside.Width() : rcInside.Height();
    const int g = m_cySplitterGap;
    if (!bKeepSizes)
    {
        const BOOL F0 = m_bSideBySide ? IsPaneWidthFixed(0, 0) : IsPaneHeightFixed(0, 0);
        const BOOL F1 = m_bSideBySide ? IsPaneWidthFixed(0, 1) : IsPaneHeightFixed(1, 0);
        int s0 = 0, s1 = 0;
        ComputePaneSizes(T, g, m_fSplitRatio, pSplit[0].nMinSize, pSplit[1].nMinSize, F0, F1, s0, s1);
        pSplit[0].nCurSize = s0;
        pSplit[1].nCurSize = s1;
    }
    // Across the split there is one row or column, and it takes the full inside extent.
    if (m_bSideBySide)
        m_pRowInfo[0].nCurSize = rcInside.Height();
    else
        m_pColInfo[0].nCurSize = rcInside.Width();

    HDWP hDwp = ::BeginDeferWindowPos((m_nCols + 1) * (m_nRows + 1) + 1);
    int x = rcInside.left;
    for (int c = 0; c < m_nCols; ++c)
    {
        int cx = m_pColInfo[c].nCurSize;
        // The last pane gives up the gap, so the panes and the bar fill the inside exactly. For a
        // width of 600, sizes 240 and 360 and gaps of 4, the first covers 0 to 240 and the second
        // starts at 244 and is 356 wide.
        if (m_nCols > 1 && c == m_nCols - 1)
            cx -= g;
        int y = rcInside.top;
        for (int r = 0; r < m_nRows; ++r)
        {
            int cy = m_pRowInfo[r].nCurSize;
            if (m_nRows > 1 && r == m_nRows - 1)
                cy -= g;
            CWnd* pPane = PaneWindow(r, c);
            // DeferWindowPos returns null on failure and the batch is then lost, so the handle is
            // tested before each further call and before EndDeferWindowPos.
            if (pPane != NULL && pPane->m_hWnd != NULL && hDwp != NULL)
                hDwp = ::DeferWindowPos(hDwp, pPane->m_hWnd, NULL, x, y, std::max(cx, 0), std::max(cy, 0),
                                        SWP_NOZORDER | SWP_NOACTIVATE);
            y += cy + g;
        }
        x += cx + m_cxSplitterGap;
    }
    if (hDwp != NULL)
        ::EndDeferWindowPos(hDwp);
    DrawAllSplitBars(NULL, rcInside.right, rcInside.bottom);
    return TRUE;
}

// The argument is ignored; each call lays the panes out anew from the ratio.
int ST_SplitterWnd::UpdateLayout(int)
{
    return LayoutPanes(FALSE);
}

// Derives the ratio from the first pane's current size, the reverse of the ratio case in
// ComputePaneSizes: 240 of 600 gives 0.4. An empty rectangle stands for the client area.
void ST_SplitterWnd::UpdateSplitRatio(RECT rc)
{
    if (m_nSplitStyle != KQSPLIT_PROPORTIONAL || m_hWnd == NULL)
        return;
    CRowColInfo* pSplit = m_bSideBySide ? m_pColInfo : m_pRowInfo;
    const int nSplit = m_bSideBySide ? m_nCols : m_nRows;
    if (pSplit == NULL || nSplit < 2)
        return;
    CRect rect(rc);
    if (rect.IsRectEmpty())
        GetClientRect(&rect);
    // A negative current size has not been set by a layout yet, so the ideal size stands in for
    // it.
    for (int i = 0; i < 2; ++i)
        if (pSplit[i].nCurSize < 0)
            pSplit[i].nCurSize = pSplit[i].nIdealSize;
    // If the rectangle has no extent along the split, the two sizes together serve as the total;
    // if that is not positive either, the ratio becomes one half.
    int T = m_bSideBySide ? rect.Width() : rect.Height();
    if (T <= 0)
        T = pSplit[0].nCurSize + pSplit[1].nCurSize;
    m_fSplitRatio = T > 0 ? (float)pSplit[0].nCurSize / (float)T : 0.5f;
}

void ST_SplitterWnd::OnSplitterMoved(int left, int top, int right, int bottom)
{
    UpdateSplitRatio(CRect(left, top, right, bottom));
}

// --- Dragging -------------------------------------------------------------------------

void ST_SplitterWnd::TrackRowSize(int y, int row)
{
    // The row below must exist, because its sizes are read here; this also guarantees entries 0
    // and 1 further down.
    CWnd* pPane = PaneWindow(row, 0);
    if (pPane == NULL || row + 1 >= m_nRows)
        return;
    // Converted by way of the screen into the pane's own coordinates, so pt.y is the height the
    // row would have if it ended at the bar.
    CPoint pt(0, y);
    ClientToScreen(&pt);
    pPane->ScreenToClient(&pt);
    CRowColInfo* pInfo = m_pRowInfo;
    int nIdeal = pt.y;
    if (nIdeal < pInfo[row].nMinSize)
    {
        nIdeal = pInfo[row].nMinSize;
        if (GetStyle() & SPLS_DYNAMIC_SPLIT)
        {
            pInfo[row].nIdealSize = nIdeal;
            DeleteRow(row);
            return;
        }
    }
    else if (pInfo[row].nCurSize + pInfo[row + 1].nCurSize < nIdeal + pInfo[row + 1].nMinSize)
    {
        // Keeps the row below at its minimum. With two rows of 300 and a minimum of 100 below, a
        // drag to 550 is held at 500. With dynamic splitting the row below is removed instead.
        nIdeal = pInfo[row].nCurSize + pInfo[row + 1].nCurSize - pInfo[row + 1].nMinSize;
        if (GetStyle() & SPLS_DYNAMIC_SPLIT)
        {
            pInfo[row].nIdealSize = nIdeal;
            DeleteRow(row + 1);
            return;
        }
    }
    pInfo[row].nIdealSize = nIdeal;
    if (nIdeal < 1)
        return;
    // The current heights change just when neither row has a minimum. Otherwise only the ideal
    // height is noted, and LayoutPanes(TRUE) in the proportional style puts the rows back where
    // they were.
    if (pInfo[0].nMinSize == 0 && pInfo[1].nMinSize == 0)
    {
        CRect rcInside;
        GetInsideRect(rcInside);
        pInfo[row].nCurSize = nIdeal;
        pInfo[row == 0 ? 1 : 0].nCurSize = rcInside.Height() - nIdeal;
    }
}

// The column form of TrackRowSize, with the same limits, the same removal under dynamic splitting
// and the same condition for changing the current widths.
void ST_SplitterWnd::TrackColumnSize(int x, int col)
{
    CWnd* pPane = PaneWindow(0, col);
    if (pPane == NULL || col + 1 >= m_nCols)
        return;
    CPoint pt(x, 0);
    ClientToScreen(&pt);
    pPane->ScreenToClient(&pt);
    CRowColInfo* pInfo = m_pColInfo;
    int nIdeal = pt.x;
    if (nIdeal < pInfo[col].nMinSize)
    {
        nIdeal = pInfo[col].nMinSize;
        if (GetStyle() & SPLS_DYNAMIC_SPLIT)
        {
            pInfo[col].nIdealSize = nIdeal;
            DeleteColumn(col);
            return;
        }
    }
    else if (pInfo[col].nCurSize + pInfo[col + 1].nCurSize < nIdeal + pInfo[col + 1].nMinSize)
    {
        nIdeal = pInfo[col].nCurSize + pInfo[col + 1].nCurSize - pInfo[col + 1].nMinSize;
        if (GetStyle() & SPLS_DYNAMIC_SPLIT)
        {
            pInfo[col].nIdealSize = nIdeal;
            DeleteColumn(col + 1);
            return;
        }
    }
    pInfo[col].nIdealSize = nIdeal;
    if (nIdeal < 1)
        return;
    if (pInfo[0].nMinSize == 0 && pInfo[1].nMinSize == 0)
    {
        CRect rcInside;
        GetInsideRect(rcInside);
        pInfo[col].nCurSize = nIdeal;
        pInfo[col == 0 ? 1 : 0].nCurSize = rcInside.Width() - nIdeal;
    }
}

// Ends a drag: the capture and the tracker go first, then an accepted drag is applied according to
// the part that was hit. A rejected drag leaves the sizes alone.
void ST_SplitterWnd::StopTracking(BOOL bAccept)
{
    if (!m_bTracking)
        return;
    ReleaseCapture();
    // Drawing the inverted tracker a second time erases it. The second rectangle has to be handled
    // before m_bTracking2 is cleared.
    OnInvertTracker(m_rectTracker);
    if (m_bTracking2)
        OnInvertTracker(m_rectTracker2);
    m_bTracking = m_bTracking2 = FALSE;

    CWnd* pOldActive = GetActivePane();
    const int cx = ::GetSystemMetrics(SM_CXBORDER), cy = ::GetSystemMetrics(SM_CYBORDER);
    m_rectTracker.OffsetRect(-cx, -cy);
    m_rectTracker2.OffsetRect(-cx, -cy);

    if (bAccept)
    {
        if (m_htTrack == vSplitterBox)
            SplitRow(m_rectTracker.top);
        else if (m_htTrack >= vSplitterBar1 && m_htTrack <= vSplitterBar15)
        {
            // The hit codes of the bars are consecutive, so the distance from the first one is the
            // row index.
            TrackRowSize(m_rectTracker.top, m_htTrack - vSplitterBar1);
            // TRUE keeps the sizes the drag has just set; a layout from the ratio would overwrite
            // them.
            LayoutPanes(TRUE);
        }
        else if (m_htTrack == hSplitterBox)
            SplitColumn(m_rectTracker.left);
        else if (m_htTrack >= hSplitterBar1 && m_htTrack <= hSplitterBar15)
        {
            TrackColumnSize(m_rectTracker.left, m_htTrack - hSplitterBar1);
            LayoutPanes(TRUE);
        }
        else if (m_htTrack >= splitterIntersection1 && m_htTrack <= splitterIntersection225)
        {
            // The crossings are numbered row by row, 15 to a row: an offset of 17 means row 1,
            // column 2. The height comes from the first tracker and the width from the second.
            const int row = (m_htTrack - splitterIntersection1) / 15;
            const int col = (m_htTrack - splitterIntersection1) % 15;
            TrackRowSize(m_rectTracker.top, row);
            TrackColumnSize(m_rectTracker2.left, col);
            RecalcLayout();
        }
        else if (m_htTrack == bothSplitterBox)
        {
            SplitRow(m_rectTracker.top);
            SplitColumn(m_rectTracker2.left);
        }
    }
    // Splitting may have made another pane active; the old one is activated again just if it is
    // still the active one.
    if (pOldActive != NULL && pOldActive == GetActivePane())
        SetActivePane(-1, -1, pOldActive);
}

// --- Page-file entries --------------------------------------------------------------

DWORD ST_SplitterWnd::GetRowEntry(int nRow) const
{
    // The entry packs the current and minimum height in one DWORD for SetRowEntry to take apart.
    int nCur = 0, nMin = 0;
    GetRowInfo(nRow, nCur, nMin);
    return PackEntry(nCur, nMin);
}

DWORD ST_SplitterWnd::GetColumnEntry(int nCol) const
{
    int nCur = 0, nMin = 0;
    GetColumnInfo(nCol, nCur, nMin);
    return PackEntry(nCur, nMin);
}

// The low word is the size and the high word the minimum: 0x0064012C means size 300 and minimum
// 100. An index outside the rows is ignored.
void ST_SplitterWnd::SetRowEntry(int nRow, DWORD dwEntry)
{
    if (nRow >= 0 && nRow < GetRowCount())
        SetRowInfo(nRow, (int)LOWORD(dwEntry), (int)HIWORD(dwEntry));
}

void ST_SplitterWnd::SetColumnEntry(int nCol, DWORD dwEntry)
{
    if (nCol >= 0 && nCol < GetColumnCount())
        SetColumnInfo(nCol, (int)LOWORD(dwEntry), (int)HIWORD(dwEntry));
}

// --- Profile ------------------------------------------------------------------------------

CString ST_SplitterWnd::ProfileKey() const
{
    CString strKey;
    strKey.Format("Panes_%d", m_nLayoutId);
    return strKey;
}

// Writes the hidden column, first size, hidden row and second size, in the order LoadLayout scans
// them. Two columns of 300 and 500 with the first one hidden give "0 300 -1 500".
void ST_SplitterWnd::SaveLayout()
{
    // Refreshes the sizes if no pane is hidden; with one hidden, those from before the hiding are
    // saved.
    CaptureSizes();
    CWinApp* pApp = AfxGetApp();
    if (pApp != NULL)
    {
        CString strValue;
        strValue.Format("%d %d %d %d", m_nHiddenCol,
                        m_anPaneSize[0] == UNCAPTURED_SIZE ? SAVED_DEFAULT_SIZE : m_anPaneSize[0], m_nHiddenRow,
                        m_anPaneSize[1] == UNCAPTURED_SIZE ? SAVED_DEFAULT_SIZE : m_anPaneSize[1]);
        pApp->WriteProfileString(m_strSection, ProfileKey(), strValue);
    }
    for (ST_SplitterWnd* pChild : m_apChild)
        if (pChild != NULL && pChild->m_hWnd != NULL)
            pChild->SaveLayout();
}

// Restores what SaveLayout wrote, here and then in the nested splitters. If a pane is hidden
// already, the sizes are just remembered, and showing that pane later applies them.
void ST_SplitterWnd::LoadLayout()
{
    CWinApp* pApp = AfxGetApp();
    const CString strValue = pApp != NULL ? pApp->GetProfileString(m_strSection, ProfileKey(), "") : CString();
    int nHiddenCol = -1, nSize0 = 0, nHiddenRow = -1, nSize1 = 0;
    // A damaged value (fewer than four numbers) leaves the layout as it is.
    if (!strValue.IsEmpty() && m_hWnd != NULL
        && sscanf((LPCSTR)strValue, "%d %d %d %d", &nHiddenCol, &nSize0, &nHiddenRow, &nSize1) == 4)
    {
        m_anPaneSize[0] = nSize0;
        m_anPaneSize[1] = nSize1;
        CRowColInfo* pSplit = m_bSideBySide ? m_pColInfo : m_pRowInfo;
        const int nSplit = m_bSideBySide ? m_nCols : m_nRows;
        if (nSplit >= 2 && m_nHiddenCol < 0 && m_nHiddenRow < 0)
        {
            for (int i = 0; i < 2; ++i)
            {
                pSplit[i].nIdealSize = m_anPaneSize[i];
                pSplit[i].nMinSize = m_anPaneMin[i];
                // Current too: hiding a pane captures the current sizes.
                pSplit[i].nCurSize = m_anPaneSize[i];
            }
            // Of the two saved indexes, the one for this splitter's direction counts. "0 300 -1
            // 500" side by side sets the widths to 300 and 500 and then hides column 0, whose
            // width thus stays known for ShowColumn.
            const int nHidden = m_bSideBySide ? nHiddenCol : nHiddenRow;
            if (nHidden >= 0 && nHidden < 2)
                TogglePane(nHidden);
            else
                RecalcLayout();
        }
    }
    for (ST_SplitterWnd* pChild : m_apChild)
        if (pChild != NULL && pChild->m_hWnd != NULL)
            pChild->LoadLayout();
}

// --- Answers --------------------------------------------------------------------------------

LRESULT ST_SplitterWnd::OnCommData(WPARAM wParam, LPARAM lParam)
{
    // Passes the message on to the panes one after another and waits for each; an lParam of 0
    // carries nothing to pass on.
    if (lParam == 0)
        return 0;
    // Every pane, the parked one of a hidden column or row included.
    for (HWND hChild = ::GetWindow(m_hWnd, GW_CHILD); hChild != NULL; hChild = ::GetWindow(hChild, GW_HWNDNEXT))
    {
        // The ID range picks out the panes among the child windows. Parked panes keep an ID within
        // it, which is why this walk finds them although GetPane does not.
        const int nId = ::GetDlgCtrlID(hChild);
        if (nId >= AFX_IDW_PANE_FIRST && nId <= AFX_IDW_PANE_LAST)
            ::SendMessage(hChild, g_nMsgCommData, wParam, lParam);
    }
    return 0;
}
