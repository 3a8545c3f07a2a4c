// The K-line page's page messages: a range zoom (1025) shows the selected
// bars over the whole width and keeps the view state before it on the zoom
// stack, zooming out undoes it first; a drag zoom (1024) widens the bars, its
// reset code empties the stack; 1026 sets the pane count.
#include "KLineTestSupport.h"
#include "base/AddressField.h"
#include "base/CommEventRecord.h"
#include "chart/kline/CutTechAnalysis.h"
#include "chart/kline/DrawTechKLine.h"
#include "chart/kline/KLineDataHolder.h"
#include "chart/objects/KqBase.h"
#include "fw/WinApp.h"
#include "fw/afxwin.h"
#include <memory>

using namespace klinetest;

namespace {

class KLineZoom : public testing::Test
{
protected:
    void SetUp() override
    {
        charttest::AddStandardMarkets();
        SetEntry(m_entry, 0x1101, "600000");
        RECT rect = {0, 0, 800, 450};
        m_host.SetViewRect(rect);
        m_pPage.reset(new CCutTechAnalysis(&rect, &m_host, &m_entry, 3, 6, 0));
        std::string packet = BarAnswer(m_pPage->GetHolder(0)->GetKey(), AdvanceRequestIndex(0),
                                       RequesterFieldOf(m_pPage.get()), DayBars(400, 20240305));
        m_pPage->TakeAnswer((const BYTE*)packet.data(), (int)packet.size(), false);
        m_pMain = m_pPage->GetFigureById(TECH_ID_KLINE);
    }
    int Send(int nCode, const TechZoomRecord& record) { return m_pPage->OnPageKey(nCode, (LPARAM)&record); }

    FormulaWorld m_world;
    charttest::TestHost m_host;
    StockEntry m_entry;
    std::unique_ptr<CCutTechAnalysis> m_pPage;
    CDrawTechKLine* m_pMain = NULL;
};

} // namespace

TEST_F(KLineZoom, ARangeZoomIsUndoneByZoomingOut)
{
    ASSERT_EQ(400, m_pMain->GetDataCount());
    const float fWidth = m_pMain->GetBarWidth();
    const int nVisible = m_pMain->GetVisibleCount();
    EXPECT_EQ(CString("返回(&B)"), m_pPage->GetBackMenuText());

    // The figure's selection: 20 bars ending at bar 300, its view state chained.
    TechZoomRecord saved = m_pMain->SaveViewState();
    EXPECT_EQ(TECH_ZOOM_WIDTH, saved.cCode);
    TechZoomRecord range = {TECH_ZOOM_BARS, 20.0f, 300.0f, AddressToField32(&saved)};
    EXPECT_EQ(1, Send(1025, range));
    EXPECT_EQ(1, m_pPage->GetZoomDepth());
    EXPECT_EQ(CString("取消放大(&B)"), m_pPage->GetBackMenuText());
    EXPECT_GT(m_pMain->GetBarWidth(), fWidth * 3);
    EXPECT_LE(m_pMain->GetVisibleCount(), 20);
    EXPECT_GE(m_pMain->GetVisibleCount(), 15);
    EXPECT_LE(m_pMain->GetFirstBar(), 300);
    EXPECT_GT(m_pMain->GetFirstBar() + m_pMain->GetVisibleCount(), 300) << "the selection's last bar stays in view";
    // Every pane follows the main one.
    EXPECT_EQ(m_pMain->GetVisibleCount(), m_pPage->GetBottomFigure()->GetVisibleCount());

    // Zooming out pops the state back instead of stepping the level.
    const int nLevel = m_pPage->GetZoomLevel();
    EXPECT_EQ(0, m_pPage->SetZoomLevel(-1, 0));
    EXPECT_EQ(nLevel, m_pPage->GetZoomLevel());
    EXPECT_EQ(0, m_pPage->GetZoomDepth());
    EXPECT_FLOAT_EQ(fWidth, m_pMain->GetBarWidth());
    EXPECT_EQ(nVisible, m_pMain->GetVisibleCount());
    // Then the level steps again.
    EXPECT_NE(0, m_pPage->SetZoomLevel(-1, 0));
    EXPECT_EQ(nLevel - 1, m_pPage->GetZoomLevel());
    ReleaseAddressField32(&saved);
}

