// The K-line page's keys: the zoom steps of Up and Down, the cross-hair of
// Left, Right, Home and End, Esc, Del, the common-indicator switch, F8 and
// "08", Page Down, and Enter's history recall on a day bar.
#include "KLineTestSupport.h"
#include "base/AddressField.h"
#include "base/CommEventRecord.h"
#include "chart/kline/CutTechAnalysis.h"
#include "chart/kline/DrawTechKLine.h"
#include "chart/kline/KLineDataHolder.h"
#include "chart/kline/KLinePeriods.h"
#include "chart/kline/TechAnalysisKLine.h"
#include "chart/kline/TechAnalysisObj.h"
#include "chart/painter/FigurePainter.h"
#include "chart/objects/KqFigureGroup.h"
#include "fw/WinApp.h"
#include <memory>

using namespace klinetest;

namespace {

// The bit of the display options that goes with a shown cross-hair. The options belong to
// GetDisplaySettings() and not to a page, so a test that changes them affects whatever runs after
// it.
const DWORD CROSS_HAIR = 0x200;

// The right panel: the commands it was sent.
class RecordingPanel : public CCutBase
{
public:
    RecordingPanel() : CCutBase(NULL, 0, NULL, 0) {}
    virtual int OnPageCommand(UINT nId)
    {
        m_commands.push_back(nId);
        return 1;
    }
    std::vector<UINT> m_commands;
};

// The view: its commands (with the recall record), its right panel and the
// security after the current one.
class KeysHost : public charttest::TestHost
{
public:
    // For command 40003 the value is the address of a recall record. The record is copied, because
    // the address need not stay valid after the call; its pStock is still a pointer and has to be
    // read while its target lives.
    virtual int OnPageCommand(int nId, LPARAM lValue)
    {
        m_commands.push_back(nId);
        if (nId == 40003 && lValue != 0)
            m_recall = *reinterpret_cast<const HistoryRecallRecord*>(lValue);
        return 1;
    }
    virtual CCutBase* GetRightPanelPage() { return &m_panel; }
    // Whatever the current security is, forward gives m_next and backward gives NULL. Page Down
    // therefore has a target and Page Up has none.
    virtual StockEntry* GetNeighbourStock(StockEntry*, BYTE cForward)
    {
        return cForward ? &m_next : NULL;
    }
    std::vector<int> m_commands;
    HistoryRecallRecord m_recall;
    RecordingPanel m_panel;
    StockEntry m_next;
};

// Fixture for key tests. A page is built on the address of m_host and m_entry, so it must not
// outlive the fixture; the tests keep their pages in local pointers, which end first.
class PageKeys : public testing::Test
{
protected:
    // Saves the whole option word and clears the cross-hair bit, so that a test starts with the
    // cross-hair hidden whatever the settings were before.
    void SetUp() override
    {
        charttest::AddStandardMarkets();
        m_dwOptions = GetDisplaySettings()->GetDisplayOptions();
        GetDisplaySettings()->SetDisplayOptions(m_dwOptions & ~CROSS_HAIR);
        SetEntry(m_host.m_next, 0x1101, "600001");
    }
    // Puts the saved word back, since several tests end with the cross-hair still shown.
    void TearDown() override { GetDisplaySettings()->SetDisplayOptions(m_dwOptions); }

