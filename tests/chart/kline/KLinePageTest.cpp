// The K-line page: default panes by market, pane layout, zoom steps, the
// request it sends, the intake of answers, the running bar of pushes, the
// period cycle and its drawing.
#include "KLineTestSupport.h"
#include "base/AddressField.h"
#include "base/CommEventRecord.h"
#include "base/SysPath.h"
#include "chart/kline/CutTechAnalysis.h"
#include "chart/kline/DrawTechKLine.h"
#include "chart/kline/KLineDataHolder.h"
#include "chart/kline/KLinePeriods.h"
#include "chart/kline/KqPaneSplitter.h"
#include "chart/kline/TechAnalysisObj.h"
#include "chart/objects/ChartMemDC.h"
#include "chart/objects/KqFigureGroup.h"
#include "datastore/ExRightsMap.h"
#include "datastore/KqDisk.h"
#include "formula/FormulaLine.h"
#include "formula/KqDataSource.h"
#include "fw/WinApp.h"
#include "fw/afxwin.h"
#include "market/PacketHead.h"
#include "market/PimMain.h"
#include "support/PngWriter.h"
#include <memory>

using namespace klinetest;

namespace {

const long MARKET_DATE = 20240305;   // the standard markets' trading date

class KLinePage : public testing::Test
{
protected:
    void SetUp() override { charttest::AddStandardMarkets(); }

    std::unique_ptr<CCutTechAnalysis> Page(WORD wType, LPCSTR lpszCode, RECT rect = RECT{0, 0, 800, 450},
                                          int nPanes = 3, int nPeriod = 6)
    {
        SetEntry(m_entry, wType, lpszCode);
        m_host.SetViewRect(rect);
        return std::unique_ptr<CCutTechAnalysis>(
            new CCutTechAnalysis(&rect, &m_host, &m_entry, nPanes, nPeriod, 0));
    }

    // Hands the packet to the page as a complete comm event.
    static void Deliver(CCutTechAnalysis& page, const std::string& packet, long lLink = 0)
    {
        CommEventRecord event;
        memset(&event, 0, sizeof(event));
        event.lLink = lLink;
        event.lSize = sizeof(event);
        event.lEvent = COMM_EVENT_DATA;
        event.lValue = COMM_DATA_COMPLETE;
        event.lTotal = event.lReceived = (long)packet.size();
        std::vector<BYTE> bytes(packet.begin(), packet.end());
        event.pPacket = bytes.data();
        page.OnQuoteData(&event, NULL);
    }

    static std::string Answer(CCutTechAnalysis& page, const std::vector<KLineRecord>& bars, WORD wType = 0x0402)
    {
        return BarAnswer(page.GetHolder(0)->GetKey(), AdvanceRequestIndex(0), RequesterFieldOf(&page), bars, wType);
    }
    // The server's "no more bars" (0x0206) for the page's own security.
    static std::string NoMoreAnswer(CCutTechAnalysis& page)
    {
        std::string none(20, '\0');
        const WORD wNoMore = 0x0206;
        memcpy(&none[0], &wNoMore, 2);
        none[2] = (char)AdvanceRequestIndex(0);
        const long lRequester = RequesterFieldOf(&page);
        memcpy(&none[4], &lRequester, 4);
        memcpy(&none[8], &page.GetHolder(0)->GetKey(), 8);
        return none;
    }

    FormulaWorld m_world;
    charttest::TestHost m_host;
    StockEntry m_entry;
};

RECT PaneRect(CCutTechAnalysis& page, int n)
{
    return page.GetPane(n)->GetFirstMember()->m_rect;
}

} // namespace

TEST_F(KLinePage, DefaultPanesByMarket)
{
    struct
    {
        WORD wType;
        const char* pszCode;
        int nPanes, nPeriod;
        const char* pszCombination;
        int nPeriodWanted;
    } cases[] = {
        {0x1101, "600000", 3, 6, "KLINE,MA,净值;VOL;MACD;", 6},
        {0x4501, "IF0001", 3, 6, "KLINE,MA,净值;VOL;OPI;", 6},
        {0x8101, "USDJPY", 3, 6, "KLINE,MA,净值;MACD;KDJ;", 6},
        {0x1101, "600000", 0, 0, "KLINE,MA,净值;VOL;MACD;", 6},
        {0x1101, "600000", 4, 10, "KLINE,MA,净值;VOL;MACD;", 6},
        {0x1101, "600000", 1, 3, "KLINE,MA,净值;", 3},
        {0x8101, "USDJPY", 2, 6, "KLINE,MA,净值;", 6},
    };
    for (const auto& c : cases)
    {
        std::unique_ptr<CCutTechAnalysis> pPage = Page(c.wType, c.pszCode, RECT{0, 0, 800, 450}, c.nPanes, c.nPeriod);
        EXPECT_EQ(CString(c.pszCombination), pPage->GetCombinationText()) << c.pszCode << " " << c.nPanes;
        EXPECT_EQ(c.nPeriodWanted, pPage->GetPeriod());
        EXPECT_EQ(CString("[技术分析]"), pPage->GetName());
        ASSERT_TRUE(pPage->GetFigureById(TECH_ID_KLINE) != nullptr);
        EXPECT_EQ(pPage->GetFigureById(TECH_ID_KLINE), pPage->GetTopFigure());
        EXPECT_FALSE(pPage->GetFigureById(TECH_ID_NET_VALUE)->IsVisible());
        EXPECT_EQ(0, pPage->DeleteFigure(TECH_ID_KLINE, 0));
    }
    // Funds show the net value.
    std::unique_ptr<CCutTechAnalysis> pFund = Page(0x1104, "500001");
    EXPECT_TRUE(pFund->GetFigureById(TECH_ID_NET_VALUE)->IsVisible());
    // The view host builds this page for page code 105.
    StockInfoRecord record;
    record.lValue = 105;
    record.lKindWord = 0;
    record.key = charttest::Key(0x1101, "600000");
    m_host.SwitchPage(&record, 1, 1, 0, 0);
    EXPECT_TRUE(dynamic_cast<CCutTechAnalysis*>(m_host.GetCurrentPage()) != nullptr);
}

