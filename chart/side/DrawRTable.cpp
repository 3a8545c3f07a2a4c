/*
 * Lays out, paints and hit-tests a grid of text cells in one or more groups of rows standing side
 * by side. InitTable copies the row and column definitions, measures them in the table font and
 * calls SetRect, which lets RecalcLayout settle the sizes and then fixes m_rectContent;
 * GetCellRect derives the cells from these. The texts lie row by row in m_texts, and their first
 * character normally carries the colour and is dropped for display. Changes note an area in
 * m_rectRepaint, and Repaint passes the object to the view.
 */
#include "chart/side/DrawRTable.h"
#include "base/FontStyleItem.h"
#include "base/PublicData.h"
#include "base/QuoteFormat.h"
#include "base/StockEntry.h"
#include "chart/viewhost/KqView.h"
#include "fw/afxwin.h"
#include "market/PacketHead.h"
#include "market/PimMain.h"
#include <cmath>

IMPLEMENT_SERIAL(CDrawRTable, CKqDrawObj, 0)

namespace {
// A memory DC for measuring with the table font selected.
class MeasureDC
{
public:
    // A memory DC is enough to measure text, so layout can run without a window or a paint in
    // progress.
    explicit MeasureDC(HFONT hFont) : m_hDC(::CreateCompatibleDC(NULL)), m_hOld(NULL)
    {
        if (hFont != NULL)
            m_hOld = ::SelectObject(m_hDC, hFont);
    }
    ~MeasureDC()
    {
        // The font belongs to the table's font item; it is taken out of the DC before the DC is
        // deleted.
        if (m_hOld != NULL)
            ::SelectObject(m_hDC, m_hOld);
        ::DeleteDC(m_hDC);
    }
    HDC m_hDC;

private:
    // Null when no font was selected, and then there is nothing to restore.
    HGDIOBJ m_hOld;
};

SIZE TextSize(HDC hDC, const CString& str)
{
    SIZE size = {0, 0};
    ::GetTextExtentPoint32A(hDC, str, str.GetLength(), &size);
    // A text without a height still takes one line of the font, so that empty rows do not
    // collapse.
    if (size.cy == 0)
    {
        TEXTMETRICA tm;
        ::GetTextMetricsA(hDC, &tm);
        size.cy = tm.tmHeight;
    }
    return size;
}

// A missing definition counts as zero pixels.
int SizeOf(const RTableCell* p) { return p != NULL ? (int)p->lSize : 0; }
} // namespace

CDrawRTable::CDrawRTable()
    : m_nColumns(0), m_nRowsPerGroup(0), m_nRowCount(0), m_nGroups(1), m_nLabelWidth(0), m_nSelColumn(0),
      m_nSelRow(0), m_nFirstColumn(0), m_nFirstRow(0), m_pFont(NULL), m_nPenStyle(5), m_nPenX(1), m_nPenY(1),
      m_nStockCount(0), m_nHoverCell(-1), m_bStackNarrowRows(FALSE), m_bLabelsInCells(FALSE)
{
    m_ptMenu.x = m_ptMenu.y = 0;
    // The colour members are pointers that DrawTable dereferences, so they need a valid target
    // before InitTable runs. Pen style 5 is PS_NULL, which draws no lines.
    static COLORREF s_crBlack = RGB(0, 0, 0);
    m_pHorzColor = &s_crBlack;
    m_pVertColor = &s_crBlack;
    m_dwStyle = 0;
}

CDrawRTable::~CDrawRTable()
{
    FreeDefinitions();
}

// Nothing is stored, so definitions and texts have to be built anew through InitTable.
void CDrawRTable::Serialize(CArchive&)
{
}

// The table owns the copies made in InitTable. Pointers got from RowDef or FormatOf are dead after
// this call.
void CDrawRTable::FreeDefinitions()
{
    for (INT_PTR i = 0; i < m_columnDefs.GetSize(); i++)
        delete static_cast<RTableCell*>(m_columnDefs[i]);
    for (INT_PTR i = 0; i < m_rowDefs.GetSize(); i++)
        delete static_cast<RTableCell*>(m_rowDefs[i]);
    m_columnDefs.RemoveAll();
    m_rowDefs.RemoveAll();
}

// Null when no font is set; measuring and painting then both use the font already in the DC.
HFONT CDrawRTable::TableFont() const
{
    CFont* pFont = m_pFont != NULL ? m_pFont->GetFont() : NULL;
    return pFont != NULL ? (HFONT)*pFont : NULL;
}

// An index out of range falls back to definition 0, which is how a single definition serves the
// rows of a whole list. Null means that there are no definitions.
const RTableCell* CDrawRTable::RowDef(int n) const
{
    if (m_rowDefs.GetSize() == 0)
        return NULL;
    if (n < 0 || n >= m_rowDefs.GetSize())
        n = 0;
    return static_cast<const RTableCell*>(m_rowDefs[n]);
}

// In a labelled table the row decides format and colour, otherwise the column does. With three
// columns, index 7 is row 2, column 1.
const RTableCell* CDrawRTable::FormatOf(int nIndex) const
{
    if (IsStyle(RTABLE_LABELS))
        return RowDef(m_nColumns > 0 ? nIndex / m_nColumns : 0);
    if (m_columnDefs.GetSize() == 0 || m_nColumns <= 0)
        return NULL;
    int nColumn = nIndex % m_nColumns;
    if (nColumn >= m_columnDefs.GetSize())
        nColumn = 0;
    return static_cast<const RTableCell*>(m_columnDefs[nColumn]);
}

