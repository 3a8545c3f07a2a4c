// A page frame handing a received packet on as a whole: its answers reach
// the views and listeners that take a packet's parts together in one call,
// in the packet's order, also where the frame takes some of the answers
// itself on the way (server notices, stock status); a listener of one
// message a part beside them sees the same answers in the same order; a
// listener that goes while the parts are handed is not called again. The
// price-alarm list and the free-standing information browser take the
// packet together too, after the views and before the listeners, and the
// road then sends no "PIM Comm Data" at all.
#include <gtest/gtest.h>
#include "base/CommEventRecord.h"
#include "base/RegisteredMessages.h"
#include "features/alarm/AlarmFunctions.h"
#include "features/alarm/DlgHQAlarmList.h"
#include "fw/MDIFrameWnd.h"
#include "fw/View.h"
#include "market/AnswerPacket.h"
#include "market/PacketHead.h"
#include "pages/CommDataListeners.h"
#include "pages/CommDataWindowParts.h"
#include "pages/KqChildFrame.h"
#include "pages/KqDoc.h"
#include "pages/WatchedStockRequests.h"
#include "support/AnswerPackets.h"
#include "CommDataMessages.h"
#include <string.h>
#include <functional>
#include <string>
#include <vector>

namespace {

using testsupport::Answer;
using testsupport::Composite;
using testsupport::Compressed;

typedef std::vector<BYTE> Packet;

typedef std::vector<const BYTE*> Parts;

// The answers the packet carries, in order, as the receiving road hands
// them on one by one (their bytes, which differ from packet to packet for
// an inflated one: compared by type and length too).
struct Part
{
    WORD wType;
    long lLength;
    bool operator==(const Part& other) const { return wType == other.wType && lLength == other.lLength; }
};
typedef std::vector<Part> PartList;

Part PartOf(const CommEventRecord& record)
{
    Part part = { 0, record.lReceived };
    memcpy(&part.wType, record.pPacket, sizeof(part.wType));
    return part;
}

PartList ExpectedParts(Packet& packet)
{
    PartList parts;
    CommEventRecord record = {};
    record.lSize = sizeof(record);
    record.lEvent = COMM_EVENT_DATA;
    record.lValue = COMM_DATA_COMPLETE;
    record.lTotal = record.lReceived = (long)packet.size();
    record.pPacket = packet.data();
    DispatchAnswer(record, [](const CommEventRecord& part, void* p) { ((PartList*)p)->push_back(PartOf(part)); },
                   &parts);
    return parts;
}

// What reached the storage and the takers, in order: 's' an answer offered
// to the local storage, 'm' one message to a listener, 'b' a call with
// parts together (its first part).
struct Step
{
    char cWhat;
    const BYTE* pPacket;
    bool operator==(const Step& other) const { return cWhat == other.cWhat && pPacket == other.pPacket; }
};
std::vector<Step>* g_pSteps = NULL;

void NoteStep(char cWhat, const BYTE* pPacket)
{
    if (g_pSteps != NULL)
        g_pSteps->push_back(Step{ cWhat, pPacket });
}

// A taker of a packet's parts together: each call's parts.
class BatchTaker : public ICommDataBatchListener
{
public:
    std::vector<PartList> m_calls;
    // While taking parts: a window to remove from the listeners and destroy.
    CWnd* m_pRemove = NULL;
    // While taking parts, once: what the taker does then.
    std::function<void()> m_then;
    void OnCommDataParts(const CommEventRecord* pParts, int nParts) override
    {
        PartList parts;
        for (int i = 0; i < nParts; i++)
            parts.push_back(PartOf(pParts[i]));
        m_calls.push_back(parts);
        NoteStep('b', nParts > 0 ? pParts[0].pPacket : NULL);
        if (m_pRemove != NULL)
        {
            CWnd* pWnd = m_pRemove;
            m_pRemove = NULL;
            RemoveCommDataListener(pWnd);
            pWnd->DestroyWindow();
        }
        if (m_then)
        {
            std::function<void()> then;
            then.swap(m_then);
            then();
        }
    }
};

class BatchListenerWnd : public CWnd, public BatchTaker
{
public:
    BOOL Make() { return CreateEx(0, AfxRegisterWndClass(0), "batch", WS_POPUP, CRect(0, 0, 4, 4), NULL, 0); }
};

// A listener of one "PIM Comm Data" a part; it goes at its nth part when
// asked to.
class MessageListenerWnd : public CWnd
{
public:
    PartList m_seen;
    size_t m_nGoAt = 0;
    BOOL Make() { return CreateEx(0, AfxRegisterWndClass(0), "message", WS_POPUP, CRect(0, 0, 4, 4), NULL, 0); }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == g_nMsgCommData && g_nMsgCommData != 0)
        {
            m_seen.push_back(PartOf(*(const CommEventRecord*)lParam));
            NoteStep('m', ((const CommEventRecord*)lParam)->pPacket);
            if (m_seen.size() == m_nGoAt)
            {
                RemoveCommDataListener(this);
                DestroyWindow();
            }
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

// A price-alarm list: says whether it is active ("Compile Data" 5) and
// notes the parts it is sent; it turns itself off at its nth part when
// asked to.
class AlarmListWnd : public MessageListenerWnd
{
public:
    int m_nActive = 0;
    size_t m_nOffAt = 0;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == g_nMsgCompileData && g_nMsgCompileData != 0 && wParam == 5)
            return m_nActive;
        LRESULT lResult = MessageListenerWnd::WindowProc(message, wParam, lParam);
        if (message == g_nMsgCommData && m_seen.size() == m_nOffAt)
            m_nActive = 0;
        return lResult;
    }
};

