// Drawing of single cells: fixed cells (headings and row headings, with the
// sort marking and two-level headings) and data cells.
#include "grid/KqGridCtrl.h"
#include "grid/DrawSubText.h"
#include "grid/ColumnRecord.h"
#include "grid/GridColors.h"
#include "base/PublicData.h"
#include "base/QuoteFormat.h"
#include "base/SysPath.h"
#include <string.h>

namespace {

// Pixels kept free at the left and the right of the text; both cell kinds inset their text box by
// it.
const int CELL_MARGIN = 1;

// Gives the text as it reads without its tags, so "12<sub>3</sub>" becomes "123". Sign tests and
// width measurements use this form; the tagged form is kept beside it, because its tags decide
// whether DrawSubText does the drawing.
CString WithoutSubMarks(const CString& strText)
{
    if (strText.Find('<') < 0)
        return strText;
    CString strPlain = strText;
    strPlain.Replace("<sub>", "");
    strPlain.Replace("</sub>", "");
    return strPlain;
}

// Takes off one character at most: "+5" becomes "5", but "+-5" becomes "-5". A leading blank
// counts as a sign here.
void StripLeadingSign(CString& strText)
{
    if (!strText.IsEmpty() && (strText[0] == '-' || strText[0] == '+' || strText[0] == ' '))
        strText = strText.Mid(1);
}

// Whether a leading sign is stripped for the drawing bits.
bool StripsSign(DWORD dwBits, const CString& strText)
{
    // The link bit strips the sign unless the keep bit is set, and the strip bit does so by
    // itself. The value mark strips only a text shorter than two characters, so a lone "+"
    // disappears while "+5" keeps its sign.
    return ((dwBits & GVIS_LINK) && !(dwBits & GVIS_KEEP_SIGN)) || (dwBits & GVIS_STRIP_SIGN) ||
           ((dwBits & GVIS_VALUE_MARK) && strText.GetLength() < 2);
}

// Metrics of the font selected into the DC. A paint asks for the same few
// fonts again and again: the metrics of the last font are kept with the
// font's whole description, so a handle that is reused for another font is
// never taken for the old one.
GridFontMetrics SelectedFontMetrics(HDC hDC)
{
    // The cache holds a single font and outlives the call; the height of -1 says that nothing has
    // been stored yet.
    static LOGFONTA s_lastFont;
    static GridFontMetrics s_last = {-1, 0, 0, false, {}};
    LOGFONTA font;
    // Descriptions are compared byte for byte below, so the structure has to start from a known
    // content.
    memset(&font, 0, sizeof(font));
    HGDIOBJ hFont = ::GetCurrentObject(hDC, OBJ_FONT);
    const bool bKnown = hFont != NULL && ::GetObjectA(hFont, sizeof(font), &font) == sizeof(font);
    if (bKnown && s_last.nHeight >= 0 && memcmp(&font, &s_lastFont, sizeof(font)) == 0)
        return s_last;
    TEXTMETRICA tm;
    GridFontMetrics metrics = {0, 0, 0, false, {}};
    // A query that fails leaves its zeros behind. FitsSurely then vouches for no text and
    // AsciiTextWidth refuses, so the callers fall back to measuring through GDI.
    if (::GetTextMetricsA(hDC, &tm))
        metrics.nHeight = tm.tmHeight, metrics.nMaxCharWidth = tm.tmMaxCharWidth;
    if (::GetCharWidth32A(hDC, GridFontMetrics::FIRST_ASCII, GridFontMetrics::FIRST_ASCII + GridFontMetrics::ASCII_COUNT - 1,
                          metrics.anAdvances))
    {
        metrics.bAdvances = true;
        for (int w : metrics.anAdvances)
            if (w > metrics.nMaxAsciiWidth)
                metrics.nMaxAsciiWidth = w;
    }
    // The key is the font description alone and says nothing of the device. Metrics taken from a
    // printer must therefore not be stored, or a later paint on the screen would use them for the
    // same font.
    if (bKnown && ::GetDeviceCaps(hDC, TECHNOLOGY) == DT_RASDISPLAY)
    {
        s_lastFont = font;
        s_last = metrics;
    }
    return metrics;
}

// Whether a text surely fits a width: each printable ASCII character is at
// most the widest of them, each double-byte character at most the font's
// widest character.
bool FitsSurely(const CString& strText, const GridFontMetrics& metrics, int nWidth)
{
    // Without both widths there is no upper limit for a character, so nothing can be promised.
    if (metrics.nMaxAsciiWidth <= 0 || metrics.nMaxCharWidth <= 0)
        return false;
    const int nLength = strText.GetLength();
    LPCSTR psz = strText;
    // The sum is an upper bound, not the real width: with a widest ASCII advance of 8, "12.50"
    // counts as 40 and surely fits 60 pixels. The loop ends as soon as the bound passes nWidth.
    int nSum = 0;
    for (int i = 0; i < nLength && nSum <= nWidth; i++)
    {
        // A lead byte is counted together with its trail byte as one character. A lead byte at the
        // very end, a control character or 0x80 gives false, which costs the caller a measurement
        // but never a wrong position.
        const BYTE c = (BYTE)psz[i];
        if (c >= 0x20 && c <= 0x7E)
            nSum += metrics.nMaxAsciiWidth;
        else if (c >= 0x81 && c <= 0xFE && i + 1 < nLength)
            nSum += metrics.nMaxCharWidth, i++;
        else
            return false;
    }
    return nSum <= nWidth;
}

// The width of a text of printable ASCII characters by the font's advances,
// each advance into pnAdvances (room for the text's length) where given;
// false for any other text or without the advances.
bool AsciiTextWidth(const CString& strText, const GridFontMetrics& metrics, int& cx, int* pnAdvances = NULL)
{
    if (!metrics.bAdvances)
        return false;
    const int nLength = strText.GetLength();
    LPCSTR psz = strText;
    // On a false return cx and pnAdvances may hold a partial result, so callers have to test the
    // return value before using either.
    cx = 0;
    for (int i = 0; i < nLength; i++)
    {
        const BYTE c = (BYTE)psz[i];
        if (c < GridFontMetrics::FIRST_ASCII || c >= GridFontMetrics::FIRST_ASCII + GridFontMetrics::ASCII_COUNT)
            return false;
        const int w = metrics.anAdvances[c - GridFontMetrics::FIRST_ASCII];
        if (pnAdvances != NULL)
            pnAdvances[i] = w;
        cx += w;
    }
    return true;
}

// The top of a line of text in rc by the vertical alignment.
int LineTop(const RECT& rc, UINT nFormat, const GridFontMetrics& metrics)
{
    // DT_TOP is 0 and cannot be tested for; top alignment is what remains when neither of the
    // other two flags is set.
    if (!(nFormat & (DT_BOTTOM | DT_VCENTER)))
        return rc.top;
    const int nHeight = metrics.nHeight;
    // Bottom wins over centre when both are set. A font 14 high in a box of 20 starts 3 pixels
    // below its top; a font higher than the box starts above it and relies on the clipping.
    return (nFormat & DT_BOTTOM) ? rc.bottom - nHeight : rc.top + (rc.bottom - rc.top - nHeight) / 2;
}

// The DrawText flags whose effect the code below reproduces itself. Any flag outside this set,
// such as DT_WORDBREAK, sends the text to DrawText instead.
const UINT kOwnLineFlags = DT_SINGLELINE | DT_NOPREFIX | DT_LEFT | DT_CENTER | DT_RIGHT | DT_TOP | DT_VCENTER | DT_BOTTOM;

// A one-line text that lies whole inside rc goes to the batch's text runs
// (in the DC's font and text colour, when the DC draws text transparently):
// placed as DrawCellLine places it. False when the text is not taken.
bool TakeCellLine(CDC* pDC, CTextRunBatch* pRuns, CCellTextMeasure* pMeasure, const CString& strText, const RECT& rc,
                  UINT nFormat, const GridFontMetrics& metrics)
{
    if (pRuns == NULL || pMeasure == NULL || !(nFormat & DT_SINGLELINE) || (nFormat & ~kOwnLineFlags) != 0)
        return false;
    HDC hDC = pDC->GetSafeHdc();
    if (::GetBkMode(hDC) != TRANSPARENT)
        return false;
    const WCHAR* pChars = NULL;
    const int* pnAdvances = NULL;
    int nChars = 0, cx = 0;
    if (!pMeasure->Measure(hDC, strText, strText.GetLength(), metrics.bAdvances ? metrics.anAdvances : NULL, pChars,
                           pnAdvances, nChars, cx))
        return false;
    int x = rc.left;
    if (nFormat & DT_CENTER)
        x = (rc.left + rc.right - cx) / 2;
    else if (nFormat & DT_RIGHT)
        x = rc.right - cx;
    // A text that sticks out of its box is refused: 60 pixels centred in a box from 0 to 50 would
    // start at -5. DrawCellLine then moves it to the left edge and clips it.
    if (x < rc.left || x + cx > rc.right)
        return false;
    // Font and colour are read from the DC now and passed along, since the caller may select
    // others before the collected runs are drawn.
    pRuns->Add(hDC, (HFONT)::GetCurrentObject(hDC, OBJ_FONT), ::GetTextColor(hDC), x, LineTop(rc, nFormat, metrics),
               rc, pChars, nChars, pnAdvances, CTextRunBatch::clipToBox);
    return true;
}

// One line of cell text. Single-line formats are placed by the text
// alignment of the DC and drawn with one clipped ExtTextOut, which costs far
// less than DrawText on a full repaint; other formats go through DrawText.
// The alignment is DrawText's: DT_CENTER wins over DT_RIGHT (the key columns
// carry both). A text wider than its box starts at the box's left edge, so
// that what the box cuts off is the end of the text, never its start.
// pKnown: the metrics of the DC's font where the caller knows them; pRuns:
// the batch's text runs, where the text may be drawn with others (measured
// by pMeasure).
void DrawCellLine(CDC* pDC, const CString& strText, const RECT& rc, UINT nFormat, const GridFontMetrics* pKnown,
                  CTextRunBatch* pRuns = NULL, CCellTextMeasure* pMeasure = NULL)
{
    if (!(nFormat & DT_SINGLELINE) || (nFormat & ~kOwnLineFlags) != 0)
    {
        // DrawText may change the rectangle it is given, and rc belongs to the caller.
        RECT rcDraw = rc;
        pDC->DrawText(strText, &rcDraw, nFormat);
        return;
    }
    HDC hDC = pDC->GetSafeHdc();
    GridFontMetrics selected;
    if (pKnown == NULL)
        selected = SelectedFontMetrics(hDC);
    const GridFontMetrics& metrics = pKnown != NULL ? *pKnown : selected;
    // From here on the text is drawn at once; a text taken by the batch needs nothing more.
    if (TakeCellLine(pDC, pRuns, pMeasure, strText, rc, nFormat, metrics))
        return;
    UINT nAlign = TA_LEFT;
    int x = rc.left;
    int cx = 0;
    if (nFormat & DT_CENTER)
    {
        // Placed as DrawText places it (half the spare width, rounded down).
        SIZE size;
        if (AsciiTextWidth(strText, metrics, cx))
            size.cx = cx;
        else if (!::GetTextExtentPoint32A(hDC, strText, strText.GetLength(), &size))
            size.cx = 0;
        // A text 40 wide in a box from 10 to 110 starts at (120 - 40) / 2 = 40, with 30 pixels
        // free on either side.
        x = (rc.left + rc.right - size.cx) / 2;
    }
    else if (nFormat & DT_RIGHT)
    {
        // A text that surely fits is placed by the DC's alignment; only a
        // text that may not fit is measured.
        if (FitsSurely(strText, metrics, rc.right - rc.left))
        {
            // With TA_RIGHT the given x is the right edge of the text, so its width need not be
            // known.
            nAlign = TA_RIGHT;
            x = rc.right;
        }
        else
        {
            SIZE size;
            if (AsciiTextWidth(strText, metrics, cx))
                size.cx = cx;
            else if (!::GetTextExtentPoint32A(hDC, strText, strText.GetLength(), &size))
                size.cx = 0;
            x = rc.right - size.cx;
        }
    }
    // Only a measured position can lie left of the box; the TA_RIGHT case was shown to fit before
    // it was chosen.
    if (nAlign == TA_LEFT && x < rc.left)
        x = rc.left;
    const int y = LineTop(rc, nFormat, metrics);
    // The alignment belongs to the DC and would shift later text output, so the old value is put
    // back after the call.
    const UINT nOldAlign = ::SetTextAlign(hDC, nAlign | TA_TOP | TA_NOUPDATECP);
    ::ExtTextOutA(hDC, x, y, ETO_CLIPPED, &rc, strText, strText.GetLength(), NULL);
    ::SetTextAlign(hDC, nOldAlign);
}

// LineTo leaves out the end point, so a caller that wants the last pixel has to pass a coordinate
// one further. The old pen is selected again before returning, which lets callers delete their pen
// afterwards.
void DrawLine(CDC* pDC, HPEN hPen, int x1, int y1, int x2, int y2)
{
    HDC hDC = pDC->GetSafeHdc();
    HGDIOBJ hOld = ::SelectObject(hDC, hPen);
    ::MoveToEx(hDC, x1, y1, NULL);
    ::LineTo(hDC, x2, y2);
    ::SelectObject(hDC, hOld);
}

} // namespace