    // Builds a page of period 6, the day period, and feeds it day bars through Deliver. With nBars
    // 0 the page stays without bars, for a test that delivers its own. Each call rewrites m_entry,
    // so two pages of one test share the same entry.
    std::unique_ptr<CCutTechAnalysis> Page(int nBars = 300, WORD wType = 0x1101, LPCSTR lpszCode = "600000")
    {
        SetEntry(m_entry, wType, lpszCode);
        RECT rect = {0, 0, 800, 450};
        m_host.SetViewRect(rect);
        std::unique_ptr<CCutTechAnalysis> pPage(new CCutTechAnalysis(&rect, &m_host, &m_entry, 3, 6, 0));
        if (nBars > 0)
            Deliver(*pPage, DayBars(nBars, 20240304));
        return pPage;
    }
    // Plays the answer of the quote server: a packet of bars wrapped in a completed data event.
    // The packet carries the holder's key, the current request serial and the page's requester
    // field, so that it matches the request the page has open.
    static void Deliver(CCutTechAnalysis& page, const std::vector<KLineRecord>& bars)
    {
        // The tests use AdvanceRequestIndex(0) to read the current serial without moving it on;
        // comparing two readings shows whether a request went out in between.
        const std::string packet =
            BarAnswer(page.GetHolder(0)->GetKey(), AdvanceRequestIndex(0), RequesterFieldOf(&page), bars);
        CommEventRecord event;
        memset(&event, 0, sizeof(event));
        event.lSize = sizeof(event);
        event.lEvent = COMM_EVENT_DATA;
        event.lValue = COMM_DATA_COMPLETE;
        event.lTotal = event.lReceived = (long)packet.size();
        // The event wants a writable packet, so the string is copied into a vector that lives
        // until OnQuoteData returns.
        std::vector<BYTE> bytes(packet.begin(), packet.end());
        event.pPacket = bytes.data();
        page.OnQuoteData(&event, NULL);
    }
    // Name of the formula drawn by the pane's first member. A missing pane, a member of another
    // type, or a missing object or expression gives an empty string, so a test fails on the
    // comparison and doesn't crash on a null pointer.
    static CString PaneFormula(CCutTechAnalysis& page, int nPane)
    {
        CKqFigureGroup* pGroup = page.GetPane(nPane);
        CDrawTechKLine* pFigure = pGroup != NULL ? dynamic_cast<CDrawTechKLine*>(pGroup->GetFirstMember()) : NULL;
        CTechAnalysisObj* pObject = pFigure != NULL ? pFigure->GetAnalysisObject() : NULL;
        return pObject != NULL && pObject->GetExpression() != NULL ? pObject->GetExpression()->GetName() : CString();
    }

    DWORD m_dwOptions = 0;
    FormulaWorld m_world;
    CWinApp m_app;
    KeysHost m_host;

public:
    // The buffer holds six characters and the terminator. The result is a CString copy, as the
    // buffer ends with the call.
    static CString CodeOf(const StockKey& key)
    {
        char sz[7];
        return CString(StockCodeText(key, sz));
    }
    StockEntry m_entry;
};

} // namespace

// Up adds one level and Down takes one away: 9 to 10, then two Downs to 8. The upper end is tested
// on a second page, so the first page's steps don't count.
TEST_F(PageKeys, UpAndDownStepTheZoomFromNine)
{
    std::unique_ptr<CCutTechAnalysis> pPage = Page();
    ASSERT_EQ(9, pPage->GetZoomLevel()) << "a page that took its security";
    pPage->OnPageKey(VK_UP, 0);
    EXPECT_EQ(10, pPage->GetZoomLevel());
    pPage->OnPageKey(VK_DOWN, 0);
    pPage->OnPageKey(VK_DOWN, 0);
    EXPECT_EQ(8, pPage->GetZoomLevel());
    std::unique_ptr<CCutTechAnalysis> pSecond = Page();
    // Seven steps from 9 reach 16, the highest level.
    for (int n = 0; n < 7; ++n)
        pSecond->OnPageKey(VK_UP, 0);
    EXPECT_EQ(16, pSecond->GetZoomLevel());
    pSecond->OnPageKey(VK_UP, 0);
    EXPECT_EQ(16, pSecond->GetZoomLevel()) << "the eighth Up changes nothing";
    // The commands 30042 and 30043 are the same steps.
}

