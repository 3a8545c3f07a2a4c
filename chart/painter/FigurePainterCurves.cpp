// Curves and bars of the trend figures, the formula-line painter in every
// line style (the records of drawing functions, style 0x100, go to
// FigurePainterFunctions.cpp), and the hit tests that select a curve with
// the mouse.
#include "chart/figure/KqMinuteFigure.h"
#include "chart/painter/FigurePainter.h"
#include "chart/painter/PainterTools.h"
#include "base/PublicData.h"
#include "formula/FormulaCell.h"
#include "formula/FormulaLine.h"
#include "fw/afxwin.h"
#include <math.h>

namespace {

bool IsValidX(float x)
{
    // The first test fails for NaN, and 2147483647 marks a position without a place. The bounds
    // keep the later casts to int and long in range.
    return x == x && x != 2147483647.0f && x > -1.0e9f && x < 1.0e9f;
}

long ReadLong(const BYTE* p)
{
    // Copied byte by byte because records of 10 bytes put their values at addresses that are not
    // aligned for a long.
    long v;
    memcpy(&v, p, 4);
    return v;
}

} // namespace

// Draws one vertical line per volume, scaled so that lMin has no height and lMax fills the
// drawing. Requiring lMin below lMax keeps the divisor positive. Without prices, all bars keep the
// up pen.
void CFigurePainter::DrawVolumeBars(const VolumeBarRequest& request)
{
    if (m_pDC == NULL || request.lMin >= request.lMax || request.nCount <= 0 || request.pPositions == NULL ||
        request.pVolumes == NULL)
        return;
    CPen up, down;
    MakeItemPen(up, request.pUpPen);
    MakeItemPen(down, request.pDownPen);
    CPen* pOld = m_pDC->SelectObject(&up);
    // A bar takes the pen of its price's move; the pen changes only
    // where the move does.
    CPen* pSelected = &up;
    // A stride of zero or less means tightly packed 4-byte prices; a larger one lets the prices be
    // read out of whole records.
    const int nStride = request.nPriceStride > 0 ? request.nPriceStride : 4;
    const BYTE* pPrices = (const BYTE*)request.pPrices;
    for (int i = 0; i < request.nCount; ++i)
    {
        const float x = request.pPositions[i].x;
        if (!IsValidX(x))
            continue;
        // The comparison uses the record directly before, even if that one had no valid position.
        // An equal price counts as up, and the first bar has nothing to compare with and keeps the
        // up pen.
        if (pPrices != NULL && i > 0)
        {
            CPen* pPen = ReadLong(pPrices + i * nStride) < ReadLong(pPrices + (i - 1) * nStride) ? &down : &up;
            if (pPen != pSelected)
                m_pDC->SelectObject(pSelected = pPen);
        }
        if (request.pVolumes[i] == request.lMin)
            continue;
        const float xr = x - m_nDrawLeft;
        const POINT a = ValueToPoint(xr, 1.0f);
        // Rounded to whole pixels, then one less because heights count from 0. With volume 600,
        // limits 100 and 1100 and height 200, the result is 100 - 1 = 99; the largest volume gives
        // 199.
        const float top =
            (float)((long)((double)(request.pVolumes[i] - request.lMin) * m_nDrawHeight / (request.lMax - request.lMin) + 0.5) - 1);
        const POINT b = ValueToPoint(xr, top);
        m_pDC->MoveTo(a);
        m_pDC->LineTo(b);
    }
    m_pDC->SelectObject(pOld);
}

