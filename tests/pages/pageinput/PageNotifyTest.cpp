// The chart page's notifications that the page view answers with a popup or
// a tip: the common indicators, the context menus of a figure's kind (from
// the program's menu resources), and a chart object's tip; the commands the
// popups deliver reach the chart page.
#include <gtest/gtest.h>
#include "base/Expression.h"
#include "base/FormulaKind.h"
#include "base/FormulaTable.h"
#include "base/PublicData.h"
#include "base/RegisteredMessages.h"
#include "chart/kline/DrawTechKLine.h"
#include "chart/kline/TechAnalysisKLine.h"
#include "chart/objects/CutBase.h"
#include "chart/objects/FigureMenuRecord.h"
#include "chart/pageview/ViewCutPage.h"
#include "controls/KqDataTip.h"
#include "formula/ExpValue.h"
#include "pages/KqChildFrame.h"
#include "pages/PageFrames.h"
#include "pages/TipPrompt.h"
#include "tests/grid/TableWndTestSupport.h"
#include <memory>
#include <string>
#include <vector>

using tablewndtest::MenuItemSeen;

namespace {

// A chart page that records the commands it is given.
class RecordingPage : public CCutBase
{
public:
    std::vector<UINT> m_commands;
    int OnPageCommand(UINT nId) override
    {
        m_commands.push_back(nId);
        return 1;
    }
};

// A page frame that records the indicator dialog's command.
class RecordingFrame : public CKqChildFrame
{
public:
    std::vector<UINT> m_commands;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        if (LOWORD(wParam) != 29862)
            return CKqChildFrame::OnCommand(wParam, lParam);
        m_commands.push_back(LOWORD(wParam));
        return TRUE;
    }
};

// The menu handed to the tracker, its point, and the choice to answer.
struct TrackedMenu
{
    static TrackedMenu& Get()
    {
        static TrackedMenu s;
        return s;
    }
    std::vector<MenuItemSeen> items;
    CPoint pt;
    CWnd* pOwner = NULL;
    UINT nChoice = 0;
    int nShown = 0;
    static UINT Hook(CWnd* pOwner, HMENU hMenu, int x, int y, DWORD)
    {
        TrackedMenu& t = Get();
        t.items = tablewndtest::ReadMenu(hMenu);
        t.pt = CPoint(x, y);
        t.pOwner = pOwner;
        t.nShown++;
        return t.nChoice;
    }
};

class PageNotify : public testing::Test
{
protected:
    void SetUp() override
    {
        RegisterProgramMessages();
        TrackedMenu::Get() = TrackedMenu();
        m_pPreviousHook = SetThemedMenuHook(&TrackedMenu::Hook);
        CPublicData::GetFormulaTable()->RemoveAll();
        m_pMain = new CMDIFrameWnd;
        ASSERT_TRUE(m_pMain->Create(NULL, "main", WS_OVERLAPPEDWINDOW));
        m_pFrame = new RecordingFrame;
        ASSERT_TRUE(m_pFrame->CMDIChildWnd::Create(NULL, "page", WS_CHILD | WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                                   CFrameWnd::rectDefault, m_pMain));
        m_pView = new CViewCutPage;
        ASSERT_TRUE(m_pView->Create(NULL, NULL, WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 200), m_pFrame, 1001, NULL));
        m_pFrame->SetActiveView(m_pView, FALSE);
        m_pView->m_pCurrentPage = m_pPage;
    }
    void TearDown() override
    {
        SetThemedMenuHook(m_pPreviousHook);
        CPublicData::GetFormulaTable()->RemoveAll();
        if (m_pView != NULL)
            m_pView->m_pCurrentPage = NULL;
        if (m_pMain != NULL && m_pMain->m_hWnd != NULL)
            m_pMain->DestroyWindow();
        delete m_pPage;
    }
    void AddFormula(const char* pszName, const char* pszDescription)
    {
        CExpression* pFormula = new CExpression;
        pFormula->SetName(pszName);
        pFormula->SetDescription(pszDescription);
        pFormula->SetKind(FORMULA_KIND_TECH);
        m_values.emplace_back(new CExpValue);
        m_values.back()->SetValuePtr(pFormula);
        CPublicData::GetFormulaTable()->SetAt(MakeFormulaKey(pszName, FORMULA_KIND_TECH), m_values.back().get());
    }
    // The price figure of the page, drawn in the chart type.
    void AddPriceFigure(int nChartType, DWORD dwStyle = 0)
    {
        CDrawTechKLine* pFigure = new CDrawTechKLine(RECT{0, 0, 50, 50}, -1, 0);
        pFigure->ReplaceAnalysisObject(new CTechAnalysisKLine(nChartType));
        pFigure->AddStyle(dwStyle);
        m_pPage->AddFigure(pFigure);
    }
    static std::vector<UINT> Ids(const std::vector<MenuItemSeen>& items)
    {
        std::vector<UINT> ids;
        for (const MenuItemSeen& item : items)
            ids.push_back(item.nId);
        return ids;
    }
    static std::vector<UINT> Checked(const std::vector<MenuItemSeen>& items)
    {
        std::vector<UINT> ids;
        for (const MenuItemSeen& item : items)
            if (item.nState & MF_CHECKED)
                ids.push_back(item.nId);
        return ids;
    }

    ThemedMenuHook m_pPreviousHook = NULL;
    std::vector<std::unique_ptr<CExpValue>> m_values;
    CMDIFrameWnd* m_pMain = NULL;
    RecordingFrame* m_pFrame = NULL;
    CViewCutPage* m_pView = NULL;
    RecordingPage* m_pPage = new RecordingPage;
};