// The view hands its keys to the page's figure-key entry: Up and Down
// there are the zoom steps, with the cross-hair hidden or shown; the newest
// bar stays at the right edge, and Down asks for a step of older bars.
TEST_F(PageKeys, UpAndDownOfTheViewsKeysZoomWithOrWithoutTheCrossHair)
{
    std::unique_ptr<CCutTechAnalysis> pPage = Page();
    CDrawTechKLine* pMain = pPage->GetFigureById(TECH_ID_KLINE);
    // These 400 bars end on the same day as the page's 300, so indexes 100 to 399 are the bars it
    // already holds. Indexes 50 to 99 are the next older block and 0 to 49 the one before that.
    const std::vector<KLineRecord> older = DayBars(400, 20240304);
    // Both passes run on the same page, the second with the older bars of the first already
    // delivered. Each pass must therefore end at level 9, where the next one starts: up to 10,
    // three down to 7, two up to 9.
    for (bool bCrossHair : {false, true})
    {
        SCOPED_TRACE(bCrossHair ? "cross-hair shown" : "cross-hair hidden");
        if (bCrossHair)
        {
            // Left is the key that brings up a hidden cross-hair.
            pPage->OnKeyDown(VK_LEFT, 1, 0, NULL);
            ASSERT_TRUE(pPage->IsCrossHairActive());
        }
        ASSERT_EQ(9, pPage->GetZoomLevel());
        const int nShown = pMain->GetVisibleCount();
        EXPECT_NE(0, pPage->OnKeyDown(VK_UP, 1, 0, NULL)) << "Up is taken";
        EXPECT_EQ(10, pPage->GetZoomLevel());
        EXPECT_LT(pMain->GetVisibleCount(), nShown) << "wider bars, fewer of them";
        if (!bCrossHair)
        {
            // GetVisibleEnd is one past the last visible bar, so being equal to the data count
            // means that the newest bar is shown. This is checked with the cross-hair hidden.
            EXPECT_EQ(pMain->GetDataCount(), pMain->GetVisibleEnd()) << "the newest bar at the right edge";
        }
        const BYTE cSerial = AdvanceRequestIndex(0);
        // Half of the held bars, but at least 100: with 300 bars held the step is 150, and below
        // 200 bars the floor of 100 applies. It is worked out before the Downs, because they
        // change the request block it is read from.
        const int nStep = std::max(100, (int)GetHeldBarCount(pPage->GetRequestBlock()) / 2);
        for (int n = 0; n < 3; ++n)
            EXPECT_NE(0, pPage->OnKeyDown(VK_DOWN, 1, 0, NULL)) << "Down is taken";
        EXPECT_EQ(7, pPage->GetZoomLevel());
        EXPECT_GT(pMain->GetVisibleCount(), nShown) << "narrower bars, more of them";
        if (!bCrossHair)
        {
            EXPECT_EQ(pMain->GetDataCount(), pMain->GetVisibleEnd()) << "the newest bar at the right edge";
        }
        EXPECT_NE(cSerial, AdvanceRequestIndex(0)) << "older bars asked for";
        // Three Downs came in a row before any answer, yet the wanted count is a single step and
        // not the sum of three.
        EXPECT_EQ(nStep, (int)pPage->GetRequestBlock().wWanted) << "one step of a day page";
        pPage->OnKeyDown(VK_UP, 1, 0, NULL);
        pPage->OnKeyDown(VK_UP, 1, 0, NULL);
        // The older bars come (the next Down may ask again).
        const auto first = older.begin() + (bCrossHair ? 0 : 50);
        // The first pass delivers indexes 50 to 99 and the second 0 to 49, so each block ends just
        // before the oldest bar the page holds.
        Deliver(*pPage, std::vector<KLineRecord>(first, first + 50));
    }
}

// Walks the cursor with the keys. A hidden cross-hair enters from the side the key moves away
// from: Left starts at the last visible bar, Right at the first.
TEST_F(PageKeys, LeftAndRightShowTheCrossHairAtTheVisibleEnds)
{
    std::unique_ptr<CCutTechAnalysis> pPage = Page();
    CDrawTechKLine* pMain = pPage->GetFigureById(TECH_ID_KLINE);
    // Some bars must lie off the left edge. Otherwise the first visible bar would be bar 0 and the
    // checks couldn't tell the visible range from the whole data.
    ASSERT_GT(pMain->GetFirstBar(), 0);
    // The visible end is exclusive, hence the minus one.
    const int nLastVisible = pMain->GetVisibleEnd() - 1;
    ASSERT_FALSE(pPage->IsCrossHairActive());
    EXPECT_EQ(1, pPage->OnKeyDown(VK_LEFT, 1, 0, NULL));
    EXPECT_TRUE(pPage->IsCrossHairActive());
    // Showing the cross-hair sets the shared option as well as the page's own state.
    EXPECT_NE(0u, GetDisplaySettings()->GetDisplayOptions() & CROSS_HAIR);
    EXPECT_EQ(nLastVisible, pPage->GetCursorBar()) << "the first Left lands on the last visible bar";
    pPage->OnKeyDown(VK_LEFT, 1, 0, NULL);
    EXPECT_EQ(nLastVisible - 1, pPage->GetCursorBar());
    pPage->OnKeyDown(VK_RIGHT, 1, 0, NULL);
    EXPECT_EQ(nLastVisible, pPage->GetCursorBar());
    // The cursor height is the bar's close on the main figure's scale.
    const KLineRecord& bar = pPage->GetHolder(0)->GetWorkingBars()[nLastVisible];
    EXPECT_EQ(pMain->ValueToY((double)bar.lClose), pPage->GetCrossY());
    // Home and End with the cross-hair shown: the visible ends.
    pPage->OnKeyDown(VK_HOME, 1, 0, NULL);
    EXPECT_EQ(pMain->GetFirstBar(), pPage->GetCursorBar());
    pPage->OnKeyDown(VK_END, 1, 0, NULL);
    EXPECT_EQ(pMain->GetVisibleEnd() - 1, pPage->GetCursorBar());

    // Right with the cross-hair hidden: the first visible bar.
    std::unique_ptr<CCutTechAnalysis> pRight = Page();
    pRight->OnKeyDown(VK_RIGHT, 1, 0, NULL);
    EXPECT_EQ(pRight->GetFigureById(TECH_ID_KLINE)->GetFirstBar(), pRight->GetCursorBar());
}

