// CDrawArcLine2: concentric half circles "圆弧" around anchor 1, their radii
// ratios of the anchor distance.
#pragma once
#include "chart/linestudies/DrawRatioLine.h"

class CDrawArcLine2 : public CDrawRatioLine
{
public:
    CDrawArcLine2(const RECT& rect, CKqMinuteFigure* pFigure);
    virtual void SerializeTail(CArchive& ar);
    virtual int GetHandleCount() { return PositiveCount() + 3; }
    virtual POINT* GetHandlePoint(POINT* pOut, int nHandle);
    virtual int TrackHandle(int nCode, int x, int y, CKqView* pView);
    virtual int HitTestHandle(int x, int y, CKqView* pView, int nEndEdit, int nFlags);
    virtual CLineSegment GetSegment(int i);
    virtual void DrawShape(CDC* pDC);
    virtual LPCSTR GetSection() const { return "ArcLine2"; }

    double m_dRadius;
};
