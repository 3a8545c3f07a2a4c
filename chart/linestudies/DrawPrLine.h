// CDrawPrLine: parallel lines "平行线": the anchor line and parallels at a
// base distance in pixels (and at that distance times each ratio),
// measured perpendicular to the anchor line at anchor 1.
#pragma once
#include "chart/linestudies/DrawRatioLine.h"

class CDrawPrLine : public CDrawRatioLine
{
public:
    CDrawPrLine(const RECT& rect, CKqMinuteFigure* pFigure);
    virtual void SerializeTail(CArchive& ar);
    virtual int SetRect(const RECT* pRect, CKqView* pView);
    virtual int GetHandleCount() { return PositiveCount() + 3; }
    virtual POINT* GetHandlePoint(POINT* pOut, int nHandle);
    virtual HCURSOR GetHandleCursor(int nHandle);
    virtual int TrackHandle(int nCode, int x, int y, CKqView* pView);
    virtual CLineSegment GetSegment(int i);
    virtual void DrawShape(CDC* pDC);
    virtual LPCSTR GetSection() const { return "prline"; }
    CStraightLine AnchorLine() const;

    long m_nBaseDistance;
};
