// The ranking layout of the multi-window page in a real page frame: the
// 3 x 3 window tree of ranking grids, the one 0x0205 the page sends (type at
// +8 and +20, the top byte of the record's kind word at +26), the title, an
// answer of the current serial filling the grids and starting the refresh
// timer (a stale serial changes nothing; the page's own latest request
// still counts once others asked), the timer asking again only while
// the frame is active, and two ranking pages that never share their grids.
#include <gtest/gtest.h>
#include "support/Waits.h"
#include "base/CommEventRecord.h"
#include "base/PublicData.h"
#include "base/RegisteredMessages.h"
#include "chart/ChartTestSupport.h"
#include "chart/ranking/RankingTestMarket.h"
#include "chart/pageview/PageViewRegistration.h"
#include "chart/pageview/ST_SplitterWnd.h"
#include "chart/ranking/PimGridTableSpe.h"
#include "chart/requests/RequestSender.h"
#include "chart/requests/RequestSubmitter.h"
#include "chart/views/ViewMulti.h"
#include "base/SysOptionItem.h"
#include "pages/PageCommandHooks.h"
#include "fw/MemFile.h"
#include "pages/KqDoc.h"
#include "pages/KqDocManager.h"
#include "pages/KqMultiDocTemplate.h"
#include "fw/WinApp.h"
#include "market/PimMain.h"
#include "pages/KqChildFrame.h"
#include "pages/PageFrames.h"
#include "pages/ThemedPopupMenu.h"
#include "base/DragData.h"
#include "base/DragDataParam.h"
#include "base/LineStyleItem.h"
#include "grid/ColumnRecord.h"
#include <memory>
#include <string>
#include <vector>

using charttest::CaptureComposite;
using charttest::SentComposites;
using charttest::SentParts;

namespace {

// The type of the value decides how many bytes are written, so callers cast to the field's width.
// A short string grows with zero bytes first, which leaves skipped fields at 0: writing a short at
// 22 into a 20-byte string makes it 24 bytes long with 20 and 21 zero.
template <typename T>
void PutAt(std::string& s, size_t nAt, T value)
{
    if (s.size() < nAt + sizeof(T))
        s.resize(nAt + sizeof(T), '\0');
    // A write inside the present length changes just those bytes, so a finished packet can be
    // patched in place, as the requester field at 4 is later.
    memcpy(&s[nAt], &value, sizeof(T));
}

// All nine blocks of n rows of the Shanghai shares 600000, 600001.
std::string AllBlocks(BYTE cSerial, short n, short nInterval)
{
    // The head is written in rising offsets, and its last field, a short at 22, ends at 24,
    // exactly where the first entry is appended. With n = 4 the packet is 24 + 9 x 4 x 16 = 600
    // bytes.
    std::string s;
    PutAt(s, 0, (WORD)RANKING_PACKET);
    PutAt(s, 2, cSerial);
    PutAt(s, 16, (WORD)RANKING_ALL_MASKS);
    PutAt(s, 18, n);
    PutAt(s, 22, nInterval);
    for (int b = 0; b < RANKING_KINDS; b++)
        for (int r = 0; r < n; r++)
        {
            // An entry is 16 bytes: type at 0, six code characters at 2, and two longs at 8 and
            // 12. The two PutAt calls for the longs stay inside that size because a long has four
            // bytes on Windows.
            std::string e(16, '\0');
            PutAt(e, 0, (WORD)0x1101);
            memcpy(&e[2], r % 2 == 0 ? "600000" : "600001", 6);
            PutAt(e, 8, (long)(1000 + r));
            // The value tells block and row apart: block 1, row 2 carries 100 x 2 + 2 = 202, so
            // rows put in the wrong ranking would show other numbers.
            PutAt(e, 12, (long)(100 * (b + 1) + r));
            s += e;
        }
    return s;
}

// Hands the view a complete packet directly, without a connection, through the same call for good
// and stale answers. The event points into the string's own bytes, so the string must live until
// DispatchData returns; a temporary passed as the argument does.
void Deliver(CViewMulti* pView, const std::string& packet)
{
    CommEventRecord event;
    // Zeroed before the fields are set, so whatever is not filled in below reads as 0 or null and
    // not as stack garbage.
    memset(&event, 0, sizeof(event));
    event.lSize = sizeof(event);
    event.lValue = COMM_DATA_COMPLETE;
    event.lReceived = (long)packet.size();
    event.pPacket = (BYTE*)packet.data();
    pView->DispatchData(0, (LPARAM)&event);
}

// Kind 272 is what makes ShowRecordPage choose the ranking layout. The market type selects whose
// rankings are asked; the kind word's low part stays 330 while a test may put its own value into
// the top byte.
StockInfoRecord RankingRecord(WORD wType, long lKindWord = 330)
{
    StockInfoRecord record;
    record.lValue = 272;
    record.lKindWord = lKindWord;
    record.key.wMarketType = wType;
    return record;
}

// Gives a test a fresh application and main frame and diverts outgoing requests into the
// SentComposites list, so a test reads what the page asked and then delivers the answer itself.
// The display settings, the request index and the capture list are shared by the whole process, so
// tests clear or restore what they change there.
class RankingPage : public testing::Test
{
protected:
    void SetUp() override
    {
        RegisterProgramMessages();
        // A function static runs the initialisation once per process although SetUp runs for each
        // test. Settings changed by one test therefore stay changed for the next unless it puts
        // them back.
        static bool s_bItems = GetDisplaySettings()->InitDefaultItems() != 0;
        (void)s_bItems;
        rankingtest::AddMarkets();
        RegisterChartPageViews();
        m_pApp.reset(new CWinApp("Torqu"));
        m_pMain = new CMDIFrameWnd;
        ASSERT_TRUE(m_pMain->Create(NULL, "main", WS_OVERLAPPEDWINDOW | WS_VISIBLE));
        m_pApp->m_pMainWnd = m_pMain;
        // Emptied before the capture function is installed, so the counts below start from this
        // test's own requests.
        SentComposites().clear();
        g_pfnSendRequest = &CaptureComposite;
    }
    void TearDown() override
    {
        // A batch may still be waiting when the test body ends. It is pumped out while the capture
        // function is installed; with the pointer cleared first, it would go out after the capture
        // had ended.
        testsupport::PumpUntil([] { return !IsRequestBatchWaiting(); }, "the last cycle sent");
        g_pfnSendRequest = NULL;
        // TearDown also runs after a failed ASSERT in SetUp, so the frame may exist without a
        // window.
        if (m_pMain != NULL && m_pMain->m_hWnd != NULL)
            m_pMain->DestroyWindow();
        m_pApp->m_pMainWnd = NULL;
        m_pApp.reset();
    }
    // A page frame with a multi-window page view of 1200 x 800.
    CViewMulti* OpenPage(CKqChildFrame** ppFrame = NULL)
    {
        CKqChildFrame* pFrame = new CKqChildFrame;
        if (!pFrame->CMDIChildWnd::Create(NULL, "page", WS_CHILD | WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                          CRect(0, 0, 1200, 800), m_pMain))
            return NULL;
        CViewMulti* pView = new CViewMulti;
        if (!pView->Create(NULL, NULL, WS_CHILD | WS_VISIBLE, CRect(0, 0, 1200, 800), pFrame, AFX_IDW_PANE_FIRST,
                           NULL))
            return NULL;
        // The view becomes the frame's active view before its initial update, and the frame is
        // activated last. The page opened most recently is thus the active one, on which the
        // refresh timer tests depend.
        pFrame->SetActiveView(pView, FALSE);
        pView->SendMessage(WM_INITIALUPDATE);
        m_pMain->MDIActivate(pFrame);
        // Written on success alone: when a window cannot be created the function has already
        // returned NULL and the caller's frame pointer is untouched.
        if (ppFrame != NULL)
            *ppFrame = pFrame;
        return pView;
    }
    // Requests leave in batches, so this pumps messages until none is waiting and then picks the
    // ranking parts out of the captured list. The list is not cleared here: the result covers
    // everything since the last clear, so two pages opened in a row give 2.
    std::vector<std::string> SentRankings()
    {
        EXPECT_TRUE(testsupport::PumpUntil([] { return !IsRequestBatchWaiting(); }, "the ranking cycle sent"));
        return SentParts(RANKING_PACKET);
    }
    static int DataRows(CViewMulti* pView, int n)
    {
        // A ranking without a grid gives -1, which keeps it apart from a grid that exists but has
        // no data rows yet (0).
        CPimGridTableSpe* pGrid = pView->GetRankingTable().GetItem(n)->pGrid;
        return pGrid == NULL ? -1 : pGrid->GetRowCount() - pGrid->GetFixedRowCount();
    }

