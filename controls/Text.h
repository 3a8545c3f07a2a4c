// CText: an edit control with its own text and background colours, font
// and an optional character filter.
#pragma once
#include "controls/PimEdit.h"
#include "controls/TextCharFilter.h"

class CText : public CPimEdit
{
    DECLARE_DYNCREATE(CText)
public:
    CText();
    virtual ~CText();

    // The previous colour; redraws at once.
    COLORREF SetBkColor(COLORREF cr);
    COLORREF SetTextColor(COLORREF cr);
    COLORREF GetBkColor() const { return m_crBack; }
    COLORREF GetTextColor() const { return m_crText; }
    // Takes ownership of the filter (null: no filter); frees the old one.
    void SetFilter(CTextCharFilter* pFilter);
    CTextCharFilter* GetFilter() const { return m_pFilter; }

    void SetFontBold(bool bBold);
    void SetFontUnderline(bool bUnderline);
    void SetFontItalic(bool bItalic);
    // A negative LOGFONT height; the previous one.
    LONG SetFontSize(LONG nHeight);
    CString SetFontName(LPCTSTR lpszFace);
    const LOGFONTA& GetLogFont() const { return m_lf; }

    virtual void CreateBkBrush();

protected:
    CBrush m_brBack;
    COLORREF m_crBack;
    COLORREF m_crText;
    CTextCharFilter* m_pFilter;
    LOGFONTA m_lf;
    CFont m_font;
    CString m_strText;

    void Redraw();
    void ApplyFont();

    afx_msg void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg HBRUSH CtlColor(CDC* pDC, UINT nCtlColor);
    DECLARE_MESSAGE_MAP()
};