// The program's price-alarm list (its window from its template), noting the
// parts it is handed as "PIM Comm Data"; the alarms stop at its nth part
// when asked to.
class NotingAlarmList : public CDlgHQAlarmList
{
public:
    NotingAlarmList() : CDlgHQAlarmList(NULL) {}
    PartList m_seen;
    size_t m_nStopAt = 0;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == g_nMsgCommData && g_nMsgCommData != 0 && lParam != 0)
        {
            m_seen.push_back(PartOf(*(const CommEventRecord*)lParam));
            NoteStep('a', ((const CommEventRecord*)lParam)->pPacket);
            if (m_seen.size() == m_nStopAt)
                SetAlarmState(ALARM_STOPPED);
        }
        return CDlgHQAlarmList::WindowProc(message, wParam, lParam);
    }
};

// A free-standing information browser that takes the parts together as the
// program's does (each through its window procedure while it is the same
// window): its calls counted, the parts noted as a message listener's.
class BatchBrowserWnd : public MessageListenerWnd, public ICommDataBatchListener
{
public:
    int m_nCalls = 0;
    void OnCommDataParts(const CommEventRecord* pParts, int nParts) override
    {
        m_nCalls++;
        TakeCommDataPartsWhileWindow(this, 0, pParts, nParts);
    }
};

CWnd* g_pBrowser = NULL;
CWnd* BrowserWindow()
{
    return g_pBrowser;
}

// The page frame with the answers it offers to the local storage noted.
class StoringFrame : public CKqChildFrame
{
protected:
    int OnPushedFile(const BYTE* pAnswer, int nSize, long lValue) override
    {
        NoteStep('s', pAnswer);
        return CKqChildFrame::OnPushedFile(pAnswer, nSize, lValue);
    }
};

// A page view that takes the parts together.
class BatchView : public CView, public BatchTaker
{
protected:
    void OnDraw(CDC*) override {}
};

