// Painting of the grid: the paint entry through the off-screen buffer, the
// pages, rows and lines in their order, the grid-line option, immediate
// redraws of single cells and rows, and cell measurement.
#include "grid/KqGridCtrl.h"
#include "grid/ColumnRecord.h"
#include "grid/GridColors.h"
#include "base/ChartMemDC.h"
#include "base/PublicData.h"
#include "controls/BufferDC.h"
#include "fw/ClientDC.h"
#include "fw/ImageList.h"
#include "fw/WinApp.h"

namespace {

// A pen selected for the life of the object.
class ScopedPen
{
public:
    ScopedPen(HDC hDC, HPEN hPen) : m_hDC(hDC), m_hPen(hPen), m_hOld(::SelectObject(hDC, hPen)) {}
    ~ScopedPen()
    {
        ::SelectObject(m_hDC, m_hOld);
        ::DeleteObject(m_hPen);
    }

private:
    HDC m_hDC;
    HPEN m_hPen;
    HGDIOBJ m_hOld;
};

// LineTo leaves out its end point, so a line from 10 to 20 colours 10 to 19. The pen stays the
// caller's and is out of the DC again on return, free to be deleted.
void Line(HDC hDC, HPEN hPen, int x1, int y1, int x2, int y2)
{
    HGDIOBJ hOld = ::SelectObject(hDC, hPen);
    ::MoveToEx(hDC, x1, y1, NULL);
    ::LineTo(hDC, x2, y2);
    ::SelectObject(hDC, hOld);
}

} // namespace

// Fills the whole client area and then draws the side-by-side pages over it. The two buffers nest:
// dc is declared after buffer and so is destroyed first, before the buffer it was made on.
void CKqGridCtrl::OnDraw(CDC* pDC)
{
    // The client rectangle is filled with the background below.
    CBufferDC buffer(pDC, TRUE);
    buffer.SetBkMode(TRANSPARENT);
    RECT rcClient;
    GetClientRect(&rcClient);
    CBrush brush(GridColor(GRIDCOLOR_BACKGROUND));
    brush.UnrealizeObject();
    buffer.FillRect(&rcClient, &brush);
    RECT rcGrid;
    GetGridRect(&rcGrid);
    CChartMemDC dc(&buffer);
    RECT rcClip;
    dc.GetClipBox(&rcClip);
    if (!::IntersectRect(&rcClip, &rcClip, &rcClient))
        return;
    const int nPageWidth = rcGrid.right - rcGrid.left;
    const int nPages = m_nColumnPages > 1 ? m_nColumnPages : 1;
    // Each page is one grid width further right: at a width of 600 the pages start at 0 and 600.
    for (int i = 0; i < nPages; i++)
        DrawGridPage(&dc, i * nPageWidth, i);
}

// Opens a stretch of drawing in which layout, fonts and brushes are shared between cells. Batches
// nest: the outermost call sets up the state, inner ones just raise the depth, and each needs its
// EndDrawBatch.
void CKqGridCtrl::BeginDrawBatch(CDC* pDC)
{
    if (m_nDrawBatchDepth++ > 0)
        return;
    // The stored layout is marked as valid only after the top cell and client rectangle have been
    // read afresh.
    m_bBatchLayout = false;
    m_batchTopLeft = GetTopLeftNonFixedCell();
    ::SetRectEmpty(&m_rcBatchClient);
    if (m_hWnd != NULL)
        ::GetClientRect(m_hWnd, &m_rcBatchClient);
    m_bBatchLayout = true;
    m_hFontBatchDC = NULL;
    m_hFontBatchOld = NULL;
    m_hBatchCellFont = NULL;
    m_batchFontMetrics.clear();
    // A printer's attribute DC may differ from its output DC: it keeps the
    // plain select-and-restore of every cell.
    if (pDC != NULL && pDC->m_hDC != NULL && pDC->m_hDC == pDC->m_hAttribDC && !pDC->IsPrinting())
    {
        m_hFontBatchDC = pDC->m_hDC;
        // Remembered so that EndDrawBatch can put back the font the DC came with; the cells in
        // between do not restore it one by one.
        m_hFontBatchOld = ::GetCurrentObject(m_hFontBatchDC, OBJ_FONT);
    }
}

