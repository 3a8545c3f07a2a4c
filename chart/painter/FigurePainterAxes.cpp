// Frame, grid, tick marks and the labels of the bottom, left and right axes.
#include "chart/figure/KqMinuteFigure.h"
#include "chart/painter/DottedLineRun.h"
#include "chart/painter/FigurePainter.h"
#include "chart/painter/PainterTools.h"
#include "base/PublicData.h"
#include "fw/afxwin.h"
#include <math.h>
#include <algorithm>
#include <vector>

namespace {

// Distances from the top of the range as shares of its height, in rising order. DrawGrid and
// DrawValueLabels both index these tables with counts of 5 and 3 written in the code, so a changed
// table needs both places changed. The 0.5 entry has index 2 here and index 1 in the quarter
// table, which DrawGrid uses to find the middle row.
const double GOLDEN_FRACTIONS[] = {0.191, 0.382, 0.5, 0.618, 0.809};
const double QUARTER_FRACTIONS[] = {0.25, 0.5, 0.75};

} // namespace

// Formats in two passes: the first builds the format itself, so nDecimals 2 gives "%.2f", and the
// second applies it to the value, turning 12.345678 into "12.35". strOut is overwritten, not
// appended to.
void CFigurePainter::FormatNumber(int nDecimals, CString& strOut, double dValue)
{
    CString strFormat;
    strFormat.Format("%%.%df", nDecimals);
    strOut.Format(strFormat, dValue);
    if (strOut.GetLength() > 0 && strOut[strOut.GetLength() - 1] == '.')
        strOut = strOut.Left(strOut.GetLength() - 1);
}

// Covers the powers of ten from 10 to 1000000000, which are the values above 1 that UnitMultiplier
// can return. A multiplier of 1 has no entry and would get the default text, so DrawValueLoop asks
// only when M is above 1.
CString CFigurePainter::GetUnitText(long nMultiplier)
{
    switch (nMultiplier)
    {
    case 10: return "x10";
    case 100: return "x百";
    case 1000: return "x千";
    case 10000: return "x万";
    case 100000: return "x10万";
    case 1000000: return "x百万";
    case 10000000: return "x仟万";
    case 100000000: return "x亿";
    case 1000000000: return "x10亿";
    default: return "越界";
    }
}

// With bClear set the list is emptied and dValue is ignored. A list that is not empty switches
// DrawGrid's rows off and makes DrawRightValueLabels label these values instead of the regular
// ticks.
void CFigurePainter::AddScaleValue(double dValue, bool bClear)
{
    if (bClear)
        m_scaleValues.clear();
    else
        m_scaleValues.push_back(dValue);
}

// Draws with its own pen in the colour of item 54 and puts the caller's pen back, so it can be
// called while a tick or grid pen is selected. It does move the current position, and as LineTo
// leaves out the end point, the pixel at x2, y2 is not drawn.
void CFigurePainter::DrawLine(int x1, int y1, int x2, int y2, int nWidth, int nStyle)
{
    if (m_pDC == NULL)
        return;
    // A style outside PS_SOLID to PS_INSIDEFRAME falls back to a solid line.
    CPen pen(nStyle < 0 || nStyle > PS_INSIDEFRAME ? PS_SOLID : nStyle, nWidth, PainterItemColor(54));
    CPen* pOld = m_pDC->SelectObject(&pen);
    m_pDC->MoveTo(x1, y1);
    m_pDC->LineTo(x2, y2);
    // The old pen goes back before the local one is destroyed, because GDI does not delete an
    // object properly while it is selected.
    m_pDC->SelectObject(pOld);
}

void CFigurePainter::DrawDottedLine(int x1, int y1, int x2, int y2, int nStep, const LineStyleItem* pItem)
{
    CDottedLineRun(m_pDC).Draw(x1, y1, x2, y2, nStep, pItem);
}

void CFigurePainter::DrawZeroLine()
{
    // Drawn when the range holds zero strictly inside.
    if (!TestFlags(FP_ZERO_LINE) || m_vRange.dMax == m_vRange.dMin || !(m_vRange.dMin < 0.0 && 0.0 < m_vRange.dMax))
        return;
    const int y = m_nDrawBottom - (int)floor(m_nDrawHeight * (-m_vRange.dMin) / (m_vRange.dMax - m_vRange.dMin) + 0.5);
    DrawLine(m_nDrawLeft + 1, y, m_nDrawRight - 1, y, 1, 0);
}

// --- frame -----------------------------------------------------------------------