// Draws signed bars from a common base line, positive values upwards with the up pen and negative
// ones downwards with the down pen. Zero and 0x7FFFFFFF, the mark for no value, leave a gap.
void CFigurePainter::DrawCentredBars(const CurveRequest& request)
{
    if (m_pDC == NULL || request.pPositions == NULL || request.pValues == NULL)
        return;
    const int y0 = m_nRows == 0 ? m_nDrawTop : m_nDrawTop + (int)(m_nDrawHeight * 0.5);
    CPen up, down;
    MakeItemPen(up, request.pPen);
    MakeItemPen(down, request.pDownPen);
    CPen* pOld = m_pDC->SelectObject(&up);
    CPen* pSelected = &up;
    for (int i = 0; i < request.nCount; ++i)
    {
        const float x = request.pPositions[i].x;
        const long v = request.pValues[i];
        if (!IsValidX(x) || v == 0x7FFFFFFF || v == 0)
            continue;
        // Leaves the loop rather than the function, so that the old pen is still selected back
        // while the division by zero is avoided.
        if (request.lMax == 0)
            break;
        // t keeps the sign of v. With height 200 and lMax 1000, v = 250 gives 50 and v = -250
        // gives -49, because the cast cuts -49.5 towards zero.
        const int t = (int)((double)m_nDrawHeight * v / request.lMax + 0.5);
        CPen* pPen = v > 0 ? &up : &down;
        if (pPen != pSelected)
            m_pDC->SelectObject(pSelected = pPen);
        m_pDC->MoveTo((int)x, y0);
        // LineTo does not paint its end point, so the line aims one pixel further in the direction
        // of the bar.
        m_pDC->LineTo((int)x, v > 0 ? y0 - t - 1 : y0 - t + 1);
    }
    m_pDC->SelectObject(pOld);
}

// The polyline of DrawCurve and DrawMarkedCurve: values are read with the
// given stride; for each joined point the callback runs.
template <class OnJoined>
static void WalkCurve(CFigurePainter& painter, CDC* pDC, const CurveRequest& request, int nStride, OnJoined onJoined)
{
    // The caller selects the pen and puts it back, so the walk may return early anywhere. The
    // callback may draw, but must leave the current position at the point it was given, since the
    // next LineTo starts there.
    if (request.nCount < 1 || request.pPositions == NULL || request.pValues == NULL)
        return;
    const BYTE* pValues = (const BYTE*)request.pValues;
    bool bInRun = false;
    for (int i = 0; i < request.nCount; ++i)
    {
        const long v = ReadLong(pValues + (size_t)i * nStride);
        // The two special values differ: 0x7FFFFFFF ends the run, so the next point starts a new
        // line, while 0x80000000 is passed over and the line joins the points on either side of
        // it.
        if (v == 0x7FFFFFFF)
        {
            bInRun = false;
            continue;
        }
        if (v == (long)0x80000000)
            continue;
        // Without a range there is no scale; returning here avoids the division by zero below.
        if (request.lMax == request.lMin)
            return;
        const float x = request.pPositions[i].x;
        if (!IsValidX(x))
            continue;
        // Exact values replace only the height. Whether a point exists is still decided by the
        // integer v, so both arrays must describe the same points.
        const double dValue = request.pExactValues != NULL ? request.pExactValues[i] : (double)v;
        // Cut to whole pixels above the base: value 1250 between 1000 and 1500 at height 200 gives
        // 100.
        const float y = (float)(long)((dValue - request.lMin) * painter.m_nDrawHeight / (request.lMax - request.lMin));
        const POINT pt = painter.ValueToPoint(x - painter.m_nDrawLeft, y);
        // The first point of a run only sets the position, and the callback does not run for it.
        if (!bInRun)
        {
            pDC->MoveTo(pt);
            bInRun = true;
        }
        else
        {
            pDC->LineTo(pt);
            onJoined(i, pt);
        }
    }
}

// Values are packed longs, hence stride 4, and the callback is empty because nothing interrupts
// the line.
void CFigurePainter::DrawCurve(const CurveRequest& request)
{
    if (m_pDC == NULL)
        return;
    CPen pen;
    MakeItemPen(pen, request.pPen);
    CPen* pOld = m_pDC->SelectObject(&pen);
    WalkCurve(*this, m_pDC, request, 4, [](int, POINT) {});
    m_pDC->SelectObject(pOld);
}

