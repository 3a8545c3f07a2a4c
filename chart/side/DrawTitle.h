// CDrawTitle: a one-line title of a page: a text in a colour of the display
// settings. Made from a colour and a font item, it is left-aligned and
// vertically centred in its rectangle (the index small pages show the
// index's name with it); made from a rectangle, a text, a colour and DrawText
// format flags, it is drawn in the chart text font with those flags (the
// captions of the menu and side pages).
#pragma once
#include "chart/objects/KqDrawObj.h"

class CDrawTitle : public CKqDrawObj
{
    DECLARE_SERIAL(CDrawTitle)
public:
    CDrawTitle();
    // The text is copied (a null text is an empty one).
    CDrawTitle(const RECT* pRect, LPCSTR lpszText, COLORREF* pColor, int nFormat);
    // The colour and font are held by reference to their setting items, so a
    // change of the settings shows at the next paint.
    CDrawTitle(COLORREF* pColor, int nFontPlace);

    void SetText(const CString& strText);
    // Replaces the text (null: an empty one) and repaints the title's
    // rectangle through the view, which must be given.
    void SetText(LPCSTR lpszText, CKqView* pView);
    const CString& GetText() const { return m_strText; }
    // The font item's character height.
    int GetCharHeight() const;
    virtual void Draw(CDC* pDC, int nA, int nB);
    // Writes and reads nothing.
    virtual void Serialize(CArchive&) {}

protected:
    HFONT Font() const;

public:
    CString m_strText;
    COLORREF* m_pColor;
    int m_nFontPlace;
    // DrawText flags of a title made from a rectangle; -1 for the
    // left-aligned kind.
    int m_nFormat;
};