TEST_F(KLinePage, PaneLayout)
{
    std::unique_ptr<CCutTechAnalysis> pPage = Page(0x1101, "600000", RECT{0, 0, 800, 450});
    ASSERT_EQ(3, pPage->GetPaneCount());
    EXPECT_EQ(0, PaneRect(*pPage, 0).top);
    EXPECT_EQ(300, PaneRect(*pPage, 0).bottom);
    EXPECT_EQ(301, PaneRect(*pPage, 1).top);
    EXPECT_EQ(301 + 50 + 12, PaneRect(*pPage, 1).bottom);
    EXPECT_EQ(364, PaneRect(*pPage, 2).top);
    EXPECT_EQ(450, PaneRect(*pPage, 2).bottom);
    EXPECT_EQ(pPage->GetPane(2)->GetFirstMember(), pPage->GetBottomFigure());
    // Members of a pane share its rectangle.
    EXPECT_EQ(3, pPage->GetPane(0)->GetMemberCount());
    EXPECT_EQ(300, pPage->GetPane(0)->GetMember(1)->m_rect.bottom);

    std::unique_ptr<CCutTechAnalysis> pTwo = Page(0x1101, "600000", RECT{0, 0, 800, 400}, 2);
    ASSERT_EQ(2, pTwo->GetPaneCount());
    EXPECT_EQ(250, PaneRect(*pTwo, 0).bottom);
    EXPECT_EQ(250, PaneRect(*pTwo, 1).top);
    EXPECT_EQ(400, PaneRect(*pTwo, 1).bottom);

    std::unique_ptr<CCutTechAnalysis> pFive = Page(0x1101, "600000", RECT{0, 0, 800, 900});
    pFive->AddTechFigure("KDJ", pFive->GetHolder(0), 0, true, false);
    pFive->AddTechFigure("MA", pFive->GetHolder(0), 0, true, false);
    RECT rect = {0, 0, 800, 900};
    pFive->LayoutChildren(&rect, NULL, 0);
    ASSERT_EQ(5, pFive->GetPaneCount());
    EXPECT_EQ(500, PaneRect(*pFive, 0).bottom);
    for (int i = 1; i < 4; ++i)
    {
        EXPECT_EQ(PaneRect(*pFive, i - 1).bottom + 1, PaneRect(*pFive, i).top) << i;
        EXPECT_EQ(100, PaneRect(*pFive, i).bottom - PaneRect(*pFive, i).top) << i;
    }
    EXPECT_EQ(900, PaneRect(*pFive, 4).bottom);

    // Deleting an indicator pane lays the rest out again.
    const long lId = pFive->GetPane(4)->GetFirstMember()->GetId();
    EXPECT_EQ(2, pFive->DeleteFigure(lId, 0));
    EXPECT_EQ(4, pFive->GetPaneCount());
    EXPECT_EQ(900, PaneRect(*pFive, 3).bottom);
}

TEST_F(KLinePage, SplittersBetweenPanesAndFromTheProfile)
{
    std::unique_ptr<CCutTechAnalysis> pPage = Page(0x1101, "600000", RECT{0, 0, 800, 450});
    ASSERT_EQ(3, pPage->GetPaneCount());
    // KLINE, VOL, MA and 净值 come with a splitter, MACD without.
    ASSERT_EQ(4, pPage->GetSplitterCount());
    CKqPaneSplitter* pFirst = pPage->GetSplitter(0);
    EXPECT_EQ(300, pFirst->m_rect.top);
    EXPECT_EQ(305, pFirst->m_rect.bottom);
    EXPECT_EQ(TECH_ID_KLINE, pFirst->GetFirstAbove());
    EXPECT_EQ(3, pFirst->GetAboveCount()) << "KLINE, MA and 净值 over the border";
    EXPECT_EQ(TECH_ID_VOL, pFirst->GetFirstBelow());
    EXPECT_EQ(TECH_ID_MACD, pPage->GetSplitter(1)->GetFirstBelow());
    EXPECT_EQ(PaneRect(*pPage, 1).bottom, pPage->GetSplitter(1)->m_rect.top);
    EXPECT_EQ(-1, pPage->GetSplitter(2)->GetFirstAbove()) << "a splitter without a border has no neighbours";

    // The profile's pane areas (saved on a 900-pixel view) place the
    // borders scaled to this view.
    const CString strIni = GetSysPath(SYSPATH_SETTING) + "Torquelin.ini";
    ::CreateDirectoryA(GetSysPath(SYSPATH_SETTING), NULL);
    ::WritePrivateProfileStringA("日线初始图元区域", "日线初始图元区域",
                                 "0,450,0,800,KLINE,MA;451,675,0,800,VOL;676,900,0,800,MACD;", strIni);
    std::unique_ptr<CCutTechAnalysis> pSaved = Page(0x1101, "600000", RECT{0, 0, 800, 450});
    EXPECT_EQ(225, pSaved->GetSplitter(0)->m_rect.top);
    EXPECT_EQ(337, pSaved->GetSplitter(1)->m_rect.top);
    EXPECT_EQ(225, PaneRect(*pSaved, 0).bottom);
    EXPECT_EQ(226, PaneRect(*pSaved, 1).top);
    EXPECT_EQ(337, PaneRect(*pSaved, 1).bottom);
    EXPECT_EQ(338, PaneRect(*pSaved, 2).top);
    // Areas for another pane count, or a zero reference, leave the layout.
    ::WritePrivateProfileStringA("日线初始图元区域", "日线初始图元区域", "0,450,0,800;451,900,0,800;", strIni);
    std::unique_ptr<CCutTechAnalysis> pOther = Page(0x1101, "600000", RECT{0, 0, 800, 450});
    EXPECT_EQ(300, pOther->GetSplitter(0)->m_rect.top);
    ::WritePrivateProfileStringA("日线初始图元区域", "日线初始图元区域", "0,1,0,0;1,2,0,0;2,0,0,0;", strIni);
    std::unique_ptr<CCutTechAnalysis> pZero = Page(0x1101, "600000", RECT{0, 0, 800, 450});
    EXPECT_EQ(300, pZero->GetSplitter(0)->m_rect.top);
    ::WritePrivateProfileStringA("日线初始图元区域", NULL, NULL, strIni);

    // Deleting a figure takes the first splitter with it.
    EXPECT_EQ(2, pPage->DeleteFigure(TECH_ID_MACD, 0));
    EXPECT_EQ(3, pPage->GetSplitterCount());
}