// The left boundary: with nowhere to go, Left reports 0 for a key not taken, and the cursor keeps
// bar 0 rather than falling to -1, the value for no cursor.
TEST_F(PageKeys, LeftAtBarZeroStaysWhenBarZeroIsTheFirstVisible)
{
    // Fewer bars than the pane shows: bar 0 is the first visible bar.
    std::unique_ptr<CCutTechAnalysis> pPage = Page(20);
    CDrawTechKLine* pMain = pPage->GetFigureById(TECH_ID_KLINE);
    ASSERT_EQ(0, pMain->GetFirstBar());
    pPage->OnKeyDown(VK_HOME, 1, 0, NULL);   // hidden: an indicator switch, no cursor
    // This Left shows the cross-hair at the last visible bar; the same Home key that switched an
    // indicator above then moves the cursor to bar 0.
    pPage->OnKeyDown(VK_LEFT, 1, 0, NULL);
    ASSERT_TRUE(pPage->IsCrossHairActive());
    pPage->OnKeyDown(VK_HOME, 1, 0, NULL);
    ASSERT_EQ(0, pPage->GetCursorBar());
    EXPECT_EQ(0, pPage->OnKeyDown(VK_LEFT, 1, 0, NULL));
    EXPECT_EQ(0, pPage->GetCursorBar());
}

// Esc undoes one thing at a time. The test takes the cases one after another on one page: a pushed
// zoom, a shown cross-hair, and then neither, where the key returns 0.
TEST_F(PageKeys, EscPopsAZoomOrHidesTheCrossHairOrDoesNothing)
{
    std::unique_ptr<CCutTechAnalysis> pPage = Page();
    // A range zoom on the stack: Esc pops it.
    TechZoomRecord saved = pPage->GetFigureById(TECH_ID_KLINE)->SaveViewState();
    // A zoom onto the bars from 30 to 250, both inside the 300 bars delivered.
    TechZoomRecord zoom = {TECH_ZOOM_BARS, 30.0f, 250.0f, 0};
    // The record chains to the view state saved before the zoom, by address packed into a 32-bit
    // field. Both records are locals and must live until the notice below has been handled.
    zoom.dwChain = AddressToField32(&saved);
    // Notice 1025 carries the zoom record's address and pushes it, so the depth goes from 0 to 1.
    ASSERT_EQ(1, pPage->OnPageKey(1025, (LPARAM)&zoom));
    ASSERT_EQ(1, pPage->GetZoomDepth());
    EXPECT_EQ(1, pPage->OnKeyDown(VK_ESCAPE, 1, 0, NULL));
    EXPECT_EQ(0, pPage->GetZoomDepth());
    // The cross-hair shown: Esc hides it.
    pPage->OnKeyDown(VK_LEFT, 1, 0, NULL);
    ASSERT_TRUE(pPage->IsCrossHairActive());
    EXPECT_EQ(1, pPage->OnKeyDown(VK_ESCAPE, 1, 0, NULL));
    EXPECT_FALSE(pPage->IsCrossHairActive());
    // Hiding clears the shared option too, not just the page's own state.
    EXPECT_EQ(0u, GetDisplaySettings()->GetDisplayOptions() & CROSS_HAIR);
    // Nothing left: the key is not taken, nothing changes.
    const int nChanged = m_host.m_nChanged;
    EXPECT_EQ(0, pPage->OnKeyDown(VK_ESCAPE, 1, 0, NULL));
    EXPECT_EQ(nChanged, m_host.m_nChanged);
    // With the cross-hair gone there is no cursor bar, which reads as -1.
    EXPECT_EQ(-1, pPage->GetCursorBar());
}

