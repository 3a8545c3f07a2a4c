// The derived-value panel window.
#include "grid/rightpanel/DefRightChartValue.h"
#include "grid/rightpanel/GridFinance.h"

// Shows derived values in the same kind of grid as the finance panel, but fills nothing from local
// data. SetStock stores the stock and redraws the rows as they are, while OnParentMsg has the grid
// build the requests that the page view asks for.
IMPLEMENT_DYNCREATE(CDefRightChartValue, CDefRightBase)

CKqGridTable* CDefRightChartValue::CreateGrid()
{
    if (m_pGrid != NULL)
        return m_pGrid;
    CKqGridTable* pGrid = MakeGrid(new CGridFinance, 1002, 0, 2, 0, 1);
    if (pGrid != NULL)
    {
        pGrid->SetName("[个股-右小图值]");
        // The label column is fitted once, when the grid is made.
        if (CGridFinance* pFinance = dynamic_cast<CGridFinance*>(pGrid))
            pFinance->FitLabelColumn();
    }
    return pGrid;
}

CKqGridTable* CDefRightChartValue::SetStock(StockEntry* pStock)
{
    CDefRightBase::SetStock(pStock);
    if (CGridFinance* pGrid = dynamic_cast<CGridFinance*>(m_pGrid))
        if (pGrid->m_hWnd != NULL)
        {
            // The base call above may have just made the grid, so its window is checked before
            // scroll bars and cells are updated.
            pGrid->UpdateScrollBars();
            pGrid->RedrawVisibleCells();
        }
    return m_pGrid;
}

LRESULT CDefRightChartValue::OnParentMsg(WPARAM wParam, LPARAM lParam)
{
    PanelCommandInfo* pInfo = (PanelCommandInfo*)lParam;
    if (wParam == PANEL_VALUES && pInfo != NULL && pInfo->nPanelId == PANEL_VALUES)
    {
        CGridFinance* pGrid = dynamic_cast<CGridFinance*>(m_pGrid);
        short nLength = 0;
        const BYTE cIndex = pInfo->pArea != NULL ? *(const BYTE*)pInfo->pArea : 0;
        // The grid's current stock takes precedence over the record's. It is written back to the
        // record, so the caller sees which security the packets are for.
        StockEntry* pStock = pGrid != NULL ? pGrid->GetCurStock() : NULL;
        if (pStock == NULL)
            pStock = pInfo->pStock;
        else
            pInfo->pStock = pStock;
        BYTE* pPacket =
            pGrid != NULL ? pGrid->MakeValueRequests(pStock, cIndex, nLength, pInfo->pPackets, pInfo->pLengths) : NULL;
        // The length belongs to the returned packet; without a grid it is 0 and the packet null.
        if (pInfo->pnLengthOut != NULL)
            *pInfo->pnLengthOut = nLength;
        pInfo->pPacket = pPacket;
        return (LRESULT)pPacket;
    }
    return CDefRightBase::OnParentMsg(wParam, lParam);
}
