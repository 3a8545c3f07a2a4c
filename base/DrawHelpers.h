// Free drawing helpers of the chart library; the ones that take their
// colours from the display settings are members of CPublicData.
#pragma once
#include "fw/afx.h"
#include "fw/afxgdi.h"

class CDC;

// One-unit bands from crFrom to crTo across the rectangle: columns left to
// right (bColumns), else rows top to bottom. Band k of n has each channel at
// from + (to - from) * k / n. Nothing for an empty rectangle, one drawn
// from right to left or bottom to top, or one starting at a negative
// coordinate.
void FillGradientBands(CDC* pDC, const RECT* pRect, COLORREF crFrom, COLORREF crTo, bool bColumns);
