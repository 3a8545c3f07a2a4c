// The page view classes of the chart library.
#include "chart/pageview/PageViewRegistration.h"
#include "chart/pageview/PageCommandLink.h"
#include "chart/pageview/PageRequestLink.h"
#include "chart/pageview/KqSplitViewBase.h"
#include "chart/pageview/KqTabManagerView.h"
#include "chart/views/ViewBlockPage.h"
#include "chart/views/ViewCompare.h"
#include "chart/views/ViewQuote.h"
#include "chart/views/ViewReport.h"
#include "chart/views/ViewReportAnalysis.h"
#include "pages/PageViewClasses.h"

void RegisterChartPageViews()
{
    RegisterPageViewClass(RUNTIME_CLASS(CViewCutPage));
    RegisterPageViewClass(RUNTIME_CLASS(CKqSplitViewBase));
    RegisterPageViewClass(RUNTIME_CLASS(CKqTabManagerView));
    RegisterPageViewClass(RUNTIME_CLASS(CViewQuote));
    RegisterPageViewClass(RUNTIME_CLASS(CViewCompare));
    RegisterPageViewClass(RUNTIME_CLASS(CViewReport));
    RegisterPageViewClass(RUNTIME_CLASS(CViewReportAnalysis));
    RegisterPageViewClass(RUNTIME_CLASS(CViewBlockPage));
    // The page frames gather their requests and reload through these views.
    InstallPageRequestHooks();
    // The page frames' main commands reach the views through these.
    InstallPageCommandHooks();
}