// Kept pane areas that do not fit the page (another screen, a hand-edited
// profile, numbers beyond any screen) are clamped: every border lies inside
// the page and every pane keeps a positive height.
TEST_F(KLinePage, ProfilePaneAreasAreClampedIntoThePage)
{
    const CString strIni = GetSysPath(SYSPATH_SETTING) + "Torquelin.ini";
    ::CreateDirectoryA(GetSysPath(SYSPATH_SETTING), NULL);
    const char* const apszAreas[] = {
        "0,5000,0,800;5001,9000,0,800;9001,900,0,800;",          // borders far below the page
        "0,-400,-50,99999;-399,-10,-50,99999;-9,900,-50,99999;",  // above it, wider than it
        "0,800,0,800;0,100,0,800;0,900,0,800;",                    // the second border above the first
        "0,2147483647,0,2147483647;1,2147483647,0,800;2,1,0,800;", // numbers at the limit
        "0,450,0,800,KLINE;451,675,0,800;676,900,0,800;1;2;3;4;5;6;7;8;9;", // 16 tokens: not 3
    };
    for (const char* pszAreas : apszAreas)
    {
        ::WritePrivateProfileStringA("日线初始图元区域", "日线初始图元区域", pszAreas, strIni);
        std::unique_ptr<CCutTechAnalysis> pPage = Page(0x1101, "600000", RECT{0, 0, 800, 450});
        ASSERT_EQ(3, pPage->GetPaneCount()) << pszAreas;
        for (int i = 0; i < 3; ++i)
        {
            EXPECT_GT(PaneRect(*pPage, i).bottom, PaneRect(*pPage, i).top) << pszAreas << " pane " << i;
            EXPECT_GE(PaneRect(*pPage, i).top, 0) << pszAreas << " pane " << i;
            EXPECT_LE(PaneRect(*pPage, i).bottom, 450) << pszAreas << " pane " << i;
        }
        for (int k = 0; k < 2; ++k)
        {
            const RECT border = pPage->GetSplitter(k)->m_rect;
            EXPECT_EQ(PaneRect(*pPage, k).bottom, border.top) << pszAreas << " border " << k;
            EXPECT_GE(border.left, 0) << pszAreas;
            EXPECT_LE(border.right, 800) << pszAreas;
            EXPECT_LE(border.left, border.right) << pszAreas;
        }
    }
    ::WritePrivateProfileStringA("日线初始图元区域", NULL, NULL, strIni);
}

TEST_F(KLinePage, ZoomStepsFromNineToSixteen)
{
    std::unique_ptr<CCutTechAnalysis> pPage = Page(0x1101, "600000");
    EXPECT_EQ(TECH_ZOOM_START, pPage->GetZoomLevel());
    for (int i = 0; i < 7; ++i)
        EXPECT_NE(0, pPage->SetZoomLevel(1, 0)) << i;
    EXPECT_EQ(16, pPage->GetZoomLevel());
    EXPECT_EQ(0, pPage->SetZoomLevel(1, 0));
    EXPECT_EQ(16, pPage->GetZoomLevel());
    CDrawTechKLine* pMain = pPage->GetFigureById(TECH_ID_KLINE);
    EXPECT_FLOAT_EQ(80.0f, pMain->GetBarWidth());
    // Every pane shows as many bars as the main one.
    EXPECT_EQ(pMain->GetVisibleCount(), pPage->GetBottomFigure()->GetVisibleCount());
    // A new security starts at level 9 again.
    StockEntry other;
    SetEntry(other, 0x1101, "600001");
    pPage->SelectStock(&other);
    EXPECT_EQ(9, pPage->GetZoomLevel());
}

// Every pane's cursor stands on the last bar (no cross-hair): whatever the
// width the area takes, narrower, wider or as the panes are made anew, each
// pane ends on the newest bar.
TEST_F(KLinePage, TheNewestBarStaysAtTheRightEdgeWhateverTheWidth)
{
    std::unique_ptr<CCutTechAnalysis> pPage = Page(0x1101, "600000", RECT{0, 0, 800, 450});
    Deliver(*pPage, Answer(*pPage, DayBars(300)));
    auto newestAtTheRight = [&](const char* pszWhen) {
        for (int i = 0; i < pPage->GetPaneCount(); ++i)
        {
            CDrawTechKLine* pFigure = dynamic_cast<CDrawTechKLine*>(pPage->GetPane(i)->GetFirstMember());
            ASSERT_TRUE(pFigure != nullptr);
            EXPECT_GT(pFigure->GetVisibleCount(), 0) << pszWhen << ", pane " << i;
            EXPECT_EQ(300, pFigure->GetVisibleEnd()) << pszWhen << ", pane " << i << " ends on bar "
                                                     << pFigure->GetVisibleEnd() - 1 << ", not on the newest";
            EXPECT_EQ(300 - pFigure->GetVisibleCount(), pFigure->GetFirstBar()) << pszWhen << ", pane " << i;
        }
    };
    newestAtTheRight("as the bars came");
    const RECT widths[] = {{0, 0, 500, 450}, {0, 0, 300, 300}, {0, 0, 1200, 700}, {0, 0, 800, 450}};
    for (const RECT& rect : widths)
    {
        pPage->SetRect(&rect, NULL);
        newestAtTheRight(("at the width " + std::to_string(rect.right)).c_str());
    }
    // The cross-hair moved back to an older bar and hidden with Esc: the
    // panes end on the newest bar again.
    pPage->ToggleCrossHair();
    ASSERT_TRUE(pPage->IsCrossHairActive());
    pPage->MoveCursor(100, -1, NULL);
    ASSERT_LT(pPage->GetFigureById(TECH_ID_KLINE)->GetVisibleEnd(), 300) << "the older bar in view";
    EXPECT_NE(0, pPage->OnKeyDown(VK_ESCAPE, 1, 0, NULL));
    ASSERT_FALSE(pPage->IsCrossHairActive());
    const RECT afterEsc = {0, 0, 700, 450};
    pPage->SetRect(&afterEsc, NULL);
    newestAtTheRight("after Esc hid the cross-hair on an older bar");
    // The panes made anew (another pane count) take the cursor at the last
    // bar too.
    pPage->OnPageKey(1026, MAKELPARAM(2, 2));
    ASSERT_EQ(2, pPage->GetPaneCount());
    const RECT narrow = {0, 0, 400, 450};
    pPage->SetRect(&narrow, NULL);
    newestAtTheRight("narrowed after the panes were made anew");
}

