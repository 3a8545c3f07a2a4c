// The K-line page in a real page view: left presses on a pane reach the
// page (the cross-hair toggles, the pane is dragged: dropped on another pane
// it is drawn over it, on a title strip it changes places, outside the view
// it goes), a formula of the tabs or menus sent to the page frame reaches the
// page, and a security chosen with Ctrl is overlaid on the pane under the
// mouse. The drag loop is fed posted moves and releases, as the mouse sends
// them.
#include "chart/kline/KLineTestSupport.h"
#include "base/RegisteredMessages.h"
#include "base/SysPath.h"
#include "base/common/ClientFolder.h"
#include "chart/kline/CutTechAnalysis.h"
#include "chart/kline/DrawTechKLine.h"
#include "chart/pageview/CutPageBox.h"
#include "chart/kline/KLineDataHolder.h"
#include "chart/kline/TechAnalysisObj.h"
#include "chart/kline/TechAnalysisKLine.h"
#include "chart/kline/IndicatorDropRecord.h"
#include "base/RunLog.h"
#include "chart/objects/KqFigureGroup.h"
#include "chart/painter/CostDistribution.h"
#include "base/PublicData.h"
#include "chart/pageview/PageViewRegistration.h"
#include "chart/views/ViewQuote.h"
#include "formula/IndicatorCombinations.h"
#include "fw/WinApp.h"
#include "market/PimMain.h"
#include "market/StockRules.h"
#include "controls/ControlsRes.h"
#include "support/OwnWindows.h"
#include "support/TestFiles.h"
#include "support/Waits.h"
#include "market/MarketTestData.h"
#include "market/MarketTables.h"
#include "chart/painter/FigurePainter.h"
#include "pages/KqChildFrame.h"
#include "pages/PageCommandHooks.h"
#include "pages/ThemedPopupMenu.h"
#include "pages/WizardViewHooks.h"
#include "base/DragData.h"
#include "base/PublicData.h"
#include "controls/KqDataTip.h"
#include "datastore/ExRights.h"
#include "datastore/ExRightsMap.h"
#include "fw/File.h"
#include "market/MemoIndex.h"
#include "uilib/docking/UxCommandManager.h"
#include "uilib/theme/UxPaintManagerOffice2003.h"
#include "uilib/theme/UxPaintManagerPtr.h"
#include "uilib/theme/UxPopupMenuSite.h"
#include "uilib/theme/UxPopupMenuWnd.h"
#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

// The program's own g_pfnViewQuestion, put back after a test replaced it.
static const ViewQuestionFn s_pfnProgramViewQuestion = g_pfnViewQuestion;

using namespace klinetest;

namespace {

// The panes of the page as "KLINE,MA|VOL|MACD".
std::string Panes(CCutTechAnalysis& page)
{
    std::string str;
    for (int i = 0; i < page.GetPaneCount(); ++i)
    {
        if (i > 0)
            str += "|";
        CKqFigureGroup* pGroup = page.GetPane(i);
        for (int k = 0; k < pGroup->GetMemberCount(); ++k)
        {
            CDrawTechKLine* pFigure = dynamic_cast<CDrawTechKLine*>(pGroup->GetMember(k));
            CTechAnalysisObj* pObject = pFigure != nullptr ? pFigure->GetAnalysisObject() : nullptr;
            str += (k > 0 ? "," : "") + std::string(pObject != nullptr ? (LPCSTR)pObject->GetFormulaName() : "?");
        }
    }
    return str;
}

// The shown menu's entries in order, a checked one marked "*".
std::vector<std::string> ShownEntries()
{
    std::vector<std::string> entries;
    CUxPopupMenuWnd* pMenu = CUxPopupMenuSite::Instance().GetTopMenu();
    for (int i = 0; pMenu != NULL && i < pMenu->GetItemCount(); ++i)
    {
        const PopupMenuItem* pItem = pMenu->GetItem(i);
        if (pItem == NULL)
            continue;
        if (!pItem->IsCommand())
        {
            entries.push_back("-");
            continue;
        }
        entries.push_back(std::string((LPCSTR)pMenu->GetItemText(i)) + ((pItem->nState & UXMI_CHECKED) ? "*" : ""));
    }
    return entries;
}

// The enabled entries of the shown menu.
std::vector<std::string> EnabledEntries()
{
    std::vector<std::string> entries;
    CUxPopupMenuWnd* pMenu = CUxPopupMenuSite::Instance().GetTopMenu();
    for (int i = 0; pMenu != NULL && i < pMenu->GetItemCount(); ++i)
    {
        const PopupMenuItem* pItem = pMenu->GetItem(i);
        if (pItem != NULL && pItem->IsCommand() && pItem->IsEnabled())
            entries.push_back((LPCSTR)pMenu->GetItemText(i));
    }
    return entries;
}

// The wizard's view hooks the program installs: a page view's record.
BOOL RecordOfView(CWnd* pView, StockInfoRecord* pOut)
{
    CViewCutPage* pPage = DYNAMIC_DOWNCAST(CViewCutPage, pView);
    if (pPage == NULL)
        return FALSE;
    *pOut = pPage->m_record;
    return TRUE;
}

void SetRecordOfView(CWnd* pView, const StockInfoRecord* pRecord)
{
    if (CViewCutPage* pPage = DYNAMIC_DOWNCAST(CViewCutPage, pView))
        pPage->m_record = *pRecord;
}

// Answers every question of the program with No.
class AnsweringApp : public CWinApp
{
public:
    AnsweringApp() : CWinApp("Torqu") {}
    int DoMessageBox(LPCTSTR lpszPrompt, UINT, UINT) override
    {
        m_prompts.push_back(lpszPrompt);
        if (m_onPrompt)
            m_onPrompt();
        return IDNO;
    }
    std::vector<CString> m_prompts;
    std::function<void()> m_onPrompt;   // runs while a question is shown
};

class KLineView : public testing::Test
{
protected:
    void SetUp() override
    {
        charttest::AddStandardMarkets();
        RegisterChartPageViews();
        m_pApp.reset(new AnsweringApp);
        free((void*)m_pApp->m_pszProfileName);
        m_pApp->m_pszProfileName = _strdup(CString(m_folder.Dir().c_str()) + "Torquelin.ini");
        // Windows nobody sees, far off the screen: the real mouse of other
        // programs never reaches them, only the messages of the test.
        m_pMain = new CMDIFrameWnd;
        ASSERT_TRUE(m_pMain->Create(NULL, "main", WS_OVERLAPPEDWINDOW, CRect(-6000, -6000, -5000, -5200)));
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
        m_pFrame->SetActiveView(m_pView);
        StockInfoRecord record;
        record.lValue = 105;
        record.lKindWord = 6;
        record.key = charttest::Key(0x1101, "600000");
        m_pView->ShowRecord(&record);
        m_pView->RelayoutPage(-1);
        m_pPage = dynamic_cast<CCutTechAnalysis*>(m_pView->GetCurrentPage());
        ASSERT_NE(nullptr, m_pPage);
        std::string packet = BarAnswer(m_pPage->GetHolder(0)->GetKey(), AdvanceRequestIndex(0),
                                       RequesterFieldOf(m_pPage), DayBars(120, 20240305));
        m_pPage->TakeAnswer((const BYTE*)packet.data(), (int)packet.size(), false);
        Combination("KLINE,MA,净值;VOL;MACD");
        ASSERT_EQ("KLINE,MA,净值|VOL|MACD", Panes(*m_pPage));
    }
    void TearDown() override
    {
        SetCtrl(false);
        CancelMenuTracking();
        CUxPopupMenuWnd::SetDefaultMenuAnimation(UXANIM_FADE);
        if (m_pMain != NULL)
            UxCommandManager()->DetachWindow(m_pMain->m_hWnd);
        if (m_pMain != NULL && m_pMain->m_hWnd != NULL)
            m_pMain->DestroyWindow();
        m_pApp->m_pMainWnd = NULL;
        m_pApp.reset();
    }

    void Combination(LPCSTR lpszText)
    {
        CPtrArray groups;
        ParseIndicatorCombination(lpszText, groups);
        m_pPage->ApplyCombination(0, &groups);
        FreeIndicatorGroups(groups);
    }
    static void SetCtrl(bool bDown)
    {
        BYTE keys[256];
        ::GetKeyboardState(keys);
        keys[VK_CONTROL] = bDown ? 0x80 : 0;
        ::SetKeyboardState(keys);
    }

    // The view's client point of a figure's rectangle: dx from its left,
    // dy from its top (negative: from its bottom).
    CPoint At(LPCSTR lpszFormula, int dx, int dy)
    {
        CDrawTechKLine* pFigure = Figure(lpszFormula);
        EXPECT_NE(nullptr, pFigure) << lpszFormula;
        if (pFigure == nullptr)
            return CPoint(0, 0);
        CRect rect(pFigure->m_rect);
        m_pView->LogicalToDeviceRect(&rect);
        return CPoint(rect.left + dx, dy >= 0 ? rect.top + dy : rect.bottom + dy);
    }
    CDrawTechKLine* Figure(LPCSTR lpszFormula)
    {
        for (int i = 0; i < m_pPage->GetPaneCount(); ++i)
            for (int k = 0; k < m_pPage->GetPane(i)->GetMemberCount(); ++k)
            {
                CDrawTechKLine* pFigure = dynamic_cast<CDrawTechKLine*>(m_pPage->GetPane(i)->GetMember(k));
                if (pFigure != nullptr && pFigure->GetAnalysisObject() != nullptr &&
                    pFigure->GetAnalysisObject()->GetFormulaName() == lpszFormula)
                    return pFigure;
            }
        return nullptr;
    }
    // A press at the first point, the mouse moved through the others and
    // released at the last, as the mouse sends them: the moves and the
    // release wait in the queue for the page's drag loop.
    void Drag(std::initializer_list<CPoint> points)
    {
        const CPoint* pFirst = points.begin();
        const CPoint* pLast = points.end() - 1;
        for (const CPoint* p = pFirst + 1; p <= pLast; ++p)
            m_pView->PostMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(p->x, p->y));
        m_pView->PostMessage(WM_LBUTTONUP, 0, MAKELPARAM(pLast->x, pLast->y));
        m_pView->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(pFirst->x, pFirst->y));
        // What the loop left in the queue goes to the view as it would.
        MSG msg;
        while (::PeekMessage(&msg, m_pView->m_hWnd, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE))
            ::DispatchMessage(&msg);
    }

    // A right click at a client point, as the mouse sends it: the release
    // waits in the queue (for the range drag the press may start).
    void RightClick(CPoint point) { RightDrag({point, point}); }
    // A right press at the first point, moves through the others (with
    // the key state given) and the release at the last, as for Drag.
    void RightDrag(std::initializer_list<CPoint> points, WPARAM wMoveKeys = MK_RBUTTON)
    {
        const CPoint* pFirst = points.begin();
        const CPoint* pLast = points.end() - 1;
        for (const CPoint* p = pFirst + 1; p <= pLast; ++p)
            m_pView->PostMessage(WM_MOUSEMOVE, wMoveKeys, MAKELPARAM(p->x, p->y));
        m_pView->PostMessage(WM_RBUTTONUP, 0, MAKELPARAM(pLast->x, pLast->y));
        m_pView->SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(pFirst->x, pFirst->y));
        MSG msg;
        while (::PeekMessage(&msg, m_pView->m_hWnd, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE))
            ::DispatchMessage(&msg);
    }
    // A client point of the date strip, dx from its left.
    CPoint OnDateStrip(int dx)
    {
        CDrawTechKLine* pBottom = m_pPage->GetBottomFigure();
        const RECT strip = pBottom->GetPainter()->GetMarginStrip(FP_MARGIN_BOTTOM);
        return Device(CPoint(strip.left + dx, (strip.top + strip.bottom) / 2));
    }
    // The first bars of the page's figures, as "first,first,...".
    std::string FirstBars()
    {
        std::string str;
        for (int i = 0; i < m_pPage->GetPaneCount(); ++i)
        {
            CDrawTechKLine* pFigure = dynamic_cast<CDrawTechKLine*>(m_pPage->GetPane(i)->GetFirstMember());
            str += (i > 0 ? "," : "") + std::to_string(pFigure != nullptr ? pFigure->GetFirstBar() : -1);
        }
        return str;
    }
    CPoint Device(POINT point)
    {
        CPoint device = point;
        m_pView->LogicalToDevicePoint(&device);
        return device;
    }
    // The middle of the value axis of a figure, in client points.
    CPoint OnValueAxis(LPCSTR lpszFormula)
    {
        CDrawTechKLine* pFigure = Figure(lpszFormula);
        RECT axis = pFigure->GetPainter()->GetMarginStrip(FP_MARGIN_RIGHT);
        return Device(CRect(axis).CenterPoint());
    }

    FormulaWorld m_world;
    ClientFolder m_folder;
    std::unique_ptr<AnsweringApp> m_pApp;
    CMDIFrameWnd* m_pMain = NULL;
    CKqChildFrame* m_pFrame = NULL;
    CViewQuote* m_pView = NULL;
    CCutTechAnalysis* m_pPage = NULL;
};

} // namespace