TEST_F(PageNotify, CommonIndicatorsPopupEndsWithTheOtherIndicatorsItem)
{
    AddFormula("MACD", "平滑异同平均");
    CExpValue empty;   // an entry without a formula keeps its place in the list
    CPublicData::GetFormulaTable()->SetAt("1EMPTY", &empty);
    AddFormula("KDJ", "随机指标");
    TrackedMenu::Get().nChoice = 28829;
    EXPECT_EQ(1, m_pView->OnPageCommand(28741, 32));
    const TrackedMenu& t = TrackedMenu::Get();
    ASSERT_EQ(1, t.nShown);
    EXPECT_EQ(m_pView, t.pOwner);
    EXPECT_EQ((std::vector<UINT>{28827, 28829, 29862}), Ids(t.items));
    EXPECT_EQ("MACD 平滑异同平均", t.items[0].text);
    EXPECT_EQ("KDJ 随机指标", t.items[1].text);
    EXPECT_EQ("选择其他指标...", t.items[2].text);
    // The chosen indicator reaches the chart page of the frame's active page.
    EXPECT_EQ(std::vector<UINT>{28829}, m_pPage->m_commands);
    // "选择其他指标..." is the page frame's.
    TrackedMenu::Get().nChoice = 29862;
    m_pView->OnPageCommand(28741, 32);
    EXPECT_EQ(std::vector<UINT>{29862}, m_pFrame->m_commands);
    EXPECT_EQ(std::vector<UINT>{28829}, m_pPage->m_commands);
    // Other objects of 28741 show nothing here.
    EXPECT_EQ(0, m_pView->OnPageCommand(28741, 64));
    EXPECT_EQ(2, TrackedMenu::Get().nShown);
}

TEST_F(PageNotify, CommonIndicatorsBreakColumnsAndStopAtTheRange)
{
    for (int i = 0; i < 34; i++)
        AddFormula(("F" + std::to_string(i)).c_str(), "");
    EXPECT_EQ(1, m_pView->OnPageCommand(28741, 32));
    const std::vector<MenuItemSeen>& items = TrackedMenu::Get().items;
    // 30 indicators (28827-28856) and the last item.
    ASSERT_EQ(31u, items.size());
    EXPECT_EQ(28856u, items[29].nId);
    EXPECT_EQ(29862u, items[30].nId);
    for (size_t i = 0; i < 30; i++)
        EXPECT_EQ(i == 15 ? (UINT)MF_MENUBARBREAK : 0u, items[i].nState & MF_MENUBARBREAK) << i;
    // Without indicators only the last item.
    CPublicData::GetFormulaTable()->RemoveAll();
    m_pView->OnPageCommand(28741, 32);
    EXPECT_EQ(std::vector<UINT>{29862}, Ids(TrackedMenu::Get().items));
}

