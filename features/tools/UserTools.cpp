#include "features/tools/UserTools.h"
#include "features/tools/AreaStatisticsDlg.h"
#include "features/tools/DlgFuturesCalc.h"
#include "features/tools/DlgInvestCalc.h"
#include "features/tools/DlgProfitLossCalc.h"
#include "features/tools/MemoInfoDataBrowseDlg.h"
#include "pages/PageCommandHooks.h"
#include "pages/KqChildFrame.h"
#include "pages/PageFrames.h"
#include "chart/viewhost/KqView.h"

namespace {

// 30065: today's ticks of the active page's security. K-line pages (kinds
// 4 and 5) take the statistics of their bars, which this build does not
// have yet: there the command stays grey.
BOOL OpenIntervalStatistics(CWnd*, BOOL bCheckOnly)
{
    CKqChildFrame* pFrame = GetActiveChildFrame(NULL);
    CKqView* pView = pFrame != NULL ? dynamic_cast<CKqView*>(pFrame->GetActivePageView()) : NULL;
    StockEntry* pStock = pView != NULL ? pView->GetCurrentStock() : NULL;
    if (pStock == NULL || pView->IsPageKind(4) || pView->IsPageKind(5))
        return FALSE;
    if (bCheckOnly)
        return TRUE;
    CAreaStatisticsDlg dialog(pStock);
    dialog.DoModal();
    return TRUE;
}

} // namespace

void InstallUserTools()
{
    g_frameWindowHooks.pfnOpenIntervalStatistics = &OpenIntervalStatistics;
    CMemoInfoDataBrowseDlg::Install();
    g_frameWindowHooks.pfnOpenFuturesCalc = &CDlgFuturesCalc::Run;
    g_frameWindowHooks.pfnOpenProfitLoss = &CDlgProfitLossCalc::Run;
    g_frameWindowHooks.pfnOpenInvestCalc = [](CWnd* pFrame) {
        CWnd* pMain = AfxGetMainWnd();
        CDlgInvestCalc::Open(pMain != NULL ? pMain : pFrame);
    };
}