int CFigurePainter::DrawFrameAndAxes(bool bFullBottom)
{
    if (m_pDC == NULL)
        return 0;
    // The frame comes first with a pen of its own. The tick pen is selected after it and stays
    // selected through the label methods, which draw their tick marks with plain MoveTo and LineTo
    // and rely on it.
    DrawFrameLines(bFullBottom);
    CPen tickPen;
    MakeItemPen(tickPen, m_apColors[FPC_TICK]);
    CPen* pOld = m_pDC->SelectObject(&tickPen);
    const COLORREF crOldText = m_pDC->SetTextColor(m_apColors[FPC_AXIS_TEXT] != NULL ? m_apColors[FPC_AXIS_TEXT]->GetColor()
                                                                                     : RGB(255, 255, 255));
    DrawAxisLabels();
    // A percentage figure gets percentages on the right. Other figures get values there, and only
    // when the owner exists and its kind bit is not set.
    if (TestFlags(FP_RIGHT_LABELS))
    {
        if (TestFlags(FP_PERCENT))
            DrawPercentLabels();
        else if (m_pOwner != NULL && !IsOwnerKindBitSet())
            DrawRightValueLabels();
    }
    DrawZeroLine();
    // The label methods change the text colour along the way, so the caller's colour is restored
    // here, and its pen before tickPen goes out of scope.
    m_pDC->SetTextColor(crOldText);
    m_pDC->SelectObject(pOld);
    return 1;
}

void CFigurePainter::DrawAxisLabels()
{
    if (TestFlags(FP_BOTTOM_LABELS))
    {
        // Alignment is painter state that the label methods read rather than take as a parameter,
        // so it has to be set before each of them. Horizontal 1 centres a label on its point and 2
        // ends it there, as DrawHorizontalLabels works out.
        SetTextAlign(1, 0);
        DrawHorizontalLabels();
    }
    if (TestFlags(FP_LEFT_LABELS))
    {
        SetTextAlign(2, 4);
        if (TestFlags(FP_PERCENT))
            DrawHalfColouredLabels();
        else
            DrawValueLabels();
    }
}

// Chooses one of four outlines from the owner's kind bit and the flags. bFullBottom counts only in
// the last one, where the bottom line then runs over the whole frame instead of just the drawing
// area.
void CFigurePainter::DrawFrameLines(bool bFullBottom)
{
    if (m_pDC == NULL || m_pOwner == NULL)
        return;
    CPen pen;
    MakeItemPen(pen, m_apColors[FPC_FRAME]);
    CPen* pOld = m_pDC->SelectObject(&pen);
    const long L = m_nDrawLeft, R = m_nDrawRight, T = m_nDrawTop, B = m_nDrawBottom;
    if (!IsOwnerKindBitSet())
    {
        // The flag decides which side gets the upright line: the right edge with it, the left edge
        // without it. The base line then starts at the drawing's left edge or at the frame's. In
        // both cases the upright begins at the frame's top, above the dotted line at the drawing's
        // top.
        if (TestFlags(FP_MARGIN_RIGHT))
        {
            DrawDottedLine(L, T, R, T, 3, ColorItem(69));
            m_pDC->MoveTo(R, m_frame.top);
            m_pDC->LineTo(R, B);
            m_pDC->MoveTo(L, B);
            // LineTo stops before its end point, so the + 2 makes the last pixel drawn frame.right
            // + 1.
            m_pDC->LineTo(m_frame.right + 2, B);
        }
        else
        {
            DrawDottedLine(L, T, R, T, 0, m_apColors[FPC_VGRID]);
            m_pDC->MoveTo(L, m_frame.top);
            m_pDC->LineTo(L, B);
            m_pDC->MoveTo(m_frame.left, B);
            m_pDC->LineTo(m_frame.right + 2, B);
        }
    }
    else if (TestFlags(FP_PERCENT))
    {
        m_pDC->MoveTo(L, T);
        m_pDC->LineTo(R, T);
        m_pDC->LineTo(R, B);
        m_pDC->LineTo(L, B);
        m_pDC->LineTo(L, T);
    }
    else
    {
        m_pDC->MoveTo(L, T);
        m_pDC->LineTo(L, B);
        m_pDC->MoveTo(R, T);
        m_pDC->LineTo(R, B);
        m_pDC->MoveTo(L, T);
        m_pDC->LineTo(R, T);
        m_pDC->MoveTo(bFullBottom ? m_frame.left : L, B);
        m_pDC->LineTo(bFullBottom ? m_frame.right + 2 : R, B);
    }
    m_pDC->SelectObject(pOld);
}

