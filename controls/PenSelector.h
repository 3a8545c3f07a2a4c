// CPenSelector: a solid one-pixel pen of a colour, selected into a DC for
// the lifetime of the object.
#pragma once
#include "fw/afxgdi.h"

class CPenSelector : public CPen
{
public:
    CPenSelector(HDC hDC, COLORREF crColor);
    virtual ~CPenSelector();

    void SetColor(COLORREF crColor);
    COLORREF GetColor() const;

protected:
    HDC m_hDC;
    HGDIOBJ m_hOldObject;

private:
    CPenSelector(const CPenSelector&) = delete;
    CPenSelector& operator=(const CPenSelector&) = delete;
};
