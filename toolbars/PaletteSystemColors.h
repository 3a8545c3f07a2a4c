// PaletteSystemColors: the system colours and metrics the colour palette
// draws with, one program-wide record, built at start-up and refreshed when
// a palette window sees WM_SYSCOLORCHANGE.
#pragma once
#include "fw/afxwin.h"

struct PaletteSystemColors
{
    COLORREF clrBtnFace, clrBtnHilite, clrBtnShadow, clrBtnText, clr3DDkShadow;
    COLORREF clrBtnShadow2, clrBtnHilite2, clr3DLight;
    COLORREF clrSpare;   // the refresh leaves it as it is
    COLORREF clrActiveCaption, clrInactiveCaption, clrInactiveCaptionText, clrBackground, clrWindowFrame,
        clrHighlight, clrWindowText, clrGrayText, clrHighlightText;
    COLORREF clrHotLight;
    int cxEdge, cyEdge, cxBorder, cxScreen, cyScreen, cxVScroll, cxFrame, cyFrame, cxDlgFrame;
    BOOL bOldNT;   // Windows NT before version 5
    int nBitsPerPixel;

    PaletteSystemColors();
    void Refresh();
};

// The program's one record.
PaletteSystemColors& GetPaletteSystemColors();
