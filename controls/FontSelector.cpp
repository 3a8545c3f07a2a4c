// Scope-bound font and text-colour selection of the XP look.
#include "controls/FontSelector.h"

// Borrows a DC for the lifetime of the object: the first font and text colour replaced are
// remembered, later changes leave those records alone, and the destructor puts them back. The DC
// must therefore outlive the object.
CFontSelector::CFontSelector(HDC hDC, int nStockObject, COLORREF crText)
    : m_hFont(NULL), m_hDC(hDC), m_hOldObject(NULL), m_crOldText((COLORREF)-1), m_bOwnFont(FALSE)
{
    m_hFont = (HFONT)::GetStockObject(nStockObject);
    if (m_hFont != NULL)
        m_hOldObject = ::SelectObject(m_hDC, m_hFont);
    if (crText != FONTSELECTOR_KEEP_COLOR)
        SetTextColor(crText);
}

CFontSelector::~CFontSelector()
{
    // The old font goes back first, because a font still selected into a DC must not be deleted.
    if (m_hOldObject != NULL)
        ::SelectObject(m_hDC, m_hOldObject);
    if (m_bOwnFont && m_hFont != NULL)
        ::DeleteObject(m_hFont);
    if (m_crOldText != (COLORREF)-1)
        ::SetTextColor(m_hDC, m_crOldText);
}

void CFontSelector::SetFaceName(LPCSTR lpszFace)
{
    LOGFONTA lf;
    HGDIOBJ hCurrent = ::GetCurrentObject(m_hDC, OBJ_FONT);
    if (lpszFace == NULL || hCurrent == NULL || ::GetObjectA(hCurrent, sizeof(lf), &lf) == 0)
        return;
    if (lstrcmpiA(lf.lfFaceName, lpszFace) == 0)
        return;
    lstrcpynA(lf.lfFaceName, lpszFace, LF_FACESIZE);
    HFONT hNew = ::CreateFontIndirectA(&lf);
    if (hNew == NULL)
        return;
    // The new font replaces the old one in the DC before an owned predecessor is deleted below.
    // Each failure above returns with the current font still selected.
    HGDIOBJ hPrevious = ::SelectObject(m_hDC, hNew);
    if (m_hOldObject == NULL)
        m_hOldObject = hPrevious;
    if (m_bOwnFont && m_hFont != NULL)
        ::DeleteObject(m_hFont);
    m_hFont = hNew;
    m_bOwnFont = TRUE;
}

void CFontSelector::SetTextColor(COLORREF crText)
{
    COLORREF crPrevious = ::SetTextColor(m_hDC, crText);
    if (m_crOldText == (COLORREF)-1)
        m_crOldText = crPrevious;
}
