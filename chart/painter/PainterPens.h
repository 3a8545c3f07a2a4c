// Pens and brushes of the figure painter, made from display-settings items
// as (style, width, colour). An item whose style only names a colour (-1)
// gives a solid pen, so that no drawing is lost to a pen GDI refuses.
#pragma once
#include "base/LineStyleItem.h"
#include "fw/afxgdi.h"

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
