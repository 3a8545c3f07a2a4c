// CDrawTIndexADL: the ADL pane of the market-breadth page, "[大盘-ADL指标]":
// the advance/decline line of the index's members, one value per minute.
#pragma once
#include "chart/trend/DrawTIndexLine.h"

class CDrawTIndexADL : public CDrawTIndexLine
{
public:
    explicit CDrawTIndexADL(const RECT& rect);
    virtual ~CDrawTIndexADL();
};
