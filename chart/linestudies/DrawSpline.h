// CDrawSpline: the box-and-fan grid "上下甘线": the anchor box, horizontal
// and vertical lines at each ratio, rays from anchor 1 through the ratio
// points of the far edges, and the diagonal.
#pragma once
#include "chart/linestudies/DrawRatioLine.h"

class CDrawSpline : public CDrawRatioLine
{
public:
    CDrawSpline(const RECT& rect, CKqMinuteFigure* pFigure);
    virtual int GetHandleCount() { return 4 * PositiveCount() + 5; }
    virtual POINT* GetHandlePoint(POINT* pOut, int nHandle);
    virtual HCURSOR GetHandleCursor(int nHandle);
    virtual int TrackHandle(int nCode, int x, int y, CKqView* pView);
    virtual CLineSegment GetSegment(int i);
    virtual void DrawShape(CDC* pDC);
    virtual LPCSTR GetSection() const { return "spline"; }

protected:
    CDrawSpline(const RECT& rect, CKqMinuteFigure* pFigure, int);
    // Segment i of the full grid.
    CLineSegment GridSegment(int i);
};
