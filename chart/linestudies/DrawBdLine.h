// CDrawBdLine: band lines "波段线", percentage lines with their own ratios.
#pragma once
#include "chart/linestudies/DrawPercentLine.h"

class CDrawBdLine : public CDrawPercentLine
{
public:
    CDrawBdLine(const RECT& rect, CKqMinuteFigure* pFigure);
    virtual LPCSTR GetSection() const { return "bdline"; }
};