// Does its work when the outermost batch closes; a call without an open batch changes nothing. The
// DC given to BeginDrawBatch must still be alive here.
void CKqGridCtrl::EndDrawBatch()
{
    if (m_nDrawBatchDepth <= 0 || --m_nDrawBatchDepth > 0)
        return;
    // Collected text is written first, while the batch's fonts and brushes still exist.
    m_textRuns.Flush();
    m_textRuns.ForgetFonts();
    m_textMeasure.Forget();
    // The batch owns these brushes, and their handles must not be used after this.
    for (const auto& brush : m_batchBrushes)
        ::DeleteObject(brush.second);
    m_batchBrushes.clear();
    if (m_hFontBatchDC != NULL && m_hFontBatchOld != NULL &&
        ::GetCurrentObject(m_hFontBatchDC, OBJ_FONT) != m_hFontBatchOld)
        ::SelectObject(m_hFontBatchDC, m_hFontBatchOld);
    m_hFontBatchDC = NULL;
    m_hFontBatchOld = NULL;
    m_hBatchCellFont = NULL;
    m_batchFontMetrics.clear();
    m_bBatchLayout = false;
}

// Inside a batch on this DC the font is selected only if it differs, and NULL comes back: nothing
// to restore. Outside, the caller gets the previous font and has to select it again itself.
CFont* CKqGridCtrl::SelectCellFont(CDC* pDC, CFont* pFont)
{
    if (m_hFontBatchDC != NULL && pDC->m_hDC == m_hFontBatchDC && pDC->m_hAttribDC == m_hFontBatchDC)
    {
        // Selecting a font is dear (even the one the DC already holds):
        // only a change of font is selected.
        HGDIOBJ hFont = pFont != NULL ? pFont->GetSafeHandle() : NULL;
        if (hFont != NULL && ::GetCurrentObject(m_hFontBatchDC, OBJ_FONT) != hFont)
            ::SelectObject(m_hFontBatchDC, hFont);
        if (hFont != NULL)
            m_hBatchCellFont = hFont;
        return NULL;
    }
    return pFont != NULL ? pDC->SelectObject(pFont) : NULL;
}

