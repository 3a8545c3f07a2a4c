// The hyperlink label with blinking.
#include "controls/HyperLinkLabel.h"

#include <shellapi.h>

BEGIN_MESSAGE_MAP(CHyperLinkLabel, CStatic)
    ON_WM_CTLCOLOR_REFLECT()
    ON_WM_TIMER()
    ON_WM_LBUTTONDOWN()
    ON_WM_SETCURSOR()
END_MESSAGE_MAP()

CHyperLinkLabel::CHyperLinkLabel()
    : m_crText(::GetSysColor(COLOR_WINDOWTEXT)), m_nPhase(0), m_bBlinking(0), m_bLink(1), m_nBlinkMode(0),
      m_hCursor(NULL)
{
    // Both brushes start in the same colour. SetBkColor replaces only m_brBack, and a background
    // blink shows as the difference between the two.
    m_brBack.CreateSolidBrush(::GetSysColor(COLOR_BTNFACE));
    m_brBlink.CreateSolidBrush(::GetSysColor(COLOR_BTNFACE));
    // m_lf is the master copy of the font: the font setters change one field in it and ApplyFont
    // rebuilds m_font from the whole.
    memset(&m_lf, 0, sizeof(m_lf));
    ::GetObjectA(::GetStockObject(DEFAULT_GUI_FONT), sizeof(m_lf), &m_lf);
    m_font.CreateFontIndirect(&m_lf);
}

CHyperLinkLabel::~CHyperLinkLabel() {}

