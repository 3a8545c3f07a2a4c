// The moving cost distribution of CFigurePainter: the computation for one
// bar over the painter's value range and drawing height, and the painting
// of the rows and the statistics.
#include "chart/painter/FigurePainter.h"
#include "chart/painter/CostDistribution.h"
#include "chart/painter/PainterTools.h"
#include "base/FontStyleItem.h"
#include "base/KLineRecord.h"
#include "base/PublicData.h"
#include "fw/afxwin.h"
#include <math.h>
#include <string.h>
#include <vector>

namespace {

// LAYER_NONE lies outside the table's layers, so a bar for which no layer was chosen ends the fill
// loop instead of writing in front of the table.
enum
{
    ITEM_BACKGROUND = 15,
    FONT_COST_CLOUD = 9,   // "成本分布云文本"
    LAYER_NONE = -1,
};

// The layering mode of the options: list B decides over the five bands,
// the five bands over list A (0 when none is set).
DWORD LayerMode(DWORD dwOptions)
{
    // With several options set, the order of these tests decides. Computing, painting and
    // statistics each ask again, so the options must not change in between: which layer holds the
    // total depends on the mode.
    if (dwOptions & COST_OPTION_LIST_B)
        return COST_OPTION_LIST_B;
    if (dwOptions & COST_OPTION_FIVE_BANDS)
        return COST_OPTION_FIVE_BANDS;
    if (dwOptions & COST_OPTION_LIST_A)
        return COST_OPTION_LIST_A;
    return 0;
}

// The layer of bar i (age a - i) by an age list of n thresholds; nPrevious
// when no rule holds. bYoungFirst: the rule of the youngest bars first.
int ListLayer(const long* pList, int n, int a, int i, int v, int nPrevious, bool bYoungFirst)
{
    if (bYoungFirst && a - pList[0] < i && i <= a)
        return 0;
    for (int j = 0; j < n; ++j)
    {
        // Both ends of a group are inclusive and the lower j wins, so a shared threshold goes to
        // the younger group. With thresholds 5, 10 and 20, age 3 gives layer 0, ages 5 and 10 give
        // 1, age 15 gives 2 and age 25 gives 3.
        if (j < n - 1 && a - pList[j + 1] <= i && i <= a - pList[j])
            return j + 1;
        if (a - pList[0] < i && i <= a)
            return 0;
        if (i >= v && i < a - pList[n - 1])
            return n;
    }
    // Reached, for example, with the single threshold 5 at age 5, which is neither younger nor
    // older: the bar joins the layer of the bar handled before it.
    return nPrevious;
}

// The row of a price: the integer part, bounded to the int range.
int RowOf(double dRows, double dTop, double dPrice, double dRange)
{
    // Rows count downwards from the top price. With 200 rows, a top of 1000 and a range of 500,
    // price 900 lands in row 40; a price above the top gives a negative row.
    const double d = dRows * (dTop - dPrice) / dRange;
    // Only NaN differs from itself. Casting NaN or a value beyond the int range is undefined, so
    // these tests must come before the cast.
    if (d != d)
        return 0;
    if (d > 2147483647.0)
        return 2147483647;
    if (d < -2147483647.0)
        return -2147483647;
    return (int)d;
}

// The row nTo itself is left out, so two sums that meet at one row count nothing twice.
double SumRows(const double* pLayer, int nFrom, int nTo)
{
    double d = 0.0;
    for (int r = nFrom; r < nTo; ++r)
        d += pLayer[r];
    return d;
}

COLORREF InverseBaseColour()
{
    const LineStyleItem* pBack = CFigurePainter::ColorItem(ITEM_BACKGROUND);
    const COLORREF cr = pBack != NULL ? pBack->GetColor() : RGB(0, 0, 0);
    // The mask clears the high byte that the complement sets, since a plain RGB colour has zero
    // there. Black becomes white.
    return (~cr) & 0xFFFFFF;
}

} // namespace

