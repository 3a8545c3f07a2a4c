// The self-painting progress bar with its percentage.
#include "controls/TextProgressCtrl.h"
#include "controls/BufferDC.h"
#include "fw/PaintDC.h"

#include <algorithm>

// Keeps position, range, colours and text in its own members and draws the bar from them instead
// of using the native control's painting. Setters change a member and invalidate; SetPos repaints
// at once, but just when the bar's pixel width differs from m_nBarWidth. OnPaint turns Fraction
// into a bar width and draws the text twice, clipped to each side of the bar's edge. A text set
// with WM_SETTEXT replaces the percentage until it is set empty again.
IMPLEMENT_DYNAMIC(CTextProgressCtrl, CProgressCtrl)

BEGIN_MESSAGE_MAP(CTextProgressCtrl, CProgressCtrl)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_SIZE()
    ON_MESSAGE(WM_SETTEXT, OnSetText)
    ON_MESSAGE(WM_GETTEXT, OnGetText)
END_MESSAGE_MAP()

namespace {

// The fine range of positions given as fractions.
const int kFractionRange = 10000;

} // namespace

CTextProgressCtrl::CTextProgressCtrl()
    : m_nPos(0), m_nStep(1), m_nMax(100), m_nMin(0), m_bShowText(true), m_nBarWidth(-1),
      m_crBar(::GetSysColor(COLOR_HIGHLIGHT)), m_crBack(::GetSysColor(COLOR_WINDOW)),
      m_crTextOverBack(::GetSysColor(COLOR_HIGHLIGHT)), m_crTextOverBar(::GetSysColor(COLOR_WINDOW)),
      m_fFraction(-1.0f)
{
}

void CTextProgressCtrl::SetRange(int nLower, int nUpper)
{
    m_nMin = nLower;
    m_nMax = nUpper;
    // Forgets the drawn width, so the next SetPos compares against -1 and repaints even if the bar
    // comes out as wide as before.
    m_nBarWidth = -1;
    if (m_hWnd != NULL)
        Invalidate();
}

int CTextProgressCtrl::SetStep(int nStep)
{
    const int nOld = m_nStep;
    m_nStep = nStep;
    return nOld;
}

double CTextProgressCtrl::Fraction() const
{
    // An empty range would divide by zero; it counts as nothing done. Otherwise position 50 in
    // 0..200 gives 0.25.
    if (m_nMax == m_nMin)
        return 0.0;
    return (double)(m_nPos - m_nMin) / (double)(m_nMax - m_nMin);
}

int CTextProgressCtrl::SetPos(int nPos)
{
    // Without a window the position is not stored either.
    if (m_hWnd == NULL)
        return -1;
    const int nOld = m_nPos;
    m_nPos = nPos;
    // A plain position cancels the remembered fraction, so GetFraction computes from the range
    // again.
    m_fFraction = -1.0f;
    CRect rc;
    GetClientRect(rc);
    const int nWidth = (int)(Fraction() * rc.Width());
    // Small steps cost no repaint: in a 100 pixel wide bar with range 0..1000, going from 500 to
    // 505 leaves the width at 50.
    if (nWidth != m_nBarWidth)
    {
        m_nBarWidth = nWidth;
        RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW);
    }
    return nOld;
}

void CTextProgressCtrl::SetPos(float fPos)
{
    // The negated test catches a NaN as well, since comparisons with it are false.
    if (!(fPos >= 0.0f))
        fPos = 0.0f;   // also a NaN
    if (fPos > 1.0f)
        fPos = 1.0f;
    if (m_hWnd == NULL)
        return;
    if (m_nMin != 0 || m_nMax != kFractionRange)
        SetRange(0, kFractionRange);
    // Rounds to the nearest of 10000 steps: 0.25 becomes position 2500.
    SetPos((int)(fPos * kFractionRange + 0.5f));
    // Must follow the call above, which resets m_fFraction to -1. GetFraction can then return the
    // exact value given rather than the rounded step.
    m_fFraction = fPos;
}

float CTextProgressCtrl::GetFraction() const
{
    return m_fFraction >= 0.0f ? m_fFraction : (float)Fraction();
}

CString CTextProgressCtrl::GetPercentText() const
{
    if (!m_strText.IsEmpty())
        return m_strText;
    CString strText;
    // The percentage is cut, not rounded: 199 of 200 shows 99%.
    strText.Format("%d%%", (int)(Fraction() * 100.0));
    return strText;
}

void CTextProgressCtrl::SetShowText(bool bShow)
{
    // Invalidate just marks the window, so the later paint already sees the flag stored below.
    if (m_hWnd != NULL && bShow != m_bShowText)
        Invalidate(TRUE);
    m_bShowText = bShow;
}