// The former definitions are freed first, so pRows and pColumns must not point into this table's
// own ones. Colours are kept as pointers and must outlive the table or the next call. The closing
// SetRect applies the new sizes to the present rectangle.
int CDrawRTable::InitTable(WORD wStyle, int nColumns, int nRowsPerGroup, int nGroups, FontStyleItem* pFont,
                           int nPenStyle, int nPenX, int nPenY, COLORREF* pHorz, COLORREF* pVert,
                           const RTableCell* pColumns, int nColumnDefs, const RTableCell* pRows, int nRowDefs,
                           CKqView* pView)
{
    FreeDefinitions();
    // The style bits are added to those already set; 0xFFFF means to add none.
    if (wStyle != 0xFFFF)
        m_dwStyle |= wStyle;
    m_nColumns = nColumns > 0 ? nColumns : 0;
    m_nRowsPerGroup = nRowsPerGroup;
    m_nGroups = nGroups > 0 ? nGroups : 1;
    m_pFont = pFont;
    m_nPenStyle = nPenStyle;
    m_nPenX = nPenX;
    m_nPenY = nPenY;
    // A null colour or view keeps the one set before.
    if (pHorz != NULL)
        m_pHorzColor = pHorz;
    if (pVert != NULL)
        m_pVertColor = pVert;
    if (pView != NULL)
        m_pView = pView;
    MeasureDC dc(TableFont());
    TEXTMETRICA tm;
    ::GetTextMetricsA(dc.m_hDC, &tm);
    m_nLabelWidth = 0;
    for (int i = 0; i < nRowDefs && pRows != NULL; i++)
    {
        RTableCell* pRow = new RTableCell(pRows[i]);
        // A label that fills its buffer is cut here, so that it can be read as a C string.
        pRow->szText[sizeof(pRow->szText) - 1] = '\0';
        SIZE size = TextSize(dc.m_hDC, CString(pRow->szText) + " ");
        // A height below the font's is replaced by the text height and a fifth of it above and
        // below: 15 becomes 21, with a minimum of 16.
        if (pRow->lSize < tm.tmHeight)
        {
            pRow->lSize = size.cy + 2 * (size.cy / 5);
            pRow->lMinSize = size.cy + 1;
        }
        // The widest label, with a trailing space as its margin, sets the label column for the
        // whole table.
        if (IsStyle(RTABLE_LABELS) && size.cx > m_nLabelWidth)
            m_nLabelWidth = size.cx;
        m_rowDefs.Add(pRow);
    }
    if (nRowDefs > 1)
    {
        m_dwStyle |= RTABLE_FIXED_ROWS;
        // Rounded up so that the last group takes the shorter rest: 35 rows in two groups make 18
        // and 17.
        m_nRowsPerGroup = (nRowDefs + m_nGroups - 1) / m_nGroups;
    }
    for (int i = 0; i < nColumnDefs && pColumns != NULL; i++)
    {
        RTableCell* pColumn = new RTableCell(pColumns[i]);
        pColumn->szText[sizeof(pColumn->szText) - 1] = '\0';
        // The text of a column definition is a width sample, with 8 pixels to spare.
        pColumn->lSize = TextSize(dc.m_hDC, pColumn->szText).cx + 8;
        m_columnDefs.Add(pColumn);
    }
    // A list with one row definition shows as many rows as the present rectangle holds.
    if (!IsStyle(RTABLE_FIXED_ROWS))
    {
        const int nRowHeight = SizeOf(RowDef(0));
        if (nRowHeight > 0)
            m_nRowsPerGroup = m_rect.Height() / nRowHeight;
    }
    // The row count divides in GetCellRect, so it must not be zero.
    if (m_nRowsPerGroup < 1)
        m_nRowsPerGroup = 1;
    m_texts.SetSize(m_nColumns * m_nRowsPerGroup * m_nGroups);
    CRect rect = m_rect;
    SetRect(&rect, NULL);
    return 1;
}

// Receives the room for the values of one group and returns in cx and cy the size really taken,
// which may be larger or smaller. The sizes are written into the definitions, so GetCellRect and
// DrawTable see the same ones.
void CDrawRTable::RecalcLayout(int& cx, int& cy)
{
    if (m_rowDefs.GetSize() == 1)
    {
        RTableCell* pRow = static_cast<RTableCell*>(m_rowDefs[0]);
        if (!IsStyle(RTABLE_FIXED_ROWS))
        {
            // A row may lack up to 10 pixels and still count: height 200 with rows of 21 gives 210
            // / 21 = 10 rows, and cy is then raised to 210.
            int n = pRow->lSize > 0 ? (cy + 10) / (int)pRow->lSize : cy + 10;
            if (n < 1)
                n = 1;
            // The text array must grow before more rows are shown; AddRows ignores a difference of
            // zero or less.
            if (n > m_nRowsPerGroup)
                AddRows(n - std::max(m_nRowCount, m_nRowsPerGroup));
            m_nRowsPerGroup = n;
        }
        else if ((pRow->wFlags & RCELL_PERCENT) && m_nRowsPerGroup > 0)
            pRow->lSize = cy / m_nRowsPerGroup;
        if (cy < pRow->lSize * m_nRowsPerGroup)
            cy = pRow->lSize * m_nRowsPerGroup;
    }
    else if (m_rowDefs.GetSize() > 1)
    {
        int nHighest = 0;
        for (int g = 0; g < m_nGroups; g++)
        {
            int nSum = 0;
            for (int p = 0; p < m_nRowsPerGroup; p++)
            {
                const int n = g * m_nRowsPerGroup + p;
                // The last group may have fewer definitions than the others.
                if (n >= m_rowDefs.GetSize())
                    break;
                RTableCell* pRow = static_cast<RTableCell*>(m_rowDefs[n]);
                // The low byte of the flags holds the percentage; a value above 100 counts as 0
                // and leaves the size alone.
                const int nPercent = (pRow->wFlags & 0xFF) <= 100 ? (pRow->wFlags & 0xFF) : 0;
                if (pRow->wFlags & RCELL_PERCENT)
                {
                    const int h = cy * nPercent / 100;
                    // A share no larger than the minimum leaves the row at its previous height.
                    if (h > pRow->lMinSize)
                        pRow->lSize = h;
                }
                else if (pRow->wFlags & RCELL_SHARE)
                    pRow->lSize = std::max((int)pRow->lMinSize, cy / std::max(1, m_nRowsPerGroup));
                if (!(pRow->wFlags & RCELL_FILLER))
                    nSum += pRow->lSize;
            }
            // The groups stand side by side, so the tallest one decides the height.
            nHighest = std::max(nHighest, nSum);
        }
        cy = nHighest;
    }
    RTableCell* pFiller = NULL;
    int nSum = 0;
    for (INT_PTR i = 0; i < m_columnDefs.GetSize(); i++)
    {
        RTableCell* pColumn = static_cast<RTableCell*>(m_columnDefs[i]);
        const int nPercent = (pColumn->wFlags & 0xFF) <= 100 ? (pColumn->wFlags & 0xFF) : 0;
        if (pColumn->wFlags & RCELL_PERCENT)
        {
            const int w = cx * nPercent / 100;
            if (w > pColumn->lMinSize)
                pColumn->lSize = w;
        }
        else if ((pColumn->wFlags & RCELL_SHARE) && m_nColumns > 0)
        {
            const int w = cx / m_nColumns;
            if (w > pColumn->lMinSize)
                pColumn->lSize = w;
        }
        // With several filler columns the last one gets the rest; the others keep their own sizes.
        if (pColumn->wFlags & RCELL_FILLER)
            pFiller = pColumn;
    }
    // A second pass is needed because the rest is known once the other columns have their final
    // widths.
    for (INT_PTR i = 0; i < m_columnDefs.GetSize(); i++)
        if (m_columnDefs[i] != pFiller)
            nSum += static_cast<RTableCell*>(m_columnDefs[i])->lSize;
    if (pFiller != NULL)
    {
        // With 300 pixels given and 180 used, the filler gets 120. If its minimum is 140, it takes
        // that and cx grows to 320.
        pFiller->lSize = std::max((int)pFiller->lMinSize, cx - nSum);
        cx = pFiller->lSize + nSum;
    }
    else if (m_columnDefs.GetSize() > 0)
        cx = nSum;
}

