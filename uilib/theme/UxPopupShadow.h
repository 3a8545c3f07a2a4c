// CUxPopupShadow: the soft drop shadow right of and below a popup, painted
// once by darkening the screen content and kept for repainting.
#pragma once
#include "fw/afxwin.h"

class CUxPopupShadow
{
public:
    CUxPopupShadow();
    ~CUxPopupShadow() { Reset(); }

    // Darkens the strips (nSize wide) right of and below rc: nInner percent
    // of the colour at the popup's edge, nOuter at the outside. bKeep keeps
    // the strips for the next paint; bTint mixes in the look's shadow colour.
    void Paint(CDC& dc, const RECT& rc, int nSize, int nInner, int nOuter, bool bKeep, bool bTint);
    void Reset();
    // One pixel darkened to nPercent, tinted toward crTint (-1: no tint).
    static DWORD DarkenPixel(DWORD dwPixel, int nPercent, COLORREF crTint);

private:
    CBitmap m_bmpRight, m_bmpBottom;
    CRect m_rc;
    int m_nSize;
    BYTE m_nFlags;

    CUxPopupShadow(const CUxPopupShadow&) = delete;
    CUxPopupShadow& operator=(const CUxPopupShadow&) = delete;
};
