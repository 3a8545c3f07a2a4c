// BarSizeRecord: the sizes the library keeps for one bar in the bar state
// file, with the bar's row-position record (toolbars; empty for others).
#pragma once
#include "uilib/docking/UxControlBar.h"

struct BarSizeRecord
{
    DWORD nBarID = 59423;
    CPoint ptFloat = CPoint(0, 0);
    CSize sizeDockedH = CSize(200, 200);
    CSize sizeDockedV = CSize(200, 200);
    CSize sizeFloated = CSize(200, 200);
    RowPositionRecord rowPos;
    BYTE bFloating = 0;
};