TEST_F(KLineZoom, DragZoomResetAndWrongCodes)
{
    const float fWidth = m_pMain->GetBarWidth();
    const int nVisible = m_pMain->GetVisibleCount();
    // A drag of 2 pixels per visible bar widens every bar by 2.
    TechZoomRecord drag = {TECH_ZOOM_DRAG, 2.0f * nVisible, 0.0f, 0};
    EXPECT_EQ(1, Send(1024, drag));
    EXPECT_FLOAT_EQ(fWidth + 2.0f, m_pMain->GetBarWidth());
    EXPECT_LT(m_pMain->GetVisibleCount(), nVisible);
    // A drag past 80 pixels a bar is refused.
    const float fNow = m_pMain->GetBarWidth();
    TechZoomRecord tooWide = {TECH_ZOOM_DRAG, 1000.0f * nVisible, 0.0f, 0};
    Send(1024, tooWide);
    EXPECT_FLOAT_EQ(fNow, m_pMain->GetBarWidth());

    // The reset code empties the zoom stack.
    TechZoomRecord saved = m_pMain->SaveViewState();
    TechZoomRecord range = {TECH_ZOOM_BARS, 30.0f, 390.0f, AddressToField32(&saved)};
    Send(1025, range);
    Send(1025, range);
    EXPECT_EQ(2, m_pPage->GetZoomDepth());
    TechZoomRecord reset = {TECH_ZOOM_RESET_STACK, 0.0f, 0.0f, 0};
    EXPECT_EQ(1, Send(1024, reset));
    EXPECT_EQ(0, m_pPage->GetZoomDepth());
    ReleaseAddressField32(&saved);

    // Codes of the other message, amount 0 and no record: not handled or no change.
    EXPECT_EQ(0, Send(1024, range));
    EXPECT_EQ(0, Send(1025, drag));
    EXPECT_EQ(0, m_pPage->OnPageKey(1025, 0));
    const float fBefore = m_pMain->GetBarWidth();
    TechZoomRecord none = {TECH_ZOOM_WIDTH, 0.0f, 10.0f, 0};
    EXPECT_EQ(1, Send(1025, none));
    EXPECT_FLOAT_EQ(fBefore, m_pMain->GetBarWidth());
    EXPECT_EQ(0, m_pPage->GetZoomDepth()) << "nothing chained, nothing pushed";
}

TEST_F(KLineZoom, DragZoomRefusesNoWidthAndWidthsBeyondTheLargest)
{
    // The drag's amount is spread over the visible bars: the width it would
    // give, and whether it is taken (the reduced page allows wider bars).
    const struct
    {
        bool bReduced;
        float fTarget;
        bool bTaken;
    } cases[] = {
        {false, 0.0f, false}, {false, -3.0f, false}, {false, 80.25f, false}, {false, 120.0f, false},
        {false, 79.75f, true}, {false, 1.5f, true},  {true, 80.25f, true},   {true, 180.25f, false},
        {true, 179.75f, true},
    };
    for (const auto& c : cases)
    {
        m_pMain->SetReduced(c.bReduced);
        const float fBefore = m_pMain->GetBarWidth();
        const int a = abs(m_pMain->GetVisibleEnd() - m_pMain->GetFirstBar());
        ASSERT_GT(a, 0);
        const TechZoomRecord drag = {TECH_ZOOM_DRAG, (c.fTarget - fBefore) * (float)a, 0.0f, 0};
        EXPECT_EQ(c.bTaken ? 1 : 0, m_pMain->OnZoomEvent(drag)) << c.fTarget << " reduced " << c.bReduced;
        if (c.bTaken)
            EXPECT_NEAR(c.fTarget, m_pMain->GetBarWidth(), 0.01f) << c.fTarget;
        else
            EXPECT_FLOAT_EQ(fBefore, m_pMain->GetBarWidth()) << c.fTarget;
    }
    m_pMain->SetReduced(false);
}