// Gives the metrics only while the DC holds the cell font selected for the batch, and NULL
// otherwise. Both cell drawing methods also read NULL as a sign that the text must not join the
// text runs.
const GridFontMetrics* CKqGridCtrl::GetBatchFontMetrics(CDC* pDC)
{
    // Asking a font for its description is dear: inside a batch the
    // metrics of the cell fonts it selected are kept by handle (those fonts
    // live through the batch); any other font the DC holds is looked at.
    if (m_hFontBatchDC == NULL || m_hBatchCellFont == NULL || pDC->m_hDC != m_hFontBatchDC ||
        ::GetCurrentObject(m_hFontBatchDC, OBJ_FONT) != m_hBatchCellFont)
        return NULL;
    for (const auto& known : m_batchFontMetrics)
        if (known.first == m_hBatchCellFont)
            return &known.second;
    m_batchFontMetrics.emplace_back(m_hBatchCellFont, SelectedFontMetrics(m_hFontBatchDC));
    // The pointer leads into the batch's own list, and a later call may append to that list. Use
    // it for the current cell and do not keep it.
    return &m_batchFontMetrics.back().second;
}

// Has the collected texts around a box drawn before that box is painted. Without this a text still
// waiting from an earlier cell would come out later, on top of the new background. Both cell
// drawing methods call it before their first fill.
void CKqGridCtrl::FlushTextsOver(const RECT& rect)
{
    if (m_textRuns.IsEmpty())
        return;
    // A cell's fills and lines reach a pixel past its box.
    RECT rc = rect;
    ::InflateRect(&rc, 1, 1);
    m_textRuns.FlushOver(rc);
}