TEST_F(PageNotify, FigureMenusOfTheResources)
{
    AddPriceFigure(CHART_CANDLE, 0x40000);   // an overlay first: not the price figure
    AddPriceFigure(CHART_OHLC);
    FigureMenuRecord record = {2, 40, 30, m_pView, 0};
    struct Case { int nMenu; std::vector<UINT> ids; std::vector<UINT> checked; } cases[] = {
        {26006, {28719, 28722, 28720, 28721, 28723, 28735}, {}},
        {26009, {28724, 28725, 28726, 28727, 28728, 28731, 28730, 28719}, {28726}},
        {26080, {28719, 28722, 28724, 28725, 28726, 28727, 28728}, {}},
    };
    for (const Case& c : cases)
    {
        TrackedMenu::Get().nShown = 0;
        EXPECT_EQ(1, m_pView->OnPageCommand(c.nMenu, (LPARAM)&record)) << c.nMenu;
        ASSERT_EQ(1, TrackedMenu::Get().nShown) << c.nMenu;
        EXPECT_EQ(c.ids, Ids(TrackedMenu::Get().items)) << c.nMenu;
        EXPECT_EQ(c.checked, Checked(TrackedMenu::Get().items)) << c.nMenu;
    }
    EXPECT_EQ("Ｋ线图", TrackedMenu::Get().items[2].text);
    EXPECT_EQ("删除叠加", TrackedMenu::Get().items[1].text);
    // The menu shows at the record's point on the screen.
    CPoint pt(40, 30);
    m_pView->LogicalToDevicePoint(&pt);
    m_pView->ClientToScreen(&pt);
    EXPECT_EQ(pt, TrackedMenu::Get().pt);
    // A chart type outside the radio group checks nothing; no record, no menu.
    static_cast<CTechAnalysisKLine*>(static_cast<CDrawTechKLine*>(m_pPage->GetFigure(1))->GetAnalysisObject())
        ->SetChartType(CHART_POINT_FIGURE);
    m_pView->OnPageCommand(26009, (LPARAM)&record);
    EXPECT_TRUE(Checked(TrackedMenu::Get().items).empty());
    TrackedMenu::Get().nShown = 0;
    EXPECT_EQ(0, m_pView->OnPageCommand(26009, 0));
    EXPECT_EQ(0, TrackedMenu::Get().nShown);
}

TEST_F(PageNotify, FigureMenuChoiceReachesTheChartPage)
{
    FigureMenuRecord record = {2, 10, 10, m_pView, 0};
    TrackedMenu::Get().nChoice = 28725;
    m_pView->OnPageCommand(26009, (LPARAM)&record);
    EXPECT_EQ(std::vector<UINT>{28725}, m_pPage->m_commands);
    // The chart page's command ranges, sent to the view.
    for (UINT n : {28413u, 28463u, 28713u, 28751u, 30042u, 30043u})
        m_pView->SendMessage(WM_COMMAND, n, 0);
    EXPECT_EQ((std::vector<UINT>{28725, 28413, 28463, 28713, 28751, 30042, 30043}), m_pPage->m_commands);
    // "设置常用指标..." is no indicator of the list.
    m_pView->SendMessage(WM_COMMAND, 28826, 0);
    EXPECT_EQ(7u, m_pPage->m_commands.size());
}

TEST_F(PageNotify, ObjectTipShowsItsTextInTheDataTip)
{
    TipPrompt prompt;
    prompt.strKey = "盘后信息地雷";
    EXPECT_EQ(0, m_pView->OnPageCommand(30010, (LPARAM)&prompt));
    EXPECT_EQ(0, m_pView->OnPageCommand(30010, 0));
    prompt.strText = "公司公告";
    EXPECT_EQ(1, m_pView->OnPageCommand(30010, (LPARAM)&prompt));
    CKqDataTip* pTip = GetDataTip();
    ASSERT_NE(nullptr, pTip);
    // It shows after the tip's hover delay.
    EXPECT_STREQ("公司公告", pTip->GetText());
    ShowDataTipText(0, 0, "", "", 0, NULL, TRUE);
}

} // namespace
