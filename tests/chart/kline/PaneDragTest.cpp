// Moving panes of the K-line page: the drop target under a point, moving a
// pane over or between panes, and the drag loop fed posted mouse messages
// (drops on panes, on the strips between them, outside the chart, Esc),
// which always gives the mouse capture back.
#include "KLineTestSupport.h"
#include "base/SysPath.h"
#include "chart/kline/CutTechAnalysis.h"
#include "chart/kline/DrawTechKLine.h"
#include "chart/kline/TechAnalysisObj.h"
#include "chart/objects/KqFigureGroup.h"
#include "formula/IndicatorCombinations.h"
#include "fw/WinApp.h"
#include <memory>
#include <string>

using namespace klinetest;

namespace {

const RECT PAGE_RECT = {0, 0, 800, 450};

// A view host with a real window: the drag loop captures the mouse for it.
class WindowHost : public charttest::TestHost
{
public:
    WindowHost()
    {
        m_hWnd = ::CreateWindowExA(0, "STATIC", "kline drag", WS_POPUP, 0, 0, 800, 450, NULL, NULL,
                                   ::GetModuleHandle(NULL), NULL);
    }
    ~WindowHost() override
    {
        if (m_hWnd != NULL)
            ::DestroyWindow(m_hWnd);
    }
    HWND GetHwnd() override { return m_hWnd; }
    void GetChartRect(RECT* pRect) override { *pRect = PAGE_RECT; }

    HWND m_hWnd;
};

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

// The id of the figure showing the formula.
long IdOf(CCutTechAnalysis& page, LPCSTR lpszName)
{
    for (int i = 0; i < page.GetPaneCount(); ++i)
        for (int k = 0; k < page.GetPane(i)->GetMemberCount(); ++k)
        {
            CDrawTechKLine* pFigure = dynamic_cast<CDrawTechKLine*>(page.GetPane(i)->GetMember(k));
            if (pFigure != nullptr && pFigure->GetAnalysisObject() != nullptr &&
                pFigure->GetAnalysisObject()->GetFormulaName() == lpszName)
                return pFigure->GetId();
        }
    return -1;
}

class PaneDrag : public testing::Test
{
protected:
    PaneDrag() : m_app("Torqu")
    {
        charttest::AddStandardMarkets();
        ::CreateDirectoryA(GetSysPath(SYSPATH_SETTING), NULL);
        free((void*)m_app.m_pszProfileName);
        m_app.m_pszProfileName = _strdup(GetSysPath(SYSPATH_SETTING) + "Torquelin.ini");
        m_app.WriteProfileString("日线初始图元区域", NULL, NULL);
    }

    // A page of 800 x 450 with the panes of the combination text; four
    // panes lie at 0-280, 281-337, 338-394 and 395-450.
    std::unique_ptr<CCutTechAnalysis> Page(LPCSTR lpszCombination)
    {
        SetEntry(m_entry, 0x1101, "600000");
        RECT rect = PAGE_RECT;
        m_host.SetViewRect(rect);
        std::unique_ptr<CCutTechAnalysis> pPage(new CCutTechAnalysis(&rect, &m_host, &m_entry, 3, 6, 0));
        CPtrArray groups;
        ParseIndicatorCombination(lpszCombination, groups);
        pPage->ApplyCombination(0, &groups);
        FreeIndicatorGroups(groups);
        return pPage;
    }

    void PostMove(int x, int y) { ::PostMessageA(m_host.m_hWnd, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x, y)); }
    void PostUp(int x, int y) { ::PostMessageA(m_host.m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(x, y)); }
    void PostEsc() { ::PostMessageA(m_host.m_hWnd, WM_KEYDOWN, VK_ESCAPE, 0); }

    // After every drag: no capture, no clip, the view's tool field 0.
    void ExpectReleased(const char* pszCase)
    {
        EXPECT_EQ(NULL, ::GetCapture()) << pszCase;
        EXPECT_EQ(0u, m_host.m_dwToolState) << pszCase;
    }

    FormulaWorld m_world;
    CWinApp m_app;
    WindowHost m_host;
    StockEntry m_entry;
};

} // namespace