// Takes the borders and the label column off the given rectangle, lays out one group in what is
// left and puts them back on. The height follows the rows; the width grows when the columns need
// more than was given. A null rectangle changes nothing and returns 0.
int CDrawRTable::SetRect(const RECT* pRect, CKqView* pNotifyTarget)
{
    if (pRect == NULL)
        return 0;
    const int nBorderLeft = IsStyle(RTABLE_BORDER_LEFT) ? m_nPenX : 0;
    const int nBorderRight = IsStyle(RTABLE_BORDER_RIGHT) ? m_nPenX : 0;
    const int nBorderTop = IsStyle(RTABLE_BORDER_TOP) ? m_nPenY : 0;
    const int nBorderBottom = IsStyle(RTABLE_BORDER_BOTTOM) ? m_nPenY : 0;
    const int nOuterWidth = pRect->right - pRect->left;
    // Narrow rows: a label column that leaves its values less than half its
    // width joins the cells.
    m_bLabelsInCells = FALSE;
    // With a label width of 60, a pen of 1 and a pane of 88 without borders, 27 pixels remain for
    // the values, less than 30, so the labels move into the cells. This must be settled before
    // LabelColumnWidth is asked.
    if (m_bStackNarrowRows && m_nColumns == 1 && IsStyle(RTABLE_LABELS))
        m_bLabelsInCells = nOuterWidth / m_nGroups - nBorderLeft - nBorderRight - (m_nLabelWidth + m_nPenX) <
                           m_nLabelWidth / 2;
    const int nLabel = LabelColumnWidth();
    int cx = nOuterWidth / m_nGroups - nBorderLeft - nBorderRight - nLabel;
    int cy = pRect->bottom - pRect->top - nBorderTop - nBorderBottom;
    if (cx < 0)
        cx = 0;
    if (cy < 0)
        cy = 0;
    const int cxGiven = cx;
    RecalcLayout(cx, cy);
    CRect rect(pRect->left, pRect->top, pRect->right, pRect->top + cy + nBorderTop + nBorderBottom);
    if (cx > cxGiven)
        rect.right = rect.left + (cx + nBorderLeft + nBorderRight + nLabel) * m_nGroups;
    // The value area of the first group; GetCellRect shifts it for the others.
    m_rectContent.SetRect(rect.left + nBorderLeft + nLabel, rect.top + nBorderTop, rect.left + nBorderLeft + nLabel + cx,
                          rect.top + nBorderTop + cy);
    return CKqDrawObj::SetRect(&rect, pNotifyTarget);
}

// nRow counts from the start of the list, not from the first visible row. Rows outside the visible
// groups give FALSE and an empty rectangle, which the loops over the cells use as their end.
BOOL CDrawRTable::GetCellRect(int nColumn, int nRow, RECT* pOut) const
{
    ::SetRectEmpty(pOut);
    const int n = nRow - m_nFirstRow;
    if (nColumn < 0 || nColumn >= m_nColumns || n < 0 || n >= m_nGroups * m_nRowsPerGroup ||
        m_nRowsPerGroup <= 0)
        return FALSE;
    // With 18 rows a group, visible row 20 is position 2 of group 1.
    const int g = n / m_nRowsPerGroup;
    const int p = n % m_nRowsPerGroup;
    int nLeft = m_rectContent.left + g * (m_rect.Width() / m_nGroups);
    for (int i = 0; i < nColumn && i < m_columnDefs.GetSize(); i++)
        nLeft += static_cast<const RTableCell*>(m_columnDefs[i])->lSize;
    int nTop = m_rectContent.top;
    // Rows may differ in height, so the ones above are added up; a single definition applies to
    // them all.
    for (int i = g * m_nRowsPerGroup; i < g * m_nRowsPerGroup + p; i++)
        nTop += SizeOf(RowDef(m_rowDefs.GetSize() > 1 ? i : 0));
    const RTableCell* pColumn =
        nColumn < m_columnDefs.GetSize() ? static_cast<const RTableCell*>(m_columnDefs[nColumn]) : NULL;
    pOut->left = nLeft;
    pOut->top = nTop;
    pOut->right = nLeft + SizeOf(pColumn);
    pOut->bottom = nTop + SizeOf(RowDef(m_rowDefs.GetSize() > 1 ? n : 0));
    return TRUE;
}

