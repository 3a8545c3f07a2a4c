// The page frame's hooks of the Hong Kong dialogs.
#include "features/hongkong/HongKongCommands.h"
#include "features/hongkong/DlgBrokerList.h"
#include "features/hongkong/FyxQZReportDlg.h"
#include "features/hongkong/Stock2HKDlg.h"
#include "pages/PageCommandHooks.h"

// The lambdas capture nothing, so no object has to outlive this call, and calling it twice simply
// stores equivalent handlers again.
void InstallHongKongCommands()
{
    g_frameWindowHooks.pfnOpenBrokerList = [](CWnd* pFrame) { CDlgBrokerList::Open(pFrame); };
    g_frameWindowHooks.pfnOpenOptionQuotes = [](CWnd* pFrame) { CFyxQZReportDlg::Open(pFrame); };
    g_frameWindowHooks.pfnOpenStockToHongKong = [](CWnd* pFrame) { CStock2HKDlg::Open(pFrame); };
    // The seat pointer is passed on as it came and must stay valid until OpenSeat returns.
    g_frameWindowHooks.pfnChooseBrokerSeat = [](CWnd* pFrame, LPCSTR lpszSeat) {
        CDlgBrokerList::OpenSeat(pFrame, lpszSeat);
    };
}