    std::unique_ptr<CWinApp> m_pApp;
    CMDIFrameWnd* m_pMain = NULL;
};

// Copies two bytes in the machine's order, so the offset need not be aligned. The string must hold
// at least nAt + 2 bytes; the first test asserts the request's size before it reads fields.
WORD WordAt(const std::string& s, size_t nAt)
{
    WORD w = 0;
    memcpy(&w, &s[nAt], 2);
    return w;
}

} // namespace

TEST_F(RankingPage, ARankingRecordBuildsNineGridsAndAsksOnce)
{
    CViewMulti* pView = OpenPage();
    ASSERT_NE(nullptr, pView);
    // The kind word becomes 0x1200014A: 330 is 0x14A in the low part and 0x12 sits in the top
    // byte, which must come back at offset 26 of the request.
    StockInfoRecord record = RankingRecord(0x1141, (0x12L << 24) | 330);
    ASSERT_EQ(1, pView->ShowRecordPage(&record));
    EXPECT_EQ(MULTI_LAYOUT_RANKING, pView->GetLayoutWord());

    // The window tree: a 3 x 3 splitter of ranking grids, row-major items.
    ST_SplitterWnd* pSplitter = pView->GetSplitter();
    ASSERT_NE(nullptr, pSplitter);
    ASSERT_EQ(3, pSplitter->GetRowCount());
    ASSERT_EQ(3, pSplitter->GetColumnCount());
    // Item numbers run along the rows, r x 3 + c: the pane in row 1, column 2 holds item 5. The
    // downcast yields null for a pane of another class, so the ASSERT also checks the window type.
    for (int r = 0; r < 3; r++)
        for (int c = 0; c < 3; c++)
        {
            CPimGridTableSpe* pGrid = DYNAMIC_DOWNCAST(CPimGridTableSpe, pSplitter->GetPane(r, c));
            ASSERT_NE(nullptr, pGrid) << r << "," << c;
            EXPECT_TRUE(::IsWindowVisible(pGrid->m_hWnd));
            EXPECT_EQ(r * 3 + c, pGrid->GetRankingItem()->nIndex);
        }
    EXPECT_STREQ("今日委比前几名", pView->GetRankingTable().GetItem(2)->pszTitle);
    EXPECT_STREQ("A股综合排名", pView->GetPageTitle());

    // One 0x0205 for all nine rankings of all A shares.
    const std::vector<std::string> sent = SentRankings();
    ASSERT_EQ(1u, sent.size());
    ASSERT_EQ((size_t)RANKING_REQUEST_SIZE, sent[0].size());
    // The record's 0x1141 is not sent as it stands: the request carries 0x1301, and the same value
    // in both type fields.
    EXPECT_EQ(0x1301, WordAt(sent[0], 8));
    EXPECT_EQ(0x1301, WordAt(sent[0], 20));
    EXPECT_EQ(0x01FF, WordAt(sent[0], 24));
    EXPECT_EQ(0x12, WordAt(sent[0], 26));
    // Called with 0, AdvanceRequestIndex returns the current index without moving it, so this
    // compares the serial in the request with the one in force.
    EXPECT_EQ(AdvanceRequestIndex(0), (BYTE)sent[0][2]);
    // The row count asked for comes from the height of the first pane. With rows of 21 pixels, a
    // height of 232 gives 231.5 / 21 = 11.02, cut to 11, less one = 10; a height of 231 gives
    // 10.97, cut to 10, and so 9.
    CRect rcGrid;
    pSplitter->GetPane(0, 0)->GetClientRect(&rcGrid);
    EXPECT_EQ((int)((rcGrid.Height() - 0.5) / RANKING_ROW_HEIGHT) - 1, (short)WordAt(sent[0], 22));
}

TEST_F(RankingPage, TheAnswerOfTheCurrentSerialFillsTheGridsAndStartsTheRefresh)
{
    CViewMulti* pView = OpenPage();
    ASSERT_NE(nullptr, pView);
    // The record reaches the page as the page opener hands it over.
    StockInfoRecord record = RankingRecord(0x1101);
    pView->ShowRecord(&record);
    ASSERT_EQ(MULTI_LAYOUT_RANKING, pView->GetLayoutWord());
    EXPECT_EQ(nullptr, pView->GetTableBaseWnd()) << "no report table shows the ranking record";
    ASSERT_EQ(1u, SentRankings().size());
    // Read after the cycle has been sent, so it is the serial this page's request went out with.
    const BYTE cSerial = AdvanceRequestIndex(0);
    // State 1 means asked and waiting for the answer; the accepted answer below moves it to 2.
    EXPECT_EQ(1, pView->GetRankingState());

    // Another serial: nothing.
    Deliver(pView, AllBlocks((BYTE)(cSerial + 1), 4, 5));
    // The stale packet is well formed and differs in its serial alone, so empty grids and a timer
    // still at 0 show that the serial was what refused it.
    EXPECT_EQ(0, DataRows(pView, 0));
    EXPECT_EQ(0u, pView->GetRankingTimer());

    Deliver(pView, AllBlocks(cSerial, 4, 5));
    for (int i = 0; i < RANKING_KINDS; i++)
        EXPECT_EQ(4, DataRows(pView, i)) << i;
    // The interval 5 in the packet's head is what changes this title from 快速 to 5分钟.
    EXPECT_STREQ("5分钟涨幅排名", pView->GetRankingTable().GetItem(1)->pszTitle);
    EXPECT_EQ(2, pView->GetRankingState());
    EXPECT_NE(0u, pView->GetRankingTimer()) << "the first answer of a fill starts the refresh";

    // The timer asks again while the frame is active.
    SentComposites().clear();
    // The timer message is sent by hand, so the test need not wait for the interval to pass. The
    // list was cleared just before, which makes the count of 1 the refresh alone.
    pView->SendMessage(WM_TIMER, MULTI_RANKING_TIMER, 0);
    const std::vector<std::string> again = SentRankings();
    ASSERT_EQ(1u, again.size());
    EXPECT_EQ(AdvanceRequestIndex(0), (BYTE)again[0][2]);
    EXPECT_NE(cSerial, (BYTE)again[0][2]);
    // Asking again stops the timer; the next accepted answer has to start it. So no second refresh
    // goes out while one is still unanswered.
    EXPECT_EQ(0u, pView->GetRankingTimer());
}

