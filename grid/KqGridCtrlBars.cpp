// Value-bar cells: a number shown as a horizontal or vertical bar scaled
// between the column's bounds.
#include "grid/KqGridCtrl.h"
#include "grid/ColumnRecord.h"
#include "grid/GridColors.h"
#include "base/PublicData.h"
#include <math.h>
#include <stdlib.h>

// Scales the numbers of a column and draws a cell's value as a bar against them. The two bound
// methods read the display texts of the data rows with atof and both start from 1, so the maximum
// is never below 1 and the minimum never above it. DrawCellBar takes these bounds from its caller,
// picks the colour by the text's sign, writes the number first where the column asks for it, and
// then paints the vertical or horizontal bar over the cell.
float CKqGridCtrl::GetColumnMaxValue(int nCol, int nRows)
{
    float fMax = 1.0f;
    for (int r = m_nFixedRows; r < nRows && r < m_nRows; r++)
    {
        const float f = (float)atof(GetDisplayText(r, nCol));
        if (f > fMax)
            fMax = f;
    }
    return fMax;
}

float CKqGridCtrl::GetColumnMinValue(int nCol, int nRows)
{
    float fMin = 1.0f;
    for (int r = m_nFixedRows; r < nRows && r < m_nRows; r++)
    {
        const float f = (float)atof(GetDisplayText(r, nCol));
        if (f < fMin)
            fMin = f;
    }
    return fMin;
}

BOOL CKqGridCtrl::DrawCellBar(CDC* pDC, int nRow, int nCol, RECT rect, GridItemInfo& item, float fMax, float fMin)
{
    if (pDC == NULL)
        return FALSE;
    const double dValue = fabs(atof(item.text));
    if (dValue > fMax)
        return TRUE;
    COLORREF crBar = GridColor(GRIDCOLOR_FLAT);
    if (!item.text.IsEmpty() && item.text[0] == '+')
        crBar = GridColor(GRIDCOLOR_RISE);
    else if (!item.text.IsEmpty() && item.text[0] == '-')
        crBar = GridColor(GRIDCOLOR_FALL);
    ColumnRecord* pRecord = GetColumnRecord(nCol);
    const DWORD dwMask = pRecord != NULL && pRecord->mask != NULL ? *pRecord->mask : 0;
    const UINT nFormat = item.GetFormat();
    if ((dwMask & COLMASK_BAR_VALUE) && !(nFormat & DT_CENTER))
        DrawCellText(pDC, nRow, nCol, rect, item, crBar, NULL);
    // Equal bounds give no scale: the cell keeps no bar.
    if (fMax <= fMin)
        return TRUE;
    // Bounds of 0 and 200 give a value of 50 the share 50 / 200 = 0.25. A magnitude below the
    // minimum gives a negative share and no bar.
    const double dShare = (dValue - fMin) / ((double)fMax - fMin);
    const RECT rcBar = {rect.left + 3, rect.top + 3, rect.right - 3, rect.bottom - 3};
    if (rcBar.right <= rcBar.left || rcBar.bottom <= rcBar.top || dShare < 0)
        return TRUE;
    CPublicData* pSettings = GetDisplaySettings();
    if (dwMask & COLMASK_VBAR)
    {
        const int nHeight = (int)((rcBar.bottom - rcBar.top) * dShare);
        const int nHalf = (rcBar.right - rcBar.left) / 2;
        int nLeft = rcBar.left;
        if (nFormat & DT_CENTER)
            nLeft = rcBar.left + nHalf / 2;
        else if (nFormat & DT_RIGHT)
            nLeft = rcBar.left + nHalf;
        if (pSettings != NULL && nHeight > 0)
            pSettings->DrawGradientBox(pDC, nLeft, rcBar.bottom - nHeight, nLeft + nHalf, rcBar.bottom, 1, crBar,
                                       RGB(0, 0, 0x80));
        return TRUE;
    }
    // A full horizontal bar takes 80 percent of the inner width: 100 pixels at a share of 0.25
    // give 20. A tiny share still shows one pixel, whereas a vertical bar of height 0 is left out.
    int nLength = (int)((rcBar.right - rcBar.left) * dShare * 0.8);
    if (nLength < 1)
        nLength = 1;
    // The bar starts from the side opposite to the text's alignment.
    int nLeft;
    if (nFormat & DT_RIGHT)
        nLeft = rcBar.left;
    else if (nFormat & DT_CENTER)
        nLeft = rcBar.left + (rcBar.right - rcBar.left - nLength) / 2;
    else
        nLeft = rcBar.right - nLength;
    if (pSettings != NULL)
        pSettings->FillGradientRect(pDC, nLeft, rcBar.top, nLeft + nLength, rcBar.bottom, 0, crBar, RGB(0, 0, 0x80));
    return TRUE;
}
