// A page frame's answers reaching its page views: a page view takes the
// parts of a received packet together, once a packet, and its report grid
// sees the same parts in the same order as a view of one message a part;
// a page view that goes before the packet's parts are handed is skipped.
// The page table's grid takes the view's parts together once the view has
// handed them all, through its window procedure, not as messages.
// A board pushed large compressed answers at a feed's pace takes every one
// of them, however many; a flood faster than the inflation rate is cut and
// taken again once the rate has refilled.
#include <gtest/gtest.h>
#include "base/CommEventRecord.h"
#include "base/RegisteredMessages.h"
#include "chart/pageview/ViewCutPage.h"
#include "chart/views/ViewReport.h"
#include "fw/MDIFrameWnd.h"
#include "grid/KqGridTable.h"
#include "grid/tablewnd/TableBaseWnd.h"
#include "market/AnswerPacket.h"
#include "market/PacketHead.h"
#include "pages/KqChildFrame.h"
#include "pages/KqDoc.h"
#include "support/AnswerPackets.h"
#include "CommDataMessages.h"
#include <string.h>
#include <vector>

// The program's own g_pfnInflationClock, put back after a test replaced it.
static const InflationClockFn s_pfnProgramInflationClock = g_pfnInflationClock;

namespace {

using testsupport::Answer;
using testsupport::Composite;
using testsupport::Compressed;

typedef std::vector<BYTE> Packet;

// A part as a view saw it: the message's wParam, the part's type, length
// and place.
struct Seen
{
    WPARAM wParam;
    WORD wType;
    long lLength;
    const BYTE* pPacket;
};

// What the report grids were handed, in order (the grids' answer filter
// notes each packet and lets none further); the page view to destroy at
// the given count.
std::vector<const void*> g_gridSeen;
CWnd* g_pDestroyAt = NULL;
size_t g_nDestroyAt = 0;
// For each part the grids were handed: how many answers the page view
// below had been handed by then.
class BatchNotingPage;
BatchNotingPage* g_pCountingPage = NULL;
std::vector<int> g_gridDispatched;
int DispatchedOf(BatchNotingPage* pPage);

BOOL NoteGridAnswer(const void* pPacket)
{
    g_gridSeen.push_back(pPacket);
    g_gridDispatched.push_back(g_pCountingPage != NULL ? DispatchedOf(g_pCountingPage) : -1);
    if (g_pDestroyAt != NULL && g_gridSeen.size() == g_nDestroyAt)
    {
        CWnd* pWnd = g_pDestroyAt;
        g_pDestroyAt = NULL;
        pWnd->DestroyWindow();
    }
    return FALSE;
}

// The inflation rate's clock, in milliseconds, as a test moves it.
ULONGLONG g_ullInflationClock = 0;
ULONGLONG InflationClock()
{
    return g_ullInflationClock;
}

// A page view noting how many parts each call handed it.
class BatchNotingPage : public CViewCutPage
{
public:
    std::vector<int> m_calls;
    std::vector<WPARAM> m_params;
    void OnViewCommDataParts(WPARAM wParam, const CommEventRecord* pParts, int nParts) override
    {
        m_calls.push_back(nParts);
        m_params.push_back(wParam);
        CViewCutPage::OnViewCommDataParts(wParam, pParts, nParts);
    }
    int m_nDispatched = 0;
    int DispatchData(WPARAM wParam, LPARAM lParam) override
    {
        m_nDispatched++;
        return CViewCutPage::DispatchData(wParam, lParam);
    }
};

int DispatchedOf(BatchNotingPage* pPage)
{
    return pPage->m_nDispatched;
}

// A view of one message a part: what it saw.
class MessageView : public CView
{
public:
    std::vector<Seen> m_seen;

protected:
    void OnDraw(CDC*) override {}
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == g_nMsgCommData && g_nMsgCommData != 0)
        {
            const CommEventRecord* p = (const CommEventRecord*)lParam;
            WORD wType = 0;
            memcpy(&wType, p->pPacket, sizeof(wType));
            m_seen.push_back(Seen{ wParam, wType, p->lReceived, p->pPacket });
            return 0;
        }
        return CView::WindowProc(message, wParam, lParam);
    }
};