// Draws one page, shifted right by nOffsetX: fixed rows, fixed columns, data cells with their
// lines, then the lines below the data and around the page. After BeginDrawBatch there is no early
// return, which keeps the batch calls and the pens paired.
void CKqGridCtrl::DrawGridPage(CDC* pDC, int nOffsetX, int nPage)
{
    if (m_nCols == 0 || m_nRows == 0)
        return;
    BeginDrawBatch(pDC);
    GridCellRange range;
    GetVisibleDataRange(range, NULL);
    int nRowOffset = 0;
    if (m_nRowPaging)
        nRowOffset = range.minRow - m_nFixedRows > 0 ? range.minRow - m_nFixedRows : 0;
    // Later pages go on where the one before stopped: with 1 fixed row and maxRow 30, page 0 draws
    // rows 1 to 30 and page 1 adds 30 and draws 31 to 60.
    if (nPage > 0)
        nRowOffset += nPage * range.maxRow;
    RECT rcGrid;
    GetGridRect(&rcGrid);
    const int nPageWidth = rcGrid.right - rcGrid.left;
    const int nPageRight = nOffsetX + nPageWidth;
    const int nPageBottom = rcGrid.bottom + ::GetSystemMetrics(SM_CYHSCROLL);
    const bool bSplit = m_nColumnPages >= 2;
    // GVS_LINES_BOTH switches on either direction, so it is part of both tests.
    const bool bHorz = (m_dwStyle & (GVS_LINES_HORZ | GVS_LINES_BOTH)) != 0;
    const bool bVert = (m_dwStyle & (GVS_LINES_VERT | GVS_LINES_BOTH)) != 0;
    HDC hDC = pDC->GetSafeHdc();
    // The four pens are made once for the page and deleted at its end; wherever one is selected,
    // the old pen is put back directly afterwards.
    HPEN hHorz = CreateGridLinePen(GRIDCOLOR_HORZ_LINE, false);
    HPEN hHorzDot = CreateGridLinePen(GRIDCOLOR_HORZ_LINE, true);
    HPEN hVert = CreateGridLinePen(GRIDCOLOR_VERT_LINE, false);
    HPEN hVertDot = CreateGridLinePen(GRIDCOLOR_VERT_LINE, true);
    // False for an empty range; then the fixed rows and outer lines are all that is drawn.
    const bool bDataVisible = range.minRow < m_nRows && range.minRow <= range.maxRow && range.minRow >= m_nFixedRows;
    const int nFixedWidth = GetFixedColumnsWidth();

    // The right edge of the last visible column.
    int nLastRight = nOffsetX + nFixedWidth;
    // Horizontal lines are solid up to this edge and use the second pen from there to the page's
    // end. Fixed columns of 50 and data columns of 80 and 70 put it at 200.
    for (int c = range.minCol; c <= range.maxCol && c < m_nCols; c++)
        nLastRight += GetColumnWidth(c);

    // Fixed rows.
    int y = 0;
    for (int r = 0; r < m_nFixedRows; r++)
    {
        int h = GetRowHeight(r);
        if (HasTitleRow())
        {
            CFont* pFont = GetGridFont(GRIDFONT_FIXED_ROWS);
            if (DrawTitleRow(pDC, nOffsetX + 1, y, nPageRight - 1, y + h, pFont))
            {
                TEXTMETRICA tm;
                // Selected just to measure the text height. A title that was drawn takes that
                // height plus 5 instead of the row's own: 16 gives 21.
                HGDIOBJ hOld = ::SelectObject(hDC, pFont != NULL ? pFont->GetSafeHandle() : ::GetStockObject(SYSTEM_FONT));
                ::GetTextMetricsA(hDC, &tm);
                ::SelectObject(hDC, hOld);
                h = tm.tmHeight + 5;
            }
        }
        else
        {
            int x = nOffsetX;
            for (int c = 0; c < m_nFixedCols; c++)
            {
                const int w = GetColumnWidth(c);
                // The last pixel column and row of a cell stay free for the grid lines: x 100 and
                // width 60 give right = 159, and the vertical line runs at 159.
                RECT rc = {x, y, x + w - 1, y + h - 1};
                DrawFixedCell(pDC, r, c, rc, TRUE, bDataVisible ? 0 : 1);
                x += w;
            }
            for (int c = range.minCol; c <= range.maxCol && c < m_nCols; c++)
            {
                const int w = GetColumnWidth(c);
                RECT rc = {x, y, x + w - 1, y + h - 1};
                // The last visible heading of a split grid is also told where its page ends: 600
                // for page 0 and 1200 for page 1 at a width of 600.
                if (bSplit && c == range.maxCol)
                    DrawFixedCell(pDC, r, c, rc, TRUE, 2, (nPage + 1) * nPageWidth);
                else
                    DrawFixedCell(pDC, r, c, rc, TRUE, 0);
                x += w;
            }
        }
        y += h;
    }
    // Taken from the running sum, not from the row heights, because a title row may have changed
    // its height.
    const int nDataTop = y;

    // Fixed columns of the data rows, then the data cells. The fixed columns
    // of all rows go first: they draw only inside their own columns, and the
    // data cells then share one font without a switch per row.
    if (bDataVisible)
    {
        int yRow = nDataTop;
        for (int r = range.minRow; r <= range.maxRow && m_nFixedCols > 0; r++)
        {
            const int nRow = r + nRowOffset;
            const int h = GetRowHeight(r);
            // The last of the side-by-side pages may run out of rows before the range ends.
            if (nRow >= m_nRows)
                break;
            int x = nOffsetX;
            for (int c = 0; c < m_nFixedCols; c++)
            {
                const int w = GetColumnWidth(c);
                RECT rc = {x, yRow, x + w - 1, yRow + h - 1};
                DrawFixedCell(pDC, nRow, c, rc, TRUE, r == range.maxRow ? 1 : 0);
                x += w;
            }
            yRow += h;
        }
        yRow = nDataTop;
        for (int r = range.minRow; r <= range.maxRow; r++)
        {
            const int nRow = r + nRowOffset;
            const int h = GetRowHeight(r);
            if (nRow >= m_nRows)
                break;
            // The columns' lines down to this row's bottom (the part above is
            // the rows drawn before), with the pen selected once a row.
            if (bVert)
            {
                // The lines go in before the row's cells, at xLine - 1, the pixel column the cell
                // rectangles leave free.
                HGDIOBJ hOld = ::SelectObject(hDC, hVert);
                int xLine = nOffsetX + nFixedWidth;
                for (int c = range.minCol; c <= range.maxCol && c < m_nCols; c++)
                {
                    xLine += GetColumnWidth(c);
                    ::MoveToEx(hDC, xLine - 1, yRow, NULL);
                    ::LineTo(hDC, xLine - 1, yRow + h);
                }
                ::SelectObject(hDC, hOld);
            }
            int x = nOffsetX + nFixedWidth;
            for (int c = range.minCol; c <= range.maxCol && c < m_nCols; c++)
            {
                const int w = GetColumnWidth(c);
                RECT rc = {x, yRow, x + w - 1, yRow + h - 1};
                int nMark = 0;
                if (bSplit && c == range.maxCol)
                {
                    // A last column that is too wide is cut at the page's edge. For two pages of
                    // 600, the first cuts at 595, leaving room for the dividing line, and the last
                    // at 1199. Mark 5 goes to a cell that was cut.
                    const int nEdge = (nPage == m_nColumnPages - 1 ? nPageRight - 1 : nPageRight - 5);
                    if (rc.right > nEdge)
                    {
                        rc.right = nEdge;
                        nMark = 5;
                    }
                }
                // The page was filled with the background before: no erase.
                DrawNormalCell(pDC, nRow, c, rc, FALSE, nMark);
                x += w;
            }
            // Under a title row the first data row gets a line along its top, even with horizontal
            // lines switched off.
            if (bHorz || (HasTitleRow() && r == range.minRow))
            {
                const int nBottom = yRow + h - 1;
                if (bHorz)
                {
                    Line(hDC, hHorz, nOffsetX + nFixedWidth, nBottom, nLastRight, nBottom);
                    Line(hDC, hHorzDot, nLastRight, nBottom, nPageRight, nBottom);
                }
                if (HasTitleRow() && r == range.minRow)
                {
                    Line(hDC, hHorz, nOffsetX + nFixedWidth, yRow, nLastRight, yRow);
                    Line(hDC, hHorzDot, nLastRight, yRow, nPageRight, yRow);
                }
            }
            yRow += h;
        }
        // Column lines down to the page bottom.
        if (bVert)
        {
            // More than 19 pixels below the last row get the solid pen, anything less the dotted
            // one: 20 left is solid, 19 is dotted.
            HPEN hPen = nPageBottom - yRow > 19 ? hVert : hVertDot;
            int x = nOffsetX + nFixedWidth;
            for (int c = range.minCol; c <= range.maxCol && c < m_nCols; c++)
            {
                x += GetColumnWidth(c);
                Line(hDC, hPen, x - 1, yRow, x - 1, nPageBottom);
            }
        }
    }

    // Outer lines.
    if (!(m_dwStyle & GVS_LINES_NONE))
        Line(hDC, hHorz, nOffsetX, 0, nPageRight, 0);
    // The divider stands two pixels left of this page, at 598 for an offset of 600, in the strip
    // the previous page kept free by cutting at 595.
    if (nPage > 0)
        Line(hDC, hHorz, nOffsetX - 2, nDataTop, nOffsetX - 2, nPageBottom + 3);
    // The line under the fixed rows lies on their last pixel row; nDataTop is 0 when there are
    // none.
    if (!(m_dwStyle & GVS_LINES_VERT) && nDataTop > 0)
        Line(hDC, hHorz, nOffsetX, nDataTop - 1, nPageRight, nDataTop - 1);

    ::DeleteObject(hHorz);
    ::DeleteObject(hHorzDot);
    ::DeleteObject(hVert);
    ::DeleteObject(hVertDot);
    EndDrawBatch();
}