// A wider area than the server's bars fill (its bars and the formulas'
// look-back) asks for the older bars it misses, again as they come until it
// is filled or the server has no more; a narrower one and a first answer
// that fills the area ask for nothing, a first answer that does not asks
// for the bars the area misses.
TEST_F(KLinePage, AWiderAreaAsksForTheOlderBarsItMisses)
{
    std::unique_ptr<CCutTechAnalysis> pPage = Page(0x1101, "600000", RECT{0, 0, 800, 450});
    const std::vector<KLineRecord> history = DayBars(1000);
    auto take = [&](int nFrom, int nCount) {
        Deliver(*pPage, Answer(*pPage, std::vector<KLineRecord>(history.begin() + nFrom,
                                                                history.begin() + nFrom + nCount)));
    };
    CDrawTechKLine* pMain = pPage->GetFigureById(TECH_ID_KLINE);
    BYTE cSerial = AdvanceRequestIndex(0);
    take(850, 150);
    ASSERT_EQ(150, pMain->GetDataCount());
    ASSERT_LT(pPage->GetRequestCount(), 150) << "the area at 800 pixels is filled";
    EXPECT_EQ(cSerial, AdvanceRequestIndex(0)) << "no request after the first answer";
    const RECT narrow = {0, 0, 600, 450};
    pPage->SetRect(&narrow, NULL);
    EXPECT_EQ(cSerial, AdvanceRequestIndex(0)) << "no request when the area narrows";

    // Twice as wide: the missing bars are asked for (one step of a day page
    // at least: 100).
    const RECT wide = {0, 0, 1600, 450};
    pPage->SetRect(&wide, NULL);
    // The larger of the bars missing and one step (100 bars, at least half
    // of those held).
    auto wanted = [&] {
        const int nHeld = (int)GetHeldBarCount(pPage->GetRequestBlock());
        return std::max(std::max(100, nHeld / 2), pPage->GetRequestCount() - pMain->GetDataCount());
    };
    const int nWanted = pPage->GetRequestCount();
    ASSERT_GT(nWanted, 150);
    EXPECT_NE(cSerial, AdvanceRequestIndex(0)) << "older bars asked for when the area widened";
    EXPECT_TRUE(pPage->IsRequestPending());
    EXPECT_EQ(wanted(), (int)pPage->GetRequestBlock().wWanted);
    EXPECT_EQ(150, GetHeldBarCount(pPage->GetRequestBlock())) << "after the bars held";
    cSerial = AdvanceRequestIndex(0);
    take(850 - (int)pPage->GetRequestBlock().wWanted, pPage->GetRequestBlock().wWanted);
    EXPECT_GE(pMain->GetDataCount(), nWanted);
    EXPECT_EQ(pMain->GetDataCount(), pMain->GetVisibleEnd()) << "the newest bar at the right edge";
    EXPECT_EQ(cSerial, AdvanceRequestIndex(0)) << "filled: nothing more asked for";

    // Wider still, more than one answer brings: asked again as they come,
    // until the server has none left.
    const RECT wider = {0, 0, 4000, 450};
    pPage->SetRect(&wider, NULL);
    const int nHeld = pMain->GetDataCount();
    ASSERT_GT(pPage->GetRequestCount() - nHeld, 10);
    EXPECT_EQ(wanted(), (int)pPage->GetRequestBlock().wWanted);
    cSerial = AdvanceRequestIndex(0);
    take(1000 - nHeld - 10, 10);
    EXPECT_EQ(nHeld + 10, pMain->GetDataCount());
    EXPECT_NE(cSerial, AdvanceRequestIndex(0)) << "still short: asked again";
    EXPECT_EQ(wanted(), (int)pPage->GetRequestBlock().wWanted);
    // An answer without bars is not asked again and again.
    cSerial = AdvanceRequestIndex(0);
    Deliver(*pPage, Answer(*pPage, std::vector<KLineRecord>()));
    EXPECT_EQ(cSerial, AdvanceRequestIndex(0)) << "no request after an answer without bars";
    Deliver(*pPage, NoMoreAnswer(*pPage));
    cSerial = AdvanceRequestIndex(0);
    const RECT widest = {0, 0, 4400, 450};
    pPage->SetRect(&widest, NULL);
    EXPECT_EQ(cSerial, AdvanceRequestIndex(0)) << "the server has no more";

    // A first answer that leaves the area half empty (its request was sized
    // before the page was laid out): the older bars follow.
    std::unique_ptr<CCutTechAnalysis> pWide = Page(0x1101, "600000", RECT{0, 0, 1600, 450});
    CDrawTechKLine* pWideMain = pWide->GetFigureById(TECH_ID_KLINE);
    ASSERT_GT(pWideMain->GetVisibleCount(), 100);
    cSerial = AdvanceRequestIndex(0);
    Deliver(*pWide, Answer(*pWide, std::vector<KLineRecord>(history.end() - 80, history.end())));
    EXPECT_NE(cSerial, AdvanceRequestIndex(0)) << "older bars asked for after a first answer short of the area";
    EXPECT_EQ(std::max(100, pWideMain->GetVisibleCount() - 80), (int)pWide->GetRequestBlock().wWanted);
}

TEST_F(KLinePage, RequestOfADayPage)
{
    std::unique_ptr<CCutTechAnalysis> pPage = Page(0x1101, "600000", RECT{0, 0, 800, 450});
    const StockKey key = pPage->GetHolder(0)->GetKey();
    std::vector<BYTE> packet = pPage->BuildKLineRequest(&key, 5, true);
    ASSERT_EQ(44u, packet.size());
    PeriodRequest body;
    memcpy(&body, &packet[20], sizeof(body));
    EXPECT_EQ(1, body.wMultiplier);
    EXPECT_EQ(0x10, body.wPeriodCode);
    const int nVisible = pPage->GetFigureById(TECH_ID_KLINE)->GetVisibleCount();
    EXPECT_GT(nVisible, 30);
    EXPECT_EQ(nVisible, body.wWanted);
    EXPECT_EQ(0, memcmp(&packet[8], &key, 8));
    EXPECT_EQ(0, memcmp(&packet[32], &key, 8));

    std::unique_ptr<CCutTechAnalysis> pNarrow = Page(0x1101, "600000", RECT{0, 0, 150, 450});
    packet = pNarrow->BuildKLineRequest(&key, 5, true);
    memcpy(&body, &packet[20], sizeof(body));
    EXPECT_EQ(80, body.wWanted);

    // Period 10 on a wide page at level 1: the product is capped.
    std::unique_ptr<CCutTechAnalysis> pWide = Page(0x1101, "600000", RECT{0, 0, 2300, 450});
    pWide->ChangePeriod(10, NULL, NULL, 1);
    pWide->SetZoomLevel(-8, 0);
    ASSERT_GE(pWide->GetFigureById(TECH_ID_KLINE)->GetVisibleCount(), 2000);
    packet = pWide->BuildKLineRequest(&key, 5, true);
    memcpy(&body, &packet[20], sizeof(body));
    EXPECT_EQ(36, body.wMultiplier);
    EXPECT_EQ(0x30, body.wPeriodCode);
    EXPECT_EQ(32000, body.wWanted);
}

TEST_F(KLinePage, MultiPeriodOfMinutesFromTheProfile)
{
    CWinApp app("Torqu");
    free((void*)app.m_pszProfileName);
    app.m_pszProfileName = _strdup(GetSysPath(SYSPATH_SETTING) + "Torquelin.ini");
    app.WriteProfileInt("多日线天数", "多周期类型", 1);
    app.WriteProfileInt("多日线天数", "多分钟", 5);
    // Without a view no request goes out: the box shows the multi-day name.
    SetEntry(m_entry, 0x1101, "600000");
    RECT rect = {0, 0, 800, 450};
    CCutTechAnalysis page(&rect, NULL, &m_entry, 3, 9, 0);
    CString strDays;
    strDays.Format("%d日线", GetMultiDayCount());
    EXPECT_EQ(strDays, page.GetPeriodName());
    const StockKey key = page.GetHolder(0)->GetKey();
    std::vector<BYTE> packet = page.BuildKLineRequest(&key, 5, true);
    ASSERT_EQ(44u, packet.size());
    PeriodRequest body;
    memcpy(&body, &packet[20], sizeof(body));
    EXPECT_EQ(0xC0, body.wPeriodCode);
    EXPECT_EQ(5, body.wMultiplier);
    EXPECT_EQ(1, page.GetPeriodSubKind());
    EXPECT_EQ(CString("5分"), page.GetPeriodName());
    app.WriteProfileInt("多日线天数", "多周期类型", 0);
}

