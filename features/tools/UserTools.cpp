#include "features/tools/UserTools.h"
#include "features/tools/AreaStatisticsDlg.h"
#include "features/tools/DlgFuturesCalc.h"
#include "features/tools/DlgInvestCalc.h"
#include "features/tools/DlgProfitLossCalc.h"
#include "features/tools/MemoInfoDataBrowseDlg.h"
#include "features/tools/UpdateProgramThread.h"
#include "pages/PageCommandHooks.h"
#include "pages/KqChildFrame.h"
#include "pages/PageFrames.h"
#include "chart/viewhost/KqView.h"
#include "chart/pageview/KqBaseView.h"
#include "chart/figure/KqMinuteFigure.h"
#include "chart/kline/CutTechAnalysis.h"
#include "base/KLineRecord.h"

namespace {

static_assert(sizeof(KLineRecord) == sizeof(IntervalBar), "the statistics read K-line bars as they are");

// 30065: on a K-line page (a technical-analysis page current) the
// statistics of its bars (grey without bars), elsewhere today's ticks of
// the page's security.
BOOL OpenIntervalStatistics(CWnd*, BOOL bCheckOnly)
{
    CKqChildFrame* pFrame = GetActiveChildFrame(NULL);
    CView* pPageView = pFrame != NULL ? pFrame->GetActivePageView() : NULL;
    CKqView* pView = dynamic_cast<CKqView*>(pPageView);
    StockEntry* pStock = pView != NULL ? pView->GetCurrentStock() : NULL;
    if (pStock == NULL)
        return FALSE;
    if (dynamic_cast<CCutTechAnalysis*>(pView->GetCurrentPage()) != NULL)
    {
        CKqBaseView* pBase = dynamic_cast<CKqBaseView*>(pPageView);
        CKqMinuteFigure* pMain = pBase != NULL ? pBase->MainStudyPane() : NULL;
        int nCount = 0, nPeriod = 0;
        const KLineRecord* pBars = pMain != NULL ? pMain->GetStudyBars(&nCount, &nPeriod) : NULL;
        if (pBars == NULL || nCount <= 0)
            return FALSE;
        if (bCheckOnly)
            return TRUE;
        // Minute periods (1 to 5) carry a time of day in their dates.
        const BOOL bDayBased = !(nPeriod >= 1 && nPeriod <= 5);
        CAreaStatisticsDlg dialog(pStock, (const IntervalBar*)pBars, nCount, bDayBased);
        dialog.DoModal();
        return TRUE;
    }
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
    g_frameWindowHooks.pfnStartUpdateCheck = &StartUpdateCheck;
    g_frameWindowHooks.pfnOpenInvestCalc = [](CWnd* pFrame) {
        CWnd* pMain = AfxGetMainWnd();
        CDlgInvestCalc::Open(pMain != NULL ? pMain : pFrame);
    };
}