// --- grid ------------------------------------------------------------------------

void CFigurePainter::DrawGrid()
{
    if (m_pDC == NULL)
        return;
    const DWORD dwOptions = GetDisplaySettings()->GetDisplayOptions();
    const LineStyleItem* pMiddle = ColorItem(54);
    if ((dwOptions & 0x8) && m_nColumns > 0)
    {
        CPen pen;
        MakeItemPen(pen, m_apColors[FPC_VGRID]);
        CPen* pOld = m_pDC->SelectObject(&pen);
        CDottedLineRun dots(m_pDC);
        // Columns 0 and m_nColumns are the edges of the drawing and are left to the frame.
        for (int i = 1; i < m_nColumns; ++i)
        {
            // The product is taken in 64 bits so that a wide drawing with many columns cannot
            // overflow. Multiplying before dividing also keeps the rounding from adding up: width
            // 100 in 3 columns gives 33 and 66.
            const int x = m_nDrawLeft + (int)((long long)m_nDrawWidth * i / m_nColumns);
            // Each eighth column is a full line in the style of item 54. The dotted run is ended
            // first, because DrawLine selects a pen of its own on the same device context.
            if (i % 8 == 0)
            {
                dots.End();
                DrawLine(x, m_nDrawTop + 1, x, m_nDrawBottom - 1, pMiddle != NULL ? (int)pMiddle->m_nPenWidth : 1,
                         PenStyleOf(pMiddle));
            }
            else
                dots.Draw(x, m_nDrawTop + 1, x, m_nDrawBottom - 1, (i % 2 == 1) ? 3 : (TestFlags(FP_FINE_DOTS) ? 1 : 3),
                          m_apColors[FPC_VGRID]);
        }
        dots.End();
        m_pDC->SelectObject(pOld);
    }
    // When explicit scale values are set, DrawRightValueLabels draws a dotted row beside each of
    // its labels, so no regular rows are wanted here.
    if (!m_scaleValues.empty() || m_nRows <= 0)
        return;
    const int r = m_nRows;
    const int H = m_nDrawHeight;
    const bool bSolid = IsOwnerKindBitSet();
    // The owner's kind decides which option switches the rows on: 0x10 with the bit set, 0x2
    // without it. The step passed for the dots changes along with it.
    const bool bDraw = bSolid ? (dwOptions & 0x10) != 0 : (dwOptions & 0x2) != 0;
    const int nStep = bSolid ? 0 : 3;
    const double dMin = m_vRange.dMin, dMax = m_vRange.dMax;
    // Logarithms need both bounds above zero, and equal bounds would give a ratio of 1. When this
    // fails, a logarithmic axis is drawn with linear rows.
    const bool bLogOk = dMin > 0.0 && dMax > 0.0 && dMax != dMin;
    CDottedLineRun dots(m_pDC);
    // The middle row of a percentage figure is drawn as a full line even when the row option is
    // off; bDraw governs the other rows.
    auto drawRow = [&](int y, bool bMiddle) {
        if (bMiddle && TestFlags(FP_PERCENT))
        {
            dots.End();
            DrawLine(m_nDrawLeft, y, m_nDrawRight - 1, y, pMiddle != NULL ? (int)pMiddle->m_nPenWidth : 1,
                     PenStyleOf(pMiddle));
        }
        else if (bDraw)
            dots.Draw(m_nDrawLeft + 1, y, m_nDrawRight - 1, y, nStep, m_apColors[FPC_HGRID]);
    };
    if (m_nAxisKind == FP_AXIS_GOLDEN || m_nAxisKind == FP_AXIS_QUARTER)
    {
        const bool bGolden = m_nAxisKind == FP_AXIS_GOLDEN;
        const double* pFractions = bGolden ? GOLDEN_FRACTIONS : QUARTER_FRACTIONS;
        const int nCount = bGolden ? 5 : 3;
        // The member list serves as scratch space here; the test above has made sure it is empty.
        // It holds distances from the top of the range, not axis values.
        for (int k = 0; k < nCount; ++k)
            m_scaleValues.push_back((dMax - dMin) * pFractions[k]);
        for (int k = 0; k < nCount; ++k)
        {
            // Dividing by the range gives the fraction back. With equal bounds that would be 0 /
            // 0, so the table is used directly. With H at 200, fraction 0.382 puts the row 76
            // pixels below the top.
            const double f = dMax != dMin ? m_scaleValues[k] / (dMax - dMin) : pFractions[k];
            drawRow(m_nDrawTop + (int)(H * f), k == (bGolden ? 2 : 1));
        }
        // The list must be empty again on leaving. Left filled, it would stop the rows at the next
        // DrawGrid and be taken for real scale values by DrawRightValueLabels.
        m_scaleValues.clear();
        return;
    }
    if (m_nAxisKind == FP_AXIS_LN && bLogOk)
    {
        const double q = exp((log(dMax) - log(dMin)) / r);
        for (int k = 0; k < r - 1; ++k)
        {
            const POINT pt = ValueToPoint(0.0, dMax / pow(q, r - k - 1));
            drawRow(pt.y, k == r / 2);
        }
        return;
    }
    // q is the factor between neighbouring rows, and 0 stands for a linear axis. For a range of 1
    // to 16 in 4 rows it is 16 to the power 1/4, which is 2, so the inner rows stand at 2, 4 and
    // 8.
    const double q = m_nAxisKind == FP_AXIS_LOG10 && bLogOk ? pow(10.0, (log10(dMax) - log10(dMin)) / r) : 0.0;
    for (int i = 1; i < r; ++i)
    {
        int y = m_nDrawTop + (int)((long long)H * i / r);
        if (q > 0.0)
            y = m_nDrawBottom - ValueToPixel(dMax / pow(q, r - i));
        drawRow(y, i == r / 2);
    }
}

