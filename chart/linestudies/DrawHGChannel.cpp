/*
 * Opens the band's outer lines rightwards, before saved settings can override that.
 */
#include "chart/linestudies/DrawHGChannel.h"

CDrawHGChannel::CDrawHGChannel(const RECT& rect, CKqMinuteFigure* pFigure) : CDrawHGDLine(rect, pFigure, 0)
{
    m_dwStyle |= LINE_STYLE_RIGHT_OPEN;
    LoadDefaults("HGChannel");
}