class FrameRuns : public testing::Test
{
protected:
    void SetUp() override
    {
        RegisterProgramMessages();
        m_pMain = new CMDIFrameWnd;
        ASSERT_TRUE(m_pMain->Create(NULL, "main", WS_OVERLAPPEDWINDOW));
        m_pFrame = new StoringFrame;
        ASSERT_TRUE(m_pFrame->CMDIChildWnd::Create(NULL, "page", WS_CHILD | WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                                   CRect(0, 0, 400, 300), m_pMain));
        m_pDoc = new CKqDoc;
        m_pView = new BatchView;
        ASSERT_TRUE(m_pView->Create(NULL, NULL, WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 100), m_pFrame,
                                    AFX_IDW_PANE_FIRST, NULL));
        m_pDoc->AddView(m_pView);
        m_pFrame->SetActiveView(m_pView, FALSE);
        for (BatchListenerWnd& wnd : m_batch)
        {
            ASSERT_TRUE(wnd.Make());
            AddCommDataListener(&wnd, &wnd);
        }
        // A packet of answers the frame only hands on, with a server notice
        // (a prompt without text) and a stock status answer of no records
        // among them, which the frame takes itself on the way.
        std::vector<Packet> parts;
        for (int i = 0; i < 40; i++)
        {
            WORD wType = i == 7 ? 0x0104 : i == 23 ? 0x0105 : i % 3 == 0 ? 0x0301 : 0x0201;
            parts.push_back(Answer(wType, 28 + (i % 4) * 4));
        }
        m_packet = Compressed(Composite(parts));
        m_expected = ExpectedParts(m_packet);
        ASSERT_EQ(40u, m_expected.size());
    }
    void TearDown() override
    {
        for (BatchListenerWnd& wnd : m_batch)
        {
            RemoveCommDataListener(&wnd);
            if (wnd.m_hWnd != NULL)
                wnd.DestroyWindow();
        }
        if (m_pMain != NULL && m_pMain->m_hWnd != NULL)
            m_pMain->DestroyWindow();
    }
    void Deliver()
    {
        CommEventRecord record = {};
        record.lSize = sizeof(record);
        record.lLink = 0x5151;
        record.lEvent = COMM_EVENT_DATA;
        record.lValue = COMM_DATA_COMPLETE;
        record.lTotal = record.lReceived = (long)m_packet.size();
        record.pPacket = m_packet.data();
        m_pFrame->OnMarketLinkEvent(0, &record);
    }

    CMDIFrameWnd* m_pMain = NULL;
    CKqChildFrame* m_pFrame = NULL;
    CKqDoc* m_pDoc = NULL;
    BatchView* m_pView = NULL;
    BatchListenerWnd m_batch[2];
    Packet m_packet;
    PartList m_expected;
};

} // namespace

// With takers of parts together only, and again with a listener of one
// message a part beside them: the view and each listener get the packet's
// answers once, all of them, in order; the message listener one by one.
TEST_F(FrameRuns, EveryTakerGetsThePacketsAnswersInOrderOnceAPacket)
{
    for (bool bMessages : { false, true })
    {
        MessageListenerWnd messages;
        if (bMessages)
        {
            ASSERT_TRUE(messages.Make());
            AddCommDataListener(&messages);
        }
        m_pView->m_calls.clear();
        for (BatchListenerWnd& wnd : m_batch)
            wnd.m_calls.clear();
        Deliver();
        const std::vector<PartList> once = { m_expected };
        EXPECT_EQ(once, m_pView->m_calls) << bMessages;
        for (BatchListenerWnd& wnd : m_batch)
            EXPECT_EQ(once, wnd.m_calls) << bMessages;
        if (bMessages)
        {
            EXPECT_EQ(m_expected, messages.m_seen);
            RemoveCommDataListener(&messages);
            messages.DestroyWindow();
        }
    }
}