namespace {
// The text a value cell is measured by: without its colour character (all
// of it with flag 0x8000), the no-value text for an empty cell.
CString MeasuredText(const CString& strText, const RTableCell* pFormat)
{
    if (strText.IsEmpty())
        return GetNoValueText();
    if (pFormat != NULL && (pFormat->wFlags & RCELL_KEEP_MINUS))
        return strText;
    return strText.Mid(1);
}

const int NARROW_GAP = 6;    // between a label and its value
} // namespace

// Layout and painting both ask here, so they agree on whether the labels have a column of their
// own.
int CDrawRTable::LabelColumnWidth() const
{
    return IsStyle(RTABLE_LABELS) && !m_bLabelsInCells ? m_nLabelWidth + m_nPenX : 0;
}

// Decides from the measured widths whether label and value fit on one line. The early returns
// leave the output values untouched, so callers set them beforehand.
int CDrawRTable::NarrowRowPlacement(int nRow, HDC hDC, const RECT& cell, int* pnLabel, int* pnValueLeft) const
{
    if (!m_bStackNarrowRows || m_nColumns != 1 || LabelColumnWidth() > 0 || hDC == NULL)
        return ROW_SIDE_BY_SIDE;
    const RTableCell* pRow = RowDef(nRow);
    if (pRow == NULL || pRow->szText[0] == '\0')
        return ROW_SIDE_BY_SIDE;
    const RTableCell* pFormat = FormatOf(nRow);
    const SIZE label = TextSize(hDC, pRow->szText);
    const SIZE value = TextSize(hDC, MeasuredText(GetCellText(nRow), pFormat));
    const WORD wAlign = pFormat != NULL ? pFormat->wAlign : 0;
    const int nValueLeft = wAlign == 2   ? (int)cell.right - value.cx
                           : wAlign == 1 ? (int)cell.left + ((int)(cell.right - cell.left) - value.cx) / 2
                                         : (int)cell.left;
    if (pnLabel != NULL)
        *pnLabel = label.cx;
    if (pnValueLeft != NULL)
        *pnValueLeft = nValueLeft;
    // A label 40 wide in a cell at 0 needs the value to start at 2 + 40 + 6 = 48 or further right.
    if (cell.left + 2 + label.cx + NARROW_GAP <= nValueLeft)
        return ROW_SIDE_BY_SIDE;
    // Stacking needs two lines of the taller text; in a lower cell the label gives way to the
    // value.
    return cell.bottom - cell.top >= 2 * std::max(label.cy, value.cy) ? ROW_STACKED : ROW_LABEL_CUT;
}

BOOL CDrawRTable::GetLabelRect(int nRow, CDC* pDC, RECT* pOut) const
{
    ::SetRectEmpty(pOut);
    const RTableCell* pRow = RowDef(nRow);
    RECT cell;
    if (pRow == NULL || pRow->szText[0] == '\0' || pDC == NULL || !GetCellRect(0, nRow, &cell))
        return FALSE;
    // In a labelled table the cell starts right of the label column, so this goes back to the
    // group's edge.
    const int nGroupLeft = cell.left - LabelColumnWidth();
    const SIZE size = TextSize(pDC->m_hDC, pRow->szText);
    RECT rect = {nGroupLeft + 2, cell.top, nGroupLeft + 2 + size.cx, cell.bottom};
    // The default for the case that the placement returns without measuring.
    int nValueLeft = cell.right;
    switch (NarrowRowPlacement(nRow, pDC->m_hDC, cell, NULL, &nValueLeft))
    {
    case ROW_STACKED:
        // The label takes the upper half, GetTextRect puts the value into the lower one.
        rect.bottom = (cell.top + cell.bottom) / 2;
        break;
    case ROW_LABEL_CUT:
        // The label ends 6 pixels before the value; the outer maximum keeps the width from turning
        // negative.
        rect.right = std::max((int)rect.left, std::min((int)rect.right, nValueLeft - NARROW_GAP));
        break;
    default:
        break;
    }
    // A narrow row's label stays in its own cell.
    if (m_bStackNarrowRows && LabelColumnWidth() == 0)
        rect.right = std::min((int)rect.right, (int)cell.right);
    *pOut = rect;
    return TRUE;
}

// Narrows a cell rectangle in place to the box of its text; Draw and HitTestCell share it, so a
// click meets the text where it is painted. A left-aligned value keeps the full cell width.
void CDrawRTable::GetTextRect(RECT* pRect, int nIndex, CDC* pDC) const
{
    const RTableCell* pFormat = FormatOf(nIndex);
    const CString strMeasured = MeasuredText(GetCellText(nIndex), pFormat);
    // The placement must see the whole cell, so it is asked before the rectangle is changed.
    if (pDC != NULL && m_nColumns == 1 &&
        NarrowRowPlacement(nIndex, pDC->m_hDC, *pRect, NULL, NULL) == ROW_STACKED)
        pRect->top = (pRect->top + pRect->bottom) / 2;
    const SIZE size = TextSize(pDC != NULL ? pDC->m_hDC : NULL, strMeasured);
    // A 15 pixel text in a cell from 20 to 41 starts at 20 + 6 / 2 = 23, and the final offset
    // makes it 24.
    const int nTop = pRect->top + ((pRect->bottom - pRect->top) - size.cy) / 2;
    pRect->top = nTop;
    pRect->bottom = nTop + size.cy;
    const WORD wAlign = pFormat != NULL ? pFormat->wAlign : 0;
    if (wAlign == 2)
    {
        pRect->left = pRect->right - size.cx;
        // Makes room for the mark that Draw puts to the right of the text.
        if (pFormat != NULL && (pFormat->wFlags & RCELL_MARK_RIGHT))
            ::OffsetRect(pRect, -10, 0);
    }
    else if (wAlign == 1)
    {
        pRect->left += ((pRect->right - pRect->left) - size.cx) / 2;
        pRect->right = pRect->left + size.cx;
    }
    ::OffsetRect(pRect, 0, 1);
}

