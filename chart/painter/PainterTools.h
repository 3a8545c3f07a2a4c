// Drawing tools of the figure painter: pens and brushes made from
// display-settings items as (style, width, colour) (an item whose style only
// names a colour, -1, gives a solid pen, so that no drawing is lost to a pen
// GDI refuses), item colours and a scoped font selection.
#pragma once
#include "base/LineStyleItem.h"
#include "fw/TextExtentCache.h"
#include "fw/afxgdi.h"
#include "fw/afxwin.h"

inline int PenStyleOf(const LineStyleItem* pItem)
{
    return pItem == NULL || pItem->m_nPenStyle < 0 || pItem->m_nPenStyle > PS_INSIDEFRAME ? PS_SOLID
                                                                                        : (int)pItem->m_nPenStyle;
}

inline BOOL MakeItemPen(CPen& pen, const LineStyleItem* pItem)
{
    if (pItem == NULL)
        return pen.CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
    return pen.CreatePen(PenStyleOf(pItem), (int)pItem->m_nPenWidth, pItem->GetColor());
}

inline BOOL MakeItemBrush(CBrush& brush, const LineStyleItem* pItem)
{
    return brush.CreateSolidBrush(pItem != NULL ? pItem->GetColor() : RGB(0, 0, 0));
}

// The colour of a display-settings colour member; black when there is none.
COLORREF PainterItemColor(int nPlace);

// Selects a font into a DC for the life of the object.
class PainterFontSelection
{
public:
    PainterFontSelection(CDC* pDC, CFont* pFont) : m_pDC(pDC), m_hOld(NULL)
    {
        if (pDC != NULL && pDC->m_hDC != NULL && pFont != NULL && pFont->m_hObject != NULL)
            m_hOld = ::SelectObject(pDC->m_hDC, pFont->m_hObject);
    }
    ~PainterFontSelection()
    {
        if (m_hOld != NULL)
            ::SelectObject(m_pDC->m_hDC, m_hOld);
    }

private:
    CDC* m_pDC;
    HGDIOBJ m_hOld;
    PainterFontSelection(const PainterFontSelection&) = delete;
    PainterFontSelection& operator=(const PainterFontSelection&) = delete;
};

// The extent of a text on the DC in its current font ({0, 0} for none).
inline SIZE PainterTextExtent(CDC* pDC, LPCSTR lpszText)
{
    SIZE size = {0, 0};
    if (pDC != NULL && pDC->m_hDC != NULL && lpszText != NULL && *lpszText)
        size = CTextExtentCache::Measure(pDC->m_hDC, lpszText, (int)strlen(lpszText));
    return size;
}
