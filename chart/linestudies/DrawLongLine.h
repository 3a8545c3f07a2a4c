// CDrawLongLine: the straight line "直线" through both anchors, open at both
// ends so that it crosses the whole figure.
#pragma once
#include "chart/linestudies/DrawTrendLine.h"

class CDrawLongLine : public CDrawTrendLine
{
public:
    CDrawLongLine(const RECT& rect, CKqMinuteFigure* pFigure);
    virtual LPCSTR GetSection() const { return "LongLine"; }
};
