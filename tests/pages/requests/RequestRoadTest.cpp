// The page frame's request and answer road: the listener list, requests
// handed to the local link (flags, direct-read flag, worker threads), and
// complete answers as the frame receives them: composites split, broken
// compressed answers dropped, login answers and timer restarts kept from
// the views, notices prompted, and local answers never stored again.
#include <gtest/gtest.h>
#include "datastore/LocalServiceFixture.h"
#include "base/CommEventRecord.h"
#include "support/Waits.h"
#include "base/RegisteredMessages.h"
#include "datastore/LocalLink.h"
#include "market/CommDataManager.h"
#include "market/PacketHead.h"
#include "market/ServerConfigBlock.h"
#include "pages/CommDataListeners.h"
#include "pages/KqChildFrame.h"
#include "pages/PageFrames.h"
#include "pages/RequestRoad.h"
#include "pages/StockListRequest.h"
#include "pages/WatchedStockRequests.h"
#include "pages/LoginStringLists.h"
#include "base/IniFile.h"
#include "base/SysPath.h"
#include "datastore/DataPaths.h"
#include "fw/File.h"
#include "support/AnswerPackets.h"
#include <string>
#include <vector>

namespace {

using testsupport::Answer;
using testsupport::Composite;
using testsupport::Compressed;

WORD TypeOf(const BYTE* p)
{
    WORD w;
    memcpy(&w, p, 2);
    return w;
}

// A window that notes every "PIM Comm Data" it gets: wParam, the packet's
// type and length, and where the packet sits.
class RecordingWnd : public CWnd
{
public:
    struct Seen
    {
        WPARAM wParam;
        WORD wType;
        long lLength;
        const BYTE* pPacket;
    };
    BOOL Make(int nTag)
    {
        m_nTag = nTag;
        return CreateEx(0, AfxRegisterWndClass(0), "listener", WS_POPUP, CRect(0, 0, 10, 10), NULL, 0);
    }
    std::vector<Seen> m_seen;
    int m_nTag = 0;
    static std::vector<int>* s_pOrder;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == g_nMsgCommData && g_nMsgCommData != 0)
        {
            const CommEventRecord* p = (const CommEventRecord*)lParam;
            Seen seen = { wParam, p->pPacket != NULL ? TypeOf(p->pPacket) : (WORD)0, p->lReceived, p->pPacket };
            m_seen.push_back(seen);
            if (s_pOrder != NULL)
                s_pOrder->push_back(m_nTag);
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};
std::vector<int>* RecordingWnd::s_pOrder = NULL;

// The page frame with its prompt and its local storage noted.
class TestFrame : public CKqChildFrame
{
public:
    std::vector<std::string> m_prompts;
    std::vector<WORD> m_stored;

protected:
    void ShowPrompt(LPCSTR lpszText) override { m_prompts.push_back(lpszText); }
    int OnPushedFile(const BYTE* pAnswer, int nSize, long) override
    {
        if (pAnswer != NULL && nSize >= 2)
            m_stored.push_back(TypeOf(pAnswer));
        return 0;
    }
};

// A window that hands "PIM Comm Data" to the frame as the main frame's
// relay does.
class RelayWnd : public CWnd
{
public:
    TestFrame* m_pFrame = NULL;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == g_nMsgCommData && g_nMsgCommData != 0 && m_pFrame != NULL)
            return m_pFrame->OnCommData(wParam, lParam);
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

class RequestRoad : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        RegisterProgramMessages();
        GetCommDataManager();
    }
    void SetUp() override
    {
        ASSERT_TRUE(m_listener.Make(1));
        AddCommDataListener(&m_listener);
    }
    void TearDown() override
    {
        RemoveCommDataListener(&m_listener);
        m_listener.DestroyWindow();
    }
    // A complete answer as the link reports it.
    int Deliver(const Bytes& packet, long lLink = 0x5151)
    {
        CommEventRecord record = {};
        record.lSize = sizeof(record);
        record.lLink = lLink;
        record.lEvent = COMM_EVENT_DATA;
        record.lValue = COMM_DATA_COMPLETE;
        record.lTotal = (long)packet.size();
        record.lReceived = (long)packet.size();
        record.pPacket = const_cast<BYTE*>(packet.data());
        return m_frame.OnMarketLinkEvent(0, &record);
    }
    std::vector<WORD> SeenTypes() const
    {
        std::vector<WORD> types;
        for (const RecordingWnd::Seen& seen : m_listener.m_seen)
            types.push_back(seen.wType);
        return types;
    }

    RecordingWnd m_listener;
    TestFrame m_frame;
};

} // namespace

