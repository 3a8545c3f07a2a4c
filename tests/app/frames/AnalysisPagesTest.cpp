// The analysis reports' main commands in the program's own frames: each
// opens the analysis report page with its report kind, the page's grid
// takes its start code, the settings commands reach the report, and the
// period-ranking dialog's parameters open the interval report's page.
#include <gtest/gtest.h>
#include "PageFrameCleanup.h"
#include "app/AnalysisPageLinks.h"
#include "app/MainFrame.h"
#include "app/Resource.h"
#include "app/VelmoranApp.h"
#include "base/RegisteredMessages.h"
#include "base/SysPath.h"
#include "calc/PhaseSortParam.h"
#include "chart/pageview/ViewCutPage.h"
#include "chart/views/ViewReportAnalysis.h"
#include "grid/analysis/GridIntensityReport.h"
#include "grid/analysis/GridTechSortResult.h"
#include "grid/tablewnd/TableBaseWnd.h"
#include "pages/AnalysisFrameRoad.h"
#include "pages/KqChildFrame.h"
#include "pages/KqControlApp.h"
#include "pages/PageFrames.h"
#include "pages/PageKitLink.h"
#include <vector>

namespace {

const char* const NOTICE_SECTIONS[] = {"指标排序报价分析", "强弱排序报价分析", "阶段排序报价分析"};

std::vector<std::pair<CWnd*, UINT>> g_settings;
int RecordSetting(CWnd* pGrid, UINT nCommand)
{
    g_settings.push_back({pGrid, nCommand});
    return 1;
}

class AnalysisPages : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        CVelmoranApp* pApp = GetVelmoranApp();
        s_pMain = new CMainFrame;
        ASSERT_TRUE(s_pMain->LoadFrame(IDR_MAINFRAME, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE));
        pApp->m_pMainWnd = s_pMain;
        pApp->RegisterPageTemplates();
    }
    static void TearDownTestSuite()
    {
        CloseAllPages();
        // No longer the application's main window: its end posts no quit.
        GetVelmoranApp()->m_pMainWnd = NULL;
        s_pMain->DestroyWindow();
    }
    void SetUp() override
    {
        CloseAllPages();
        ProgramClosingFlag = 0;
        InstallAnalysisPageLinks();
        SetKitPageLink(&m_link);
        // The history notice was answered "do not show again" before.
        for (const char* pszSection : NOTICE_SECTIONS)
            ::WritePrivateProfileStringA(pszSection, "33554432", "0", AgainIni());
    }
    void TearDown() override
    {
        CloseAllPages();
        SetKitPageLink(NULL);
        g_analysisFrameHooks = AnalysisFrameHooks{};
        for (const char* pszSection : NOTICE_SECTIONS)
            ::WritePrivateProfileStringA(pszSection, NULL, NULL, AgainIni());
    }
    static CString AgainIni() { return GetSysPath(SYSPATH_SETTING) + "again.ini"; }

    static void CloseAllPages()
    {
        DestroyAllPageFrames(s_pMain);
        MSG msg;
        while (::PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE))
            ::DispatchMessageA(&msg);
    }

    static CViewCutPage* ActivePage(CKqChildFrame* pFrame)
    {
        return pFrame != NULL ? DYNAMIC_DOWNCAST(CViewCutPage, pFrame->CFrameWnd::GetActiveView()) : NULL;
    }
    static CKqGridTable* GridOf(CKqChildFrame* pFrame)
    {
        CViewCutPage* pPage = ActivePage(pFrame);
        CTableBaseWnd* pTable = pPage != NULL ? pPage->GetTableBaseWnd() : NULL;
        return pTable != NULL ? pTable->GetGridTable() : NULL;
    }
    // The 32-bit value a report record holds in the place of its stock key.
    static long KeyValueOf(const StockInfoRecord* pRecord)
    {
        long lValue = 0;
        memcpy(&lValue, &pRecord->key, sizeof(lValue));
        return lValue;
    }
    // The start code the report posted to its page frame, taken off the queue.
    static bool TakePostedStart(CKqChildFrame* pFrame, WPARAM wCode)
    {
        MSG msg;
        bool bFound = false;
        while (::PeekMessageA(&msg, pFrame->m_hWnd, g_nMsgCompileData, g_nMsgCompileData, PM_REMOVE))
            bFound |= msg.wParam == wCode && msg.lParam == 0;
        return bFound;
    }

    CPageKitLink m_link;
    static CMainFrame* s_pMain;
};
CMainFrame* AnalysisPages::s_pMain = NULL;

} // namespace