// Reads records of 10 bytes, with the value in the first four and a flag byte at offset 4. Marks
// and selection handles are drawn while the curve is being walked, so they appear only at points
// that end a line piece.
void CFigurePainter::DrawMarkedCurve(const CurveRequest& request)
{
    if (m_pDC == NULL)
        return;
    CPen pen;
    MakeItemPen(pen, request.pPen);
    CPen* pOld = m_pDC->SelectObject(&pen);
    const BYTE* pRecords = (const BYTE*)request.pValues;
    int nLastX = -100000;
    WalkCurve(*this, m_pDC, request, 10, [&](int i, POINT pt) {
        // The line ends at the point; a mark drawn there moves the
        // current position, which then goes back to it.
        bool bMarked = false;
        // The flag is taken from the record before point i, so a set bit puts the mark at the end
        // of the piece that leads away from the flagged record.
        if (i > 0 && (pRecords[(size_t)(i - 1) * 10 + 4] & 0x1))
        {
            DrawMarker(pt.x, pt.y, MARK_FLAG, 10, NULL);
            bMarked = true;
        }
        if (request.nSelected)
        {
            float fx, fy;
            PointToValue(pt, &fx, &fy);
            if (DrawSelectionHandle(fx, fy, nLastX, m_nDrawWidth / 10))
                bMarked = true;
        }
        if (bMarked)
            m_pDC->MoveTo(pt);
    });
    m_pDC->SelectObject(pOld);
}

