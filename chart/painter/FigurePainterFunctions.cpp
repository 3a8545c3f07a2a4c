// The drawings of the formula language's drawing functions: the cells of a
// formula line with style 0x100 carry a drawing record in their side data
// (FormulaCellExtra), drawn here by its kind; and the scatter icons of the
// star-field figure.
//
// A record's bytes: flags[0] the kind, flags[1] the flag byte (for kinds 2
// and 8 the low byte of the int16 bar count), flags[2] the hollow byte (the
// count's high byte), flags[3] the sub-mode; value the 8-byte value; text;
// cells (colours or values).
#include "chart/figure/KqMinuteFigure.h"
#include "chart/painter/FigurePainter.h"
#include "chart/painter/PainterTools.h"
#include "chart/painter/SkinPictures.h"
#include "base/FontStyleItem.h"
#include "base/PictureList.h"
#include "base/PublicData.h"
#include "formula/FormulaCell.h"
#include "formula/FormulaLine.h"
#include "fw/afxwin.h"
#include <commctrl.h>
#include <math.h>
#include <vector>

namespace {

// Marker for a missing value. DrawFormulaSpecial compares against it with exact equality, so it
// must stay the same number the cells carry.
const double INVALID_VALUE = 2147483647.0;

// Colour and font places of the display settings.
enum
{
    ITEM_BACKGROUND = 15,
    ITEM_RISE = 17,
    ITEM_FALL = 18,
    ITEM_FLAT = 19,
    ITEM_CANDLE_UP_LINE = 63,
    ITEM_CANDLE_DOWN_LINE = 64,
    ITEM_CANDLE_UP_FILL = 65,
    ITEM_CANDLE_DOWN_FILL = 66,
    ITEM_HIGHLIGHT = 108,
    FONT_COST_CLOUD = 9,   // "成本分布云文本"
};

// Casts toward zero (-2.7 gives -2) and stops at plus or minus 2147483647, because casting a
// double outside the int range is undefined in C++.
int Trunc(double d)
{
    // True only for NaN. It has to come before the range tests: NaN fails both of them and would
    // otherwise reach the cast.
    if (d != d)
        return 0;
    if (d > 2147483647.0)
        return 2147483647;
    if (d < -2147483647.0)
        return -2147483647;
    return (int)d;
}

// The texts of a record split at each backslash followed by "n".
std::vector<CString> TextLines(const CString& strText)
{
    // The result holds at least one element, even for an empty text, so a caller may read
    // lines[0]. A text ending in the separator yields an empty last line.
    std::vector<CString> lines;
    int nStart = 0;
    for (;;)
    {
        const int nBreak = strText.Find("\\n", nStart);
        if (nBreak < 0)
        {
            lines.push_back(strText.Mid(nStart));
            return lines;
        }
        lines.push_back(strText.Mid(nStart, nBreak - nStart));
        // Skips the two characters of the separator, the backslash and the "n"; this is not a real
        // newline character.
        nStart = nBreak + 2;
    }
}

COLORREF ItemColor(int nPlace, COLORREF crDefault)
{
    LineStyleItem* pItem = GetDisplaySettings()->GetColorMember(nPlace);
    return pItem != NULL ? pItem->GetColor() : crDefault;
}

// The point where the line through a and b meets the horizontal line y.
POINT AtRow(POINT a, POINT b, int y)
{
    // A horizontal line has no single crossing with another row; returning a also avoids dividing
    // by zero.
    if (b.y == a.y)
        return a;
    // t is the fraction of the way from a to b, and lies outside 0..1 when y is beyond the
    // segment. With a = (0,0), b = (10,20) and y = 10, t is 0.5 and the column is 5.
    const double t = (double)(y - a.y) / (b.y - a.y);
    return POINT{(long)(a.x + t * (b.x - a.x)), y};
}

// The point of the line through a and b at the column x.
POINT AtColumn(POINT a, POINT b, int x)
{
    // A vertical line has no single row at a column, so the row of a stands in and the division by
    // zero is avoided.
    if (b.x == a.x)
        return POINT{x, a.y};
    const double t = (double)(x - a.x) / (b.x - a.x);
    return POINT{x, (long)(a.y + t * (b.y - a.y))};
}

} // namespace