// Computing and painting both take their row count from here, so the drawing height must stay the
// same between the two, or the painted rows no longer match the table.
int CFigurePainter::GetCostRowCount() const
{
    const long nRows = m_nDrawHeight;
    if (nRows <= 0)
        return 0;
    // The table holds COST_ROWS rows: taller drawings use that many.
    return nRows > COST_ROWS ? COST_ROWS : (int)nRows;
}

// Spreads the volume of bar nBar and the bars before it over the price rows, one table layer per
// age group, then cumulates the layers and derives the statistics. DrawCostDistributionRows reads
// the same table, so it has to run afterwards. The result is also an input: with a negative
// dCapital its lDayCount sets the window. Returning 0 leaves cValid at 0.
int CFigurePainter::ComputeCostDistribution(const KLineRecord* pBars, int nCount, double dCapital,
                                            CostDistributionResult& result, int nBar)
{
    result.cValid = 0;
    const int Z = GetCostRowCount();
    if (pBars == NULL || nCount <= 0 || Z <= 0)
        return 0;
    // An nBar outside the bars, such as -1, stands for the newest bar.
    const int a = nBar < 0 || nBar >= nCount ? nCount - 1 : nBar;
    const CostDistributionSettings& settings = GetCostDistributionSettings();
    const DWORD dwMode = LayerMode(GetDisplaySettings()->GetDisplayOptions());
    // The bounded counts index the age lists, and nCountB also a table layer, so COST_LIST_SIZE
    // has to stay below COST_LAYERS.
    const int nCountA = settings.lCountA < 0 ? 0 : settings.lCountA > COST_LIST_SIZE ? COST_LIST_SIZE : settings.lCountA;
    const int nCountB = settings.lCountB < 0 ? 0 : settings.lCountB > COST_LIST_SIZE ? COST_LIST_SIZE : settings.lCountB;
    // An empty age list of the chosen layering leaves nothing to compute.
    if ((dwMode == COST_OPTION_LIST_A && nCountA == 0) || (dwMode == COST_OPTION_LIST_B && nCountB == 0))
        return 0;

    // The window: back from bar a until the volumes reach the capital.
    int v;
    if (dCapital >= 0.0)
    {
        // The bar that reaches the capital belongs to the window with its whole volume. With
        // capital 100 and volumes 40, 35, 30 going back, the sum is 105 at the third bar, so v is
        // a - 2. If the history is too short, the window starts at bar 0.
        double dSum = 0.0;
        v = -1;
        for (int i = a; i >= 0; --i)
        {
            dSum += (double)pBars[i].dwVolume;
            if (dSum >= dCapital)
            {
                v = i;
                break;
            }
        }
        if (v < 0)
            v = 0;
    }
    else
    {
        if (result.lDayCount < 1)
            return 0;
        // Bar a comes on top of the day count: a = 100 and 20 days give bars 80 to 100, which are
        // 21.
        v = a - result.lDayCount;
    }
    result.dMaxRow = 1.0;
    if (v < 0)
        v = 0;
    const int b = a - v;
    // The loops below only add to the table, so rows of an earlier computation would otherwise be
    // counted again.
    ClearCostDistributionTable();
    double (*table)[COST_ROWS] = GetCostDistributionTable();

    // Rows on the pane's own scale; the table keeps the first Z of them.
    const double H = (double)m_nDrawHeight;
    const double dTop = m_vRange.dMax;
    // The lower bound of 1 keeps the division in RowOf defined when the value range is flat.
    const double dRange = dTop - m_vRange.dMin > 1.0 ? dTop - m_vRange.dMin : 1.0;
    int L = LAYER_NONE;
    // Runs from new to old because ListLayer may hand back the layer of the bar before. Without a
    // layering mode L stays LAYER_NONE and the first pass leaves the loop with an empty table.
    for (int i = a; i >= v; --i)
    {
        const int k = a - i;
        const KLineRecord& bar = pBars[i];
        int t = RowOf(H, dTop, (double)bar.lHigh, dRange);
        int u = RowOf(H, dTop, (double)bar.lLow, dRange);
        const long long V = (long long)bar.dwVolume;
        // The even share comes from the bar's rows before clipping.
        const int nSpan = u - t + 1 > 1 ? u - t + 1 : 1;
        const double dShare = (double)V / nSpan;

        // In five bands the youngest bars get layer 4. With b = 49 the divisor is 10, so ages 0 to
        // 9 give 4 and ages 40 to 49 give 0; k never exceeds b, which keeps the quotient at 4 or
        // less.
        if (dwMode == COST_OPTION_LIST_A)
            L = ListLayer(settings.alListA, nCountA, a, i, v, L, false);
        else if (dwMode == COST_OPTION_FIVE_BANDS)
            L = 4 - k / (b / 5 + 1);
        else if (dwMode == COST_OPTION_LIST_B)
            L = ListLayer(settings.alListB, nCountB, a, i, v, L, true);
        if (L < 0 || L >= COST_LAYERS)
            break;
        if (t > Z || u < 0)
            continue;
        if (t < 0)
            t = 0;
        // u may equal Z, one past the last row: the triangle below leaves row u out, while the
        // even mode steps back to Z - 1 itself.
        if (u > Z)
            u = Z;
        double* pLayer = table[L];
        if (settings.lMode == COST_MODE_EVEN)
        {
            // Rows t..u, the low's row included, each take one share.
            const int nLast = u < Z ? u : Z - 1;
            for (int r = t; r <= nLast; ++r)
                pLayer[r] += dShare;
            continue;
        }
        // The triangle spans the clipped rows and peaks at their middle. For V = 1000, t = 10 and
        // u = 20, row 11 gets 40, row 15 gets 200, row 19 gets 40, and all rows together 1000. A
        // bar within one row adds nothing in this mode.
        const long long d = u - t;
        if (d <= 0)
            continue;
        const int m = (t + u) / 2;
        for (int r = t; r < m; ++r)
            pLayer[r] += (double)((4 * V * (r - t)) / d / d);
        for (int r = m; r < u; ++r)
            pLayer[r] += (double)((4 * V * (u - r)) / d / d);
    }

    // The layers add up so that one layer holds the total.
    int nTotalLayer = 0;
    // Raw layers 5, 3, 2 become 10, 5, 2 in list A, where layer 0 is the total, and 5, 8, 10 in
    // list B, where layer nCountB is. The direction of each loop matters, as each step uses the
    // sum just made.
    for (int r = 0; r < Z; ++r)
    {
        if (dwMode == COST_OPTION_LIST_A)
        {
            for (int j = COST_LAYERS - 2; j >= 0; --j)
                table[j][r] += table[j + 1][r];
        }
        else if (dwMode == COST_OPTION_FIVE_BANDS)
        {
            for (int j = 3; j >= 0; --j)
                table[j][r] += table[j + 1][r];
        }
        else if (dwMode == COST_OPTION_LIST_B)
        {
            for (int j = 1; j <= nCountB; ++j)
                table[j][r] += table[j - 1][r];
        }
        else
            continue;
        nTotalLayer = dwMode == COST_OPTION_LIST_B ? nCountB : 0;
        if (table[nTotalLayer][r] > result.dMaxRow)
            result.dMaxRow = table[nTotalLayer][r];
    }

    // Statistics.
    result.lDate = BarDateOf(pBars[a].dwTime);
    result.dProfit = 0.0;
    for (int j = 0; j < COST_LAYERS; ++j)
        result.adShareA[j] = result.adShareB[j] = 0.0;
    // The close may lie below the drawing, so p can exceed Z here and is bounded separately for
    // the sums.
    int p = RowOf(H, dTop, (double)pBars[a].lClose, dRange);
    if (p < 0)
        p = 0;
    if (dwMode == COST_OPTION_LIST_A || dwMode == COST_OPTION_LIST_B)
    {
        const double* pTotal = table[dwMode == COST_OPTION_LIST_B ? nCountB : 0];
        // Rows above the close hold costs higher than the price, o, and the rest, including the
        // close's own row, the costs in profit, m. With o = 300 and m = 700 the profit share is
        // 0.7.
        const int nSplit = p < Z ? p : Z;
        const double o = SumRows(pTotal, 0, nSplit), m = SumRows(pTotal, nSplit, Z);
        result.dProfit = m + o != 0.0 ? m / (m + o) : 0.0;
        result.lCloseRow = p;
    }
    if (dwMode == COST_OPTION_LIST_A)
    {
        const double dTotal = SumRows(table[0], 0, COST_ROWS);
        for (int j = 1; j <= nCountA; ++j)
        {
            const double s = SumRows(table[j], 0, COST_ROWS);
            // This also guards the division: volumes are not negative, so a zero total means that
            // s is zero too.
            if (s == 0.0)
                break;
            result.adShareA[j] = s / dTotal * 100.0;
        }
    }
    else if (dwMode == COST_OPTION_LIST_B)
    {
        const double dTotal = SumRows(table[nCountB], 0, COST_ROWS);
        for (int j = 0; j < nCountB; ++j)
        {
            const double s = SumRows(table[j], 0, COST_ROWS);
            // A layer that already holds everything keeps share 0, which DrawCostStatistics takes
            // as the end of its boxes.
            if (s == dTotal)
                break;
            result.adShareB[j] = dTotal != 0.0 ? s / dTotal * 100.0 : 0.0;
        }
    }
    result.cValid = 1;
    return 1;
}