// A quiet span of prices (fewer price steps than the grid has rows, as a
// minute chart has): the price axis draws as many rows as the span fills
// in whole price steps, so no two rows carry the same label and the bars
// still fill most of the pane; its span grows from the lowest price.
TEST_F(KLinePage, PriceAxisRowsAreWholePriceSteps)
{
    std::unique_ptr<CCutTechAnalysis> pPage = Page(0x1101, "600000");
    std::vector<KLineRecord> bars = DayBars(60);
    for (size_t i = 0; i < bars.size(); i++)
    {
        const long lPrice = 10000 + (long)(i % 2);
        bars[i].lOpen = bars[i].lClose = lPrice;
        bars[i].lHigh = lPrice + 1;
        bars[i].lLow = lPrice - 1;
    }
    Deliver(*pPage, Answer(*pPage, bars));
    CDrawTechKLine* pMain = pPage->GetFigureById(TECH_ID_KLINE);
    ASSERT_NE(nullptr, pMain);
    const int nRows = pMain->GetRowCount();
    ASSERT_GT(nRows, 3) << "more rows than the bars' price steps";
    long lStep = pMain->m_nValueUnit;
    for (long i = 0; i < pMain->m_nDecimals; i++)
        lStep /= 10;
    ASSERT_GE(lStep, 1);
    const double dBottom = pMain->GetBottomValue(), dTop = pMain->GetTopValue();
    EXPECT_LE(dBottom, 9999.0) << "the lowest price inside";
    EXPECT_GE(dTop, 10002.0) << "the highest price inside";
    double dSpan = 0.0;
    const int nShown = pMain->WholeStepRows(dTop - dBottom, &dSpan);
    EXPECT_NEAR(dTop - dBottom, dSpan, 1e-6) << "the span is whole steps a row already";
    ASSERT_GE(nShown, 1);
    EXPECT_LE(nShown, nRows);
    const double dRow = (dTop - dBottom) / nShown / lStep;
    EXPECT_NEAR(floor(dRow + 0.5), dRow, 1e-6) << "whole price steps a row: " << dRow;
    EXPECT_GE(dRow, 1.0 - 1e-6);
    EXPECT_GT(3.0 / (dTop - dBottom), 0.5) << "the bars fill more than half the pane";
    // The figure draws that many grid rows (and a label on each).
    CDC dc;
    ASSERT_TRUE(dc.CreateCompatibleDC(NULL));
    pMain->Draw(&dc, 0, 0);
    EXPECT_EQ(nShown, pMain->GetPainter()->GetRowCount());
    // The moving averages drawn over the bars keep the pane's scale.
    CDrawTechKLine* pMa = dynamic_cast<CDrawTechKLine*>(pPage->GetPane(0)->GetMember(1));
    ASSERT_NE(nullptr, pMa);
    EXPECT_DOUBLE_EQ(dTop / pMain->m_nValueUnit, pMa->GetTopValue());
    EXPECT_DOUBLE_EQ(dBottom / pMain->m_nValueUnit, pMa->GetBottomValue());
}

// An indicator's axis steps its rows evenly in its labels' last decimal:
// a quiet MACD (a span of a few hundredths over more rows) labels each row
// a different value, the rows whole hundredths apart (not 0.12, 0.08, 0.04,
// 0.01, -0.03 nor 0.01, 0.01, 0.00).
TEST_F(KLinePage, IndicatorAxisRowsAreWholeStepsOfItsDecimals)
{
    std::unique_ptr<CCutTechAnalysis> pPage = Page(0x1101, "600000", RECT{0, 0, 800, 1200});
    std::vector<KLineRecord> bars = DayBars(120);
    for (size_t i = 0; i < bars.size(); i++)
    {
        const long lPrice = 10000 + (long)(i % 7) * 10;
        bars[i].lOpen = bars[i].lClose = lPrice;
        bars[i].lHigh = lPrice + 10;
        bars[i].lLow = lPrice - 10;
    }
    Deliver(*pPage, Answer(*pPage, bars));
    CDrawTechKLine* pMacd = dynamic_cast<CDrawTechKLine*>(pPage->GetPane(2)->GetFirstMember());
    ASSERT_NE(nullptr, pMacd);
    ASSERT_FALSE(pMacd->IsPriceFigure());
    const int nRows = pMacd->GetRowCount();
    ASSERT_GE(nRows, 3) << "pane height " << pMacd->m_rect.bottom - pMacd->m_rect.top;
    double dStep = 1.0;
    for (int i = 0; i < pMacd->m_nDecimals; i++)
        dStep /= 10.0;
    const double dBottom = pMacd->GetBottomValue(), dTop = pMacd->GetTopValue();
    ASSERT_GT(dTop, dBottom);
    CDC dc;
    ASSERT_TRUE(dc.CreateCompatibleDC(NULL));
    pMacd->Draw(&dc, 0, 0);
    const int nShown = pMacd->GetPainter()->GetRowCount();
    ASSERT_GE(nShown, 1);
    EXPECT_LE(nShown, nRows);
    const double dRow = (dTop - dBottom) / nShown / dStep;
    EXPECT_NEAR(floor(dRow + 0.5), dRow, 1e-6) << "whole steps of the last decimal a row: " << dRow;
    EXPECT_GE(dRow, 1.0 - 1e-6) << "no two rows with one label";
    // A span of many steps (the volumes) keeps all its rows.
    CDrawTechKLine* pVolume = dynamic_cast<CDrawTechKLine*>(pPage->GetPane(1)->GetFirstMember());
    ASSERT_NE(nullptr, pVolume);
    pVolume->Draw(&dc, 0, 0);
    EXPECT_EQ(pVolume->GetRowCount(), pVolume->GetPainter()->GetRowCount());
    // The price pane over the same bars (several cents a row, more rows
    // than a quiet span) draws whole price steps a row too.
    CDrawTechKLine* pMain = pPage->GetFigureById(TECH_ID_KLINE);
    ASSERT_NE(nullptr, pMain);
    pMain->Draw(&dc, 0, 0);
    long lStep = pMain->m_nValueUnit;
    for (long i = 0; i < pMain->m_nDecimals; i++)
        lStep /= 10;
    ASSERT_GE(lStep, 1);
    const double dPriceRow =
        (pMain->GetTopValue() - pMain->GetBottomValue()) / pMain->GetPainter()->GetRowCount() / lStep;
    EXPECT_NEAR(floor(dPriceRow + 0.5), dPriceRow, 1e-6) << "whole price steps a row: " << dPriceRow;
    // The rows are asked for twice (for the pane's range, then for its grid
    // over that range): the span given back gets the same rows again.
    for (CDrawTechKLine* pFigure : {pMain, pMacd, pVolume})
    {
        const double dUnit = pFigure == pMain ? (double)lStep : pFigure == pMacd ? dStep : 1.0;
        for (int nSteps = 1; nSteps <= 40 * pFigure->GetRowCount(); nSteps++)
        {
            double dSpan = 0.0, dAgain = 0.0;
            const int nFirst = pFigure->WholeStepRows(nSteps * dUnit - dUnit / 3, &dSpan);
            const int nSecond = pFigure->WholeStepRows(dSpan, &dAgain);
            ASSERT_EQ(nFirst, nSecond) << "rows over " << nSteps << " steps and again over " << dSpan / dUnit;
            ASSERT_NEAR(dSpan, dAgain, dUnit * 1e-6);
        }
    }
}