int CFigurePainter::FunctionIconPicture(int n)
{
    // Picture numbers run downward as n rises: -1 gives 107, 0 gives 106, 1 gives 133, 16 gives
    // 118. Everything above 16 also gives 118.
    return n < 1 ? 106 - n : (n <= 16 ? 134 - n : 118);
}

FunctionCellPoints::FunctionCellPoints() : bSecond(false), bPathStart(false), bHavePrevious(false)
{
    // The stick kind reads the second point without testing bSecond, so the coordinates need
    // defined values even when the flags are false. A caller drawing sticks must fill second in.
    first.x = first.y = second.x = second.y = previous.x = previous.y = previousSecond.x = previousSecond.y = 0;
}

// Draws the record of a single cell, anchored at points.first. It is called cell by cell: shapes
// joining neighbouring cells rely on the second and previous points supplied by the caller, and on
// the pen position the DC keeps between calls. Pens and brushes selected here are put back before
// the case ends, as the line's next cell draws with the caller's own.
void CFigurePainter::DrawFunctionOutput(const FormulaLineRequest& request, const FormulaCell& cell,
                                        const FormulaCellExtra& extra, const FunctionCellPoints& points)
{
    if (m_pDC == NULL)
        return;
    const COLORREF crLine = request.pLinePen != NULL ? request.pLinePen->GetColor() : RGB(255, 255, 255);
    // The brush of the line colour and the text font are the DC's already
    // (DrawFormulaLine selects them once for the whole line).
    const HBRUSH hLineBrush = (HBRUSH)::GetCurrentObject(m_pDC->m_hDC, OBJ_BRUSH);
    const int x = points.first.x, y = points.first.y;
    const BYTE cKind = extra.flags[0];
    const BYTE cFlag = extra.flags[1];
    const BYTE cSubMode = extra.flags[3];
    switch (cKind)
    {
    case FUNCTION_KIND_ICON:
    {
        // A non-empty text names a picture file and takes precedence; the flag byte then plays no
        // part.
        const bool bFile = extra.text != NULL && !extra.text->IsEmpty();
        PictureRequest picture;
        picture.pDC = m_pDC;
        picture.x = x - 5;
        picture.y = y;
        picture.nSkin = 0;
        picture.dwMode = 0;
        if (bFile)
        {
            picture.strName = *extra.text;
            DrawBitmapFile(picture, 0);
            break;
        }
        // The cast makes flag bytes above 127 negative, which reaches the branch of
        // FunctionIconPicture for numbers below 1: byte 255 becomes -1 and selects picture 107.
        DrawPicture(FunctionIconPicture((signed char)cFlag), x - 5, y, ILD_TRANSPARENT);
        break;
    }
    case FUNCTION_KIND_SEGMENT:
    {
        // The square at the first point is drawn even when there is no second point to connect to.
        m_pDC->Rectangle(x - 2, y - 2, x + 2, y + 2);
        if (!points.bSecond)
            break;
        const POINT a = points.first, b = points.second;
        m_pDC->MoveTo(a);
        m_pDC->LineTo(b);
        m_pDC->Rectangle(b.x - 2, b.y - 2, b.x + 2, b.y + 2);
        // A vertical line never reaches the left or right edge, so it is not extended. Sub-modes
        // outside 1 to 3 keep the bare segment.
        if (a.x == b.x || cSubMode < 1 || cSubMode > 3)
            break;
        // The line goes on to the drawing's left and right edges; an end
        // beyond the top or bottom comes back along the line to that edge.
        auto keepInside = [&](POINT p) {
            // Example: a = (10,100), b = (20,200), bottom 300 and right edge 100. AtColumn gives
            // row 1000, beyond the bottom, so the end becomes (30,300), still on the line.
            if (p.y > m_nDrawBottom)
                return AtRow(a, b, m_nDrawBottom);
            if (p.y < m_nDrawTop)
                return AtRow(a, b, m_nDrawTop);
            return p;
        };
        const POINT left = keepInside(AtColumn(a, b, m_nDrawLeft));
        const POINT right = keepInside(AtColumn(a, b, m_nDrawRight));
        // Sub-mode 1 extends from a to the left, 2 from b to the right, and 3 draws one line from
        // edge to edge.
        if (cSubMode == 1)
        {
            m_pDC->MoveTo(left);
            m_pDC->LineTo(a);
        }
        else if (cSubMode == 2)
        {
            m_pDC->MoveTo(b);
            m_pDC->LineTo(right);
        }
        else
        {
            m_pDC->MoveTo(left);
            m_pDC->LineTo(right);
        }
        break;
    }
    case FUNCTION_KIND_TEXT:
    {
        if (extra.text == NULL || extra.text->IsEmpty())
            break;
        const std::vector<CString> lines = TextLines(*extra.text);
        // The first line is measured and its size serves for the whole block, in the placement
        // below and in the highlight rectangle.
        const SIZE size = PainterTextExtent(m_pDC, lines[0]);
        const int h = size.cy, w = size.cx, n = (int)lines.size();
        int yFirst = y;
        // Keeps the anchor n line heights away from the top, then from the bottom. The bottom test
        // runs last, so it wins when the drawing is lower than twice the text block.
        if (yFirst < m_nDrawTop + n * h)
            yFirst = m_nDrawTop + n * h;
        if (yFirst > m_nDrawBottom - n * h)
            yFirst = m_nDrawBottom - n * h;
        int xText = x;
        // The 5 taken off here is added again when drawing. With right edge 500, width 60 and x
        // 470, xText becomes 435 and the text covers 440 to 500.
        if (xText + w > m_nDrawRight)
            xText = m_nDrawRight - w - 5;
        const bool bHighlight = (GetDisplaySettings()->GetDisplayOptions() & 0x1) != 0;
        if (bHighlight)
        {
            m_pDC->SetTextColor(::GetSysColor(COLOR_HIGHLIGHTTEXT));
            RECT back = {xText + 5, yFirst - h / 2, xText + 5 + w, yFirst + h / 2 + 1};
            CBrush highlight;
            highlight.CreateSolidBrush(ItemColor(ITEM_HIGHLIGHT, RGB(0, 0, 128)));
            ::FillRect(m_pDC->m_hDC, &back, (HBRUSH)highlight.m_hObject);
        }
        else
            m_pDC->SetTextColor(crLine);
        // TextOutA interprets its coordinates by the DC's alignment, so top-left is forced for the
        // loop and the old setting restored after it.
        const UINT nOldAlign = ::SetTextAlign(m_pDC->m_hDC, TA_LEFT | TA_TOP);
        // The first line is centred vertically on yFirst by the h / 2 offset; each further line
        // goes one text height plus one pixel lower.
        for (int i = 0; i < n; i++)
        {
            const CString& strLine = lines[(size_t)i];
            ::TextOutA(m_pDC->m_hDC, xText + 5, yFirst + i * (h + 1) - h / 2, strLine, strLine.GetLength());
        }
        ::SetTextAlign(m_pDC->m_hDC, nOldAlign);
        break;
    }
    case FUNCTION_KIND_POLYLINE:
        // Each call adds one vertex. LineTo starts from the position the previous call left in the
        // DC, so drawing anything else on this DC between two vertices would bend the path.
        if (points.bPathStart)
            m_pDC->MoveTo(x, y);
        else
            m_pDC->LineTo(x, y);
        break;
    case FUNCTION_KIND_STICK:
    {
        const int nBar = request.nBarWidth > 0 ? request.nBarWidth : 1;
        int nWidth;
        // Flag byte 255 asks for exactly one bar width. Otherwise the first cell gives the width,
        // or the flag byte itself when the record has no cells.
        if (cFlag == 255)
            nWidth = nBar;
        else
        {
            const double w = extra.cells != NULL && extra.count > 0 ? extra.cells[0].value : (double)cFlag;
            // Width zero is a plain line in the currently selected pen, with no box.
            if (w == 0.0)
            {
                m_pDC->MoveTo(x, y);
                m_pDC->LineTo(points.second.x, points.second.y);
                break;
            }
            // A width of 10 gives F = 50, which is one bar width. With nBar 8 and w 5, F is 25, b
            // is 4 and made odd as 5, c is 1, and the stick is 6 pixels wide. The limits keep F
            // between 5 and 2000.
            double F = 5.0 * w;
            F = F < 5.0 ? 5.0 : (F > 2000.0 ? 2000.0 : F);
            int b = (int)ceil(nBar * F * 0.02);
            if (b >= 3 && b % 2 == 0)
                b++;
            // A small correction that widens sticks with F below 50 and narrows very wide ones; at
            // F = 50 it is zero.
            const int c = (int)ceil((50.0 - F) * nBar * 0.00125);
            nWidth = b <= 1 ? nBar / 2 + 1 : c + b;
        }
        // The two rows are sorted because the second point may lie above or below the first. The
        // extra 1 offsets the exclusive bottom edge, so a stick of equal rows is still one pixel
        // high.
        RECT box = {(long)(x - nWidth * 0.5), y < points.second.y ? y : points.second.y, (long)(x + nWidth * 0.5),
                    (y < points.second.y ? points.second.y : y) + 1};
        if (extra.flags[2] == 0)
            ::FillRect(m_pDC->m_hDC, &box, hLineBrush);
        // The outline is drawn for filled and hollow sticks alike; the null brush stops Rectangle
        // from painting the interior of a hollow one.
        CBrush* pHollow = (CBrush*)m_pDC->SelectStockObject(NULL_BRUSH);
        m_pDC->Rectangle(&box);
        m_pDC->SelectObject(pHollow);
        break;
    }
    case FUNCTION_KIND_SIGNAL_SEGMENT:
    {
        CPen pen;
        // Flag byte 1 takes the rise colour, any other value the flat colour.
        const LineStyleItem* pItem = GetDisplaySettings()->GetColorMember(cFlag == 1 ? ITEM_RISE : ITEM_FLAT);
        MakeItemPen(pen, pItem);
        CPen* pOld = m_pDC->SelectObject(&pen);
        if (points.bSecond)
        {
            m_pDC->MoveTo(points.first);
            m_pDC->LineTo(points.second);
        }
        DrawMarker(x, y, MARK_CIRCLE, 4, NULL);
        // The pen must leave the DC before it is destroyed at the end of this block; the other
        // cases that select local pens or brushes follow the same order.
        m_pDC->SelectObject(pOld);
        break;
    }
    case FUNCTION_KIND_TRADE:
    {
        if (cFlag != 1)
            break;
        const COLORREF crMark = RGB(219, 219, 0);
        const LineStyleItem* pRise = GetDisplaySettings()->GetColorMember(ITEM_RISE);
        CPen penA, penB;
        penA.CreatePen(PenStyleOf(pRise), 2, crMark);
        // Width 0 gives a one-pixel pen; GDI draws dashed and dotted styles of CreatePen only at
        // widths up to one pixel.
        penB.CreatePen(PS_DASHDOT, 0, crMark);
        CPen* pOld = m_pDC->SelectObject(&penA);
        const int w = request.nBarWidth > 0 ? request.nBarWidth : 1;
        if (cSubMode == 1)
        {
            m_pDC->SetTextColor(ItemColor(ITEM_RISE, RGB(255, 60, 60)));
            // The buy mark stands one and a half bar widths left of the point: x 100 and w 8 give
            // 88. The connecting line starts there too.
            const int xb = (int)(x - 1.5 * w);
            DrawMarker(xb, y, MARK_TEXT, w, "B");
            if (points.bSecond)
            {
                m_pDC->MoveTo(xb, y);
                m_pDC->LineTo(points.second);
            }
            m_pDC->SelectObject(&penB);
            DrawMarker(xb, y - 5, MARK_UP_TRIANGLE, 4, NULL);
        }
        else if (cSubMode == 2)
        {
            m_pDC->SetTextColor(ItemColor(ITEM_FALL, RGB(0, 230, 0)));
            DrawMarker(x, y, MARK_TEXT, w, "S");
            m_pDC->SelectObject(&penB);
            DrawMarker(x, y - 5, MARK_UP_TRIANGLE, 4, NULL);
        }
        else if (points.bSecond)
        {
            m_pDC->MoveTo(points.first);
            m_pDC->LineTo(points.second);
        }
        m_pDC->SelectObject(pOld);
        break;
    }
    case FUNCTION_KIND_RAY:
    {
        if (!points.bSecond)
            break;
        // The slope is in pixel rows per pixel column. Rows grow downward, so a positive slope
        // falls to the right.
        const double s = extra.value;
        auto farEnd = [&](int xEnd) {
            POINT p = {xEnd, (long)Trunc(y + s * (xEnd - x))};
            if (s == 0.0)
                p.y = y;
            // Only the row is limited; the end keeps its column.
            if (p.y < m_nDrawTop)
                p.y = m_nDrawTop;
            if (p.y > m_nDrawBottom)
                p.y = m_nDrawBottom;
            return p;
        };
        std::vector<POINT> ends;
        // The second point supplies just a column. Sub-mode 1 draws the mirrored ray alone, 2
        // draws both, and the others draw toward the second point. With x 100 and second.x 160,
        // the mirrored end is at column 40.
        if (cSubMode != 1)
            ends.push_back(farEnd(points.second.x));
        if (cSubMode == 1 || cSubMode == 2)
            ends.push_back(farEnd(2 * x - points.second.x));
        for (const POINT& end : ends)
        {
            m_pDC->MoveTo(x, y);
            m_pDC->LineTo(end);
            DrawMarker(x, y, MARK_FILLED_SQUARE, 2, NULL);
            DrawMarker(end.x, end.y, MARK_FILLED_SQUARE, 2, NULL);
        }
        break;
    }
    case FUNCTION_KIND_CANDLE:
    {
        // The record supplies open, high and low in that order; the close is the cell's own value.
        if (extra.cells == NULL || extra.count < 3)
            break;
        const double dOpen = extra.cells[0].value, dHigh = extra.cells[1].value, dLow = extra.cells[2].value;
        const double dClose = cell.value;
        // An unchanged price counts as rising.
        const bool bRising = dClose >= dOpen;
        CPen pen;
        MakeItemPen(pen, GetDisplaySettings()->GetColorMember(bRising ? ITEM_CANDLE_UP_LINE : ITEM_CANDLE_DOWN_LINE));
        CBrush fill;
        fill.CreateSolidBrush(ItemColor(bRising ? ITEM_CANDLE_UP_FILL : ITEM_CANDLE_DOWN_FILL, crLine));
        CPen* pOld = m_pDC->SelectObject(&pen);
        // ValueToPixel measures upward from the bottom edge, hence the subtraction.
        auto row = [&](double v) { return (int)(m_nDrawBottom - ValueToPixel(v)); };
        const int half = (request.nBarWidth > 0 ? request.nBarWidth : 1) / 2;
        // The order matters: the wick comes first, the fill then covers its part inside the body,
        // and the outline goes last because the fill also reaches the body's right and bottom
        // border pixels.
        m_pDC->MoveTo(x, row(dHigh));
        m_pDC->LineTo(x, row(dLow));
        // The right and bottom edges are exclusive. With bar width 7, half is 3 and the body
        // covers x - 3 to x + 3; equal open and close still leave a body one row high.
        RECT body = {x - half, row(dOpen > dClose ? dOpen : dClose), x + half + 1,
                     row(dOpen > dClose ? dClose : dOpen) + 1};
        RECT inner = {body.left + 1, body.top + 1, body.right, body.bottom};
        ::FillRect(m_pDC->m_hDC, &inner, (HBRUSH)fill.m_hObject);
        CBrush* pHollow = (CBrush*)m_pDC->SelectStockObject(NULL_BRUSH);
        m_pDC->Rectangle(&body);
        m_pDC->SelectObject(pHollow);
        m_pDC->SelectObject(pOld);
        break;
    }
    case FUNCTION_KIND_FILL:
    {
        const bool bColour = extra.cells != NULL && extra.count > 0;
        CBrush fill;
        // The colour comes from the record's first cell, or is the line colour when it has no
        // cells.
        fill.CreateSolidBrush(bColour ? (COLORREF)(DWORD)Trunc(extra.cells[0].value) : crLine);
        CBrush* pOldFill = m_pDC->SelectObject(&fill);
        CPen* pNoPen = (CPen*)m_pDC->SelectStockObject(NULL_PEN);
        if (cSubMode == 1)
        {
            // In sub-mode 1 the value is a picture number. Flag 1 draws at the current point,
            // raised 20 pixels for number 0; otherwise the picture goes to the previous point and
            // needs one.
            const int n = Trunc(extra.value);
            if (cFlag == 1)
                DrawSkinPicture(m_pDC, x, n == 0 ? y - 20 : y, n, 3, MAKELONG(1, request.nBarWidth));
            else if (points.bHavePrevious)
                DrawPicture(107 + n, points.previous.x, points.previous.y, ILD_TRANSPARENT);
        }
        else if (cSubMode == 2 && points.bSecond)
        {
            // The band runs from the segment down to the bottom edge for flag 1, and up to the top
            // edge otherwise.
            const int yEdge = cFlag == 1 ? m_nDrawBottom : m_nDrawTop;
            POINT band[4] = {points.first, points.second, {points.second.x, yEdge}, {points.first.x, yEdge}};
            m_pDC->Polygon(band, 4);
        }
        else if ((cSubMode == 3 || cSubMode == 4) && points.bSecond && points.bHavePrevious)
        {
            // The corners go round the outline: along the first line, across, and back along the
            // second. Exchanging the last two would make the edges cross.
            POINT quad[4] = {points.previous, points.first, points.second, points.previousSecond};
            m_pDC->Polygon(quad, 4);
        }
        m_pDC->SelectObject(pNoPen);
        m_pDC->SelectObject(pOldFill);
        break;
    }
    default:
        break;
    }
}

