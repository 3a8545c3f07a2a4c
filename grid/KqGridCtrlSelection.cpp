// The grid's selection: the selected range and the selected-cell map, the
// selection by mouse mode, the editing rule, the notices to the owner, the
// end of an in-place edit, the edit commands' enabling and the auto-scroll
// while the mouse selects.
#include "grid/KqGridCtrl.h"
#include "base/PublicData.h"
#include "fw/CmdUI.h"
#include "fw/OleDataSource.h"
#include <algorithm>
#include <climits>

namespace {

// Buckets for a map of n cells: about one cell per bucket, odd, at least 17.
UINT HashSizeFor(long long n)
{
    // Small maps all get 17 buckets; above that, a fifth is added and the lowest bit set, so 30
    // cells give 36 and then 37 buckets.
    if (n <= 17)
        return 17;
    // The cap keeps the sum below within a UINT, however large the count passed in.
    if (n > 0x7FFFFF)
        n = 0x7FFFFF;
    return (UINT)(n + n / 5) | 1;
}

BOOL InRange(const GridCellRange& r, int nRow, int nCol)
{
    return nRow >= r.minRow && nRow <= r.maxRow && nCol >= r.minCol && nCol <= r.maxCol;
}

// The bounding range of changed cells.
struct ChangedArea
{
    // The range starts inside out, so the first Add sets all four bounds: Add(3, 5) gives rows 3
    // to 3 and columns 5 to 5. While nothing is added, maxRow stays -1, which is what Empty tests.
    GridCellRange range = {INT_MAX, INT_MAX, -1, -1};
    void Add(int nRow, int nCol)
    {
        range.minRow = std::min(range.minRow, nRow);
        range.minCol = std::min(range.minCol, nCol);
        range.maxRow = std::max(range.maxRow, nRow);
        range.maxCol = std::max(range.maxCol, nCol);
    }
    bool Empty() const { return range.maxRow < 0; }
};

} // namespace

// Stores the position unchecked and redraws nothing; (-1, -1) stands for no focus. The old
// position is returned so that the caller can still use it.
GridCellPos CKqGridCtrl::SetFocusCell(int nRow, int nCol)
{
    const GridCellPos old = m_focusCell;
    m_focusCell.row = nRow;
    m_focusCell.col = nCol;
    return old;
}

// Cells in m_prevSelectedCells stay selected, as SetSelectedRange puts them back and this method
// does not empty that map. Without GVS_SELECTION only the focus is reset.
void CKqGridCtrl::ResetSelectedRange()
{
    SetSelectedRange(-1, -1, -1, -1, FALSE);
    SetFocusCell(-1, -1);
}

