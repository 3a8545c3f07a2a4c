// CFrameButtonXP: draws the drop button of the flat combo box in the XP look:
// a tinted surface, the selection frame while hot or pressed, and the drop
// arrow in the middle.
#pragma once
#include "fw/afxwin.h"

class CFrameButtonXP
{
public:
    CFrameButtonXP();

    // The button's rectangle inside its owner's client area.
    void SetRect(const RECT& rect) { m_rect = rect; }
    const CRect& GetRect() const { return m_rect; }
    // Draws the button in pDC: bHot while the mouse is over the owner,
    // bPressed while its list is dropped, bEnabled as the owner.
    void Draw(CDC* pDC, bool bHot, bool bPressed, bool bEnabled) const;

    // The surface colour for the state (the frame is COLOR_HIGHLIGHT when
    // hot or pressed, else the surface colour).
    static COLORREF SurfaceColor(bool bHot, bool bPressed, bool bEnabled);

private:
    CRect m_rect;
};
