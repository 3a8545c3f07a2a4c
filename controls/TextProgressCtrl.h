// CTextProgressCtrl: a progress bar that paints itself: the done part in
// the highlight colour and the percentage in the middle.
#pragma once
#include "fw/afxcmn.h"

class CTextProgressCtrl : public CProgressCtrl
{
    DECLARE_DYNAMIC(CTextProgressCtrl)
public:
    CTextProgressCtrl() : m_fPos(0.0f) {}

    // The position as a fraction of 1 (clamped to 0..1); repaints. The
    // standard position gets the integer part.
    void SetPos(float fPos);
    float GetFraction() const { return m_fPos; }
    // "50%" for 0.5.
    CString GetPercentText() const;

protected:
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    DECLARE_MESSAGE_MAP()

private:
    float m_fPos;
};