// Other pages asking in the same cycle (the keyboard wizard's page behind
// the new ranking page, say) move the request index on before the answer
// comes: the answer of the page's own latest request still fills the grids,
// while an answer to its earlier request does not.
TEST_F(RankingPage, TheAnswerOfThePagesLatestRequestCountsAfterOthersAsked)
{
    // Two identifiers decide here: the serial at offset 2 and the requester at offset 4 of the
    // answer. The test takes both from the request actually sent, moves the index on, and then
    // delivers an older and the latest answer in that order.
    CViewMulti* pView = OpenPage();
    ASSERT_NE(nullptr, pView);
    StockInfoRecord record = RankingRecord(0x1141);
    ASSERT_EQ(1, pView->ShowRecordPage(&record));
    const std::vector<std::string> sent = SentRankings();
    ASSERT_EQ(1u, sent.size());
    const BYTE cSerial = (BYTE)sent[0][2];
    long lRequester = 0;
    memcpy(&lRequester, &sent[0][4], 4);
    // A zero requester would look like the field AllBlocks leaves unset, and the match by
    // requester would then prove nothing.
    ASSERT_NE(0, lRequester);
    AdvanceRequestIndex(1);
    AdvanceRequestIndex(1);
    // The precondition of the whole test: if the current index still equalled the page's serial,
    // the answer would be taken for that reason already.
    ASSERT_NE(cSerial, AdvanceRequestIndex(0));

    // The server echoes the request's head: serial and requester.
    std::string earlier = AllBlocks((BYTE)(cSerial - 1), 4, 0);
    // The packet is longer than its head, so this overwrites four bytes and leaves the length and
    // the entries as they were.
    PutAt(earlier, 4, lRequester);
    Deliver(pView, earlier);
    EXPECT_EQ(0, DataRows(pView, 0)) << "an answer to an earlier request";
    EXPECT_EQ(1, pView->GetRankingState());

    std::string latest = AllBlocks(cSerial, 4, 0);
    PutAt(latest, 4, lRequester);
    Deliver(pView, latest);
    for (int i = 0; i < RANKING_KINDS; i++)
        EXPECT_EQ(4, DataRows(pView, i)) << i;
    // The answer is accepted although its serial is no longer the current one, and it has the full
    // effect of a normal one: state 2 and a running refresh timer.
    EXPECT_EQ(2, pView->GetRankingState());
    EXPECT_NE(0u, pView->GetRankingTimer());
}

TEST_F(RankingPage, TheRefreshWaitsWhileAnotherFrameIsActive)
{
    CKqChildFrame* pFirstFrame = NULL;
    CViewMulti* pFirst = OpenPage(&pFirstFrame);
    ASSERT_NE(nullptr, pFirst);
    StockInfoRecord record = RankingRecord(0x1101);
    ASSERT_EQ(1, pFirst->ShowRecordPage(&record));
    ASSERT_EQ(1u, SentRankings().size());
    Deliver(pFirst, AllBlocks(AdvanceRequestIndex(0), 3, 0));
    ASSERT_NE(0u, pFirst->GetRankingTimer());

    // A second ranking page becomes active: the first one's timer asks nothing.
    CKqChildFrame* pSecondFrame = NULL;
    CViewMulti* pSecond = OpenPage(&pSecondFrame);
    ASSERT_NE(nullptr, pSecond);
    // The rest of the test needs the second frame to be the active one. Were the first still
    // active, its timer would rightly ask and the check below would fail for another reason.
    ASSERT_EQ(pSecondFrame, GetActiveChildFrame(NULL));
    StockInfoRecord other = RankingRecord(0x1201);
    ASSERT_EQ(1, pSecond->ShowRecordPage(&other));
    // Two, not one: the list has not been cleared since the first page asked, so it holds one
    // request from each page.
    ASSERT_EQ(2u, SentRankings().size());
    SentComposites().clear();
    pFirst->SendMessage(WM_TIMER, MULTI_RANKING_TIMER, 0);
    EXPECT_TRUE(SentRankings().empty());
    // The tick is skipped, not spent: the timer keeps running, so the first page can ask on a
    // later tick once its frame is active again.
    EXPECT_NE(0u, pFirst->GetRankingTimer());

    // Each page keeps its own grids: closing the second leaves the first
    // one's answers going to its own live grids.
    pSecondFrame->DestroyWindow();
    // The index is moved on and its new value used as the serial. The first page sent no request
    // with it; the answer counts because its serial is the current index.
    const BYTE cSerial = AdvanceRequestIndex(1);
    Deliver(pFirst, AllBlocks(cSerial, 5, 0));
    for (int i = 0; i < RANKING_KINDS; i++)
    {
        // The grid pointers must still name windows in the first page's own splitter. Grids shared
        // between pages would have been destroyed or moved to another parent with the second page.
        CPimGridTableSpe* pGrid = pFirst->GetRankingTable().GetItem(i)->pGrid;
        ASSERT_NE(nullptr, pGrid);
        EXPECT_TRUE(::IsWindow(pGrid->m_hWnd));
        EXPECT_EQ(pFirst->GetSplitter(), pGrid->GetParent());
        EXPECT_EQ(5, DataRows(pFirst, i));
    }
}

namespace {

// Option 26187 ("rows*columns") for the length of a test.
class LayoutOption
{
public:
    // Saves the option's text before replacing it, and the destructor puts it back, also when a
    // failed ASSERT leaves the test early. The settings are shared by the process, so without this
    // a later test would open pages with this layout. The text "2*3" gives two rows of three
    // panes.
    explicit LayoutOption(const char* pszText)
    {
        m_pOption = GetDisplaySettings()->GetSysOption(OPTION_MULTI_CHART_LAYOUT);
        if (m_pOption != NULL)
        {
            m_strOld = m_pOption->m_strText;
            m_pOption->m_strText = pszText;
        }
    }
    ~LayoutOption()
    {
        if (m_pOption != NULL)
            m_pOption->m_strText = m_strOld;
    }
    // False when the settings have no such option; constructor and destructor then do nothing, and
    // the page would use whatever layout it has by itself.
    bool IsThere() const { return m_pOption != NULL; }

private:
    SysOptionItem* m_pOption;
    CString m_strOld;
};

// The first n shares of the test market, in the order of ShareCodes, so list index and expected
// pane code go together. n must not exceed the number of codes. The entries are borrowed: nothing
// here frees them, and a test should check them for null.
std::vector<StockEntry*> Shares(int n)
{
    std::vector<StockEntry*> list;
    for (int i = 0; i < n; i++)
        list.push_back(charttest::Stock(0x1101, rankingtest::ShareCodes()[i].c_str()));
    return list;
}

std::string PaneCode(CViewMulti* pPane)
{
    // One byte longer than the code and zeroed, so the text is terminated whether or not the key's
    // six characters are followed by a zero.
    char sz[7] = "";
    memcpy(sz, pPane->m_record.key.szCode, 6);
    return sz;
}

} // namespace