TEST_F(RequestRoad, ListenersAreCalledLastAddedFirstAndRemovedWithEveryEntry)
{
    RemoveCommDataListener(&m_listener);
    RecordingWnd a, b;
    ASSERT_TRUE(a.Make(1));
    ASSERT_TRUE(b.Make(2));
    std::vector<int> order;
    RecordingWnd::s_pOrder = &order;
    AddCommDataListener(NULL);
    AddCommDataListener(&a);
    AddCommDataListener(&b);
    AddCommDataListener(&a);
    CommEventRecord record = {};
    BroadcastCommData(0, (LPARAM)&record);
    EXPECT_EQ((std::vector<int>{ 1, 2, 1 }), order);

    EXPECT_EQ(2, RemoveCommDataListener(&a));
    EXPECT_EQ(0, RemoveCommDataListener(NULL));
    order.clear();
    BroadcastCommData(0, (LPARAM)&record);
    EXPECT_EQ((std::vector<int>{ 2 }), order);
    // A listener whose window has gone is skipped.
    b.DestroyWindow();
    order.clear();
    BroadcastCommData(0, (LPARAM)&record);
    EXPECT_TRUE(order.empty());
    EXPECT_EQ(1, RemoveCommDataListener(&b));
    RecordingWnd::s_pOrder = NULL;
}

namespace {
// A listener of one message a part that, when called, removes the windows
// it is told to and adds the one it is told to.
class ChangingWnd : public RecordingWnd
{
public:
    std::vector<CWnd*> m_remove;
    CWnd* m_pAdd = NULL;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        LRESULT lResult = RecordingWnd::WindowProc(message, wParam, lParam);
        if (message == g_nMsgCommData && g_nMsgCommData != 0)
        {
            for (CWnd* pWnd : m_remove)
                RemoveCommDataListener(pWnd);
            m_remove.clear();
            if (m_pAdd != NULL)
                AddCommDataListener(m_pAdd);
            m_pAdd = NULL;
        }
        return lResult;
    }
};
} // namespace

// A listener that removes others (or itself) or adds one while it is
// called: every other listener listed then is called once, those removed
// before their turn not at all, the one added at the next broadcast.
TEST_F(RequestRoad, ListenersChangingTheListWhileCalledNeitherRepeatNorSkipOthers)
{
    RemoveCommDataListener(&m_listener);
    ChangingWnd wnds[4];
    for (int i = 0; i < 4; i++)
        ASSERT_TRUE(wnds[i].Make(i + 1));
    RecordingWnd late;
    ASSERT_TRUE(late.Make(9));
    const struct
    {
        const char* pszName;
        int nChanger;              // the tag of the one that changes the list
        std::vector<int> remove;   // the tags it removes
        bool bAdd;                 // it adds the late one
        std::vector<int> order;    // then, in one broadcast
        std::vector<int> next;     // and in the next one
    } cases[] = {
        { "the first called removes one called after it", 4, { 2 }, false, { 4, 3, 1 }, { 4, 3, 1 } },
        { "the first called removes the last", 4, { 1 }, false, { 4, 3, 2 }, { 4, 3, 2 } },
        { "one in the middle removes one called before it", 2, { 4 }, false, { 4, 3, 2, 1 }, { 3, 2, 1 } },
        { "one removes itself", 3, { 3 }, false, { 4, 3, 2, 1 }, { 4, 2, 1 } },
        { "one removes itself and two after it", 3, { 3, 2, 1 }, false, { 4, 3 }, { 4 } },
        { "one removes all", 4, { 1, 2, 3, 4 }, false, { 4 }, {} },
        { "one adds a listener", 3, {}, true, { 4, 3, 2, 1 }, { 9, 4, 3, 2, 1 } },
    };
    CommEventRecord record = {};
    for (const auto& c : cases)
    {
        for (ChangingWnd& wnd : wnds)
            AddCommDataListener(&wnd);
        ChangingWnd& changer = wnds[c.nChanger - 1];
        for (int nTag : c.remove)
            changer.m_remove.push_back(&wnds[nTag - 1]);
        changer.m_pAdd = c.bAdd ? &late : NULL;
        std::vector<int> order;
        RecordingWnd::s_pOrder = &order;
        BroadcastCommData(0, (LPARAM)&record);
        EXPECT_EQ(c.order, order) << c.pszName;
        order.clear();
        BroadcastCommData(0, (LPARAM)&record);
        EXPECT_EQ(c.next, order) << c.pszName;
        RecordingWnd::s_pOrder = NULL;
        for (ChangingWnd& wnd : wnds)
            RemoveCommDataListener(&wnd);
        RemoveCommDataListener(&late);
    }
    for (ChangingWnd& wnd : wnds)
        wnd.DestroyWindow();
    late.DestroyWindow();
    AddCommDataListener(&m_listener);
}