// An MFC CDC can carry one handle for output and another for attributes. The runs read font and
// colour and draw through a single handle, so both have to be the batch's DC. FillCellColor uses a
// NULL answer as its test for being outside a batch.
CTextRunBatch* CKqGridCtrl::GetBatchTextRuns(CDC* pDC)
{
    if (m_hFontBatchDC == NULL || pDC == NULL || pDC->m_hDC != m_hFontBatchDC || pDC->m_hAttribDC != m_hFontBatchDC)
        return NULL;
    return &m_textRuns;
}

// Inside a batch a colour's brush is created once and found again for later cells; outside one,
// FillSolidRect does the work without leaving a brush to look after.
void CKqGridCtrl::FillCellColor(CDC* pDC, const RECT& rect, COLORREF crColor)
{
    if (GetBatchTextRuns(pDC) == NULL)
    {
        pDC->FillSolidRect(&rect, crColor);
        return;
    }
    HBRUSH hBrush = NULL;
    for (const auto& brush : m_batchBrushes)
        if (brush.first == crColor)
            hBrush = brush.second;
    if (hBrush == NULL)
    {
        hBrush = ::CreateSolidBrush(crColor);
        // Without a brush the fill still takes place, and no empty handle enters the list.
        if (hBrush == NULL)
        {
            pDC->FillSolidRect(&rect, crColor);
            return;
        }
        // The list keeps the brush for the following cells, so it must not be deleted after this
        // fill.
        m_batchBrushes.emplace_back(crColor, hBrush);
    }
    ::FillRect(m_hFontBatchDC, &rect, hBrush);
}

// Widens the fill so that it also covers the pixels beside the box, by line style. FillRect leaves
// out the right and bottom edges, so a box from 0 to 20 reaches row 20 only through the added
// pixel. The colour for mark 3 applies just where none of the three line styles is set.
void CKqGridCtrl::FillCellBox(CDC* pDC, const RECT& rect, COLORREF crColor, int nMark)
{
    RECT rc = rect;
    if (m_dwStyle & (GVS_LINES_VERT | GVS_LINES_BOTH))
        rc.bottom += 1;
    else if (m_dwStyle & GVS_LINES_HORZ)
        rc.right += 2;
    else
    {
        rc.right += 1;
        rc.bottom += 1;
        if (nMark == 3)
            crColor = RGB(255, 0, 0);   // the dragged heading
    }
    FillCellColor(pDC, rc, crColor);
}

// DrawFixedCell asks this for cells in the fixed rows: FALSE lets it draw them, while TRUE would
// make it return without painting.
BOOL CKqGridCtrl::HasTitleRow()
{
    return FALSE;
}

BOOL CKqGridCtrl::HasColumnSets()
{
    return TRUE;
}

StockEntry* CKqGridCtrl::GetCurStock()
{
    return NULL;
}

int CKqGridCtrl::MoveStockInList(int, int, int)
{
    return 0;
}

BOOL CKqGridCtrl::FindLinkedView()
{
    return FALSE;
}

CString CKqGridCtrl::GetColumnSetName()
{
    return CString();
}

int CKqGridCtrl::SetColumnSet(LPCSTR)
{
    return 0;
}

BOOL CKqGridCtrl::DrawTitleRow(CDC*, int, int, int, int, CFont*)
{
    return FALSE;
}

// Applies to two columns: their headings show no text, and neither do their empty data cells.
// DrawFixedCell puts a blank in place of an empty text only in its own copies, so item.text can
// still be tested for emptiness here.
BOOL CKqGridCtrl::SuppressCellText(CDC*, int nRow, int, const RECT&, GridItemInfo& item, ColumnRecord* pRecord)
{
    if (pRecord == NULL || (pRecord->m_wColumnId != 10075 && pRecord->m_wColumnId != 10076))
        return FALSE;
    return nRow < m_nFixedRows || item.text.IsEmpty();
}