// Paints what ComputeCostDistribution left in the table and in result, one horizontal line per row
// and layer, then outlines and text. An invalid result or a missing DC draws nothing and returns
// 0.
int CFigurePainter::DrawCostDistributionRows(const CostDistributionResult& result, const RECT& textRect,
                                             double dCapital100)
{
    if (!result.cValid || m_pDC == NULL)
        return 0;
    const int Z = GetCostRowCount();
    if (Z <= 0)
        return 0;
    CDC* pDC = m_pDC;
    const DWORD dwOptions = GetDisplaySettings()->GetDisplayOptions();
    const DWORD dwMode = LayerMode(dwOptions);
    const CostDistributionSettings& settings = GetCostDistributionSettings();
    const int nCountB = settings.lCountB < 0 ? 0 : settings.lCountB > COST_LIST_SIZE ? COST_LIST_SIZE : settings.lCountB;
    const int nCountA = settings.lCountA < 0 ? 0 : settings.lCountA > COST_LIST_SIZE ? COST_LIST_SIZE : settings.lCountA;
    double (*table)[COST_ROWS] = GetCostDistributionTable();

    InitColorSteps();
    const ColorStep* pSteps = GetColorSteps();
    const LineStyleItem& source = GetColorStepSource();
    CPen apPens[COST_LAYERS];
    for (int n = 0; n < COST_LAYERS; ++n)
    {
        const int nStyle = PenStyleOf(&source);
        const int nWidth = n == 10 ? 1 : (source.m_nPenWidth > 0 ? (int)source.m_nPenWidth : 1);
        apPens[n].CreatePen(nStyle, nWidth, pSteps != NULL ? pSteps[n].crColor : RGB(255, 255, 255));
    }
    const COLORREF crInverse = InverseBaseColour();
    CPen inversePen;
    inversePen.CreatePen(PS_SOLID, 1, crInverse);

    // Geometry: over the main figure from the right edge leftwards over a
    // third of the width; in a figure of its own from the left edge.
    const bool bOnMain = (dwOptions & COST_OPTION_ON_MAIN) != 0;
    const int nTop = bOnMain ? (int)m_nDrawTop : (int)m_nDrawTop + 9;
    // dMaxRow is the longest total row, so it fills dLength exactly. On the main figure, a width
    // of 300 gives length 100, and a row of half the maximum ends 50 pixels left of the right
    // edge.
    const double dLength = bOnMain ? m_nDrawWidth / 3.0 : (double)m_nDrawWidth;
    const double dMax = result.dMaxRow >= 1.0 ? result.dMaxRow : 1.0;
    auto lineEnd = [&](double dValue) -> int {
        const int n = (int)(dValue / dMax * dLength);
        return bOnMain ? (int)m_nDrawRight - n : (int)m_nDrawLeft + n;
    };
    const int x0 = bOnMain ? (int)m_nDrawRight : (int)m_nDrawLeft;
    // The pens are local, and GDI does not delete a pen that is still selected, so the old one
    // must go back before the function ends.
    CPen* pOldPen = pDC->SelectObject(&inversePen);
    auto drawRow = [&](int r, int nLayer, CPen* pPen) {
        const double d = table[nLayer][r];
        if (d <= 0.0)
            return;
        pDC->SelectObject(pPen);
        pDC->MoveTo(x0, nTop + r);
        pDC->LineTo(lineEnd(d), nTop + r);
    };
    for (int r = 0; r < Z; ++r)
    {
        if (dwMode == COST_OPTION_LIST_A || dwMode == COST_OPTION_FIVE_BANDS)
        {
            // The total is drawn on every third row only and appears as a raster. The cumulated
            // layers shrink with rising j, so each later line covers the inner part of the longer
            // one before it.
            if (r % 3 == 0)
                drawRow(r, 0, r < result.lCloseRow ? &apPens[10] : &inversePen);
            for (int j = 1; j <= 9; ++j)
                drawRow(r, j, &apPens[j]);
            drawRow(r, 10, &apPens[0]);
        }
        else if (dwMode == COST_OPTION_LIST_B)
        {
            if (r % 3 == 0)
                drawRow(r, 10, &apPens[10]);
            // List B cumulates the other way, so the layers run downwards here to put the shorter
            // lines on top again.
            for (int j = 9; j >= 0; --j)
                drawRow(r, j, &apPens[j]);
        }
    }
    // The outlines of layers 9 down to 1 (both list modes): one point per
    // row at the end of the layer's line; an empty row ends the polyline.
    if (dwMode == COST_OPTION_LIST_A || dwMode == COST_OPTION_LIST_B)
    {
        pDC->SelectObject(&inversePen);
        std::vector<POINT> points;
        points.reserve((size_t)Z);
        for (int j = 9; j >= 1; --j)
        {
            points.clear();
            // The extra pass at r = Z reads as an empty row and so draws a run that reaches the
            // last row.
            for (int r = 0; r <= Z; ++r)
            {
                const double d = r < Z ? table[j][r] : 0.0;
                if (d > 0.0)
                {
                    const POINT pt = {lineEnd(d), nTop + r};
                    points.push_back(pt);
                    continue;
                }
                if (points.size() > 1)
                    pDC->Polyline(points.data(), (int)points.size());
                points.clear();
            }
        }
    }
    pDC->SelectObject(pOldPen);
    if (dwMode != COST_OPTION_FIVE_BANDS && result.lDate != 0)
        DrawCostStatistics(result, textRect, dCapital100, nCountA, nCountB);
    return 1;
}