TEST_F(RequestRoad, CompositePartsAreDispatchedAtTheirOffsetsAndTheCompositeIsNotFannedOut)
{
    Bytes composite = Composite({ Answer(0x0201, 28), Answer(0x0301, 40), Answer(0x0203, 28) });
    Deliver(composite);
    ASSERT_EQ(3u, m_listener.m_seen.size());
    const long offsets[] = { 24, 52, 92 };
    const long lengths[] = { 28, 40, 28 };
    for (size_t i = 0; i < 3; i++)
    {
        EXPECT_EQ(composite.data() + offsets[i], m_listener.m_seen[i].pPacket) << i;
        EXPECT_EQ(lengths[i], m_listener.m_seen[i].lLength) << i;
    }
    EXPECT_EQ((std::vector<WORD>{ 0x0201, 0x0301, 0x0203 }), SeenTypes());
    // The data answers of a server link go to the local storage.
    EXPECT_EQ((std::vector<WORD>{ 0x0201, 0x0301, 0x0203 }), m_frame.m_stored);
}

TEST_F(RequestRoad, CompressedAnswersAreInflatedUnlessTheirSizeIsWrong)
{
    Bytes inner = Answer(0x0201, 60);
    Deliver(Compressed(Composite({ Compressed(inner), Answer(0x0203, 28) })));
    EXPECT_EQ((std::vector<WORD>{ 0x0201, 0x0203 }), SeenTypes());
    m_listener.m_seen.clear();
    m_frame.m_stored.clear();
    // An inflated size other than the stated one: dropped without a trace.
    Deliver(Compressed(inner, 61));
    Deliver(Compressed(inner, 59));
    EXPECT_TRUE(m_listener.m_seen.empty());
    EXPECT_TRUE(m_frame.m_stored.empty());
}