TEST_F(AnalysisPages, EachReportCommandOpensThePageWithItsKind)
{
    CKqChildFrame* pBoard = CreatePageFrame(26201, 1, NULL, NULL, NULL);
    ASSERT_NE(nullptr, pBoard);

    // 强弱分析报表: the strength report, which asks the frame for its run.
    pBoard->SendMessage(WM_COMMAND, 29897, 0);
    CKqChildFrame* pAnalysis = GetActiveChildFrame(NULL);
    ASSERT_NE(nullptr, pAnalysis);
    EXPECT_NE(pBoard, pAnalysis);
    EXPECT_EQ(26024, pAnalysis->GetPageType());
    CViewCutPage* pPage = ActivePage(pAnalysis);
    ASSERT_TRUE(pPage != NULL && pPage->IsKindOf(RUNTIME_CLASS(CViewReportAnalysis)));
    CKqGridTable* pGrid = GridOf(pAnalysis);
    ASSERT_TRUE(pGrid != NULL && pGrid->IsKindOf(RUNTIME_CLASS(CGridIntensityReport)));
    EXPECT_EQ(135, pPage->GetStockInfo()->lValue);
    EXPECT_EQ(29897, KeyValueOf(pPage->GetStockInfo())) << "the command in the place of the key";
    EXPECT_TRUE(TakePostedStart(pAnalysis, 29897)) << "the grid got (29897, -1) and recalculates";

    // 指标排列报表 from the analysis page itself: the same page, a new grid.
    pAnalysis->SendMessage(WM_COMMAND, 29870, 0);
    EXPECT_EQ(pAnalysis, GetActiveChildFrame(NULL));
    pGrid = GridOf(pAnalysis);
    ASSERT_TRUE(pGrid != NULL && pGrid->IsKindOf(RUNTIME_CLASS(CGridTechSortResult)));
    EXPECT_EQ(134, ActivePage(pAnalysis)->GetStockInfo()->lValue);
    EXPECT_FALSE(((CGridReportAnalysisBase*)pGrid)->IsCalculating()) << "-1 only brings it forward";

    // 29917 names no report kind: the page stays as it is.
    pAnalysis->SendMessage(WM_COMMAND, 29917, 0);
    EXPECT_EQ(pGrid, GridOf(pAnalysis));
    EXPECT_EQ(134, ActivePage(pAnalysis)->GetStockInfo()->lValue);

    // The settings commands go to the report of the page.
    g_analysisFrameHooks.pfnReportSetting = &RecordSetting;
    g_settings.clear();
    pBoard->SendMessage(WM_COMMAND, 29921, 0);
    ASSERT_EQ(1u, g_settings.size());
    EXPECT_EQ((CWnd*)pGrid, g_settings[0].first);
    EXPECT_EQ(29921u, g_settings[0].second);
    EXPECT_EQ(pAnalysis, GetActiveChildFrame(NULL));
}

TEST_F(AnalysisPages, ThePeriodRankingsParametersOpenTheIntervalPage)
{
    CKqChildFrame* pBoard = CreatePageFrame(26201, 1, NULL, NULL, NULL);
    ASSERT_NE(nullptr, pBoard);
    CPtrArray range;
    PhaseSortParam param = {20240105, 20231205, 29914, 0, &range, NULL};
    pBoard->SendMessage(g_nMsgCompileData, 70, (LPARAM)&param);
    CKqChildFrame* pAnalysis = GetActiveChildFrame(NULL);
    ASSERT_NE(nullptr, pAnalysis);
    EXPECT_EQ(26024, pAnalysis->GetPageType());
    CViewCutPage* pPage = ActivePage(pAnalysis);
    ASSERT_NE(nullptr, pPage);
    EXPECT_EQ(136, pPage->GetStockInfo()->lValue);
    EXPECT_EQ(29914, KeyValueOf(pPage->GetStockInfo()));
    EXPECT_EQ(0, pBoard->SendMessage(g_nMsgCompileData, 70, 0)) << "no parameters";
}