// Draws one output line of a formula in a single pass over the positions from nFirst. Cells and
// positions share the index K. Records of drawing functions go through FunctionCellGeometry to
// DrawFunctionOutput; other styles are drawn here from the current point, the previous point and
// the bar rectangle.
void CFigurePainter::DrawFormulaLine(const FormulaLineRequest& request)
{
    const long nStyle = request.nStyle;
    if (m_pDC == NULL || (nStyle & FLS_NOTDRAWLINE) || request.nCount <= 0 || request.nPositions <= 0 ||
        request.nFirst < 0 || request.pCells == NULL || request.pPositions == NULL)
        return;
    CPen linePen, upPen, downPen;
    CBrush upBrush, downBrush;
    MakeItemPen(linePen, request.pLinePen);
    // Missing up and down tools fall back to the line's own pen item, so a request needs to name
    // only that one.
    MakeItemPen(upPen, request.pUpPen != NULL ? request.pUpPen : request.pLinePen);
    MakeItemPen(downPen, request.pDownPen != NULL ? request.pDownPen : request.pLinePen);
    MakeItemBrush(upBrush, request.pUpBrush != NULL ? request.pUpBrush : request.pLinePen);
    MakeItemBrush(downBrush, request.pDownBrush != NULL ? request.pDownBrush : request.pLinePen);
    const bool bSigned = (nStyle & (FLS_COLORSTICK | FLS_VOLSTICK)) != 0;
    CPen* pOldPen = m_pDC->SelectObject(bSigned ? &upPen : &linePen);
    CBrush* pOldBrush = bSigned ? m_pDC->SelectObject(&upBrush) : NULL;

    bool bHavePrevious = false;
    POINT previous = {0, 0};
    RECT previousRect = {0, 0, 0, 0};
    bool bHaveRect = false;
    const bool bFunction = (nStyle & FLS_FUNCTION) != 0;
    FunctionCellPoints function;
    bool bPathStarted = false;
    // Drawing records draw with a brush of the line colour and write their
    // texts in the text font: selected once for the whole line.
    CBrush functionBrush;
    CBrush* pOldFunctionBrush = NULL;
    HGDIOBJ hOldFont = NULL;
    if (bFunction)
    {
        functionBrush.CreateSolidBrush(request.pLinePen != NULL ? request.pLinePen->GetColor() : RGB(255, 255, 255));
        pOldFunctionBrush = m_pDC->SelectObject(&functionBrush);
        CFont* pFont = GetFont(12);
        if (pFont != NULL && pFont->m_hObject != NULL)
            hOldFont = ::SelectObject(m_pDC->m_hDC, pFont->m_hObject);
    }
    const int nEnd = request.nFirst + request.nCount;
    for (int K = request.nFirst; K < nEnd && K < request.nPositions; ++K)
    {
        const double v = request.pCells[K].value;
        // This value means no result at K. It also cuts the line, so the next point is not joined
        // across the gap, whereas a position without a valid x further down leaves the join
        // intact.
        if (v == 2147483647.0)
        {
            bHavePrevious = false;
            continue;
        }
        const float fx = request.pPositions[K].x;
        if (!IsValidX(fx))
            continue;
        RECT rect;
        // The rectangle is relative to the drawing's left edge, with heights counted up from the
        // bottom. The overlay product moves the bars of overlaid lines sideways.
        rect.left = (long)(fx - m_nDrawLeft - request.nBarWidth / 2) + request.nOverlay * request.nOverlayShift;
        rect.right = rect.left + request.nBarWidth;
        const long a = ValueToPixel(v), b = ValueToPixel(0.0);
        rect.top = a < b ? a : b;
        // The extra pixel gives even a zero value a bar of height 1. With heights 50 and 20 and a
        // drawing bottom of 300, the DC rectangle below runs from 250 to 281, which includes the
        // value's row 250 and the zero row 280.
        rect.bottom = (a < b ? b : a) + 1;
        const POINT current = {(long)fx, m_nDrawBottom - a};
        if (bFunction)
        {
            const FormulaCell& cell = request.pCells[K];
            const BYTE cKind = cell.extra != NULL ? cell.extra->flags[0] : 0;
            if (cell.extra == NULL || cKind == FUNCTION_KIND_DISTRIBUTION || cKind == FUNCTION_KIND_SLOPE_RAY ||
                cKind == FUNCTION_KIND_NOTHING || cKind == FUNCTION_KIND_GRADIENT || cKind == FUNCTION_KIND_ORDER_CHART)
            {
                // Breaks instead of returning, so that the font, brushes and pen are restored
                // after the loop. When the result is 0, a record with extra data goes on to the
                // usual drawing below.
                if (DrawFormulaSpecial(request, K) != 0)
                    break;
                // DrawFunctionOutput takes the extra data by reference, so a cell without it must
                // not get that far.
                if (cell.extra == NULL)
                    continue;
            }
            FunctionCellGeometry(request, K, current, function);
            if (cKind == FUNCTION_KIND_POLYLINE)
            {
                // Only the first polyline record of the line starts the path; the later ones
                // continue it. FunctionCellGeometry clears the flag, so this has to come after
                // that call.
                function.bPathStart = !bPathStarted;
                bPathStarted = true;
            }
            DrawFunctionOutput(request, cell, *cell.extra, function);
            function.bHavePrevious = true;
            function.previous = function.first;
            // Without a second point the first one serves for both, so the next record finds a
            // usable pair. These fields are set after drawing, as DrawFunctionOutput still needs
            // the pair of the record before.
            function.previousSecond = function.bSecond ? function.second : function.first;
            continue;
        }
        // Neighbouring cells can fall on the same pixels when positions are dense. Drawing them
        // again would change nothing, but the previous point still moves on.
        const bool bSameRect = bHaveRect && EqualRect(&rect, &previousRect) != 0;
        previousRect = rect;
        bHaveRect = true;
        if (bSameRect)
        {
            previous = current;
            bHavePrevious = true;
            continue;
        }
        const int zeroY = m_nDrawBottom - b;
        // The bar rectangle in pixels of the DC.
        RECT bar = {rect.left + m_nDrawLeft, m_nDrawBottom - rect.bottom + 1, rect.right + m_nDrawLeft,
                    m_nDrawBottom - rect.top + 1};
        // The order of these branches decides when several style bits are set: coloured and volume
        // sticks come first, and marks and the plain line are reached only without a stick or 3D
        // style.
        if (nStyle & (FLS_COLORSTICK | FLS_VOLSTICK))
        {
            bool bUp;
            // Colour sticks go by the sign of the value, with zero as up. Volume sticks ask the
            // callback about position K and count as rising when there is none.
            if (nStyle & FLS_COLORSTICK)
                bUp = v >= 0.0;
            else
                bUp = request.pfnRising == NULL || request.pfnRising(request.pRisingContext, K);
            m_pDC->SelectObject(bUp ? &upPen : &downPen);
            m_pDC->SelectObject(bUp ? &upBrush : &downBrush);
            // Pen style -100 turns the thin colour stick into a filled bar as wide as the
            // position's bar.
            if ((nStyle & FLS_COLORSTICK) && (request.pLinePen == NULL || request.pLinePen->m_nPenStyle != -100))
            {
                m_pDC->MoveTo(current.x, zeroY);
                m_pDC->LineTo(current.x, current.y);
            }
            else if (bar.left != bar.right)
                m_pDC->Rectangle(&bar);
            else
            {
                m_pDC->MoveTo(bar.left, bar.top);
                m_pDC->LineTo(bar.left, bar.bottom);
            }
        }
        else if (nStyle & FLS_DRAW3D)
        {
            const COLORREF cr = request.pLinePen != NULL ? request.pLinePen->GetColor() : RGB(255, 255, 255);
            GetDisplaySettings()->DrawGradientBox(m_pDC, bar.left, bar.top, bar.right, bar.bottom, 1, cr, cr);
        }
        else if (nStyle & FLS_LINESTICK)
        {
            m_pDC->MoveTo(current.x, zeroY);
            m_pDC->LineTo(current.x, current.y);
            if (bHavePrevious)
            {
                m_pDC->MoveTo(previous);
                m_pDC->LineTo(current);
            }
        }
        else if (nStyle & FLS_STICK)
        {
            m_pDC->MoveTo(current.x, current.y);
            m_pDC->LineTo(current.x, zeroY);
        }
        else if (bHavePrevious)
        {
            // The mark styles put a mark on the previous point instead of joining the two points.
            if (nStyle & FLS_CROSSDOT)
                DrawMarker(previous.x, previous.y, MARK_PLUS, 4, NULL);
            else if (nStyle & FLS_CIRCLEDOT)
                DrawMarker(previous.x, previous.y, MARK_CIRCLE, 2, NULL);
            else if (nStyle & FLS_POINTDOT)
                DrawMarker(previous.x, previous.y, MARK_DISC, 1, NULL);
            else
            {
                m_pDC->MoveTo(previous);
                m_pDC->LineTo(current);
            }
        }
        previous = current;
        bHavePrevious = true;
    }
    // Put back in reverse order of selection. If a line uses both brushes, pOldFunctionBrush is
    // the local upBrush, and only the last call returns the brush the DC had before. All of this
    // must happen before the local tools are destroyed.
    if (hOldFont != NULL)
        ::SelectObject(m_pDC->m_hDC, hOldFont);
    if (pOldFunctionBrush != NULL)
        m_pDC->SelectObject(pOldFunctionBrush);
    m_pDC->SelectObject(pOldPen);
    if (pOldBrush != NULL)
        m_pDC->SelectObject(pOldBrush);
}