class ViewParts : public testing::Test
{
protected:
    void SetUp() override
    {
        RegisterProgramMessages();
        m_pMain = new CMDIFrameWnd;
        ASSERT_TRUE(m_pMain->Create(NULL, "main", WS_OVERLAPPEDWINDOW));
        m_pFrame = new CKqChildFrame;
        ASSERT_TRUE(m_pFrame->CMDIChildWnd::Create(NULL, "page", WS_CHILD | WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                                   CRect(0, 0, 820, 560), m_pMain));
        m_pDoc = new CKqDoc;
        m_pPage = MakePage(AFX_IDW_PANE_FIRST);
        ASSERT_NE(nullptr, m_pPage);
        m_pMessages = new MessageView;
        ASSERT_TRUE(m_pMessages->Create(NULL, NULL, WS_CHILD, CRect(0, 0, 10, 10), m_pFrame, AFX_IDW_PANE_FIRST + 9,
                                        NULL));
        m_pDoc->AddView(m_pMessages);
        m_pFrame->SetActiveView(m_pPage, FALSE);
        g_pfnGridAnswerFilter = &NoteGridAnswer;
        g_gridSeen.clear();
    }
    void TearDown() override
    {
        g_pfnGridAnswerFilter = NULL;
        g_pfnInflationClock = s_pfnProgramInflationClock;
        g_pDestroyAt = NULL;
        g_pCountingPage = NULL;
        // The document goes with its last view.
        if (m_pMain != NULL && m_pMain->m_hWnd != NULL)
            m_pMain->DestroyWindow();
    }
public:
    // A page view of the document showing a report table.
    template <class Page = BatchNotingPage>
    Page* MakePage(UINT nId)
    {
        Page* pPage = new Page;
        if (!pPage->Create(NULL, NULL, WS_CHILD | WS_VISIBLE, CRect(0, 0, 800, 500), m_pFrame, nId, NULL))
            return NULL;
        m_pDoc->AddView(pPage);
        StockInfoRecord board;
        board.lValue = 130;
        board.key.wMarketType = 0x1101;
        memcpy(board.key.szCode, "600000", 6);
        if (pPage->ShowTable(&board) == NULL || pPage->GetTableBaseWnd()->GetGridTable() == NULL)
            return NULL;
        return pPage;
    }
protected:
    void Deliver(const Packet& packet, long lLinkId = 0)
    {
        CommEventRecord record = {};
        record.lSize = sizeof(record);
        record.lLink = 0x5151;
        record.lLinkId = lLinkId;
        record.lEvent = COMM_EVENT_DATA;
        record.lValue = COMM_DATA_COMPLETE;
        record.lTotal = record.lReceived = (long)packet.size();
        record.pPacket = const_cast<BYTE*>(packet.data());
        m_pFrame->OnMarketLinkEvent(0, &record);
    }

    CMDIFrameWnd* m_pMain = NULL;
    CKqChildFrame* m_pFrame = NULL;
    CKqDoc* m_pDoc = NULL;
    BatchNotingPage* m_pPage = NULL;
    MessageView* m_pMessages = NULL;
};

} // namespace

// The page view's grid sees every part that a view of one message a part
// sees, in the same order and at the same place, and the page view takes
// them in one call for each block of bytes they sit in.
TEST_F(ViewParts, APageViewTakesAPacketsPartsOnceAndItsGridSeesThemAsAMessageViewDoes)
{
    std::vector<Packet> many;
    for (int i = 0; i < 300; i++)
        many.push_back(Answer(i % 3 == 0 ? 0x0301 : 0x0201, 28 + (i % 5) * 4));
    const Packet inner = Answer(0x0201, 60);
    const struct
    {
        const char* pszName;
        Packet packet;
        std::vector<int> calls;   // the parts of each call
    } cases[] = {
        { "a plain answer", Answer(0x0201, 28), { 1 } },
        { "a composite", Composite({ Answer(0x0203, 28), Answer(0x0301, 40), Answer(0x0201, 32) }), { 3 } },
        { "a compressed composite of 300", Compressed(Composite(many)), { 300 } },
        { "a compressed answer inside a compressed composite",
          Compressed(Composite({ Compressed(inner), Answer(0x0203, 28), Answer(0x0301, 32) })), { 1, 2 } },
    };
    int nAnswers = m_pPage->GetTableBaseWnd()->m_nAnswers;
    for (const auto& c : cases)
    {
        m_pPage->m_calls.clear();
        m_pPage->m_params.clear();
        m_pMessages->m_seen.clear();
        g_gridSeen.clear();
        Deliver(c.packet);
        EXPECT_EQ(c.calls, m_pPage->m_calls) << c.pszName;
        // The same wParam as the message view's.
        for (WPARAM wParam : m_pPage->m_params)
            EXPECT_EQ(m_pMessages->m_seen.at(0).wParam, wParam) << c.pszName;
        ASSERT_EQ(m_pMessages->m_seen.size(), g_gridSeen.size()) << c.pszName;
        for (size_t i = 0; i < g_gridSeen.size(); i++)
            EXPECT_EQ((const void*)m_pMessages->m_seen[i].pPacket, g_gridSeen[i]) << c.pszName << " " << i;
        nAnswers += (int)g_gridSeen.size();
        EXPECT_EQ(nAnswers, m_pPage->GetTableBaseWnd()->m_nAnswers) << c.pszName;
    }
    // An answer handed outside a link event reaches the page view at once.
    m_pPage->m_calls.clear();
    g_gridSeen.clear();
    const Packet single = Answer(0x0201, 28);
    CommEventRecord record = {};
    record.lSize = sizeof(record);
    record.lValue = COMM_DATA_COMPLETE;
    record.lTotal = record.lReceived = (long)single.size();
    record.pPacket = const_cast<BYTE*>(single.data());
    m_pFrame->DistributeAnswer(record);
    EXPECT_EQ(std::vector<int>{ 1 }, m_pPage->m_calls);
    EXPECT_EQ(std::vector<const void*>{ single.data() }, g_gridSeen);
}

