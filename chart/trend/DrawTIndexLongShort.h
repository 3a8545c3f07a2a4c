// CDrawTIndexLongShort: the long/short pane of the market-breadth page,
// "[大盘-多空指标]": per minute the members above less those below their
// previous close. A constant series shows the frame and grid only.
#pragma once
#include "chart/trend/DrawTIndexLine.h"

class CDrawTIndexLongShort : public CDrawTIndexLine
{
public:
    explicit CDrawTIndexLongShort(const RECT& rect);
    virtual ~CDrawTIndexLongShort();
};
