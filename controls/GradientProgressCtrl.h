// CGradientProgressCtrl: a progress bar whose fraction (0 to 1) shows as a
// gradient from the start colour to the end colour over the whole bar,
// painted up to the first step past the fraction, the rest in the
// background colour, with the percentage centred on it. At 0 the bar is a
// plain button-face bar without text. Painted off-screen in one copy.
#pragma once
#include "fw/afxcmn.h"

class CGradientProgressCtrl : public CProgressCtrl
{
public:
    CGradientProgressCtrl();
    virtual ~CGradientProgressCtrl();

    // Stores the fraction, repaints and hands (int)fraction to the control.
    void SetPos(float fPos);
    float GetPos() const { return m_fPos; }

    float m_fPos;
    COLORREF m_crStart;
    COLORREF m_crEnd;
    COLORREF m_crBack;
    COLORREF m_crText;
    BOOL m_bShowPercent;

    // Draws the bar as it shows into pDC over rect.
    void Paint(CDC* pDC, const CRect& rect);

protected:
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    DECLARE_MESSAGE_MAP()
};