// Sets columns to their widest shown text and lays the table out again, returning 1 when something
// changed. Empty columns keep their width, and the filler is left to RecalcLayout.
int CDrawRTable::FitColumnsToTexts(int nGap)
{
    const int MARK_ROOM = 12;   // a mark and its distance from the text
    MeasureDC dc(TableFont());
    bool bChanged = false;
    for (int c = 0; c < m_nColumns && c < m_columnDefs.GetSize(); c++)
    {
        RTableCell* pColumn = static_cast<RTableCell*>(m_columnDefs[c]);
        if (pColumn->wFlags & RCELL_FILLER)
            continue;
        int nWidest = 0;
        for (int r = 0; r < m_nRowCount && c + r * m_nColumns < m_texts.GetSize(); r++)
        {
            const CString& strText = m_texts[c + r * m_nColumns];
            // Measured as displayed, without the colour character, so that the width matches what
            // Draw writes.
            if (!strText.IsEmpty())
                nWidest = std::max(nWidest, (int)TextSize(dc.m_hDC, DisplayText(strText, *pColumn)).cx);
        }
        if (nWidest == 0)
            continue;
        // A widest text of 52 with a gap of 8 and a right mark gives 72.
        const int nWidth = nWidest + nGap + ((pColumn->wFlags & RCELL_MARK_RIGHT) ? MARK_ROOM : 0) +
                           ((pColumn->wFlags & RCELL_MARK_LEFT) ? MARK_ROOM : 0);
        if (nWidth == pColumn->lSize && !(pColumn->wFlags & (RCELL_SHARE | RCELL_PERCENT)))
            continue;
        pColumn->lSize = nWidth;
        // Without this the next RecalcLayout could replace the fitted width by a share of the
        // pane.
        pColumn->wFlags &= (WORD)~(RCELL_SHARE | RCELL_PERCENT);
        bChanged = true;
    }
    if (!bChanged)
        return 0;
    CRect rect = m_rect;
    SetRect(&rect, NULL);
    return 1;
}

// Stores the text and notes the cell's area, but does not repaint; after several cells the area is
// that of the last visible one. Positions outside the table are ignored, and null is stored as an
// empty text.
void CDrawRTable::SetCellText(int nColumn, int nRow, LPCSTR lpszText)
{
    if (nColumn < 0 || nRow < 0 || nColumn >= m_nColumns)
        return;
    const int nIndex = nColumn + nRow * m_nColumns;
    if (nIndex >= m_texts.GetSize())
        return;
    m_texts[nIndex] = lpszText != NULL ? lpszText : "";
    RECT rect;
    if (GetCellRect(nColumn, nRow, &rect))
        m_rectRepaint = rect;
}

// An index out of range gives an empty text, so callers may ask beyond the list.
CString CDrawRTable::GetCellText(int nIndex) const
{
    if (nIndex < 0 || nIndex >= m_texts.GetSize())
        return CString();
    return m_texts[nIndex];
}

// An index without a cell gives -1 for both outputs.
void CDrawRTable::IndexToCell(int nIndex, int* pnColumn, int* pnRow) const
{
    if (nIndex < 0 || nIndex >= m_texts.GetSize() || m_nColumns <= 0)
    {
        *pnColumn = *pnRow = -1;
        return;
    }
    *pnColumn = nIndex % m_nColumns;
    *pnRow = nIndex / m_nColumns;
}

// Limits the position to the list and marks the whole table as changed; the caller repaints.
void CDrawRTable::ScrollTo(int nColumn, int nRow)
{
    m_nFirstColumn = std::max(0, std::min(nColumn, m_nColumns));
    m_nFirstRow = std::max(0, std::min(nRow, m_nRowCount));
    m_rectRepaint = m_rect;
}

// Enlarges the text storage alone. m_nRowCount, which bounds painting and hit testing, stays as it
// is.
void CDrawRTable::AddRows(int n)
{
    if (n > 0)
        m_texts.SetSize(m_texts.GetSize() + n * m_nColumns);
}

// Has no effect until InitTable or another caller has supplied a view.
void CDrawRTable::Repaint()
{
    if (m_pView != NULL)
        m_pView->OnObjectChanged(this);
}

void CDrawRTable::SetStocks(const StockEntry* pStocks, int nCount, CKqView* pView)
{
    if (pStocks == NULL)
        return;
    if (pView != NULL)
        m_pView = pView;
    SetStock(pStocks);
    m_nStockCount = nCount > 0 ? nCount : 1;
    // Emptied first, since resizing alone could keep texts of the previous security.
    m_texts.RemoveAll();
    m_texts.SetSize(m_nColumns * m_nRowsPerGroup * m_nGroups);
    ScrollTo(0, 0);
    Repaint();
}

BOOL CDrawRTable::IsShowingStock(const StockKey& key) const
{
    return m_pStock != NULL && m_pStock->m_key == key;
}

// Returns the cell index plus one, so that cell 0 also counts as a hit, or -1 for none. The test
// is against the text's box and covers cells with the value flag.
int CDrawRTable::HitTestCell(int x, int y, CKqView*, CString* pstrText)
{
    if (m_pFont == NULL || m_nRowCount <= 0 || m_nColumns <= 0)
        return -1;
    const int nStart = m_nFirstColumn + m_nFirstRow * m_nColumns;
    if (nStart >= m_texts.GetSize())
        return -1;
    MeasureDC dc(TableFont());
    CDC cdc;
    // The handle is only lent to the CDC and must be detached before the end, because MeasureDC
    // deletes it.
    cdc.Attach(dc.m_hDC);
    const POINT point = {x, y};
    int nFound = -1;
    for (int i = nStart; i < m_texts.GetSize(); i++)
    {
        if (i / m_nColumns >= m_nRowCount)
            break;
        RECT rect;
        if (!GetCellRect(i % m_nColumns, i / m_nColumns, &rect))
            break;
        GetTextRect(&rect, i, &cdc);
        const RTableCell* pFormat = FormatOf(i);
        if (pFormat != NULL && (pFormat->wFlags & RCELL_VALUE) && ::PtInRect(&rect, point))
        {
            nFound = i + 1;
            if (pstrText != NULL)
                *pstrText = m_texts[i];
            break;
        }
    }
    cdc.Detach();
    return nFound;
}