// 0 stands for no option: GetGridLineStyle then answers with no lines and SaveGridOption writes
// nothing.
long CKqGridCtrl::GetGridLineOptionId()
{
    return 0;
}

// Reads the line style from the first character of the option's text. A grid split into column
// pages has no lines whatever the option says, and neither does a missing or empty option.
DWORD CKqGridCtrl::GetGridLineStyle(void*)
{
    if (m_nColumnPages >= 2)
        return GVS_LINES_NONE;
    const long nId = GetGridLineOptionId();
    SysOptionItem* pItem = nId != 0 ? GetDisplaySettings()->GetSysOption(nId) : NULL;
    if (pItem == NULL || pItem->m_strText.IsEmpty())
        return GVS_LINES_NONE;
    switch (pItem->m_strText[0])
    {
    case '1': return GVS_LINES_HORZ;
    case '2': return GVS_LINES_VERT;
    case '3': return GVS_LINES_BOTH;
    default: return GVS_LINES_NONE;
    }
}

// Writes the option under a key of name and id, such as "Lines-12" for id 12. A text option is
// also changed in memory, where GetGridLineStyle reads it.
void CKqGridCtrl::SaveGridOption(LPCSTR lpszValue)
{
    const long nId = GetGridLineOptionId();
    if (nId == 0 || lpszValue == NULL)
        return;
    CPublicData* pSettings = GetDisplaySettings();
    SysOptionItem* pItem = pSettings->GetSysOption(nId);
    if (pItem == NULL)
        return;
    CString strKey, strValue;
    strKey.Format("%s-%i", (LPCSTR)pItem->m_strName, (int)nId);
    // A switch takes its value from the display options and not from lpszValue. The masked bit is
    // written as it is, so a set bit 0x4 gives 4, not 1.
    if (pItem->m_nKind == SYSOPTION_SWITCH)
        strValue.Format("%i;%i;%i;%i", 8, (int)nId, (int)pItem->m_nKind,
                        (int)(pSettings->GetDisplayOptions() & (DWORD)pItem->m_nKey));
    else
    {
        strValue.Format("%i;%i;%i;%s", 8, (int)nId, (int)pItem->m_nKind, lpszValue);
        // The option the grids read at their next style refresh.
        pItem->m_strText = lpszValue;
    }
    // Into the program's option file; a missing file is not created.
    CPublicData::WriteProfileString("system", strKey, strValue);
}

