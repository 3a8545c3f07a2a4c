// The right button on a K-line page: the figure under the point names the
// menu of its kind (the price figure 26009, an indicator 26006) and the view
// shows it; an entry that would do nothing now is grey; a chosen chart type
// reaches the price figure; the press goes no further than the view.
#include <gtest/gtest.h>
#include "base/PublicData.h"
#include "base/RegisteredMessages.h"
#include "base/common/ClientFolder.h"
#include "chart/ChartTestSupport.h"
#include "chart/kline/CutTechAnalysis.h"
#include "chart/kline/DrawTechKLine.h"
#include "chart/kline/TechAnalysisKLine.h"
#include "chart/pageview/PageViewRegistration.h"
#include "chart/views/ViewQuote.h"
#include "fw/WinApp.h"
#include "pages/KqChildFrame.h"
#include "uilib/docking/UxCommandManager.h"
#include "uilib/theme/UxPaintManagerOffice2003.h"
#include "uilib/theme/UxPaintManagerPtr.h"
#include "uilib/theme/UxPopupMenuSite.h"
#include "uilib/theme/UxPopupMenuWnd.h"
#include <map>
#include <memory>
#include <string>

namespace {

// A main window that counts the context menus that reach it.
class CountingMain : public CMDIFrameWnd
{
public:
    int m_nContextMenus = 0;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_CONTEXTMENU)
            ++m_nContextMenus;
        return CMDIFrameWnd::WindowProc(message, wParam, lParam);
    }
};

// The shown menu's entries: text -> enabled.
std::map<std::string, bool> ShownEntries()
{
    std::map<std::string, bool> entries;
    CUxPopupMenuWnd* pMenu = CUxPopupMenuSite::Instance().GetTopMenu();
    for (int i = 0; pMenu != NULL && i < pMenu->GetItemCount(); ++i)
    {
        const PopupMenuItem* pItem = pMenu->GetItem(i);
        if (pItem != NULL && pItem->IsCommand())
            entries[(LPCSTR)pMenu->GetItemText(i)] = pItem->IsEnabled();
    }
    return entries;
}

class KLineMenu : public testing::Test
{
protected:
    void SetUp() override
    {
        RegisterProgramMessages();
        static bool s_bItems = GetDisplaySettings()->InitDefaultItems() != 0;
        (void)s_bItems;
        charttest::AddStandardMarkets();
        RegisterChartPageViews();
        m_pApp.reset(new CWinApp("Torqu"));
        free((void*)m_pApp->m_pszProfileName);
        m_pApp->m_pszProfileName = _strdup(CString(m_folder.Dir().c_str()) + "Torquelin.ini");
        m_pMain = new CountingMain;
        ASSERT_TRUE(m_pMain->Create(NULL, "main", WS_OVERLAPPEDWINDOW | WS_VISIBLE));
        m_pApp->m_pMainWnd = m_pMain;
        // The program's look and command profile, which its menus are built in.
        ASSERT_TRUE(CUxPaintManagerPtr::Instance().InstallPaintManagerByClass(RUNTIME_CLASS(CUxPaintManagerOffice2003)));
        CUxPopupMenuWnd::SetDefaultMenuAnimation(UXANIM_NONE);
        UxCommandManager()->AddProfile("Torquelin", m_pMain->m_hWnd);
        m_pFrame = new CKqChildFrame;
        ASSERT_TRUE(m_pFrame->CMDIChildWnd::Create(NULL, "page", WS_CHILD | WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                                   CRect(0, 0, 900, 600), m_pMain));
        m_pView = new CViewQuote;
        ASSERT_TRUE(m_pView->Create(NULL, NULL, WS_CHILD | WS_VISIBLE, CRect(0, 0, 800, 500), m_pFrame, 1001, NULL));
        m_pFrame->SetActiveView(m_pView, FALSE);
        StockInfoRecord record;
        record.lValue = 105;
        record.lKindWord = 6;
        record.key = charttest::Key(0x1101, "600000");
        m_pView->ShowRecord(&record);
        m_pView->RelayoutPage(-1);
        m_pPage = dynamic_cast<CCutTechAnalysis*>(m_pView->GetCurrentPage());
    }
    void TearDown() override
    {
        CancelMenuTracking();
        CUxPopupMenuWnd::SetDefaultMenuAnimation(UXANIM_FADE);
        if (m_pMain != NULL)
            UxCommandManager()->DetachWindow(m_pMain->m_hWnd);
        if (m_pMain != NULL && m_pMain->m_hWnd != NULL)
            m_pMain->DestroyWindow();
        m_pApp->m_pMainWnd = NULL;
        m_pApp.reset();
    }
    // A right click in the middle of the figure, as the mouse sends it.
    void RightClick(CDrawTechKLine* pFigure)
    {
        CRect rect(pFigure->m_rect);
        m_pView->LogicalToDeviceRect(&rect);
        const LPARAM lPoint = MAKELPARAM(rect.CenterPoint().x, rect.CenterPoint().y);
        m_pView->SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, lPoint);
        m_pView->SendMessage(WM_RBUTTONUP, 0, lPoint);
    }

    ClientFolder m_folder;
    std::unique_ptr<CWinApp> m_pApp;
    CountingMain* m_pMain = NULL;
    CKqChildFrame* m_pFrame = NULL;
    CViewQuote* m_pView = NULL;
    CCutTechAnalysis* m_pPage = NULL;
};

} // namespace

