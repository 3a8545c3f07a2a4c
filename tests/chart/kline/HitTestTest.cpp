// Hit tests of the K-line page's figures: the bar under a point by its body
// or the whole height, the painter's bar and line tests through the analysis
// object (the price object tries its bars first, except on the reduced
// page), and the period check of a formula.
#include "KLineTestSupport.h"
#include "base/CommEventRecord.h"
#include "chart/kline/CutTechAnalysis.h"
#include "chart/kline/DrawTechKLine.h"
#include "chart/kline/KLineDataHolder.h"
#include "chart/kline/TechAnalysisObj.h"
#include "chart/linestudies/DrawLineObj.h"
#include "chart/linestudies/LineStudyTools.h"
#include "formula/FormulaLine.h"
#include "fw/afxwin.h"
#include "market/PimMain.h"
#include <algorithm>
#include <memory>

using namespace klinetest;

namespace {

class KLineHit : public testing::Test
{
protected:
    void SetUp() override
    {
        charttest::AddStandardMarkets();
        SetEntry(m_entry, 0x1101, "600000");
        RECT rect = {0, 0, 800, 450};
        m_host.SetViewRect(rect);
        m_pPage.reset(new CCutTechAnalysis(&rect, &m_host, &m_entry, 3, 6, 0));
        std::vector<KLineRecord> bars = DayBars(200, 20240305);
        // A tall body on bar 190, flat bodies elsewhere stay short.
        bars[190].lOpen = bars[190].lLow = 9000;
        bars[190].lClose = bars[190].lHigh = 13000;
        std::string packet = BarAnswer(m_pPage->GetHolder(0)->GetKey(), AdvanceRequestIndex(0),
                                       RequesterFieldOf(m_pPage.get()), bars);
        m_pPage->TakeAnswer((const BYTE*)packet.data(), (int)packet.size(), false);
        m_pMain = m_pPage->GetFigureById(TECH_ID_KLINE);
        Paint();
    }
    void TearDown() override
    {
        if (m_dc.m_hDC != NULL)
        {
            ::SelectObject(m_dc.m_hDC, m_hOld);
            ::DeleteObject(m_hBitmap);
            ::DeleteDC(m_dc.Detach());
        }
    }
    // The page paints once: the figures take their value ranges.
    void Paint()
    {
        HDC hScreen = ::GetDC(NULL);
        m_dc.Attach(::CreateCompatibleDC(hScreen));
        m_hBitmap = ::CreateCompatibleBitmap(hScreen, 800, 450);
        ::ReleaseDC(NULL, hScreen);
        m_hOld = ::SelectObject(m_dc.m_hDC, m_hBitmap);
        m_pPage->Draw(&m_dc, 0, 0);
    }
    // The middle of the bar's body.
    POINT BodyMiddle(CDrawTechKLine* pFigure, int nBar) const
    {
        const KLineRecord& bar = pFigure->m_pBars[nBar];
        const int y1 = pFigure->ValueToY((double)bar.lOpen), y2 = pFigure->ValueToY((double)bar.lClose);
        POINT pt = {(long)pFigure->GetPositions()[(size_t)(nBar - pFigure->GetFirstBar())].x, (y1 + y2) / 2};
        return pt;
    }

    FormulaWorld m_world;
    charttest::TestHost m_host;
    StockEntry m_entry;
    std::unique_ptr<CCutTechAnalysis> m_pPage;
    CDrawTechKLine* m_pMain = NULL;
    CDC m_dc;
    HBITMAP m_hBitmap = NULL;
    HGDIOBJ m_hOld = NULL;
};

} // namespace

