// Records of the Gann tools: the square's cells, the hexagon's labels and
// sides, and the parameter exchange records that the page view's dialogs
// edit in place.
#pragma once
#include "fw/afx.h"

#pragma pack(push, 1)

// One cell of the square.
struct GannCell
{
    long nNumber;          // 1 .. columns x rows
    char szText[24];       // price "%.3f"; the last byte stays 0
    float fDegrees;        // (number - 1) x 0.36
    float fPercentage;     // change against the start price, in percent
    RECT rect;             // in the drawing area, without the drag offset
};

enum : long
{
    GANN_MARK_MASK = 0x0F,     // mark state 0, 1 or 2
    GANN_LABEL_CURRENT = 0x10, // the number of the current price
};

// One number of the hexagon.
struct GannHexLabel
{
    long nNumber;
    long lFlags;
    RECT rect;             // the text of the last drawing, one pixel wider all round
};

// One side of a hexagon ring: its labels run from the start to the end vertex.
struct GannHexSide
{
    long nCount;
    GannHexLabel* pLabels; // owned
    POINT ptStart;
    POINT ptEnd;
};

struct GannSquareParams
{
    double dStartPrice;
    double dStep;
    long nCells;
    long nArrangement;     // 0 spiral, 1 ordinary
    long nAlgorithm;       // 0 resistance, 1 support
    long nShowNumbers;
};

struct GannHexagonParams
{
    double dStartPrice;
    double dFactor;
    long lDate;            // yyyymmdd
};

#pragma pack(pop)

enum
{
    GANN_SQUARE_ID = 30074,
    GANN_HEXAGON_ID = 30075,
    GANN_SQUARE_DIALOG_CODE = 112,
    GANN_HEXAGON_DIALOG_CODE = 113,
    GANN_SQUARE_MENU = 26091,
    GANN_HEXAGON_MENU = 26090,
    GANN_MAX_CELLS = 25,
    GANN_RINGS = 16,
};