TEST_F(KLineView, AClickTogglesTheCrossHairAndLeavesThePanes)
{
    const CPoint point = At("VOL", 200, 30);
    ASSERT_FALSE(m_pPage->IsCrossHairActive());
    Drag({point, point});
    EXPECT_TRUE(m_pPage->IsCrossHairActive()) << "the first click shows the cross-hair";
    Drag({point, point});
    EXPECT_FALSE(m_pPage->IsCrossHairActive()) << "the second hides it";
    EXPECT_EQ(119, Figure("VOL")->GetCursorBar()) << "on the last bar";
    EXPECT_EQ("KLINE,MA,净值|VOL|MACD", Panes(*m_pPage));
    EXPECT_EQ(NULL, ::GetCapture());
}

TEST_F(KLineView, APaneDraggedWithTheMouseIsDroppedWhereItIsReleased)
{
    CRect client;
    m_pView->GetClientRect(&client);
    const struct
    {
        const char* pszCase;
        const char* pszFrom;   // the pane pressed (30 pixels below its top)
        const char* pszTo;     // the pane released on, or null: below the view
        int dy;                // from the top of that pane (negative: its bottom)
        const char* pszPanes;
    } cases[] = {
        {"the body of another pane", "VOL", "MACD", 30, "KLINE,MA,净值|MACD,VOL"},
        {"the title strip of the pane below", "VOL", "MACD", 5, "KLINE,MA,净值|MACD|VOL"},
        {"the body of the main pane", "MACD", "KLINE", 60, "KLINE,MA,净值,MACD|VOL"},
        {"outside the view", "MACD", nullptr, 0, "KLINE,MA,净值|VOL"},
    };
    for (const auto& c : cases)
    {
        Combination("KLINE,MA,净值;VOL;MACD");
        const CPoint from = At(c.pszFrom, 200, 30);
        const CPoint to = c.pszTo != nullptr ? At(c.pszTo, 220, c.dy) : CPoint(220, client.bottom + 40);
        Drag({from, CPoint(from.x + 5, from.y + 5), to});
        EXPECT_EQ(c.pszPanes, Panes(*m_pPage)) << c.pszCase;
        EXPECT_EQ(NULL, ::GetCapture()) << c.pszCase;
    }
}

namespace {

// The formula table's technical indicator of that name, or null.
CExpression* TechFormula(LPCSTR lpszName)
{
    CValue* pEntry = nullptr;
    if (CPublicData::GetFormulaTable()->LookupFormula(CExpression::MakeKeyForm(lpszName), 1, pEntry))
        if (CExpValue* pValue = dynamic_cast<CExpValue*>(pEntry))
            return pValue->GetFormula();
    return nullptr;
}

} // namespace

TEST_F(KLineView, FormulasSentToThePageFrameReachThePage)
{
    CExpression* pKdj = TechFormula("KDJ");
    ASSERT_NE(nullptr, pKdj);
    // As the formula tabs and the moving-average menus send it.
    m_pFrame->SendMessage(g_nMsgCompileDragData, 4098, (LPARAM)pKdj);
    EXPECT_EQ("KLINE,MA,净值|VOL|KDJ", Panes(*m_pPage)) << "the current lower pane's formula replaced";
    SetCtrl(true);
    m_pFrame->SendMessage(g_nMsgCompileDragData, 4098, (LPARAM)pKdj);
    SetCtrl(false);
    EXPECT_EQ("KLINE,MA,净值|VOL|KDJ|KDJ", Panes(*m_pPage)) << "with Ctrl a pane of its own";
}

// A formula for the chart page (a service link's, "Compile Drag Data" 4099)
// takes the place of the current lower pane's formula, as the wizard's does.
TEST_F(KLineView, AServiceLinksFormulaReachesTheChartPage)
{
    CExpression* pKdj = TechFormula("KDJ");
    ASSERT_NE(nullptr, pKdj);
    // The frame relays it to a chart page of kind 3 to 5 (the kind the
    // program reads from the view host).
    const WizardViewHooks saved = g_wizardViewHooks;
    g_wizardViewHooks.pfnChartKind = [](CWnd*) { return 4; };
    m_pFrame->SendMessage(g_nMsgCompileDragData, 4099, (LPARAM)pKdj);
    g_wizardViewHooks = saved;
    EXPECT_EQ("KLINE,MA,净值|VOL|KDJ", Panes(*m_pPage));
}

TEST_F(KLineView, ASecurityChosenWithCtrlIsOverlaidOnThePaneUnderTheMouse)
{
    StockEntry other;
    SetEntry(other, 0x1101, "600004");
    struct
    {
        long lKind;
        void* pView;
        void* pEntry;
    } notice = {13, static_cast<CView*>(m_pView), &other};
    // Another view's notice, or one without a security, changes nothing.
    struct
    {
        long lKind;
        void* pView;
        void* pEntry;
    } refused[] = {{13, nullptr, &other}, {13, static_cast<CView*>(m_pView), nullptr}, {1, static_cast<CView*>(m_pView), &other}};
    for (auto& r : refused)
        m_pView->SendMessage(WM_USER + 101, 0x20000, (LPARAM)&r);
    EXPECT_EQ(1, m_pPage->GetHolderCount());
    // The mouse is not over the view: the main pane takes it.
    m_pView->SendMessage(WM_USER + 101, 0x20000, (LPARAM)&notice);
    EXPECT_EQ(2, m_pPage->GetHolderCount());
    EXPECT_EQ("KLINE,MA,净值,KLINE|VOL|MACD", Panes(*m_pPage));
}

TEST_F(KLineView, TheValueAxisAndThePeriodBoxGiveTheirMenus)
{
    // A right click on the value axis: the axis menu with the axis kind
    // checked, no 反汇率 for a share.
    RightClick(OnValueAxis("KLINE"));
    EXPECT_EQ((std::vector<std::string>{"普通K线*", "百分比线", "等比K线", "等分K线", "对数K线", "黄金分割K线", "-",
                                        "坐标翻转"}),
              ShownEntries());
    CancelMenuTracking();
    Figure("VOL")->GetPainter()->RemoveFlags(TECH_PAINTER_ABSOLUTE);
    RightClick(OnValueAxis("VOL"));
    const std::vector<std::string> entries = ShownEntries();
    ASSERT_GE(entries.size(), 2u);
    EXPECT_EQ("百分比线*", entries[1]) << "a pane on the percentage axis";
    CancelMenuTracking();

    // The period box: the period menu, the day checked, no 180分钟线; a
    // left click gives it too.
    const std::vector<std::string> periods = {"分时走势", "-", "TICK图(&0)", "1分钟图(&1)", "5分钟图(&5)",
                                              "15分钟图(&Q)", "30分钟图(&3)", "60分钟图(&6)", "-", "日线图(&D)*",
                                              "周线图(&W)", "月线图(&M)", "多日图(&U)"};
    const CPoint box = Device(CRect(m_pPage->GetPeriodBoxRect()).CenterPoint());
    RightClick(box);
    EXPECT_EQ(periods, ShownEntries());
    // The periods are the page frame's commands: it enables them.
    const std::vector<std::string> enabled = EnabledEntries();
    EXPECT_NE(enabled.end(), std::find(enabled.begin(), enabled.end(), "周线图(&W)"));
    CancelMenuTracking();
    Drag({box, box});
    EXPECT_EQ(periods, ShownEntries());
    CancelMenuTracking();
}

TEST_F(KLineView, ALeftClickOnTheValueAxisIsTakenWithoutAMenuOrADrag)
{
    const CPoint axis = OnValueAxis("VOL");
    Drag({axis, CPoint(axis.x - 200, axis.y + 5), At("MACD", 220, 30)});
    EXPECT_EQ(nullptr, CUxPopupMenuSite::Instance().GetTopMenu()) << "no menu";
    EXPECT_EQ("KLINE,MA,净值|VOL|MACD", Panes(*m_pPage)) << "no pane dragged";
    EXPECT_EQ(NULL, ::GetCapture());
}

TEST_F(KLineView, ASelectedRangeOfBarsGivesTheRangeMenu)
{
    CDrawTechKLine* pVolume = Figure("VOL");
    ASSERT_NE(nullptr, pVolume);
    // A right drag along the pane's bars selects them, in either direction:
    // the range menu where the mouse let go, the selection the bars between.
    const CPoint left = At("VOL", 150, 30), right = At("VOL", 400, 40);
    CPoint a = left, b = right;
    m_pView->DeviceToLogicalPoint(&a);
    m_pView->DeviceToLogicalPoint(&b);
    const int nFirst = pVolume->PointToBar(a, 1), nLast = pVolume->PointToBar(b, 1);
    ASSERT_GE(nFirst, 0);
    ASSERT_GT(nLast, nFirst + 1);
    const struct
    {
        const char* pszCase;
        CPoint from, to;
    } cases[] = {{"left to right", left, right}, {"right to left", right, left}};
    for (const auto& c : cases)
    {
        RightDrag({c.from, CPoint((c.from.x + c.to.x) / 2, c.from.y), c.to});
        EXPECT_EQ((std::vector<std::string>{"放大", "阶段统计", "区间数据复制"}), ShownEntries()) << c.pszCase;
        EXPECT_EQ(TECH_ZOOM_BARS, pVolume->GetSelection().cCode) << c.pszCase;
        EXPECT_EQ((float)(nLast - nFirst + 1), pVolume->GetSelection().fAmount) << c.pszCase;
        EXPECT_EQ((float)nLast, pVolume->GetSelection().fCursor) << c.pszCase;
        EXPECT_EQ(NULL, ::GetCapture()) << c.pszCase;
        // 放大 and 区间数据复制 run on the selection.
        const std::vector<std::string> enabled = EnabledEntries();
        EXPECT_EQ((std::vector<std::string>{"放大", "阶段统计", "区间数据复制"}), enabled) << c.pszCase;
        CancelMenuTracking();
    }
    // 阶段统计: the view hands the dates of the selected bars, as the bars
    // hold them, to the interval statistics.
    static std::vector<IntervalStatData> s_ranges;
    s_ranges.clear();
    const auto pfnSaved = g_frameWindowHooks.pfnOpenRangeStatistics;
    g_frameWindowHooks.pfnOpenRangeStatistics = [](CWnd*, const IntervalStatData* pRange) -> BOOL {
        s_ranges.push_back(*pRange);
        return TRUE;
    };
    m_pView->SendMessage(WM_COMMAND, COMMAND_RANGE_STATISTICS, 0);
    g_frameWindowHooks.pfnOpenRangeStatistics = pfnSaved;
    ASSERT_EQ(1u, s_ranges.size());
    const KLineRecord* pBars = m_pPage->GetHolder(0)->GetWorkingBars();
    EXPECT_EQ((int32_t)pBars[nFirst].dwTime, s_ranges[0].lStartDate);
    EXPECT_EQ((int32_t)pBars[nLast].dwTime, s_ranges[0].lEndDate);
    // 放大: the page zooms into the selected bars, up to the last one (the
    // width is the figure's over the bar count: its scale takes a few).
    const float fWidth = pVolume->GetBarWidth();
    m_pView->SendMessage(WM_COMMAND, COMMAND_RANGE_ZOOM, 0);
    EXPECT_GT(pVolume->GetBarWidth(), fWidth);
    EXPECT_EQ(nLast + 1, pVolume->GetVisibleEnd());
    EXPECT_GE(pVolume->GetFirstBar(), nFirst);
    EXPECT_GT(pVolume->GetVisibleCount(), (nLast - nFirst + 1) * 3 / 4);
}