// A fixed colour in the definition wins over the sign character, and the mark then points up even
// for a minus.
COLORREF CDrawRTable::ValueColor(const CString& strText, const RTableCell& format, bool* pbUp)
{
    const char c = strText.IsEmpty() ? '\0' : strText[0];
    if (pbUp != NULL)
        *pbUp = format.pValueColor != NULL || c != '-';
    if (format.pValueColor != NULL)
        return *format.pValueColor;
    switch (c)
    {
    case '+': return *SideColor(SIDE_COLOR_RISE);
    case '-': return *SideColor(SIDE_COLOR_FALL);
    // The three broker-name colours; one that is the background's (the
    // first one's default is black, as the background) would hide its
    // texts: those paint in the fixed-text colour.
    case '~':
    case '`':
    case '^':
    {
        const COLORREF cr = *SideColor(c == '~' ? SIDE_COLOR_BROKER_ONE
                                       : c == '`' ? SIDE_COLOR_BROKER_TWO
                                                  : SIDE_COLOR_BROKER_THREE);
        return cr != *SideColor(SIDE_COLOR_BACK) ? cr : *SideColor(SIDE_COLOR_FIXED);
    }
    default: return *SideColor(SIDE_COLOR_FLAT);
    }
}

// "+5.20" becomes "5.20" in both modes. "-5.20" keeps its minus with the flag and otherwise shows
// the fall by its colour alone.
CString CDrawRTable::DisplayText(const CString& strText, const RTableCell& format)
{
    if (strText.IsEmpty())
        return strText;
    if (format.wFlags & RCELL_KEEP_MINUS)
        return strText[0] == '+' ? strText.Mid(1) : strText;
    return strText.Mid(1);
}

// Paints what lies under the values: background, borders, separators and labels. The area shrinks
// by each border drawn, so the groups start inside the frame.
void CDrawRTable::DrawTable(CDC* pDC)
{
    HDC hDC = pDC->m_hDC;
    CRect area = m_rect;
    if (IsStyle(RTABLE_FILL_BACK))
    {
        HBRUSH hBrush = ::CreateSolidBrush(*SideColor(SIDE_COLOR_BACK));
        ::FillRect(hDC, &area, hBrush);
        ::DeleteObject(hBrush);
    }
    auto line = [hDC](int nStyle, int nWidth, COLORREF cr, int x1, int y1, int x2, int y2) {
        // Style 5 is PS_NULL, so no pen need be made.
        if (nStyle == 5)
            return;
        HPEN hPen = ::CreatePen(nStyle, nWidth, cr);
        HGDIOBJ hOld = ::SelectObject(hDC, hPen);
        ::MoveToEx(hDC, x1, y1, NULL);
        ::LineTo(hDC, x2, y2);
        ::SelectObject(hDC, hOld);
        ::DeleteObject(hPen);
    };
    if (IsStyle(RTABLE_BORDER_LEFT))
    {
        line(m_nPenStyle, m_nPenX, *m_pVertColor, area.left, area.top, area.left, area.bottom);
        area.left += m_nPenX;
    }
    if (IsStyle(RTABLE_BORDER_RIGHT))
    {
        line(m_nPenStyle, m_nPenX, *m_pVertColor, area.right - 1, area.top, area.right - 1, area.bottom);
        area.right -= m_nPenX;
    }
    if (IsStyle(RTABLE_BORDER_TOP))
    {
        // LineTo leaves out its end point, hence the extra pixel on the right.
        line(m_nPenStyle, m_nPenY, *m_pHorzColor, area.left, area.top, area.right + 1, area.top);
        area.top += m_nPenY;
    }
    if (IsStyle(RTABLE_BORDER_BOTTOM))
    {
        line(m_nPenStyle, m_nPenY, *m_pHorzColor, area.left, area.bottom - 1, area.right + 1, area.bottom - 1);
        area.bottom -= m_nPenY;
    }
    const int nGroupWidth = area.Width() / m_nGroups;
    for (int g = 0; g < m_nGroups; g++)
    {
        const int nGroupLeft = area.left + g * nGroupWidth;
        int x = nGroupLeft + LabelColumnWidth();
        // Separators stand between columns, so the last column gets none.
        for (INT_PTR c = 0; c + 1 < m_columnDefs.GetSize(); c++)
        {
            const RTableCell* pColumn = static_cast<const RTableCell*>(m_columnDefs[c]);
            x += pColumn->lSize;
            line(pColumn->lPenStyle, pColumn->lPenWidthX, *pColumn->pVertColor, x, area.top, x, area.bottom);
        }
        int y = area.top;
        for (int p = 0; p < m_nRowsPerGroup; p++)
        {
            const int nRow = g * m_nRowsPerGroup + m_nFirstRow + p;
            // Ends this group; a following group makes the same test for itself.
            if (nRow >= m_nRowCount)
                break;
            const RTableCell* pRow = RowDef(nRow);
            if (pRow == NULL)
                break;
            if (pRow->szText[0] != '\0')
            {
                const SIZE size = TextSize(hDC, pRow->szText);
                RECT rect = {nGroupLeft + 2, y, nGroupLeft + 2 + size.cx, y + (int)pRow->lSize};
                // Narrow rows: the label's own place beside or above its value.
                if (m_bStackNarrowRows && m_nColumns == 1)
                    GetLabelRect(nRow, pDC, &rect);
                // Without a colour of its own a label takes the one the DC holds, which may be the
                // previous label's.
                if (pRow->pTextColor != NULL)
                    ::SetTextColor(hDC, *pRow->pTextColor);
                ::DrawTextA(hDC, pRow->szText, -1, &rect, DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_NOPREFIX);
            }
            // The last row of a group has no line below it.
            if (p + 1 < m_nRowsPerGroup)
                line(pRow->lPenStyle, pRow->lPenWidthY, *pRow->pHorzColor, nGroupLeft, y + pRow->lSize - 2,
                     nGroupLeft + nGroupWidth + 4, y + pRow->lSize - 2);
            y += pRow->lSize;
        }
    }
}