TEST_F(KLinePage, AnswerIntake)
{
    std::unique_ptr<CCutTechAnalysis> pPage = Page(0x1101, "600000");
    std::vector<KLineRecord> bars = DayBars(120);
    Deliver(*pPage, Answer(*pPage, bars));
    ASSERT_EQ(120, pPage->GetHolder(0)->GetSavedCount());
    CDrawTechKLine* pMain = pPage->GetFigureById(TECH_ID_KLINE);
    EXPECT_EQ(120, pMain->GetDataCount());
    EXPECT_EQ(120, pMain->GetVisibleEnd());
    EXPECT_EQ(120, GetHeldBarCount(pPage->GetRequestBlock()));
    // Every member shows the main figure's bars on one scale.
    CDrawTechKLine* pMa = dynamic_cast<CDrawTechKLine*>(pPage->GetPane(0)->GetMember(1));
    ASSERT_TRUE(pMa != nullptr);
    EXPECT_EQ(pMain->GetFirstBar(), pMa->GetFirstBar());
    EXPECT_EQ(pMain->GetFirstBar(), pPage->GetBottomFigure()->GetFirstBar());
    EXPECT_DOUBLE_EQ(pMain->GetTopValue() / pMain->m_nValueUnit, pMa->GetTopValue());
    // The MACD pane computed its lines over the bars.
    CTechAnalysisObj* pMacd = pPage->GetFigureById(TECH_ID_MACD)->GetAnalysisObject();
    ASSERT_EQ(3, pMacd->GetLineCount());
    EXPECT_EQ(120, pMacd->GetLine(0)->count);

    // Another requester, or a security the page does not hold: ignored.
    std::vector<KLineRecord> more = DayBars(130);
    std::string other = BarAnswer(pPage->GetHolder(0)->GetKey(), AdvanceRequestIndex(0), 0x5555, more);
    Deliver(*pPage, other);
    std::string stranger = BarAnswer(charttest::Key(0x1101, "600001"), AdvanceRequestIndex(0),
                                     RequesterFieldOf(pPage.get()), more);
    Deliver(*pPage, stranger);
    std::string stale = BarAnswer(pPage->GetHolder(0)->GetKey(), (BYTE)(AdvanceRequestIndex(0) + 1),
                                  RequesterFieldOf(pPage.get()), more);
    Deliver(*pPage, stale);
    EXPECT_EQ(120, pPage->GetHolder(0)->GetSavedCount());
    // An answer that claims more bars than it holds is dropped whole.
    std::string bad = Answer(*pPage, more);
    const long lClaim = 131;
    memcpy(&bad[16], &lClaim, 4);
    Deliver(*pPage, bad);
    EXPECT_EQ(120, pPage->GetHolder(0)->GetSavedCount());

    // Real-time values of the own security (0x0201).
    std::string quote = charttest::AnswerHead(0x0201, AdvanceRequestIndex(0), RequesterFieldOf(pPage.get()), 1);
    memcpy(&quote[8], &pPage->GetHolder(0)->GetKey(), 8);
    std::string record = charttest::RealTimeRecord(pPage->GetHolder(0)->GetKey(), 12345, 112);
    const DWORD dwVolume = 777777;
    memcpy(&record[32 + 16], &dwVolume, 4);
    Deliver(*pPage, quote + record);
    EXPECT_EQ(777777, pPage->GetHolder(0)->m_lLastVolume);
    // Formula data (0x0509): kept when it lies within the answer.
    std::string data = charttest::AnswerHead(0x0509, AdvanceRequestIndex(0), RequesterFieldOf(pPage.get()), 7);
    memcpy(&data[8], &pPage->GetHolder(0)->GetKey(), 8);
    const long lSize = 8;
    data.append((const char*)&lSize, 4);
    data.append("ABCDEFGH", 8);
    Deliver(*pPage, data);
    UserDataBlock* pBlock = InstallMainDataSource()->GetUserData(7);
    ASSERT_TRUE(pBlock != nullptr);
    EXPECT_EQ(8, pBlock->size);
    const long lTooLong = 9;
    memcpy(&data[20], &lTooLong, 4);
    const short nKind = 8;
    memcpy(&data[16], &nKind, 2);
    Deliver(*pPage, data);
    EXPECT_EQ(nullptr, InstallMainDataSource()->GetUserData(8));

    // Older bars until the server has none left.
    EXPECT_GT(pPage->GetOlderBarCount(), 0);
    EXPECT_EQ(0, pPage->GetOlderBarCount());   // one request at a time
    Deliver(*pPage, Answer(*pPage, more));
    EXPECT_EQ(130, pPage->GetHolder(0)->GetSavedCount());
    Deliver(*pPage, NoMoreAnswer(*pPage));
    EXPECT_EQ(0, pPage->GetOlderBarCount());
    EXPECT_EQ(0, pPage->RequestOlderBars());
    // Until the next security.
    StockEntry other2;
    SetEntry(other2, 0x1101, "600001");
    pPage->SelectStock(&other2);
    EXPECT_GT(pPage->GetOlderBarCount(), 0);
}

TEST_F(KLinePage, LocalAnswersAreMarkedAndCounted)
{
    std::unique_ptr<CCutTechAnalysis> pPage = Page(0x1101, "600000");
    const long lLocal = (long)AddressToField32(GetKqDisk());
    std::vector<KLineRecord> bars = DayBars(50);
    // The local bars keep a last bar on a Saturday: only server days are corrected.
    bars.back().dwTime = 20080524;
    Deliver(*pPage, Answer(*pPage, bars), lLocal);
    ASSERT_EQ(50, pPage->GetHolder(0)->GetSavedCount());
    EXPECT_EQ(BAR_MARK_LOCAL, pPage->GetHolder(0)->GetSavedBars()[0].wFlags & BAR_MARK_LOCAL);
    EXPECT_EQ(50, pPage->GetRequestBlock().wHeld);
    EXPECT_EQ(0, GetHeldBarCount(pPage->GetRequestBlock()));
    // A server bar of a date the local files hold replaces the local one.
    std::vector<KLineRecord> fresh(bars.end() - 2, bars.end() - 1);
    fresh[0].lClose += 7;
    Deliver(*pPage, Answer(*pPage, fresh));
    EXPECT_EQ(fresh[0].lClose, pPage->GetHolder(0)->GetSavedBars()[48].lClose);
    EXPECT_EQ(0, pPage->GetHolder(0)->GetSavedBars()[48].wFlags & BAR_MARK_LOCAL);
}