// The pixels of the 16 x 16 box at the left top of the strip, as drawn by
// the page into a bitmap of the view's size.
std::vector<COLORREF> BoxPixels(CCutTechAnalysis& page, CViewQuote* pView, const RECT& strip)
{
    CRect client;
    pView->GetClientRect(&client);
    CClientDC screen(pView);
    CDC dc;
    dc.CreateCompatibleDC(&screen);
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(&screen, client.Width(), client.Height());
    CBitmap* pOld = dc.SelectObject(&bitmap);
    dc.FillSolidRect(&client, RGB(1, 2, 3));
    PaintPage(page, &dc);
    std::vector<COLORREF> pixels;
    for (int y = strip.top; y < strip.top + 16; ++y)
        for (int x = strip.left; x < strip.left + 16; ++x)
            pixels.push_back(dc.GetPixel(x, y));
    dc.SelectObject(pOld);
    return pixels;
}

TEST_F(KLineView, TheTitleBoxDeleteButtonDeletesItsPane)
{
    GetDisplaySettings()->RegisterSharedObjects();
    ASSERT_NE(nullptr, GetDisplaySettings()->GetPictureList());
    CDrawTechKLine* pVolume = Figure("VOL");
    CFigurePainter* pPainter = pVolume->GetPainter();
    const RECT strip = pPainter->GetCornerButtonStrip(1);
    const RECT hit = pPainter->GetCornerButtonStrip(2);
    ASSERT_LT(hit.top, hit.bottom) << "the pane has a title strip";
    const CPoint box = Device(CPoint(hit.left + 8, (hit.top + hit.bottom) / 2));
    const RECT mainHit = Figure("KLINE")->GetPainter()->GetCornerButtonStrip(2);
    const CPoint mainBox = Device(CPoint(mainHit.left + 8, (mainHit.top + mainHit.bottom) / 2));

    // The panes of the page carry no buttons: the corner stays empty, a
    // click there deletes nothing.
    const std::vector<COLORREF> plain = BoxPixels(*m_pPage, m_pView, strip);
    Drag({box, box});
    EXPECT_EQ("KLINE,MA,净值|VOL|MACD", Panes(*m_pPage));

    // A pane whose kind word asks for the delete box shows picture 49 there.
    for (const char* pszName : {"KLINE", "VOL", "MACD"})
        Figure(pszName)->m_wKindWord |= 0x40;
    EXPECT_NE(plain, BoxPixels(*m_pPage, m_pView, strip)) << "the box is drawn";
    // The main pane is never deleted by it.
    Drag({mainBox, mainBox});
    EXPECT_EQ("KLINE,MA,净值|VOL|MACD", Panes(*m_pPage));
    // A right click deletes the pane (no menu), a left click too; no question.
    const size_t nPrompts = m_pApp->m_prompts.size();
    const RECT macdHit = Figure("MACD")->GetPainter()->GetCornerButtonStrip(2);
    RightClick(Device(CPoint(macdHit.left + 8, (macdHit.top + macdHit.bottom) / 2)));
    EXPECT_EQ(nullptr, CUxPopupMenuSite::Instance().GetTopMenu()) << "no menu";
    EXPECT_EQ("KLINE,MA,净值|VOL", Panes(*m_pPage));
    const RECT volumeHit = Figure("VOL")->GetPainter()->GetCornerButtonStrip(2);
    const CPoint volumeBox = Device(CPoint(volumeHit.left + 8, (volumeHit.top + volumeHit.bottom) / 2));
    Drag({volumeBox, volumeBox});
    EXPECT_EQ("KLINE,MA,净值", Panes(*m_pPage));
    EXPECT_EQ(nPrompts, m_pApp->m_prompts.size());
    EXPECT_EQ(NULL, ::GetCapture());
}

TEST_F(KLineView, AnOverlayAddedAfterARangeZoomLiesOnTheMainBars)
{
    CDrawTechKLine* pMain = Figure("KLINE");
    // 放大 on a range of the main pane's bars: the bars widen to a free width.
    RightDrag({At("KLINE", 150, 60), At("KLINE", 300, 60), At("KLINE", 450, 70)});
    ASSERT_EQ(TECH_ZOOM_BARS, pMain->GetSelection().cCode);
    CancelMenuTracking();
    const float fWidth = pMain->GetBarWidth();
    m_pView->SendMessage(WM_COMMAND, COMMAND_RANGE_ZOOM, 0);
    ASSERT_GT(pMain->GetBarWidth(), fWidth);

    // Another security dropped on the view is overlaid on the main pane.
    StockEntry other;
    SetEntry(other, 0x1101, "600004");
    struct
    {
        long lKind;
        void* pView;
        void* pEntry;
    } notice = {13, static_cast<CView*>(m_pView), &other};
    // While the percentage axis is asked for, the date strip and the
    // period box stay with the bottom pane.
    CDrawTechKLine* pBottomAsked = nullptr;
    m_pApp->m_onPrompt = [&]() { pBottomAsked = m_pPage->GetBottomFigure(); };
    m_pView->SendMessage(WM_USER + 101, 0x20000, (LPARAM)&notice);
    m_pApp->m_onPrompt = nullptr;
    ASSERT_EQ(CString("是否切换到百分比坐标?"), m_pApp->m_prompts.back());
    EXPECT_EQ(Figure("MACD"), pBottomAsked);
    EXPECT_EQ(Figure("MACD"), m_pPage->GetBottomFigure());
    ASSERT_EQ(2, m_pPage->GetHolderCount());
    CDrawTechKLine* pOverlay = dynamic_cast<CDrawTechKLine*>(m_pPage->GetHolder(1)->m_pMainFigure);
    ASSERT_NE(nullptr, pOverlay);
    ASSERT_NE(pMain, pOverlay);
    // Its bars lie on the main pane's: the same width, body, range and x.
    EXPECT_EQ(pMain->GetBarWidth(), pOverlay->GetBarWidth());
    EXPECT_EQ(pMain->GetFirstBar(), pOverlay->GetFirstBar());
    EXPECT_EQ(pMain->GetVisibleCount(), pOverlay->GetVisibleCount());
    EXPECT_EQ(pMain->GetXArray(), pOverlay->GetXArray());
    EXPECT_EQ(pMain->GetZoomLevel(), pOverlay->GetZoomLevel());

    // A drag zoom afterwards keeps them together.
    RightDrag({OnDateStrip(100), OnDateStrip(160), OnDateStrip(200)});
    EXPECT_EQ(pMain->GetBarWidth(), pOverlay->GetBarWidth());
    EXPECT_EQ(pMain->GetXArray(), pOverlay->GetXArray());
}

TEST_F(KLineView, ARightClickOnAPaneGivesItsOwnMenu)
{
    // No drag: the pane's menu, not the range menu.
    RightClick(At("VOL", 150, 30));
    const std::vector<std::string> entries = ShownEntries();
    ASSERT_FALSE(entries.empty()) << "a menu";
    EXPECT_EQ("复制数据", entries[0]);
    EXPECT_EQ(entries.end(), std::find(entries.begin(), entries.end(), "放大"));
    EXPECT_EQ(NULL, ::GetCapture());
    CancelMenuTracking();
}

// The view made narrower and wider keeps the newest bar at the right edge
// of every pane; Up and Down pressed on the view zoom the page, with the
// cross-hair hidden and shown.
TEST_F(KLineView, ANarrowerViewKeepsTheNewestBarAndUpAndDownZoom)
{
    for (int nWidth : {500, 300, 800})
    {
        m_pView->MoveWindow(0, 0, nWidth, 500);
        for (LPCSTR lpszFormula : {"KLINE", "VOL", "MACD"})
            EXPECT_EQ(120, Figure(lpszFormula)->GetVisibleEnd())
                << lpszFormula << " at the width " << nWidth << " ends on bar "
                << Figure(lpszFormula)->GetVisibleEnd() - 1 << ", not on the newest (119)";
    }
    CDrawTechKLine* pMain = Figure("KLINE");
    for (bool bCrossHair : {false, true})
    {
        SCOPED_TRACE(bCrossHair ? "cross-hair shown" : "cross-hair hidden");
        if (bCrossHair)
        {
            const CPoint point = At("VOL", 200, 30);
            Drag({point, point});
            ASSERT_TRUE(m_pPage->IsCrossHairActive());
        }
        ASSERT_EQ(9, m_pPage->GetZoomLevel());
        const int nShown = pMain->GetVisibleCount();
        m_pView->SendMessage(WM_KEYDOWN, VK_UP, 1);
        EXPECT_EQ(10, m_pPage->GetZoomLevel()) << "Up zooms in";
        EXPECT_LT(pMain->GetVisibleCount(), nShown);
        for (int n = 0; n < 3; ++n)
            m_pView->SendMessage(WM_KEYDOWN, VK_DOWN, 1);
        EXPECT_EQ(7, m_pPage->GetZoomLevel()) << "Down zooms out";
        EXPECT_GT(pMain->GetVisibleCount(), nShown);
        m_pView->SendMessage(WM_KEYDOWN, VK_UP, 1);
        m_pView->SendMessage(WM_KEYDOWN, VK_UP, 1);
    }
    // The cross-hair on an older bar, hidden with Esc: a narrower view ends
    // on the newest bar again.
    ASSERT_TRUE(m_pPage->IsCrossHairActive());
    const CPoint older = At("KLINE", 60, 80);
    m_pView->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(older.x, older.y));
    ASSERT_GE(m_pPage->GetCursorBar(), 0) << "the cross-hair on a bar";
    ASSERT_LT(m_pPage->GetCursorBar(), 100);
    m_pView->SendMessage(WM_KEYDOWN, VK_ESCAPE, 1);
    ASSERT_FALSE(m_pPage->IsCrossHairActive()) << "Esc hides the cross-hair";
    m_pView->MoveWindow(0, 0, 400, 500);
    for (LPCSTR lpszFormula : {"KLINE", "VOL", "MACD"})
        EXPECT_EQ(120, Figure(lpszFormula)->GetVisibleEnd())
            << lpszFormula << " after Esc ends on bar " << Figure(lpszFormula)->GetVisibleEnd() - 1
            << ", not on the newest (119)";
}

TEST_F(KLineView, DragsAlongTheDateStripWidenAndScrollTheBars)
{
    CDrawTechKLine* pMain = Figure("KLINE");
    const float fWidth = pMain->GetBarWidth();
    // The right button dragged to the right widens the bars of every pane;
    // no menu.
    RightDrag({OnDateStrip(100), OnDateStrip(160), OnDateStrip(260)});
    EXPECT_EQ(nullptr, CUxPopupMenuSite::Instance().GetTopMenu()) << "no menu";
    EXPECT_GT(pMain->GetBarWidth(), fWidth);
    EXPECT_EQ(pMain->GetBarWidth(), Figure("MACD")->GetBarWidth());
    EXPECT_EQ(NULL, ::GetCapture());
    const int nBefore = pMain->GetFirstBar();
    ASSERT_GT(nBefore, 3) << "wide enough to scroll";

    // The left button dragged to the right brings earlier bars in, the
    // same first bar in every pane.
    CPoint from = OnDateStrip(100), to = OnDateStrip(100 + (int)(2.5f * pMain->GetBarWidth()));
    CPoint a = from, b = to;
    m_pView->DeviceToLogicalPoint(&a);
    m_pView->DeviceToLogicalPoint(&b);
    const int nMoved = pMain->PointToBar(b, 1) - pMain->PointToBar(a, 1);
    ASSERT_GT(nMoved, 0);
    Drag({from, to});
    EXPECT_EQ(nBefore - nMoved, pMain->GetFirstBar());
    const std::string first = std::to_string(nBefore - nMoved);
    EXPECT_EQ(first + "," + first + "," + first, FirstBars());
    EXPECT_EQ("KLINE,MA,净值|VOL|MACD", Panes(*m_pPage)) << "no pane dragged";
    EXPECT_EQ(NULL, ::GetCapture());
}

