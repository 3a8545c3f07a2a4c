// CDrawTitle: a one-line title of a page: a text in a colour of the display
// settings and a font item, left-aligned and vertically centred in its
// rectangle. The index small pages show the index's name with it.
#pragma once
#include "chart/objects/KqDrawObj.h"

class CDrawTitle : public CKqDrawObj
{
public:
    // The colour and font are held by reference to their setting items, so a
    // change of the settings shows at the next paint.
    CDrawTitle(COLORREF* pColor, int nFontPlace);

    void SetText(const CString& strText);
    const CString& GetText() const { return m_strText; }
    // The font item's character height.
    int GetCharHeight() const;
    virtual void Draw(CDC* pDC, int nA, int nB);
    virtual void Serialize(CArchive&) {}

protected:
    HFONT Font() const;

public:
    CString m_strText;
    COLORREF* m_pColor;
    int m_nFontPlace;
};