TEST_F(KLineZoom, DragScrollingKeepsTheFirstBarFromOneToTwoBeforeTheVisibleEnd)
{
    const int nVisible = m_pMain->GetVisibleCount();
    ASSERT_GT(nVisible, 10);
    // The drag from one bar to another (offsets from the first visible bar)
    // with the first bar before it; the first bar after it, -1: unchanged.
    const struct
    {
        int nFirst;
        int nFrom;
        int nTo;
        int nResult;
    } cases[] = {
        {100, 5, 0, 105},                 // to the left: later bars come in
        {100, 0, 5, 95},                  // to the right: earlier bars
        {6, 0, 5, 1},                     // the first bar becomes 1
        {5, 0, 5, -1},                    // it would become 0
        {3, 0, 5, -1},                    // below 0
        {100, nVisible - 3, 0, 100 + nVisible - 3},
        {100, nVisible - 2, 0, -1},       // within 2 of the visible end
        {100, nVisible - 1, 0, -1},
        {100, 7, 7, -1},                  // the same bar
    };
    for (const auto& c : cases)
    {
        for (int i = 0; i < m_pPage->GetFigureCount(); ++i)
            if (CDrawTechKLine* pFigure = dynamic_cast<CDrawTechKLine*>(m_pPage->GetFigure(i)))
                pFigure->SetFirstBar(NULL, c.nFirst);
        ASSERT_EQ(c.nFirst, m_pMain->GetFirstBar());
        const int y = (m_pMain->m_rect.top + m_pMain->m_rect.bottom) / 2;
        const POINT from = {(int)m_pMain->GetBarX(c.nFrom), y}, to = {(int)m_pMain->GetBarX(c.nTo), y};
        EXPECT_EQ(c.nResult >= 0 ? 1 : 0, m_pMain->DragScroll(from, to)) << c.nFirst << " " << c.nFrom << " " << c.nTo;
        const int nExpected = c.nResult >= 0 ? c.nResult : c.nFirst;
        EXPECT_EQ(nExpected, m_pMain->GetFirstBar()) << c.nFirst << " " << c.nFrom << " " << c.nTo;
        EXPECT_EQ(nExpected, m_pPage->GetBottomFigure()->GetFirstBar()) << "every pane follows";
    }
}

TEST_F(KLineZoom, PaneCountMessage)
{
    ASSERT_EQ(3, m_pPage->GetPaneCount());
    EXPECT_EQ(0, m_pPage->OnPageKey(1026, MAKELPARAM(2, 3)));
    EXPECT_EQ(3, m_pPage->GetPaneCount());
    EXPECT_EQ(1, m_pPage->OnPageKey(1026, MAKELPARAM(2, 2)));
    EXPECT_EQ(2, m_pPage->GetPaneCount());
    EXPECT_EQ(CString("KLINE,MA,净值;VOL;"), m_pPage->GetCombinationText());
    EXPECT_EQ(1, m_pPage->OnPageKey(1026, MAKELPARAM(1, 1)));
    EXPECT_EQ(1, m_pPage->GetPaneCount()) << "the main pane stays";
    // Back to three: new panes show the formula table's entries in order.
    EXPECT_EQ(1, m_pPage->OnPageKey(1026, MAKELPARAM(3, 3)));
    EXPECT_EQ(3, m_pPage->GetPaneCount());
    EXPECT_EQ(CString("KLINE,MA,净值;MA;VOL;"), m_pPage->GetCombinationText());
    EXPECT_EQ(400, m_pPage->GetBottomFigure()->GetDataCount());
    // More panes than the table holds formulas: refused.
    EXPECT_EQ(0, m_pPage->SetPaneCount(9));
}

