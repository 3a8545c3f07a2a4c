#include "info/advanced/AdvancedPageRegistration.h"
#include "info/advanced/DialogBarBaseEx.h"
#include "info/advanced/InfoAdvanceViewBase.h"
#include "info/advanced/PimSplitViewInfo.h"
#include "info/advanced/InfoQuote.h"
#include "info/advanced/ViewFinancialTable.h"
#include "info/advanced/ViewGraphAnalyse.h"
#include "info/trees/ViewTrees.h"
#include "pages/PageViewClasses.h"

void RegisterAdvancedInfoViews()
{
    RegisterPageViewClass(RUNTIME_CLASS(CInfoAdvanceViewBase));
    RegisterPageViewClass(RUNTIME_CLASS(CViewTrees));
    RegisterPageViewClass(RUNTIME_CLASS(CInfoQuote));
    RegisterPageViewClass(RUNTIME_CLASS(CViewGraphAnalyse));
    RegisterPageViewClass(RUNTIME_CLASS(CViewFinancialTable));
    RegisterPageViewClass(RUNTIME_CLASS(CPimSplitViewInfo));
    // The page frames' split information bar (kind 4097): nothing asks for
    // it yet, but it is there when asked.
    InstallSplitInfoBar();
}
