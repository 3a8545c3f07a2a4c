// CColorPalettePopupWnd: the colour palette as a drop-down: it places
// itself next to an anchor rectangle and, losing activation, chooses the
// colour last highlighted.
#pragma once
#include "toolbars/KqPalDropColorPaletteWnd.h"

// Style bit of ShowPopup: below the anchor, left-aligned (else to its right).
const DWORD KQPAL_BELOW_ANCHOR = 0x0001;

class CColorPalettePopupWnd : public CKqPalDropColorPaletteWnd
{
public:
    CColorPalettePopupWnd();
    virtual ~CColorPalettePopupWnd();

    // Places and creates the popup for a client area cx by cy; 1 when the
    // window exists and has the focus.
    virtual BOOL ShowPopup(DWORD dwStyle, const RECT* pAnchor, CWnd* pNotify, COLORREF crColor, int cx, int cy,
        int nIgnored = 0);
    // The window rectangle ShowPopup takes for the anchor within the work area.
    static CRect PlacePopup(DWORD dwStyle, const RECT& rcAnchor, int cx, int cy, const RECT& rcWork);

protected:
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
};
