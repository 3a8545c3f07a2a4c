// CTextExtentCache: the extents of texts measured on the screen's DCs, kept
// by the font's whole description, the DC's character spacing and the
// text. A chart measures the same labels in the same fonts at every paint,
// and the system takes some microseconds for each; the font's description
// and the spacing take a fraction of that. A DC of another kind (a
// printer), another mapping or graphics mode is measured by the system
// every time. No DC of the program sets a text justification, which no
// call could read back. Any thread; the cache holds a bounded number of
// texts.
#pragma once
#include "fw/FwDefs.h"

class CTextExtentCache
{
public:
    // As GetTextExtentPoint32A on the DC ({0, 0} when it fails).
    static SIZE AFXAPI Measure(HDC hDC, LPCSTR lpszText, int nLength);

    enum { MAX_TEXTS = 4096 };
};