// Paints the table first and the values over it, then restores the font, background mode and text
// colour of the DC. Cells are visited in index order, so the first one beyond the row count or the
// visible rows ends the loop.
void CDrawRTable::Draw(CDC* pDC, int, int)
{
    if (pDC == NULL || !IsVisible())
        return;
    HDC hDC = pDC->m_hDC;
    HFONT hFont = TableFont();
    HGDIOBJ hOldFont = hFont != NULL ? ::SelectObject(hDC, hFont) : NULL;
    const int nOldMode = ::SetBkMode(hDC, TRANSPARENT);
    const COLORREF crOld = ::GetTextColor(hDC);
    DrawTable(pDC);
    RECT clip;
    // With an empty clip region the whole table serves as the area to compare with.
    if (::GetClipBox(hDC, &clip) == NULLREGION)
        clip = m_rect;
    const CString strNoValue = GetNoValueText();
    const int nStart = m_nFirstColumn + m_nFirstRow * m_nColumns;
    for (int i = nStart; m_nColumns > 0 && i < m_texts.GetSize(); i++)
    {
        if (i / m_nColumns >= m_nRowCount)
            break;
        RECT cell;
        if (!GetCellRect(i % m_nColumns, i / m_nColumns, &cell))
            break;
        // A derived table may move the cell sideways here, before the text box is computed from
        // it.
        AdjustCellExtent(i % m_nColumns, &cell);
        const RTableCell* pFormat = FormatOf(i);
        if (pFormat == NULL || !(pFormat->wFlags & RCELL_VALUE))
            continue;
        RECT text = cell;
        GetTextRect(&text, i, pDC);
        RECT common;
        // Texts that do not touch the area being painted are skipped.
        if (!::IntersectRect(&common, &text, &clip) || text.top > clip.bottom)
            continue;
        const CString& strText = m_texts[i];
        bool bUp = true;
        COLORREF crValue = ValueColor(strText, *pFormat, &bUp);
        // A derived table may replace the colour; if it declines, the one from ValueColor stays.
        CellValueColor(i, &crValue);
        // An empty or no-value cell has no direction, so it gets no mark.
        if ((pFormat->wFlags & RCELL_MARK_LEFT) && strText != strNoValue && !strText.IsEmpty())
        {
            // A box of 10 by 10 ending at the text, centred on its height: a 15 pixel text moves
            // it down by 2.
            RECT at = {text.left - 10, text.top + (text.bottom - text.top - 10) / 2, text.left, 0};
            at.bottom = at.top + 10;
            GetDisplaySettings()->DrawMarkGlyph(pDC, at, crValue, MakeMarkGlyphMode(MARKGLYPH_TRIANGLE, bUp));
        }
        const CString strShown = DisplayText(strText, *pFormat);
        if (i == m_nHoverCell)
        {
            const SIZE size = TextSize(hDC, strShown);
            // A stacked narrow row's value has the lower half of the cell.
            const bool bStacked =
                m_nColumns == 1 && NarrowRowPlacement(i, hDC, cell, NULL, NULL) == ROW_STACKED;
            const int nTop = bStacked ? (int)(cell.top + cell.bottom) / 2 : (int)cell.top;
            // Measured back from the right edge of the cell, so the highlight is as wide as the
            // shown text.
            RECT box = {cell.right - size.cx - 1, nTop + 2, cell.right + 1, cell.bottom + 1};
            HBRUSH hBrush = ::CreateSolidBrush(RGB(0, 0, 255));
            ::FillRect(hDC, &box, hBrush);
            ::DeleteObject(hBrush);
        }
        ::SetTextColor(hDC, crValue);
        const UINT nAlign = pFormat->wAlign == 2 ? DT_RIGHT : pFormat->wAlign == 1 ? DT_CENTER : DT_LEFT;
        ::DrawTextA(hDC, strShown, -1, &text, DT_SINGLELINE | DT_NOPREFIX | DT_NOCLIP | nAlign);
        if ((pFormat->wFlags & RCELL_MARK_RIGHT) && !strShown.IsEmpty() && strShown[0] != ' ')
        {
            const char c = strText.IsEmpty() ? '\0' : strText[0];
            RECT at = {text.right + 2, text.top + 2, text.right + 12, text.top + 12};
            // A signed value gets a triangle, pointing down for a minus; other values get a
            // square.
            const int nShape = c == '+' || c == '-' ? MARKGLYPH_TRIANGLE : MARKGLYPH_SQUARE;
            const COLORREF cr = *SideColor(c == '+' ? SIDE_COLOR_RISE : c == '-' ? SIDE_COLOR_FALL : SIDE_COLOR_FLAT);
            GetDisplaySettings()->DrawMarkGlyph(pDC, at, cr, MakeMarkGlyphMode(nShape, c != '-'));
        }
    }
    ::SetTextColor(hDC, crOld);
    ::SetBkMode(hDC, nOldMode);
    if (hOldFont != NULL)
        ::SelectObject(hDC, hOldFont);
}

// Builds a request for one security. The packet comes from new[] and passes to the caller, who
// frees it with delete[]; without a security the result is null and the length is not set.
BYTE* CDrawRTable::MakeRealTimeRequest(BYTE cIndex, int* pnLength)
{
    if (m_pStock == NULL)
        return NULL;
    BYTE* pPacket = new BYTE[28];
    memset(pPacket, 0, 28);
    PacketHead* pHead = reinterpret_cast<PacketHead*>(pPacket);
    pHead->wType = 0x0201;
    pHead->cRequestIndex = cIndex;
    pHead->lRequester = RequesterFieldOf(this);
    pHead->key = m_pStock->m_key;
    pHead->nCount = 1;
    // The key stands twice: in the head and as the single entry of the list that nCount announces.
    memcpy(pPacket + sizeof(PacketHead), &m_pStock->m_key, sizeof(StockKey));
    if (pnLength != NULL)
        *pnLength = 28;
    return pPacket;
}

