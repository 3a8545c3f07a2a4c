#include "chart/side/DrawTitle.h"
#include "base/FontStyleItem.h"
#include "base/PublicData.h"
#include "chart/viewhost/KqView.h"

CDrawTitle::CDrawTitle(COLORREF* pColor, int nFontPlace) : m_pColor(pColor), m_nFontPlace(nFontPlace)
{
}

void CDrawTitle::SetText(const CString& strText)
{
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
    HDC hDC = ::CreateCompatibleDC(NULL);
    HFONT hFont = Font();
    HGDIOBJ hOld = hFont != NULL ? ::SelectObject(hDC, hFont) : NULL;
    TEXTMETRICA metric;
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
    rect.left += 2;
    ::DrawTextA(hDC, m_strText, m_strText.GetLength(), &rect, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOCLIP);
    ::SetTextColor(hDC, crOld);
    ::SetBkMode(hDC, nOldMode);
    if (hOld != NULL)
        ::SelectObject(hDC, hOld);
}
