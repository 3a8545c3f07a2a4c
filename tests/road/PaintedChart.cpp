/*
 * Measures a captured chart picture by counting pixels of exact colours. A caller cuts the picture
 * into panes at their bars or rules, then passes a pane as the band in which columns are searched.
 * ColumnsOf gives the rows a colour covers in each column, and CandlesOf joins such columns into
 * candles, whose ends LineFit can hold against a price scale. Row ranges exclude their bottom row,
 * while a candle's nLow is its last row.
 */
#include "road/PaintedChart.h"
#include <algorithm>
#include <cmath>
#include <climits>
#include <map>

namespace road {

std::vector<RowRange> PanesBetweenBars(const Picture& picture, DWORD dwBar, int nMinRows)
{
    std::vector<RowRange> panes;
    RowRange pane;
    pane.nTop = 0;
    // The step past the last row counts as a bar and closes the bottom pane. With 100 rows, a bar
    // at row 50 and nMinRows 10, the panes are [0, 50) and [51, 100).
    for (int y = 0; y <= picture.nHeight; y++)
    {
        bool bBar = y == picture.nHeight;
        if (!bBar)
        {
            int n = 0;
            for (int x = 0; x < picture.nWidth; x++)
                n += picture.At(x, y) == dwBar ? 1 : 0;
            bBar = n > picture.nWidth / 2;
        }
        if (bBar)
        {
            pane.nBottom = y;
            if (pane.nBottom - pane.nTop >= nMinRows)
                panes.push_back(pane);
            pane.nTop = y + 1;
        }
    }
    return panes;
}

std::vector<RowRange> PanesBetweenRules(const Picture& picture, int nMinRows)
{
    std::vector<RowRange> panes;
    RowRange pane;
    pane.nTop = 0;
    for (int y = 0; y <= picture.nHeight; y++)
    {
        bool bRule = y == picture.nHeight;
        if (!bRule)
        {
            std::map<DWORD, int> counts;
            for (int x = 0; x < picture.nWidth; x++)
                counts[picture.At(x, y)]++;
            // Black is left out, or an empty row would end a pane. In a picture 200 wide, 160
            // pixels of a colour are not enough and 161 are.
            for (const auto& count : counts)
                bRule = bRule || (count.first != 0 && count.second > picture.nWidth * 4 / 5);
        }
        if (bRule)
        {
            pane.nBottom = y;
            if (pane.nBottom - pane.nTop >= nMinRows)
                panes.push_back(pane);
            pane.nTop = y + 1;
        }
    }
    return panes;
}

std::vector<RowRange> ColumnsOf(const Picture& picture, DWORD dwColour, const RowRange& band)
{
    std::vector<RowRange> columns(picture.nWidth);
    for (int x = 0; x < picture.nWidth; x++)
    {
        RowRange& column = columns[x];
        column.nTop = -1;
        for (int y = band.nTop; y < band.nBottom; y++)
            if (picture.At(x, y) == dwColour)
            {
                // The range spans gaps: the colour at rows 10 and 14 alone gives [10, 15).
                if (column.nTop < 0)
                    column.nTop = y;
                column.nBottom = y + 1;
            }
    }
    return columns;
}

bool FrameColumns(const Picture& picture, const RowRange& pane, int& xLeft, int& xRight,
                  const std::vector<DWORD>& lines)
{
    std::map<DWORD, std::vector<int>> rules;
    const int nRows = pane.nBottom - pane.nTop;
    for (int x = 0; x < picture.nWidth && nRows > 0; x++)
    {
        std::map<DWORD, int> counts;
        for (int y = pane.nTop; y < pane.nBottom; y++)
            counts[picture.At(x, y)]++;
        // Of 100 rows, 81 pass (405 > 400) and 80 do not.
        for (const auto& count : counts)
            if (count.first != 0 && std::find(lines.begin(), lines.end(), count.first) == lines.end() &&
                count.second * 5 > nRows * 4)
                rules[count.first].push_back(x);
    }
    const std::vector<int>* pBest = NULL;
    // On a tie the lower colour value stays, as the map is walked in rising order and only a
    // longer list replaces the best.
    for (const auto& rule : rules)
        if (pBest == NULL || rule.second.size() > pBest->size())
            pBest = &rule.second;
    if (pBest == NULL || pBest->size() < 3)
        return false;
    // The columns were added from left to right, so the list's ends are the outermost ones.
    xLeft = pBest->front();
    xRight = pBest->back();
    return true;
}

std::vector<Candle> CandlesOf(const Picture& picture, DWORD dwRising, DWORD dwFalling, const RowRange& band)
{
    const std::vector<RowRange> rising = ColumnsOf(picture, dwRising, band);
    const std::vector<RowRange> falling = ColumnsOf(picture, dwFalling, band);
    std::vector<Candle> candles;
    int nKind = 0;   // of the open candle: 1 rising, 2 falling
    for (int x = 0; x <= picture.nWidth; x++)
    {
        // Rising wins in a column with both colours. A candle starts only where the kind changes,
        // so two of one colour with no free column between them come out as one.
        const int nHere = x == picture.nWidth ? 0 : rising[x].nTop >= 0 ? 1 : falling[x].nTop >= 0 ? 2 : 0;
        if (nHere != nKind && nKind != 0)
            candles.back().nRight = x;
        if (nHere != 0 && nHere != nKind)
        {
            Candle candle;
            candle.nLeft = x;
            candle.bRising = nHere == 1;
            candle.nHigh = INT_MAX;
            candle.nLow = -1;
            candles.push_back(candle);
        }
        if (nHere != 0)
        {
            const RowRange& column = nHere == 1 ? rising[x] : falling[x];
            candles.back().nHigh = std::min(candles.back().nHigh, column.nTop);
            candles.back().nLow = std::max(candles.back().nLow, column.nBottom - 1);
        }
        nKind = nHere;
    }
    // The rows of other colours next beyond each end, in the columns that
    // reach it.
    const int MAX_HIDDEN = 6;
    auto drawnOver = [&](int x, int y) {
        const DWORD dw = picture.At(x, y);
        return dw != 0 && dw != dwRising && dw != dwFalling;
    };
    for (Candle& candle : candles)
        for (int x = candle.nLeft; x < candle.nRight; x++)
        {
            const RowRange& column = candle.bRising ? rising[x] : falling[x];
            if (column.nTop < 0)
                continue;
            int n = 0;
            // Only columns that reach the high are searched, since a line above a shorter column
            // hides nothing of the end. With the high at row 50, a line's colour at rows 49 and 48
            // and black at 47, n becomes 2.
            if (column.nTop == candle.nHigh)
            {
                while (n < MAX_HIDDEN && candle.nHigh - n - 1 >= band.nTop && drawnOver(x, candle.nHigh - n - 1))
                    n++;
                candle.nHighHidden = std::max(candle.nHighHidden, n);
            }
            n = 0;
            if (column.nBottom - 1 == candle.nLow)
            {
                while (n < MAX_HIDDEN && candle.nLow + n + 1 < band.nBottom && drawnOver(x, candle.nLow + n + 1))
                    n++;
                candle.nLowHidden = std::max(candle.nLowHidden, n);
            }
        }
    return candles;
}

LineFit LineFit::Through(const std::vector<double>& values, const std::vector<double>& rows)
{
    LineFit fit;
    const size_t n = std::min(values.size(), rows.size());
    if (n < 2)
        return fit;
    double sv = 0, sy = 0, svv = 0, svy = 0;
    for (size_t i = 0; i < n; i++)
    {
        sv += values[i];
        sy += rows[i];
        svv += values[i] * values[i];
        svy += values[i] * rows[i];
    }
    // Zero when all values are equal, which leaves the fit at zeros. Values 1, 2, 3 at rows 10, 8,
    // 6 give d = 42 - 36 = 6, b = (132 - 144) / 6 = -2 and a = (24 + 12) / 3 = 12.
    const double d = n * svv - sv * sv;
    if (d == 0)
        return fit;
    fit.b = (n * svy - sv * sy) / d;
    fit.a = (sy - fit.b * sv) / n;
    for (size_t i = 0; i < n; i++)
        fit.dWorst = std::max(fit.dWorst, std::fabs(fit.a + fit.b * values[i] - rows[i]));
    return fit;
}

} // namespace road
