// Each tab 40030-40034 makes its small-table window.
#include "chart/views/RightPanelMakers.h"
#include "chart/views/TabRight.h"
#include "grid/rightpanel/DefRightBase.h"

namespace {

// Registers one shared maker for each tab id from RIGHT_TAB_FINANCE to RIGHT_TAB_VALUES;
// CDefRightBase::CreatePanel picks the window by id.
CWnd* MakePanel(CWnd* pOwner, UINT nId)
{
    return CDefRightBase::CreatePanel(pOwner, nId);
}

} // namespace

void InstallRightPanelMakers()
{
    for (UINT nId = RIGHT_TAB_FINANCE; nId <= RIGHT_TAB_VALUES; ++nId)
        SetRightTabWindowMaker(nId, &MakePanel);
}