// Draws both levels of a grouped heading and returns TRUE, which tells DrawFixedCell to write no
// text of its own. The state test relies on that method having merged the column's two-level bit
// into item.state beforehand.
BOOL CKqGridCtrl::DrawGroupedHeader(CDC* pDC, int nRow, int nCol, const RECT& rect, GridItemInfo& item,
                                    ColumnRecord* pRecord)
{
    if (nRow >= m_nFixedRows || pRecord == NULL || pRecord->m_wColumnId < 10128 || pRecord->m_wColumnId > 10146 ||
        !(item.state & GVIS_TWO_LEVEL))
        return FALSE;
    ColProperty* pProperty = pRecord->GetColProperty();
    if (pProperty != NULL && !pProperty->m_strSpanCaption.IsEmpty())
    {
        RECT rcTitle = rect;
        // The caption is centred over this column and its members to the left. With two members of
        // 60 pixels each, the left edge moves back by 120. The second condition stops the walk at
        // column 0.
        for (int i = 1; i <= pProperty->m_spanMembers.GetSize() && nCol - i >= 0; i++)
            rcTitle.left -= GetColumnWidth(nCol - i);
        rcTitle.top += 2;
        pDC->DrawText(pProperty->m_strSpanCaption, &rcTitle, DT_CENTER | DT_SINGLELINE | DT_NOPREFIX);
    }
    CStringArray arrParts;
    CString strTitle = item.text;
    // The lower line shows the first part of the heading; if the split yields nothing, the whole
    // text stands.
    if (SplitString(item.text, "&", arrParts) > 0)
        strTitle = arrParts[0];
    RECT rcText = rect;
    rcText.bottom -= 2;
    pDC->DrawText(strTitle, &rcText, DT_CENTER | DT_BOTTOM | DT_SINGLELINE | DT_NOPREFIX);
    return TRUE;
}

void CKqGridCtrl::DrawCellLines(CDC* pDC, int nRow, int nCol, const RECT& rect, int nMark, DWORD dwState,
                                ColumnRecord* pRecord)
{
    // The flat and raised fixed styles, the style without lines and a cell with mark 3 get no
    // lines at all. Returning here comes before any pen is created.
    if ((m_dwStyle & (GVS_FIXED_FLAT | GVS_FIXED_RAISED)) || (m_dwStyle & GVS_LINES_NONE) || nMark == 3)
        return;
    RECT rcGrid;
    GetGridRect(&rcGrid);
    const int nPageBottom = rcGrid.bottom + ::GetSystemMetrics(SM_CYHSCROLL);
    HPEN hHorz = CreateGridLinePen(GRIDCOLOR_HORZ_LINE, false);
    HPEN hVert = CreateGridLinePen(GRIDCOLOR_VERT_LINE, false);
    if (m_dwStyle & (GVS_LINES_HORZ | GVS_LINES_BOTH))
    {
        // Drawn from right to left and ended one pixel beyond the box, so that rect.left itself is
        // still painted.
        DrawLine(pDC, hHorz, rect.right, rect.bottom, rect.left - 1, rect.bottom);
        // With mark 2, the part of the cell beyond the grid's right edge is gone over again with
        // the second pen.
        if (nMark == 2 && rect.right > rcGrid.right)
        {
            HPEN hDot = CreateGridLinePen(GRIDCOLOR_HORZ_LINE, true);
            DrawLine(pDC, hDot, rcGrid.right, rect.bottom, rect.right, rect.bottom);
            ::DeleteObject(hDot);
        }
    }
    if (m_dwStyle & (GVS_LINES_VERT | GVS_LINES_BOTH))
    {
        if (dwState & GVIS_TWO_LEVEL)
        {
            // A two-level heading: a line under the upper caption, the right
            // line from there down (the full height for a span owner).
            int nCaption = 0;
            if (pRecord != NULL)
            {
                // Only the height is wanted: DT_CALCRECT draws nothing and changes the rectangle,
                // hence the copy.
                RECT rcCalc = rect;
                CString strTitle = pRecord->GetTitle();
                pDC->DrawText(strTitle, &rcCalc, DT_CALCRECT | DT_WORDBREAK);
                nCaption = rcCalc.bottom - rcCalc.top;
            }
            // A caption 14 pixels high in a box starting at 0 puts the line at 17. Without a
            // column record the caption counts as 0 and the line lies at 3.
            const int yLine = rect.top + nCaption + 3;
            DrawLine(pDC, hVert, rect.left, yLine, rect.right, yLine);
            ColProperty* pProperty = pRecord != NULL ? pRecord->GetColProperty() : NULL;
            // The owner's caption reaches left across its member columns, as DrawGroupedHeader
            // places it. A member's right line therefore starts below the caption, or it would cut
            // through it.
            const bool bOwner = pProperty != NULL && pProperty->m_spanMembers.GetSize() >= 1;
            DrawLine(pDC, hVert, rect.right, bOwner ? rect.top : yLine, rect.right, rect.bottom);
        }
        else
        {
            // A cell at the left edge of the window has no room for a line on its left.
            if (rect.left > 0)
                DrawLine(pDC, hVert, rect.left - 1, rect.top, rect.left - 1, rect.bottom + 1);
            DrawLine(pDC, hVert, rect.right, rect.top, rect.right, rect.bottom);
        }
        // Mark 1 on a row heading continues its vertical lines below the cell down to the page
        // bottom.
        if (nMark == 1 && nCol < m_nFixedCols && nRow >= m_nFixedRows)
        {
            // With the page bottom at 330, a cell ending at 300 leaves 30 pixels and gets the
            // dotted pen; one ending at 311 leaves 19 and gets the solid one.
            const bool bDotted = nPageBottom - rect.bottom > 19;
            HPEN hPen = CreateGridLinePen(GRIDCOLOR_VERT_LINE, bDotted);
            if (rect.left > 0)
                DrawLine(pDC, hPen, rect.left - 1, rect.bottom, rect.left - 1, nPageBottom);
            DrawLine(pDC, hPen, rect.right, rect.bottom, rect.right, nPageBottom);
            ::DeleteObject(hPen);
        }
    }
    ::DeleteObject(hHorz);
    ::DeleteObject(hVert);
}

