// CBrushSelector: a solid brush of a colour (the stock null brush for the
// colour -1), selected into a DC for the lifetime of the object.
#pragma once
#include "fw/afxgdi.h"

class CBrushSelector : public CBrush
{
public:
    CBrushSelector(HDC hDC, COLORREF crColor);
    virtual ~CBrushSelector();

    void SetColor(COLORREF crColor);

protected:
    HDC m_hDC;
    HGDIOBJ m_hOldObject;

private:
    void Make(COLORREF crColor);
    void Release();

    CBrushSelector(const CBrushSelector&) = delete;
    CBrushSelector& operator=(const CBrushSelector&) = delete;
};