TEST_F(KLineView, ANarrowingDragIsRefusedWhileTheVisibleBarsReachTheEnd)
{
    CDrawTechKLine* pMain = Figure("KLINE");
    const DWORD dwOptions = GetDisplaySettings()->GetDisplayOptions();
    // The right button dragged to the left narrows the bars; the end the
    // narrowed layout would grow to is the data's end, with chart option
    // 0x20 (bars from the right edge) its start.
    const struct
    {
        const char* pszCase;
        bool bRightAligned;
        int nFirst;       // the first visible bar; -1: the one that shows the last bar
        bool bNarrowed;
    } cases[] = {
        {"the last bar visible", false, -1, false},
        {"bars after the visible ones", false, 2, true},
        {"right-aligned, bar 0 visible", true, 0, false},
        {"right-aligned, bars before the visible ones", true, -1, true},
    };
    for (const auto& c : cases)
    {
        GetDisplaySettings()->SetDisplayOptions(dwOptions & ~0x20u);
        RightDrag({OnDateStrip(100), OnDateStrip(160), OnDateStrip(300)});
        ASSERT_LT(pMain->GetVisibleCount(), pMain->GetDataCount() - 4) << c.pszCase << ": wide enough to scroll";
        const int nFirst = c.nFirst >= 0 ? c.nFirst : pMain->GetDataCount() - pMain->GetVisibleCount();
        for (int i = 0; i < m_pPage->GetFigureCount(); ++i)
            if (CDrawTechKLine* pFigure = dynamic_cast<CDrawTechKLine*>(m_pPage->GetFigure(i)))
                pFigure->SetFirstBar(NULL, nFirst);
        ASSERT_EQ(nFirst, pMain->GetFirstBar()) << c.pszCase;
        ASSERT_EQ(c.nFirst < 0, pMain->GetVisibleEnd() == pMain->GetDataCount()) << c.pszCase;
        if (c.bRightAligned)
            GetDisplaySettings()->SetDisplayOptions(dwOptions | 0x20u);
        const float fWidth = pMain->GetBarWidth();
        RightDrag({OnDateStrip(300), OnDateStrip(260), OnDateStrip(120)});
        GetDisplaySettings()->SetDisplayOptions(dwOptions);
        if (c.bNarrowed)
            EXPECT_LT(pMain->GetBarWidth(), fWidth) << c.pszCase;
        else
            EXPECT_EQ(fWidth, pMain->GetBarWidth()) << c.pszCase;
        EXPECT_EQ(pMain->GetBarWidth(), Figure("MACD")->GetBarWidth()) << c.pszCase;
        EXPECT_EQ(nullptr, CUxPopupMenuSite::Instance().GetTopMenu()) << c.pszCase << ": no menu";
        EXPECT_EQ(NULL, ::GetCapture()) << c.pszCase;
    }
}

TEST_F(KLineView, InPanModeALeftDragOverAPaneScrollsTheBars)
{
    CDrawTechKLine* pMain = Figure("KLINE");
    RightDrag({OnDateStrip(100), OnDateStrip(300)});
    const int nBefore = pMain->GetFirstBar();
    ASSERT_GT(nBefore, 3) << "wide enough to scroll";
    m_pView->AddPageStyle(0x8000, 0);
    const CPoint from = At("MACD", 100, 40), to = At("MACD", 100 + (int)(2.5f * pMain->GetBarWidth()), 40);
    Drag({from, to});
    m_pView->RemovePageStyle(0x8000 | 0x10000 | 0x20000, 0);
    EXPECT_LT(pMain->GetFirstBar(), nBefore) << "earlier bars in";
    EXPECT_EQ("KLINE,MA,净值|VOL|MACD", Panes(*m_pPage)) << "no pane dragged";
    EXPECT_EQ(NULL, ::GetCapture());
}

TEST_F(KLineView, ASecurityChosenInTheKeyboardWizardWithCtrlIsOverlaid)
{
    const WizardViewHooks saved = g_wizardViewHooks;
    g_wizardViewHooks.pfnGetStockRecord = &RecordOfView;
    g_wizardViewHooks.pfnSetStockInfo = &SetRecordOfView;
    DragDataParam choice;
    choice.key = charttest::Key(0x1101, "600001");
    SetCtrl(true);
    m_pFrame->ShowWizardChoice(4096, &choice);
    SetCtrl(false);
    g_wizardViewHooks = saved;
    EXPECT_EQ(2, m_pPage->GetHolderCount());
    EXPECT_TRUE(m_pPage->HasHolder(&choice.key)) << "the chosen security, not the page's own";
    EXPECT_EQ("KLINE,MA,净值,KLINE|VOL|MACD", Panes(*m_pPage));
}

TEST_F(KLineView, TheProfilesPaneAreasScaleToTheViewsChartArea)
{
    // Areas kept on a view 900 pixels high: the borders at a half and at
    // three quarters of the view's chart area.
    const CString strIni = GetSysPath(SYSPATH_SETTING) + "Torquelin.ini";
    ::CreateDirectoryA(GetSysPath(SYSPATH_SETTING), NULL);
    ::WritePrivateProfileStringA("日线初始图元区域", "日线初始图元区域",
                                 "0,450,0,800;451,675,0,800;676,900,0,800;", strIni);
    Combination("KLINE,MA,净值;VOL;MACD");
    ::WritePrivateProfileStringA("日线初始图元区域", NULL, NULL, strIni);
    CRect chart;
    m_pView->GetChartRect(&chart);
    m_pView->DeviceToLogicalRect(&chart);
    ASSERT_GT(chart.Height(), 100);
    EXPECT_NEAR(chart.bottom / 2, m_pPage->GetPane(0)->m_rect.bottom, 1);
    EXPECT_NEAR(chart.bottom * 3 / 4, m_pPage->GetPane(1)->m_rect.bottom, 1);
    EXPECT_EQ(m_pPage->m_rect.bottom, m_pPage->GetPane(2)->m_rect.bottom);
}

namespace {

// The commands a window received (WM_COMMAND ids), caught on their way in.
struct CommandCatcher
{
    explicit CommandCatcher(HWND hWnd) : m_hWnd(hWnd)
    {
        Catchers()[hWnd] = this;
        m_pfnOld = (WNDPROC)::SetWindowLongPtrA(hWnd, GWLP_WNDPROC, (LONG_PTR)&Proc);
    }
    ~CommandCatcher()
    {
        ::SetWindowLongPtrA(m_hWnd, GWLP_WNDPROC, (LONG_PTR)m_pfnOld);
        Catchers().erase(m_hWnd);
    }
    static std::map<HWND, CommandCatcher*>& Catchers()
    {
        static std::map<HWND, CommandCatcher*> catchers;
        return catchers;
    }
    static LRESULT CALLBACK Proc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam)
    {
        CommandCatcher* pThis = Catchers()[hWnd];
        if (nMsg == WM_COMMAND && (LOWORD(wParam) == 30019 || LOWORD(wParam) == 29804))
        {
            pThis->m_ids.push_back(LOWORD(wParam));
            return 0;
        }
        return ::CallWindowProcA(pThis->m_pfnOld, hWnd, nMsg, wParam, lParam);
    }
    HWND m_hWnd;
    WNDPROC m_pfnOld = NULL;
    std::vector<UINT> m_ids;
};

// Waits (messages dispatched) until the window shows; false after 5 s.
bool WaitVisible(HWND hWnd)
{
    const DWORD dwStart = ::GetTickCount();
    while (!::IsWindowVisible(hWnd) && ::GetTickCount() - dwStart < 5000)
    {
        ::MsgWaitForMultipleObjects(0, NULL, FALSE, 50, QS_ALLINPUT);
        MSG msg;
        while (::PeekMessage(&msg, NULL, 0, 0, PM_REMOVE))
            ::DispatchMessage(&msg);
    }
    return ::IsWindowVisible(hWnd) != FALSE;
}

// The page's bars marked: an ex-rights event on bar 60, two memos on bar
// 80, a stock-picking day on bar 100 (the memo file of the client folder).
class KLineViewMarks : public KLineView
{
protected:
    void SetUp() override
    {
        KLineView::SetUp();
        m_bars = DayBars(120, 20240305);
        ExRightsMap parsed(17);
        ExRightsRecord* pEvent = new ExRightsRecord;
        MakeExRightsRecord(*pEvent, (long)m_bars[60].dwTime, 0.3f, 0.0f, 0.0f, 0.1f);
        parsed.FindOrAdd(m_pPage->GetHolder(0)->GetKey())->Add(pEvent);
        InstallExRightsTable(parsed);
        std::string strFile;
        for (const char* pszTitle : {"关注量能", "设好止损"})
        {
            std::string record(MEMO_INDEX_RECORD_SIZE, '\0');
            memcpy(&record[5], pszTitle, strlen(pszTitle));
            const long lDate = (long)m_bars[80].dwTime;
            memcpy(&record[195], &lDate, 4);
            strFile += record;
        }
        m_strMemoPath = GetMemoIndexPath("600000");
        ::CreateDirectoryA(GetSysPath(SYSPATH_MEMO), NULL);
        ::CreateDirectoryA(GetSysPath(SYSPATH_MEMO) + "600000", NULL);
        {
            CFile file(m_strMemoPath, CFile::modeCreate | CFile::modeWrite);
            file.Write(strFile.data(), (UINT)strFile.size());
        }
        // The bars again: the page reads the memos (off this thread) and
        // marks the bars once the read has ended.
        std::string packet = BarAnswer(m_pPage->GetHolder(0)->GetKey(), AdvanceRequestIndex(0),
                                       RequesterFieldOf(m_pPage), m_bars);
        m_pPage->TakeAnswer((const BYTE*)packet.data(), (int)packet.size(), false);
        ASSERT_TRUE(testsupport::PumpUntil([&] { return m_pPage->GetMemoRecordCount() == 2; }, "the memos read"));
        m_pView->UpdateWindow();
        m_pFrame->m_nPageType = -1;   // the frame of the quote pages
    }
    void TearDown() override
    {
        ShowDataTipText(0, 0, "", "", 0, NULL, TRUE);
        ::DeleteFileA(m_strMemoPath);
        FreeExRightsData(TRUE);
        KLineView::TearDown();
    }
    // A client point of the bar's box under the main pane: 0 the lower
    // box, 1 the memo box above it.
    CPoint Box(int nBar, int nBox)
    {
        CDrawTechKLine* pMain = Figure("KLINE");
        const RECT rect = pMain->GetPainter()->GetDrawRect();
        const int x = (int)pMain->GetXArray()[(size_t)(nBar - pMain->GetFirstBar())];
        return Device(CPoint(x, nBox == 0 ? rect.bottom - 5 : rect.bottom - 25));
    }

    std::vector<KLineRecord> m_bars;
    CString m_strMemoPath;
};

} // namespace


namespace {

// The menus the view tracks through the page menu tracker (which waits for
// a choice): their items as the menu holds them ("合约资料\tF10", a
// separator "-"), and the choice the test makes.
struct TrackedMenus
{
    // The tracker while it lives.
    struct Installed
    {
        Installed() : pPrevious(SetThemedMenuHook(&TrackedMenus::Hook)) {}
        ~Installed() { SetThemedMenuHook(pPrevious); }
        ThemedMenuHook pPrevious;
    };
    static std::vector<std::string>& Items()
    {
        static std::vector<std::string> s_items;
        return s_items;
    }
    static int& Count()
    {
        static int s_n = 0;
        return s_n;
    }
    // The command chosen (0: none).
    static UINT& Choice()
    {
        static UINT s_n = 0;
        return s_n;
    }
    // The grey items of the last menu.
    static std::vector<std::string>& Greyed()
    {
        static std::vector<std::string> s_items;
        return s_items;
    }
    static UINT Hook(CWnd*, HMENU hMenu, int, int, DWORD)
    {
        std::vector<std::string> items, greyed;
        for (int i = 0; i < ::GetMenuItemCount(hMenu); ++i)
        {
            char szText[128] = "";
            MENUITEMINFOA info;
            memset(&info, 0, sizeof(info));
            info.cbSize = sizeof(info);
            info.fMask = MIIM_FTYPE | MIIM_STRING | MIIM_STATE;
            info.dwTypeData = szText;
            info.cch = sizeof(szText);
            ::GetMenuItemInfoA(hMenu, (UINT)i, TRUE, &info);
            items.push_back((info.fType & MFT_SEPARATOR) != 0 ? "-" : szText);
            if ((info.fState & MFS_DISABLED) != 0)
                greyed.push_back(szText);
        }
        Items() = items;
        Greyed() = greyed;
        ++Count();
        return Choice();
    }
};

std::vector<std::string> First(const std::vector<std::string>& items, size_t n)
{
    return std::vector<std::string>(items.begin(), items.begin() + std::min(n, items.size()));
}

bool Holds(const std::vector<std::string>& items, const std::string& text)
{
    return std::find(items.begin(), items.end(), text) != items.end();
}

} // namespace

