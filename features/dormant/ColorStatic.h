// CColorStatic: the server monitor's legend: a square swatch of a series'
// colour and its name, painted over a static control it subclasses.
#pragma once
#include "fw/afxwin.h"

class CColorStatic : public CWnd
{
public:
    CColorStatic();

    void ShowColor(BOOL bShow);
    void SetColorText(COLORREF crColor, LPCSTR lpszText);

    BOOL IsColorShown() const { return m_bShow; }
    COLORREF GetColor() const { return m_crColor; }
    const CString& GetText() const { return m_strText; }

protected:
    afx_msg void OnPaint();
    DECLARE_MESSAGE_MAP()

private:
    BOOL m_bShow;
    COLORREF m_crColor;
    CString m_strText;
};
