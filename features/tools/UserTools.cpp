#include "features/tools/UserTools.h"
#include "features/tools/AreaStatisticsDlg.h"
#include "features/tools/CatchScreenDlg.h"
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
#include "base/MarketHelpers.h"

namespace {

static_assert(sizeof(KLineRecord) == sizeof(IntervalBar), "the statistics read K-line bars as they are");

// Whether bars of the period carry plain dates: the minute periods (1 to 5)
// carry a time of day, day, week and month (6 to 8) do not, and the others
// (multi-day, 180 minutes) follow the user's multi-period kind: days when
// it is 0.
BOOL IsDayBasedPeriod(int nPeriod)
{
    if (nPeriod >= 1 && nPeriod <= 5)
        return FALSE;
    if (nPeriod >= 6 && nPeriod <= 8)
        return TRUE;
    CWinApp* pApp = AfxGetApp();
    return pApp == NULL || pApp->GetProfileInt(PERIOD_PROFILE_SECTION, "多周期类型", 0) == 0;
}

// The interval statistics of a page view's security: on a K-line page (a
// technical-analysis page current) over its bars (FALSE without bars),
// elsewhere over today's ticks. A range from the page (阶段统计) narrows
// it: bar dates on a K-line page, times of day elsewhere.
BOOL OpenStatisticsOfView(CView* pPageView, BOOL bCheckOnly, const IntervalStatData* pRange)
{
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
        const BOOL bDayBased = IsDayBasedPeriod(nPeriod);
        CAreaStatisticsDlg dialog(pStock, (const IntervalBar*)pBars, nCount, bDayBased);
        if (pRange != NULL)
            dialog.SetDateRange(pRange->lStartDate, pRange->lEndDate);
        dialog.DoModal();
        return TRUE;
    }
    if (bCheckOnly)
        return TRUE;
    CAreaStatisticsDlg dialog(pStock);
    if (pRange != NULL)
        dialog.SetTimeRange(pRange->lStartTime, pRange->lEndTime);
    dialog.DoModal();
    return TRUE;
}

// 30065: the statistics of the active page of the active page frame.
BOOL OpenIntervalStatistics(CWnd*, BOOL bCheckOnly)
{
    CKqChildFrame* pFrame = GetActiveChildFrame(NULL);
    return OpenStatisticsOfView(pFrame != NULL ? pFrame->GetActivePageView() : NULL, bCheckOnly, NULL);
}

// 28716: the statistics of the view that asks, over its page's range.
BOOL OpenRangeStatistics(CWnd* pView, const IntervalStatData* pRange)
{
    if (pRange == NULL)
        return FALSE;
    return OpenStatisticsOfView(dynamic_cast<CView*>(pView), FALSE, pRange);
}

} // namespace

void InstallUserTools()
{
    g_frameWindowHooks.pfnOpenIntervalStatistics = &OpenIntervalStatistics;
    g_frameWindowHooks.pfnOpenRangeStatistics = &OpenRangeStatistics;
    CMemoInfoDataBrowseDlg::Install();
    g_frameWindowHooks.pfnOpenFuturesCalc = &CDlgFuturesCalc::Run;
    g_frameWindowHooks.pfnOpenProfitLoss = &CDlgProfitLossCalc::Run;
    g_frameWindowHooks.pfnStartUpdateCheck = &StartUpdateCheck;
    g_frameWindowHooks.pfnCaptureScreen = &CCatchScreenDlg::Run;
    g_frameWindowHooks.pfnOpenInvestCalc = [](CWnd* pFrame) {
        CWnd* pMain = AfxGetMainWnd();
        CDlgInvestCalc::Open(pMain != NULL ? pMain : pFrame);
    };
}