// A right click on the date strip: the page names the period menu 26033
// for the point and the view opens no menu of its own, nor with the menu
// key there; the period box at its end keeps the period menu.
TEST_F(KLineView, ARightClickOnTheDateStripOpensNoMenuOfTheView)
{
    const CPoint strip = OnDateStrip(100);
    CPoint logical = strip;
    m_pView->DeviceToLogicalPoint(&logical);
    EXPECT_EQ(26033, m_pPage->GetPopupMenuId(logical.x, logical.y));
    {
        const TrackedMenus::Installed hook;
        const int nBefore = TrackedMenus::Count();
        RightClick(strip);
        EXPECT_EQ(nullptr, CUxPopupMenuSite::Instance().GetTopMenu()) << "no menu";
        CPoint screen = strip;
        m_pView->ClientToScreen(&screen);
        m_pView->SendMessage(WM_CONTEXTMENU, (WPARAM)m_pView->m_hWnd, MAKELPARAM(screen.x, screen.y));
        EXPECT_EQ(nullptr, CUxPopupMenuSite::Instance().GetTopMenu()) << "no figure's menu for the menu key";
        EXPECT_EQ(nBefore, TrackedMenus::Count()) << "no menu of the view";
    }
    CancelMenuTracking();
    const CPoint box = Device(CRect(m_pPage->GetPeriodBoxRect()).CenterPoint());
    RightClick(box);
    const std::vector<std::string> periods = ShownEntries();
    ASSERT_FALSE(periods.empty());
    EXPECT_EQ("分时走势", periods[0]) << "the period menu of the box";
    CancelMenuTracking();
}

// The stock menu of the page where no figure offers one (the splitter
// between the panes): 24401 for a Shanghai share with its separators, 24403
// for a future with "合约资料\tF10" and no 区间统计; the back item reads
// "返回(&B)", and "取消放大(&B)" while the page is zoomed. In display mode
// 1 every point gives 26034.
TEST_F(KLineView, TheStockMenuFollowsTheMarketTheZoomAndTheDisplayMode)
{
    const TrackedMenus::Installed hook;
    // A right click that opens the view's menu: its items.
    auto menuAt = [&](CPoint point) {
        const int nBefore = TrackedMenus::Count();
        RightClick(point);
        EXPECT_EQ(nBefore + 1, TrackedMenus::Count()) << "one menu of the view";
        EXPECT_EQ(nullptr, CUxPopupMenuSite::Instance().GetTopMenu()) << "no figure's menu";
        return TrackedMenus::Items();
    };
    // The first point down the view's middle that lies on no figure and not
    // on the date strip.
    auto between = [&]() {
        CRect client;
        m_pView->GetClientRect(&client);
        for (int y = client.top + 1; y < client.bottom; ++y)
        {
            CPoint logical(client.CenterPoint().x, y);
            m_pView->DeviceToLogicalPoint(&logical);
            if (m_pPage->FindFigureAt(logical) == NULL && !m_pPage->IsInDateStrip(logical.x, logical.y) &&
                ::PtInRect(&m_pPage->m_rect, logical))
                return CPoint(client.CenterPoint().x, y);
        }
        return CPoint(-1, -1);
    };
    CPoint point = between();
    ASSERT_NE(-1, point.y) << "a point between the panes";
    CPoint logical = point;
    m_pView->DeviceToLogicalPoint(&logical);
    EXPECT_EQ(24400, m_pPage->GetPopupMenuId(logical.x, logical.y));
    const std::vector<std::string> share = menuAt(point);
    EXPECT_EQ((std::vector<std::string>{"返回(&B)", "-", "分时走势\tF5", "-", "个股资料\tF10", "备忘录...", "十字光标", "-",
                                        "选择指标...\tCtrl+I", "均线组切换", "主图线型", "指标图选择", "价格复权", "修改数据",
                                        "-", "区间统计", "-", "所属板块...\tCtrl+R", "加入到板块...\tCtrl+Z", "-",
                                        "叠加股票\t键盘精灵+Ctrl", "删除系统指示及股票叠加\tDel", "-", "平移画面",
                                        "画线工具条\tCtrl+X"}),
              First(share, 25))
        << "24401";

    // Display mode 1: 26034, wherever the click.
    m_pPage->SetDisplayMode(1);
    EXPECT_EQ(26034, m_pPage->GetPopupMenuId(logical.x, logical.y));
    const std::vector<std::string> formulaData = menuAt(At("VOL", 150, 30));
    EXPECT_EQ((std::vector<std::string>{"返回(&B)", "财务指标切换", "分时走势\tF5", "个股资料\tF10", "备忘录...",
                                        "所属板块...\tCtrl+R", "加入到板块...\tCtrl+Z", "平移画面", "画线工具条\tCtrl+X",
                                        "全屏显示\tALT+ENTER"}),
              First(formulaData, 10));
    m_pPage->SetDisplayMode(0);

    // Zoomed: the back item undoes the zoom.
    const CPoint from = At("VOL", 150, 30), to = At("VOL", 400, 40);
    RightDrag({from, CPoint((from.x + to.x) / 2, from.y), to});
    CancelMenuTracking();
    m_pView->SendMessage(WM_COMMAND, COMMAND_RANGE_ZOOM, 0);
    ASSERT_GT(m_pPage->GetZoomDepth(), 0) << "the selected range zoomed in";
    point = between();
    ASSERT_NE(-1, point.y);
    const std::vector<std::string> zoomed = menuAt(point);
    ASSERT_FALSE(zoomed.empty());
    EXPECT_EQ("取消放大(&B)", zoomed[0]);

    // A future: 24403.
    StockInfoRecord record;
    record.lValue = 105;
    record.lKindWord = 6;
    record.key = charttest::Key(0x4500, "IF0001");
    m_pView->ShowRecord(&record);
    m_pView->RelayoutPage(-1);
    m_pPage = dynamic_cast<CCutTechAnalysis*>(m_pView->GetCurrentPage());
    ASSERT_NE(nullptr, m_pPage);
    point = between();
    ASSERT_NE(-1, point.y);
    const std::vector<std::string> future = menuAt(point);
    EXPECT_TRUE(Holds(future, "合约资料\tF10")) << "24403";
    EXPECT_TRUE(Holds(future, "分析周期(&T)"));
    EXPECT_TRUE(Holds(future, "历史同步回忆...\tEnter"));
    EXPECT_TRUE(Holds(future, "叠加合约\t键盘精灵+Ctrl"));
    EXPECT_FALSE(Holds(future, "区间统计"));
    EXPECT_FALSE(Holds(future, "个股资料\tF10"));
    EXPECT_FALSE(Holds(future, "价格复权"));
}

namespace {

// What a menu item of the command was told: enabled, checked.
struct ItemState : public CCmdUI
{
    BOOL bEnabled = FALSE;
    int nCheck = 0;
    void Enable(BOOL bOn) override
    {
        bEnabled = bOn;
        m_bEnableChanged = TRUE;
    }
    void SetCheck(int n) override { nCheck = n; }
};

} // namespace

TEST_F(KLineViewMarks, DoubleClicksOnMarksOpenTheirTools)
{
    ASSERT_EQ(0x2080, m_pPage->GetHolder(0)->GetWorkingBars()[60].wFlags & 0x2080);
    ASSERT_EQ(0x2400, m_pPage->GetHolder(0)->GetWorkingBars()[80].wFlags & 0x2400);
    CommandCatcher view(m_pView->m_hWnd);
    CommandCatcher frame(m_pFrame->m_hWnd);
    // Two bars beside the ex-rights bar: 财务/除权数据 in the view.
    const CPoint exRights = Box(62, 0);
    m_pView->SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(exRights.x, exRights.y));
    EXPECT_EQ(std::vector<UINT>{30019}, view.m_ids);
    EXPECT_TRUE(frame.m_ids.empty());
    // The memo box of the memo bar: 备忘录 to the page frame (the view's
    // main data object).
    const CPoint memo = Box(80, 1);
    m_pView->SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(memo.x, memo.y));
    EXPECT_EQ(std::vector<UINT>{29804}, frame.m_ids);
    EXPECT_EQ(std::vector<UINT>{30019}, view.m_ids);
    EXPECT_EQ("KLINE,MA,净值|VOL|MACD", Panes(*m_pPage)) << "the panes stay";
    // A double click elsewhere: no tool; the combination toggles.
    const CPoint plain = Box(40, 1);
    m_pView->SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(plain.x, plain.y));
    EXPECT_EQ(std::vector<UINT>{30019}, view.m_ids);
    EXPECT_EQ(std::vector<UINT>{29804}, frame.m_ids);
    EXPECT_EQ("KLINE,MA,净值", Panes(*m_pPage));
}

TEST_F(KLineViewMarks, TheMouseOverAMarkShowsItsTipAndOverABarTheDataWindow)
{
    // The memo box of the memo bar: its tip in the view's data tip, which
    // shows at the mouse pointer.
    const CPoint memo = Box(80, 1);
    ::SetCursorPos(40, 40);
    m_pView->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(memo.x, memo.y));
    CKqDataTip* pTip = GetDataTip();
    ASSERT_NE(nullptr, pTip);
    EXPECT_TRUE(WaitVisible(pTip->m_hWnd));
    EXPECT_STREQ("备忘录提示", pTip->GetTitle());
    EXPECT_STREQ("1、关注量能\r\n2、设好止损\r\n", pTip->GetText());
    // With the cross-hair shown, the data window of the bar under the mouse.
    const CPoint volume = At("VOL", 200, 30);
    Drag({volume, volume});
    ASSERT_TRUE(m_pPage->IsCrossHairActive());
    CDrawTechKLine* pMain = Figure("KLINE");
    const int nBar = 110;
    const KLineRecord& bar = m_pPage->GetHolder(0)->GetWorkingBars()[nBar];
    const CPoint body = Device(CPoint((int)pMain->GetXArray()[(size_t)(nBar - pMain->GetFirstBar())],
                                      pMain->DataToPoint(nBar, (bar.lOpen + bar.lClose) / 2.0).y));
    ::SetCursorPos(60, 60);
    m_pView->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(body.x, body.y));
    EXPECT_TRUE(WaitVisible(pTip->m_hWnd));
    const DataWindowRecord& window = m_pPage->GetDataWindow();
    ASSERT_FALSE(window.strText.IsEmpty());
    EXPECT_STREQ(window.strTitle, pTip->GetTitle());
    EXPECT_STREQ(window.strText, pTip->GetText());
    EXPECT_EQ(0, strncmp(window.strText, "日   期:  ", strlen("日   期:  ")));
    EXPECT_EQ(std::to_string(bar.dwTime), std::string((LPCSTR)window.strDate));
}