// A listener that takes the parts of a packet together: each call noted
// with its parts (type, length and place read while they are valid), the
// order of calls across listeners, and any "PIM Comm Data" that reached it.
class BatchWnd : public CWnd, public ICommDataBatchListener
{
public:
    BOOL Make(int nTag)
    {
        m_nTag = nTag;
        return CreateEx(0, AfxRegisterWndClass(0), "batch", WS_POPUP, CRect(0, 0, 10, 10), NULL, 0);
    }
    void OnCommDataParts(const CommEventRecord* pParts, int nParts) override
    {
        std::vector<RecordingWnd::Seen> call;
        for (int i = 0; i < nParts; i++)
            call.push_back({ 0, TypeOf(pParts[i].pPacket), pParts[i].lReceived, pParts[i].pPacket });
        m_calls.push_back(call);
        if (RecordingWnd::s_pOrder != NULL)
            RecordingWnd::s_pOrder->push_back(m_nTag);
        if (m_pRemoveOnCall != NULL)
            RemoveCommDataListener(m_pRemoveOnCall);
    }
    std::vector<RecordingWnd::Seen> AllParts() const
    {
        std::vector<RecordingWnd::Seen> all;
        for (const std::vector<RecordingWnd::Seen>& call : m_calls)
            all.insert(all.end(), call.begin(), call.end());
        return all;
    }
    std::vector<std::vector<RecordingWnd::Seen>> m_calls;
    int m_nMessages = 0;
    int m_nTag = 0;
    CWnd* m_pRemoveOnCall = NULL;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == g_nMsgCommData && g_nMsgCommData != 0)
        {
            m_nMessages++;
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

// The listeners that take a packet's parts together see every packet as
// the listeners of one message a part see it: the same parts in the same
// order with the same bytes, a packet's parts in one call for each block of
// bytes they sit in (one inflated answer, or the received packet).
TEST_F(RequestRoad, ListenersTakingPartsTogetherSeeTheSamePartsOnceAPacket)
{
    BatchWnd batch;
    ASSERT_TRUE(batch.Make(9));
    AddCommDataListener(&batch, &batch);
    std::vector<Bytes> many;
    for (int i = 0; i < 300; i++)
        many.push_back(Answer(i % 3 == 0 ? 0x0301 : 0x0201, 28 + (i % 5) * 4));
    const Bytes inner = Answer(0x0201, 60);
    const struct
    {
        const char* pszName;
        Bytes packet;
        size_t nCalls;
        bool bSamePlaces;   // the parts sit in the received packet
    } cases[] = {
        { "a plain answer", Answer(0x0201, 28), 1, true },
        { "a composite with a part no one takes",
          Composite({ Answer(0x0203, 28), Answer(0x0050, 24), Answer(0x0301, 40) }), 1, true },
        { "a compressed composite of 300", Compressed(Composite(many)), 1, false },
        { "a compressed answer inside a compressed composite",
          Compressed(Composite({ Compressed(inner), Answer(0x0203, 28), Answer(0x0301, 32) })), 2, false },
        { "a compressed answer of the wrong size", Compressed(inner, 61), 0, false },
    };
    for (const auto& c : cases)
    {
        m_listener.m_seen.clear();
        batch.m_calls.clear();
        Deliver(c.packet);
        const std::vector<RecordingWnd::Seen> together = batch.AllParts();
        EXPECT_EQ(c.nCalls, batch.m_calls.size()) << c.pszName;
        ASSERT_EQ(m_listener.m_seen.size(), together.size()) << c.pszName;
        for (size_t i = 0; i < together.size(); i++)
        {
            EXPECT_EQ(m_listener.m_seen[i].wType, together[i].wType) << c.pszName << " " << i;
            EXPECT_EQ(m_listener.m_seen[i].lLength, together[i].lLength) << c.pszName << " " << i;
            if (c.bSamePlaces)
                EXPECT_EQ(m_listener.m_seen[i].pPacket, together[i].pPacket) << c.pszName << " " << i;
        }
    }
    EXPECT_EQ(0, batch.m_nMessages);
    EXPECT_EQ(1, RemoveCommDataListener(&batch));
    batch.DestroyWindow();
}

// Going away is taken as for the listeners of one message a part: the last
// added is called first, one removed by a listener called before it is not
// called, nor one whose window has gone; an answer handed out of a link
// event reaches them at once.
TEST_F(RequestRoad, ListenersTakingPartsTogetherAreSkippedOnceTheyHaveGone)
{
    RemoveCommDataListener(&m_listener);
    BatchWnd a, b, c;
    ASSERT_TRUE(a.Make(1));
    ASSERT_TRUE(b.Make(2));
    ASSERT_TRUE(c.Make(3));
    std::vector<int> order;
    RecordingWnd::s_pOrder = &order;
    AddCommDataListener(&a, &a);
    AddCommDataListener(&b, &b);
    AddCommDataListener(&c, &c);
    Deliver(Composite({ Answer(0x0201, 28), Answer(0x0203, 28) }));
    EXPECT_EQ((std::vector<int>{ 3, 2, 1 }), order);

    c.m_pRemoveOnCall = &b;
    order.clear();
    Deliver(Composite({ Answer(0x0201, 28), Answer(0x0203, 28) }));
    EXPECT_EQ((std::vector<int>{ 3, 1 }), order);
    EXPECT_FALSE(IsCommDataListener(&b));
    EXPECT_TRUE(IsCommDataListener(&a));

    a.DestroyWindow();
    order.clear();
    Deliver(Answer(0x0201, 28));
    EXPECT_EQ((std::vector<int>{ 3 }), order);

    c.m_pRemoveOnCall = NULL;
    c.m_calls.clear();
    const Bytes single = Answer(0x0301, 40);
    CommEventRecord record = {};
    record.lSize = sizeof(record);
    record.lEvent = COMM_EVENT_DATA;
    record.lValue = COMM_DATA_COMPLETE;
    record.lTotal = record.lReceived = (long)single.size();
    record.pPacket = const_cast<BYTE*>(single.data());
    m_frame.DistributeAnswer(record);
    ASSERT_EQ(1u, c.m_calls.size());
    ASSERT_EQ(1u, c.m_calls[0].size());
    EXPECT_EQ(single.data(), c.m_calls[0][0].pPacket);

    EXPECT_EQ(1, RemoveCommDataListener(&a));
    EXPECT_EQ(1, RemoveCommDataListener(&c));
    c.DestroyWindow();
    b.DestroyWindow();
    RecordingWnd::s_pOrder = NULL;
    AddCommDataListener(&m_listener);
}

namespace {
// A listener window that takes the parts together and hands them to its
// window procedure one by one as it took "PIM Comm Data"; at the part
// given it removes itself from the list or destroys its window.
class TakingWnd : public RecordingWnd, public ICommDataBatchListener
{
public:
    void OnCommDataParts(const CommEventRecord* pParts, int nParts) override
    {
        m_nCalls++;
        TakeCommDataParts(this, pParts, nParts);
    }
    int m_nCalls = 0;
    size_t m_nRemoveAt = 0;
    size_t m_nDestroyAt = 0;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        LRESULT lResult = RecordingWnd::WindowProc(message, wParam, lParam);
        if (message == g_nMsgCommData && g_nMsgCommData != 0)
        {
            if (m_seen.size() == m_nRemoveAt)
                RemoveCommDataListener(this);
            if (m_seen.size() == m_nDestroyAt)
                DestroyWindow();
        }
        return lResult;
    }
};
} // namespace