// Paints the focus cell into a bitmap and wraps it in a new image list, which the caller must
// delete. NULL means no DC, no cell rectangle or a failed list.
CImageList* CKqGridCtrl::CreateDragImage(CSize* pSize)
{
    CDC* pDC = GetGridDC();
    if (pDC == NULL)
        return NULL;
    RECT rc;
    CImageList* pList = NULL;
    if (GetCellRect(m_focusCell.row, m_focusCell.col, &rc))
    {
        ::OffsetRect(&rc, -rc.left, -rc.top);
        // The rectangle now starts at 0, 0, so right and bottom are the width and height.
        const CSize size(rc.right, rc.bottom);
        if (pSize != NULL)
            *pSize = size;
        pList = new CImageList;
        if (size.cx <= 0 || size.cy <= 0 || !pList->Create(size.cx, size.cy, ILC_MASK | ILC_COLOR32, 1, 1))
        {
            delete pList;
            pList = NULL;
        }
        else
        {
            CDC memDC;
            CBitmap bitmap;
            memDC.CreateCompatibleDC(pDC);
            bitmap.CreateCompatibleBitmap(pDC, size.cx, size.cy);
            CBitmap* pOld = memDC.SelectObject(&bitmap);
            memDC.SetBkMode(TRANSPARENT);
            // Drawn with erase, as a new bitmap has no defined content.
            DrawNormalCell(&memDC, m_focusCell.row, m_focusCell.col, rc, TRUE, 0);
            // The bitmap must be out of the DC before the image list may read it. Pixels in the
            // background colour become transparent there.
            memDC.SelectObject(pOld);
            pList->Add(&bitmap, GridColor(GRIDCOLOR_BACKGROUND));
        }
    }
    ReleaseDC(pDC);
    return pList;
}

