// Scope-bound bold or normal weight of the DC's current font.
#include "controls/BoldFontSelector.h"

CBoldFontSelector::CBoldFontSelector(HDC hDC, bool bBold) : m_hDC(hDC), m_hOldFont(NULL)
{
    LOGFONTA lf;
    HGDIOBJ hCurrent = ::GetCurrentObject(hDC, OBJ_FONT);
    if (hCurrent == NULL || ::GetObjectA(hCurrent, sizeof(lf), &lf) == 0)
        return;
    // Only exactly 700 counts as bold: a 600 font stays 600 when normal is asked, but becomes 700
    // when bold is.
    const bool bIsBold = lf.lfWeight == FW_BOLD;
    if (bBold == bIsBold)
        return;
    lf.lfWeight = bBold ? FW_BOLD : FW_NORMAL;
    if (CreateFontIndirect(&lf))
        m_hOldFont = ::SelectObject(hDC, m_hObject);
}

CBoldFontSelector::~CBoldFontSelector()
{
    // The old font goes back first, because a font must not be deleted while a DC holds it.
    if (m_hOldFont != NULL)
        ::SelectObject(m_hDC, m_hOldFont);
    DeleteObject();
}
