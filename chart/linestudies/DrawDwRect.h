// CDrawDwRect: the rectangle "矩形" over the two anchors, resized by its
// eight handles.
#pragma once
#include "chart/linestudies/DrawLineObj.h"

class CDrawDwRect : public CDrawLineObj
{
public:
    CDrawDwRect(const RECT& rect, CKqMinuteFigure* pFigure);
    virtual int GetHandleCount() { return 8; }
    virtual POINT* GetHandlePoint(POINT* pOut, int nHandle);
    virtual HCURSOR GetHandleCursor(int nHandle);
    virtual int TrackHandle(int nCode, int x, int y, CKqView* pView);
    virtual CLineSegment GetSegment(int i);
    virtual void DrawShape(CDC* pDC);
    virtual LPCSTR GetSection() const { return "dwrect"; }
    // The eight points of a rectangle: corners and edge middles.
    static POINT RectHandlePoint(const RECT& r, int nHandle);
};
