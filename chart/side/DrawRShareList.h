// CDrawRShareList: a tick list whose columns take fractional shares of the
// width and whose values are coloured by comparison with the row before
// (green when lower, red when higher, white when equal).
#pragma once
#include "chart/side/DrawRDetailList.h"
#include <vector>

class CDrawRShareList : public CDrawRDetailList
{
public:
    CDrawRShareList() {}

    // Each column's share = its weight / the sum of the weights (no weights:
    // no shares), then the columns of the kind are built.
    int SetColumnShares(CKqView* pView, int nColumnKind, const float* pWeights, int nWeights);
    const std::vector<float>& GetColumnShares() const { return m_shares; }
    // The horizontal extent of a column's cells in the rectangle.
    BOOL GetShareExtent(int nColumn, int* pnLeft, int* pnRight) const;

protected:
    virtual void AdjustCellExtent(int nColumn, RECT* pCell) const;
    virtual bool CellValueColor(int nIndex, COLORREF* pColor) const;

public:
    std::vector<float> m_shares;
};