TEST_F(KLineMenu, ThePriceFigureShowsItsChartTypesAndTheChoiceReachesIt)
{
    ASSERT_NE(nullptr, m_pPage);
    CDrawTechKLine* pMain = m_pPage->GetFigureById(TECH_ID_KLINE);
    ASSERT_NE(nullptr, pMain);
    RightClick(pMain);
    const std::map<std::string, bool> entries = ShownEntries();
    const std::map<std::string, bool> expected = {
        {"Ｋ线图", true}, {"收盘价线", true}, {"美国线", true}, {"宝塔线", true}, {"压缩线", true},
        {"圈叉线", true}, {"删除", true},
        {"复制数据", false},   // no bars yet
    };
    EXPECT_EQ(expected, entries);
    EXPECT_EQ(0, m_pMain->m_nContextMenus) << "the press goes no further than the view";
    CancelMenuTracking();

    // The choice, as the menu delivers it.
    m_pView->SendMessage(WM_COMMAND, 28725, 0);
    CTechAnalysisKLine* pPrice = dynamic_cast<CTechAnalysisKLine*>(pMain->GetAnalysisObject());
    ASSERT_NE(nullptr, pPrice);
    EXPECT_EQ(28725, pPrice->GetChartType());
    // 删除 of the price figure hides the bars, and shows them again.
    m_pView->SendMessage(WM_COMMAND, 28730, 0);
    EXPECT_EQ(0, pPrice->m_cLinesShown);
    m_pView->SendMessage(WM_COMMAND, 28730, 0);
    EXPECT_EQ(1, pPrice->m_cLinesShown);
}

TEST_F(KLineMenu, AnIndicatorPaneShowsItsMenuWithTheDialogsItHasNotGrey)
{
    ASSERT_NE(nullptr, m_pPage);
    CDrawTechKLine* pVolume = m_pPage->GetFigureById(TECH_ID_VOL);
    ASSERT_NE(nullptr, pVolume);
    RightClick(pVolume);
    // Usage, parameters and the formula editors are the frame's dialogs,
    // which the page frame does not run yet.
    const std::map<std::string, bool> expected = {
        {"复制数据", false}, {"删除", true},          {"指标用法注释", false},
        {"调整指标参数", false}, {"修改指标公式", false}, {"快速新建公式", false},
    };
    EXPECT_EQ(expected, ShownEntries());
    CancelMenuTracking();
    // 删除: the pane goes without a question.
    const int nPanes = m_pPage->GetPaneCount();
    m_pView->SendMessage(WM_COMMAND, 28722, 0);
    EXPECT_EQ(nullptr, m_pPage->GetFigureById(TECH_ID_VOL));
    EXPECT_EQ(nPanes - 1, m_pPage->GetPaneCount());
    // The main figure stays whatever is asked.
    RightClick(m_pPage->GetFigureById(TECH_ID_KLINE));
    CancelMenuTracking();
    m_pView->SendMessage(WM_COMMAND, 28722, 0);
    EXPECT_NE(nullptr, m_pPage->GetFigureById(TECH_ID_KLINE));
}