// The new selection is the given range plus the cells in m_prevSelectedCells. m_selectedCells is
// rebuilt from both, and the GVIS_SELECTED bits are changed along with it. Callers pass the
// corners already ordered, minimum before maximum.
void CKqGridCtrl::SetSelectedRange(int nMinRow, int nMinCol, int nMaxRow, int nMaxCol, BOOL bRedrawNow)
{
    if (!(m_dwStyle & GVS_SELECTION))
        return;
    const GridCellRange range = {nMinRow, nMinCol, nMaxRow, nMaxCol};
    // An invalid range is not refused: it adds no cells, so the selection shrinks to the kept
    // ones.
    const BOOL bValid = IsCellRangeValid(range);
    // Only cells whose bit really flips are added here. Extending a selection from rows 2 to 5 to
    // rows 2 to 6 therefore draws row 6 alone.
    ChangedArea changed;

    // The cells selected so far lose the bit, unless they stay selected:
    // in the new range or kept from before (Ctrl).
    for (POSITION pos = m_selectedCells.GetStartPosition(); pos != NULL;)
    {
        DWORD dwKey;
        GridCellPos cell;
        m_selectedCells.GetNextAssoc(pos, dwKey, cell);
        CGridCell* pCell = GetCell(cell.row, cell.col);
        if (pCell == NULL)
            continue;
        // The same key must name a cell in both maps for this lookup to work. A staying cell keeps
        // its bit, because clearing it here and setting it again below would count it as changed.
        const BOOL bStays = (bValid && InRange(range, cell.row, cell.col)) || m_prevSelectedCells.PLookup(dwKey) != NULL;
        if (!bStays && (pCell->m_dwState & GVIS_SELECTED))
        {
            pCell->m_dwState &= ~GVIS_SELECTED;
            changed.Add(cell.row, cell.col);
        }
    }
    // The map must be empty before InitHashTable may give it a new table size.
    m_selectedCells.RemoveAll();
    // The count is made in long long so that a large range cannot overflow an int. Cells both kept
    // and in the range count twice, which only means more buckets.
    long long nCells = m_prevSelectedCells.GetCount();
    if (bValid)
        nCells += (long long)(nMaxRow - nMinRow + 1) * (nMaxCol - nMinCol + 1);
    m_selectedCells.InitHashTable(HashSizeFor(nCells));

    for (POSITION pos = m_prevSelectedCells.GetStartPosition(); pos != NULL;)
    {
        DWORD dwKey;
        GridCellPos cell;
        m_prevSelectedCells.GetNextAssoc(pos, dwKey, cell);
        CGridCell* pCell = GetCell(cell.row, cell.col);
        if (pCell == NULL)
            continue;
        if (!(pCell->m_dwState & GVIS_SELECTED))
        {
            pCell->m_dwState |= GVIS_SELECTED;
            changed.Add(cell.row, cell.col);
        }
        m_selectedCells.SetAt(dwKey, cell);
    }
    if (bValid)
    {
        for (int r = nMinRow; r <= nMaxRow; r++)
        {
            CGridRow* pRow = GetRow(r);
            if (pRow == NULL)
                continue;
            for (int c = nMinCol; c <= nMaxCol; c++)
            {
                CGridCell* pCell = pRow->GetCellAt(c);
                if (pCell == NULL)
                    continue;
                const GridCellPos cell = {r, c};
                // A cell that was kept and also lies in the range overwrites its own entry, so it
                // is held once.
                m_selectedCells[GridCellKey(r, c)] = cell;
                if (!(pCell->m_dwState & GVIS_SELECTED))
                {
                    pCell->m_dwState |= GVIS_SELECTED;
                    changed.Add(r, c);
                }
            }
        }
    }
    // The bits and the map are already up to date here; without a window only the drawing is left
    // out.
    if (changed.Empty() || m_hWnd == NULL)
        return;

    // What changed is drawn once: the visible part of its bounding range
    // (fixed rows and columns are always shown).
    GridCellRange visible;
    GetVisibleDataRange(visible, NULL);
    GridCellRange draw = changed.range;
    // A start within the fixed rows is left alone, since clipping it would lose the headings. With
    // one fixed row and rows 40 to 60 visible, a change in rows 2 to 500 is cut to 40 to 60.
    if (draw.minRow >= m_nFixedRows && draw.minRow < visible.minRow)
        draw.minRow = visible.minRow;
    if (draw.minCol >= m_nFixedCols && draw.minCol < visible.minCol)
        draw.minCol = visible.minCol;
    draw.maxRow = std::min(draw.maxRow, visible.maxRow);
    draw.maxCol = std::min(draw.maxCol, visible.maxCol);
    // A change wholly above the view ends up inside out, for example rows 5 to 20 against visible
    // rows 40 to 60 give 40 to 20, and needs no drawing.
    if (draw.maxRow < draw.minRow || draw.maxCol < draw.minCol)
        return;
    if (bRedrawNow)
    {
        CDC* pDC = GetGridDC();
        if (pDC == NULL)
            return;
        BeginDrawBatch(pDC);
        // A range that begins in the fixed part can still span rows or columns scrolled out of
        // view, so each cell is tested.
        for (int r = draw.minRow; r <= draw.maxRow; r++)
            for (int c = draw.minCol; c <= draw.maxCol; c++)
                if (IsCellVisible(r, c))
                    RedrawCell(r, c, pDC);
        EndDrawBatch();
        ReleaseDC(pDC);
        return;
    }
    // The deferred way: one rectangle from the first cell's corner to the last one's, slightly
    // widened, waits for the next paint. If either cell has no rectangle, the whole window is
    // repainted.
    RECT rcFirst, rcLast;
    if (GetCellRect(draw.minRow, draw.minCol, &rcFirst) && GetCellRect(draw.maxRow, draw.maxCol, &rcLast))
    {
        RECT rc = {rcFirst.left - 1, rcFirst.top - 1, rcLast.right + 2, rcLast.bottom + 2};
        InvalidateRect(&rc, FALSE);
    }
    else
        Invalidate(FALSE);
}

