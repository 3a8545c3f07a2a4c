// CDrawTrendLine: the segment "线段" between the two anchors, the model of
// the plain line tools.
#pragma once
#include "chart/linestudies/DrawLineObj.h"

class CDrawTrendLine : public CDrawLineObj
{
public:
    CDrawTrendLine(const RECT& rect, CKqMinuteFigure* pFigure);
    virtual int GetHandleCount() { return 2; }
    virtual POINT* GetHandlePoint(POINT* pOut, int nHandle);
    virtual CLineSegment GetSegment(int i);
    virtual void DrawShape(CDC* pDC);
    virtual int ShowProperties(int nCode, CKqView* pView);
    virtual LPCSTR GetSection() const { return "trendline"; }
    // The segment through the anchors with the study's open flags.
    CLineSegment AnchorSegment();
    static void DrawSegment(CDC* pDC, const CLineSegment& seg);
};
