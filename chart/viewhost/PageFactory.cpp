#include "chart/viewhost/PageFactory.h"
#include "chart/gann/CutGannAnalysis.h"
#include "chart/kline/CutStarField.h"
#include "chart/kline/CutTechAnalysis.h"
#include "chart/side/CutRMainManager.h"
#include "chart/trend/CutMajorIndexADLBBI.h"
#include "chart/trend/CutMajorIndexTrend.h"
#include "chart/trend/CutMulIndex.h"
#include "chart/trend/CutSHSZIndex.h"
#include "chart/trend/CutStockTrend.h"
#include "chart/viewhost/StandInPage.h"
#include <new>

namespace {
// Zero-initialised: a null slot means that no creator is registered for that class.
PageCreatorFn s_apfnCreators[PAGE_CLASS_COUNT] = {};
BOOL s_bAllocationFails = FALSE;
} // namespace

// A class outside the table is ignored.
void RegisterPageCreator(ChartPageClass nClass, PageCreatorFn pfnCreator)
{
    if (nClass >= 0 && nClass < PAGE_CLASS_COUNT)
        s_apfnCreators[nClass] = pfnCreator;
}

void SetPageAllocationFails(BOOL bFail)
{
    s_bAllocationFails = bFail;
}

CCutBase* CreateChartPage(const PageCreation& creation)
{
    if (s_bAllocationFails)
        return NULL;
    try
    {
        // The range check must precede the table access. A null from a registered creator is
        // returned as it is, without trying the built-in page.
        if (creation.nClass >= 0 && creation.nClass < PAGE_CLASS_COUNT && s_apfnCreators[creation.nClass] != NULL)
            return s_apfnCreators[creation.nClass](creation);
        if (creation.nClass == PAGE_CLASS_STOCK_TREND)
            return CreateStockTrendPage(creation);
        if (creation.nClass == PAGE_CLASS_INDEX_TREND)
            return CreateMajorIndexTrendPage(creation);
        if (creation.nClass == PAGE_CLASS_INDEX_ADLBBI)
            return CreateMajorIndexADLBBIPage(creation);
        if (creation.nClass == PAGE_CLASS_MULTI_INDEX)
            return CreateMulIndexPage(creation);
        if (creation.nClass == PAGE_CLASS_SHSZ_INDEX)
            return CreateSHSZIndexPage(creation);
        if (creation.nClass == PAGE_CLASS_TECH_ANALYSIS)
            return CreateTechAnalysisPage(creation);
        if (creation.nClass == PAGE_CLASS_RIGHT_PANEL)
            return CreateRightPanelPage(creation);
        if (creation.nClass == PAGE_CLASS_GANN)
            return CreateGannPage(creation);
        if (creation.nClass == PAGE_CLASS_STAR_FIELD)
            return CreateStarFieldPage(creation);
        // Reached by PAGE_CLASS_BASIC_INFO and by class values outside the enum, unless a creator
        // was registered for the class.
        return new CStandInPage(creation);
    }
    catch (const std::bad_alloc&)
    {
        return NULL;
    }
    catch (CMemoryException* pEx)
    {
        // MFC exceptions are caught by pointer, and the handler has to release them with Delete.
        pEx->Delete();
        return NULL;
    }
}
