/*
 * Looks up the grid's colours, pens and fonts by item id in the display settings, with a fallback
 * for each missing item.
 */
#include "grid/GridColors.h"
#include "base/PublicData.h"

LineStyleItem* GridColorItem(int nItemId)
{
    return GetDisplaySettings()->FindColorItem((short)nItemId);
}

COLORREF GridColor(int nItemId)
{
    LineStyleItem* pItem = GridColorItem(nItemId);
    return pItem != NULL ? pItem->GetColor() : RGB(0, 0, 0);
}

// Each call makes a new pen, which the caller has to delete.
HPEN CreateGridLinePen(int nItemId, bool bDotted)
{
    LineStyleItem* pItem = GridColorItem(nItemId);
    // The fallback here is dark blue, not the black of GridColor.
    COLORREF crColor = pItem != NULL ? pItem->GetColor() : RGB(0, 0, 128);
    int nWidth = pItem != NULL && pItem->m_nPenWidth > 0 ? (int)pItem->m_nPenWidth : 1;
    int nStyle = bDotted ? PS_DOT : (pItem != NULL && pItem->m_nPenStyle >= 0 ? (int)pItem->m_nPenStyle : PS_SOLID);
    return ::CreatePen(nStyle, nWidth, crColor);
}

CFont* GridFont(int nItemId)
{
    FontStyleItem* pItem = GetDisplaySettings()->FindFontItem((short)nItemId);
    return pItem != NULL ? pItem->GetFont() : CPublicData::GetFallbackFont();
}