void CKqGridCtrl::SelectAllCells()
{
    if (m_dwStyle & GVS_SELECTION)
        SetSelectedRange(m_nFixedRows, m_nFixedCols, m_nRows - 1, m_nCols - 1);
}

// Selects whole columns between m_selectionStart and the cell, in either direction: start 5 and
// cell 2 give columns 2 to 5. The cell's row may be a heading row, as it is after a heading click.
void CKqGridCtrl::SelectColumns(GridCellPos cell)
{
    if (!(m_dwStyle & GVS_SELECTION) || cell.col < m_nFixedCols || !IsCellValid(cell))
        return;
    SetSelectedRange(m_nFixedRows, std::min(cell.col, m_selectionStart.col), m_nRows - 1,
                     std::max(cell.col, m_selectionStart.col));
}

void CKqGridCtrl::SelectRows(GridCellPos cell)
{
    if (!(m_dwStyle & GVS_SELECTION) || cell.row < m_nFixedRows || !IsCellValid(cell))
        return;
    SetSelectedRange(std::min(cell.row, m_selectionStart.row), m_nFixedCols, std::max(cell.row, m_selectionStart.row),
                     m_nCols - 1);
}

void CKqGridCtrl::SelectCells(GridCellPos cell)
{
    if (!(m_dwStyle & GVS_SELECTION) || cell.row < m_nFixedRows || cell.col < m_nFixedCols || !IsCellValid(cell))
        return;
    SetSelectedRange(std::min(cell.row, m_selectionStart.row), std::min(cell.col, m_selectionStart.col),
                     std::max(cell.row, m_selectionStart.row), std::max(cell.col, m_selectionStart.col));
}

// The mouse mode must be set before the call, as ClickFixedCell and SelectFromCell do. Modes
// without a case, such as 12 from OnBeginDrag, leave the selection as it is.
void CKqGridCtrl::OnSelecting(const GridCellPos& cell)
{
    if (!(m_dwStyle & GVS_SELECTION))
        return;
    switch (m_nMouseMode)
    {
    case 1: SelectAllCells(); break;
    case 2: SelectColumns(cell); break;
    case 3: SelectRows(cell); break;
    case 4: SelectCells(cell); break;
    default: break;
    }
}

void CKqGridCtrl::SelectFromCell(GridCellPos cell)
{
    if (!IsCellValid(cell))
        return;
    // A cell in the fixed rows selects everything, any other the rows from m_selectionStart to it.
    // The mode stays set after the call.
    m_nMouseMode = cell.row < m_nFixedRows ? 1 : 3;
    OnSelecting(cell);
}

// Returns the bounding range, which can hold unselected cells: (2, 1) and (7, 4) alone give rows 2
// to 7, columns 1 to 4. With nothing selected the inside-out start value comes back, so callers
// test it with IsCellRangeValid.
GridCellRange CKqGridCtrl::GetSelectedCellRange() const
{
    GridCellRange range = {m_nRows, m_nCols, -1, -1};
    for (POSITION pos = m_selectedCells.GetStartPosition(); pos != NULL;)
    {
        DWORD dwKey;
        GridCellPos cell;
        m_selectedCells.GetNextAssoc(pos, dwKey, cell);
        range.minRow = std::min(range.minRow, cell.row);
        range.minCol = std::min(range.minCol, cell.col);
        range.maxRow = std::max(range.maxRow, cell.row);
        range.maxCol = std::max(range.maxCol, cell.col);
    }
    return range;
}

BOOL CKqGridCtrl::IsCellEditable(int nRow, int nCol) const
{
    if (!(m_dwStyle & GVS_EDITABLE))
        return FALSE;
    const CGridCell* pCell = GetCell(nRow, nCol);
    // A cell that does not exist carries no read-only bit and counts as editable.
    return pCell == NULL || !(pCell->m_dwState & GVIS_READONLY);
}

