// CDrawQovSpeedLine: speed-resistance lines "阻速线": the rays of the
// box-and-fan grid through the ratio heights of anchor 2's bar, and the
// diagonal, extended to the figure border.
#pragma once
#include "chart/linestudies/DrawSpline.h"

class CDrawQovSpeedLine : public CDrawSpline
{
public:
    CDrawQovSpeedLine(const RECT& rect, CKqMinuteFigure* pFigure);
    virtual HCURSOR GetHandleCursor(int nHandle);
    virtual int TrackHandle(int nCode, int x, int y, CKqView* pView);
    virtual CLineSegment GetSegment(int i);
    virtual LPCSTR GetSection() const { return "QovSpeedLine"; }
};
