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
#include "chart/kline/KLineDataHolder.h"
#include "chart/kline/TechAnalysisObj.h"
#include "chart/objects/KqFigureGroup.h"
#include "chart/painter/CostDistribution.h"
#include "base/PublicData.h"
#include "chart/pageview/PageViewRegistration.h"
#include "chart/views/ViewQuote.h"
#include "formula/IndicatorCombinations.h"
#include "fw/WinApp.h"
#include "market/PimMain.h"
#include "chart/painter/FigurePainter.h"
#include "pages/KqChildFrame.h"
#include "pages/ThemedPopupMenu.h"
#include "pages/WizardViewHooks.h"
#include "base/DragData.h"
#include "uilib/docking/UxCommandManager.h"
#include "uilib/theme/UxPaintManagerOffice2003.h"
#include "uilib/theme/UxPaintManagerPtr.h"
#include "uilib/theme/UxPopupMenuSite.h"
#include "uilib/theme/UxPopupMenuWnd.h"
#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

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
        return IDNO;
    }
    std::vector<CString> m_prompts;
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

TEST_F(KLineView, FormulasSentToThePageFrameReachThePage)
{
    CExpression* pKdj = nullptr;
    CValue* pEntry = nullptr;
    if (CPublicData::GetFormulaTable()->LookupFormula(CExpression::MakeKeyForm("KDJ"), 1, pEntry))
        if (CExpValue* pValue = dynamic_cast<CExpValue*>(pEntry))
            pKdj = pValue->GetFormula();
    ASSERT_NE(nullptr, pKdj);
    // As the formula tabs and the moving-average menus send it.
    m_pFrame->SendMessage(g_nMsgCompileDragData, 4098, (LPARAM)pKdj);
    EXPECT_EQ("KLINE,MA,净值|VOL|KDJ", Panes(*m_pPage)) << "the current lower pane's formula replaced";
    SetCtrl(true);
    m_pFrame->SendMessage(g_nMsgCompileDragData, 4098, (LPARAM)pKdj);
    SetCtrl(false);
    EXPECT_EQ("KLINE,MA,净值|VOL|KDJ|KDJ", Panes(*m_pPage)) << "with Ctrl a pane of its own";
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
        EXPECT_EQ((std::vector<std::string>{"放大", "区间数据复制"}), enabled) << c.pszCase;
        CancelMenuTracking();
    }
    // 放大: the page zooms into the selected bars, up to the last one (the
    // width is the figure's over the bar count: its scale takes a few).
    const float fWidth = pVolume->GetBarWidth();
    m_pView->SendMessage(WM_COMMAND, COMMAND_RANGE_ZOOM, 0);
    EXPECT_GT(pVolume->GetBarWidth(), fWidth);
    EXPECT_EQ(nLast + 1, pVolume->GetVisibleEnd());
    EXPECT_GE(pVolume->GetFirstBar(), nFirst);
    EXPECT_GT(pVolume->GetVisibleCount(), (nLast - nFirst + 1) * 3 / 4);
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
    // Not built yet: 修改数据 (the data-editing window), 区间统计, 备忘录;
    // the page frame runs 分时走势.
    for (const char* pszGrey : {"|修改数据|", "|区间统计|", "|备忘录...|"})
        EXPECT_NE(std::string::npos, all.find(pszGrey)) << pszGrey << " grey: " << all;
    EXPECT_EQ(std::string::npos, all.find("|分时走势\tF5|")) << all;
}
