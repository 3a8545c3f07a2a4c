// The order-book panel window.
#include "grid/rightpanel/DefBuySellOrder.h"
#include "grid/rightpanel/GridBuySellOrder.h"

// Hosts the order-book grid and builds its data request when asked. CreateGrid returns the
// existing grid or a new one, which the base class stores; OnParentMsg answers a matching record
// itself and passes other messages, the grid's keys among them, to the base.
IMPLEMENT_DYNCREATE(CDefBuySellOrder, CDefRightBase)

CKqGridTable* CDefBuySellOrder::CreateGrid()
{
    if (m_pGrid != NULL)
        return m_pGrid;
    CKqGridTable* pGrid = MakeGrid(new CGridBuySellOrder, 1001, 0, 4, 0, 1);
    if (pGrid != NULL)
        pGrid->SetFixedColumnCount(0);
    return pGrid;
}

LRESULT CDefBuySellOrder::OnParentMsg(WPARAM wParam, LPARAM lParam)
{
    PanelCommandInfo* pInfo = (PanelCommandInfo*)lParam;
    // wParam is tested first because lParam may point to a key record instead.
    if (wParam == PANEL_ORDER_BOOK && pInfo != NULL && pInfo->nPanelId == PANEL_ORDER_BOOK)
    {
        CGridBuySellOrder* pGrid = dynamic_cast<CGridBuySellOrder*>(m_pGrid);
        short nLength = 0;
        const BYTE cIndex = pInfo->pArea != NULL ? *(const BYTE*)pInfo->pArea : 0;
        BYTE* pPacket = pGrid != NULL ? pGrid->MakeBookRequest(pInfo->pStock, cIndex, nLength) : NULL;
        // Without a grid the caller gets length 0 and a null packet.
        if (pInfo->pnLengthOut != NULL)
            *pInfo->pnLengthOut = nLength;
        pInfo->pPacket = pPacket;
        return (LRESULT)pPacket;
    }
    return CDefRightBase::OnParentMsg(wParam, lParam);
}