TEST_F(RankingPage, PageKeysOfAPaneTurnTheSecuritiesPageByThePaneCount)
{
    LayoutOption option("2*3");
    ASSERT_TRUE(option.IsThere());
    CViewMulti* pView = OpenPage();
    ASSERT_NE(nullptr, pView);
    // Twelve shares on six panes make exactly two pages, starting at 0 and 6, so a turn past
    // either end has to wrap.
    std::vector<StockEntry*> list = Shares(12);
    for (StockEntry* p : list)
        ASSERT_NE(nullptr, p);
    StockInfoRecord record;
    record.lValue = 96;
    record.key = list[0]->m_key;
    ASSERT_TRUE(pView->ShowSecurities(&record, list.data(), (int)list.size()));
    EXPECT_STREQ("多股票组合", pView->GetPageTitle());
    ASSERT_EQ(2, pView->GetSplitter()->GetRowCount());
    ASSERT_EQ(3, pView->GetSplitter()->GetColumnCount());
    ASSERT_EQ(6, pView->GetFilledPaneCount());
    for (int k = 0; k < 6; k++)
    {
        EXPECT_EQ(rankingtest::ShareCodes()[k], PaneCode(pView->GetFilledPane(k))) << k;
        EXPECT_EQ(MULTI_LAYOUT_SECURITIES, pView->GetFilledPane(k)->GetLayoutWord());
    }
    EXPECT_EQ("600000", std::string(pView->GetSavedFirstSecurity().GetCode()));

    // The keys go to a pane, as the user presses them there.
    const struct
    {
        UINT nKey;
        const char* pszKey;
        int nStart;
    } steps[] = {
        { VK_NEXT, "PageDown", 6 }, { VK_NEXT, "PageDown", 0 }, { VK_PRIOR, "PageUp", 6 },
        { VK_HOME, "Home", 0 },     { VK_END, "End", 6 },       { VK_NEXT, "PageDown", 0 },
    };
    // The start index runs 0, 6 (PageDown), 0 (PageDown wraps), 6 (PageUp wraps back), 0 (Home), 6
    // (End), 0 (PageDown wraps again). Each step starts from where the one before ended, so their
    // order matters.
    for (const auto& step : steps)
    {
        // The key goes to pane 2, yet the start index of the page and the codes of all six panes
        // change: a pane passes these keys on to its page.
        pView->GetFilledPane(2)->SendMessage(WM_KEYDOWN, step.nKey, 1);
        EXPECT_EQ(step.nStart, pView->GetStartIndex()) << step.pszKey;
        for (int k = 0; k < 6; k++)
            EXPECT_EQ(rankingtest::ShareCodes()[(step.nStart + k) % 12], PaneCode(pView->GetFilledPane(k)))
                << step.pszKey << " pane " << k;
    }

    // A turn asks for the six new trends in one cycle: one serial for all.
    EXPECT_TRUE(testsupport::PumpUntil([] { return !IsRequestBatchWaiting(); }, "the earlier cycles sent"));
    // Cleared after the earlier cycles have gone out. Clearing while one still waited would let
    // its requests count as part of this turn.
    SentComposites().clear();
    pView->GetFilledPane(0)->SendMessage(WM_KEYDOWN, VK_NEXT, 1);
    EXPECT_TRUE(testsupport::PumpUntil([] { return !IsRequestBatchWaiting(); }, "the turn's cycle sent"));
    const std::vector<std::string> trends = SentParts(0x0301);
    ASSERT_EQ(6u, trends.size());
    for (const std::string& part : trends)
        EXPECT_EQ(AdvanceRequestIndex(0), (BYTE)part[2]);
}

// PageDown asks for the six panes' new securities in one request cycle,
// each once, for intraday trends and for day K-lines alike: the cycle's
// empty push reset, which the request road sends first, then one batch.
TEST_F(RankingPage, PageDownAsksForTheTurnedPanesInOneBatchEachOnce)
{
    LayoutOption option("2*3");
    ASSERT_TRUE(option.IsThere());
    // Per case: the record's kind, its kind word and the packet type its panes ask with. Kind 96
    // is the intraday trend with 0x0301; kind 105 is the K-line with 0x0402, where the low byte 6
    // of the kind word means days.
    const struct
    {
        long lKind;
        long lKindWord;
        WORD wPart;
    } cases[] = { { 96, 0x30, 0x0301 }, { 105, 6, 0x0402 } };
    for (const auto& c : cases)
    {
        CViewMulti* pView = OpenPage();
        ASSERT_NE(nullptr, pView);
        std::vector<StockEntry*> list = Shares(12);
        StockInfoRecord record;
        record.lValue = c.lKind;
        record.lKindWord = c.lKindWord;
        record.key = list[0]->m_key;
        ASSERT_TRUE(pView->ShowSecurities(&record, list.data(), (int)list.size()));
        EXPECT_TRUE(testsupport::PumpUntil([] { return !IsRequestBatchWaiting(); }, "the page's first cycle"));
        SentComposites().clear();
        pView->GetFilledPane(0)->SendMessage(WM_KEYDOWN, VK_NEXT, 1);
        EXPECT_TRUE(testsupport::PumpUntil([] { return !IsRequestBatchWaiting(); }, "the turn's cycle sent"));
        int nBatches = 0;
        for (const std::string& composite : SentComposites())
        {
            const std::vector<std::string> saved = SentComposites();
            SentComposites().assign(1, composite);
            const std::vector<std::string> own = SentParts(c.wPart);
            SentComposites() = saved;
            if (!own.empty())
                nBatches++;
        }
        EXPECT_EQ(1, nBatches) << c.lKind;
        // One cycle: its push reset and its batch (a pane switching on its
        // own made a cycle of its own, seven in all).
        EXPECT_EQ(2u, SentComposites().size()) << c.lKind;
        std::vector<std::string> codes;
        for (const std::string& part : SentParts(c.wPart))
        {
            // The six code characters start at offset 10, so a part needs at least 16 bytes before
            // they may be read.
            ASSERT_GE(part.size(), 16u);
            codes.push_back(std::string(&part[10], 6));
        }
        // Sorted, since the order of the parts within the batch is not what is tested. Comparing
        // whole lists still finds a security asked twice or left out: the turned page must ask for
        // exactly the shares with index 6 to 11.
        std::sort(codes.begin(), codes.end());
        const std::vector<std::string> shares = rankingtest::ShareCodes();
        const std::vector<std::string> expected(shares.begin() + 6, shares.begin() + 12);
        EXPECT_EQ(expected, codes) << c.lKind;
        // Closes this case's page before the next case opens its own, so that a page left from the
        // first case cannot add requests to the second.
        pView->GetParentFrame()->DestroyWindow();
    }
}

TEST_F(RankingPage, FewerSecuritiesThanPanesFillOnlyThatManyAndDoNotTurn)
{
    LayoutOption option("2*3");
    CViewMulti* pView = OpenPage();
    ASSERT_NE(nullptr, pView);
    std::vector<StockEntry*> list = Shares(4);
    StockInfoRecord record;
    record.lValue = 96;
    record.key = list[2]->m_key;
    ASSERT_TRUE(pView->ShowSecurities(&record, list.data(), (int)list.size()));
    ASSERT_EQ(4, pView->GetFilledPaneCount());
    EXPECT_EQ(2, pView->GetStartIndex()) << "the record's security comes first";
    // The list is read as a ring from index 2: entries 2 and 3, then 0 and 1. Four securities fill
    // four of the six panes, and none is repeated to fill the rest.
    const char* apszShown[] = { "600002", "600003", "600000", "600001" };
    for (int k = 0; k < 4; k++)
        EXPECT_EQ(apszShown[k], PaneCode(pView->GetFilledPane(k))) << k;
    // The four securities are on show already, so there is no further page to turn to. Both
    // directions are tried, because a wrap in either would change the first pane.
    for (UINT nKey : { (UINT)VK_NEXT, (UINT)VK_PRIOR })
    {
        pView->GetFilledPane(0)->SendMessage(WM_KEYDOWN, nKey, 1);
        EXPECT_EQ(2, pView->GetStartIndex()) << nKey;
        EXPECT_EQ("600002", PaneCode(pView->GetFilledPane(0))) << nKey;
    }
}

