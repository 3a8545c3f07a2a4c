// CFontSelector: selects a stock font (and optionally a text colour) into a
// DC; the destructor puts back what was there before.
#pragma once
#include "fw/FwDefs.h"

// The text colour value that leaves the DC's text colour alone.
const COLORREF FONTSELECTOR_KEEP_COLOR = 0xFF000000;

class CFontSelector
{
public:
    CFontSelector(HDC hDC, int nStockObject = DEFAULT_GUI_FONT, COLORREF crText = FONTSELECTOR_KEEP_COLOR);
    ~CFontSelector();

    // Selects a copy of the current font with another face name, unless the
    // face is already that one (case-insensitive).
    void SetFaceName(LPCSTR lpszFace);
    void SetTextColor(COLORREF crText);
    COLORREF GetTextColor() const { return ::GetTextColor(m_hDC); }

private:
    HFONT m_hFont;          // the font created or selected
    HDC m_hDC;
    HGDIOBJ m_hOldObject;   // null when nothing was selected
    COLORREF m_crOldText;   // -1 while the text colour is unchanged
    BOOL m_bOwnFont;

    CFontSelector(const CFontSelector&) = delete;
    CFontSelector& operator=(const CFontSelector&) = delete;
};