COLORREF CTextProgressCtrl::ChangeColor(COLORREF& crMember, COLORREF cr)
{
    const COLORREF crOld = crMember;
    crMember = cr;
    if (m_hWnd != NULL)
        Invalidate();
    return crOld;
}

COLORREF CTextProgressCtrl::SetBarColor(COLORREF cr)
{
    return ChangeColor(m_crBar, cr);
}

COLORREF CTextProgressCtrl::SetBgColor(COLORREF cr)
{
    return ChangeColor(m_crBack, cr);
}

COLORREF CTextProgressCtrl::SetTextBkColor(COLORREF cr)
{
    return ChangeColor(m_crTextOverBack, cr);
}

COLORREF CTextProgressCtrl::SetTextForeColor(COLORREF cr)
{
    return ChangeColor(m_crTextOverBar, cr);
}

BOOL CTextProgressCtrl::OnEraseBkgnd(CDC*)
{
    // Claims the erase as done. OnPaint covers the client itself through a buffer, and erasing
    // first would flicker.
    return TRUE;
}

void CTextProgressCtrl::OnSize(UINT nType, int cx, int cy)
{
    CProgressCtrl::OnSize(nType, cx, cy);
    // After a resize the old pixel width means nothing, so the next SetPos must repaint.
    m_nBarWidth = -1;
}

LRESULT CTextProgressCtrl::OnSetText(WPARAM, LPARAM lParam)
{
    // The control takes the text first; the copy in m_strText is the one painted and returned by
    // OnGetText.
    const LRESULT lResult = Default();
    const CString strNew = lParam != 0 ? CString((LPCSTR)lParam) : CString();
    if (strNew != m_strText)
    {
        m_strText = strNew;
        Invalidate(TRUE);
    }
    return lResult;
}

LRESULT CTextProgressCtrl::OnGetText(WPARAM wParam, LPARAM lParam)
{
    const int nSize = (int)wParam;
    LPSTR pszBuffer = (LPSTR)lParam;
    if (pszBuffer == NULL || nSize <= 0)
        return 0;
    // One place is kept for the terminator: a 5 byte buffer takes 4 characters of "abcdef" and the
    // answer is 4. A shown percentage is not part of this text.
    const int nCopy = std::min(m_strText.GetLength(), nSize - 1);
    memcpy(pszBuffer, (LPCSTR)m_strText, nCopy);
    pszBuffer[nCopy] = '\0';
    return nCopy;
}

void CTextProgressCtrl::OnPaint()
{
    // Constructed before the range test, because it validates the window; otherwise WM_PAINT would
    // keep coming for an empty range.
    CPaintDC paintDC(this);
    if (m_nMin >= m_nMax)
        return;
    const double fFraction = Fraction();
    CBufferDC dc(&paintDC);
    CRect rcClient;
    GetClientRect(&rcClient);
    CRect rcBar = rcClient;
    rcBar.right = rcClient.left + (int)(rcClient.Width() * fFraction);
    CRect rcRest = rcClient;
    // A position beyond the range makes the bar wider than the client; the limit keeps the rest
    // from starting past the right edge.
    rcRest.left = std::min((int)rcBar.right, (int)rcClient.right);
    dc.FillSolidRect(&rcBar, m_crBar);
    dc.FillSolidRect(&rcRest, m_crBack);
    if (!m_bShowText)
        return;

    CFont* pFont = GetParent() != NULL ? GetParent()->GetFont() : NULL;
    CFont* pOldFont = pFont != NULL ? dc.SelectObject(pFont) : NULL;
    dc.SetBkMode(TRANSPARENT);
    const CString strText = GetPercentText();
    // Over the bar the text reads in inverse colours.
    int nSaved = dc.SaveDC();
    // Both passes centre the same text in the whole client and differ in clip and colour, so a
    // character crossed by the bar's edge changes colour within itself.
    dc.IntersectClipRect(&rcBar);
    dc.SetTextColor(m_crTextOverBar);
    dc.DrawText(strText, &rcClient, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    // Restoring lifts the first clip; without it the second clip would intersect with the bar and
    // leave nothing to draw in.
    dc.RestoreDC(nSaved);
    nSaved = dc.SaveDC();
    dc.IntersectClipRect(&rcRest);
    dc.SetTextColor(m_crTextOverBack);
    dc.DrawText(strText, &rcClient, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    dc.RestoreDC(nSaved);
    if (pOldFont != NULL)
        dc.SelectObject(pOldFont);
}