// Draws one visible cell at once, without waiting for a paint message, in the caller's DC or one
// of its own. FALSE means the cell was not drawn here: drawing is off, the cell is out of view, no
// DC was to be had or a title row was left to the next paint.
BOOL CKqGridCtrl::RedrawCell(int nRow, int nCol, CDC* pDC, const GridHighlightStyle* pHighlight)
{
    if (!(m_dwStyle & GVS_DRAWING) || m_hWnd == NULL || !IsCellVisible(nRow, nCol))
        return FALSE;
    RECT rc;
    if (!GetCellRect(nRow, nCol, &rc))
        return FALSE;
    // In a split grid the cell's area is invalidated for OnDraw, which knows the page offsets;
    // this counts as done.
    if (m_nColumnPages >= 2)
    {
        InvalidateRect(&rc, TRUE);
        return TRUE;
    }
    CDC* pOwnDC = NULL;
    if (pDC == NULL)
    {
        pDC = pOwnDC = GetGridDC();
        if (pDC == NULL)
            return FALSE;
    }
    BOOL bDone = TRUE;
    const int nOldMode = pDC->SetBkMode(TRANSPARENT);
    if (nRow < m_nFixedRows || nCol < m_nFixedCols)
    {
        if (HasTitleRow() && nRow < m_nFixedRows)
        {
            // DrawTitleRow paints a title as a whole, so a single cell of it is left to the next
            // paint, and the lines below are skipped.
            InvalidateRect(&rc, TRUE);
            bDone = FALSE;
        }
        else
            DrawFixedCell(pDC, nRow, nCol, rc, TRUE, 0);
    }
    else
        DrawNormalCell(pDC, nRow, nCol, rc, TRUE, 0, pHighlight);
    if (bDone && (m_dwStyle & (GVS_LINES_HORZ | GVS_LINES_VERT | GVS_LINES_BOTH)))
    {
        HDC hDC = pDC->GetSafeHdc();
        if (m_dwStyle & (GVS_LINES_HORZ | GVS_LINES_BOTH))
        {
            HPEN hPen = CreateGridLinePen(GRIDCOLOR_HORZ_LINE, false);
            // The extra pixel makes up for the end point LineTo leaves out: left 100 and right 159
            // colour 100 to 159.
            Line(hDC, hPen, rc.left, rc.bottom, rc.right + 1, rc.bottom);
            ::DeleteObject(hPen);
        }
        if (m_dwStyle & (GVS_LINES_VERT | GVS_LINES_BOTH))
        {
            HPEN hPen = CreateGridLinePen(GRIDCOLOR_VERT_LINE, false);
            Line(hDC, hPen, rc.right, rc.top, rc.right, rc.bottom + 1);
            ::DeleteObject(hPen);
        }
    }
    pDC->SetBkMode(nOldMode);
    if (pOwnDC != NULL)
        ReleaseDC(pOwnDC);
    return bDone;
}

// Goes from the first scrolling row to the last visible one and over the columns from 0, so the
// fixed columns are included. RedrawCell passes over columns scrolled out of view.
void CKqGridCtrl::RedrawVisibleCells()
{
    CDC* pDC = GetGridDC();
    if (pDC == NULL)
        return;
    GridCellRange range;
    GetVisibleDataRange(range, NULL);
    BeginDrawBatch(pDC);
    for (int r = GetTopLeftNonFixedCell().row; r <= range.maxRow; r++)
        for (int c = 0; c <= range.maxCol; c++)
            RedrawCell(r, c, pDC);
    // The batch must end before the DC is released, because the collected text is still written to
    // it here.
    EndDrawBatch();
    ReleaseDC(pDC);
}

