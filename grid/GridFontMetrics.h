// What the grid's one-line cell text needs of a font: its height and the
// widest characters (a text that surely fits its box is placed without
// being measured).
#pragma once

struct GridFontMetrics
{
    int nHeight;
    int nMaxAsciiWidth;     // the widest of the printable ASCII characters
    int nMaxCharWidth;      // the widest character of the font
};