TEST_F(PaneDrag, DropTargetsOfThePoints)
{
    std::unique_ptr<CCutTechAnalysis> pPage = Page("KLINE,MA;VOL;MACD;KDJ");
    ASSERT_EQ("KLINE,MA|VOL|MACD|KDJ", Panes(*pPage));
    const struct
    {
        const char* pszDragged;
        int y;
        long lTarget;     // -1, DROP_TOP, DROP_BOTTOM or the id of the named figure below
        const char* pszTarget;
        int nInsert;
        int nCursor;
    } cases[] = {
        {"VOL", 10, DROP_TOP, nullptr, 0, PANE_CURSOR_TITLE},        // top strip of the first pane
        {"VOL", 19, DROP_TOP, nullptr, 0, PANE_CURSOR_TITLE},
        {"VOL", 20, 0, "KLINE", 0, PANE_CURSOR_INSIDE},              // the main pane's body
        {"VOL", 440, DROP_BOTTOM, nullptr, 0, PANE_CURSOR_TITLE},    // bottom strip of the last pane
        {"VOL", 420, 0, "KDJ", 0, PANE_CURSOR_INSIDE},
        {"VOL", 345, 0, "MACD", 1, PANE_CURSOR_TITLE},               // title strip below the dragged pane
        {"VOL", 370, 0, "MACD", 0, PANE_CURSOR_INSIDE},
        {"VOL", 300, 0, "VOL", 0, PANE_CURSOR_DRAGGED},              // its own pane
        {"KDJ", 345, 0, "VOL", 1, PANE_CURSOR_TITLE},                // moving up: before the pane above
        {"VOL", 460, -1, nullptr, 0, PANE_CURSOR_NONE},              // below every pane
    };
    for (const auto& c : cases)
    {
        int nInsert = -5, nCursor = -5;
        const long lExpected = c.pszTarget != nullptr ? IdOf(*pPage, c.pszTarget) : c.lTarget;
        EXPECT_EQ(lExpected, pPage->GetDropTarget(400, c.y, IdOf(*pPage, c.pszDragged), &nInsert, &nCursor))
            << c.pszDragged << " at " << c.y;
        EXPECT_EQ(c.nInsert, nInsert) << c.pszDragged << " at " << c.y;
        EXPECT_EQ(c.nCursor, nCursor) << c.pszDragged << " at " << c.y;
    }
    EXPECT_EQ(-1, pPage->GetDropTarget(400, 300, 0x7777, nullptr, nullptr)) << "no such pane";
}

TEST_F(PaneDrag, DropsMoveOverlayOrDeletePanes)
{
    const struct
    {
        const char* pszCase;
        const char* pszPanes;
        const char* pszDragged;
        int yFrom, yTo;
        int nResult;
        const char* pszAfter;
    } cases[] = {
        {"body of another pane", "KLINE,MA;VOL;MACD;KDJ", "KDJ", 420, 320, 1, "KLINE,MA|VOL,KDJ|MACD"},
        {"title of a middle pane", "KLINE,MA;VOL;MACD;KDJ", "VOL", 300, 345, 1, "KLINE,MA|MACD|VOL|KDJ"},
        {"overlay to a pane of its own", "KLINE,MA;VOL,KDJ;MACD;OPI", "KDJ", 300, 345, 1,
         "KLINE,MA|VOL|KDJ|MACD|OPI"},
        {"top of the first pane", "KLINE,MA;VOL;MACD;KDJ", "KDJ", 420, 5, 1, "KDJ|VOL|MACD|KLINE,MA"},
        {"bottom of the last pane", "KLINE,MA;VOL;MACD;KDJ", "VOL", 300, 445, 1, "KLINE,MA|KDJ|MACD|VOL"},
        {"outside the chart", "KLINE,MA;VOL;MACD;KDJ", "VOL", 300, 600, 1, "KLINE,MA|MACD|KDJ"},
        {"on itself", "KLINE,MA;VOL;MACD;KDJ", "VOL", 300, 320, 0, "KLINE,MA|VOL|MACD|KDJ"},
        {"no move", "KLINE,MA;VOL;MACD;KDJ", "VOL", 300, 300, 0, "KLINE,MA|VOL|MACD|KDJ"},
    };
    for (const auto& c : cases)
    {
        std::unique_ptr<CCutTechAnalysis> pPage = Page(c.pszPanes);
        const long lId = IdOf(*pPage, c.pszDragged);
        ASSERT_NE(-1, lId) << c.pszCase;
        m_host.m_dwToolState = 0x30001;
        PostMove(400, (c.yFrom + c.yTo) / 2);
        PostMove(400, c.yTo);
        PostUp(400, c.yTo);
        EXPECT_EQ(c.nResult, pPage->DragPane(lId, 400, c.yFrom)) << c.pszCase;
        EXPECT_EQ(std::string(c.pszAfter), Panes(*pPage)) << c.pszCase;
        ExpectReleased(c.pszCase);
        EXPECT_EQ(0, pPage->GetPaneCursor()) << c.pszCase;
    }
}

