// CDrawRatioLine: a line study with a list of up to twelve ratios (stored
// after the base record); the entries that are not positive do not count.
#pragma once
#include "chart/linestudies/DrawLineObj.h"

enum
{
    LINE_RATIO_SLOTS = 12,
};

class CDrawRatioLine : public CDrawLineObj
{
public:
    CDrawRatioLine(const RECT& rect, CKqMinuteFigure* pFigure);
    virtual void SerializeTail(CArchive& ar);
    // Clears the list and takes the given defaults, then "Percent" of the
    // section.
    void InitRatios(const double* pDefaults, int nCount, LPCSTR lpszSection);
    // The number of positive entries.
    int PositiveCount() const;
    // Entry i when it is positive, else 0.
    double PositiveEntry(int i) const;
    // The pixel y of a value and of a bar position.
    int ValueY(double y) { return DataToPixel(m_anchors.x1, y).y; }
    int BarX(double x) { return DataToPixel(x, m_anchors.y1).x; }
    // Writes a label in the pen colour, top-left aligned and clipped.
    void DrawLabel(CDC* pDC, LPCSTR lpszText, const RECT& rect);

    double m_adRatios[LINE_RATIO_SLOTS];
};