// Stacks lines upwards from the bottom of textRect: the four text lines take rows 0 to 3, and the
// share boxes follow from row 4.
void CFigurePainter::DrawCostStatistics(const CostDistributionResult& result, const RECT& textRect, double dCapital100,
                                        int nCountA, int nCountB)
{
    CDC* pDC = m_pDC;
    const DWORD dwMode = LayerMode(GetDisplaySettings()->GetDisplayOptions());
    const CostDistributionSettings& settings = GetCostDistributionSettings();
    FontStyleItem* pFontItem = GetDisplaySettings()->GetFontMember(FONT_COST_CLOUD);
    PainterFontSelection font(pDC, pFontItem != NULL ? pFontItem->GetFont() : CPublicData::GetFallbackFont());
    const SIZE letter = PainterTextExtent(pDC, "A");
    const int nLine = letter.cy + 2;
    CString astrLines[4];
    CostStatisticsLines(result, dCapital100, astrLines);
    // The column is 16 letters wide, wider when a line needs it, so that
    // no text runs past the panel's right edge.
    int nWidth = 16 * letter.cx;
    for (const CString& strLine : astrLines)
    {
        const SIZE size = PainterTextExtent(pDC, strLine);
        nWidth = size.cx > nWidth ? (int)size.cx : nWidth;
    }
    const int nRight = textRect.right - 5;
    const int nLeft = nRight - nWidth;
    const COLORREF crText = InverseBaseColour();
    const int nOldMode = pDC->SetBkMode(TRANSPARENT);
    const COLORREF crOld = pDC->SetTextColor(crText);
    const ColorStep* pSteps = GetColorSteps();
    // nRow counts from the bottom edge, so a larger number sits higher.
    auto box = [&](int nRow, int nStep, const CString& strText) {
        RECT rect = {nLeft, textRect.bottom - (nRow + 1) * nLine, nRight, textRect.bottom - nRow * nLine};
        pDC->FillSolidRect(&rect, pSteps != NULL ? pSteps[nStep].crColor : RGB(0, 0, 0));
        pDC->Draw3dRect(&rect, crText, crText);
        pDC->TextOut(nLeft + 2, rect.top + 1, strText);
    };
    CString strText;
    if (dwMode == COST_OPTION_LIST_A)
    {
        int nRow = 3;
        for (int j = nCountA; j >= 1; --j)
        {
            if (result.adShareA[j] == 0.0)
                break;
            // Layer j begins at threshold j - 1, so the label reads the list one entry lower than
            // the share and the colour.
            strText.Format("%d天前%.2f%%", (int)settings.alListA[j - 1], result.adShareA[j]);
            box(++nRow, j, strText);
        }
    }
    else if (dwMode == COST_OPTION_LIST_B)
    {
        int nRow = 4;
        for (int j = 0; j < nCountB; ++j)
        {
            if (result.adShareB[j] == 0.0)
                break;
            strText.Format("%d天内%.2f%%", (int)settings.alListB[j], result.adShareB[j]);
            box(nRow++, j, strText);
        }
    }
    for (int n = 0; n < 4; ++n)
        pDC->TextOut(nLeft, textRect.bottom - (4 - n) * nLine, astrLines[n]);
    pDC->SetTextColor(crOld);
    pDC->SetBkMode(nOldMode);
}

// With no volume, dProfit is 0 and the lines show 0.00% and 100.00%.
void CFigurePainter::CostStatisticsLines(const CostDistributionResult& result, double dCapital100, CString* pLines)
{
    pLines[0].Format("成本分布日期：%d", (int)result.lDate);
    pLines[1].Format("获利盘：%.2f%%", result.dProfit * 100.0);
    pLines[2].Format("套牢盘：%.2f%%", (1.0 - result.dProfit) * 100.0);
    // This value and NaN both mean that no capital is known. Otherwise 5000 is written as 50.00万
    // and 2000000 as 2.00亿.
    if (dCapital100 == -2147483648.0 || dCapital100 != dCapital100)
        pLines[3] = "流通盘：-";
    else if (dCapital100 > 10000.0)
        pLines[3].Format("流通盘：%.2f亿", dCapital100 * 0.000001);
    else
        pLines[3].Format("流通盘：%.2f万", dCapital100 * 0.01);
}