// Link events nest: a view that takes a further packet while it is handed
// the parts of one gets each packet's parts in a call of its own, and the
// listeners, whose parts are held past the views', get the first packet's
// answers before the second's, in one call as both were held by then; or,
// where the view takes nothing meanwhile, the first packet's alone after
// the view. A packet of answers the frame only hands on.
TEST_F(FrameRuns, AViewTakingAnotherPacketMeanwhileLeavesTheListenersTheFirstPacketFirst)
{
    std::vector<Packet> parts;
    for (int i = 0; i < 12; i++)
        parts.push_back(Answer(i % 3 == 0 ? 0x0301 : 0x0201, 28 + (i % 4) * 4));
    m_packet = Compressed(Composite(parts));
    m_expected = ExpectedParts(m_packet);
    ASSERT_EQ(12u, m_expected.size());
    PartList both = m_expected;
    both.insert(both.end(), m_expected.begin(), m_expected.end());
    for (bool bNested : { true, false })
    {
        m_pView->m_calls.clear();
        for (BatchListenerWnd& wnd : m_batch)
            wnd.m_calls.clear();
        if (bNested)
            m_pView->m_then = [this] { Deliver(); };
        Deliver();
        const std::vector<PartList> viewCalls =
            bNested ? std::vector<PartList>{ m_expected, m_expected } : std::vector<PartList>{ m_expected };
        EXPECT_EQ(viewCalls, m_pView->m_calls);
        for (BatchListenerWnd& wnd : m_batch)
            EXPECT_EQ(std::vector<PartList>{ bNested ? both : m_expected }, wnd.m_calls) << bNested;
    }
    // And the next packet as any.
    m_pView->m_calls.clear();
    for (BatchListenerWnd& wnd : m_batch)
        wnd.m_calls.clear();
    Deliver();
    EXPECT_EQ(std::vector<PartList>{ m_expected }, m_pView->m_calls);
    for (BatchListenerWnd& wnd : m_batch)
        EXPECT_EQ(std::vector<PartList>{ m_expected }, wnd.m_calls);
}

// A listener removed (and destroyed) by another while that one takes the
// parts is not called for them; one of one message a part that goes at its
// fifth part gets five. The next packet reaches those still listening.
TEST_F(FrameRuns, AListenerGoingWhileThePartsAreHandedIsNotCalledAgain)
{
    MessageListenerWnd messages;
    ASSERT_TRUE(messages.Make());
    AddCommDataListener(&messages);
    messages.m_nGoAt = 5;
    // The last added is called first.
    m_batch[1].m_pRemove = &m_batch[0];
    Deliver();
    EXPECT_EQ(std::vector<PartList>{ m_expected }, m_batch[1].m_calls);
    EXPECT_TRUE(m_batch[0].m_calls.empty());
    EXPECT_EQ(nullptr, m_batch[0].m_hWnd);
    EXPECT_EQ(PartList(m_expected.begin(), m_expected.begin() + 5), messages.m_seen);
    EXPECT_EQ(nullptr, messages.m_hWnd);
    EXPECT_EQ(std::vector<PartList>{ m_expected }, m_pView->m_calls);
    Deliver();
    EXPECT_EQ((std::vector<PartList>{ m_expected, m_expected }), m_batch[1].m_calls);
    EXPECT_EQ((std::vector<PartList>{ m_expected, m_expected }), m_pView->m_calls);
    EXPECT_EQ(5u, messages.m_seen.size());
}

// The price-alarm list gets every part while it says it is active, one
// message a part, and none once it says it is not (asked again for each
// part while it takes them); an inactive list does not keep the others
// from taking the packet whole.
TEST_F(FrameRuns, ThePriceAlarmListTakesThePartsWhileItIsActive)
{
    AlarmListWnd alarms;
    ASSERT_TRUE(alarms.Make());
    g_pAlarmListWnd = &alarms;
    struct Reset
    {
        ~Reset() { g_pAlarmListWnd = NULL; }
    } reset;
    const struct
    {
        const char* pszName;
        int nActive;
        size_t nOffAt;
        size_t nSeen;
    } cases[] = {
        { "inactive", 0, 0, 0 },
        { "active", 1, 0, 40 },
        { "active until its 12th part", 1, 12, 12 },
    };
    for (const auto& c : cases)
    {
        alarms.m_seen.clear();
        alarms.m_nActive = c.nActive;
        alarms.m_nOffAt = c.nOffAt;
        m_pView->m_calls.clear();
        m_batch[0].m_calls.clear();
        Deliver();
        EXPECT_EQ(PartList(m_expected.begin(), m_expected.begin() + c.nSeen), alarms.m_seen) << c.pszName;
        EXPECT_EQ(std::vector<PartList>{ m_expected }, m_pView->m_calls) << c.pszName;
        EXPECT_EQ(std::vector<PartList>{ m_expected }, m_batch[0].m_calls) << c.pszName;
    }
    alarms.DestroyWindow();
}