// A second page view destroyed while the first takes the parts (by the
// first one's grid at its 40th part) is skipped; the first takes them all.
TEST_F(ViewParts, APageViewDestroyedWhileAnotherTakesThePartsIsSkipped)
{
    BatchNotingPage* pSecond = MakePage(AFX_IDW_PANE_FIRST + 1);
    ASSERT_NE(nullptr, pSecond);
    g_pfnGridAnswerFilter = &NoteGridAnswer;   // a new table installs the program's
    std::vector<Packet> many;
    for (int i = 0; i < 100; i++)
        many.push_back(Answer(0x0201, 28));
    const Packet packet = Compressed(Composite(many));
    Deliver(packet);
    EXPECT_EQ(200u, g_gridSeen.size()) << "both page views";
    g_gridSeen.clear();
    m_pPage->m_calls.clear();
    // The page views are handed the parts in the document's order.
    BatchNotingPage* pFirst = m_pPage;
    POSITION pos = m_pDoc->GetFirstViewPosition();
    if (m_pDoc->GetNextView(pos) != m_pPage)
        std::swap(pFirst, pSecond);
    pSecond->m_calls.clear();
    g_pDestroyAt = pSecond;
    g_nDestroyAt = 40;
    Deliver(packet);
    EXPECT_EQ(100u, g_gridSeen.size());
    EXPECT_EQ(std::vector<int>{ 100 }, pFirst->m_calls);
    EXPECT_EQ(nullptr, g_pDestroyAt);
    EXPECT_EQ(200u, m_pMessages->m_seen.size());
}

// The grid of the page view's table is handed the packet's parts together
// once the view has handed them all, in their order, as the message view
// sees them; none reaches it as a "PIM Comm Data" message. An answer handed
// outside a link event reaches it at once, through its window procedure.
TEST_F(ViewParts, TheTablesGridTakesTheViewsPartsTogetherWithoutAMessage)
{
    std::vector<Packet> many;
    for (int i = 0; i < 300; i++)
        many.push_back(Answer(i % 3 == 0 ? 0x0301 : 0x0201, 28 + (i % 5) * 4));
    const Packet packet = Compressed(Composite(many));
    CKqGridTable* pGrid = m_pPage->GetTableBaseWnd()->GetGridTable();
    ASSERT_NE(nullptr, pGrid);
    g_pCountingPage = m_pPage;
    g_gridDispatched.clear();
    m_pPage->m_nDispatched = 0;
    {
        CommDataMessages messages(pGrid->m_hWnd);
        ASSERT_TRUE(messages.IsOn());
        Deliver(packet);
        EXPECT_EQ(0, messages.Count());
    }
    ASSERT_EQ(300u, m_pMessages->m_seen.size());
    ASSERT_EQ(300u, g_gridSeen.size());
    for (size_t i = 0; i < g_gridSeen.size(); i++)
        EXPECT_EQ((const void*)m_pMessages->m_seen[i].pPacket, g_gridSeen[i]) << i;
    EXPECT_EQ(std::vector<int>(300, 300), g_gridDispatched);
    // One answer outside a link event.
    g_gridSeen.clear();
    g_gridDispatched.clear();
    m_pPage->m_nDispatched = 0;
    const Packet single = Answer(0x0201, 28);
    CommEventRecord record = {};
    record.lSize = sizeof(record);
    record.lValue = COMM_DATA_COMPLETE;
    record.lTotal = record.lReceived = (long)single.size();
    record.pPacket = const_cast<BYTE*>(single.data());
    {
        CommDataMessages messages(pGrid->m_hWnd);
        m_pFrame->DistributeAnswer(record);
        EXPECT_EQ(0, messages.Count());
    }
    EXPECT_EQ(std::vector<const void*>{ single.data() }, g_gridSeen);
    EXPECT_EQ(std::vector<int>{ 1 }, g_gridDispatched);
}