// Works out the points of one drawing record in DC pixels. The fields about the previous record
// are left untouched, because DrawFormulaLine carries them from one cell to the next.
void CFigurePainter::FunctionCellGeometry(const FormulaLineRequest& request, int K, POINT current,
                                          FunctionCellPoints& points)
{
    const FormulaCellExtra* pExtra = request.pCells[K].extra;
    points.first = current;
    points.bSecond = false;
    points.bPathStart = false;
    if (pExtra == NULL)
        return;
    switch (pExtra->flags[0])
    {
    case FUNCTION_KIND_SEGMENT:
    case FUNCTION_KIND_SIGNAL_SEGMENT:
    case FUNCTION_KIND_TRADE:
    case FUNCTION_KIND_RAY:
    case FUNCTION_KIND_FILL:
    {
        // The position the record's bar count later; beyond the visible
        // positions it goes on at the same spacing.
        const short nBars = (short)(pExtra->flags[1] | (pExtra->flags[2] << 8));
        // The count is a signed 16-bit number with its low byte first: bytes 0xFE and 0xFF give
        // -2, two bars back. Zero leaves the record with its first point alone.
        if (nBars == 0)
            return;
        const int nTarget = K + nBars;
        float fx;
        if (nTarget >= 0 && nTarget < request.nPositions && IsValidX(request.pPositions[nTarget].x))
            fx = request.pPositions[nTarget].x;
        else
        {
            // The spacing comes from the first two positions. With 100 positions 8 pixels apart, K
            // = 95 and 10 bars, the target 105 does not exist and the point lies 80 pixels to the
            // right of K.
            const float fStep = request.nPositions >= 2 ? request.pPositions[1].x - request.pPositions[0].x
                                                        : (float)(request.nBarWidth > 0 ? request.nBarWidth : 1);
            fx = request.pPositions[K].x + fStep * nBars;
        }
        points.second.x = (long)fx;
        points.second.y = m_nDrawBottom - ValueToPixel(pExtra->value);
        points.bSecond = true;
        break;
    }
    // The second point lies straight above or below the first, at the height of the extra value.
    case FUNCTION_KIND_STICK:
        points.second.x = current.x;
        points.second.y = m_nDrawBottom - ValueToPixel(pExtra->value);
        points.bSecond = true;
        break;
    default:
        break;
    }
}

