/*
 * Draws one text in a rectangle, reading colour and font through their settings at each paint.
 * m_nFormat picks the layout: zero or more goes to DrawText as it is, a negative value means the
 * left-aligned, centred form. Both SetText methods record the area to repaint and then notify a
 * view.
 */
#include "chart/side/DrawTitle.h"
#include "base/FontStyleItem.h"
#include "base/PublicData.h"
#include "chart/viewhost/KqView.h"

IMPLEMENT_SERIAL(CDrawTitle, CKqDrawObj, 0)

namespace {

const int CHART_TEXT_FONT = 26;   // "图元内文本"

} // namespace

CDrawTitle::CDrawTitle() : m_pColor(NULL), m_nFontPlace(CHART_TEXT_FONT), m_nFormat(-1)
{
}

CDrawTitle::CDrawTitle(COLORREF* pColor, int nFontPlace) : m_pColor(pColor), m_nFontPlace(nFontPlace), m_nFormat(-1)
{
}

// A negative format is raised to 0, because Draw would otherwise take the title for the
// left-aligned kind.
CDrawTitle::CDrawTitle(const RECT* pRect, LPCSTR lpszText, COLORREF* pColor, int nFormat)
    : CKqDrawObj(pRect), m_strText(lpszText != NULL ? lpszText : ""), m_pColor(pColor),
      m_nFontPlace(CHART_TEXT_FONT), m_nFormat(nFormat < 0 ? 0 : nFormat)
{
}

void CDrawTitle::SetText(LPCSTR lpszText, CKqView* pView)
{
    m_strText = lpszText != NULL ? lpszText : "";
    m_rectRepaint = m_rect;
    if (pView != NULL)
        pView->OnObjectChanged(this);
}

void CDrawTitle::SetText(const CString& strText)
{
    // An unchanged text causes no repaint; the overload with a view repaints even then.
    if (strText == m_strText)
        return;
    m_strText = strText;
    m_rectRepaint = m_rect;
    if (m_pView != NULL && IsVisible())
        m_pView->OnObjectChanged(this);
}

HFONT CDrawTitle::Font() const
{
    FontStyleItem* pItem = GetDisplaySettings()->GetFontMember(m_nFontPlace);
    CFont* pFont = pItem != NULL ? pItem->GetFont() : NULL;
    return pFont != NULL ? (HFONT)*pFont : NULL;
}

int CDrawTitle::GetCharHeight() const
{
    // A memory device context lets the height be measured without a window or a paint in progress.
    HDC hDC = ::CreateCompatibleDC(NULL);
    HFONT hFont = Font();
    HGDIOBJ hOld = hFont != NULL ? ::SelectObject(hDC, hFont) : NULL;
    TEXTMETRICA metric;
    // Zeroed so that a failed metrics call leaves height 0 and the result falls back to 16.
    memset(&metric, 0, sizeof(metric));
    ::GetTextMetricsA(hDC, &metric);
    if (hOld != NULL)
        ::SelectObject(hDC, hOld);
    ::DeleteDC(hDC);
    return metric.tmHeight > 0 ? (int)metric.tmHeight : 16;
}

void CDrawTitle::Draw(CDC* pDC, int, int)
{
    if (pDC == NULL || !IsVisible() || m_strText.IsEmpty())
        return;
    HDC hDC = pDC->m_hDC;
    HFONT hFont = Font();
    HGDIOBJ hOld = hFont != NULL ? ::SelectObject(hDC, hFont) : NULL;
    const int nOldMode = ::SetBkMode(hDC, TRANSPARENT);
    const COLORREF crOld = ::SetTextColor(hDC, m_pColor != NULL ? *m_pColor : RGB(255, 255, 0));
    RECT rect = m_rect;
    if (m_nFormat >= 0)
        ::DrawTextA(hDC, m_strText, m_strText.GetLength(), &rect, (UINT)m_nFormat);
    else
    {
        // The 2-pixel indent is applied to a local copy, so repeated paints do not shift m_rect.
        rect.left += 2;
        ::DrawTextA(hDC, m_strText, m_strText.GetLength(), &rect, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOCLIP);
    }
    ::SetTextColor(hDC, crOld);
    ::SetBkMode(hDC, nOldMode);
    if (hOld != NULL)
        ::SelectObject(hDC, hOld);
}
