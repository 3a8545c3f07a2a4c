#include "features/tools/UserTools.h"
#include "features/tools/DlgFuturesCalc.h"
#include "features/tools/DlgInvestCalc.h"
#include "features/tools/DlgProfitLossCalc.h"
#include "features/tools/MemoInfoDataBrowseDlg.h"
#include "pages/PageCommandHooks.h"

void InstallUserTools()
{
    CMemoInfoDataBrowseDlg::Install();
    g_frameWindowHooks.pfnOpenFuturesCalc = &CDlgFuturesCalc::Run;
    g_frameWindowHooks.pfnOpenProfitLoss = &CDlgProfitLossCalc::Run;
    g_frameWindowHooks.pfnOpenInvestCalc = [](CWnd* pFrame) {
        CWnd* pMain = AfxGetMainWnd();
        CDlgInvestCalc::Open(pMain != NULL ? pMain : pFrame);
    };
}