TEST_F(KLineHit, BarUnderThePointByBodyOrFullHeight)
{
    ASSERT_NE(nullptr, m_pMain);
    ASSERT_EQ(200, m_pMain->GetDataCount());
    ASSERT_GT(m_pMain->GetVisibleCount(), 20);
    ASSERT_LE(m_pMain->GetFirstBar(), 190);
    const POINT mid = BodyMiddle(m_pMain, 190);
    EXPECT_EQ(190, m_pMain->HitBar(mid, false));
    EXPECT_EQ(190, m_pMain->HitBar(mid, true));
    // Above the body only the full height finds the bar.
    POINT above = {mid.x, m_pMain->m_rect.top + 2};
    EXPECT_EQ(-1, m_pMain->HitBar(above, false));
    EXPECT_EQ(190, m_pMain->HitBar(above, true));
    // Left of the pane: nothing.
    POINT outside = {m_pMain->m_rect.left - 5, mid.y};
    EXPECT_EQ(-1, m_pMain->HitBar(outside, true));
}

TEST_F(KLineHit, PriceObjectTriesBarsFirstExceptOnTheReducedPage)
{
    CTechAnalysisObj* pPrice = m_pMain->GetAnalysisObject();
    ASSERT_NE(nullptr, pPrice);
    ASSERT_TRUE(pPrice->IsPriceObject());
    const int nFirst = m_pMain->GetFirstBar();
    const int nCount = m_pMain->GetVisibleEnd() - nFirst;
    const POINT mid = BodyMiddle(m_pMain, 190);
    EXPECT_EQ(190, m_pMain->HitBars(mid, 0x4000));
    int nLine = -2;
    EXPECT_EQ(190, pPrice->HitTest(m_pMain, mid, nFirst, nCount, 0x4000, false, &nLine));
    EXPECT_EQ(-1, nLine) << "a bar, no line";
    // The reduced page tests the price object's lines only: it has none.
    EXPECT_EQ(-1, pPrice->HitTest(m_pMain, mid, nFirst, nCount, 0x4000, true));
    // Ranges outside the data are refused.
    EXPECT_EQ(-1, pPrice->HitTest(m_pMain, mid, -1, nCount, 0x4000, false));
    EXPECT_EQ(-1, pPrice->HitTest(m_pMain, mid, nFirst, 201 - nFirst, 0x4000, false));
    EXPECT_EQ(-1, pPrice->HitTest(NULL, mid, nFirst, nCount, 0x4000, false));
}

TEST_F(KLineHit, IndicatorLineIsFoundWhereItIsDrawn)
{
    // MA's first line on the main pane: a point on the line at a visible bar.
    CDrawTechKLine* pMa = NULL;
    for (int i = 0; i < m_pPage->GetFigureCount() && pMa == NULL; ++i)
    {
        CDrawTechKLine* pFigure = dynamic_cast<CDrawTechKLine*>(m_pPage->GetFigure(i));
        if (pFigure != NULL && pFigure->GetAnalysisObject() != NULL &&
            pFigure->GetAnalysisObject()->GetFormulaName() == "MA")
            pMa = pFigure;
    }
    ASSERT_NE(nullptr, pMa) << "the main pane holds MA";
    CTechAnalysisObj* pObject = pMa->GetAnalysisObject();
    ASSERT_GT(pObject->GetLineCount(), 0);
    FormulaLine* pLine = pObject->GetLine(0);
    const int nBar = 150;
    ASSERT_GE(nBar, pMa->GetFirstBar());
    // The painter's own pixel of the value at the bar.
    const double v = pLine->data[nBar].value;
    const long x = (long)pMa->GetPositions()[(size_t)(nBar - pMa->GetFirstBar())].x;
    const int nFirst = pMa->GetFirstBar(), nCount = pMa->GetVisibleEnd() - nFirst;
    int nFound = -1, nLine = -2;
    for (int dy = -3; dy <= 3 && nFound < 0; ++dy)
    {
        POINT pt = {x, pMa->ValueToY(v) + dy};
        nFound = pObject->HitTest(pMa, pt, nFirst, nCount, 0x4000, false, &nLine);
    }
    EXPECT_GE(nFound, nBar - 1);
    EXPECT_LE(nFound, nBar + 1);
    EXPECT_GE(nLine, 0) << "the line hit";
    EXPECT_LT(nLine, pObject->GetLineCount());
    // Far from every line: nothing.
    POINT distant = {x, pMa->m_rect.bottom + 100};
    EXPECT_EQ(-1, pObject->HitTest(pMa, distant, nFirst, nCount, 0x4000, false, &nLine));
    EXPECT_EQ(-1, nLine);
}

