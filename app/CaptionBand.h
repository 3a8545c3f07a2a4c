// The main frame's caption band: the menu bar's free strip between its last
// title and its window buttons shows the program's caption (the system
// caption is hidden) and answers the mouse as a caption would. These are
// the menu bar's extension hooks.
#pragma once
#include "fw/afxwin.h"

class CUxToolControlBar;

// Paints the caption look (PaintCaptionBar) into the band, with the page
// frame's default title and subtitle. 0.
int PaintCaptionBandHook(CUxToolControlBar* pBar, CDC* pDC, RECT* pRect, int nReserved, int, int);
// The main frame's link buttons are laid out and drawn at the band's right
// end; a press on one runs it (kind 9999: the trading bar shows or hides).
// Elsewhere a left press drags a frame that is not maximized (WM_NCLBUTTONDOWN on
// HTCAPTION posted to it); a double click maximizes a restored frame and
// restores a maximized one, then repaints the band. TRUE when taken.
BOOL OnCaptionBarMouse(CUxToolControlBar* pBar, UINT nFlags, int x, int y, RECT* prcHookArea, UINT nMsg);