int CDrawRTable::OnMouseMove(int, int x, int y, int)
{
    if (IsStyle(RTABLE_NO_MOUSE) || m_pView == NULL)
        return 0;
    POINT point = {x, y};
    // The cells are kept in logical coordinates, the mouse arrives in device ones.
    m_pView->DeviceToLogicalPoint(&point);
    const int nHit = HitTestCell(point.x, point.y, m_pView);
    if (nHit > 0)
    {
        HCURSOR hCursor = ::LoadCursor(NULL, IDC_HAND);
        if (hCursor == NULL)
            return 1;
        // Repaints when another cell is entered, not on every move inside the same one.
        if (m_nHoverCell != nHit - 1)
        {
            m_nHoverCell = nHit - 1;
            Repaint();
        }
        ::SetCursor(hCursor);
        return 1;
    }
    // The mouse has left the texts, so the former highlight has to go.
    if (m_nHoverCell != -1)
    {
        m_nHoverCell = -1;
        Repaint();
    }
    return 0;
}

// Reads a shown text back as a number without sign: colour characters are stripped and the Chinese
// unit is multiplied in, so "-1.25万" gives 12500. A text without digits gives 0.
float CDrawRTable::ClickValue(const CString& strText)
{
    CString str = strText;
    str.Trim();
    while (!str.IsEmpty() && strchr("+-~`^", str[0]) != NULL)
        str = str.Mid(1);
    double d = atof(str);
    if (str.Find("亿") >= 0)
        d *= 100000000.0;
    else if (str.Find("万") >= 0)
        d *= 10000.0;
    return (float)fabs(d);
}

int CDrawRTable::OnMouseButton(int nKind, int x, int y, int)
{
    if (IsStyle(RTABLE_NO_MOUSE) || m_pView == NULL || m_pView->GetStockNavigator() == NULL)
        return 0;
    // These kinds take the point that AddMenuItems stored, since the mouse has moved on by the
    // time a menu entry is chosen.
    if (nKind >= 2 && nKind <= 5)
    {
        x = m_ptMenu.x;
        y = m_ptMenu.y;
    }
    CString strText;
    if (HitTestCell(x, y, m_pView, &strText) <= 0)
        return 0;
    RTableClickRecord record;
    // Without a security the stock part of the record stays zero.
    memset(&record, 0, sizeof(record));
    record.cKind = nKind == 2 ? 0 : nKind == 3 ? 1 : nKind == 4 ? 4 : 5;
    const StockEntry* pStock = GetStock();
    if (pStock != NULL)
    {
        record.stock.key = pStock->m_key;
        memcpy(record.stock.szName, pStock->m_szName, sizeof(record.stock.szName));
        memcpy(record.stock.szPinyin, pStock->m_szPinyin, sizeof(record.stock.szPinyin));
        record.stock.lRefPrice = pStock->m_lRefPrice;
        record.stock.lAvgVolume5 = pStock->m_lAvgVolume5;
    }
    record.fValue = ClickValue(strText);
    // The record lives on the stack, so the receiver may use the pointer during this call and must
    // copy what it keeps.
    m_pView->GetStockNavigator()->RunPageCommand(RTABLE_CLICK_COMMAND, 0, (LPARAM)&record);
    return 1;
}

// Remembers the point for OnMouseButton and returns 1 when it lies on a value; otherwise the
// former point stays.
int CDrawRTable::AddMenuItems(int x, int y)
{
    if (IsStyle(RTABLE_NO_MOUSE) || HitTestCell(x, y, m_pView) <= 0)
        return 0;
    m_ptMenu.x = x;
    m_ptMenu.y = y;
    return 1;
}

// Moves the selected row and scrolls so that it becomes the first visible one. Returns 0 when the
// key does not move the selection.
int CDrawRTable::OnKeyDown(UINT nKey, UINT, UINT, CKqView* pViewHost)
{
    if (m_texts.GetSize() == 0 || m_nRowCount <= 0 || m_nSelColumn < 0 || m_nSelRow < 0)
        return 0;
    CKqView* pView = pViewHost != NULL ? pViewHost : m_pView;
    RECT rectOld;
    // The old cell is reported before the selection changes, so the view is told even if the key
    // then leads nowhere.
    GetCellRect(m_nSelColumn, m_nSelRow, &rectOld);
    m_rectRepaint = rectOld;
    if (pView != NULL)
        pView->OnObjectChanged(this);
    int nRow = m_nSelRow;
    switch (nKey)
    {
    case VK_LEFT:
        // Left goes to the same position one group back and stops at the first group.
        if (m_nGroups <= 1 || nRow - m_nRowsPerGroup < 0)
            return 0;
        nRow -= m_nRowsPerGroup;
        break;
    case VK_UP:
        if (nRow <= 0)
            return 0;
        nRow--;
        break;
    case VK_RIGHT:
        if (m_nGroups <= 1 || m_nRowsPerGroup <= 0)
            return 0;
        nRow += m_nRowsPerGroup;
        // Past the end it wraps to the first group: with 36 rows, 18 a group, row 20 gives 38, and
        // 38 % 18 is row 2.
        if (nRow >= m_nRowCount)
            nRow %= m_nRowsPerGroup;
        break;
    case VK_DOWN:
    {
        RECT after, common;
        // This is the place after the last row. If it is on screen, the end of the list is visible
        // already and Down does nothing; if not, the rectangle is empty and does not intersect.
        GetCellRect(m_nSelColumn, m_nRowCount, &after);
        if (::IntersectRect(&common, &after, &m_rect) || nRow + 1 >= m_nRowCount)
            return 0;
        nRow++;
        break;
    }
    default:
        return 0;
    }
    if (nRow == m_nSelRow)
        return 0;
    m_nSelRow = nRow;
    RECT rectNew;
    GetCellRect(m_nSelColumn, m_nSelRow, &rectNew);
    m_rectRepaint = rectNew;
    if (pView != NULL)
    {
        // Scrolling moves the rows, so it replaces the single-cell repaint area by the whole
        // table.
        ScrollTo(m_nSelColumn, m_nSelRow);
        pView->OnObjectChanged(this);
    }
    return 1;
}

// Acts like the Return key: the message goes to the view's window and is handled before this
// returns.
void CDrawRTable::OnHandleDoubleClick(int, CKqView* pViewHost)
{
    CKqView* pView = pViewHost != NULL ? pViewHost : m_pView;
    if (pView != NULL && pView->GetHwnd() != NULL)
        ::SendMessageA(pView->GetHwnd(), WM_KEYDOWN, VK_RETURN, 0);
}