int CFigurePainter::HitTestValueRect(DWORD dwFlags, POINT pt, double x1, double y1, double x2, double y2, int nId)
{
    RECT rect;
    const POINT a = ValueToPoint(x1, y1);
    const POINT b = ValueToPoint(x2, y2);
    // A coordinate of exactly -1.0 is handed on as pixel -1 instead of being converted.
    rect.left = x1 == -1.0 ? -1 : a.x;
    rect.top = y1 == -1.0 ? -1 : a.y;
    rect.right = x2 == -1.0 ? -1 : b.x;
    rect.bottom = y2 == -1.0 ? -1 : b.y;
    return HitTestRect(dwFlags, pt, rect, nId);
}

// Returns 1 for a hit, 0 for a miss and 2 for dot styles, which are not tested at all. The flags
// choose between a 16-pixel zone at the edge of the rectangle, its whole area, and the distance to
// the line from its first to its second corner.
int CFigurePainter::HitTestRect(DWORD dwFlags, POINT pt, RECT rect, int nId)
{
    if (dwFlags & FLS_DOTS)
        return 2;
    // Kept before the corners are sorted: the slope of a line needs its true ends, while the range
    // tests need left below right and top below bottom.
    const POINT start = {rect.left, rect.top}, end = {rect.right, rect.bottom};
    RECT ordered = rect;
    if (ordered.left > ordered.right)
        std::swap(ordered.left, ordered.right);
    if (ordered.top > ordered.bottom)
        std::swap(ordered.top, ordered.bottom);
    if (dwFlags & 0x40000)
    {
        IFigureAnalysis* pAnalysis = GetOwnerAnalysis();
        if (pAnalysis == NULL)
            return 0;
        const DWORD dwObject = pAnalysis->GetAnalysisFlags();
        RECT test = ordered;
        DWORD dwBit;
        if (dwObject & 0x2)
        {
            test.top = ordered.bottom;
            test.bottom = ordered.bottom + 16;
            dwBit = 0x20000000;
        }
        else if (dwObject & 0x4)
        {
            const long lState = pAnalysis->GetStateValue();
            // The state value picks the side: nId + 1 tests the 16 pixels above the rectangle and
            // nId + 2 those below. With another state the rectangle itself is tested.
            if (lState == nId + 1)
            {
                test.bottom = ordered.top;
                test.top = ordered.top - 16;
            }
            else if (lState == nId + 2)
            {
                test.top = ordered.bottom;
                test.bottom = ordered.bottom + 16;
            }
            dwBit = 0x80000000;
        }
        else if (dwObject & 0x8)
        {
            test.top = ordered.bottom;
            test.bottom = ordered.bottom + 16;
            dwBit = 0x40000000;
        }
        else
            return 0;
        if (pt.x < test.left || pt.x > test.right || pt.y < test.top || pt.y > test.bottom)
            return 0;
        // Bit 0x4000 asks for the answer alone, and the analysis keeps its flags as they are.
        if (!(dwFlags & 0x4000))
            pAnalysis->AddAnalysisFlags(dwBit);
        return 1;
    }
    // PtInRect needs sorted edges and leaves out the right and bottom ones, so a rectangle without
    // width or height is never hit this way.
    if (dwFlags & (0x84 | 0x200))
        return PtInRect(&ordered, pt) ? 1 : 0;
    if ((abs(pt.x - start.x) < 2 && abs(pt.y - start.y) < 2) || (abs(pt.x - end.x) < 2 && abs(pt.y - end.y) < 2))
        return 1;
    if (start.x != end.x)
    {
        if (pt.x >= ordered.left && pt.x <= ordered.right)
        {
            // The height of the line at the mouse's x, in floating point so that the slope is not
            // cut. For a line from (100,50) to (110,70) and x = 105 it is 60, and y from 52 to 68
            // hits.
            const double y = start.y + (double)(end.y - start.y) * (pt.x - start.x) / (end.x - start.x);
            return fabs(pt.y - y) <= 8.0 ? 1 : 0;
        }
        return 0;
    }
    // A vertical line has no slope to divide by, so the 8 pixels are measured sideways here.
    return pt.y >= ordered.top && pt.y <= ordered.bottom && abs(pt.x - start.x) <= 8 ? 1 : 0;
}

