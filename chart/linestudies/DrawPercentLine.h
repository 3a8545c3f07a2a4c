// CDrawPercentLine: percentage lines "百分比线": horizontal lines at both
// anchors and at each ratio of the height between them, with their labels.
// The model of the ratio-line tools.
#pragma once
#include "chart/linestudies/DrawRatioLine.h"

class CDrawPercentLine : public CDrawRatioLine
{
public:
    CDrawPercentLine(const RECT& rect, CKqMinuteFigure* pFigure);
    virtual int GetHandleCount() { return PositiveCount() + 3; }
    virtual POINT* GetHandlePoint(POINT* pOut, int nHandle);
    virtual HCURSOR GetHandleCursor(int nHandle);
    virtual int TrackHandle(int nCode, int x, int y, CKqView* pView);
    virtual CLineSegment GetSegment(int i);
    virtual void DrawShape(CDC* pDC);
    virtual LPCSTR GetSection() const { return "PercentLine"; }
    // The label of ratio line i (i > 2).
    virtual CString LabelText(double r) const;

protected:
    CDrawPercentLine(const RECT& rect, CKqMinuteFigure* pFigure, int);
    // The crossing of the diagonal with the line of ratio r.
    POINT DiagonalCrossing(double r, int nSegment);
};
