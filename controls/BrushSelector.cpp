// Scope-bound brush selection of the XP look.
#include "controls/BrushSelector.h"

CBrushSelector::CBrushSelector(HDC hDC, COLORREF crColor) : m_hDC(hDC), m_hOldObject(NULL)
{
    Make(crColor);
}

CBrushSelector::~CBrushSelector()
{
    Release();
}

void CBrushSelector::SetColor(COLORREF crColor)
{
    Release();
    Make(crColor);
}

void CBrushSelector::Make(COLORREF crColor)
{
    if (crColor == (COLORREF)-1)
    {
        // the stock brush is held, never owned
        m_hOldObject = ::SelectObject(m_hDC, ::GetStockObject(NULL_BRUSH));
        return;
    }
    CreateSolidBrush(crColor);
    m_hOldObject = ::SelectObject(m_hDC, m_hObject);
}

void CBrushSelector::Release()
{
    ::SelectObject(m_hDC, m_hOldObject);
    if (m_hObject != NULL)
        DeleteObject();
}