TEST(AnalysisObjectPeriod, PeriodMaskAllowsPeriodCodes)
{
    FormulaWorld world;
    CTechAnalysisObj macd;
    ASSERT_EQ(1, macd.SetFormula("MACD", 1));
    ASSERT_EQ(64, macd.GetExpression()->GetPeriodMask()) << "a new formula allows the day period";
    struct
    {
        int nPeriod;
        int nResult;
    } cases[] = {{6, 1}, {5, 0}, {1, 0}, {0, 0}, {10, 0}, {-1, 0}};
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.nResult, macd.CheckPeriod(c.nPeriod)) << c.nPeriod;
        EXPECT_EQ(c.nResult != 0, (macd.GetInfo().flags & ANALYSIS_FLAG_PERIOD_OK) != 0) << c.nPeriod;
    }
    // Without a formula the check fails.
    CTechAnalysisObj none;
    EXPECT_EQ(0, none.CheckPeriod(6));
}

namespace {

// A main data object that takes the commands it is told to and keeps them.
class CommandMain : public CPimMain
{
public:
    virtual int RunPageCommand(UINT nCommand, WPARAM, LPARAM lParam)
    {
        m_commands.push_back(nCommand);
        m_pLastInfo = reinterpret_cast<FormulaLineInfo*>(lParam);
        return m_nAnswer;
    }
    std::vector<UINT> m_commands;
    FormulaLineInfo* m_pLastInfo = NULL;
    int m_nAnswer = 1;
};

} // namespace

TEST_F(KLineHit, PaneCommandsGoToTheMainDataObject)
{
    CDrawTechKLine* pMacd = m_pPage->GetFigureById(TECH_ID_MACD);
    ASSERT_NE(nullptr, pMacd);
    CTechAnalysisObj* pObject = pMacd->GetAnalysisObject();
    // A main data object that takes no command: nothing recalculates.
    EXPECT_EQ(0, pObject->OnCommand(ANALYSIS_CMD_USAGE, 0));
    EXPECT_EQ(0, pMacd->EditFormulaParams(NULL));
    {
        CommandMain main;
        EXPECT_EQ(1, pObject->OnCommand(ANALYSIS_CMD_DELETE, 0));
        ASSERT_EQ(1u, main.m_commands.size());
        EXPECT_EQ((UINT)ANALYSIS_CMD_DELETE, main.m_commands[0]);
        EXPECT_EQ(&pObject->GetInfo(), main.m_pLastInfo) << "the line info goes along";
        EXPECT_EQ(CString("MACD"), main.m_pLastInfo->name);
        // Edited parameters: the lines are calculated again.
        EXPECT_EQ(1, pMacd->EditFormulaParams(NULL));
        EXPECT_EQ((UINT)ANALYSIS_CMD_EDIT_PARAMS, main.m_commands.back());
        EXPECT_GT(pObject->GetLineCount(), 0);
        // A double click on the figure edits the parameters, except on the
        // handle of a selected line study.
        const size_t nBefore = main.m_commands.size();
        pMacd->OnHandleDoubleClick(0, NULL);
        ASSERT_EQ(nBefore + 1, main.m_commands.size());
        EXPECT_EQ((UINT)ANALYSIS_CMD_EDIT_PARAMS, main.m_commands.back());
        // A real study: the pane hands the study's handle to it.
        const RECT studyRect = {10, 10, 60, 60};
        std::unique_ptr<CDrawLineObj> pStudy(CreateLineStudy(30084, studyRect, pMacd));
        pMacd->m_pCurrentStudy = pStudy.get();
        pMacd->OnHandleDoubleClick(TECH_HANDLE_STUDY, NULL);
        EXPECT_EQ(nBefore + 1, main.m_commands.size()) << "the study's handle";
        pMacd->OnHandleDoubleClick(TECH_HANDLE_STUDY + 1, NULL);
        EXPECT_EQ(nBefore + 2, main.m_commands.size());
        pMacd->m_pCurrentStudy = NULL;
        pMacd->OnHandleDoubleClick(TECH_HANDLE_STUDY, NULL);
        EXPECT_EQ(nBefore + 3, main.m_commands.size()) << "no study selected";
        // Not taken: 0.
        main.m_nAnswer = 0;
        EXPECT_EQ(0, pMacd->EditFormulaParams(NULL));
    }
}