// Walks the cells as DrawFormulaLine does and returns the data index of the first one hit,
// nFirstData + K, or -1. The walk starts at the later of nStart and nFirst, and the piece leading
// into that first cell is not tested.
int CFigurePainter::HitTestFormulaLine(const FormulaLineRequest& request, POINT pt, int nStart, DWORD dwFlags)
{
    const long nStyle = request.nStyle;
    if ((nStyle & FLS_NOTDRAWLINE) || request.pCells == NULL || request.pPositions == NULL)
        return -1;
    bool bHavePrevious = false;
    POINT previous = {0, 0};
    const int nEnd = request.nFirst + request.nCount;
    for (int K = nStart > request.nFirst ? nStart : request.nFirst; K < nEnd && K < request.nPositions; ++K)
    {
        const double v = request.pCells[K].value;
        if (v == 2147483647.0)
        {
            bHavePrevious = false;
            continue;
        }
        const float fx = request.pPositions[K].x;
        if (!IsValidX(fx))
            continue;
        const POINT current = {(long)fx, m_nDrawBottom - ValueToPixel(v)};
        const int zeroY = m_nDrawBottom - ValueToPixel(0.0);
        int nResult = 0;
        if (nStyle & (FLS_VOLSTICK | FLS_DRAW3D))
        {
            RECT bar;
            bar.left = (long)fx - request.nBarWidth / 2 + request.nOverlay * request.nOverlayShift;
            if (bar.left < 0)
                bar.left = 0;
            // Taken from the left edge after its bounding, so a bar pushed in from the left keeps
            // its full width.
            bar.right = bar.left + request.nBarWidth;
            bar.top = current.y;
            bar.bottom = zeroY;
            // Adding 0x84 makes HitTestRect test the bar's whole area. The sticks below clear the
            // same bits, because a rectangle without width can only be hit by distance.
            nResult = HitTestRect(nStyle | 0x84, pt, bar, K);
        }
        else if (nStyle & (FLS_STICK | FLS_COLORSTICK | FLS_LINESTICK))
        {
            const RECT stick = {current.x, current.y, current.x, zeroY};
            nResult = HitTestRect(nStyle & ~0x84, pt, stick, K);
            // This style also draws the connecting line, so its piece is tried when the stick
            // itself is missed.
            if (nResult == 0 && (nStyle & FLS_LINESTICK) && bHavePrevious)
            {
                const RECT segment = {previous.x, previous.y, current.x, current.y};
                nResult = HitTestRect(nStyle & ~0x84, pt, segment, K);
            }
        }
        else if (bHavePrevious)
        {
            const RECT segment = {previous.x, previous.y, current.x, current.y};
            nResult = HitTestRect(nStyle, pt, segment, K);
        }
        else if (nStyle & FLS_DOTS)
            nResult = 2;
        if (nResult == 2)
            return -1;
        if (nResult == 1)
        {
            // Bit 0x4000 turns the call into a pure question that leaves the painter's selection
            // unchanged.
            if (!(dwFlags & 0x4000))
                m_nSelected = (short)request.nLineIndex;
            return request.nFirstData + K;
        }
        previous = current;
        bHavePrevious = true;
    }
    return -1;
}