// Every answer but the server notice is offered to the local storage, in
// the packet's order, each before a listener of one message a part gets it;
// with takers of parts together only, all before those take them.
TEST_F(FrameRuns, EachAnswerIsOfferedToTheStorageBeforeItsFanOut)
{
    std::vector<Step> steps;
    g_pSteps = &steps;
    struct Reset
    {
        ~Reset() { g_pSteps = NULL; }
    } reset;
    Deliver();
    // Stores first (39: the notice, part 7, is not offered), then the view
    // and the two listeners, once each.
    ASSERT_EQ(39u + 3u, steps.size());
    for (size_t i = 0; i < 39; i++)
        EXPECT_EQ('s', steps[i].cWhat) << i;
    for (size_t i = 39; i < steps.size(); i++)
        EXPECT_EQ('b', steps[i].cWhat) << i;
    // With a listener of one message a part: each answer's offer right
    // before its message (the notice's message alone).
    MessageListenerWnd messages;
    ASSERT_TRUE(messages.Make());
    AddCommDataListener(&messages);
    steps.clear();
    Deliver();
    std::vector<char> kinds;
    for (const Step& step : steps)
        kinds.push_back(step.cWhat);
    std::vector<char> expected;
    for (int i = 0; i < 40; i++)
    {
        if (i != 7)
            expected.push_back('s');
        expected.push_back('m');
    }
    expected.insert(expected.end(), 3, 'b');
    EXPECT_EQ(expected, kinds);
    for (size_t i = 0; i + 1 < steps.size(); i++)
        if (steps[i].cWhat == 's')
            EXPECT_EQ((Step{ 'm', steps[i].pPacket }), steps[i + 1]) << i;
    RemoveCommDataListener(&messages);
    messages.DestroyWindow();
}