// --- bottom labels -----------------------------------------------------------------

void CFigurePainter::DrawHorizontalLabels()
{
    if (m_pDC == NULL || m_nColumnTicks <= 0)
        return;
    PainterFontSelection font(m_pDC, GetFont(4));
    // A minor count of zero or less would make the remainder below divide by zero, so it is taken
    // as 1 and each tick may then have a label.
    const int n = m_nColumnTicks, m = m_nMinorPerColumn > 0 ? m_nMinorPerColumn : 1;
    // Two labels stand a blank apart at least: closer, dates and times of
    // the multi-day trend read as one run ("12/1512/15").
    const int nGap = PainterTextExtent(m_pDC, " ").cx + 1;
    bool bHavePrevious = false;
    int nPreviousRight = 0;
    // The tick marks, all in the one pen, wait and go to the system in one
    // call (each its own line, as MoveTo and LineTo draw it): before a
    // label is written and at the end, the current position then left
    // where the last tick ended.
    std::vector<POINT> ticks;
    auto AddTick = [&](int x, int nLength) {
        ticks.push_back(POINT{x, m_nDrawBottom});
        ticks.push_back(POINT{x, m_nDrawBottom + nLength});
    };
    auto DrawTicks = [&]() {
        if (ticks.empty())
            return;
        // Each tick added two points, so there are half as many lines as points, each of 2 points.
        const std::vector<DWORD> counts(ticks.size() / 2, 2);
        m_pDC->PolyPolyline(ticks.data(), counts.data(), (int)counts.size());
        m_pDC->MoveTo(ticks.back());
        ticks.clear();
    };
    for (int i = 0; i <= n; ++i)
    {
        // The flags drop the end label altogether. No tick is lost by it, since the two ends get
        // none in any case.
        if ((i == 0 && TestFlags(FP_SKIP_FIRST_H)) || (i == n && TestFlags(FP_SKIP_LAST_H)))
            continue;
        const int x = m_nDrawLeft + (int)((long long)m_nDrawWidth * i / n);
        if (i % m != 0)
        {
            if (i > 0 && i < n)
                AddTick(x, 2);
            continue;
        }
        // A label stands at most at its point (or the figure's left end):
        // one that would still begin before the previous label's end and
        // the gap is left out unmade and unmeasured (a minute axis has
        // hundreds of points and room for a few labels).
        if (bHavePrevious && std::max(x, (int)m_layout.left) < nPreviousRight + nGap)
            continue;
        CString strLabel;
        if (TestFlags(FP_TIME_LABELS))
        {
            CKqBase* pPage = m_pOwner != NULL ? m_pOwner->GetParent() : NULL;
            // Without a page the label stays empty, its width is 0, and the test further down
            // drops it together with its tick.
            if (pPage != NULL)
            {
                CString strText;
                // The page's style decides the kind of time label. Without either style bit, the
                // last tick asks for kind 4 and the others for kind 3.
                const int nType = pPage->IsStyle(0x400000 | 0x200000) ? 2 : (i == n ? 4 : 3);
                pPage->FormatTimeLabel(strLabel, (int)((i / m) * m_hRange.nDivisor + m_hRange.dReference), strText,
                                       nType);
            }
        }
        else
        {
            // Interpolates between the bounds and then scales down: a range of 0 to 100 with 10
            // ticks gives 30 at i = 3, and a divisor of 10 turns it into 3. A divisor of 0 means
            // no scaling.
            double v = m_hRange.dMin + i * (m_hRange.dMax - m_hRange.dMin) / n;
            if (m_hRange.nDivisor != 0)
                v /= m_hRange.nDivisor;
            FormatNumber(m_hRange.nDecimals, strLabel, v);
        }
        const SIZE size = PainterTextExtent(m_pDC, strLabel);
        const int w = size.cx;
        // The left edge the label would have under the current alignment, before it is moved
        // inside the figure.
        const int nPlaced = m_nAlignH == 1 ? x - w / 2 : (m_nAlignH == 2 ? x - w : x);
        // The labels at the ends move inside the figure rather than lose
        // their first or last characters.
        const int nLeft = std::max((int)m_layout.left, std::min(nPlaced, (int)m_layout.right - w));
        if (w == 0 || (bHavePrevious && nLeft < nPreviousRight + nGap))
            continue;
        DrawTicks();
        // The anchor point is passed, not the left edge, so it is moved by the same amount as the
        // label. With layout.left 0, a centred label 40 wide at x = 10 would begin at -10; it is
        // moved to 0, and the anchor becomes 20.
        DrawMeasuredText(x + nLeft - nPlaced, m_nDrawBottom + m_acGaps[3], strLabel, size, 0);
        bHavePrevious = true;
        nPreviousRight = nLeft + w;
        // A labelled tick is as long as the gap above the text, so it reaches down to the label.
        if (i > 0 && i < n)
            AddTick(x, m_acGaps[3]);
    }
    // Sends the ticks gathered since the last label.
    DrawTicks();
}

