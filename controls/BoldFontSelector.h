// CBoldFontSelector: the DC's current font made bold (weight 700) or normal
// (400) while the object lives; nothing is selected when the font already
// has the asked weight.
#pragma once
#include "fw/afxgdi.h"

class CBoldFontSelector : public CFont
{
public:
    CBoldFontSelector(HDC hDC, bool bBold);
    virtual ~CBoldFontSelector();

protected:
    HDC m_hDC;
    HGDIOBJ m_hOldFont;   // null when nothing was selected

private:
    CBoldFontSelector(const CBoldFontSelector&) = delete;
    CBoldFontSelector& operator=(const CBoldFontSelector&) = delete;
};