TEST_F(RankingPage, TheTitleFollowsTheLayout)
{
    CViewMulti* pView = OpenPage();
    ASSERT_NE(nullptr, pView);
    StockInfoRecord record = RankingRecord(0x1101);
    ASSERT_EQ(1, pView->ShowRecordPage(&record));
    const CString strMarket = GetDisplaySettings()->GetMarketTypeName(&record);
    // With an empty market name the next check would pass on the fixed ending alone and say
    // nothing about the name.
    ASSERT_FALSE(strMarket.IsEmpty());
    EXPECT_STREQ(strMarket + "综合排名", pView->GetPageTitle());
    const struct
    {
        DWORD dwLayout;
        const char* pszTitle;
    } titles[] = {
        { MULTI_LAYOUT_SECURITIES, "多股票组合" }, { MULTI_LAYOUT_PERIODS, "多周期组合" },
        { MULTI_LAYOUT_TRENDS, "多分时组合" },     { 0, "多图组合" }, { 4096, "多图组合" },
    };
    for (const auto& t : titles)
    {
        // Setting the layout word is enough to change the title, without rebuilding panes. Both 0
        // and 4096, which name none of the layouts above, fall back to the general title.
        pView->SetLayoutWord(t.dwLayout);
        EXPECT_STREQ(t.pszTitle, pView->GetPageTitle()) << t.dwLayout;
    }
}

TEST_F(RankingPage, TheSecuritiesCommandWithoutAListTakesTheRecordsSubMarket)
{
    LayoutOption option("2*3");
    CViewMulti* pView = OpenPage();
    ASSERT_NE(nullptr, pView);
    ASSERT_NE(nullptr, g_pageCommandHooks.pfnShowSecuritiesPage);
    StockInfoRecord record;
    record.lValue = 105;
    record.lKindWord = 0x30006;
    record.key = charttest::Key(0x1101, "600003");
    // An empty list makes the command collect the securities itself from the record's sub-market.
    // 600003 is the fourth code there, hence the start index 3, and the six panes show indexes 3
    // to 8 without a wrap.
    CPtrArray none;
    ASSERT_EQ(1, g_pageCommandHooks.pfnShowSecuritiesPage(pView, &record, &none));
    ASSERT_EQ(6, pView->GetFilledPaneCount());
    EXPECT_EQ(3, pView->GetStartIndex());
    for (int k = 0; k < 6; k++)
    {
        EXPECT_EQ(rankingtest::ShareCodes()[3 + k], PaneCode(pView->GetFilledPane(k))) << k;
        // A K-line record keeps its kind and its period (6, days).
        EXPECT_EQ(105, pView->GetFilledPane(k)->m_record.lValue);
        // Just the low byte is the period, so the mask drops the higher bits that 0x30006 also
        // carries.
        EXPECT_EQ(6, pView->GetFilledPane(k)->m_record.lKindWord & 0xFF);
    }
    // Not the multi-window page: nothing.
    CViewCutPage other;
    // The hook is given any page view and must tell the multi-window page by its class; for
    // another one it returns 0.
    EXPECT_EQ(0, g_pageCommandHooks.pfnShowSecuritiesPage(&other, &record, &none));
}

namespace {

// Runs a store through a real archive and returns the bytes it produced, so that a test can load
// them into another page.
template <class Write> std::string StoreBytes(Write write)
{
    CMemFile file;
    {
        // The archive buffers its output and flushes when it is destroyed. The inner block ends it
        // before the length is taken; otherwise the last bytes could still be in the buffer.
        CArchive ar(&file, CArchive::store);
        write(ar);
    }
    std::string bytes((size_t)file.GetLength(), '\0');
    file.SeekToBegin();
    // An empty string has no first byte to read into, so nothing is read when the writer stored
    // nothing.
    if (!bytes.empty())
        file.Read(&bytes[0], (UINT)bytes.size());
    return bytes;
}

// Reads the bytes; the number left unread.
template <class Read> int LoadBytes(const std::string& bytes, Read read)
{
    CMemFile file;
    file.Write(bytes.data(), (UINT)bytes.size());
    // Writing leaves the file position at the end, so a load without this step would find no data.
    file.SeekToBegin();
    int nLeft = 0;
    {
        CArchive ar(&file, CArchive::load);
        read(ar);
        // Read one byte at a time until the archive has no more. A result above 0 means the reader
        // took fewer bytes than the writer stored, which in a page file would shift whatever
        // follows.
        BYTE c;
        while (ar.Read(&c, 1) == 1)
            nLeft++;
    }
    return nLeft;
}

} // namespace

TEST_F(RankingPage, APageFileBringsTheLayoutBackOrNoPanes)
{
    LayoutOption option("2*3");
    // The version is a global that storing and loading both go by, so it is set before the first
    // Serialize call.
    PageFileVersion = PAGE_FILE_VERSION;
    // Securities: the saved first security starts the page read back.
    CViewMulti* pSaved = OpenPage();
    ASSERT_NE(nullptr, pSaved);
    std::vector<StockEntry*> list = Shares(12);
    StockInfoRecord record;
    record.lValue = 96;
    // The page starts at index 5, not 0, so 600005 in the first pane after loading can come from
    // the saved security alone and not from the default start of the list.
    record.key = list[5]->m_key;
    ASSERT_TRUE(pSaved->ShowSecurities(&record, list.data(), (int)list.size()));
    const std::string securities = StoreBytes([&](CArchive& ar) { pSaved->Serialize(ar); });
    CViewMulti* pRead = OpenPage();
    ASSERT_NE(nullptr, pRead);
    EXPECT_EQ(0, LoadBytes(securities, [&](CArchive& ar) { pRead->Serialize(ar); }));
    EXPECT_EQ(MULTI_LAYOUT_SECURITIES, pRead->GetLayoutWord());
    ASSERT_NE(nullptr, pRead->GetSplitter());
    ASSERT_EQ(6, pRead->GetFilledPaneCount());
    EXPECT_EQ("600005", PaneCode(pRead->GetFilledPane(0)));

    // The ranking comes back as nine grids.
    CViewMulti* pRanking = OpenPage();
    StockInfoRecord ranking = RankingRecord(0x1101);
    ASSERT_EQ(1, pRanking->ShowRecordPage(&ranking));
    const std::string rankingBytes = StoreBytes([&](CArchive& ar) { pRanking->Serialize(ar); });
    CViewMulti* pRankingRead = OpenPage();
    EXPECT_EQ(0, LoadBytes(rankingBytes, [&](CArchive& ar) { pRankingRead->Serialize(ar); }));
    EXPECT_EQ(MULTI_LAYOUT_RANKING, pRankingRead->GetLayoutWord());
    ASSERT_NE(nullptr, pRankingRead->GetSplitter());
    EXPECT_EQ(3, pRankingRead->GetSplitter()->GetRowCount());
    EXPECT_NE(nullptr, DYNAMIC_DOWNCAST(CPimGridTableSpe, pRankingRead->GetSplitter()->GetPane(2, 2)));

    // A saved security "000000", and a layout word the page cannot show: no panes.
    StockEntry zero;
    zero.m_key = charttest::Key(0x1101, "000000");
    StockEntry* apZero[] = { &zero, list[0] };
    StockInfoRecord zeroRecord;
    zeroRecord.lValue = 96;
    zeroRecord.key = zero.m_key;
    CViewMulti* pZero = OpenPage();
    ASSERT_TRUE(pZero->ShowSecurities(&zeroRecord, apZero, 2));
    // Makes sure the saved bytes really hold the code under test; otherwise the empty page below
    // could have another cause.
    ASSERT_EQ("000000", std::string(pZero->GetSavedFirstSecurity().GetCode()));
    const std::string zeroBytes = StoreBytes([&](CArchive& ar) { pZero->Serialize(ar); });
    CViewMulti* pOther = OpenPage();
    pOther->SetLayoutWord(4096);
    const std::string otherBytes = StoreBytes([&](CArchive& ar) { pOther->Serialize(ar); });
    // Both files must be read to their last byte although no panes result: giving up half way
    // would leave bytes behind for the next reader.
    for (const std::string* pBytes : { &zeroBytes, &otherBytes })
    {
        CViewMulti* pEmpty = OpenPage();
        EXPECT_EQ(0, LoadBytes(*pBytes, [&](CArchive& ar) { pEmpty->Serialize(ar); }));
        EXPECT_EQ(nullptr, pEmpty->GetSplitter());
        EXPECT_EQ(0, pEmpty->GetFilledPaneCount());
    }
}