void CHyperLinkLabel::Redraw()
{
    if (m_hWnd != NULL)
        RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

void CHyperLinkLabel::ApplyFont()
{
    // The old font has to go first, because a CFont that still holds a handle can't take a new
    // one.
    m_font.DeleteObject();
    m_font.CreateFontIndirect(&m_lf);
    Redraw();
}

CHyperLinkLabel& CHyperLinkLabel::SetTextColor(COLORREF cr)
{
    m_crText = cr;
    Redraw();
    return *this;
}

// Does not repaint; the colour appears the next time the control asks CtlColor for its brush.
CHyperLinkLabel& CHyperLinkLabel::SetBkColor(COLORREF cr)
{
    m_brBack.DeleteObject();
    m_brBack.CreateSolidBrush(cr);
    return *this;
}

CHyperLinkLabel& CHyperLinkLabel::SetLink(bool bLink)
{
    m_bLink = bLink ? 1 : 0;
    // Without SS_NOTIFY a static control lets the mouse through to its parent, so neither the
    // click nor the cursor handler would be reached.
    if (m_hWnd != NULL)
        ModifyStyle(bLink ? 0 : SS_NOTIFY, bLink ? SS_NOTIFY : 0);
    return *this;
}

CHyperLinkLabel& CHyperLinkLabel::SetLinkCursor(HCURSOR hCursor)
{
    m_hCursor = hCursor;
    return *this;
}

CHyperLinkLabel& CHyperLinkLabel::SetLinkUrl(LPCTSTR lpszUrl)
{
    // Null clears the link, after which GetTarget falls back to the label's text.
    m_strUrl = lpszUrl != NULL ? lpszUrl : "";
    return *this;
}

// A running blink is stopped before a new one starts. When the text is in its blank phase, putting
// the saved text back first keeps GetWindowText below from saving an empty string.
CHyperLinkLabel& CHyperLinkLabel::FlashText(bool bOn)
{
    if (m_bBlinking)
    {
        SetWindowText(m_strSavedText);
        KillTimer(BLINK_TIMER);
        m_bBlinking = 0;
        m_nBlinkMode = 0;
    }
    if (!bOn)
        return *this;
    GetWindowText(m_strSavedText);
    // Phase 0 means the text is visible: the first tick blanks it, the second restores it, so it
    // shows and hides for 500 ms each.
    m_nPhase = 0;
    m_bBlinking = 1;
    m_nBlinkMode = 1;
    SetTimer(BLINK_TIMER, BLINK_PERIOD, NULL);
    return *this;
}

CHyperLinkLabel& CHyperLinkLabel::FlashBackground(bool bOn)
{
    if (m_bBlinking)
    {
        KillTimer(BLINK_TIMER);
        m_bBlinking = 0;
        m_nBlinkMode = 0;
    }
    if (!bOn)
    {
        // Repaints so that the label does not stay in the blink colour if it was stopped in phase
        // 0.
        Redraw();
        return *this;
    }
    m_nPhase = 0;
    m_bBlinking = 1;
    m_nBlinkMode = 2;
    SetTimer(BLINK_TIMER, BLINK_PERIOD, NULL);
    return *this;
}

CHyperLinkLabel& CHyperLinkLabel::SetText(LPCTSTR lpszText)
{
    SetWindowText(lpszText);
    return *this;
}

CHyperLinkLabel& CHyperLinkLabel::SetSunken(bool bOn)
{
    // Windows caches the frame, so the new edge style takes effect only with SWP_FRAMECHANGED;
    // SetBorder needs it for the same reason.
    ModifyStyleEx(bOn ? 0 : WS_EX_STATICEDGE, bOn ? WS_EX_STATICEDGE : 0, SWP_FRAMECHANGED);
    return *this;
}

CHyperLinkLabel& CHyperLinkLabel::SetBorder(bool bOn)
{
    ModifyStyle(bOn ? 0 : WS_BORDER, bOn ? WS_BORDER : 0, SWP_FRAMECHANGED);
    return *this;
}

CHyperLinkLabel& CHyperLinkLabel::SetFontBold(bool bBold)
{
    m_lf.lfWeight = bBold ? FW_BOLD : FW_NORMAL;
    ApplyFont();
    return *this;
}

CHyperLinkLabel& CHyperLinkLabel::SetFontUnderline(bool bUnderline)
{
    m_lf.lfUnderline = bUnderline ? 1 : 0;
    ApplyFont();
    return *this;
}

CHyperLinkLabel& CHyperLinkLabel::SetFontItalic(bool bItalic)
{
    m_lf.lfItalic = bItalic ? 1 : 0;
    ApplyFont();
    return *this;
}

CHyperLinkLabel& CHyperLinkLabel::SetFontSize(LONG nHeight)
{
    m_lf.lfHeight = nHeight;
    ApplyFont();
    return *this;
}

CHyperLinkLabel& CHyperLinkLabel::SetFontName(LPCTSTR lpszFace)
{
    // Longer names are cut to LF_FACESIZE - 1 characters, and the result is always terminated.
    lstrcpynA(m_lf.lfFaceName, lpszFace != NULL ? lpszFace : "", LF_FACESIZE);
    ApplyFont();
    return *this;
}

// Handles the colour request that the parent reflects back to the label. The font selected here is
// the one the text is drawn with, and the transparent mode lets the returned brush show behind the
// letters. The label owns both brushes.
HBRUSH CHyperLinkLabel::CtlColor(CDC* pDC, UINT nCtlColor)
{
    if (nCtlColor == CTLCOLOR_STATIC)
    {
        pDC->SelectObject(&m_font);
        pDC->SetTextColor(m_crText);
        pDC->SetBkMode(TRANSPARENT);
    }
    if (m_bBlinking && m_nBlinkMode == 2 && m_nPhase == 0)
        return (HBRUSH)m_brBlink.m_hObject;
    return (HBRUSH)m_brBack.m_hObject;
}

void CHyperLinkLabel::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == BLINK_TIMER && m_bBlinking)
    {
        const int nWas = m_nPhase;
        m_nPhase = nWas ? 0 : 1;
        // The decision uses the phase before the flip: 1 means the text was blank and comes back,
        // 0 means it was visible and is blanked.
        if (m_nBlinkMode == 1)
            SetWindowText(nWas == 1 ? (LPCTSTR)m_strSavedText : "");
        else if (m_nBlinkMode == 2)
        {
            // Repaints at once, which makes the control ask CtlColor again and get the brush of
            // the new phase.
            Invalidate(FALSE);
            UpdateWindow();
        }
    }
    CStatic::OnTimer(nIDEvent);
}

CString CHyperLinkLabel::GetTarget() const
{
    if (!m_strUrl.IsEmpty())
        return m_strUrl;
    CString strText;
    GetWindowText(strText);
    return strText;
}

bool CHyperLinkLabel::IsSafeTarget(const CString& strTarget)
{
    CString str = strTarget;
    str.TrimLeft();
    str.MakeLower();
    return str.Find("http://") == 0 || str.Find("https://") == 0 || str.Find("mailto:") == 0;
}

void CHyperLinkLabel::OnLButtonDown(UINT nFlags, CPoint point)
{
    CString strTarget = GetTarget();
    // IsSafeTarget trims only its own copy, so the string handed to the shell is trimmed here as
    // well.
    strTarget.TrimLeft();
    if (IsSafeTarget(strTarget))
        ::ShellExecuteA(NULL, "open", strTarget, NULL, NULL, SW_SHOWNORMAL);
    CStatic::OnLButtonDown(nFlags, point);
}

BOOL CHyperLinkLabel::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
{
    if (m_hCursor != NULL)
    {
        ::SetCursor(m_hCursor);
        // TRUE ends the processing; the default handling would otherwise set its own cursor again.
        return TRUE;
    }
    return CStatic::OnSetCursor(pWnd, nHitTest, message);
}