TEST_F(PaneDrag, AnOverlayTakesTheUpperHalfOfTheTargetPane)
{
    std::unique_ptr<CCutTechAnalysis> pPage = Page("KLINE,MA;VOL,KDJ;MACD;OPI");
    const CRect rectMacd = pPage->GetPane(2)->m_rect;
    EXPECT_EQ(1, pPage->MoveFigure(IdOf(*pPage, "KDJ"), IdOf(*pPage, "MACD"), 1));
    ASSERT_EQ("KLINE,MA|VOL|KDJ|MACD|OPI", Panes(*pPage));
    const CRect rectKdj = pPage->GetPane(2)->m_rect, rectNew = pPage->GetPane(3)->m_rect;
    // The two halves of the old pane, give or take the rounding of the
    // proportional layout.
    EXPECT_NEAR(rectMacd.top, rectKdj.top, 2);
    EXPECT_NEAR(rectMacd.top + rectMacd.Height() / 2, rectKdj.bottom, 3);
    EXPECT_NEAR(rectMacd.bottom, rectNew.bottom, 3);
    EXPECT_NEAR(rectKdj.Height(), rectNew.Height(), 2);
    // The main figure never leaves its pane for one of its own.
    pPage = Page("KLINE,MA;VOL;MACD");
    EXPECT_EQ(1, pPage->MoveFigure(IdOf(*pPage, "MA"), IdOf(*pPage, "VOL"), 0));
    EXPECT_EQ("KLINE|VOL,MA|MACD", Panes(*pPage));
    EXPECT_EQ(0, pPage->MoveFigure(-1, IdOf(*pPage, "VOL"), 0));
    EXPECT_EQ(0, pPage->MoveFigure(IdOf(*pPage, "VOL"), IdOf(*pPage, "VOL"), 0));
}

TEST_F(PaneDrag, EscapeBeforeAndAfterMoving)
{
    std::unique_ptr<CCutTechAnalysis> pPage = Page("KLINE,MA;VOL;MACD;KDJ");
    PostEsc();
    EXPECT_EQ(0, pPage->DragPane(IdOf(*pPage, "VOL"), 400, 300));
    EXPECT_EQ("KLINE,MA|VOL|MACD|KDJ", Panes(*pPage));
    ExpectReleased("Esc before moving");

    PostMove(400, 370);
    PostEsc();
    PostMove(400, 420); // after the loop: not taken by it
    EXPECT_EQ(1, pPage->DragPane(IdOf(*pPage, "VOL"), 400, 300));
    EXPECT_EQ("KLINE,MA|MACD,VOL|KDJ", Panes(*pPage));
    ExpectReleased("Esc after moving");
    MSG msg;
    while (::PeekMessageA(&msg, m_host.m_hWnd, 0, 0, PM_REMOVE))
    {
    }
}

TEST_F(PaneDrag, TheCaptureTakenAwayOrCancelledEndsTheDrag)
{
    std::unique_ptr<CCutTechAnalysis> pPage = Page("KLINE,MA;VOL;MACD;KDJ");
    // A message dispatched during the drag takes the capture away (as a
    // dialog or another window would).
    HWND hOther = ::CreateWindowExA(0, "STATIC", "other", WS_POPUP, 0, 0, 10, 10, NULL, NULL,
                                    ::GetModuleHandle(NULL), NULL);
    const UINT nTake = ::RegisterWindowMessageA("kline drag test: take the capture");
    struct Taker
    {
        static LRESULT CALLBACK Proc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam)
        {
            if (nMsg == ::RegisterWindowMessageA("kline drag test: take the capture"))
            {
                ::SetCapture(hWnd);
                ::ReleaseCapture();
                return 0;
            }
            return ::DefWindowProcA(hWnd, nMsg, wParam, lParam);
        }
    };
    ::SetWindowLongPtrA(hOther, GWLP_WNDPROC, (LONG_PTR)&Taker::Proc);
    PostMove(400, 370);
    ::PostMessageA(hOther, nTake, 0, 0);
    EXPECT_EQ(1, pPage->DragPane(IdOf(*pPage, "VOL"), 400, 300)) << "dropped where the mouse was";
    EXPECT_EQ("KLINE,MA|MACD,VOL|KDJ", Panes(*pPage));
    ExpectReleased("capture taken");

    // WM_CANCELMODE ends it the same way.
    PostMove(400, 420);
    ::PostMessageA(m_host.m_hWnd, WM_CANCELMODE, 0, 0);
    EXPECT_EQ(1, pPage->DragPane(IdOf(*pPage, "MACD"), 400, 300));
    EXPECT_EQ("KLINE,MA|VOL|KDJ,MACD", Panes(*pPage));
    ExpectReleased("cancel mode");
    ::DestroyWindow(hOther);
}