// --- value labels -------------------------------------------------------------------

int CFigurePainter::MeasureValueLabelWidth(CDC* pDC, bool bWide)
{
    if (pDC == NULL || m_vRange.dMax == 0.0 || m_pOwner == NULL)
        return -1;
    CString strText;
    FormatNumber(m_vRange.nDecimals, strText, m_vRange.nDivisor != 0 ? m_vRange.dMax / m_vRange.nDivisor : m_vRange.dMax);
    PainterFontSelection font(pDC, GetFont(6));
    const int w = PainterTextExtent(pDC, strText).cx;
    if (bWide)
        return strText.IsEmpty() ? 8 : (strText.GetLength() << 16) | w;
    return w + m_acGaps[0];
}

// Finds the power of ten to divide the values by so that the widest label fits the margin. Callers
// divide both bounds by it, and DrawValueLoop writes the matching unit text.
long CFigurePainter::UnitMultiplier(long nMarginWidth)
{
    if (m_pOwner == NULL || IsOwnerKindBitSet())
        return 1;
    const int nWide = MeasureValueLabelWidth(m_pDC, true);
    if (nWide < 0)
        return 1;
    const int c = nWide >> 16, w = nWide & 0xFFFF;
    const int e = w - nMarginWidth;
    // The multiplier stays 1 when the label already fits, and also when there are no characters or
    // less than one pixel for each, which would make the division below fail.
    if (c < 1 || e <= 0 || w / c <= 0)
        return 1;
    // The number of digits to drop, which is the excess over the average character width, rounded
    // up. A label of 7 characters and 70 pixels in a margin of 45 has 25 too many; at 10 pixels
    // each, (25 + 9) / 10 gives 3, so M becomes 1000.
    const int k = (e + w / c - 1) / (w / c);
    long M = 1;
    // The limit lets M reach 1000000000 at most, which still fits a 32-bit long and is the largest
    // unit GetUnitText names.
    for (int i = 0; i < k && M <= 100000000; ++i)
        M *= 10;
    return M;
}

