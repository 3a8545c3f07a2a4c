// One star of the star field: a member security placed by the values of two
// columns, and the tip record that the star figure fills for the page.
#pragma once
#include "fw/afx.h"
#include "formula/FormulaCell.h"

class StockEntry;

enum
{
    STAR_CLASS_RISING = 0,      // also: no quote
    STAR_CLASS_FALLING = 1,
    STAR_CLASS_UNCHANGED = 2,
    STAR_FLAG_SELECTED = 0x100,
    STAR_INSET = 8,             // stars lie 8 pixels inside the drawing area
};

#pragma pack(push, 1)
struct StarRecord
{
    StarRecord() : x(0.0), y(0.0), cClass(STAR_CLASS_RISING), wFlags(0), pStock(NULL) {}
    FormulaCell x;              // only the value is set
    FormulaCell y;
    BYTE cClass;
    WORD wFlags;
    StockEntry* pStock;         // null for an empty star
};
#pragma pack(pop)

// What the star figure fills for the view's tip: a title ("星空图" when
// empty), the lines of the stars under the point, and the X and Y values of
// the point.
struct StarTipRecord
{
    StarTipRecord() : nFlags(0) {}
    int nFlags;
    CString strTitle;
    CString strStars;
    CString strX;
    CString strY;
};
