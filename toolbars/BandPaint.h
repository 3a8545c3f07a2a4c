// What the painted title bands share (the page frame's caption bar, a chart
// pane's title band): pictures read once each through the checked bitmap
// reader and kept by path, stretched into the band; the caption fonts and
// colours of the display settings; texts placed in the band.
#pragma once
#include "fw/afxwin.h"

// The picture of the file, read once (null when unreadable).
CBitmap* CachedBandPicture(const CString& strPath);
// The picture of a file of the settings folder.
CBitmap* SettingBandPicture(LPCSTR lpszName);
CSize BandPictureSize(CBitmap* pBitmap);
// Stretches the picture over the rectangle; nothing without a picture.
void StretchBandPicture(CDC* pDC, int x, int y, int cx, int cy, CBitmap* pBitmap);
// Forgets every picture read (tests change the files).
void ResetBandPictures();

// The font of a font item, the fallback font when it has none.
CFont* BandItemFont(short nId);
// The colour of a colour member, crDefault when it has none.
COLORREF BandMemberColor(int nPlace, COLORREF crDefault);
int BandTextWidth(CDC* pDC, CFont* pFont, const CString& strText);
// One line, vertically centred in the band, from x over cx pixels.
void DrawBandText(CDC* pDC, CFont* pFont, COLORREF crColor, const CString& strText, int x, int cx, const CRect& band);