// pColor is written only in the first-group branch; otherwise it keeps what the caller put in, so
// callers must set it to the normal text colour first.
void CFigurePainter::ValueLabelText(double v, CString& strText, COLORREF* pColor, bool bRight)
{
    const double dRef = m_vRange.dReference;
    if (IsOwnerInFirstGroup() && !TestFlags(FP_RIGHT_VALUES))
    {
        if (bRight)
        {
            // The percentage has no sign, and the colour alone tells which side of the reference
            // it lies on. With a reference of 1000, a value of 950 gives "5.00%" in item 18. A
            // reference of 0 gives 0.00% rather than a division by zero.
            strText.Format("%.2f%%", dRef == 0.0 ? 0.0 : fabs((v - dRef) / dRef) * 100.0);
            *pColor = PainterItemColor(v < dRef ? 18 : v > dRef ? 17 : 19);
        }
        else
        {
            // The distance from the reference, "-" and the falling colour
            // below it: the value itself is a price, never below 0.
            strText.Format(v < dRef ? "-%.2f" : "%.2f", fabs(v - dRef));
            *pColor = PainterItemColor(v < dRef ? 18 : v > dRef ? 17 : 19);
        }
        return;
    }
    FormatNumber(m_vRange.nDecimals, strText, m_vRange.nDivisor != 0 ? v / m_vRange.nDivisor : v);
}

// Shared by the left and right value axes. It needs a device context and m_nRowTicks above 0, as
// it divides by the tick count; both callers check this. Ticks run from the top down, and a tick
// is drawn before its label is decided on, so it stays when the label is left out.
void CFigurePainter::DrawValueLoop(bool bRight, long M)
{
    const int n = m_nRowTicks, m = m_nMinorPerRow > 0 ? m_nMinorPerRow : 1;
    const int g = bRight ? m_acGaps[2] : m_acGaps[0];
    const double dMin = m_vRange.dMin / M, dMax = m_vRange.dMax / M;
    const bool bLog = (m_nAxisKind == FP_AXIS_LOG10 || m_nAxisKind == FP_AXIS_LN) && dMin > 0.0 && dMax > 0.0 &&
                      dMax != dMin && m_nRows > 0;
    // The factor between labels on a logarithmic axis. Dividing both bounds by M leaves their
    // ratio unchanged, so the factor matches the one in DrawGrid.
    const double q = !bLog ? 0.0
                     : m_nAxisKind == FP_AXIS_LOG10 ? pow(10.0, (log10(dMax) - log10(dMin)) / m_nRows)
                                                    : exp((log(dMax) - log(dMin)) / m_nRows);
    const COLORREF crText = ::GetTextColor(m_pDC->m_hDC);
    for (int i = 0; i <= n; ++i)
    {
        int y = m_nDrawTop + (int)((long long)m_nDrawHeight * i / n);
        const bool bInner = i > 0 && i < n;
        if (i % m != 0)
        {
            // Minor ticks are one pixel long on the left and two on the right, and the ends of the
            // axis get none.
            if (bInner)
            {
                m_pDC->MoveTo(bRight ? m_nDrawRight + 1 : m_nDrawLeft - 1, y);
                m_pDC->LineTo(bRight ? m_nDrawRight + 3 : m_nDrawLeft, y);
            }
            continue;
        }
        const int j = i / m;
        double v = dMax - (dMax - dMin) * i / n;
        if (bLog)
        {
            // Starts at the top and divides once for each label: with a range of 1 to 16 and 4
            // rows, q is 2 and the labels are 16, 8, 4, 2 and 1.
            v = dMax / pow(q, j);
            // The row of that value on the (unscaled) axis.
            y = m_nDrawBottom - ValueToPixel(v * M);
        }
        if (bInner)
        {
            m_pDC->MoveTo(bRight ? m_nDrawRight + g : m_nDrawLeft - g, y);
            m_pDC->LineTo(bRight ? m_nDrawRight : m_nDrawLeft, y);
        }
        if (i == 0 && !TestFlags(FP_TOP_LABEL))
            continue;
        const bool bLast = j == n / m;
        if (bLast && !TestFlags(FP_LAST_LABEL))
        {
            // Where the last label is left out and the values were divided, its place at the
            // bottom of the axis takes the unit text, in the inverse of item 15's colour.
            if (M > 1)
            {
                PainterFontSelection font(m_pDC, GetFont(10));
                const LineStyleItem* pBack = ColorItem(15);
                m_pDC->SetTextColor(pBack != NULL ? pBack->GetInverseColor() : RGB(255, 255, 255));
                if (bRight)
                    DrawText(m_frame.right, y - m_acGaps[3] - 1, 0, GetUnitText(M), 2);
                else
                    DrawText(m_nDrawLeft - g, y - 2 * m_acGaps[3], 0, GetUnitText(M), 2);
                m_pDC->SetTextColor(crText);
            }
            continue;
        }
        CString strText;
        COLORREF crLabel = crText;
        // The label may come back with a rising or falling colour, so the normal one is put back
        // after the text is drawn.
        ValueLabelText(v, strText, &crLabel, bRight);
        m_pDC->SetTextColor(crLabel);
        DrawText(bRight ? m_frame.right - 2 : m_nDrawLeft - g, y, 0, strText, 0);
        m_pDC->SetTextColor(crText);
    }
}

