// CUxThemedBrush: the background brush a themed window layer answers the
// control-colour messages with: made on first use from the look's colour,
// remade when that colour changes, freed with the object (a function-local
// static of each layer, so freed at exit).
#pragma once
#include "fw/afxwin.h"

class CUxThemedBrush
{
public:
    CUxThemedBrush() : m_hBrush(NULL), m_clr(0xFFFFFFFF) {}
    ~CUxThemedBrush()
    {
        if (m_hBrush != NULL)
            ::DeleteObject(m_hBrush);
    }
    HBRUSH Get(COLORREF clr)
    {
        if (m_hBrush == NULL || clr != m_clr)
        {
            if (m_hBrush != NULL)
                ::DeleteObject(m_hBrush);
            m_hBrush = ::CreateSolidBrush(clr);
            m_clr = clr;
        }
        return m_hBrush;
    }
    COLORREF GetCachedColor() const { return m_clr; }

private:
    HBRUSH m_hBrush;
    COLORREF m_clr;

    CUxThemedBrush(const CUxThemedBrush&) = delete;
    CUxThemedBrush& operator=(const CUxThemedBrush&) = delete;
};