// Paints in layers: background, raised edge, lines, value mark and icon, the sort heading's fill
// with its arrow, and the text last. Each layer may cover the ones before it, so the order
// matters. FALSE means that nothing was painted.
BOOL CKqGridCtrl::DrawFixedCell(CDC* pDC, int nRow, int nCol, RECT rect, BOOL bErase, int nMark, int nLimit)
{
    if ((nRow < m_nFixedRows && HasTitleRow()) || !(m_dwStyle & GVS_DRAWING))
        return FALSE;
    ColumnRecord* pRecord = GetColumnRecord(nCol);
    GridItemInfo item;
    item.row = nRow;
    item.col = nCol;
    item.mask = GridDrawMaskWord();
    if (!GetItemForDraw(item, pRecord, NULL))
        return FALSE;
    CGridCell* pCell = GetCell(nRow, nCol);
    if (pCell == NULL)
        return FALSE;
    // Has to come before the first fill below, while the earlier texts can still go underneath it.
    FlushTextsOver(rect);
    const bool bPrinting = pDC->IsPrinting() != FALSE;
    const bool bFixedRow = nRow < m_nFixedRows;
    const bool bSortHeading = (m_dwStyle & GVS_SORT_MARKING) && bFixedRow && nCol == m_nSortColumn;
    DWORD dwState = item.state;
    // Only heading rows take over the column's two-level bit. It is written back to item.state
    // because DrawGroupedHeader looks for it there.
    if (pRecord != NULL && pRecord->mask != NULL && bFixedRow)
        dwState |= *pRecord->mask & (GVIS_TWO_LEVEL);
    item.state = dwState;

    CString strText = WithoutSubMarks(item.text);
    CString strDraw = item.text;
    // The blank guarantees a first character for the tests on strText[0] below.
    if (strText.IsEmpty())
        strText = strDraw = " ";

    // The text colour is settled by overrides, the last one winning: kind of cell, sign, the
    // item's own colour, sort heading, black for printing and, on the screen, selection.
    COLORREF crText;
    if (bFixedRow)
        crText = GridColor(GRIDCOLOR_HEADING_TEXT);
    else if (nCol < m_nFixedCols)
        crText = IsInSelfBlock(strText) ? GridColor(GRIDCOLOR_HEADING_TEXT) : GridColor(GRIDCOLOR_FIXED_TEXT);
    else
        crText = GridColor(GRIDCOLOR_DYNAMIC_TEXT);
    bool bBlank = false;
    bool bMarkDown = false;
    // A text starting with "!" keeps background and lines, but the value mark, the icon and the
    // text itself are left out.
    if (strText[0] == '!')
        bBlank = true;
    else if (strText[0] == '+')
        crText = GridColor(GRIDCOLOR_RISE);
    else if (strText[0] == '-')
    {
        crText = GridColor(GRIDCOLOR_FALL);
        bMarkDown = true;
    }
    if ((dwState & GVIS_OWN_TEXT_COLOR) && item.textColor != NULL && *item.textColor != GRID_NO_COLOR)
        crText = *item.textColor;
    const DWORD dwSortColor = m_bAscending ? GRIDCOLOR_SORT_ASCENDING : GRIDCOLOR_SORT_DESCENDING;
    if (bSortHeading)
    {
        LineStyleItem* pSortItem = GridColorItem(dwSortColor);
        // The inverse of the fill colour painted further down, so that heading text and arrow
        // stand out from it; white where no colour item exists.
        crText = pSortItem != NULL ? pSortItem->GetInverseColor() : RGB(255, 255, 255);
    }
    if (bPrinting)
        crText = RGB(0, 0, 0);

    if (!bPrinting)
    {
        if ((dwState & GVIS_SELECTED) && !bFixedRow)
        {
            // The background goes one pixel beyond the cell on each side, and the highlight then
            // fills the cell itself, which leaves a thin rim around it.
            RECT rcOuter = {rect.left - 1, rect.top - 1, rect.right + 1, rect.bottom + 1};
            pDC->FillSolidRect(&rcOuter, GridColor(GRIDCOLOR_BACKGROUND));
            RECT rcInner = rect;
            pDC->FillSolidRect(&rcInner, GridColor(GRIDCOLOR_HIGHLIGHT_BACK));
            crText = GridColor(GRIDCOLOR_HIGHLIGHT_TEXT);
        }
        else if (bErase || (item.bkColor != NULL && *item.bkColor != GRID_NO_COLOR))
            FillCellBox(pDC, rect, GridColor(GRIDCOLOR_BACKGROUND), nMark);
    }

    // The row heading of the focused row is left without the raised edge.
    if ((m_dwStyle & GVS_FIXED_RAISED) && !(nCol < m_nFixedCols && nRow == m_focusCell.row))
    {
        pDC->Draw3dRect(&rect, ::GetSysColor(COLOR_BTNHIGHLIGHT), ::GetSysColor(COLOR_3DDKSHADOW));
    }
    DrawCellLines(pDC, nRow, nCol, rect, nMark, dwState, pRecord);

    // Text extents from here on are those of the cell's font. The old font is put back at the end,
    // so a return added in between would leave the DC with the wrong one.
    CFont* pOldFont = SelectCellFont(pDC, GetCellFont(nRow, nCol));
    RECT rcText = rect;
    rcText.left += CELL_MARGIN;
    rcText.right -= CELL_MARGIN;
    const DWORD dwFormat = item.GetFormat();

    // An empty text has become a blank by now, so the comparison with " " covers it too.
    if ((dwState & GVIS_VALUE_MARK) && !bFixedRow && strText != GetNoValueText() && strText != " " && !bBlank)
    {
        // Column 10076 reserves the width of three digits whatever its text, so its marks stand in
        // line from row to row.
        CSize size = pDC->GetTextExtent(pRecord != NULL && pRecord->m_wColumnId == 10076 ? CString("000") : strText);
        // The mark is taken as 10 pixels high: a box of 30 puts it 10 below the top.
        RECT rcMark = {rcText.right - size.cx, rcText.top + (rcText.bottom - rcText.top - 10) / 2, rcText.right,
                       rcText.bottom};
        GetDisplaySettings()->DrawMarkGlyph(pDC, rcMark, crText, MakeMarkGlyphMode(MARKGLYPH_TRIANGLE, !bMarkDown));
    }
    if (pRecord != NULL && pRecord->m_wColumnId == 10076 && !bFixedRow && !bBlank)
        if (CBitmap* pIcon = GetColumnIconBitmap())
        {
            CDC memDC;
            memDC.CreateCompatibleDC(pDC);
            // A bitmap can be selected into only one memory DC at a time, so the icon has to leave
            // this one again after the copy.
            CBitmap* pOld = memDC.SelectObject(pIcon);
            pDC->BitBlt(rcText.left, rcText.top + 3, 32, 32, &memDC, 0, 0, SRCCOPY);
            memDC.SelectObject(pOld);
        }
    if (bSortHeading && !bPrinting)
    {
        RECT rcSort = {rect.left, rect.top, rect.right + 1, rect.bottom};
        // This fill covers the whole heading, including the line on its right, and so must come
        // before the arrow and the text.
        if (nMark != 3)
            pDC->FillSolidRect(&rcSort, GridColor(dwSortColor));
        const int nBoxWidth = rect.right - rect.left;
        CSize size = pDC->GetTextExtent(strText);
        // The arrow needs free space beside the text: a heading 80 wide with a text of 50 leaves
        // 30 and shows it, while a text of 62 leaves 18 and does not.
        if (GetSortArrowBitmap() != NULL && nBoxWidth > 18 && nBoxWidth - size.cx > 20)
        {
            int x;
            if (dwFormat & DT_RIGHT)
                x = rect.right - 12;
            else if (dwFormat & DT_CENTER)
            {
                const int nTextRight = rect.left + (nBoxWidth + size.cx) / 2;
                // The arrow is centred between the text's end and the right edge. In a heading
                // from 0 to 100 with a text of 40, the text ends at 70 and the arrow starts at 70
                // + (30 - 12) / 2 = 79.
                x = nTextRight + (rect.right - nTextRight - 12) / 2;
            }
            else
                x = rcText.left + size.cx + 4;
            // Keeps the 12 pixels of the arrow inside the heading.
            if (x > rect.right - 12)
                x = rect.right - 12;
            RECT rcArrow = {x, rect.top + (rect.bottom - rect.top - 8) / 2, rect.right, rect.bottom};
            GetDisplaySettings()->DrawMarkGlyph(pDC, rcArrow, crText, 0x30000 + (m_bAscending ? 1 : 0));
        }
    }
    // Comes after the colour and the mark's direction have been read from the sign. Both copies
    // are stripped, since either may be the one that is examined or drawn later.
    if (StripsSign(dwState, strText))
    {
        StripLeadingSign(strText);
        StripLeadingSign(strDraw);
    }

    pDC->SetTextColor(crText);
    bool bDone = bBlank;
    if (!bDone && bFixedRow && DrawGroupedHeader(pDC, nRow, nCol, rcText, item, pRecord))
        bDone = true;
    if (!bDone)
    {
        // A text of several lines is centred by its measured height.
        if (!(dwFormat & DT_SINGLELINE))
        {
            RECT rcCalc = rcText;
            pDC->DrawText(strText, &rcCalc, DT_CALCRECT | DT_WORDBREAK);
            // A box 40 high with 28 of text moves the start down by 6. A text higher than the box
            // stays at the top, so that its first lines remain visible.
            const int nSpare = (rcText.bottom - rcText.top) - (rcCalc.bottom - rcCalc.top);
            if (nSpare > 0)
                rcText.top += nSpare / 2;
        }
        // With mark 2 and a limit given, a cell whose right edge reaches that limit is painted
        // without its text.
        if (!SuppressCellText(pDC, nRow, nCol, rcText, item, pRecord) && !(nMark == 2 && nLimit > 0 && rect.right >= nLimit))
        {
            if (strDraw.Find("<sub>") >= 0)
                DrawSubText(pDC, strDraw, rcText, dwFormat | DT_NOPREFIX);
            else
            {
                const GridFontMetrics* pMetrics = GetBatchFontMetrics(pDC);
                DrawCellLine(pDC, strDraw, rcText, dwFormat | DT_NOPREFIX, pMetrics,
                             pMetrics != NULL ? GetBatchTextRuns(pDC) : NULL, &m_textMeasure);
            }
        }
    }
    if (pOldFont != NULL)
        pDC->SelectObject(pOldFont);
    return TRUE;
}