TEST_F(RankingPage, ForwardExRightsTwiceSwitchesThemOffAgain)
{
    LayoutOption option("2*3");
    CViewMulti* pView = OpenPage();
    ASSERT_NE(nullptr, pView);
    std::vector<StockEntry*> list = Shares(6);
    StockInfoRecord record;
    record.lValue = 96;
    record.key = list[0]->m_key;
    ASSERT_TRUE(pView->ShowSecurities(&record, list.data(), (int)list.size()));
    CPublicData* pData = GetDisplaySettings();
    // The option words are shared by the process, so the bits checked below are cleared first:
    // 0xC0000 in the first word and 0x60000 in the second.
    pData->ClearOptionBits(0x40000 | 0x80000, 0x20000 | 0x40000);
    // The command as a pane receives it from the frame's routing.
    CWnd* pPane = pView->GetFilledPane(3);
    const struct
    {
        UINT nCommand;
        DWORD dwFirst;   // 0x40000 | 0x80000 of the first word
        DWORD dwSecond;  // 0x20000 | 0x40000 of the second word
    } steps[] = {
        { 29925, 0x40000, 0x20000 }, { 29925, 0, 0 },        { 29926, 0xC0000, 0x40000 },
        { 29925, 0x40000, 0x20000 }, { 29928, 0, 0 },
    };
    // 29925 sets its bits, and the same command again clears them. 29926 sets 0xC0000 and 0x40000;
    // 29925 after it replaces that choice, dropping 0x80000, instead of adding to it; 29928 clears
    // both words. The last step therefore also leaves the shared settings with these bits off.
    for (const auto& step : steps)
    {
        pPane->SendMessage(WM_COMMAND, step.nCommand, 0);
        EXPECT_EQ(step.dwFirst, pData->GetDisplayOptions() & 0xC0000) << step.nCommand;
        EXPECT_EQ(step.dwSecond, pData->GetDisplayOptions2() & 0x60000) << step.nCommand;
    }
}

TEST_F(RankingPage, ThePeriodsLayoutShowsTheTrendThenPeriodsTwoToEight)
{
    CViewMulti* pView = OpenPage();
    ASSERT_NE(nullptr, pView);
    StockInfoRecord record;
    record.lValue = 105;
    record.key = charttest::Key(0x1101, "600004");
    ASSERT_TRUE(pView->ShowPeriods(&record));
    EXPECT_STREQ("多周期组合", pView->GetPageTitle());
    ASSERT_EQ(2, pView->GetSplitter()->GetRowCount());
    ASSERT_EQ(4, pView->GetSplitter()->GetColumnCount());
    ASSERT_EQ(8, pView->GetFilledPaneCount());
    EXPECT_EQ(96, pView->GetFilledPane(0)->m_record.lValue) << "the trend first";
    // Pane k shows period k + 1, from pane 1 with period 2 to pane 7 with period 8. In the 2 x 4
    // splitter pane 5 is row 5 / 4 = 1, column 5 % 4 = 1.
    for (int k = 1; k < 8; k++)
    {
        CViewMulti* pPane = pView->GetFilledPane(k);
        EXPECT_EQ(105, pPane->m_record.lValue) << k;
        EXPECT_EQ(k + 1, pPane->m_record.lKindWord & 0xFF) << k;
        EXPECT_EQ("600004", PaneCode(pPane)) << k;
        EXPECT_EQ(pView->GetFilledPane(k), pView->GetSplitter()->GetPane(k / 4, k % 4));
    }
    // One cycle asks for all eight.
    EXPECT_TRUE(testsupport::PumpUntil([] { return !IsRequestBatchWaiting(); }, "the page's cycle sent"));
    // Seven and not eight, because the first pane shows the trend and does not ask with the K-line
    // packet.
    EXPECT_EQ(7u, SentParts(0x0402).size()) << "seven K-line requests";
}

TEST_F(RankingPage, DownOnALastRowEntersTheRankingBelow)
{
    CViewMulti* pView = OpenPage();
    ASSERT_NE(nullptr, pView);
    StockInfoRecord record = RankingRecord(0x1101);
    ASSERT_EQ(1, pView->ShowRecordPage(&record));
    ASSERT_EQ(1u, SentRankings().size());
    Deliver(pView, AllBlocks(AdvanceRequestIndex(0), 3, 0));
    ST_SplitterWnd* pSplitter = pView->GetSplitter();
    // Two grids in the same column, items 1 and 4. The page has to find the neighbour below by
    // itself, where the grid's own test names both grids in the call.
    CPimGridTableSpe* pUpper = DYNAMIC_DOWNCAST(CPimGridTableSpe, pSplitter->GetPane(0, 1));
    CPimGridTableSpe* pLower = DYNAMIC_DOWNCAST(CPimGridTableSpe, pSplitter->GetPane(1, 1));
    ASSERT_NE(nullptr, pUpper);
    ASSERT_NE(nullptr, pLower);
    ASSERT_EQ(3, pUpper->GetRowCount() - pUpper->GetFixedRowCount());
    pUpper->SetFocus();
    // Data rows count from 1 below the heading row, so with three of them row 3 is the last.
    pUpper->SetFocusCell(3, 0);
    // The keys as the grid with the focus receives them.
    pUpper->SendMessage(WM_KEYDOWN, VK_DOWN, 1);
    EXPECT_EQ(1, pLower->GetFocusCell().row) << "the first data row of the ranking below";
    EXPECT_EQ(-1, pUpper->GetFocusCell().row);
    EXPECT_EQ(pLower->m_hWnd, ::GetFocus());
    pLower->SendMessage(WM_KEYDOWN, VK_UP, 1);
    EXPECT_EQ(3, pUpper->GetFocusCell().row) << "Up on the first data row: the last row above";
    EXPECT_EQ(-1, pLower->GetFocusCell().row);
    // Down inside a grid stays in it.
    pUpper->SetFocusCell(1, 0);
    pUpper->SendMessage(WM_KEYDOWN, VK_DOWN, 1);
    EXPECT_EQ(2, pUpper->GetFocusCell().row);
    EXPECT_EQ(-1, pLower->GetFocusCell().row);
}