// A listener that takes the parts together through its window procedure
// sees what a listener of one message a part sees, in one call a packet,
// and stops at the part where it leaves the list or loses its window.
TEST_F(RequestRoad, ListenersTakingPartsThroughTheirWindowProcedureSeeWhatMessagesBring)
{
    std::vector<Bytes> many;
    for (int i = 0; i < 50; i++)
        many.push_back(Answer(i % 2 == 0 ? 0x0201 : 0x0301, 28 + (i % 3) * 4));
    const Bytes packet = Compressed(Composite(many));
    const struct
    {
        const char* pszName;
        size_t nRemoveAt;
        size_t nDestroyAt;
        size_t nSeen;
    } cases[] = {
        { "staying", 0, 0, 50 },
        { "leaving the list at the 10th part", 10, 0, 10 },
        { "destroyed at the 20th part", 0, 20, 20 },
    };
    for (const auto& c : cases)
    {
        TakingWnd taking;
        ASSERT_TRUE(taking.Make(5));
        AddCommDataListener(&taking, &taking);
        taking.m_nRemoveAt = c.nRemoveAt;
        taking.m_nDestroyAt = c.nDestroyAt;
        m_listener.m_seen.clear();
        Deliver(packet);
        EXPECT_EQ(1, taking.m_nCalls) << c.pszName;
        ASSERT_EQ(50u, m_listener.m_seen.size()) << c.pszName;
        ASSERT_EQ(c.nSeen, taking.m_seen.size()) << c.pszName;
        for (size_t i = 0; i < taking.m_seen.size(); i++)
        {
            EXPECT_EQ(m_listener.m_seen[i].wType, taking.m_seen[i].wType) << c.pszName << " " << i;
            EXPECT_EQ(m_listener.m_seen[i].lLength, taking.m_seen[i].lLength) << c.pszName << " " << i;
            EXPECT_EQ(0u, taking.m_seen[i].wParam) << c.pszName << " " << i;
        }
        RemoveCommDataListener(&taking);
        taking.DestroyWindow();
    }
}

TEST_F(RequestRoad, LoginAnswersAndTimerRestartsStayInTheFrameWhileNoticesAreFannedOut)
{
    // A login answer (nothing to do after it) goes to the login handling only.
    Bytes login = Answer(0x0102, 24);
    login[10] = 0x20;
    Deliver(login);
    EXPECT_TRUE(m_listener.m_seen.empty());

    // A 0x0104 notice is prompted with its text, then fanned out; it is no
    // file to keep.
    const char szText[] = "系统将于今晚维护";
    Bytes notice = Answer(0x0104, 20 + (int)sizeof(szText));
    long lText = (long)strlen(szText);
    memcpy(&notice[16], &lText, 4);
    memcpy(&notice[20], szText, sizeof(szText));
    Deliver(notice);
    EXPECT_EQ((std::vector<std::string>{ szText }), m_frame.m_prompts);
    EXPECT_EQ((std::vector<WORD>{ 0x0104 }), SeenTypes());
    EXPECT_TRUE(m_frame.m_stored.empty());

    // A stated text length above what arrived is cut to the packet.
    Bytes shortNotice = Answer(0x0104, 24);
    lText = 500;
    memcpy(&shortNotice[16], &lText, 4);
    memcpy(&shortNotice[20], "abcd", 4);
    Deliver(shortNotice);
    EXPECT_EQ("abcd", m_frame.m_prompts.back());
}

