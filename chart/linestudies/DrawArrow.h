// CDrawArrow: the up arrow "向上箭头" (key 30099) and the down arrow
// "向下箭头" (30100): a 12 x 18 pixel mark at anchor 1, moved as a whole.
#pragma once
#include "chart/linestudies/DrawDwRect.h"

class CDrawArrow : public CDrawLineObj
{
public:
    CDrawArrow(const RECT& rect, CKqMinuteFigure* pFigure, int nKey);
    virtual int GetHandleCount() { return 8; }
    virtual POINT* GetHandlePoint(POINT* pOut, int nHandle);
    virtual HCURSOR GetHandleCursor(int nHandle);
    virtual int HitTestHandle(int x, int y, CKqView* pView, int nEndEdit, int nFlags);
    virtual int TrackHandle(int nCode, int x, int y, CKqView* pView);
    virtual CLineSegment GetSegment(int i);
    virtual void DrawShape(CDC*) {}
    virtual int ShowProperties(int nCode, CKqView* pView);
    virtual LPCSTR GetSection() const { return m_nTypeKey == 30099 ? "UpArrow" : "DownArrow"; }
    BOOL IsUp() const { return m_nTypeKey == 30099; }

protected:
    virtual void DrawStudy(CDC* pDC, const RECT* pClip);
};