void CKqGridCtrl::ClearSelectedCells()
{
    if (!(m_dwStyle & GVS_EDITABLE))
        return;
    for (POSITION pos = m_selectedCells.GetStartPosition(); pos != NULL;)
    {
        DWORD dwKey;
        GridCellPos cell;
        m_selectedCells.GetNextAssoc(pos, dwKey, cell);
        CGridCell* pCell = GetCell(cell.row, cell.col);
        if (pCell == NULL || (pCell->m_dwState & GVIS_READONLY))
            continue;
        ResetCellState(pCell, cell.row, cell.col);
        // Set only once a cell has really been reset, so a selection of read-only cells does not
        // mark the grid as modified.
        m_dwStyle |= GVS_MODIFIED;
    }
    m_selectedCells.RemoveAll();
    // The kept cells go too, or the next SetSelectedRange would select them again.
    m_prevSelectedCells.RemoveAll();
    if (m_hWnd != NULL)
        Invalidate(FALSE);
}

// Returns the receiver's answer, or 0 when nothing was sent. The message is sent synchronously and
// the structure lives on the stack, so the receiver must not keep the pointer.
LRESULT CKqGridCtrl::SendNotify(int nRow, int nCol, int nCode)
{
    if (!(m_dwStyle & GVS_NOTIFY) || m_hWnd == NULL || !::IsWindow(m_hWnd))
        return 0;
    GridNotify notify;
    memset(&notify, 0, sizeof(notify));
    notify.hdr.hwndFrom = m_hWnd;
    notify.hdr.idFrom = (UINT_PTR)GetDlgCtrlID();
    notify.hdr.code = (UINT)nCode;
    notify.row = nRow;
    notify.column = nCol;
    // A child window has no owner, so its notices go to the parent instead.
    HWND hOwner = ::GetWindow(m_hWnd, GW_OWNER);
    if (hOwner == NULL)
        hOwner = ::GetParent(m_hWnd);
    if (hOwner == NULL || !::IsWindow(hOwner))
        return 0;
    return ::SendMessage(hOwner, WM_NOTIFY, notify.hdr.idFrom, (LPARAM)&notify);
}

void CKqGridCtrl::OnBeginDrag()
{
    if (!(m_dwStyle & GVS_DRAG_SELECTION))
        return;
    // The data object only shows whether there is something to drag; without it there is neither a
    // notice nor a change of mode.
    COleDataSource* pSource = MakeClipboardData();
    if (pSource == NULL)
        return;
    const GridCellRange range = GetSelectedCellRange();
    SendNotify(range.minRow, range.minCol, GVN_BEGINDRAG);
    m_nMouseMode = 12;
    // No system drag is started: the data goes again.
    pSource->InternalRelease();
}

void CKqGridCtrl::OnEndLabelEdit(NMHDR* pNotify, LRESULT* pResult)
{
    *pResult = 0;
    if (m_hWnd == NULL || !::IsWindow(m_hWnd))
        return;
    GridEditNotify* pEdit = (GridEditNotify*)pNotify;
    const int nRow = pEdit->item.row;
    const int nCol = pEdit->item.col;
    const UINT nKey = (UINT)pEdit->item.data;
    // The texts are compared before ApplyCellEdit gets the new one, while the cell still has the
    // old text. An edit ended with Escape does not set the mark.
    if (nKey != VK_ESCAPE && pEdit->item.text != GetItemText(nRow, nCol))
        m_dwStyle |= GVS_MODIFIED;
    ApplyCellEdit(nRow, nCol, pEdit->item.text);
    const GridCellPos cell = {nRow, nCol};
    InvalidateCell(cell);
    SendNotify(nRow, nCol, GVN_ENDLABELEDIT);
    // This span of key codes covers Page Up, Page Down, End, Home and the four arrows. The key is
    // handled first, so that editing resumes at the focus cell it leaves behind.
    if (nKey >= VK_PRIOR && nKey <= VK_DOWN)
    {
        OnKeyDown(nKey, 1, 0);
        BeginCellEdit(m_focusCell.row, m_focusCell.col, nKey);
    }
}

void CKqGridCtrl::OnUpdateEditCopy(CCmdUI* pCmdUI)
{
    const GridCellRange range = GetSelectedCellRange();
    pCmdUI->Enable(IsCellRangeValid(range));
}