TEST_F(KLinePage, LocalBarsAreForwardAdjustedForAnExRightsEvent)
{
    // A one-for-one bonus on 2008-05-12.
    const StockKey key = charttest::Key(0x1101, "600000");
    ExRightsMap parsed(17);
    ExRightsRecord* pEvent = new ExRightsRecord;
    memset(pEvent, 0, sizeof(*pEvent));
    pEvent->bKind = 1;
    pEvent->lDate = 20080512;
    pEvent->fBonus = 1.0f;
    pEvent->fMultiplier = 2.0f;
    parsed.FindOrAdd(key)->Add(pEvent);
    InstallExRightsTable(parsed);
    CPublicData* pData = GetDisplaySettings();
    const DWORD dwOld = pData->GetDisplayOptions();
    pData->SetDisplayOptions((dwOld | 0x40000) & ~0x80000u);

    std::unique_ptr<CCutTechAnalysis> pPage = Page(0x1101, "600000");
    std::vector<KLineRecord> bars = DayBars(20);   // 2008-04-23 to 2008-05-20
    Deliver(*pPage, Answer(*pPage, bars), (long)AddressToField32(GetKqDisk()));
    const KLineDataHolder* pHolder = pPage->GetHolder(0);
    ASSERT_EQ(20, pHolder->GetWorkingCount());
    for (int i = 0; i < 20; ++i)
    {
        const KLineRecord& saved = pHolder->GetSavedBars()[i];
        const KLineRecord& shown = pHolder->GetWorkingBars()[i];
        EXPECT_EQ(bars[(size_t)i].lClose, saved.lClose) << i;   // the saved copy stays as received
        if (bars[(size_t)i].dwTime < 20080512u)
            EXPECT_NEAR(saved.lClose / 2.0, shown.lClose, 1.0) << i;
        else
            EXPECT_EQ(saved.lClose, shown.lClose) << i;
    }
    pData->SetDisplayOptions(dwOld);
    FreeExRightsData(TRUE);
}

TEST_F(KLinePage, TimeLabels)
{
    std::unique_ptr<CCutTechAnalysis> pPage = Page(0x1101, "600000");
    std::vector<KLineRecord> bars = DayBars(30);   // 2008-04-09 to 2008-05-20
    Deliver(*pPage, Answer(*pPage, bars));
    CString strText;
    EXPECT_EQ(0, pPage->FindTimeLabel(0, strText));
    EXPECT_EQ(CString("2008/04"), strText);
    const int nMay = pPage->FindTimeLabel(1, strText);
    ASSERT_GT(nMay, 0);
    EXPECT_EQ(20080501u, bars[(size_t)nMay].dwTime);
    EXPECT_EQ(CString("2008/05"), strText);
    EXPECT_EQ(-1, pPage->FindTimeLabel(nMay + 1, strText));
}

TEST_F(KLinePage, BarModeRunsAndPeriodCycle)
{
    std::unique_ptr<CCutTechAnalysis> pPage = Page(0x1101, "600000");
    std::vector<KLineRecord> bars = DayBars(6);
    const long closes[] = {10000, 11000, 12000, 11000, 11000, 13000};
    for (int i = 0; i < 6; ++i)
    {
        bars[(size_t)i].lClose = closes[i];
        bars[(size_t)i].lHigh = closes[i] + 500;
        bars[(size_t)i].lLow = 5000;
    }
    pPage->SetBarMode(BAR_MODE_RUNS);
    Deliver(*pPage, Answer(*pPage, bars));
    EXPECT_EQ(6, pPage->GetHolder(0)->GetSavedCount());
    EXPECT_EQ(4, pPage->GetHolder(0)->GetWorkingCount());

    // F8 cycles 1 to 9 and back to 1; 10 goes to 6.
    pPage->ChangePeriod(1, NULL, NULL, 1);
    for (int nWanted : {2, 3, 4, 5, 6, 7, 8, 9, 1})
    {
        EXPECT_EQ(1, pPage->OnKey(VK_F8, 1, 0));
        EXPECT_EQ(nWanted, pPage->GetPeriod());
    }
    pPage->ChangePeriod(10, NULL, NULL, 1);
    pPage->OnKey(VK_F8, 1, 0);
    EXPECT_EQ(6, pPage->GetPeriod());
    EXPECT_EQ(CString("日线"), pPage->GetPeriodName());
}

