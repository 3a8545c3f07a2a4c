#include "info/advanced/AdvancedPageRegistration.h"
#include "info/advanced/InfoAdvanceViewBase.h"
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
}