// A page view of the class itself (the base, or the quote board's), the
// only pane of its page, hands its table's grid a packet's parts in one go:
// each part once, in the order a view of one message a part sees them, none
// as a message. Parts from the server kind of the quote link's own login
// (link id 3) are the page's own quote data: its grid gets none of them.
TEST_F(ViewParts, APlainPageViewHandsItsGridThePartsInOneGoAndKeepsItsQuoteData)
{
    std::vector<Packet> many;
    for (int i = 0; i < 300; i++)
        many.push_back(Answer(i % 3 == 0 ? 0x0301 : 0x0201, 28 + (i % 5) * 4));
    const Packet packet = Compressed(Composite(many));
    const struct
    {
        const char* pszName;
        CViewCutPage* (*pfnMake)(ViewParts& test, UINT nId);
    } cases[] = {
        { "the page view", [](ViewParts& test, UINT nId) -> CViewCutPage* { return test.MakePage<CViewCutPage>(nId); } },
        { "the quote board's",
          [](ViewParts& test, UINT nId) -> CViewCutPage* { return test.MakePage<CViewReport>(nId); } },
    };
    UINT nId = AFX_IDW_PANE_FIRST + 3;
    CWnd* pPrevious = m_pPage;
    m_pPage = NULL;
    for (const auto& c : cases)
    {
        // The document's other page view goes: this one is the only pane.
        pPrevious->DestroyWindow();
        m_pMessages->m_seen.clear();
        g_gridSeen.clear();
        CViewCutPage* pPlain = c.pfnMake(*this, nId++);
        pPrevious = pPlain;
        ASSERT_NE(nullptr, pPlain) << c.pszName;
        m_pFrame->SetActiveView(pPlain, FALSE);
        CKqGridTable* pGrid = pPlain->GetTableBaseWnd()->GetGridTable();
        {
            CommDataMessages messages(pGrid->m_hWnd);
            ASSERT_TRUE(messages.IsOn());
            Deliver(packet);
            EXPECT_EQ(0, messages.Count()) << c.pszName;
        }
        ASSERT_EQ(300u, m_pMessages->m_seen.size()) << c.pszName;
        ASSERT_EQ(300u, g_gridSeen.size()) << c.pszName;
        for (size_t i = 0; i < g_gridSeen.size(); i++)
            EXPECT_EQ((const void*)m_pMessages->m_seen[i].pPacket, g_gridSeen[i]) << c.pszName << " " << i;
        EXPECT_EQ(300, pPlain->GetTableBaseWnd()->m_nAnswers) << c.pszName;
        // The same parts as quote data of the page.
        g_gridSeen.clear();
        Deliver(packet, 3);
        EXPECT_EQ(600u, m_pMessages->m_seen.size()) << c.pszName;
        EXPECT_TRUE(g_gridSeen.empty()) << c.pszName;
        EXPECT_EQ(300, pPlain->GetTableBaseWnd()->m_nAnswers) << c.pszName;
    }
}

// Pushes of a full market (430,000 unpacked bytes in 40 parts), one a
// second as a quote server's push timer sends them: more of them than the
// inflation allowance holds at once, and every part of each reaches the
// board's grid. The same pushes at a standing clock are cut once the
// allowance is spent, and taken again once it has refilled for one.
TEST_F(ViewParts, ABoardTakesPushesAtAFeedsPacePastTheInflationAllowance)
{
    std::vector<Packet> parts;
    for (int i = 0; i < 40; i++)
        parts.push_back(Answer(0x0201, 10750, 1));
    const Packet inner = Composite(parts);
    const Packet push = Compressed(inner);
    const int nBurst = (int)(MAX_UNPACKED_BURST / (long long)inner.size());
    const int nPushes = nBurst + 100;
    ASSERT_LT(nBurst, 400);
    // Back before any reading so far: the allowance is full.
    g_ullInflationClock = 0;
    g_pfnInflationClock = &InflationClock;
    for (int i = 0; i < nPushes; i++)
    {
        g_ullInflationClock += 1000;
        g_gridSeen.clear();
        Deliver(push);
        ASSERT_EQ(parts.size(), g_gridSeen.size()) << "push " << i << " of " << nPushes;
    }
    // A flood: the clock stands.
    g_ullInflationClock += 10000;
    int nTaken = 0;
    for (int i = 0; i < nPushes; i++)
    {
        g_gridSeen.clear();
        Deliver(push);
        if (g_gridSeen.empty())
            break;
        ASSERT_EQ(parts.size(), g_gridSeen.size());
        nTaken++;
    }
    EXPECT_EQ(nBurst, nTaken);
    g_gridSeen.clear();
    Deliver(push);
    EXPECT_TRUE(g_gridSeen.empty());
    g_ullInflationClock += (ULONGLONG)inner.size() * 1000 / MAX_UNPACKED_PER_SECOND + 1;
    Deliver(push);
    EXPECT_EQ(parts.size(), g_gridSeen.size());
}