TEST_F(RequestRoad, TimerRestartOfALoginLinkOnlyRestartsThatTimer)
{
    // An entry of the quote kind without the communication library: the
    // manager keeps the link of an entry it makes while relaying.
    CCommDataManager* pManager = GetCommDataManager();
    pManager->m_bRelay = 1;
    ASSERT_EQ(1, pManager->AddEntry(1, m_listener.m_hWnd, 0x0102, 0, NULL));
    pManager->m_bRelay = 0;
    CommThreadData* pEntry = pManager->GetEntry(1);
    ASSERT_TRUE(pEntry != NULL && pEntry->m_pLink != NULL);
    pEntry->SetTimer(FALSE);
    ASSERT_EQ(0u, pEntry->m_nTimerId);
    Deliver(Answer(0x0206, 20, 258));
    EXPECT_NE(0u, pEntry->m_nTimerId);
    EXPECT_TRUE(m_listener.m_seen.empty());
    EXPECT_TRUE(m_frame.m_stored.empty());
    // Another count is an answer like any other.
    Deliver(Answer(0x0206, 20, 7));
    EXPECT_EQ((std::vector<WORD>{ 0x0206 }), SeenTypes());
    pEntry->SetTimer(FALSE);
    pManager->RemoveAllEntries();
}

TEST_F(RequestRoad, AnswersOfTheLocalLinkAreNeverStoredAgainAndSomeTypesNeverAtAll)
{
    long lOld = g_lLocalLinkHandle;
    g_lLocalLinkHandle = 0x7373;
    Deliver(Answer(0x0505, 40), 0x7373);
    Deliver(Answer(0x0201, 28), 0x7373);
    EXPECT_TRUE(m_frame.m_stored.empty());
    EXPECT_EQ((std::vector<WORD>{ 0x0505, 0x0201 }), SeenTypes());
    g_lLocalLinkHandle = lOld;
    for (WORD wType : { 0x010F, 0x0403, 0x0A01, 0x0A02, 0x0A03, 0x0A04, 0x0A09, 0x0C0A })
        Deliver(Answer(wType, 28));
    EXPECT_TRUE(m_frame.m_stored.empty());
    Deliver(Answer(0x0505, 40));
    EXPECT_EQ((std::vector<WORD>{ 0x0505 }), m_frame.m_stored);
}

// The status bar's index strip takes the server's 0x0A02 answers (32-byte
// records: key, then values); the local store's index snapshot has the same
// type and length but its two keys first, so read as records a key would
// stand where the index value goes: the strip does not get it.
std::vector<long> s_stripAnswers;
void NoteStripAnswer(const BYTE*, long lLength)
{
    s_stripAnswers.push_back(lLength);
}

TEST_F(RequestRoad, TheIndexStripTakesTheServersSnapshotNotTheLocalStores)
{
    const IndexStripAnswerFn pfnOld = g_pfnIndexStripAnswer;
    const long lOldLocal = g_lLocalLinkHandle;
    g_pfnIndexStripAnswer = &NoteStripAnswer;
    g_lLocalLinkHandle = 0x7373;
    s_stripAnswers.clear();
    Deliver(Answer(0x0A02, 84, 2), 0x7373);
    Deliver(Answer(0x0A02, 84, 2));
    g_lLocalLinkHandle = lOldLocal;
    g_pfnIndexStripAnswer = pfnOld;
    EXPECT_EQ(std::vector<long>{ 84 }, s_stripAnswers) << "only the server link's answer reaches the strip";
}