// Marks or unmarks whole rows and returns how many were gone through. GVIS_SELECTED in a cell and
// its entry in m_selectedCells change together, which the conditions below take care of.
int CKqGridCtrl::SetRowsHighlight(CDC* pDC, int nFirst, int nLast, BOOL bOn, DWORD dwFlags)
{
    // A range that touches the fixed rows or passes the last row is refused as a whole, not
    // trimmed.
    if (nFirst < m_nFixedRows || nLast < m_nFixedRows || nLast >= m_nRows)
        return 0;
    int nCount = 0;
    // A batch needs one DC for all cells; without one, RedrawCell fetches its own each time.
    if (pDC != NULL)
        BeginDrawBatch(pDC);
    for (int r = nFirst; r <= nLast; r++)
    {
        for (int c = 0; c < m_nCols; c++)
        {
            CGridCell* pCell = GetCell(r, c);
            if (pCell == NULL)
                continue;
            const DWORD dwKey = GridCellKey(r, c);
            // Switching off has two forms: flag 0x8 removes the highlight but leaves the cell
            // selected and listed, otherwise both states and the list entry go.
            if (bOn)
            {
                if (!(pCell->m_dwState & GVIS_SELECTED))
                {
                    GridCellPos cell = {r, c};
                    m_selectedCells.SetAt(dwKey, cell);
                }
                pCell->m_dwState |= GVIS_SELECTED | GVIS_HIGHLIGHT;
            }
            else if (dwFlags & 0x8)
                pCell->m_dwState &= ~GVIS_HIGHLIGHT;
            else
            {
                if (pCell->m_dwState & GVIS_SELECTED)
                    m_selectedCells.RemoveKey(dwKey);
                pCell->m_dwState &= ~(GVIS_SELECTED | GVIS_HIGHLIGHT);
            }
            // Follows the change of state, since the cell is drawn from it.
            RedrawCell(r, c, pDC);
        }
        nCount++;
    }
    if (pDC != NULL)
        EndDrawBatch();
    return nCount;
}

// Sets the boxed state, or clears it with bClearBox, and draws the cell at once. The state is kept
// even if no DC can be had; a cell without a rectangle is left unchanged.
void CKqGridCtrl::RepaintCell(int nRow, int nCol, BOOL bClearBox)
{
    CGridCell* pCell = GetCell(nRow, nCol);
    RECT rc;
    if (pCell == NULL || !GetCellRect(nRow, nCol, &rc))
        return;
    if (bClearBox)
        pCell->m_dwState &= ~GVIS_BOXED;
    else
        pCell->m_dwState |= GVIS_BOXED;
    CDC* pDC = GetGridDC();
    if (pDC == NULL)
        return;
    DrawNormalCell(pDC, nRow, nCol, rc, TRUE, 0);
    ReleaseDC(pDC);
}

// Text size in the cell's font plus 2 each way: 40 by 14 gives 42 by 16. Empty text measures 0 by
// 0, without the margin.
CSize CKqGridCtrl::MeasureCell(int nRow, int nCol, LPCSTR lpszText, CDC* pDC)
{
    if (lpszText == NULL || *lpszText == 0)
        return CSize(0, 0);
    CDC* pOwnDC = NULL;
    // pOwnDC is set only when the caller gave no DC, so the release below does not touch a DC that
    // belongs to the caller.
    if (pDC == NULL && (pDC = pOwnDC = GetGridDC()) == NULL)
        return CSize(0, 0);
    CFont* pOld = pDC->SelectObject(GetCellFont(nRow, nCol));
    CSize size = pDC->GetTextExtent(lpszText);
    pDC->SelectObject(pOld);
    if (pOwnDC != NULL)
        ReleaseDC(pOwnDC);
    return CSize(size.cx + 2, size.cy + 2);
}

