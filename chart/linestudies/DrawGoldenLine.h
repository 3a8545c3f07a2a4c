// CDrawGoldenLine: golden section lines "黄金分割线": percentage lines at the
// golden ratios, labelled with the ratio; the ratio handles move the study.
#pragma once
#include "chart/linestudies/DrawPercentLine.h"

class CDrawGoldenLine : public CDrawPercentLine
{
public:
    CDrawGoldenLine(const RECT& rect, CKqMinuteFigure* pFigure);
    virtual int GetHandleCount() { return PositiveCount() + 2; }
    virtual POINT* GetHandlePoint(POINT* pOut, int nHandle);
    virtual HCURSOR GetHandleCursor(int nHandle);
    virtual int TrackHandle(int nCode, int x, int y, CKqView* pView);
    virtual LPCSTR GetSection() const { return "GoldenLine"; }
    virtual CString LabelText(double r) const;
};