// The price-alarm list and the information browser take the packet
// together: each gets every part once, in order (the alarm list only while
// the alarms run, asked before each part), after the view and before the
// listeners, and all the answers are stored before any taker is called.
// No "PIM Comm Data" message is sent on the way; a listener of one message
// a part beside them gets one for each part.
TEST_F(FrameRuns, TheAlarmListAndTheBrowserTakeThePacketTogetherAndNoMessageIsSent)
{
    NotingAlarmList* pAlarms = new NotingAlarmList;
    ASSERT_NE((HWND)NULL, pAlarms->m_hWnd);
    BatchBrowserWnd browser;
    ASSERT_TRUE(browser.Make());
    std::vector<Step> steps;
    g_pSteps = &steps;
    g_pAlarmListWnd = pAlarms;
    g_pBrowser = &browser;
    g_pfnInfoBrowserWindow = &BrowserWindow;
    struct Reset
    {
        ~Reset()
        {
            g_pSteps = NULL;
            g_pAlarmListWnd = NULL;
            g_pBrowser = NULL;
            g_pfnInfoBrowserWindow = NULL;
            SetAlarmState(ALARM_STOPPED);
        }
    } reset;
    const struct
    {
        const char* pszName;
        int nState;
        size_t nStopAt;
        size_t nSeen;
    } cases[] = {
        { "alarms running", ALARM_RUNNING, 0, 40 },
        { "alarms stopped", ALARM_STOPPED, 0, 0 },
        { "alarms stopping at the 12th part", ALARM_RUNNING, 12, 12 },
    };
    for (const auto& c : cases)
    {
        SetAlarmState(c.nState);
        pAlarms->m_seen.clear();
        pAlarms->m_nStopAt = c.nStopAt;
        browser.m_seen.clear();
        browser.m_nCalls = 0;
        m_pView->m_calls.clear();
        for (BatchListenerWnd& wnd : m_batch)
            wnd.m_calls.clear();
        steps.clear();
        CommDataMessages messages;
        ASSERT_TRUE(messages.IsOn());
        Deliver();
        EXPECT_EQ(0, messages.Count()) << c.pszName;
        EXPECT_EQ(PartList(m_expected.begin(), m_expected.begin() + c.nSeen), pAlarms->m_seen) << c.pszName;
        EXPECT_EQ(m_expected, browser.m_seen) << c.pszName;
        EXPECT_EQ(1, browser.m_nCalls) << c.pszName;
        const std::vector<PartList> once = { m_expected };
        EXPECT_EQ(once, m_pView->m_calls) << c.pszName;
        for (BatchListenerWnd& wnd : m_batch)
            EXPECT_EQ(once, wnd.m_calls) << c.pszName;
        // The stores (the notice, part 7, is not offered), the view, the
        // alarm list's parts, the browser's, then the two listeners.
        std::string kinds;
        for (const Step& step : steps)
            kinds += step.cWhat;
        const std::string expected = std::string(39, 's') + "b" + std::string(c.nSeen, 'a') + std::string(40, 'm') + "bb";
        EXPECT_EQ(expected, kinds) << c.pszName;
    }
    // A listener of one message a part beside them: one message a part.
    SetAlarmState(ALARM_RUNNING);
    pAlarms->m_seen.clear();
    pAlarms->m_nStopAt = 0;
    browser.m_seen.clear();
    MessageListenerWnd single;
    ASSERT_TRUE(single.Make());
    AddCommDataListener(&single);
    {
        CommDataMessages messages;
        Deliver();
        EXPECT_EQ(40, messages.Count());
    }
    EXPECT_EQ(m_expected, single.m_seen);
    EXPECT_EQ(m_expected, pAlarms->m_seen);
    EXPECT_EQ(m_expected, browser.m_seen);
    RemoveCommDataListener(&single);
    single.DestroyWindow();
    pAlarms->DestroyWindow();
    delete pAlarms;
    browser.DestroyWindow();
}

// Takers that go while the parts are held are skipped safely: the alarm
// list destroyed by the view (called first) gets nothing; the browser that
// goes at its fifth part gets five; the listeners get them all. The next
// packet reaches those still there.
TEST_F(FrameRuns, TheAlarmListOrTheBrowserGoingWhileThePartsAreHeldIsSkipped)
{
    NotingAlarmList* pAlarms = new NotingAlarmList;
    ASSERT_NE((HWND)NULL, pAlarms->m_hWnd);
    BatchBrowserWnd browser;
    ASSERT_TRUE(browser.Make());
    browser.m_nGoAt = 5;
    g_pAlarmListWnd = pAlarms;
    g_pBrowser = &browser;
    g_pfnInfoBrowserWindow = &BrowserWindow;
    struct Reset
    {
        ~Reset()
        {
            g_pAlarmListWnd = NULL;
            g_pBrowser = NULL;
            g_pfnInfoBrowserWindow = NULL;
            SetAlarmState(ALARM_STOPPED);
        }
    } reset;
    SetAlarmState(ALARM_RUNNING);
    m_pView->m_pRemove = pAlarms;
    Deliver();
    EXPECT_EQ(nullptr, pAlarms->m_hWnd);
    EXPECT_TRUE(pAlarms->m_seen.empty());
    EXPECT_EQ(PartList(m_expected.begin(), m_expected.begin() + 5), browser.m_seen);
    EXPECT_EQ(nullptr, browser.m_hWnd);
    for (BatchListenerWnd& wnd : m_batch)
        EXPECT_EQ(std::vector<PartList>{ m_expected }, wnd.m_calls);
    Deliver();
    EXPECT_EQ((std::vector<PartList>{ m_expected, m_expected }), m_pView->m_calls);
    for (BatchListenerWnd& wnd : m_batch)
        EXPECT_EQ((std::vector<PartList>{ m_expected, m_expected }), wnd.m_calls);
    EXPECT_EQ(5u, browser.m_seen.size());
    delete pAlarms;
}
