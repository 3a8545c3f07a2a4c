// CDrawFeiBoNaQi: Fibonacci time lines "费波拉契线": cycle lines at the
// Fibonacci bar offsets from anchor 1; anchor 2 always stands one bar
// after anchor 1 and the handles change heights only.
#pragma once
#include "chart/linestudies/DrawDengbi.h"

class CDrawFeiBoNaQi : public CDrawDengbi
{
public:
    CDrawFeiBoNaQi(const RECT& rect, CKqMinuteFigure* pFigure);
    virtual int TrackHandle(int nCode, int x, int y, CKqView* pView);
    virtual LPCSTR GetSection() const { return "FeiBoNaQi"; }
    virtual CString LabelText(int i) const;

protected:
    virtual void DrawStudy(CDC* pDC, const RECT* pClip);
};