// With the cross-hair shown, the bar under the mouse shows in the page
// frame's data window: its whole date, its prices and the K-line kind; the
// next bar replaces them; the click that hides the cross-hair hides the
// box, and Esc hides it too.
TEST_F(KLineView, TheBarUnderTheCrossHairShowsInTheFramesDataWindow)
{
    m_pMain->ShowWindow(SW_SHOWNOACTIVATE);   // far off the screen
    const CPoint volume = At("VOL", 200, 30);
    Drag({volume, volume});
    ASSERT_TRUE(m_pPage->IsCrossHairActive());
    CDrawTechKLine* pMain = Figure("KLINE");
    for (int nBar : {110, 100})
    {
        const KLineRecord& bar = m_pPage->GetHolder(0)->GetWorkingBars()[nBar];
        const CPoint body = Device(CPoint((int)pMain->GetXArray()[(size_t)(nBar - pMain->GetFirstBar())],
                                          pMain->DataToPoint(nBar, (bar.lOpen + bar.lClose) / 2.0).y));
        m_pView->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(body.x, body.y));
        CCutPageBox* pBox = m_pView->GetCursorBox();
        ASSERT_NE(nullptr, pBox) << nBar << " lines " << m_pPage->GetCursorInfoLines().GetSize() << " layout "
                                 << m_pPage->GetCursorInfoLayout() << " bar " << Figure("VOL")->GetCursorBar();
        EXPECT_EQ(pBox, m_pFrame->m_pDataWindow) << "the frame's box";
        EXPECT_TRUE(pBox->IsWindowVisible()) << nBar;
        EXPECT_EQ(CUTBOX_KLINE, pBox->GetKind());
        EXPECT_EQ(CString(std::to_string(bar.dwTime).c_str()), pBox->GetRowText(1)) << "drawn whole";
        const CStringArray& lines = m_pPage->GetCursorInfoLines();
        ASSERT_GE(lines.GetSize(), 9);
        for (int i = 1; i <= 4; i++)
            EXPECT_EQ(lines[i].Mid(1), pBox->GetRowText(2 * i + 1)) << nBar << " " << i;
        EXPECT_EQ(CString("收盘"), pBox->GetRowText(8));
        EXPECT_EQ(lines[7].Mid(1), pBox->GetRowText(15)) << "the change";
    }
    CCutPageBox* pBox = m_pView->GetCursorBox();
    Drag({volume, volume});
    ASSERT_FALSE(m_pPage->IsCrossHairActive());
    EXPECT_FALSE(pBox->IsWindowVisible()) << "the cross-hair hidden";
    Drag({volume, volume});
    const CPoint body = At("KLINE", 300, 60);
    m_pView->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(body.x, body.y));
    ASSERT_TRUE(pBox->IsWindowVisible());
    m_pView->OnCancel();
    EXPECT_FALSE(pBox->IsWindowVisible()) << "Esc";
}

// The moving cost distribution's items, as the main menu sends them to the
// page frame: 显示移动成本分布 draws it over the price pane (list A's layers
// when none was chosen) for the cursor's bar, 活跃度 layers it by list B,
// 平均分布 spreads the volume evenly; the items stand checked as set, and
// the profile keeps the options and the block, which start-up loads again.
TEST_F(KLineView, TheCostDistributionItemsSetItsOptionsAndTheProfileKeepsThem)
{
    CPublicData* pSettings = GetDisplaySettings();
    const DWORD dwBefore = pSettings->GetDisplayOptions();
    pSettings->SetDisplayOptions(dwBefore & ~COST_OPTIONS_KEPT);
    ResetCostDistributionSettings();
    auto state = [&](UINT nId) {
        ItemState item;
        item.m_nID = nId;
        item.DoUpdate(m_pFrame, TRUE);
        return item;
    };
    auto command = [&](UINT nId) { m_pFrame->SendMessage(WM_COMMAND, MAKEWPARAM(nId, 0), 0); };
    for (UINT nId = 29770; nId <= 29775; ++nId)
        EXPECT_TRUE(state(nId).bEnabled) << nId << " on a K-line page";
    EXPECT_EQ(0, state(29770).nCheck);
    EXPECT_EQ(1, state(29774).nCheck) << "the triangle by default";

    GetCostDistributionResult().cValid = 0;
    command(29770);
    const DWORD dwShown = pSettings->GetDisplayOptions();
    EXPECT_EQ(COST_OPTION_ON_MAIN | COST_OPTION_SHOW | COST_OPTION_LIST_A, dwShown & COST_OPTIONS_KEPT);
    EXPECT_EQ(1, state(29770).nCheck);
    EXPECT_EQ(1, state(29771).nCheck);
    EXPECT_EQ(0, state(29772).nCheck);
    const CostDistributionResult& result = GetCostDistributionResult();
    EXPECT_EQ(1, result.cValid) << "computed for the page";
    KLineDataHolder* pOwn = m_pPage->GetHolder(0);
    EXPECT_EQ((long)pOwn->Working().back().dwTime, result.lDate) << "the last bar without a cursor";
    EXPECT_EQ((int)(dwShown & COST_OPTIONS_KEPT), (int)m_pApp->GetProfileInt("UserData", "MoveCostOptions", -1));

    command(29772);
    EXPECT_EQ(COST_OPTION_ON_MAIN | COST_OPTION_SHOW | COST_OPTION_LIST_B,
              pSettings->GetDisplayOptions() & COST_OPTIONS_KEPT);
    EXPECT_EQ(0, state(29771).nCheck);
    EXPECT_EQ(1, state(29772).nCheck);
    command(29775);
    EXPECT_EQ(COST_MODE_EVEN, GetCostDistributionSettings().lMode);
    EXPECT_EQ(1, state(29775).nCheck);
    EXPECT_EQ(0, state(29774).nCheck);

    // Start-up: the stored options and block over the defaults.
    pSettings->SetDisplayOptions(pSettings->GetDisplayOptions() & ~COST_OPTIONS_KEPT);
    ResetCostDistributionSettings();
    EXPECT_EQ(1, LoadCostDistributionOptions());
    EXPECT_EQ(1, LoadCostDistributionSettings());
    EXPECT_EQ(COST_OPTION_ON_MAIN | COST_OPTION_SHOW | COST_OPTION_LIST_B,
              pSettings->GetDisplayOptions() & COST_OPTIONS_KEPT);
    EXPECT_EQ(COST_MODE_EVEN, GetCostDistributionSettings().lMode);

    // Hidden again: the price pane alone; the layering stays chosen.
    command(29770);
    EXPECT_EQ(COST_OPTION_LIST_B, pSettings->GetDisplayOptions() & COST_OPTIONS_KEPT);
    EXPECT_EQ(0, state(29770).nCheck);
    EXPECT_EQ((int)COST_OPTION_LIST_B, (int)m_pApp->GetProfileInt("UserData", "MoveCostOptions", -1));
    pSettings->SetDisplayOptions(dwBefore);
    ResetCostDistributionSettings();
}

// Page Down on the view: the page takes the next security of the view's
// list and asks for its bars; Page Up the one before.
TEST_F(KLineView, PageDownOnTheViewTakesTheNextSecurityOfItsList)
{
    CPtrArray list;
    for (LPCSTR lpszCode : {"600000", "600001"})
        list.Add(charttest::Stock(0x1101, lpszCode));
    ASSERT_EQ(2, list.GetSize());
    ASSERT_NE(nullptr, list[1]);
    StockInfoRecord record = m_pView->m_record;
    m_pView->SetStockList(&record, &list, 0);
    m_pView->SendMessage(WM_KEYDOWN, VK_NEXT, 1);
    EXPECT_TRUE(m_pPage->GetHolder(0)->GetKey() == charttest::Key(0x1101, "600001")) << "the next security";
    EXPECT_TRUE(m_pPage->IsRequestPending()) << "its bars asked for";
    m_pView->SendMessage(WM_KEYDOWN, VK_PRIOR, 1);
    EXPECT_TRUE(m_pPage->GetHolder(0)->GetKey() == charttest::Key(0x1101, "600000")) << "the one before";
}

// The page's menu on a figure of a view that shows a single security: in
// an analysis unit's view 24411 (no 十字光标; 显隐指标, 专家系统 and the
// history recall), in another 31900; a plain view keeps 24401. 显隐指标
// chosen from the unit's menu hides the main pane's indicators.
TEST_F(KLineView, ASingleSecurityViewGivesTheUnitsMenuAndItsItemsRun)
{
    const TrackedMenus::Installed hook;
    const CPoint point = At("KLINE", 200, 60);
    CPoint logical = point;
    m_pView->DeviceToLogicalPoint(&logical);
    CPoint screen = point;
    m_pView->ClientToScreen(&screen);
    const struct
    {
        int nMode;
        DWORD dwOptions;
        int nMenu;
        const char* pszFirst;   // the item after the back item's separator
        bool bCrossHair, bExpert;
    } cases[] = {{0, 0, 24400, "分时走势\tF5", true, false},
                 {1, VIEW_OPTION_EMBEDDED, 24410, "分时走势\tF5", false, true},
                 {1, 0, 31900, "分时走势\tF5", false, false}};
    for (const auto& c : cases)
    {
        m_pView->SetViewMode(c.nMode);
        m_pView->RemoveOptions(VIEW_OPTION_EMBEDDED, 0);
        m_pView->AddOptions(c.dwOptions, 0);
        EXPECT_EQ(c.nMenu, m_pPage->GetPopupMenuId(logical.x, logical.y)) << c.nMenu;
        const int nBefore = TrackedMenus::Count();
        m_pView->BuildStockMenu(0, screen.x, screen.y, NULL);
        ASSERT_EQ(nBefore + 1, TrackedMenus::Count()) << c.nMenu;
        const std::vector<std::string> items = TrackedMenus::Items();
        EXPECT_TRUE(Holds(items, c.pszFirst)) << c.nMenu;
        EXPECT_EQ(c.bCrossHair, Holds(items, "十字光标")) << c.nMenu;
        EXPECT_EQ(c.bExpert, Holds(items, "显隐指标")) << c.nMenu;
        EXPECT_EQ(c.bExpert, Holds(items, "专家系统")) << c.nMenu;
        EXPECT_EQ(c.bExpert, Holds(items, "历史同步回忆...\tEnter")) << c.nMenu;
        if (c.nMenu == 31900)
            EXPECT_EQ((std::vector<std::string>{"返回(&B)", "分时走势\tF5", "个股资料\tF10", "备忘录...", "所属板块...",
                                                "加入到板块..."}),
                      First(items, 6));
    }
    // 显隐指标 from the unit's menu: MA goes, the candles stay.
    m_pView->SetViewMode(1);
    m_pView->AddOptions(VIEW_OPTION_EMBEDDED, 0);
    ASSERT_TRUE(Figure("MA")->IsVisible());
    TrackedMenus::Choice() = 28751;
    m_pView->BuildStockMenu(0, screen.x, screen.y, NULL);
    TrackedMenus::Choice() = 0;
    EXPECT_FALSE(Figure("MA")->IsVisible()) << "the main pane's indicator hidden";
    EXPECT_TRUE(Figure("KLINE")->IsVisible());
    m_pView->RemoveOptions(VIEW_OPTION_EMBEDDED, 0);
    m_pView->SetViewMode(0);
}


// The stock menu as the view shows it between the panes: what the page
// and the page frame cannot carry out yet is grey (the menu is tracked
// without command updates, so its items carry the states).
TEST_F(KLineView, TheStockMenuGreysWhatDoesNothing)
{
    CRect client;
    m_pView->GetClientRect(&client);
    CPoint point(-1, -1);
    for (int y = client.top + 1; y < client.bottom && point.y < 0; ++y)
    {
        CPoint logical(client.CenterPoint().x, y);
        m_pView->DeviceToLogicalPoint(&logical);
        if (m_pPage->FindFigureAt(logical) == NULL && !m_pPage->IsInDateStrip(logical.x, logical.y) &&
            ::PtInRect(&m_pPage->m_rect, logical))
            point = CPoint(client.CenterPoint().x, y);
    }
    ASSERT_NE(-1, point.y);
    const TrackedMenus::Installed hook;
    RightClick(point);
    std::string all = "|";
    for (const std::string& entry : TrackedMenus::Greyed())
        all += entry + "|";
    // Not built yet: 区间统计, 备忘录; the page frame runs 分时走势 and the
    // page opens its data maintenance window (修改数据).
    for (const char* pszGrey : {"|区间统计|", "|备忘录...|"})
        EXPECT_NE(std::string::npos, all.find(pszGrey)) << pszGrey << " grey: " << all;
    EXPECT_EQ(std::string::npos, all.find("|分时走势\tF5|")) << all;
    EXPECT_EQ(std::string::npos, all.find("|修改数据|")) << all;
}

