// The program's caption look, drawn by the main frame's caption band and by
// the chart title bands: face and caption bitmaps stretched over a band,
// the title and subtitle centred on them, the version string beside them.
// Bitmaps come from Face\<n>\images\ and from Setting\ (title_*.bmp) and
// are read once each.
#pragma once
#include "fw/afxwin.h"

// The executable's folder with a trailing backslash.
CString GetExeFolder();
// <exe folder>Face\<n>\ and <exe folder>Face\<n>\images\<name>.
CString GetFaceFolder(int nFace);
CString GetFaceImagePath(LPCSTR lpszName, int nFace);
// The whole bitmap stretched into the rectangle (SRCCOPY).
void StretchBitmapTo(CDC* pDC, int x, int y, int cx, int cy, CBitmap* pBitmap);
// A face image stretched into the rectangle; 0 when it cannot be read.
BOOL StretchFaceImage(CDC* pDC, int x, int y, int cx, int cy, LPCSTR lpszName, int nFace);
// Reads a .bmp file (checked) into an empty bitmap; 0 when unreadable.
BOOL ReadBmpFileToBitmap(CBitmap* pBitmap, LPCSTR lpszPath, CPalette* pPalette);
// Setting\title_menu.bmp stretched over the rectangle.
void PaintMenuTitleBack(CDC* pDC, const CRect& rect);
// The caption band: menu_back.bmp of face 2, then (with title_Mid.bmp and
// title_LeftRight.bmp) the title block. A null title and subtitle show the
// client-title postfix and "[<page title>]".
void PaintCaptionBar(CDC* pDC, const CRect& rect, LPCSTR lpszTitle, LPCSTR lpszSubtitle);
// The chart title band (DrawPaneTitleBand): title_Chart.bmp (0 without
// it), with the maximise (style 0x2000) or restore (0x1000) picture in its
// last 32 pixels, the title and the subtitle; 1.
int PaintChartTitleBar(CDC* pDC, const CRect& rect, DWORD dwStyle, LPCSTR lpszTitle, LPCSTR lpszSubtitle);
// Forgets the bitmaps read so far (tests change the files).
void ResetCaptionBitmaps();
