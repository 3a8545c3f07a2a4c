// Drawing helpers of the paint managers and the bars: stepped gradients,
// check marks and radio dots, cut-corner frames, text measuring, and the
// skin pictures read from the program's Face folder.
#pragma once
#include "fw/afxwin.h"

// A stepped linear gradient of at most nSteps bands (limited to the
// extent). Vertical gradients run from crFrom at the bottom row to crTo at
// the top; horizontal ones from crFrom at the left to crTo at the right.
void PaintGradientRect(CDC& dc, const RECT& rc, COLORREF crFrom, COLORREF crTo, bool bVertical,
    UINT nSteps = 256);
// A check mark of seven columns whose top-left lies at x, y; the lower
// edge in the inverted colour.
void PaintCheckMark(CDC& dc, int x, int y, COLORREF cr);
// A 6 by 6 dot at x, y over its shadow in the inverted colour.
void PaintRadioDot(CDC& dc, int x, int y, COLORREF cr);
// A one-pixel frame without its four corner pixels.
void PaintCutCornerFrame(CDC& dc, int x, int y, int cx, int cy, COLORREF crTopLeft, COLORREF crBottomRight);
// Every channel 255 minus its value, as the DC can show it.
COLORREF InvertedColor(CDC& dc, COLORREF cr);

// The single-line extent of the text in the font, at the origin.
CRect GetTextRect(CDC& dc, CFont* pFont, const CString& strText);
int GetTextWidth(CDC& dc, CFont* pFont, const CString& strText);

// The program's folder with a trailing backslash.
CString GetProgramDirectory();
// "<program folder>Face\<skin>\".
CString GetFaceDirectory(int nSkin);
// "<face folder>images\<file>".
CString GetSkinImagePath(const CString& strFile, int nSkin);
// Whether a skin file name may be opened: plain names only, no "\", "/",
// ":" or "..", so that a name taken from a text never reaches a file
// outside the images folder.
bool IsSafeSkinFileName(const CString& strFile);
// Stretches the whole picture file over the rectangle; false (nothing
// drawn) when the name is not safe or the file cannot be read.
bool DrawSkinImage(CDC* pDC, int x, int y, int cx, int cy, const CString& strFile, int nSkin);
// The skin picture name of a button text: the text before the first "("
// followed by the suffix; empty for an empty name part.
CString SkinFileForText(const CString& strText, const char* pszSuffix);
// Reads a .bmp file through the checked reader; when pPalette is given,
// also builds its palette.
bool LoadBitmapFile(CBitmap& bitmap, const CString& strPath, CPalette* pPalette);