// Requests through the program's local link, which answers from the local
// files (a market table of three stocks) with "PIM Comm Data" to the window
// it was connected for: the relay window hands them to the frame, which
// fans them out.
class LocalRequests : public LocalServiceFixture
{
protected:
    void SetUp() override
    {
        RegisterProgramMessages();
        LocalServiceFixture::SetUp();
        ASSERT_TRUE(m_listener.Make(1));
        AddCommDataListener(&m_listener);
        ASSERT_TRUE(m_relay.CreateEx(0, AfxRegisterWndClass(0), "relay", WS_POPUP, CRect(0, 0, 10, 10), NULL, 0));
        m_relay.m_pFrame = &m_frame;
        ServerConfigBlock block = {};
        SetBlockNotifyWindow(block, m_relay.m_hWnd);
        SetBlockHandleAddress(block, &g_lLocalLinkHandle);
        ASSERT_EQ(1, GetLocalLink()->Connect(&block));
        ASSERT_NE(0, g_lLocalLinkHandle);
        SetRequestSendEnabled(1);
        m_request = Packet(0x0301, m_keys[0], 0, 20);
    }
    void TearDown() override
    {
        GetLocalLink()->Disconnect(g_lLocalLinkHandle);
        g_lLocalLinkHandle = 0;
        m_relay.DestroyWindow();
        RemoveCommDataListener(&m_listener);
        m_listener.DestroyWindow();
        LocalServiceFixture::TearDown();
    }
    RecordingWnd m_listener;
    TestFrame m_frame;
    RelayWnd m_relay;
    Bytes m_request;
};

TEST_F(LocalRequests, LocalOnlyRequestsReadTheLocalFilesAndComeBackAsAnswers)
{
    const Bytes& request = m_request;
    SendLinkRequest(request.data(), (int)request.size(), REQUEST_LOCAL_ONLY, 1);
    EXPECT_EQ(1, GetLastDirectReadFlag());
    ASSERT_FALSE(m_listener.m_seen.empty());
    EXPECT_EQ(0x0301, m_listener.m_seen.back().wType);
    // The local link's own answer is not stored again.
    EXPECT_TRUE(m_frame.m_stored.empty());

    // With no live link at all the local link takes every request, also
    // through the frame's send operation.
    m_listener.m_seen.clear();
    EXPECT_EQ(1, m_frame.SendPacket(request.data(), (int)request.size(), 0, 3));
    EXPECT_EQ(1, GetLastDirectReadFlag());
    EXPECT_FALSE(m_listener.m_seen.empty());
}

TEST_F(LocalRequests, NothingLeavesFromAWorkerThreadOrWhileSendingIsDisabled)
{
    const Bytes& request = m_request;
    struct Job
    {
        const Bytes* pRequest;
        static DWORD WINAPI Run(LPVOID p)
        {
            const Bytes* pRequest = ((Job*)p)->pRequest;
            SendLinkRequest(pRequest->data(), (int)pRequest->size(), REQUEST_LOCAL_ONLY, 1);
            return 0;
        }
    } job = { &request };
    HANDLE hThread = ::CreateThread(NULL, 0, &Job::Run, &job, 0, NULL);
    ASSERT_TRUE(hThread != NULL);
    ASSERT_TRUE(testsupport::WaitForEnd(hThread, "the requesting thread"));
    ::CloseHandle(hThread);
    MSG msg;
    while (::PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE))
        ::DispatchMessageA(&msg);
    EXPECT_TRUE(m_listener.m_seen.empty());

    SetRequestSendEnabled(0);
    SendLinkRequest(request.data(), (int)request.size(), REQUEST_LOCAL_ONLY, 1);
    EXPECT_TRUE(m_listener.m_seen.empty());
    SetRequestSendEnabled(1);
    SendLinkRequest(request.data(), (int)request.size(), REQUEST_LOCAL_ONLY, 1);
    EXPECT_FALSE(m_listener.m_seen.empty());
}

