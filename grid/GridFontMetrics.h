// What the grid's one-line cell text needs of a font: its height, the
// widest characters (a text that surely fits its box is placed without
// being measured) and the advance of each printable ASCII character (a
// text of those is measured without asking the font).
#pragma once

struct GridFontMetrics
{
    enum
    {
        FIRST_ASCII = 0x20,
        ASCII_COUNT = 0x7F - 0x20,
    };
    int nHeight;
    int nMaxAsciiWidth;     // the widest of the printable ASCII characters
    int nMaxCharWidth;      // the widest character of the font
    bool bAdvances;         // anAdvances holds the font's advances
    int anAdvances[ASCII_COUNT];
};