// With the cross-hair hidden, Home and End change the indicator of the selected figure. The divide
// and multiply keys do the same: Home and divide go back in the formula table, End and multiply go
// forward.
TEST_F(PageKeys, HomeAndEndWithoutCrossHairSwitchTheCommonIndicator)
{
    std::unique_ptr<CCutTechAnalysis> pPage = Page();
    ASSERT_EQ(CString("MACD"), PaneFormula(*pPage, 2));
    CDrawTechKLine* pMacd = dynamic_cast<CDrawTechKLine*>(pPage->GetPane(2)->GetFirstMember());
    // The switch needs a selected figure. The flag is set once here, and the later cases still
    // change this pane.
    pMacd->GetAnalysisObject()->GetInfo().AddFlags(ANALYSIS_FLAG_SELECTED);
    // The formula table's order: MA, VOL, MACD, KDJ, OPI, ...
    const struct
    {
        UINT nKey;
        const char* pszAfter;
    } cases[] = {{VK_END, "KDJ"}, {VK_END, "OPI"}, {VK_HOME, "KDJ"}, {VK_DIVIDE, "MACD"}, {VK_MULTIPLY, "KDJ"}};
    // Each case starts from the formula the last one left: MACD, KDJ, OPI, back to KDJ, back to
    // MACD, and forward to KDJ. The VOL pane is checked along the way because an unselected pane
    // must keep its formula.
    for (const auto& c : cases)
    {
        EXPECT_EQ(1, pPage->OnKeyDown(c.nKey, 1, 0, NULL));
        EXPECT_EQ(CString(c.pszAfter), PaneFormula(*pPage, 2)) << c.nKey;
        EXPECT_EQ(CString("VOL"), PaneFormula(*pPage, 1));
        EXPECT_FALSE(pPage->IsCrossHairActive());
    }
}

// One Del clears two kinds of extra at once, an overlaid security and a signal figure, while the
// panes the page started with stay.
TEST_F(PageKeys, DelRemovesOverlaysAndSignalFiguresAndKeepsTheMainFigure)
{
    std::unique_ptr<CCutTechAnalysis> pPage = Page();
    // An overlaid security and a pane of a trading-system formula.
    StockEntry other;
    SetEntry(other, 0x1101, "600001");
    CDrawTechKLine* pOverlay = NULL;
    // AddOverlay returns 0 on success and hands the new figure back through the last argument.
    ASSERT_EQ(0, pPage->AddOverlay(&other, TECH_ID_KLINE, "KLINE", 1, &pOverlay));
    ASSERT_TRUE(pPage->HasOverlays());
    // A trading-system formula (kind 4) of the formula table.
    CExpression* pFormula = new CExpression;
    pFormula->SetName("SYS");
    pFormula->SetKind(4);
    pFormula->SetSource("ENTERLONG:CLOSE>OPEN;EXITLONG:CLOSE<OPEN;");
    CExpValue value;
    value.SetValuePtr(pFormula);
    // The table's key joins the name and the kind. The formula must be registered before
    // SetFormula below looks up SYS with kind 4.
    CPublicData::GetFormulaTable()->SetAt(MakeFormulaKey(CExpression::MakeKeyForm("SYS"), 4), &value);
    // The figure is added as a plain KDJ pane first, and then its analysis object is exchanged for
    // one that runs SYS. That turns it into a signal figure.
    CDrawTechKLine* pSystem = pPage->AddTechFigure("KDJ", pPage->GetHolder(0), 0, true, true);
    ASSERT_TRUE(pSystem != NULL);
    CTechAnalysisObj* pObject = CreateAnalysisObject(NULL, 0);
    ASSERT_EQ(1, pObject->SetFormula("SYS", 4));
    pSystem->ReplaceAnalysisObject(pObject);
    ASSERT_EQ(4, pSystem->GetAnalysisObject()->GetFormulaKind());
    // Del removes this figure, so the id is kept for the lookup afterwards; pSystem must not be
    // used once the key has been handled.
    const long lSystem = pSystem->GetId();
    EXPECT_EQ(1, pPage->OnKeyDown(VK_DELETE, 1, 0, NULL));
    EXPECT_FALSE(pPage->HasOverlays());
    EXPECT_TRUE(pPage->GetFigureById(lSystem) == NULL) << "the signal figure went";
    ASSERT_TRUE(pPage->GetFigureById(TECH_ID_KLINE) != NULL);
    // The combination is the one a fresh page has, so nothing but the extras went.
    EXPECT_EQ(CString("KLINE,MA,净值;VOL;MACD;"), pPage->GetCombinationText());
    // The formula table is shared by the whole program, so the test's formula has to leave it
    // again. This comes after Del, when the figure that used the formula is gone from the page.
    CPublicData::GetFormulaTable()->RemoveValue(&value);
    CPublicData::GetFormulaTable()->RemoveKey(MakeFormulaKey(CExpression::MakeKeyForm("SYS"), 4));
}