TEST_F(KLineZoom, CrossHairLinesAreDrawnInXorAndFollowTheCursor)
{
    CPublicData* pData = GetDisplaySettings();
    const DWORD dwOptions = pData->GetDisplayOptions();
    pData->SetDisplayOptions(dwOptions & ~0x200u);
    RECT vertical, horizontal;
    m_pPage->DrawCrossLines(NULL, &vertical, &horizontal);
    EXPECT_TRUE(::IsRectEmpty(&vertical)) << "hidden: nothing drawn";

    m_pPage->ToggleCrossHair();
    EXPECT_TRUE(m_pPage->IsCrossHairActive());
    EXPECT_NE(0u, pData->GetDisplayOptions() & 0x200u);
    EXPECT_EQ(399, m_pPage->GetCursorBar()) << "on the last bar";

    // A bar before the visible ones scrolls every pane to it.
    m_pPage->MoveCursor(100, 120, NULL);
    EXPECT_EQ(100, m_pPage->GetCursorBar());
    EXPECT_EQ(100, m_pMain->GetFirstBar());
    EXPECT_EQ(100, m_pPage->GetBottomFigure()->GetFirstBar());
    m_pPage->DrawCrossLines(NULL, &vertical, &horizontal);
    EXPECT_EQ((int)m_pMain->GetBarX(0), vertical.left);
    EXPECT_EQ(120, horizontal.top);
    EXPECT_GT(vertical.bottom, m_pPage->GetBottomFigure()->m_rect.top) << "through every pane";
    // Heights above the main pane's title are clamped.
    m_pPage->MoveCursor(100, 0, NULL);
    m_pPage->DrawCrossLines(NULL, &vertical, &horizontal);
    EXPECT_GT(horizontal.top, 0);

    // Drawn twice in XOR, the lines leave the picture as it was.
    HDC hScreen = ::GetDC(NULL);
    CDC dc;
    dc.Attach(::CreateCompatibleDC(hScreen));
    HBITMAP hBitmap = ::CreateCompatibleBitmap(hScreen, 800, 450);
    ::ReleaseDC(NULL, hScreen);
    HGDIOBJ hOld = ::SelectObject(dc.m_hDC, hBitmap);
    RECT all = {0, 0, 800, 450};
    ::FillRect(dc.m_hDC, &all, (HBRUSH)::GetStockObject(BLACK_BRUSH));
    m_pPage->MoveCursor(120, 200, NULL);
    m_pPage->DrawCrossLines(&dc, &vertical, &horizontal);
    EXPECT_NE(RGB(0, 0, 0), ::GetPixel(dc.m_hDC, vertical.left, 300));
    EXPECT_NE(RGB(0, 0, 0), ::GetPixel(dc.m_hDC, 400, 200));
    // Moving erases the old lines and draws the new ones.
    m_pPage->MoveCursor(125, 210, &dc);
    EXPECT_EQ(RGB(0, 0, 0), ::GetPixel(dc.m_hDC, 400, 200));
    EXPECT_NE(RGB(0, 0, 0), ::GetPixel(dc.m_hDC, 400, 210));
    m_pPage->DrawCrossLines(&dc);
    EXPECT_EQ(RGB(0, 0, 0), ::GetPixel(dc.m_hDC, 400, 210));
    ::SelectObject(dc.m_hDC, hOld);
    ::DeleteObject(hBitmap);
    ::DeleteDC(dc.Detach());

    m_pPage->ToggleCrossHair();
    EXPECT_FALSE(m_pPage->IsCrossHairActive());
    EXPECT_EQ(-1, m_pPage->GetCursorBar());
    EXPECT_EQ(0u, pData->GetDisplayOptions() & 0x200u);
    pData->SetDisplayOptions(dwOptions);
}

namespace {

// Answers every question of the program with the set answer.
class AnsweringApp : public CWinApp
{
public:
    AnsweringApp() : CWinApp("Torqu"), m_nAnswer(IDNO) {}
    virtual int DoMessageBox(LPCTSTR lpszPrompt, UINT nType, UINT)
    {
        m_prompts.push_back(lpszPrompt);
        m_types.push_back(nType);
        return m_nAnswer;
    }
    int m_nAnswer;
    std::vector<CString> m_prompts;
    std::vector<UINT> m_types;
};

} // namespace

TEST_F(KLineZoom, DeletingWithTheQuestionNeedsAYes)
{
    AnsweringApp app;
    ASSERT_NE(nullptr, m_pPage->GetFigureById(TECH_ID_MACD));
    EXPECT_EQ(0, m_pPage->DeleteFigure(TECH_ID_MACD, 1));
    ASSERT_EQ(1u, app.m_prompts.size());
    EXPECT_EQ(CString("您真的确定删除？"), app.m_prompts[0]);
    EXPECT_EQ((UINT)(MB_YESNO | MB_ICONQUESTION), app.m_types[0]);
    EXPECT_NE(nullptr, m_pPage->GetFigureById(TECH_ID_MACD));
    app.m_nAnswer = IDYES;
    EXPECT_EQ(2, m_pPage->DeleteFigure(TECH_ID_MACD, 1));
    EXPECT_EQ(nullptr, m_pPage->GetFigureById(TECH_ID_MACD));
    // Without the flag nobody is asked; the main figure needs flag 2.
    EXPECT_EQ(0, m_pPage->DeleteFigure(TECH_ID_KLINE, 1));
    EXPECT_EQ(2, m_pPage->DeleteFigure(TECH_ID_VOL, 0));
    EXPECT_EQ(2u, app.m_prompts.size());
}