void CFigurePainter::DrawValueLabels()
{
    // Bounds that are both zero count as an axis without values, and nothing is drawn.
    if (m_pDC == NULL || (m_vRange.dMin == 0.0 && m_vRange.dMax == 0.0) || m_nRowTicks <= 0)
        return;
    PainterFontSelection font(m_pDC, GetFont(5));
    const long M = UnitMultiplier(m_marginRecords[0].nValue);
    if (m_nAxisKind == FP_AXIS_GOLDEN || m_nAxisKind == FP_AXIS_QUARTER)
    {
        const bool bGolden = m_nAxisKind == FP_AXIS_GOLDEN;
        const double* pFractions = bGolden ? GOLDEN_FRACTIONS : QUARTER_FRACTIONS;
        const int nCount = bGolden ? 5 : 3;
        const double dMin = m_vRange.dMin / M, dMax = m_vRange.dMax / M;
        const COLORREF crText = ::GetTextColor(m_pDC->m_hDC);
        for (int k = 0; k < nCount; ++k)
        {
            const int y = m_nDrawTop + (int)(m_nDrawHeight * pFractions[k]);
            CString strText;
            COLORREF crLabel = crText;
            // The fractions count from the top, as they do in DrawGrid, so the labels meet the
            // grid rows. With a range of 10 to 20, fraction 0.382 is labelled 16.18.
            ValueLabelText(dMax - (dMax - dMin) * pFractions[k], strText, &crLabel, false);
            m_pDC->SetTextColor(crLabel);
            DrawText(m_nDrawLeft - m_acGaps[0], y, 0, strText, 0);
            m_pDC->SetTextColor(crText);
            m_pDC->MoveTo(m_nDrawLeft - m_acGaps[0], y);
            m_pDC->LineTo(m_nDrawLeft, y);
        }
        return;
    }
    DrawValueLoop(false, M);
}

void CFigurePainter::DrawRightValueLabels()
{
    if (m_pDC == NULL)
        return;
    PainterFontSelection font(m_pDC, GetFont(5));
    if (m_apColors[FPC_AXIS_TEXT] != NULL)
        m_pDC->SetTextColor(m_apColors[FPC_AXIS_TEXT]->GetColor());
    SetTextAlign(2, 4);
    // Explicit scale values replace the regular ticks and are written as they are, without a
    // divisor or unit.
    if (!m_scaleValues.empty())
    {
        for (size_t k = 0; k < m_scaleValues.size(); ++k)
        {
            const double v = m_scaleValues[k];
            // The lower bound falls on the bottom line, where the label and the dotted row are not
            // wanted.
            if (v == m_vRange.dMin)
                continue;
            const int y = m_nDrawBottom - ValueToPixel(v);
            m_pDC->MoveTo(m_nDrawRight + m_acGaps[2], y);
            m_pDC->LineTo(m_nDrawRight, y);
            CString strText;
            FormatNumber(m_vRange.nDecimals, strText, v);
            DrawText(m_frame.right, y, 0, strText, 0);
            // The grid row belonging to this label, which DrawGrid leaves out when scale values
            // are set.
            DrawDottedLine(m_nDrawLeft + 1, y, m_nDrawRight - 1, y, 3, m_apColors[FPC_HGRID]);
        }
        return;
    }
    if ((m_vRange.dMin == 0.0 && m_vRange.dMax == 0.0) || m_nRowTicks <= 0)
        return;
    DrawValueLoop(true, UnitMultiplier(m_margins.right));
}

void CFigurePainter::DrawHalfColouredLabels()
{
    if (m_pDC == NULL || (m_vRange.dMin == 0.0 && m_vRange.dMax == 0.0) || m_nRowTicks <= 0)
        return;
    PainterFontSelection font(m_pDC, GetFont(6));
    // The horizontal alignment comes from DrawAxisLabels, which sets it just before calling here.
    DrawHalfColouredLoop(false);
}