// Handles kinds that concern the whole visible range rather than one cell. Returns 1 when the kind
// was taken care of here or the first visible value is invalid, and 0 when nothing here applies.
int CFigurePainter::DrawFormulaSpecial(const FormulaLineRequest& request, int nIndex)
{
    if (m_pDC == NULL || request.pCells == NULL || request.nCount <= 0)
        return 0;
    if (request.pCells[request.nFirst].value == INVALID_VALUE)
        return 1;
    const FormulaLine* pLine = request.pLine;
    const FormulaCellExtra* pLast =
        pLine != NULL && pLine->data != NULL && pLine->count > 0 ? pLine->data[pLine->count - 1].extra : NULL;
    // A cell's own record goes before the one on the line's last cell. The distribution and the
    // slope ray take only their kind from this choice and read their numbers from the last cell.
    const FormulaCellExtra* pExtra = request.pCells[nIndex].extra != NULL ? request.pCells[nIndex].extra : pLast;
    if (pExtra == NULL)
        return 0;
    // The gradient and the order chart cover the whole drawing, so they are painted at the last
    // visible position only, once per pass.
    const bool bLastPosition = nIndex == request.nFirst + request.nCount - 1;
    int nResult = 0;
    switch (pExtra->flags[0])
    {
    case FUNCTION_KIND_DISTRIBUTION:
    {
        if (pLast == NULL)
            break;
        // Set before the data checks, so a record with no cells or a zero scale still counts as
        // handled.
        nResult = 1;
        const double M = pLast->value;
        if (pLast->cells == NULL || pLast->count <= 0 || M == 0.0)
            break;
        const double w = m_nDrawWidth / 3;
        // One cell per pixel row, starting at the top; cells beyond the drawing's height are not
        // drawn.
        const int nRows = m_nDrawHeight < pLast->count ? (int)m_nDrawHeight : (int)pLast->count;
        for (int r = 0; r < nRows; r++)
        {
            const int yRow = m_nDrawTop + r;
            const double v = pLast->cells[r].value;
            // A non-zero flag grows the bars leftward from the right edge, zero rightward from the
            // left. A value equal to M is a third of the drawing wide.
            if (pLast->flags[1] != 0)
            {
                m_pDC->MoveTo(Trunc(m_nDrawRight - v / M * w), yRow);
                m_pDC->LineTo(m_nDrawRight, yRow);
            }
            else
            {
                m_pDC->MoveTo(Trunc(v / M * w + m_nDrawLeft), yRow);
                m_pDC->LineTo(m_nDrawLeft, yRow);
            }
        }
        break;
    }
    case FUNCTION_KIND_SLOPE_RAY:
    {
        if (pLast == NULL || request.pPositions == NULL)
            break;
        nResult = 1;
        const POINT p1 = {(long)request.pPositions[request.nFirst].x,
                          m_nDrawBottom - ValueToPixel(request.pCells[request.nFirst].value)};
        const double s = pLast->value;
        int E = m_nDrawRight;
        int yEnd = Trunc(p1.y + s * (E - p1.x));
        // Steps the end back column by column until its row is inside. From (100,100) with slope
        // 1, bottom 300 and right edge 900, E stops at 300. It never passes left of the start
        // point.
        while (E > p1.x && ((s > 0 && yEnd > m_nDrawBottom) || (s < 0 && yEnd < m_nDrawTop)))
        {
            E--;
            yEnd = Trunc(p1.y + s * (E - p1.x));
        }
        m_pDC->MoveTo(p1);
        m_pDC->LineTo(E, s == 0.0 ? p1.y : yEnd);
        break;
    }
    case FUNCTION_KIND_NOTHING:
        nResult = 1;
        break;
    case FUNCTION_KIND_GRADIENT:
        if (!bLastPosition || pExtra->cells == NULL || pExtra->count != 3)
            break;
        // The record's cells are handed over in reverse order: the third first, then the second
        // and the first.
        GetDisplaySettings()->FillGradientRect(m_pDC, m_nDrawLeft, m_nDrawTop, m_nDrawRight, m_nDrawBottom,
                                               Trunc(pExtra->cells[2].value),
                                               (COLORREF)(DWORD)Trunc(pExtra->cells[1].value),
                                               (COLORREF)(DWORD)Trunc(pExtra->cells[0].value));
        nResult = 1;
        break;
    case FUNCTION_KIND_ORDER_CHART:
        // DrawOrderChart reads six cells without checking, so this test must stay in front of it.
        if (!bLastPosition || pExtra->cells == NULL || pExtra->count != 6)
            break;
        DrawOrderChart(*pExtra);
        nResult = 1;
        break;
    default:
        break;
    }
    return nResult;
}