// Fetches one data cell, paints its background and passes the text on to DrawCellBar or
// DrawCellText with the cell's font selected. The highlight style goes only to the latter, so bar
// cells never take it. FALSE means that nothing was painted.
BOOL CKqGridCtrl::DrawNormalCell(CDC* pDC, int nRow, int nCol, RECT rect, BOOL bErase, int nMark,
                                 const GridHighlightStyle* pHighlight)
{
    if (!(m_dwStyle & GVS_DRAWING))
        return FALSE;
    ColumnRecord* pRecord = GetColumnRecord(nCol);
    GridItemInfo item;
    item.row = nRow;
    item.col = nCol;
    item.mask = GridDrawMaskWord();
    if (!GetItemForDraw(item, pRecord, pRecord != NULL ? pRecord->GetCellFormatPtr() : NULL))
        return FALSE;
    FlushTextsOver(rect);
    // Only the pointer to the colour is taken over, so the template item has to stay in place
    // until the text has been drawn.
    if (const GridItemInfo* pTemplate = GetCellTemplateItem(nRow, nCol))
        if (pTemplate->textColor != NULL && *pTemplate->textColor != GRID_NO_COLOR)
            item.textColor = pTemplate->textColor;
    const bool bPrinting = pDC->IsPrinting() != FALSE;
    // A starting colour by sign; DrawCellText replaces it where the item has a colour of its own.
    COLORREF crText = GridColor(GRIDCOLOR_FLAT);
    if (!item.text.IsEmpty() && item.text[0] == '+')
        crText = GridColor(GRIDCOLOR_RISE);
    else if (!item.text.IsEmpty() && item.text[0] == '-')
        crText = GridColor(GRIDCOLOR_FALL);
    if (!bPrinting)
    {
        // Highlighted and selected cells are filled even when no erase was asked for, because
        // their background differs from the normal one.
        if (item.state & (GVIS_HIGHLIGHT | GVIS_SELECTED))
            FillCellBox(pDC, rect, GridColor(GRIDCOLOR_HIGHLIGHT_BACK), nMark);
        else if (bErase)
            FillCellBox(pDC, rect, GridColor(GRIDCOLOR_BACKGROUND), nMark);
    }
    else
        crText = RGB(0, 0, 0);
    CFont* pOldFont = SelectCellFont(pDC, GetCellFont(nRow, nCol));
    if (pRecord != NULL && pRecord->mask != NULL && (*pRecord->mask & (COLMASK_HBAR | COLMASK_VBAR)))
        DrawCellBar(pDC, nRow, nCol, rect, item, GetColumnMaxValue(nCol, m_nRows), GetColumnMinValue(nCol, m_nRows));
    else
        DrawCellText(pDC, nRow, nCol, rect, item, crText, pHighlight);
    if (pOldFont != NULL)
        pDC->SelectObject(pOldFont);
    if (!bPrinting && (item.state & GVIS_FOCUSED))
    {
        // The hollow brush leaves the text inside the frame visible. The frame must lie over
        // finished text, which is why DrawCellText keeps the text of a focused cell out of the
        // runs.
        HGDIOBJ hOldPen = ::SelectObject(pDC->GetSafeHdc(), ::GetStockObject(BLACK_PEN));
        HGDIOBJ hOldBrush = ::SelectObject(pDC->GetSafeHdc(), ::GetStockObject(HOLLOW_BRUSH));
        ::Rectangle(pDC->GetSafeHdc(), rect.left, rect.top, rect.right + 1, rect.bottom + 1);
        ::SelectObject(pDC->GetSafeHdc(), hOldBrush);
        ::SelectObject(pDC->GetSafeHdc(), hOldPen);
    }
    return TRUE;
}

