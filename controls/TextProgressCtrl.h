// CTextProgressCtrl: a progress bar that paints itself: the done part in
// the bar colour and, centred, the percentage (or a text set with
// WM_SETTEXT), whose part over the bar is drawn in inverse colours.
#pragma once
#include "fw/afxcmn.h"

class CTextProgressCtrl : public CProgressCtrl
{
    DECLARE_DYNAMIC(CTextProgressCtrl)
public:
    CTextProgressCtrl();

    void SetRange(int nLower, int nUpper);
    void GetRange(int& nLower, int& nUpper) const
    {
        nLower = m_nMin;
        nUpper = m_nMax;
    }
    // The previous position; -1 without a window. Redraws when the bar's
    // width changes.
    int SetPos(int nPos);
    int GetPos() const { return m_nPos; }
    int SetStep(int nStep);
    int StepIt() { return SetPos(m_nPos + m_nStep); }
    int OffsetPos(int nPos) { return SetPos(m_nPos + nPos); }
    void SetShowText(bool bShow);

    COLORREF SetBarColor(COLORREF cr);
    COLORREF GetBarColor() const { return m_crBar; }
    COLORREF SetBgColor(COLORREF cr);
    COLORREF GetBgColor() const { return m_crBack; }
    COLORREF SetTextBkColor(COLORREF cr);   // text over the background
    COLORREF GetTextBkColor() const { return m_crTextOverBack; }
    COLORREF SetTextForeColor(COLORREF cr); // text over the bar
    COLORREF GetTextForeColor() const { return m_crTextOverBar; }

    // The position as a fraction of 1 (clamped to 0..1) over a fine range.
    void SetPos(float fPos);
    float GetFraction() const;
    // What the bar shows: the text set, else "<n>%".
    CString GetPercentText() const;

protected:
    int m_nPos;
    int m_nStep;
    int m_nMax;
    int m_nMin;
    CString m_strText;
    bool m_bShowText;
    int m_nBarWidth;
    COLORREF m_crBar;
    COLORREF m_crBack;
    COLORREF m_crTextOverBack;
    COLORREF m_crTextOverBar;
    float m_fFraction;   // the last fraction set, -1 after a plain position

    double Fraction() const;
    COLORREF ChangeColor(COLORREF& crMember, COLORREF cr);

    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg LRESULT OnSetText(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnGetText(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()
};
