// The page view classes of the chart library.
#include "chart/pageview/PageViewRegistration.h"
#include "chart/pageview/KqSplitViewBase.h"
#include "chart/pageview/KqTabManagerView.h"
#include "pages/PageViewClasses.h"

void RegisterChartPageViews()
{
    RegisterPageViewClass(RUNTIME_CLASS(CViewCutPage));
    RegisterPageViewClass(RUNTIME_CLASS(CKqSplitViewBase));
    RegisterPageViewClass(RUNTIME_CLASS(CKqTabManagerView));
}