// Shows three pairs of values as columns in the left part and as a legend to the right. A cell
// appears only if it has side data, whose value is its colour, yet cells without it still count in
// the shares and the common scale. The caller guarantees the DC and six cells.
void CFigurePainter::DrawOrderChart(const FormulaCellExtra& extra)
{
    static const char* const s_apszCaptions[3] = {"小单", "大单", "全部"};
    static const char* const s_apszLegends[3] = {"小 %.f %.f%%", "大 %.f %.f%%", "全 %.f %.f%%"};
    const int L = m_nDrawLeft, T = m_nDrawTop, R = m_nDrawRight, B = m_nDrawBottom;
    const int H2 = (R - L) / 2;
    // S is the distance from one pair to the next. With L 0 and R 600, H2 is 300 and S is 100.
    const int S = (H2 - L) / 3;
    RECT back = {L + 1, T + 1, R, B};
    CBrush backBrush;
    backBrush.CreateSolidBrush(ItemColor(ITEM_BACKGROUND, RGB(0, 0, 0)));
    ::FillRect(m_pDC->m_hDC, &back, (HBRUSH)backBrush.m_hObject);
    FontStyleItem* pFont = GetDisplaySettings()->GetFontMember(FONT_COST_CLOUD);
    PainterFontSelection font(m_pDC, pFont != NULL ? pFont->GetFont() : GetFont(12));
    m_pDC->SetTextColor(RGB(255, 255, 0));
    const UINT nOldAlign = ::SetTextAlign(m_pDC->m_hDC, TA_LEFT | TA_TOP);

    double adValue[6], adShare[6];
    bool abColour[6];
    for (int j = 0; j < 6; j++)
    {
        adValue[j] = extra.cells[j].value;
        abColour[j] = extra.cells[j].extra != NULL;
    }
    for (int q = 0; q < 3; q++)
    {
        double dSum = adValue[2 * q] + adValue[2 * q + 1];
        // Replacing a zero sum by 1 avoids the division by zero; a pair of two zeros gets shares
        // of 0. Values 30 and 70 give 0.3 and 0.7.
        if (dSum == 0.0)
            dSum = 1.0;
        adShare[2 * q] = adValue[2 * q] / dSum;
        adShare[2 * q + 1] = adValue[2 * q + 1] / dSum;
    }
    double lo = adValue[0], hi = adValue[0];
    for (int j = 1; j < 6; j++)
    {
        lo = adValue[j] < lo ? adValue[j] : lo;
        hi = adValue[j] > hi ? adValue[j] : hi;
    }
    // Valid only for a j whose abColour is set, since it follows the extra pointer; both loops
    // below skip the others first.
    auto colourOf = [&](int j) { return (COLORREF)(DWORD)Trunc(extra.cells[j].extra->value); };

    // Columns, pair by pair.
    int x = L + S;
    for (int j = 0; j < 6; j++)
    {
        if (!abColour[j])
            continue;
        // Heights are relative to the smallest value, not to zero. With lo 10, hi 60 and height
        // 200, a value of 35 gives 100 and the smallest gives 0. Equal values would divide by
        // zero, so they get 0.
        const int h = hi == lo ? 0 : Trunc((adValue[j] - lo) * m_nDrawHeight / (hi - lo));
        RECT column = {x, B - h + 1, x + 10, B};
        CBrush brush;
        brush.CreateSolidBrush(colourOf(j));
        ::FillRect(m_pDC->m_hDC, &column, (HBRUSH)brush.m_hObject);
        const bool bFirstOfPair = j % 2 == 0;
        if (adShare[j] != 0.0)
        {
            CString strShare;
            strShare.Format("%.f%%", adShare[j] * 100);
            ::TextOutA(m_pDC->m_hDC, bFirstOfPair ? x - 23 : x + 10, B - h + 1, strShare, strShare.GetLength());
        }
        if (bFirstOfPair)
        {
            RECT caption = {x - 30, B - 15, x + 10, B};
            ::DrawTextA(m_pDC->m_hDC, s_apszCaptions[j / 2], -1, &caption, DT_BOTTOM | DT_SINGLELINE);
        }
        // The two steps add up to S: with S 100, 12 to the second column and 88 to the next pair.
        // A skipped cell does not move x.
        x += bFirstOfPair ? 12 : S - 12;
    }
    // Legend.
    const int X = H2 + 90, C = (H2 - L + 90) / 2, V = (B - T) / 3;
    for (int j = 0; j < 6; j++)
    {
        if (!abColour[j])
            continue;
        RECT box = {X + C * (j % 2), T + 20 + V * (j / 2), X + C * (j % 2) + 10, T + 20 + V * (j / 2) + 10};
        CBrush brush;
        brush.CreateSolidBrush(colourOf(j));
        ::FillRect(m_pDC->m_hDC, &box, (HBRUSH)brush.m_hObject);
        CString strText;
        strText.Format(s_apszLegends[j / 2], adValue[j], adShare[j] * 100);
        RECT text = {box.left + 13, box.top - 4, box.left + 13 + C, box.top + 46};
        ::DrawTextA(m_pDC->m_hDC, strText, -1, &text, DT_BOTTOM | DT_SINGLELINE);
    }
    ::SetTextAlign(m_pDC->m_hDC, nOldAlign);
}

