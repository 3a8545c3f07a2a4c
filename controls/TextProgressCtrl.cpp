#include "controls/TextProgressCtrl.h"

IMPLEMENT_DYNAMIC(CTextProgressCtrl, CProgressCtrl)

BEGIN_MESSAGE_MAP(CTextProgressCtrl, CProgressCtrl)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

void CTextProgressCtrl::SetPos(float fPos)
{
    if (!(fPos >= 0.0f))
        fPos = 0.0f;   // also a NaN
    if (fPos > 1.0f)
        fPos = 1.0f;
    m_fPos = fPos;
    if (m_hWnd == NULL)
        return;
    CProgressCtrl::SetPos((int)fPos);
    Invalidate(FALSE);
}

CString CTextProgressCtrl::GetPercentText() const
{
    CString strText;
    strText.Format("%d%%", (int)(m_fPos * 100.0f + 0.5f));
    return strText;
}

BOOL CTextProgressCtrl::OnEraseBkgnd(CDC*)
{
    return TRUE;
}

void CTextProgressCtrl::OnPaint()
{
    CPaintDC dc(this);
    CRect rcClient;
    GetClientRect(&rcClient);
    CRect rcDone = rcClient;
    rcDone.right = rcClient.left + (int)(rcClient.Width() * m_fPos + 0.5f);
    CRect rcLeft = rcClient;
    rcLeft.left = rcDone.right;
    dc.FillSolidRect(&rcDone, ::GetSysColor(COLOR_HIGHLIGHT));
    dc.FillSolidRect(&rcLeft, ::GetSysColor(COLOR_WINDOW));
    CFont* pFont = GetParent() != NULL ? GetParent()->GetFont() : NULL;
    CFont* pOldFont = pFont != NULL ? dc.SelectObject(pFont) : NULL;
    dc.SetBkMode(TRANSPARENT);
    const CString strText = GetPercentText();
    // The text reads in the window colour over the done part and in the
    // text colour over the rest.
    dc.SaveDC();
    dc.IntersectClipRect(&rcDone);
    dc.SetTextColor(::GetSysColor(COLOR_HIGHLIGHTTEXT));
    dc.DrawText(strText, &rcClient, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    dc.RestoreDC(-1);
    dc.SaveDC();
    dc.IntersectClipRect(&rcLeft);
    dc.SetTextColor(::GetSysColor(COLOR_WINDOWTEXT));
    dc.DrawText(strText, &rcClient, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    dc.RestoreDC(-1);
    if (pOldFont != NULL)
        dc.SelectObject(pOldFont);
}