TEST_F(KLinePage, PushChangesOnlyTheLastBar)
{
    std::unique_ptr<CCutTechAnalysis> pPage = Page(0x1101, "600000", RECT{0, 0, 600, 400});
    std::vector<KLineRecord> bars = DayBars(200, MARKET_DATE);
    Deliver(*pPage, Answer(*pPage, bars));
    CDrawTechKLine* pMain = pPage->GetFigureById(TECH_ID_KLINE);
    ASSERT_EQ(200, pMain->GetDataCount());
    ASSERT_GT(pMain->GetVisibleCount(), 10);

    HDC hScreen = ::GetDC(NULL);
    CDC dc;
    dc.Attach(::CreateCompatibleDC(hScreen));
    HBITMAP hBitmap = ::CreateCompatibleBitmap(hScreen, 600, 400);
    ::ReleaseDC(NULL, hScreen);
    HGDIOBJ hOld = ::SelectObject(dc.m_hDC, hBitmap);
    auto paint = [&](std::vector<COLORREF>& pixels) {
        RECT all = {0, 0, 600, 400};
        ::FillRect(dc.m_hDC, &all, (HBRUSH)::GetStockObject(BLACK_BRUSH));
        PaintPage(*pPage, &dc);
        pixels.resize(600 * 300);
        for (int y = 0; y < 250; ++y)
            for (int x = 0; x < 600; ++x)
                pixels[(size_t)(y * 600 + x)] = ::GetPixel(dc.m_hDC, x, y);
    };
    std::vector<COLORREF> before, after;
    paint(before);
    // The yellow period box.
    RECT box = pPage->GetPeriodBoxRect();
    ASSERT_FALSE(::IsRectEmpty(&box));
    EXPECT_EQ(RGB(255, 255, 0), ::GetPixel(dc.m_hDC, box.left + 1, box.top + 1));
    EXPECT_EQ(CString("日线"), pPage->GetPeriodName());

    // A pushed quote with a new high and close for the running bar. The
    // scale must not move: the push stays inside the visible range.
    const KLineRecord last = bars.back();
    std::string push(20, '\0');
    const WORD w0A01 = 0x0A01;
    memcpy(&push[0], &w0A01, 2);
    const short nCount = 1;
    memcpy(&push[16], &nCount, 2);
    const StockKey key = pPage->GetHolder(0)->GetKey();
    push.append((const char*)&key, 8);
    push.append(24, '\0');
    std::string body(112, '\0');
    const long lOpen = last.lOpen, lHigh = last.lHigh, lLow = last.lLow;
    const long lNewest = (last.lHigh + last.lLow) / 2 == last.lClose ? last.lClose + 1 : (last.lHigh + last.lLow) / 2;
    memcpy(&body[0], &lOpen, 4);
    memcpy(&body[4], &lHigh, 4);
    memcpy(&body[8], &lLow, 4);
    memcpy(&body[12], &lNewest, 4);
    const DWORD dwVolume = last.dwVolume;
    memcpy(&body[16], &dwVolume, 4);
    push += body;
    const int nRecalcs = pPage->GetRecalcCount();
    Deliver(*pPage, push);
    EXPECT_EQ(nRecalcs + 1, pPage->GetRecalcCount());
    ASSERT_EQ(200, pPage->GetHolder(0)->GetSavedCount());
    EXPECT_EQ(lNewest, pPage->GetHolder(0)->GetSavedBars()[199].lClose);
    EXPECT_EQ(bars[198].lClose, pPage->GetHolder(0)->GetSavedBars()[198].lClose);
    paint(after);
    // The picture for people: the page as the test drew it.
    testsupport::SaveDCAreaAsPng(dc.m_hDC, RECT{0, 0, 600, 400}, "kline_page.png");
    // Only the columns of the last bar changed in the main pane.
    const int nLastX = (int)pMain->GetBarX(pMain->GetVisibleEnd() - 1 - pMain->GetFirstBar());
    const int nHalf = (int)pMain->GetBarWidth();
    int nChangedNear = 0, nChangedElsewhere = 0;
    for (int y = 20; y < 240; ++y)
        for (int x = 0; x < 600; ++x)
        {
            if (before[(size_t)(y * 600 + x)] == after[(size_t)(y * 600 + x)])
                continue;
            if (x >= nLastX - nHalf && x <= nLastX + nHalf)
                nChangedNear++;
            else
                nChangedElsewhere++;
        }
    EXPECT_GT(nChangedNear, 0);
    EXPECT_EQ(0, nChangedElsewhere);

    // The same quote again changes nothing and calculates nothing.
    Deliver(*pPage, push);
    EXPECT_EQ(nRecalcs + 1, pPage->GetRecalcCount());
    // A quote without a price changes nothing.
    std::string zero = push;
    const long lZero = 0;
    memcpy(&zero[20 + 32 + 12], &lZero, 4);
    Deliver(*pPage, zero);
    EXPECT_EQ(nRecalcs + 1, pPage->GetRecalcCount());

    ::SelectObject(dc.m_hDC, hOld);
    ::DeleteObject(hBitmap);
    ::DeleteDC(dc.Detach());
}

TEST_F(KLinePage, PushesBringTheLinesUpToDateFromTheChangedBars)
{
    // The bars end the trading day before: the first push opens a new bar,
    // the later ones change it.
    std::unique_ptr<CCutTechAnalysis> pPage = Page(0x1101, "600000", RECT{0, 0, 600, 400});
    std::vector<KLineRecord> bars = DayBars(300, 20240304);
    Deliver(*pPage, Answer(*pPage, bars));
    ASSERT_EQ(300, pPage->GetHolder(0)->GetWorkingCount());
    const StockKey key = pPage->GetHolder(0)->GetKey();
    const KLineRecord last = bars.back();
    for (int nStep = 0; nStep < 4; ++nStep)
    {
        std::string push(20, '\0');
        const WORD w0A01 = 0x0A01;
        memcpy(&push[0], &w0A01, 2);
        const short nCount = 1;
        memcpy(&push[16], &nCount, 2);
        push.append((const char*)&key, 8);
        push.append(24, '\0');
        std::string body(112, '\0');
        const long lOpen = last.lClose, lHigh = last.lClose + 300, lLow = last.lClose - 300;
        const long lNewest = last.lClose - 200 + 130 * nStep;
        const DWORD dwVolume = 5000 + 700 * (DWORD)nStep;
        memcpy(&body[0], &lOpen, 4);
        memcpy(&body[4], &lHigh, 4);
        memcpy(&body[8], &lLow, 4);
        memcpy(&body[12], &lNewest, 4);
        memcpy(&body[16], &dwVolume, 4);
        push += body;
        Deliver(*pPage, push);
    }
    ASSERT_EQ(301, pPage->GetHolder(0)->GetWorkingCount());
    EXPECT_EQ(last.lClose - 200 + 130 * 3, pPage->GetHolder(0)->GetWorkingBars()[300].lClose);

    // Every formula figure (MA, VOL, MACD and the net value) holds the lines
    // a full calculation gives now, brought up to date by its tail alone.
    CKqDataSource* pSource = InstallMainDataSource();
    ASSERT_EQ(301, pSource->GetBarCount());
    int nFormulas = 0;
    for (int i = 0; i < pPage->GetFigureCount(); ++i)
    {
        CDrawTechKLine* pFigure = dynamic_cast<CDrawTechKLine*>(pPage->GetFigure(i));
        CTechAnalysisObj* pObject = pFigure != NULL ? pFigure->GetAnalysisObject() : NULL;
        if (pObject == NULL || pObject->IsPriceObject())
            continue;
        nFormulas++;
        CTechAnalysisObj fresh;
        ASSERT_EQ(1, fresh.SetFormula(pObject->GetFormulaName(), 1));
        ASSERT_EQ(fresh.Calc(pSource, 301), pObject->GetLineCount()) << (LPCSTR)pObject->GetFormulaName();
        for (int k = 0; k < fresh.GetLineCount(); ++k)
        {
            ASSERT_EQ(301, pObject->GetLine(k)->count) << (LPCSTR)pObject->GetFormulaName();
            int nDiffer = 0;
            for (int b = 0; b < 301; ++b)
                nDiffer += memcmp(&fresh.GetLine(k)->data[b].value, &pObject->GetLine(k)->data[b].value,
                                  sizeof(double)) != 0;
            EXPECT_EQ(0, nDiffer) << (LPCSTR)pObject->GetFormulaName() << " line " << k;
        }
        EXPECT_EQ(4, pObject->GetTailCalcCount()) << (LPCSTR)pObject->GetFormulaName();
    }
    EXPECT_GE(nFormulas, 4);
}
