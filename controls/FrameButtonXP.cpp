// The drop button drawer of the flat combo box.
#include "controls/FrameButtonXP.h"
#include "controls/HlsColor.h"
#include "controls/PenSelector.h"
#include "controls/BrushSelector.h"

// Paints a combo box's drop button from three state flags and a stored rectangle; until SetRect
// supplies a non-empty one, Draw does nothing. The surface colour comes from SurfaceColor, and
// pressed outranks hot there.
CFrameButtonXP::CFrameButtonXP() : m_rect(0, 0, 0, 0) {}

COLORREF CFrameButtonXP::SurfaceColor(bool bHot, bool bPressed, bool bEnabled)
{
    if (bEnabled && bPressed)
        return HLSTransform(::GetSysColor(COLOR_HIGHLIGHT), 50, -50);
    if (bEnabled && bHot)
        return HLSTransform(::GetSysColor(COLOR_HIGHLIGHT), 70, -57);
    return HLSTransform(::GetSysColor(COLOR_BTNFACE), 20, 0);
}

void CFrameButtonXP::Draw(CDC* pDC, bool bHot, bool bPressed, bool bEnabled) const
{
    if (pDC == NULL || m_rect.IsRectEmpty())
        return;
    const COLORREF crFill = SurfaceColor(bHot, bPressed, bEnabled);
    // In the plain and disabled states the frame takes the fill colour, so no border shows.
    const COLORREF crFrame = (bEnabled && (bHot || bPressed)) ? ::GetSysColor(COLOR_HIGHLIGHT) : crFill;
    {
        CPenSelector pen(pDC->m_hDC, crFrame);
        CBrushSelector brush(pDC->m_hDC, crFill);
        pDC->Rectangle(m_rect);
    }
    // The arrow: three rows narrowing downwards around the middle.
    const COLORREF crArrow = !bEnabled ? ::GetSysColor(COLOR_GRAYTEXT)
                                       : (bHot || bPressed) ? RGB(0, 0, 0) : ::GetSysColor(COLOR_BTNTEXT);
    CPenSelector pen(pDC->m_hDC, crArrow);
    const int xMid = (m_rect.left + m_rect.right) / 2;
    const int yMid = (m_rect.top + m_rect.bottom) / 2;
    for (int i = 0; i < 3; ++i)
    {
        // LineTo leaves out its end point, so the rows are 5, 3 and 1 pixels wide. With xMid 108
        // they cover 105-109, 106-108 and 107.
        pDC->MoveTo(xMid - 3 + i, yMid - 1 + i);
        pDC->LineTo(xMid + 2 - i, yMid - 1 + i);
    }
}