void CKqGridCtrl::OnUpdateEditCut(CCmdUI* pCmdUI)
{
    const GridCellRange range = GetSelectedCellRange();
    // Read-only cells within the selection do not disable the command; only the grid's own editing
    // switch is tested.
    pCmdUI->Enable((m_dwStyle & GVS_EDITABLE) && IsCellRangeValid(range));
}

void CKqGridCtrl::OnUpdateEditPaste(CCmdUI* pCmdUI)
{
    // Pasting depends on the focus cell, not on the selected range.
    const BOOL bCell = IsCellValid(m_focusCell) && IsCellEditable(m_focusCell.row, m_focusCell.col);
    pCmdUI->Enable(bCell && ::IsClipboardFormatAvailable(CF_TEXT));
}

void CKqGridCtrl::OnUpdateEditSelectAll(CCmdUI* pCmdUI)
{
    pCmdUI->Enable((m_dwStyle & GVS_SELECTION) != 0);
}

// --- Auto-scroll while selecting --------------------------------------------------------

void CKqGridCtrl::StartAutoScroll()
{
    if (m_hWnd == NULL)
        return;
    // SetTimer returns 0 on failure, the value StopAutoScroll takes to mean that no timer runs.
    m_nAutoScrollTimer = SetTimer(GRID_TIMER_AUTOSCROLL, m_nAutoScrollInterval, NULL);
}

void CKqGridCtrl::StopAutoScroll()
{
    if (m_nAutoScrollTimer != 0 && m_hWnd != NULL)
        KillTimer(m_nAutoScrollTimer);
    m_nAutoScrollTimer = 0;
}

// Each tick turns a pointer beyond the grid's edge into arrow key messages, so scrolling takes the
// same path as the keyboard. Past a corner, one tick can move both ways.
void CKqGridCtrl::OnAutoScroll()
{
    POINT pt;
    ::GetCursorPos(&pt);
    ScreenToClient(&pt);
    RECT rcGrid;
    GetGridRect(&rcGrid);
    const int nFixedHeight = GetFixedRowsHeight();
    const int nFixedWidth = GetFixedColumnsWidth();
    if (m_nMouseMode != 14)
    {
        int yProbe = -1;
        if (pt.y > rcGrid.bottom)
        {
            // SendMessage returns only after the key is handled, so the cell looked up below is
            // the one at the edge after any scrolling.
            SendMessage(WM_KEYDOWN, VK_DOWN, 0);
            yProbe = rcGrid.bottom - 1;
        }
        else if (pt.y < nFixedHeight)
        {
            SendMessage(WM_KEYDOWN, VK_UP, 0);
            yProbe = nFixedHeight + 1;
        }
        if (yProbe >= 0)
        {
            // The pointer may also be beside the grid, so x is held inside it: with edges 0 and
            // 300, 420 becomes 299.
            const int x = std::max((int)rcGrid.left, std::min((int)pt.x, (int)rcGrid.right - 1));
            const GridCellPos cell = GetCellFromPt(x, yProbe, TRUE);
            if (IsCellValid(cell) && cell.row >= m_nFixedRows && cell.row != m_focusCell.row)
            {
                // The old row loses its highlight before the new one gets it; the bounds test
                // skips a focus that is unset or in the headings.
                if (m_focusCell.row >= m_nFixedRows && m_focusCell.row < m_nRows)
                    SetRowsHighlight(NULL, m_focusCell.row, m_focusCell.row, FALSE, 0);
                SetRowsHighlight(NULL, cell.row, cell.row, TRUE, 0);
                RedrawRow(cell.row);
            }
        }
    }
    // With more than one column page there is no sideways scrolling.
    if (m_nColumnPages <= 1)
    {
        if (pt.x > rcGrid.right)
            SendMessage(WM_KEYDOWN, VK_RIGHT, 0);
        else if (pt.x < nFixedWidth)
            SendMessage(WM_KEYDOWN, VK_LEFT, 0);
    }
}

BOOL CKqGridCtrl::IsContextHelpMode()
{
    return (GetDisplaySettings()->GetDisplayOptions() & CONTEXT_HELP_SWITCH) != 0;
}