void CFigurePainter::DrawPointIcons(const PointIconRecord* pRecords, int nFirst, int nCount, const LineStyleItem* pPen)
{
    UNUSED(pPen);
    if (m_pDC == NULL || pRecords == NULL || nCount < 1 || nFirst < 0)
        return;
    double xr = m_hRange.dMax - m_hRange.dMin;
    double yr = m_vRange.dMax - m_vRange.dMin;
    // A range of nearly zero is replaced by 1 so the scaling below does not divide by it.
    if (xr > -0.000005 && xr < 0.00005)
        xr = 1;
    if (yr > -0.000005 && yr < 0.00005)
        yr = 1;
    for (int i = nFirst; i < nFirst + nCount; i++)
    {
        const PointIconRecord& record = pRecords[i];
        // A record with either coordinate invalid is left out; the rest keep their places.
        if (!IsFormulaValueValid(record.dX) || !IsFormulaValueValid(record.dY))
            continue;
        // The 16 and 8 leave half an icon free at each end. With bottom 300 and height 216, the
        // minimum lands at row 292, the middle at 192 and the maximum at 92.
        int y = m_nDrawBottom - Trunc((record.dY - m_vRange.dMin) / yr * (m_nDrawHeight - 16)) - 8;
        // Records outside the range are held at the edge instead of being dropped.
        y = y < m_nDrawTop ? (int)m_nDrawTop : (y > m_nDrawBottom ? (int)m_nDrawBottom : y);
        int x = m_nDrawLeft + Trunc((record.dX - m_hRange.dMin) / xr * (m_nDrawWidth - 16)) + 8;
        x = x < m_nDrawLeft ? (int)m_nDrawLeft : (x > m_nDrawRight ? (int)m_nDrawRight : x);
        // x and y are the icon's centre; the picture is placed by its top-left corner.
        DrawPicture(record.nPicture, x - 8, y - 8, ILD_TRANSPARENT);
    }
}