TEST_F(RankingPage, PageKeysOfThePeriodsPageShowTheNeighbourSecurityInEveryPane)
{
    CViewMulti* pView = OpenPage();
    ASSERT_NE(nullptr, pView);
    StockInfoRecord record;
    record.lValue = 105;
    record.key = charttest::Key(0x1101, "600004");
    ASSERT_TRUE(pView->ShowPeriods(&record));
    ASSERT_EQ(8, pView->GetFilledPaneCount());
    const struct
    {
        UINT nKey;
        const char* pszKey;
        const char* pszCode;
    } steps[] = {
        { VK_NEXT, "PageDown", "600005" }, { VK_NEXT, "PageDown", "600006" }, { VK_PRIOR, "PageUp", "600005" },
        { VK_HOME, "Home", "600005" },     { VK_END, "End", "600005" },
    };
    // The security goes 600004, 600005, 600006 and back to 600005; Home and End then leave it
    // there, since this layout turns by neighbours and has no start index to jump to.
    for (const auto& step : steps)
    {
        // The key as a pane with the focus receives it.
        pView->GetFilledPane(3)->SendMessage(WM_KEYDOWN, step.nKey, 1);
        for (int k = 0; k < 8; k++)
            EXPECT_EQ(step.pszCode, PaneCode(pView->GetFilledPane(k))) << step.pszKey << " pane " << k;
        // The page's own record moves together with the panes, so the next key steps from the
        // security now shown.
        EXPECT_EQ(step.pszCode, std::string(pView->m_record.key.szCode, 6)) << step.pszKey;
        // Each pane keeps its period.
        EXPECT_EQ(96, pView->GetFilledPane(0)->m_record.lValue) << step.pszKey;
        EXPECT_EQ(8, pView->GetFilledPane(7)->m_record.lKindWord & 0xFF) << step.pszKey;
    }
}

TEST_F(RankingPage, TheVolumeRatioAndAmountRankingsTakeTheColourAfterFlat)
{
    CViewMulti* pView = OpenPage();
    ASSERT_NE(nullptr, pView);
    StockInfoRecord record = RankingRecord(0x1101);
    ASSERT_EQ(1, pView->ShowRecordPage(&record));
    ASSERT_EQ(1u, SentRankings().size());
    Deliver(pView, AllBlocks(AdvanceRequestIndex(0), 3, 0));
    LineStyleItem* pAfterFlat = GetDisplaySettings()->FindColorItem(12);
    ASSERT_NE(nullptr, pAfterFlat);
    // Guards the lookup by number: if the colour table were reordered, item 12 would be another
    // colour and the checks below would compare with the wrong one.
    ASSERT_STREQ("总手;手数", pAfterFlat->m_strName) << "the item after 平盘 in the colour table";
    for (int n = 0; n < RANKING_KINDS; n++)
    {
        CPimGridTableSpe* pGrid = pView->GetRankingTable().GetItem(n)->pGrid;
        ASSERT_NE(nullptr, pGrid);
        ColumnRecord* pColumn = pGrid->GetColumnRecord(2);
        ASSERT_NE(nullptr, pColumn) << n;
        // Addresses are compared, not colour values: the column points at the colour inside the
        // settings item, so a changed scheme shows at the next paint without setting up the grid
        // again. Rankings 7 and 8 take this colour, 0 to 6 do not.
        if (n >= 7)
            EXPECT_EQ(&pAfterFlat->m_crColor, pColumn->textColor) << n;
        else
            EXPECT_NE(&pAfterFlat->m_crColor, pColumn->textColor) << n;
        // The heading mask (kind, item bits, sign handling) by the ranking.
        EXPECT_EQ(n >= 7 ? 0x20175u : 0x20875u, pColumn->GetMask()) << n;
    }
}

namespace {

struct ShownMenu
{
    HWND hOwner = NULL;
    std::vector<std::string> items;
    int nCalls = 0;
};
// At file scope because the hook is a plain function and has no parameter through which a test
// could hand it its own record.
ShownMenu s_shownMenu;

// Stands in for showing the menu: it notes the owner and the item texts and returns at once, so no
// menu loop waits for a user. The call count adds up, while the items are those of the latest
// call.
UINT RecordMenu(CWnd* pOwner, HMENU hMenu, int, int, DWORD)
{
    s_shownMenu.nCalls++;
    s_shownMenu.hOwner = pOwner != NULL ? pOwner->m_hWnd : NULL;
    s_shownMenu.items.clear();
    for (int i = 0; i < ::GetMenuItemCount(hMenu); i++)
    {
        // Starts empty, so an item without text, such as a separator, is recorded as an empty
        // string and still counts in the comparison.
        char sz[128] = "";
        ::GetMenuStringA(hMenu, (UINT)i, sz, sizeof(sz), MF_BYPOSITION);
        s_shownMenu.items.push_back(sz);
    }
    return 0;
}

} // namespace

TEST_F(RankingPage, TheRightButtonOnARankingShowsThePageMenuForTheFrame)
{
    CKqChildFrame* pFrame = NULL;
    CViewMulti* pView = OpenPage(&pFrame);
    ASSERT_NE(nullptr, pView);
    StockInfoRecord record = RankingRecord(0x1101);
    ASSERT_EQ(1, pView->ShowRecordPage(&record));
    ASSERT_EQ(1u, SentRankings().size());
    Deliver(pView, AllBlocks(AdvanceRequestIndex(0), 3, 0));
    CPimGridTableSpe* pGrid = pView->GetRankingTable().GetItem(4)->pGrid;
    ASSERT_NE(nullptr, pGrid);
    RECT rcCell;
    ASSERT_TRUE(pGrid->GetCellRect(2, 0, &rcCell));
    // The record is static and may hold an earlier menu, so it is reset before the hook is set.
    s_shownMenu = ShownMenu();
    ThemedMenuHook pfnOld = SetThemedMenuHook(&RecordMenu);
    // The middle of a data cell in the grid's client coordinates, so the click falls on a row that
    // names a security and not on the heading or a border.
    const CPoint pt((rcCell.left + rcCell.right) / 2, (rcCell.top + rcCell.bottom) / 2);
    pGrid->SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(pt.x, pt.y));
    pGrid->SendMessage(WM_RBUTTONUP, 0, MAKELPARAM(pt.x, pt.y));
    // Put back before the first ASSERT that follows: a failure there returns from the test and
    // would otherwise leave the hook in place for later tests.
    SetThemedMenuHook(pfnOld);
    ASSERT_EQ(1, s_shownMenu.nCalls);
    EXPECT_EQ(pFrame->m_hWnd, s_shownMenu.hOwner) << "the page frame takes the choice";
    const std::vector<std::string> expected = { "返回\tEsc", "分时走势\tF5", "技术分析", "个股资料\tF10",
                                                "所属板块...\tCtrl+R", "加入到板块" };
    EXPECT_EQ(expected, s_shownMenu.items);
}

namespace {

// The quote page the multi-window page opens: it records its switches.
class RecordingQuote : public CViewCutPage
{
    DECLARE_DYNCREATE(RecordingQuote)
public:
    // The framework creates the quote page from its runtime class, so the test has no pointer to
    // it. A list shared by the class lets the test read the switches anyway; it outlives a test
    // and holds copies of the records.
    static std::vector<StockInfoRecord>& Switches()
    {
        static std::vector<StockInfoRecord> s_switches;
        return s_switches;
    }
    // Records the switch and reports success without building a page. A call without a record is
    // answered with 1 as well but not recorded.
    short SwitchPage(StockInfoRecord* pInfo, int, int, int, int) override
    {
        if (pInfo != NULL)
            Switches().push_back(*pInfo);
        return 1;
    }
    void LayoutPage(RECT, int) override {}
    void ReloadData() override {}
};

IMPLEMENT_DYNCREATE(RecordingQuote, CViewCutPage)

} // namespace