namespace {

// The lines of a text, each with its "\r\n" taken off.
std::vector<std::string> LinesOf(const std::string& strText)
{
    std::vector<std::string> lines;
    size_t nAt = 0;
    while (nAt < strText.size())
    {
        const size_t nEnd = strText.find("\r\n", nAt);
        if (nEnd == std::string::npos)
        {
            lines.push_back(strText.substr(nAt));
            break;
        }
        lines.push_back(strText.substr(nAt, nEnd - nAt));
        nAt = nEnd + 2;
    }
    return lines;
}

std::string ReadText(const std::string& strPath)
{
    CFile file;
    if (!file.Open(strPath.c_str(), CFile::modeRead))
        return std::string();
    std::string strText((size_t)file.GetLength(), '\0');
    if (!strText.empty())
        file.Read(&strText[0], (UINT)strText.size());
    return strText;
}

const char SEVEN_TITLES[] = "日期\t开盘价\t最高价\t最低价\t收盘价\t成交量\t成交额\t";

// A security whose prices are in thousandths (price unit 1000), in a
// market of its own.
StockEntry* ThousandthsStock()
{
    static bool s_bDone = false;
    if (!s_bDone)
    {
        s_bDone = true;
        std::vector<SubMarketInfo> infos = {markettest::MakeSub("千分", 0x1301, 0, 1, 1000, 3)};
        std::vector<MarketStockRecord> stocks = {markettest::MakeStock("千分股", 0x1301, "900901", 10000, 0)};
        std::string strBlock = markettest::MakeMarketBlock("千", 0x1300, 20240305, 1, infos, stocks);
        MarketTable* pTable = NULL;
        BuildMarketTable(strBlock.data(), (int)strBlock.size(), (int)stocks.size(), &pTable, NULL, NULL, FALSE);
    }
    return charttest::Stock(0x1301, "900901");
}

} // namespace

TEST_F(KLineView, TheTextExportWritesTheVisibleBarsWithTheIndicatorLines)
{
    // The last bar closes at 12345 (unit 100) with an amount of 1234567.
    std::vector<KLineRecord> bars = DayBars(120, 20240305);
    bars.back().lClose = 12345;
    bars.back().lAmount = 1234567;
    std::string packet = BarAnswer(m_pPage->GetHolder(0)->GetKey(), AdvanceRequestIndex(0), RequesterFieldOf(m_pPage),
                                   bars);
    m_pPage->TakeAnswer((const BYTE*)packet.data(), (int)packet.size(), false);
    m_pView->UpdateWindow();
    const StockKey key = charttest::Key(0x1101, "600000");
    ASSERT_EQ(100, GetPriceUnit(&key));
    int nStart = -1, nEnd = -1;
    m_pPage->GetExportRange(&nStart, &nEnd);
    CDrawTechKLine* pMain = Figure("KLINE");
    ASSERT_NE(nullptr, pMain);
    EXPECT_EQ(pMain->GetFirstBar(), nStart);
    EXPECT_EQ(120, nEnd) << "the visible bars reach the last one";
    ASSERT_GT(nEnd - nStart, 10);

    const std::string strPath = m_folder.Dir() + "kline.txt";
    ASSERT_EQ(1, m_pPage->ExportToFile(strPath.c_str(), 0, m_pView));
    const std::string strText = ReadText(strPath);
    const std::vector<std::string> lines = LinesOf(strText);
    ASSERT_EQ((size_t)(2 + nEnd - nStart), lines.size());
    EXPECT_EQ("股票名:" + std::string((LPCSTR)charttest::Stock(0x1101, "600000")->GetName()) + "\t股票代码:600000",
              lines[0]);
    // The seven titles, then the line titles of every indicator of the
    // page, pane by pane.
    EXPECT_EQ(0u, lines[1].find(SEVEN_TITLES));
    const std::string strIndicators = lines[1].substr(strlen(SEVEN_TITLES));
    for (const char* pszTitle : {"MA.MA5\tMA.MA10\t", "净值.NV\t", "VOL.VOLUME\tVOL.MAVOL\t", "MACD.DIF\tMACD.DEA\tMACD.MACD\t"})
        EXPECT_NE(std::string::npos, strIndicators.find(pszTitle)) << pszTitle << " in " << strIndicators;
    EXPECT_LT(strIndicators.find("MA.MA5"), strIndicators.find("VOL.VOLUME"));
    EXPECT_LT(strIndicators.find("VOL.VOLUME"), strIndicators.find("MACD.DIF"));
    // Every field of the title and bar lines ends with a tab.
    const size_t nFields = std::count(lines[1].begin(), lines[1].end(), '\t');
    for (size_t i = 1; i < lines.size(); ++i)
    {
        ASSERT_FALSE(lines[i].empty());
        EXPECT_EQ('\t', lines[i].back()) << i;
        EXPECT_EQ(nFields, (size_t)std::count(lines[i].begin(), lines[i].end(), '\t')) << i;
    }
    // The first and the last visible bar: the date as stored, prices in
    // the price unit, the volume as stored, the amount in ten thousands.
    char szFirst[160];
    const KLineRecord& first = bars[nStart];
    snprintf(szFirst, sizeof(szFirst), "%u\t%.3f\t%.3f\t%.3f\t%.3f\t%u\t%.3f\t", (unsigned)first.dwTime,
             first.lOpen / 100.0, first.lHigh / 100.0, first.lLow / 100.0, first.lClose / 100.0,
             (unsigned)first.dwVolume, first.lAmount * 0.0001);
    EXPECT_EQ(0u, lines[2].find(szFirst)) << lines[2];
    std::vector<std::string> last;
    for (size_t nAt = 0, nTab; (nTab = lines.back().find('\t', nAt)) != std::string::npos; nAt = nTab + 1)
        last.push_back(lines.back().substr(nAt, nTab - nAt));
    ASSERT_GE(last.size(), 7u);
    EXPECT_EQ(std::to_string(bars.back().dwTime), last[0]);
    EXPECT_EQ("123.450", last[4]);
    EXPECT_EQ("123.457", last[6]);
    // The indicators' values at the bar: 净值's NV is the close.
    const size_t nNv = std::count(lines[1].begin(), lines[1].begin() + lines[1].find("净值.NV"), '\t');
    EXPECT_EQ("123.450", last[nNv]) << "NV is the close";
    EXPECT_EQ(std::string::npos, strText.find("以下为叠加股票行情数据")) << "no overlays";
}

TEST_F(KLineView, ScrollingTheBarsChangesTheExportedRows)
{
    CDrawTechKLine* pMain = Figure("KLINE");
    // Wider bars, so that fewer are shown, then earlier ones brought in by a
    // drag along the date strip.
    RightDrag({OnDateStrip(100), OnDateStrip(160), OnDateStrip(260)});
    const std::string strPath = m_folder.Dir() + "scroll.txt";
    ASSERT_EQ(1, m_pPage->ExportToFile(strPath.c_str(), 0, m_pView));
    const std::vector<std::string> before = LinesOf(ReadText(strPath));
    const int nFirstBefore = pMain->GetFirstBar();
    ASSERT_GT(nFirstBefore, 3);
    Drag({OnDateStrip(100), OnDateStrip(100 + (int)(2.5f * pMain->GetBarWidth()))});
    const int nFirstAfter = pMain->GetFirstBar();
    ASSERT_LT(nFirstAfter, nFirstBefore) << "scrolled to earlier bars";
    ASSERT_EQ(1, m_pPage->ExportToFile(strPath.c_str(), 0, m_pView));
    const std::vector<std::string> after = LinesOf(ReadText(strPath));
    ASSERT_GT(before.size(), 3u);
    ASSERT_GT(after.size(), 3u);
    const KLineRecord* pBars = m_pPage->GetHolder(0)->GetWorkingBars();
    EXPECT_EQ(0u, before[2].find(std::to_string(pBars[nFirstBefore].dwTime) + "\t"));
    EXPECT_EQ(0u, after[2].find(std::to_string(pBars[nFirstAfter].dwTime) + "\t"));
    int nStart = 0, nEnd = 0;
    m_pPage->GetExportRange(&nStart, &nEnd);
    EXPECT_EQ((size_t)(2 + nEnd - nStart), after.size());
    EXPECT_LT(nEnd, 120) << "the last bars scrolled out";
    EXPECT_EQ(0u, after.back().find(std::to_string(pBars[nEnd - 1].dwTime) + "\t"));
}

TEST_F(KLineView, OverlaysFollowTheOwnBarsInOneSectionEach)
{
    StockEntry* pSecond = charttest::Stock(0x1101, "600001");
    StockEntry* pThird = ThousandthsStock();
    ASSERT_NE(nullptr, pSecond);
    ASSERT_NE(nullptr, pThird);
    // The second security's bars end on the own last day; the first 100 own
    // days have none. The third has bars for all days.
    const std::vector<KLineRecord> second = DayBars(20, 20240305, 30000);
    std::vector<KLineRecord> third = DayBars(120, 20240305, 5000);
    // Its last close, 12345 in thousandths, is written 12.345.
    third.back().lClose = 12345;
    ASSERT_EQ(1000, GetPriceUnit(&pThird->m_key));
    // Each overlaid and answered in turn.
    for (const auto& answer : {std::make_pair(pSecond, second), std::make_pair(pThird, third)})
    {
        ASSERT_EQ(0, m_pPage->AddOverlay(answer.first, TECH_ID_KLINE, "KLINE", 1));
        std::string packet = BarAnswer(answer.first->m_key, AdvanceRequestIndex(0), RequesterFieldOf(m_pPage),
                                       answer.second);
        m_pPage->TakeAnswer((const BYTE*)packet.data(), (int)packet.size(), false);
        KLineDataHolder* pHolder = m_pPage->FindHolder(&answer.first->m_key);
        ASSERT_NE(nullptr, pHolder);
        ASSERT_EQ((int)answer.second.size(), pHolder->GetSavedCount()) << answer.first->GetCode();
    }
    // The second answer aligned every overlay again: the first keeps its
    // bars.
    ASSERT_EQ(second[0].dwTime, m_pPage->FindHolder(&pSecond->m_key)->GetWorkingBars()[100].dwTime);
    m_pView->UpdateWindow();
    int nStart = 0, nEnd = 0;
    m_pPage->GetExportRange(&nStart, &nEnd);
    ASSERT_LT(nStart, 100) << "bars without the second security are visible";
    const std::string strPath = m_folder.Dir() + "overlays.txt";
    ASSERT_EQ(1, m_pPage->ExportToFile(strPath.c_str(), 0, m_pView));
    const std::string strText = ReadText(strPath);
    const size_t nSections = strText.find("\r\n以下为叠加股票行情数据\r\n");
    ASSERT_NE(std::string::npos, nSections);
    EXPECT_EQ(std::string::npos, strText.find("以下为叠加股票行情数据", nSections + 4)) << "once";
    const std::vector<std::string> lines = LinesOf(strText.substr(nSections + 2));
    const size_t nRows = (size_t)(nEnd - nStart);
    // Each section starts with a line end of its own: an empty line
    // between two sections.
    ASSERT_EQ(1 + 2 * (2 + nRows) + 1, lines.size());
    EXPECT_EQ("以下为叠加股票行情数据", lines[0]);
    struct Section
    {
        StockEntry* pStock;
        const std::vector<KLineRecord>* pBars;
        size_t nFirstBar;     // the own bar index of the security's first bar
    };
    const Section sections[] = {{pSecond, &second, 100}, {pThird, &third, 0}};
    size_t nAt = 1;
    for (const Section& section : sections)
    {
        if (&section != &sections[0])
            EXPECT_EQ("", lines[nAt++]);
        EXPECT_EQ("股票名:" + std::string((LPCSTR)section.pStock->GetName()) + "\t股票代码:" +
                      std::string((LPCSTR)section.pStock->GetCode()),
                  lines[nAt]);
        EXPECT_EQ(SEVEN_TITLES, lines[nAt + 1]) << "no indicator titles";
        const int nUnit = GetPriceUnit(&section.pStock->m_key);
        for (size_t r = 0; r < nRows; ++r)
        {
            const size_t nBar = (size_t)nStart + r;
            char szRow[160];
            if (nBar < section.nFirstBar)
                snprintf(szRow, sizeof(szRow), "2147483647\t0.000\t0.000\t0.000\t0.000\t0\t0.000\t");
            else
            {
                const KLineRecord& bar = (*section.pBars)[nBar - section.nFirstBar];
                snprintf(szRow, sizeof(szRow), "%d\t%.3f\t%.3f\t%.3f\t%.3f\t%u\t%.3f\t", (int)bar.dwTime,
                         bar.lOpen / (double)nUnit, bar.lHigh / (double)nUnit, bar.lLow / (double)nUnit,
                         bar.lClose / (double)nUnit, (unsigned)bar.dwVolume, bar.lAmount * 0.0001);
            }
            EXPECT_EQ(szRow, lines[nAt + 2 + r]) << section.pStock->GetCode() << " row " << r;
        }
        nAt += 2 + nRows;
    }
    EXPECT_EQ(0u, lines.back().find(std::to_string(third.back().dwTime) + "\t")) << lines.back();
    EXPECT_NE(std::string::npos, lines.back().find("\t12.345\t")) << lines.back();
}