// F8 steps to the next period, with two jumps: 9 wraps round to 1, and 10 goes to 6 instead of 11.
TEST_F(PageKeys, F8AndTypedZeroEightCycleThePeriodWithANewRequest)
{
    std::unique_ptr<CCutTechAnalysis> pPage = Page();
    const struct
    {
        int nFrom, nTo;
    } cases[] = {{1, 2}, {5, 6}, {6, 7}, {9, 1}, {10, 6}};
    for (const auto& c : cases)
    {
        // Sets the starting period. The serial is read after this call, so a request made by the
        // change itself can't pass for the one F8 must send.
        pPage->ChangePeriod(c.nFrom, NULL, NULL, 1);
        const BYTE cSerial = AdvanceRequestIndex(0);
        EXPECT_EQ(1, pPage->OnPageKey(VK_F8, 0));
        EXPECT_EQ(c.nTo, pPage->GetPeriod()) << c.nFrom;
        EXPECT_NE(cSerial, AdvanceRequestIndex(0)) << "a new request batch went out";
        EXPECT_TRUE(pPage->IsRequestPending());
    }
    // A notice carrying the period in both words goes to that period.
    EXPECT_EQ(1, pPage->OnPageKey(VK_F8, MAKELPARAM(3, 3)));
    // The notice named its target, so this is a jump to 3 and not a step from the 6 reached in the
    // last case.
    EXPECT_EQ(3, pPage->GetPeriod());
    // Enter with the typed "08" acts as F8; other texts are not this key.
    pPage->SetKeyText("08");
    // From 3 the typed text steps to 4, just as the key would.
    EXPECT_EQ(1, pPage->OnPageKey(VK_RETURN, 0));
    EXPECT_EQ(4, pPage->GetPeriod());
    pPage->SetKeyText("09");
    // The result 0 says that the page left Enter to others, and the period stays at 4.
    EXPECT_EQ(0, pPage->OnPageKey(VK_RETURN, 0));
    EXPECT_EQ(4, pPage->GetPeriod());
}

// The next security comes from the host, which offers 600001. The holder's key changes at once,
// while the bars are still to come: the request is pending when the key returns.
TEST_F(PageKeys, PageDownTakesTheNextSecurityAndAsksForItsBars)
{
    std::unique_ptr<CCutTechAnalysis> pPage = Page();
    const BYTE cSerial = AdvanceRequestIndex(0);
    EXPECT_EQ(1, pPage->OnPageKey(VK_NEXT, 0));
    EXPECT_NE(cSerial, AdvanceRequestIndex(0)) << "a new request batch went out";
    EXPECT_EQ(CString("600001"), CodeOf(pPage->GetHolder(0)->GetKey()));
    EXPECT_TRUE(pPage->IsRequestPending());
    // No previous security: nothing.
    EXPECT_EQ(0, pPage->OnPageKey(VK_PRIOR, 0));
}

