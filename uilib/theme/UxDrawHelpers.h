// Drawing helpers of the paint managers and the bars: stepped gradients,
// check marks and radio dots, cut-corner frames, text measuring, and the
// skin pictures read from the program's Face folder.
#pragma once
#include "fw/afxwin.h"
#include "fw/afxtempl.h"

class CArchive;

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

// Bitmaps, icons and colours. Every routine returns NULL, 0 or false on a
// GDI or memory failure and frees what it allocated.

// Copies the part of the bitmap (the whole bitmap when pPart is NULL) into a
// new bitmap: a bottom-up 32-bit DIB section whose pixels are returned
// through ppBits when ppBits is given, else a bitmap compatible with the
// screen. The source must not be selected into a DC. NULL when the part is
// empty or does not lie inside the bitmap.
HBITMAP CopyBitmapPart(HBITMAP hSource, const RECT* pPart, void** ppBits);
// Deletes the target's bitmap and attaches the copy.
bool CopyBitmapPartTo(CBitmap& target, HBITMAP hSource, const RECT* pPart, void** ppBits);
// A GMEM_FIXED block with the bitmap's BITMAPINFOHEADER, its colour table
// (1 << bit count entries at 8 bits or less) and its pixels as GetDIBits
// gives them with the palette selected (the default palette when NULL).
HGLOBAL BitmapToPackedDib(HBITMAP hBitmap, HPALETTE hPalette);
// The bitmap picture format of archives: a 14-byte BITMAPFILEHEADER and the
// packed bitmap. Storing writes *phBitmap (a header of 14 bytes alone when
// there is no bitmap, and false). Loading with nSize 0 reads the file header
// first (type "BM"; a size of 14 means no picture: false); with nSize given
// it reads those bytes of packed bitmap. The bytes read are checked like a
// .bmp file (CheckDibBytes) before a DIB section is made of them; damaged
// bytes give false with *phBitmap NULL. Archive exceptions (an archive that
// ends early) pass to the caller.
bool SerializeBitmap(CArchive& ar, HBITMAP* phBitmap, DWORD nSize);
// A bitmap of the picture format from bytes in memory; NULL when damaged.
HBITMAP LoadBitmapFromImage(const void* pData, size_t nSize);
// Writes (bLoad false) or reads a picture file through SerializeBitmap;
// every file or archive exception gives false.
bool SaveOrLoadBitmapFile(LPCSTR lpszPath, bool bLoad, HBITMAP* phBitmap);
// A bitmap from a resource holding a picture file image; NULL on failure.
HBITMAP LoadBitmapResource(HINSTANCE hInstance, HRSRC hResource);
// The same by name and type; hInstance NULL takes the resource module.
HBITMAP LoadBitmapResourceByName(LPCSTR lpszName, LPCSTR lpszType, HINSTANCE hInstance);
// Replaces the bitmap by a screen-compatible one of cx by cy, filled with
// the brush (when given), with the old picture at its top-left corner.
bool ResizeBitmapCanvas(CBitmap& bitmap, int cx, int cy, CBrush* pFill);
// An icon of the part (the whole bitmap when NULL) in which crTransparent is
// transparent. With bMapSysColors, the greys 0x808080, 0xC0C0C0 and
// 0xDFDFDF become the button shadow, face and 3-D light colours.
HICON IconFromBitmap(HBITMAP hBitmap, COLORREF crTransparent, const RECT* pPart, bool bMapSysColors);
// Empties the map and counts how often each colour (as a COLORREF) occurs
// in the bitmap; the number of pixels examined, 0 on failure.
typedef CMap<COLORREF, COLORREF, UINT, UINT> CUxColorCountMap;
UINT CountBitmapColors(HBITMAP hBitmap, CUxColorCountMap& counts);
// The bitmap's bit count; at 8 bits or less the array receives its colour
// table as COLORREFs (repeated entries dropped, the first kept, when
// bUnique). 0 on failure.
typedef CArray<COLORREF, COLORREF> CUxColorArray;
int GetBitmapColorTable(HBITMAP hBitmap, CUxColorArray& colors, bool bUnique);
// Fills the area; unless bAreaOnly, fills the page and draws a one-pixel
// line in crEdge along the page's side nSide (1 top, 2 bottom, 4 left,
// 8 right; the line lies on the page's outermost pixels).
void FillAreaAndEdge(CDC& dc, const RECT& rcArea, const RECT& rcPage, int nSide, bool bAreaOnly,
    COLORREF crArea, COLORREF crPage, COLORREF crEdge);

// Small 16 by 16 colour icons of colour pickers and buttons (NULL on
// failure): a square filled with the colour; a frame two pixels thick in the
// colour; a black letter in the top 12 rows over a 3-pixel bar of the colour.
HICON MakeColorSquareIcon(COLORREF cr);
HICON MakeColorFrameIcon(COLORREF cr);
HICON MakeLetterColorIcon(COLORREF cr, HFONT hFont, char chLetter);

// Dispatches the waiting messages of the chosen kinds (WM_NCPAINT,
// WM_ERASEBKGND, WM_PAINT); false when WM_QUIT came.
bool PassPaintMessages(bool bNcPaint = true, bool bErase = true, bool bPaint = true);
// Lets the parent erase the window's background into the DC (clipped to
// pClip, in the window's coordinates, when given); the parent's answer.
LRESULT PaintParentBackground(HWND hWnd, HDC hDC, const RECT* pClip = NULL);