TEST_F(KLineView, AFileThatCannotBeMadeIsReportedAndNothingWritten)
{
    const std::string strPath = m_folder.Dir() + "no-such-folder\\kline.txt";
    m_pApp->m_prompts.clear();
    EXPECT_EQ(-1, m_pPage->ExportToFile(strPath.c_str(), 0, m_pView));
    ASSERT_EQ(1u, m_pApp->m_prompts.size());
    EXPECT_EQ(CString("保存失败"), m_pApp->m_prompts[0]);
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesA(strPath.c_str()));
}

namespace {

// The export dialog as the user fills it, on a thread of its own while
// the test's thread runs the dialog: the proposed name read, the path typed
// and OK pressed.
struct ExportDialogSeen
{
    std::string strPath;       // typed
    std::string strProposed;
    bool bSeen = false;
};

DWORD WINAPI FillExportDialog(void* pParam)
{
    ExportDialogSeen* pSeen = static_cast<ExportDialogSeen*>(pParam);
    HWND hDlg = NULL;
    if (!testsupport::WaitFor([&] { return (hDlg = testsupport::FindOwnVisibleWindow("#32770", "导出文件")) != NULL; },
                              "the export dialog"))
        return 0;
    pSeen->bSeen = true;
    char szName[MAX_PATH] = "";
    ::GetDlgItemTextA(hDlg, IDC_OUTPUT_NAME, szName, sizeof(szName));
    pSeen->strProposed = szName;
    ::SendMessageA(::GetDlgItem(hDlg, IDC_OUTPUT_NAME), WM_SETTEXT, 0, (LPARAM)pSeen->strPath.c_str());
    ::PostMessageA(hDlg, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), (LPARAM)::GetDlgItem(hDlg, IDOK));
    return 0;
}

std::vector<std::string> s_viewQuestions;
BOOL s_bViewAnswer = TRUE;
BOOL NoteViewQuestion(LPCSTR lpszText, LPCSTR lpszCaption)
{
    s_viewQuestions.push_back(std::string(lpszCaption) + "|" + lpszText);
    return s_bViewAnswer;
}

} // namespace

// 导出文件 (30040) of the page frame: enabled over the K-line page, it opens
// the export dialog with the three formats; a .txt name, confirmed, gets the
// page's text; No to the question leaves an existing file as it was.
TEST_F(KLineView, TheExportCommandOfThePageFrameWritesTheTextOfTheKLinePage)
{
    // The frame reads the page code of the view's record (105, a K-line
    // page) as the program lets it.
    const WizardViewHooks saved = g_wizardViewHooks;
    g_wizardViewHooks.pfnGetStockRecord = &RecordOfView;
    CMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    menu.AppendMenu(MF_STRING, 30040, "导出文件(&E)...");
    CCmdUI state;
    state.m_pMenu = &menu;
    state.m_nIndex = 0;
    state.m_nIndexMax = 1;
    state.m_nID = 30040;
    state.DoUpdate(m_pFrame, TRUE);
    EXPECT_EQ(0u, menu.GetMenuState(30040, MF_BYCOMMAND) & MF_GRAYED) << "enabled over the K-line page";

    const std::string strPath = m_folder.Dir() + "command.txt";
    ::DeleteFileA(strPath.c_str());
    g_pfnViewQuestion = &NoteViewQuestion;
    // A main window of a test before, destroyed, left WM_QUIT for the
    // thread: it would end the dialog's modal loop at once.
    MSG msg;
    while (::PeekMessage(&msg, NULL, WM_QUIT, WM_QUIT, PM_REMOVE))
    {
    }
    struct Case
    {
        bool bAnswer;
        const char* pszQuestion;
        bool bWritten;
    };
    const Case cases[] = {
        {true, "确认提示|确定输出文件到：%s吗？", true},
        {false, "确认提示|文件：%s已存在，确定要覆盖吗？", false},
    };
    for (const Case& c : cases)
    {
        s_viewQuestions.clear();
        s_bViewAnswer = c.bAnswer;
        if (!c.bWritten)
            testsupport::WriteWholeFile(strPath, "kept");
        ExportDialogSeen seen;
        seen.strPath = strPath;
        HANDLE hThread = ::CreateThread(NULL, 0, FillExportDialog, &seen, 0, NULL);
        m_pFrame->SendMessage(WM_COMMAND, 30040, 0);
        ASSERT_TRUE(testsupport::WaitForEnd(hThread, "the dialog filler"));
        ::CloseHandle(hThread);
        ASSERT_TRUE(seen.bSeen);
        EXPECT_EQ(std::string((LPCSTR)GetAppDir()) + "Kq.txt", seen.strProposed) << "the text tab first";
        char szQuestion[512];
        snprintf(szQuestion, sizeof(szQuestion), c.pszQuestion, strPath.c_str());
        EXPECT_EQ(std::vector<std::string>{szQuestion}, s_viewQuestions);
        const std::string strText = ReadText(strPath);
        if (c.bWritten)
        {
            EXPECT_EQ(0u, strText.find("股票名:")) << strText.substr(0, 40);
            EXPECT_NE(std::string::npos, strText.find("\t股票代码:600000\r\n日期\t开盘价\t"));
        }
        else
            EXPECT_EQ("kept", strText);
    }
    g_pfnViewQuestion = s_pfnProgramViewQuestion;
    g_wizardViewHooks = saved;
}

namespace {

std::vector<std::string> s_runLog;

void NoteRunLog(const CString& strLine)
{
    s_runLog.push_back((LPCSTR)strLine);
}

} // namespace

// A new K-line page of a view starts with the combination the profile keeps
// (a first pane not led by KLINE gets the main pane in front) and in the
// profile's main chart type; a name that is no chart type is reported for
// the main figure and changes nothing; without a saved combination the page
// has its three default panes.
TEST_F(KLineView, ANewPageStartsWithTheSavedCombinationInTheSavedMainChartType)
{
    const struct
    {
        const char* pszCombination;   // null: none kept
        const char* pszChartType;     // null: none kept
        const char* pszPanes;
        int nChartType;
        int nReports;
    } cases[] = {
        {"KLINE,MA;KDJ;", "BAR", "KLINE,MA|KDJ", 28726, 0},
        {"VOL;;MACD;", "twr", "KLINE,MA,净值|VOL|MACD", 28727, 0},
        {"KLINE;RSI;VOL", "FOO", "KLINE|RSI|VOL", 28724, 1},
        {nullptr, nullptr, "KLINE,MA,净值|VOL|MACD", 28724, 0},
    };
    for (const auto& c : cases)
    {
        m_pApp->WriteProfileString("日线初始指标组合", "日线初始指标组合", c.pszCombination);
        m_pApp->WriteProfileString("日线初始指标组合", "主图类型", c.pszChartType);
        s_runLog.clear();
        const RunLogSinkFn pfnSaved = SetRunLogSink(&NoteRunLog);
        CViewQuote* pView = new CViewQuote;
        ASSERT_TRUE(pView->Create(NULL, NULL, WS_CHILD | WS_VISIBLE, CRect(0, 0, 800, 500), m_pFrame, 1002, NULL));
        StockInfoRecord record;
        record.lValue = 105;
        record.lKindWord = 7;
        record.key = charttest::Key(0x1101, "600000");
        pView->ShowRecord(&record);
        SetRunLogSink(pfnSaved);
        CCutTechAnalysis* pPage = dynamic_cast<CCutTechAnalysis*>(pView->GetCurrentPage());
        ASSERT_NE(nullptr, pPage);
        EXPECT_EQ(c.pszPanes, Panes(*pPage)) << (c.pszCombination != nullptr ? c.pszCombination : "none");
        EXPECT_EQ(7, pPage->GetPeriod());
        EXPECT_EQ(0, pPage->GetDisplayMode());
        EXPECT_EQ(pPage->GetFigureById(TECH_ID_KLINE), pPage->GetTopFigure());
        CTechAnalysisKLine* pPrice =
            dynamic_cast<CTechAnalysisKLine*>(pPage->GetFigureById(TECH_ID_KLINE)->GetAnalysisObject());
        ASSERT_NE(nullptr, pPrice);
        EXPECT_EQ(c.nChartType, pPrice->GetChartType());
        const size_t nReports = std::count_if(s_runLog.begin(), s_runLog.end(), [](const std::string& s) {
            return s.find("CutTechAnalysisData") != std::string::npos && s.find("3792") != std::string::npos &&
                   s.find("内存分配错误") != std::string::npos;
        });
        EXPECT_EQ((size_t)c.nReports, nReports);
        pView->DestroyWindow();
    }
}

// While something is dragged over the page the view asks for the pane under
// the mouse (its message WM_USER+102): the top strip of the page, the bottom
// strip, the figure there; a formula dropped (code 1) replaces the formula
// of the pane under the mouse and does nothing over the bottom strip.
TEST_F(KLineView, TheDropTargetIsThePaneUnderTheMouse)
{
    CExpression* pKdj = nullptr;
    CValue* pEntry = nullptr;
    if (CPublicData::GetFormulaTable()->LookupFormula(CExpression::MakeKeyForm("KDJ"), 1, pEntry))
        if (CExpValue* pValue = dynamic_cast<CExpValue*>(pEntry))
            pKdj = pValue->GetFormula();
    ASSERT_NE(nullptr, pKdj);
    m_pMain->MoveWindow(0, 0, 1000, 800);
    m_pMain->ShowWindow(SW_SHOW);
    m_pView->RelayoutPage(-1);
    auto mouseAt = [this](POINT logical) {
        POINT pt = Device(logical);
        m_pView->ClientToScreen(&pt);
        ::SetCursorPos(pt.x, pt.y);
        POINT now;
        return ::GetCursorPos(&now) && now.x == pt.x && now.y == pt.y;
    };
    CDrawTechKLine* pVol = Figure("VOL");
    ASSERT_NE(nullptr, pVol);
    const CRect page(m_pPage->m_rect);
    const CRect vol(pVol->m_rect);
    const struct
    {
        POINT point;
        long lTarget;
    } cases[] = {
        {{vol.left + 100, page.top + 19}, DROP_TOP},
        {{vol.left + 100, page.top + 20}, 0},   // a figure of the main pane
        {{vol.left + 100, vol.CenterPoint().y}, pVol->GetId()},
        {{vol.left + 100, page.bottom - 23}, DROP_BOTTOM},
    };
    for (const auto& c : cases)
    {
        ASSERT_TRUE(mouseAt(c.point)) << "the pointer placed";
        const long lTarget = m_pPage->GetPaneAtCursor(0, NULL);
        if (c.lTarget == 0)
            EXPECT_TRUE(m_pPage->GetPane(0)->HasMember(lTarget)) << lTarget;
        else
            EXPECT_EQ(c.lTarget, lTarget) << c.point.y;
        EXPECT_EQ(lTarget, (long)m_pView->SendMessage(WM_USER + 102, 0, 0)) << c.point.y;
    }
    IndicatorDropRecord record(DROP_KIND_FORMULA, NULL, pKdj);
    ASSERT_TRUE(mouseAt(CPoint(vol.left + 100, page.bottom - 23)));
    m_pPage->OnWizardChoice(DROP_CODE_AT_POINT, &record);
    EXPECT_EQ("KLINE,MA,净值|VOL|MACD", Panes(*m_pPage)) << "nothing over the bottom strip";
    ASSERT_TRUE(mouseAt(CPoint(vol.left + 100, vol.CenterPoint().y)));
    m_pPage->OnWizardChoice(DROP_CODE_AT_POINT, &record);
    EXPECT_EQ("KLINE,MA,净值|KDJ|MACD", Panes(*m_pPage)) << "the pane under the mouse takes it";
}