// Estimates room for nCount characters from the width of an "A", with one character and 4 pixels
// to spare: 6 characters of 8 pixels give 7 * 8 + 4 = 60. Without a DC the default cell size is
// the answer.
CSize CKqGridCtrl::MeasureChars(int nRow, int nCol, int nCount, CDC* pDC)
{
    CDC* pOwnDC = NULL;
    if (pDC == NULL && (pDC = pOwnDC = GetGridDC()) == NULL)
        return CSize(m_nDefaultColumnWidth, m_nDefaultRowHeight);
    CFont* pOld = pDC->SelectObject(GetCellFont(nRow, nCol));
    CSize size = pDC->GetTextExtent("A", 1);
    pDC->SelectObject(pOld);
    if (pOwnDC != NULL)
        ReleaseDC(pOwnDC);
    return CSize(size.cx * (nCount + 1) + 4, size.cy + 2);
}

// Measures the cell's own text with a margin of 4 across and 2 down. It fetches no DC itself:
// without one it gives the default size, while an empty cell gives 0 by 0.
CSize CKqGridCtrl::GetCellExtent(int nRow, int nCol, CDC* pDC)
{
    if (pDC == NULL)
        return CSize(m_nDefaultColumnWidth, m_nDefaultRowHeight);
    CString strText = GetItemText(nRow, nCol);
    if (strText.IsEmpty())
        return CSize(0, 0);
    CFont* pOld = pDC->SelectObject(GetCellFont(nRow, nCol));
    CSize size = pDC->GetTextExtent(strText);
    pDC->SelectObject(pOld);
    return CSize(size.cx + 4, size.cy + 2);
}

// Measures in the font the DC holds, or for bBold in the system's message font made heavier.
CSize CKqGridCtrl::MeasureHeaderText(LPCSTR lpszText, BOOL bBold)
{
    CDC* pDC = GetGridDC();
    // The DC may have been fetched although there is no text, so it is released on this path too.
    if (pDC == NULL || lpszText == NULL)
    {
        if (pDC != NULL)
            ReleaseDC(pDC);
        return CSize(0, 0);
    }
    CFont boldFont;
    CFont* pOld = NULL;
    if (bBold)
    {
        LOGFONTA lf;
        memset(&lf, 0, sizeof(lf));
        NONCLIENTMETRICSA metrics;
        memset(&metrics, 0, sizeof(metrics));
        metrics.cbSize = sizeof(metrics);
        // If the call fails, lf stays zero apart from the weight and GDI chooses a default face
        // and size.
        if (::SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0))
            lf = metrics.lfMessageFont;
        lf.lfWeight = 600;
        if (boldFont.CreateFontIndirect(&lf))
            pOld = pDC->SelectObject(&boldFont);
    }
    CSize size = pDC->GetTextExtent(lpszText);
    // boldFont is destroyed at the end of the method and must be out of the DC by then. If it
    // could not be created, the measure came from the DC's own font.
    if (pOld != NULL)
        pDC->SelectObject(pOld);
    ReleaseDC(pDC);
    return CSize(size.cx + 2, size.cy + 2);
}

// Puts a new cell in the place of the old one, with the text and state the item's mask names;
// other fields keep what CreateCell gave them. The row is not lengthened: a column beyond its end
// returns FALSE.
BOOL CKqGridCtrl::CopyCellFromItem(int nRow, int nCol, const GridItemInfo& item)
{
    CGridRow* pRow = GetRow(nRow);
    if (pRow == NULL || nCol < 0 || nCol >= pRow->GetSize())
        return FALSE;
    CGridCell* pCell = CreateCell(nRow, nCol);
    const DWORD dwMask = item.GetMask();
    if (dwMask & GVIF_TEXT)
        pCell->m_strText = item.text;
    if (dwMask & GVIF_STATE)
        pCell->m_dwState = item.state;
    // The row owns its cells, so the old one is deleted before its slot is overwritten. Pointers
    // to it held elsewhere are no longer valid.
    delete pRow->GetCellAt(nCol);
    pRow->SetAt(nCol, pCell);
    return TRUE;
}
