// CDrawHGLine: the regression line "线性回归": the least-squares line of the
// closes of the bars between the anchors, fitted when a handle is dragged.
#pragma once
#include "chart/linestudies/DrawLineObj.h"

class CDrawHGLine : public CDrawLineObj
{
public:
    CDrawHGLine(const RECT& rect, CKqMinuteFigure* pFigure);
    virtual void SerializeTail(CArchive& ar);
    virtual int GetHandleCount() { return 2; }
    virtual POINT* GetHandlePoint(POINT* pOut, int nHandle);
    virtual int TrackHandle(int nCode, int x, int y, CKqView* pView);
    virtual CLineSegment GetSegment(int i);
    virtual void DrawShape(CDC* pDC);
    virtual int ShowProperties(int nCode, CKqView* pView);
    virtual LPCSTR GetSection() const { return "HGLine"; }
    // Fits the line to the closes of the bars between the anchors.
    virtual void Recalculate();

    LineAnchorRecord m_fitted;

protected:
    CDrawHGLine(const RECT& rect, CKqMinuteFigure* pFigure, int);
    void CopyAnchorsToFitted();
    // The fit over the bars f..h: intercept a and slope b; false without
    // bars or without a fit.
    bool Fit(int* pFirst, int* pCount, double* pA, double* pB);
    static void SerializeLine(CArchive& ar, LineAnchorRecord& line);
    CLineSegment LineSegmentOf(const LineAnchorRecord& line, DWORD dwFlags);
};