// NULL leaves the item's own text colour in force in DrawNormalCell.
GridItemInfo* CKqGridCtrl::GetCellTemplateItem(int, int)
{
    return NULL;
}

// TRUE takes a highlight style, the display option and a listed column together. It also
// guarantees that pHighlight is not NULL, which DrawCellText relies on when it reads the style
// without a further test.
BOOL CKqGridCtrl::IsPriceFlashCell(const ColumnRecord* pRecord, const GridHighlightStyle* pHighlight)
{
    if (pHighlight == NULL || pRecord == NULL || !(GetDisplaySettings()->GetDisplayOptions() & PRICE_FLASH_SWITCH))
        return FALSE;
    switch (pRecord->m_wColumnId)
    {
    case 10049:
    case 10050:
    case 10052:
    case 10057:
    case 10170:
    case 10175:
    case 10177:
    case 10178:
        return TRUE;
    default:
        return FALSE;
    }
}

// Puts the flash box under the text and the value mark and the frame over or beside it. The column
// comes from item.col, as the row and column parameters are not used, so the caller must have
// filled that field. DrawCellBar calls it too, without a highlight style.
BOOL CKqGridCtrl::DrawCellText(CDC* pDC, int, int, RECT rect, GridItemInfo& item, COLORREF crText,
                               const GridHighlightStyle* pHighlight)
{
    CString strText = WithoutSubMarks(item.text);
    CString strTagged = item.text;
    ColumnRecord* pRecord = GetColumnRecord(item.col);
    // Of the column's mask only the bits within 0xF00 join the item's state here.
    const DWORD dwBits = item.state | (pRecord != NULL && pRecord->mask != NULL ? *pRecord->mask & 0xF00 : 0);
    // The value mark goes with a value: the text as written, before its sign
    // is stripped, is neither the no-value text nor a blank.
    const bool bValueMark = (dwBits & GVIS_VALUE_MARK) && !strText.IsEmpty() && strText != " " &&
                            strText != GetNoValueText();
    if (StripsSign(dwBits, strText))
    {
        StripLeadingSign(strText);
        StripLeadingSign(strTagged);
    }
    // The item's own text colour, when it has one, replaces the colour of
    // the sign.
    if (item.textColor != NULL && *item.textColor != GRID_NO_COLOR)
        crText = *item.textColor;
    const bool bPrinting = pDC->IsPrinting() != FALSE;
    // White text would not show on paper.
    if (bPrinting && crText == RGB(255, 255, 255))
        crText = RGB(0, 0, 0);
    // A changed price in the highlight style: its font and text colour, and
    // its text on a box of the style's background.
    CFont* pOldFont = NULL;
    // Declared at method level so that the font exists until the old one has been selected back at
    // the end; a font must not be deleted while a DC holds it.
    CFont linkFont;
    const bool bFlash = IsPriceFlashCell(pRecord, pHighlight) != FALSE;
    if (bFlash)
    {
        if (pHighlight->pText != NULL)
            crText = pHighlight->pText->m_crColor;
        // The style's font lives through a batch, as the cell fonts do.
        if (pHighlight->pFont != NULL && pHighlight->pFont->GetFont() != NULL)
            pOldFont = SelectCellFont(pDC, pHighlight->pFont->GetFont());
    }
    else if ((item.state & GVIS_LINK) && item.text.CompareNoCase(GetNoValueText()) != 0)
    {
        // A link text is underlined.
        LOGFONT lf;
        // The description of the current font is taken and only the underline added. If any step
        // fails, the text is drawn in the font already selected and there is nothing to restore.
        HGDIOBJ hFont = ::GetCurrentObject(pDC->m_hDC, OBJ_FONT);
        if (hFont != NULL && ::GetObject(hFont, sizeof(lf), &lf))
        {
            lf.lfUnderline = TRUE;
            if (linkFont.CreateFontIndirect(&lf))
                pOldFont = pDC->SelectObject(&linkFont);
        }
    }
    RECT rcText = {rect.left + CELL_MARGIN, rect.top, rect.right - CELL_MARGIN, rect.bottom};
    // A link font was selected directly and is not the batch's cell font, so this gives NULL for
    // it. The text is then drawn at once, while the local font still exists, and never waits in
    // the runs.
    const GridFontMetrics* pMetrics = GetBatchFontMetrics(pDC);
    if (bFlash && !bPrinting)
    {
        // The box below may cover only part of the cell, so the rest is first brought back to the
        // normal background.
        FillCellColor(pDC, rect, GridColor(GRIDCOLOR_BACKGROUND));
        const LineStyleItem* pBack = pHighlight->pBack;
        int nWidth = 0;
        if (pMetrics == NULL || !AsciiTextWidth(strText, *pMetrics, nWidth))
            nWidth = pDC->GetTextExtent(strText).cx;
        // With a right text edge of 99 and a width of 30 the box runs from 65 to 101. A centred
        // text gets the whole cell as its box.
        RECT rcBox = rect;
        if (item.GetFormat() & DT_RIGHT)
            rcBox.left = rcText.right - nWidth - 4, rcBox.right = rcText.right + 2;
        else if (!(item.GetFormat() & DT_CENTER))
            rcBox.left = rcText.left - 2, rcBox.right = rcText.left + nWidth + 2;
        if (pBack != NULL)
            FillCellColor(pDC, rcBox, pBack->m_crColor);
    }
    // The up/down value mark stands 10 pixels left of the text; a
    // left-aligned text moves right to make room for it.
    const UINT nAlign = item.GetFormat() & (DT_CENTER | DT_RIGHT);
    if (bValueMark && nAlign == 0)
        rcText.left += 10;
    pDC->SetTextColor(crText);
    if (strTagged.Find("<sub>") >= 0)
        DrawSubText(pDC, strTagged, rcText, item.GetFormat() | DT_NOPREFIX);
    else
    {
        // A text drawn over afterwards (the box, the focus frame, a bar) is
        // drawn at once, before them; the value mark stands beside it.
        const bool bDrawnOver = (item.state & (GVIS_BOXED | GVIS_FOCUSED)) ||
                                (pRecord != NULL && pRecord->mask != NULL &&
                                 (*pRecord->mask & (COLMASK_HBAR | COLMASK_VBAR)));
        DrawCellLine(pDC, strText, rcText, item.GetFormat() | DT_NOPREFIX, pMetrics,
                     pMetrics != NULL && !bDrawnOver ? GetBatchTextRuns(pDC) : NULL, &m_textMeasure);
    }
    if (bValueMark)
    {
        // Measured while the text's font is still selected, after any sign has been stripped, so
        // that the mark stands directly beside what was drawn.
        const int nWidth = pDC->GetTextExtent(strText).cx;
        // For a left-aligned text this is the edge already moved by 10, so the mark fills the
        // space freed for it.
        int x = rcText.left;
        if (nAlign & DT_CENTER)
            x = rcText.left + (rcText.right - nWidth - rcText.left) / 2;
        else if (nAlign & DT_RIGHT)
            x = rcText.right - nWidth;
        const int yMid = (rect.top + rect.bottom) / 2;
        const RECT rcMark = {x - 10, yMid - 5, x, yMid + 5};
        // The direction is read from item.text, which still has its sign when strText has lost it.
        const bool bDown = !item.text.IsEmpty() && item.text[0] == '-';
        GetDisplaySettings()->DrawMarkGlyph(pDC, rcMark, crText, MakeMarkGlyphMode(MARKGLYPH_TRIANGLE, !bDown));
    }
    if ((item.state & GVIS_BOXED) && !pDC->IsPrinting())
    {
        // Measuring writes into the rectangle, and rcText is still needed for the frame's
        // position.
        RECT rcCalc = rcText;
        pDC->DrawText(strText, &rcCalc, (item.GetFormat() | DT_CALCRECT | DT_NOPREFIX));
        HGDIOBJ hOldBrush = ::SelectObject(pDC->GetSafeHdc(), ::GetStockObject(HOLLOW_BRUSH));
        HGDIOBJ hOldPen = ::SelectObject(pDC->GetSafeHdc(), ::GetStockObject(WHITE_PEN));
        const int w = rcCalc.right - rcCalc.left;
        const int x = (item.GetFormat() & DT_RIGHT) ? rcText.right - w : rcText.left;
        ::Rectangle(pDC->GetSafeHdc(), x - 1, rect.top + 1, x + w + 1, rect.bottom);
        ::SelectObject(pDC->GetSafeHdc(), hOldPen);
        ::SelectObject(pDC->GetSafeHdc(), hOldBrush);
    }
    if (pOldFont != NULL)
        pDC->SelectObject(pOldFont);
    return TRUE;
}