// Enter on a day bar sends command 40003 twice, once to the right panel and once to the view,
// where the recall record travels with it. The positive number is the result of a recall, the
// negative one a refusal.
TEST_F(PageKeys, EnterOnADayBarRecallsItsDay)
{
    std::unique_ptr<CCutTechAnalysis> pPage = Page();
    pPage->OnKeyDown(VK_LEFT, 1, 0, NULL);
    pPage->OnKeyDown(VK_LEFT, 1, 0, NULL);
    const int nBar = pPage->GetCursorBar();
    // Two Lefts give bar 298. It must not be 299, because the last bar has no recall, as tested
    // below.
    ASSERT_LT(nBar, 299);
    EXPECT_EQ(40003, pPage->OnKeyDown(VK_RETURN, 1, 0, NULL));
    ASSERT_EQ(1u, m_host.m_panel.m_commands.size());
    EXPECT_EQ(40003u, m_host.m_panel.m_commands[0]) << "the right panel's intraday trend";
    ASSERT_EQ(1u, m_host.m_commands.size());
    EXPECT_EQ(40003, m_host.m_commands[0]);
    EXPECT_EQ(nBar, m_host.m_recall.nBar);
    ASSERT_TRUE(m_host.m_recall.pStock != NULL);
    EXPECT_EQ(CString("600000"), CodeOf(m_host.m_recall.pStock->m_key));
    // A day bar's time is its date as a number, such as 20240304, and the page remembers it as the
    // recalled day.
    EXPECT_EQ((long)pPage->GetHolder(0)->GetWorkingBars()[nBar].dwTime, pPage->GetRecallDate());
    // The last bar, and a bar of the market's trading date (20240305 is the
    // standard markets' date): no recall.
    EXPECT_EQ(-40003, pPage->RecallHistory(299));
    // A page without bars, which then gets 40 bars ending a day after the market's date. That puts
    // 20240305 before the last bar, so the refusal comes from the date and not from the position.
    std::unique_ptr<CCutTechAnalysis> pToday = Page(0);
    Deliver(*pToday, DayBars(40, 20240306));
    int nToday = -1;
    // Stops short of index 39, the last bar, which would be refused for its position anyway.
    for (int i = 0; i < 39; ++i)
        if (pToday->GetHolder(0)->GetWorkingBars()[i].dwTime == 20240305u)
            nToday = i;
    ASSERT_GE(nToday, 0);
    EXPECT_EQ(-40003, pToday->RecallHistory(nToday));
    // The count is still the one from the first recall: the refusals sent the view nothing.
    EXPECT_EQ(1u, m_host.m_commands.size());
}

// The result and the switch are separate things. For 1A0001 Enter is taken with 1 although the
// page keeps 600000, 600001 is taken and switches, and 999999 returns 0 and leaves the page on the
// security of the case before.
TEST_F(PageKeys, EnterWithACodeOfTheOtherIndexKindDoesNotSwitch)
{
    std::unique_ptr<CCutTechAnalysis> pPage = Page();
    const struct
    {
        const char* pszCode;
        const char* pszAfter;
        int nResult;
    } cases[] = {{"1A0001", "600000", 1}, {"600001", "600001", 1}, {"999999", "600001", 0}};
    for (const auto& c : cases)
    {
        pPage->SetKeyText(c.pszCode);
        EXPECT_EQ(c.nResult, pPage->OnKeyDown(VK_RETURN, 1, 0, NULL)) << c.pszCode;
        EXPECT_EQ(CString(c.pszAfter), CodeOf(pPage->GetHolder(0)->GetKey())) << c.pszCode;
    }
}

