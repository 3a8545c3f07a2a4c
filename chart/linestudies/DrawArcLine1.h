// CDrawArcLine1: the half ellipse "圆弧" centred below or above anchor 2 at
// the height of anchor 1, the half that holds anchor 2.
#pragma once
#include "chart/linestudies/DrawTrendLine.h"

class CDrawArcLine1 : public CDrawTrendLine
{
public:
    CDrawArcLine1(const RECT& rect, CKqMinuteFigure* pFigure);
    virtual void DrawShape(CDC* pDC);
    virtual int HitTestHandle(int x, int y, CKqView* pView, int nEndEdit, int nFlags);
    virtual LPCSTR GetSection() const { return "ArcLine1"; }
};
