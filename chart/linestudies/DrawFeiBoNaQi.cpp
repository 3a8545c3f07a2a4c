/*
 * Places cycle lines at fixed bar offsets by holding the anchors one unit apart, so that a ratio
 * equals its offset in bars. DrawStudy enforces that distance before the inherited drawing reads
 * the anchors, and TrackHandle lets the mouse change heights only.
 */
#include "chart/linestudies/DrawFeiBoNaQi.h"

namespace {
const double FIBONACCI_DEFAULTS[] = {1, 2, 3, 5, 8, 13, 21, 34, 55, 89, 144, 233};
}

CDrawFeiBoNaQi::CDrawFeiBoNaQi(const RECT& rect, CKqMinuteFigure* pFigure) : CDrawDengbi(rect, pFigure, 0)
{
    LoadDefaults("FeiBoNaQi");
    InitRatios(FIBONACCI_DEFAULTS, 12, "FeiBoNaQi");
}

void CDrawFeiBoNaQi::DrawStudy(CDC* pDC, const RECT* pClip)
{
    // With x1 = 40 and x2 = 41, ratio 8 gives 40 + 1 * 8 = 48.
    if (m_anchors.x2 != m_anchors.x1 + 1)
        m_anchors.x2 = m_anchors.x1 + 1;
    CDrawDengbi::DrawStudy(pDC, pClip);
}

CString CDrawFeiBoNaQi::LabelText(int i) const
{
    CString s;
    if (i >= 3 && i <= 11 && PositiveEntry(i - 2) > 0)
        s.Format("%i", (int)PositiveEntry(i - 2));
    return s;
}

int CDrawFeiBoNaQi::TrackHandle(int nCode, int x, int y, CKqView* pView)
{
    if (nCode < 0)
        return CDrawLineObj::TrackHandle(nCode, x, y, pView);
    if (nCode != 1 && nCode != 2)
        return 0;
    const double x2 = m_anchors.x2 == m_anchors.x1 ? m_anchors.x1 + 1 : m_anchors.x2;
    CRect rect = m_rect;
    if (nCode == 1)
    {
        // x comes from the anchor, not the mouse, so a sideways drag has no effect.
        rect.left = DataToPixel(m_anchors.x1, m_anchors.y1).x;
        rect.top = y;
    }
    else
    {
        rect.right = DataToPixel(x2, m_anchors.y2).x;
        rect.bottom = y;
    }
    SetRect(&rect, pView);
    return 1;
}
