/*
 * Gives the trend line both open ends and its own section of defaults.
 */
#include "chart/linestudies/DrawLongLine.h"

CDrawLongLine::CDrawLongLine(const RECT& rect, CKqMinuteFigure* pFigure) : CDrawTrendLine(rect, pFigure)
{
    m_dwStyle |= LINE_STYLE_LEFT_OPEN | LINE_STYLE_RIGHT_OPEN;
    LoadDefaults("LongLine");
}
