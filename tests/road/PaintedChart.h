// What a chart page painted, read from its picture: the panes between the
// divider bars, a line of one colour column by column, and the candles.
#pragma once
#include "road/GlyphReader.h"
#include <vector>

namespace road {

// The colours the chart pages paint in by default: the rising and the
// falling candles, the intraday price line and its average.
const DWORD CANDLE_RISING = 0xFF3C3C;
const DWORD CANDLE_FALLING = 0x00FFE6;
const DWORD PRICE_WHITE = 0xFFFFFF;
const DWORD AVERAGE_YELLOW = 0xFFFF54;

struct RowRange
{
    int nTop = 0, nBottom = 0;   // [nTop, nBottom)
};

// The bands of rows between the rows that are more than half the colour
// (the divider bars), each at least nMinRows high.
std::vector<RowRange> PanesBetweenBars(const Picture& picture, DWORD dwBar, int nMinRows);

// The bands of rows between the rules: rows that are more than four fifths
// one colour other than black (the frames of the panes).
std::vector<RowRange> PanesBetweenRules(const Picture& picture, int nMinRows);

// The rows of the colour in one column of a band: the topmost and the
// lowest; nTop = -1 when the column has none.
std::vector<RowRange> ColumnsOf(const Picture& picture, DWORD dwColour, const RowRange& band);

// The columns of a pane's frame: of the colours (other than black and the
// colours of the lines drawn in the pane) that fill a column over four
// fifths of the pane's rows, the one of the most such columns (the frame
// and the time grid's rules, not the view's border); its leftmost and
// rightmost column. False when no colour fills three columns.
bool FrameColumns(const Picture& picture, const RowRange& pane, int& xLeft, int& xRight,
                  const std::vector<DWORD>& lines = std::vector<DWORD>());

struct Candle
{
    int nLeft = 0, nRight = 0;   // [nLeft, nRight)
    int nHigh = 0, nLow = 0;     // the rows of the high (top) and the low (bottom)
    bool bRising = false;
    // Rows beyond the high (above) and the low (below) under lines drawn
    // over the candle (the averages, the high and low marks): the end may
    // lie as far out as that.
    int nHighHidden = 0, nLowHidden = 0;
};

// The candles of a band, left to right: runs of columns in the rising or
// the falling colour. Any colour but black and the candles' is a line drawn
// over them.
std::vector<Candle> CandlesOf(const Picture& picture, DWORD dwRising, DWORD dwFalling, const RowRange& band);

// The least-squares line y = a + b * v through the points; the largest
// distance of a point from it.
struct LineFit
{
    double a = 0, b = 0, dWorst = 0;
    static LineFit Through(const std::vector<double>& values, const std::vector<double>& rows);
};

} // namespace road