TEST_F(RequestRoad, TheStartupBatchCarriesTheStartPacketTheArchivesAndTheMarketList)
{
    // A dated local copy of the finance file; none of the ex-rights file.
    WriteIniString("LastUpdated", "curfinance.fin", "20261201", GetAppProfilePath());
    WriteIniString("LastUpdated", "exright.dat", "20261130", GetAppProfilePath());
    const CString strFinance = GetSysPath(SYSPATH_SETTING) + "curfinance.fin";
    const CString strPwr = GetSysPath(SYSPATH_SETTING) + "default.PWR";
    ::DeleteFileA(strPwr);
    CFile file;
    ASSERT_TRUE(file.Open(strFinance, CFile::modeCreate | CFile::modeWrite));
    file.Close();
    // The news file, the negative indexes without a value and the login's
    // file list bring requests of their own.
    WriteIniString("ScollNew", "ScollNewFileName", "news.txt", GetAppProfilePath());
    const CString strNegative = GetSysPath(SYSPATH_SETTING) + "NegativeIndex.ini";
    ASSERT_TRUE(file.Open(strNegative, CFile::modeCreate | CFile::modeWrite));
    file.Write("[SHOWVALUE]\r\nPSY=\r\nKDJ=1\r\nWR=\r\n", 32);
    file.Close();
    DataSourceStringList().RemoveAll();
    DataSourceStringList().Add("Foo.dll:x");

    auto dateOf = [](const BYTE* p) { long l; memcpy(&l, p + 20, 4); return l; };
    auto nameOf = [](const BYTE* p, WORD wType) {
        const int nAt = wType == 0x0505 ? 228 : wType == 0x0708 ? 36 : 24;
        return std::string((const char*)p + nAt);
    };
    for (int nMode : { 0, (int)STARTUP_MODE_FORCED })
    {
        CPtrArray packets;
        CDWordArray lengths;
        int nCount = m_frame.BuildStartupRequests(9, 258, packets, lengths, nMode);
        ASSERT_EQ(packets.GetSize(), nCount);
        std::vector<std::string> seen;
        for (INT_PTR i = 0; i < packets.GetSize(); i++)
        {
            const BYTE* p = (const BYTE*)packets[i];
            const WORD wType = TypeOf(p);
            char szType[8];
            snprintf(szType, sizeof(szType), "%04X", wType);
            const bool bNamed = wType == 0x0505 || wType == 0x0708 || wType == 0x0808;
            seen.push_back(bNamed ? std::string(szType) + " " + nameOf(p, wType) : std::string(szType));
            EXPECT_EQ(wType == 0x0708 ? 0 : 9, p[2]) << seen.back();
            EXPECT_EQ(1 << 2, p[3] & 0xFC) << seen.back();
        }
        // Without infopath.ini and a status bar: no information or index-strip request.
        const std::vector<std::string> expected = {
            "0103",
            "0505 news.txt", "0505 Notice.cfg", "0505 clientversion.ini", "0505 sjsxxn.ini",
            "0505 condition.ini", "0505 SelectStockTree.ini",
            "0708 Foo.dll",
            "0505 PSY.ini", "0505 WR.ini",
            "0806", "0803", "0801",
            "0808 selfBlock.zip", "0808 _selfSetting.zip", "0808 _selfSelfDir.zip", "0808 _selfFace.zip",
            "0808 _selfSplitDir.zip", "0808 _selfSplitRestoreDir.zip", "0808 _selfSplitSetting.zip",
            "0808 _selfExternDll.zip",
            "0101",
        };
        ASSERT_EQ(expected, seen);
        EXPECT_EQ(28u, lengths[0]);
        const int nArchives = 10;
        for (int i = nArchives; i < nArchives + 3; i++)
        {
            EXPECT_EQ(28u, lengths[i]);
            short nOne;
            memcpy(&nOne, (const BYTE*)packets[i] + 16, 2);
            EXPECT_EQ(1, nOne);
        }
        EXPECT_EQ(0, dateOf((const BYTE*)packets[nArchives + 1]));   // no default.PWR
        EXPECT_EQ(nMode == STARTUP_MODE_FORCED ? 0 : 20261201, dateOf((const BYTE*)packets[nArchives + 2]));
        const INT_PTR nList = packets.GetSize() - 1;
        const BYTE* pList = (const BYTE*)packets[nList];
        short nListCount;
        memcpy(&nListCount, pList + 16, 2);
        EXPECT_GE(nListCount, 2);
        EXPECT_EQ((DWORD)(20 + nListCount * 8), lengths[nList]);
        EXPECT_EQ(0x2A09, TypeOf(pList + 22));
        FreeRequestPackets(packets);
    }
    DataSourceStringList().RemoveAll();
    ::DeleteFileA(strNegative);
    WriteIniString("ScollNew", "ScollNewFileName", NULL, GetAppProfilePath());
    ::DeleteFileA(strFinance);
    // The information link sends no start packet and no archives.
    CPtrArray packets;
    CDWordArray lengths;
    ASSERT_EQ(1, m_frame.BuildStartupRequests(9, 267, packets, lengths));
    EXPECT_EQ(0x0101, TypeOf((const BYTE*)packets[0]));
    FreeRequestPackets(packets);
    // Without a connected link nothing is built or sent.
    EXPECT_EQ(0, m_frame.RequestInitData(1, 258));
    // Only jobs this frame started are taken as login results.
    BYTE foreign[64] = {};
    EXPECT_FALSE(m_frame.ApplyLoginResult((LPARAM)foreign));
    EXPECT_FALSE(m_frame.ApplyLoginResult(0));
}
