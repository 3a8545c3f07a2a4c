/*
 * Turns column weights into fractional shares and gives cells a matching pixel extent and a colour
 * taken from their numbers. SetColumnShares stores the shares in m_shares before it builds the
 * columns, and the paint loop comes back through AdjustCellExtent and CellValueColor.
 */
#include "chart/side/DrawRShareList.h"
#include <cmath>
#include <cstdlib>

int CDrawRShareList::SetColumnShares(CKqView* pView, int nColumnKind, const float* pWeights, int nWeights)
{
    m_shares.clear();
    if (pWeights != NULL && nWeights > 0)
    {
        // Weights 1, 1, 2 become 0.25, 0.25, 0.5; a sum of zero or less leaves no shares.
        double dSum = 0;
        for (int i = 0; i < nWeights; i++)
            dSum += pWeights[i];
        if (dSum > 0)
            for (int i = 0; i < nWeights; i++)
                m_shares.push_back((float)(pWeights[i] / dSum));
    }
    return BuildColumns(pView, nColumnKind);
}

BOOL CDrawRShareList::GetShareExtent(int nColumn, int* pnLeft, int* pnRight) const
{
    if (nColumn < 0 || nColumn >= (int)m_shares.size())
        return FALSE;
    const double W = m_rect.Width();
    double dBefore = 0;
    // With those shares and width 200, column 2 runs from 100 to 200.
    for (int i = 0; i < nColumn; i++)
        dBefore += m_shares[i];
    *pnLeft = m_rect.left + (int)(W * dBefore);
    *pnRight = *pnLeft + (int)(W * m_shares[nColumn]);
    return TRUE;
}

void CDrawRShareList::AdjustCellExtent(int nColumn, RECT* pCell) const
{
    int nLeft, nRight;
    if (GetShareExtent(nColumn, &nLeft, &nRight))
    {
        pCell->left = nLeft;
        pCell->right = nRight;
    }
}

bool CDrawRShareList::CellValueColor(int i, COLORREF* pColor) const
{
    if (i <= 2)
        return false;
    int nCurrent, nPrevious;
    switch (i % 3)
    {
    case 0: nCurrent = i; nPrevious = i - 2; break;
    case 1: nCurrent = i; nPrevious = i - 3; break;
    default: nCurrent = i - 1; nPrevious = i - 3; break;
    }
    const double dPrevious = ClickValue(GetCellText(nPrevious));
    // An empty or zero text gives no comparison, so the caller's colour stays.
    if (dPrevious == 0)
        return false;
    const double dCurrent = ClickValue(GetCellText(nCurrent));
    const double d = dPrevious - dCurrent;
    *pColor = d > 0 ? RGB(0, 255, 0) : d < 0 ? RGB(255, 0, 0) : RGB(255, 255, 255);
    return true;
}
