// CHyperLinkLabel: a static text that opens its link with the shell when
// clicked and can blink its text or its background every 500 ms. Only web
// (http, https) and mail (mailto) targets are opened: the text may come
// from information servers, and a local path or program is never run.
#pragma once
#include "fw/afxwin.h"

class CHyperLinkLabel : public CStatic
{
public:
    CHyperLinkLabel();
    virtual ~CHyperLinkLabel();

    CHyperLinkLabel& SetTextColor(COLORREF cr);
    CHyperLinkLabel& SetBkColor(COLORREF cr);
    CHyperLinkLabel& SetLink(bool bLink);
    CHyperLinkLabel& SetLinkCursor(HCURSOR hCursor);
    CHyperLinkLabel& SetLinkUrl(LPCTSTR lpszUrl);
    CHyperLinkLabel& FlashText(bool bOn);
    CHyperLinkLabel& FlashBackground(bool bOn);
    CHyperLinkLabel& SetText(LPCTSTR lpszText);
    CHyperLinkLabel& SetSunken(bool bOn);
    CHyperLinkLabel& SetBorder(bool bOn);
    CHyperLinkLabel& SetFontBold(bool bBold);
    CHyperLinkLabel& SetFontUnderline(bool bUnderline);
    CHyperLinkLabel& SetFontItalic(bool bItalic);
    CHyperLinkLabel& SetFontSize(LONG nHeight);
    CHyperLinkLabel& SetFontName(LPCTSTR lpszFace);

    bool IsBlinking() const { return m_bBlinking != 0; }
    const CString& GetLinkUrl() const { return m_strUrl; }
    // The target a click opens: the link, or the text without one.
    CString GetTarget() const;
    // Whether a target may be opened (http://, https:// or mailto:).
    static bool IsSafeTarget(const CString& strTarget);

    enum
    {
        BLINK_TIMER = 1,
        BLINK_PERIOD = 500,
    };

protected:
    COLORREF m_crText;
    CBrush m_brBack;
    CBrush m_brBlink;
    LOGFONTA m_lf;
    CFont m_font;
    CString m_strSavedText;
    int m_nPhase;
    int m_bBlinking;
    int m_bLink;
    int m_nBlinkMode;   // 0 none, 1 text, 2 background
    HCURSOR m_hCursor;
    CString m_strUrl;

    void Redraw();
    void ApplyFont();

    afx_msg HBRUSH CtlColor(CDC* pDC, UINT nCtlColor);
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    DECLARE_MESSAGE_MAP()
};