// Runs menu commands one after another on one page, so each step starts from the state the last
// one left. A result of 0 doesn't mean that nothing happened: 28751, 28744 and 28733 return 0 and
// still change the page.
TEST_F(PageKeys, PageCommands)
{
    std::unique_ptr<CCutTechAnalysis> pPage = Page();
    CDrawTechKLine* pMain = pPage->GetFigureById(TECH_ID_KLINE);
    // 放大 and 缩小 are Up and Down.
    ASSERT_EQ(9, pPage->GetZoomLevel());
    EXPECT_EQ(1, pPage->OnPageCommand(30042));
    EXPECT_EQ(10, pPage->GetZoomLevel());
    EXPECT_EQ(1, pPage->OnPageCommand(30043));
    EXPECT_EQ(9, pPage->GetZoomLevel());
    // 设置常用指标... reaches no entry: nothing.
    EXPECT_EQ(0, pPage->OnPageCommand(28826));
    EXPECT_EQ(CString("KLINE,MA,净值;VOL;MACD;"), pPage->GetCombinationText());
    // 显隐指标 twice: the main pane's indicators as before.
    CKqFigureGroup* pGroup = pPage->GetPane(0);
    // The visibility of each member is noted first, so that the second toggle can be compared with
    // the real starting state and not with an assumed one.
    std::vector<int> before;
    for (int k = 0; k < pGroup->GetMemberCount(); ++k)
        before.push_back(pGroup->GetMember(k)->IsVisible());
    // Member 0 is the K-line itself and member 1 the MA figure, following the order in the
    // combination text.
    CDrawTechKLine* pMa = dynamic_cast<CDrawTechKLine*>(pGroup->GetMember(1));
    ASSERT_TRUE(pMa != NULL && pMa->IsVisible());
    EXPECT_EQ(0, pPage->OnPageCommand(28751));
    EXPECT_FALSE(pMa->IsVisible());
    EXPECT_TRUE(pMain->IsVisible());
    pPage->OnPageCommand(28751);
    for (int k = 0; k < pGroup->GetMemberCount(); ++k)
        EXPECT_EQ(before[(size_t)k], pGroup->GetMember(k)->IsVisible()) << k;
    // 左移: every cursor a quarter of the main visible count before the
    // first visible bar.
    const int nFirst = pMain->GetFirstBar(), nQuarter = pMain->GetVisibleCount() / 4;
    // Bars must be left beyond the target, or the move would be stopped at the start of the data.
    // For example, a first bar of 200 with 100 visible puts the cursors on bar 175.
    ASSERT_GT(nFirst - nQuarter, 0);
    EXPECT_EQ(1, pPage->OnPageCommand(28742));
    for (int i = 0; i < pPage->GetFigureCount(); ++i)
        if (CDrawTechKLine* pFigure = dynamic_cast<CDrawTechKLine*>(pPage->GetFigure(i)))
            EXPECT_EQ(nFirst - nQuarter, pFigure->GetCursorBar()) << i;
    // 等比K线: the main pane's absolute axis of kind 4; 百分比线: the
    // pressed pane's percentage axis.
    EXPECT_EQ(0, pPage->OnPageCommand(28744));
    EXPECT_TRUE(pMain->GetPainter()->IsAxisKind(FP_AXIS_LOG10));
    // The painter's kind and the absolute flag are checked separately, because the percentage
    // command below must undo both.
    EXPECT_NE(0u, pMain->GetPainter()->GetFlags() & TECH_PAINTER_ABSOLUTE);
    EXPECT_EQ(0, pPage->OnPageCommand(28733));
    EXPECT_TRUE(pMain->GetPainter()->IsAxisKind(FP_AXIS_LINEAR));
    EXPECT_EQ(0u, pMain->GetPainter()->GetFlags() & TECH_PAINTER_ABSOLUTE);
    // 收盘价线 and Ｋ线图: the main chart type.
    CTechAnalysisKLine* pPrice = dynamic_cast<CTechAnalysisKLine*>(pMain->GetAnalysisObject());
    ASSERT_TRUE(pPrice != NULL);
    EXPECT_EQ(1, pPage->OnPageCommand(28725));
    // The chart type is stored as the number of the command that chose it.
    EXPECT_EQ(28725, pPrice->GetChartType());
    EXPECT_EQ(1, pPage->OnPageCommand(28724));
    EXPECT_EQ(28724, pPrice->GetChartType());
    // 删除 with the main figure current: nothing.
    const POINT inMain = {pMain->m_rect.left + 50, pMain->m_rect.top + 60};
    // A right click makes the figure under it current, which is what the delete command works on.
    // The point lies 50 and 60 pixels inside the main figure.
    pPage->OnRightButtonDown(0, inMain.x, inMain.y, NULL, 0);
    ASSERT_EQ(pMain, pPage->GetCurrentFigure());
    const int nFigures = pPage->GetFigureCount();
    pPage->OnPageCommand(28722);
    EXPECT_EQ(nFigures, pPage->GetFigureCount());
    EXPECT_EQ(pMain, pPage->GetFigureById(TECH_ID_KLINE));
}
