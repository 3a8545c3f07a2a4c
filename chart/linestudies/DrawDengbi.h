// CDrawDengbi: cycle lines "周期线": vertical lines at anchor 1 and at each
// multiple (ratio) of the bar distance between the anchors.
#pragma once
#include "chart/linestudies/DrawRatioLine.h"

class CDrawDengbi : public CDrawRatioLine
{
public:
    CDrawDengbi(const RECT& rect, CKqMinuteFigure* pFigure);
    virtual int GetHandleCount() { return PositiveCount(); }
    virtual POINT* GetHandlePoint(POINT* pOut, int nHandle);
    virtual HCURSOR GetHandleCursor(int nHandle);
    virtual CLineSegment GetSegment(int i);
    virtual void DrawShape(CDC* pDC);
    virtual LPCSTR GetSection() const { return "dengbi"; }
    // The label of segment i, or "" for none.
    virtual CString LabelText(int i) const;

protected:
    CDrawDengbi(const RECT& rect, CKqMinuteFigure* pFigure, int);
};
