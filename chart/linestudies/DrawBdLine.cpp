/*
 * Sets up a percentage-line study with three default ratios and its own profile section.
 */
#include "chart/linestudies/DrawBdLine.h"

namespace {
const double BAND_DEFAULTS[] = {0.25, 0.33, 0.5};
}

CDrawBdLine::CDrawBdLine(const RECT& rect, CKqMinuteFigure* pFigure) : CDrawPercentLine(rect, pFigure, 0)
{
    LoadDefaults("bdline");
    InitRatios(BAND_DEFAULTS, 3, "bdline");
}