TEST_F(KLineHit, CursorTitleShowsTheCursorBar)
{
    CDrawTechKLine* pMacd = m_pPage->GetFigureById(TECH_ID_MACD);
    ASSERT_NE(nullptr, pMacd);
    const RECT title = pMacd->GetPainter()->GetTitleRect();
    ASSERT_GT(title.right, title.left);
    auto lit = [&]() {
        int n = 0;
        for (long y = title.top; y < title.bottom; ++y)
            for (long x = title.left; x < title.right; x += 2)
                if (::GetPixel(m_dc.m_hDC, x, y) != RGB(0, 0, 0))
                    ++n;
        return n;
    };
    const int nFirst = pMacd->GetFirstBar();
    pMacd->MoveCursorTo(nFirst + 5, NULL, &m_dc);
    EXPECT_EQ(nFirst + 5, pMacd->GetLastCursorBar());
    EXPECT_GT(lit(), 0) << "the title with the values";
    // Another bar: the title is drawn again for it.
    pMacd->MoveCursorTo(nFirst + 6, NULL, &m_dc);
    EXPECT_EQ(nFirst + 6, pMacd->GetLastCursorBar());
    EXPECT_GT(lit(), 0);
    // A bar left of the view becomes the first bar; without a DC nothing is drawn.
    pMacd->MoveCursorTo(nFirst - 3, NULL, NULL);
    EXPECT_EQ(nFirst - 3, pMacd->GetFirstBar());
    EXPECT_EQ(nFirst - 3, pMacd->GetCursorBar());
    EXPECT_EQ(nFirst + 6, pMacd->GetLastCursorBar());
}

TEST_F(KLineHit, CursorMovesComputeOnlyLinesThatAreNotCurrent)
{
    CDrawTechKLine* pMacd = m_pPage->GetFigureById(TECH_ID_MACD);
    ASSERT_NE(nullptr, pMacd);
    CTechAnalysisObj* pObject = pMacd->GetAnalysisObject();
    ASSERT_NE(nullptr, pObject);
    ASSERT_EQ(3, pObject->GetLineCount());
    const FormulaCell* pHeld = pObject->GetLine(0)->data;
    const double dValue = pHeld[150].value;
    // Current lines: the cursor moves without a calculation.
    pMacd->MoveCursorTo(150, NULL, &m_dc);
    pMacd->MoveCursorTo(151, NULL, NULL);
    EXPECT_EQ(pHeld, pObject->GetLine(0)->data);
    // Lines dropped (a calculation without a source): the next cursor move
    // computes them again over the figure's bars.
    EXPECT_EQ(-1, pObject->Calc(NULL, 0));
    EXPECT_EQ(0, pObject->GetLineCount());
    pMacd->MoveCursorTo(152, NULL, &m_dc);
    ASSERT_EQ(3, pObject->GetLineCount());
    ASSERT_EQ(200, pObject->GetLine(0)->count);
    EXPECT_EQ(dValue, pObject->GetLine(0)->data[150].value);
}
