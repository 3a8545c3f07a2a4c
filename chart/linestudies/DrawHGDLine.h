// CDrawHGDLine: the regression band "线性回归带": the fitted line and its
// parallels through the highest high above and the lowest low below it.
#pragma once
#include "chart/linestudies/DrawHGLine.h"

class CDrawHGDLine : public CDrawHGLine
{
public:
    CDrawHGDLine(const RECT& rect, CKqMinuteFigure* pFigure);
    virtual void SerializeTail(CArchive& ar);
    virtual int TrackHandle(int nCode, int x, int y, CKqView* pView);
    virtual CLineSegment GetSegment(int i);
    virtual void DrawShape(CDC* pDC);
    virtual LPCSTR GetSection() const { return "HGDLine"; }
    virtual void Recalculate();

    double m_dMaxAbove;
    double m_dMaxBelow;
    LineAnchorRecord m_upper;
    LineAnchorRecord m_lower;

protected:
    CDrawHGDLine(const RECT& rect, CKqMinuteFigure* pFigure, int);
    // The open flags of the outer lines.
    virtual DWORD OuterFlags() const { return 0; }
};
