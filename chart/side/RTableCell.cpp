/*
 * Supplies colour pointers and default cell definitions for the side-panel tables; cells keep
 * addresses, not colour values.
 */
#include "chart/side/RTableCell.h"
#include "base/LineStyleItem.h"
#include "base/PublicData.h"

COLORREF* SideColor(int nPlace)
{
    // Static, because callers keep the returned address beyond this call.
    static COLORREF s_crBlack = RGB(0, 0, 0);
    LineStyleItem* pItem = GetDisplaySettings()->GetColorMember(nPlace);
    return pItem != NULL ? &pItem->m_crColor : &s_crBlack;
}

RTableCell MakeRTableCell(LPCSTR lpszText, WORD wFlags, COLORREF* pValueColor)
{
    static COLORREF s_crBlack = RGB(0, 0, 0);
    RTableCell cell;
    // Zeroing also terminates szText, since the copy below leaves the last byte untouched.
    memset(&cell, 0, sizeof(cell));
    cell.wFlags = wFlags;
    if (lpszText != NULL)
        strncpy(cell.szText, lpszText, sizeof(cell.szText) - 1);
    cell.lPenStyle = 5;
    cell.lPenWidthX = 1;
    cell.lPenWidthY = 1;
    cell.pHorzColor = &s_crBlack;
    cell.pVertColor = &s_crBlack;
    cell.pTextColor = SideColor(SIDE_COLOR_FIXED);
    cell.pValueColor = pValueColor;
    cell.wAlign = 2;
    return cell;
}
