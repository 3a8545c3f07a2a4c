// Scope-bound pen selection of the XP look.
#include "controls/PenSelector.h"

// Selects a new pen on construction and puts the previous object back on destruction, so the DC
// must outlive this object.
CPenSelector::CPenSelector(HDC hDC, COLORREF crColor) : m_hDC(hDC), m_hOldObject(NULL)
{
    CreatePen(PS_SOLID, 1, crColor);
    m_hOldObject = ::SelectObject(m_hDC, m_hObject);
}

CPenSelector::~CPenSelector()
{
    ::SelectObject(m_hDC, m_hOldObject);
    DeleteObject();
}

void CPenSelector::SetColor(COLORREF crColor)
{
    ::SelectObject(m_hDC, m_hOldObject);
    // The old pen has to be out of the DC before it is deleted, hence the restore first.
    DeleteObject();
    CreatePen(PS_SOLID, 1, crColor);
    m_hOldObject = ::SelectObject(m_hDC, m_hObject);
}

COLORREF CPenSelector::GetColor() const
{
    LOGPEN lp;
    if (m_hObject == NULL || ::GetObject(m_hObject, sizeof(lp), &lp) == 0)
        return 0;
    return lp.lopnColor;
}
