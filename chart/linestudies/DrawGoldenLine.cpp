/*
 * Labels percentage lines with their ratios and gives them handles. Handles 1 and 2 reshape the
 * study through the anchors, and the others shift it as a whole.
 */
#include "chart/linestudies/DrawGoldenLine.h"

namespace {
const double GOLDEN_DEFAULTS[] = {0.236, 0.382, 0.5, 0.618, 1.618, 2.618};
}

CDrawGoldenLine::CDrawGoldenLine(const RECT& rect, CKqMinuteFigure* pFigure) : CDrawPercentLine(rect, pFigure, 0)
{
    LoadDefaults("GoldenLine");
    InitRatios(GOLDEN_DEFAULTS, 6, "GoldenLine");
}

CString CDrawGoldenLine::LabelText(double r) const
{
    CString s;
    s.Format("%.3f", r);
    return s;
}

POINT* CDrawGoldenLine::GetHandlePoint(POINT* pOut, int nHandle)
{
    pOut->x = pOut->y = -1;
    if (nHandle == 1 || nHandle == 2)
        *pOut = AnchorPixel(nHandle);
    else if (nHandle >= 3 && nHandle <= 14)
        *pOut = DiagonalCrossing(PositiveEntry(nHandle - 3), nHandle);
    return pOut;
}

HCURSOR CDrawGoldenLine::GetHandleCursor(int nHandle)
{
    if (nHandle == 1 || nHandle == 2)
        return SystemCursor(IDC_SIZENWSE);
    if (nHandle == 3)
        return SystemCursor(IDC_ARROW);
    return SystemCursor(IDC_SIZEALL);
}

int CDrawGoldenLine::TrackHandle(int nCode, int x, int y, CKqView* pView)
{
    if (nCode == 1 || nCode == 2)
        return CDrawLineObj::TrackHandle(nCode, x, y, pView);
    // Codes from 3 up, and 0, become -1, the code that makes the base class offset the whole
    // rectangle; negative codes pass unchanged.
    return CDrawLineObj::TrackHandle(nCode < 0 ? nCode : -1, x, y, pView);
}