TEST_F(RankingPage, EnterAndADoubleClickOnAPaneOpenTheQuotePageOfItsSecurity)
{
    LayoutOption option("2*3");
    m_pApp->m_pDocManager = new CKqDocManager;
    CKqMultiDocTemplate* pTemplate = new CKqMultiDocTemplate(0, RUNTIME_CLASS(CKqDoc), RUNTIME_CLASS(CKqChildFrame),
                                                             RUNTIME_CLASS(RecordingQuote));
    m_pApp->m_pDocManager->AddDocTemplate(pTemplate);
    // Registered under -1, this template is what the page's open command finds, so the page it
    // opens is a RecordingQuote.
    CKqDocManager::RegisterPageTemplate(-1, pTemplate);
    // The list is static, and the exact counts 1 and 2 below hold only when it starts empty.
    RecordingQuote::Switches().clear();
    CKqChildFrame* pFrame = NULL;
    CViewMulti* pView = OpenPage(&pFrame);
    ASSERT_NE(nullptr, pView);
    std::vector<StockEntry*> list = Shares(12);
    StockInfoRecord record;
    record.lValue = 96;
    record.key = list[0]->m_key;
    ASSERT_TRUE(pView->ShowSecurities(&record, list.data(), (int)list.size()));

    pView->GetFilledPane(2)->SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(20, 20));
    ASSERT_EQ(1u, RecordingQuote::Switches().size());
    EXPECT_EQ(96, RecordingQuote::Switches()[0].lValue);
    EXPECT_EQ("600002", std::string(RecordingQuote::Switches()[0].key.szCode, 6));

    // Enter in the current pane: as its double click.
    m_pMain->MDIActivate(pFrame);
    // Opening the quote page moved the activation away, so the frame is activated again and pane 4
    // made its active view before Enter is sent. A pane other than the one double-clicked shows
    // that Enter follows the current pane.
    pFrame->SetActiveView(pView->GetFilledPane(4), FALSE);
    pView->GetFilledPane(4)->SendMessage(WM_KEYDOWN, VK_RETURN, 1);
    ASSERT_EQ(2u, RecordingQuote::Switches().size());
    EXPECT_EQ("600004", std::string(RecordingQuote::Switches()[1].key.szCode, 6));
    // The template map is not part of the application object that TearDown destroys, so it is
    // emptied here; the next test must not find this test's template.
    ClearPageTemplateMap();
}

TEST_F(RankingPage, FiveOnARankingAndF3InAPeriodsPaneOpenTheQuotePage)
{
    m_pApp->m_pDocManager = new CKqDocManager;
    CKqMultiDocTemplate* pTemplate = new CKqMultiDocTemplate(0, RUNTIME_CLASS(CKqDoc), RUNTIME_CLASS(CKqChildFrame),
                                                             RUNTIME_CLASS(RecordingQuote));
    m_pApp->m_pDocManager->AddDocTemplate(pTemplate);
    CKqDocManager::RegisterPageTemplate(-1, pTemplate);
    // Counts the template's documents, one for each quote page opened, by walking its document
    // list.
    auto quotePages = [&] {
        int n = 0;
        for (POSITION pos = pTemplate->GetFirstDocPosition(); pos != NULL; n++)
            pTemplate->GetNextDoc(pos);
        return n;
    };
    CKqChildFrame* pFrame = NULL;
    CViewMulti* pView = OpenPage(&pFrame);
    ASSERT_NE(nullptr, pView);
    StockInfoRecord record = RankingRecord(0x1101);
    ASSERT_EQ(1, pView->ShowRecordPage(&record));
    ASSERT_EQ(1u, SentRankings().size());
    Deliver(pView, AllBlocks(AdvanceRequestIndex(0), 3, 0));
    CPimGridTableSpe* pGrid = pView->GetRankingTable().GetItem(0)->pGrid;
    ASSERT_NE(nullptr, pGrid);
    pGrid->SetFocus();
    pGrid->SetFocusCell(2, 0);
    pGrid->SendMessage(WM_KEYDOWN, VK_F5, 1);
    EXPECT_EQ(1, quotePages()) << "F5 on a ranking row opens the quote page";
    // Remembers how many switches there are so far; this number is also the index of the first one
    // that F3 adds. Working with the difference keeps the test independent of what the list held
    // before.
    const int nAfterRanking = (int)RecordingQuote::Switches().size();

    // F3 in a pane of the periods page: the quote page with the pane's
    // security and period.
    m_pMain->MDIActivate(pFrame);
    StockInfoRecord periods;
    periods.lValue = 105;
    periods.key = charttest::Key(0x1101, "600004");
    ASSERT_TRUE(pView->ShowPeriods(&periods));
    pView->GetFilledPane(5)->SendMessage(WM_KEYDOWN, VK_F3, 1);
    // The quote page switches to the pane's record, then takes F3 itself
    // (which may switch it again).
    ASSERT_GT(RecordingQuote::Switches().size(), (size_t)nAfterRanking);
    // The first switch after the remembered count is the one carrying the pane's record; the
    // ASSERT before it makes sure the index exists.
    const StockInfoRecord shown = RecordingQuote::Switches()[nAfterRanking];
    EXPECT_EQ("600004", std::string(shown.key.szCode, 6));
    EXPECT_EQ(105, shown.lValue);
    EXPECT_EQ(6, shown.lKindWord & 0xFF) << "the sixth pane's period";
    ClearPageTemplateMap();
}

TEST_F(RankingPage, TheKeyboardWizardsSecurityGoesToEveryPaneOfThePeriodsPage)
{
    CViewMulti* pView = OpenPage();
    ASSERT_NE(nullptr, pView);
    StockInfoRecord record;
    record.lValue = 105;
    record.key = charttest::Key(0x1101, "600004");
    ASSERT_TRUE(pView->ShowPeriods(&record));
    DragDataParam* pChoice = GetDragData();
    // The drag data is one shared object, so an earlier choice is removed before the text and the
    // key are set.
    pChoice->Clear();
    pChoice->SetText("N600009");
    pChoice->key = charttest::Key(0x1101, "600009");
    // The wizard's Enter reaches a pane as a key with the wizard's key data.
    pView->GetFilledPane(6)->SendMessage(WM_KEYDOWN, VK_RETURN, WIZARD_KEY_DATA);
    for (int k = 0; k < 8; k++)
        EXPECT_EQ("600009", PaneCode(pView->GetFilledPane(k))) << k;
    EXPECT_EQ("600009", std::string(pView->m_record.key.szCode, 6));

    // A quick number ("81") is not a security for the panes.
    pChoice->Clear();
    // The key below is a valid security, so it is the text that must make the page refuse: the
    // panes stay at 600009 and do not take 600001.
    pChoice->SetText("81");
    pChoice->key = charttest::Key(0x1101, "600001");
    pView->GetFilledPane(6)->SendMessage(WM_KEYDOWN, VK_RETURN, WIZARD_KEY_DATA);
    EXPECT_EQ("600009", PaneCode(pView->GetFilledPane(0)));
    // Leaves no choice behind in the shared object for a later test.
    pChoice->Clear();
}