// Tells whether a point lies on the text of certain columns rather than just somewhere in the
// cell. pCell, where given, receives the cell under the point even when the answer is FALSE.
BOOL CKqGridCtrl::HitTestPriceText(POINT point, GridCellPos* pCell)
{
    const GridCellPos cell = GetCellFromPt(point.x, point.y, FALSE);
    if (pCell != NULL)
        *pCell = cell;
    ColumnRecord* pRecord = GetColumnRecord(cell.col);
    if (pRecord == NULL || cell.row < m_nFixedRows || cell.row >= m_nRows)
        return FALSE;
    // A different set from the one in IsPriceFlashCell; only 10049 appears in both.
    switch (pRecord->m_wColumnId)
    {
    case 10048: case 10049: case 10053: case 10054: case 10055: case 10056: case 10061: case 10063:
        break;
    default:
        return FALSE;
    }
    const CString strText = GetDisplayText(cell.row, cell.col);
    if (strText.IsEmpty() || strText.CompareNoCase(GetNoValueText()) == 0)
        return FALSE;
    RECT rect;
    // The text is measured with a DC of the grid's window, so there must be a window by now.
    if (!GetCellRect(cell.row, cell.col, &rect) || m_hWnd == NULL)
        return FALSE;
    CClientDC dc(this);
    CFont* pOld = dc.SelectObject(GetGridFont(GRIDFONT_DATA));
    const int nWidth = dc.GetTextExtent(strText).cx;
    dc.SelectObject(pOld);
    const DWORD* pFormat = GetCellFormat(cell.row, cell.col);
    // The default 0x26 stands for DT_RIGHT, DT_VCENTER and DT_SINGLELINE.
    const DWORD dwFormat = pFormat != NULL ? *pFormat : 0x26;
    int nLeft = rect.left, nRight = rect.right;
    // In a cell from 100 to 180, a right-aligned text 40 wide is hit from 136 to 181. A centred
    // text keeps the full cell width as its target.
    if (dwFormat & DT_RIGHT)
        nLeft = rect.right - nWidth - 4, nRight = rect.right + 2;
    else if (!(dwFormat & DT_CENTER))
        nLeft = rect.left - 2, nRight = rect.left + nWidth;
    return point.x >= nLeft && point.x < nRight && point.y >= rect.top && point.y < rect.bottom;
}