void CFigurePainter::DrawPercentLabels()
{
    if (m_pDC == NULL || (m_vRange.dMin == 0.0 && m_vRange.dMax == 0.0) || m_nRowTicks <= 0 ||
        (m_nAxisKind != 0 && m_nAxisKind != 1))
        return;
    PainterFontSelection font(m_pDC, GetFont(9));
    // Horizontal alignment 0 starts the text at the anchor, so it runs outwards from the right
    // edge; the left labels end at theirs.
    SetTextAlign(0, 4);
    DrawHalfColouredLoop(true);
}

// The labels of a percentage figure, coloured by half: the values on the
// left, the percentages from the reference (or the values) on the right.
void CFigurePainter::DrawHalfColouredLoop(bool bRight)
{
    const int n = m_nRowTicks, m = m_nMinorPerRow > 0 ? m_nMinorPerRow : 1;
    const double dRef = m_vRange.dReference;
    const COLORREF crText = ::GetTextColor(m_pDC->m_hDC);
    // Edge, direction and gap are mirrored here so that one loop serves both sides.
    const int nEdge = bRight ? m_nDrawRight : m_nDrawLeft;
    const int nOut = bRight ? 1 : -1;
    const int nGap = bRight ? m_acGaps[2] : m_acGaps[0];
    for (int i = 0; i <= n; ++i)
    {
        const int y = m_nDrawTop + (int)((long long)m_nDrawHeight * i / n);
        const double v = m_vRange.dMax - (m_vRange.dMax - m_vRange.dMin) * i / n;
        const bool bInner = i > 0 && i < n;
        if (i % m != 0)
        {
            // Minor ticks: one pixel left of the drawing, two right of it.
            if (bInner)
            {
                m_pDC->MoveTo(bRight ? nEdge : nEdge - 1, y);
                m_pDC->LineTo(bRight ? nEdge + 2 : nEdge, y);
            }
            continue;
        }
        if (bInner)
        {
            m_pDC->MoveTo(nEdge, y);
            m_pDC->LineTo(nEdge + nOut * nGap, y);
        }
        const int j = i / m, nMajor = n / m;
        // The major tick is already drawn at this point, so these flags take away only the first
        // or last label.
        if ((i == 0 && !TestFlags(FP_TOP_LABEL)) || (j == nMajor && !TestFlags(FP_LAST_LABEL)))
            continue;
        // The colour follows the position of the label, not its value. With 4 major steps, labels
        // 0 and 1 take item 17, label 2 takes item 19, and labels 3 and 4 take item 18.
        m_pDC->SetTextColor(PainterItemColor(j > nMajor / 2 ? 18 : j < nMajor / 2 ? 17 : 19));
        CString strText;
        if (bRight && !TestFlags(FP_RIGHT_VALUES))
            strText.Format("%.2f%%", dRef == 0.0 ? 0.0 : fabs((v - dRef) / dRef) * 100.0);
        else
            FormatNumber(m_vRange.nDecimals, strText, m_vRange.nDivisor != 0 ? v / m_vRange.nDivisor : v);
        DrawText(nEdge + nOut * nGap, y, 0, strText, 0);
        m_pDC->SetTextColor(crText);
    }
}

// Turns a pixel row back into the value shown on the left axis, with the same unit multiplier as
// the labels there. It returns 0 and an empty text when the row lies outside the range or the axis
// cannot be computed.
int CFigurePainter::GetCursorValueText(CString& strOut, POINT pt)
{
    strOut.Empty();
    if (m_nDrawHeight == 0 || m_vRange.nDivisor == 0 || pt.y > m_nDrawBottom)
        return 0;
    const long M = m_pOwner != NULL && !IsOwnerKindBitSet() ? UnitMultiplier(m_marginRecords[0].nValue) : 1;
    const double dMin = m_vRange.dMin / M, dMax = m_vRange.dMax / M;
    double v;
    // The logarithmic axis uses the factor for a single pixel, raised to the distance from the
    // top. The linear case below takes a plain share: with a range of 10 to 20 and a height of
    // 200, 50 pixels below the top gives 17.5.
    if (m_nAxisKind == FP_AXIS_LOG10 && dMin > 0.0 && dMax > 0.0)
        v = dMax / pow(pow(10.0, (log10(dMax) - log10(dMin)) / m_nDrawHeight), pt.y - m_nDrawTop);
    else
        v = dMax - (double)(pt.y - m_nDrawTop) * (dMax - dMin) / m_nDrawHeight;
    // A point above the drawing gives a value over the upper bound and is turned away here.
    if (v < dMin || v > dMax)
        return 0;
    FormatNumber(m_vRange.nDecimals, strOut, v / m_vRange.nDivisor);
    return 1;
}
