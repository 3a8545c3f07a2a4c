// The advanced information page's frame handing a received packet on as a
// whole, as every page frame does: a composite of many answers, market lists
// and index answers among them, reaches the views of its document, the
// price-alarm list, the information browser and the listeners that take a
// packet's parts together once each, in the packet's order, and no
// "PIM Comm Data" goes to anyone on the way. Each market list still runs the
// frame's completion step (the panes ask again), each index answer reaches
// the 资讯索引 tab right after its own fan-out, and a taker that goes while
// the parts are held is skipped.
#include "tests/app/infoadvanced/InfoAdvanceFixture.h"
#include "tests/app/infoadvanced/IndexAnswers.h"
#include "tests/pages/views/CommDataMessages.h"
#include "base/AddressField.h"
#include "features/alarm/AlarmFunctions.h"
#include "features/alarm/DlgHQAlarmList.h"
#include "fw/Document.h"
#include "fw/View.h"
#include "info/trees/InfoNodeOperation.h"
#include "info/trees/NewsTreeCtrl.h"
#include "info/trees/ViewInfoIndex.h"
#include "info/trees/ViewTrees.h"
#include "market/AnswerPacket.h"
#include "pages/CommDataListeners.h"
#include "pages/CommDataWindowParts.h"
#include "pages/PageFrames.h"
#include "pages/WatchedStockRequests.h"
#include "support/AnswerPackets.h"
#include <functional>
#include <string>
#include <vector>

using namespace infoadvancetest;

namespace {

using testsupport::Answer;
using testsupport::Composite;

typedef std::vector<BYTE> Packet;

// An answer as a taker saw it: its type and length.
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

// The answers of the packet as the receiving road hands them on one by one.
PartList ExpectedParts(Packet& packet)
{
    PartList parts;
    CommEventRecord record = Complete(packet);
    DispatchAnswer(record, [](const CommEventRecord& part, void* p) { ((PartList*)p)->push_back(PartOf(part)); },
                   &parts);
    return parts;
}

// Who took parts, in order: 'v' a view's call, 'a' a part to the alarm
// list, 'w' a part to the browser, 'b' a listener's call, 'm' a message to
// a listener of one message a part.
std::string g_steps;
// The row the 资讯索引 tab has chosen now ("" for none).
std::function<std::string()> g_indexChoice;

std::string IndexChoice()
{
    return g_indexChoice ? g_indexChoice() : std::string();
}

// A taker of a packet's parts together: each call's parts, the tab's row
// when it was called, and a step to run at its first call.
class BatchTaker : public ICommDataBatchListener
{
public:
    explicit BatchTaker(char cStep) : m_cStep(cStep) {}
    std::vector<PartList> m_calls;
    std::string m_choiceWhenCalled;
    std::function<void()> m_onFirstCall;
    void OnCommDataParts(const CommEventRecord* pParts, int nParts) override
    {
        PartList parts;
        for (int i = 0; i < nParts; i++)
            parts.push_back(PartOf(pParts[i]));
        m_calls.push_back(parts);
        m_choiceWhenCalled = IndexChoice();
        g_steps += m_cStep;
        if (m_onFirstCall)
        {
            std::function<void()> step;
            step.swap(m_onFirstCall);
            step();
        }
    }

private:
    char m_cStep;
};

class BatchListenerWnd : public CWnd, public BatchTaker
{
public:
    BatchListenerWnd() : BatchTaker('b') {}
    BOOL Make() { return CreateEx(0, AfxRegisterWndClass(0), "batch", WS_POPUP, CRect(0, 0, 4, 4), NULL, 0); }
};

// A view of the page's document that takes the parts together; it deletes
// itself with its window, as every view does.
class BatchView : public CView, public BatchTaker
{
public:
    BatchView() : BatchTaker('v') {}

protected:
    void OnDraw(CDC*) override {}
};

// A window of one "PIM Comm Data" a part: the parts and the tab's row as
// each came; it goes at its nth part when asked to.
class MessageListenerWnd : public CWnd
{
public:
    explicit MessageListenerWnd(char cStep = 'm') : m_cStep(cStep) {}
    PartList m_seen;
    std::vector<std::string> m_choices;
    size_t m_nGoAt = 0;
    BOOL Make() { return CreateEx(0, AfxRegisterWndClass(0), "message", WS_POPUP, CRect(0, 0, 4, 4), NULL, 0); }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == g_nMsgCommData && g_nMsgCommData != 0 && lParam != 0)
        {
            m_seen.push_back(PartOf(*(const CommEventRecord*)lParam));
            m_choices.push_back(IndexChoice());
            g_steps += m_cStep;
            if (m_seen.size() == m_nGoAt)
            {
                RemoveCommDataListener(this);
                DestroyWindow();
            }
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }

private:
    char m_cStep;
};

// The free-standing information browser, taking the parts together as the
// program's does (each through its window procedure while it is the same
// window).
class BatchBrowserWnd : public MessageListenerWnd, public ICommDataBatchListener
{
public:
    BatchBrowserWnd() : MessageListenerWnd('w') {}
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

// The program's price-alarm list, noting the parts it is handed.
class NotingAlarmList : public CDlgHQAlarmList
{
public:
    NotingAlarmList() : CDlgHQAlarmList(NULL) {}
    PartList m_seen;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == g_nMsgCommData && g_nMsgCommData != 0 && lParam != 0)
        {
            m_seen.push_back(PartOf(*(const CommEventRecord*)lParam));
            g_steps += 'a';
        }
        return CDlgHQAlarmList::WindowProc(message, wParam, lParam);
    }
};

// A price-alarm list of one message a part that says it is not active: it
// counts how often it is asked ("Compile Data" 5) and the parts it is sent.
class InactiveAlarmList : public CWnd
{
public:
    int m_nAsked = 0;
    int m_nSent = 0;
    BOOL Make() { return CreateEx(0, AfxRegisterWndClass(0), "alarms", WS_POPUP, CRect(0, 0, 4, 4), NULL, 0); }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == g_nMsgCompileData && g_nMsgCompileData != 0 && wParam == 5)
        {
            m_nAsked++;
            return 0;
        }
        if (message == g_nMsgCommData && g_nMsgCommData != 0)
        {
            m_nSent++;
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

enum
{
    PACKET_PARTS = 60,
};

class InfoAdvanceRuns : public InfoAdvancePage
{
protected:
    void SetUp() override
    {
        InfoAdvancePage::SetUp();
        m_pSavedAlarms = g_pAlarmListWnd;
        m_pfnSavedBrowser = g_pfnInfoBrowserWindow;
        g_steps.clear();
        for (LPCSTR lpszKey : s_apszRemembered)
            m_remembered.push_back(ProfileText("UserData", lpszKey));
        ASSERT_EQ(0, g_lLocalLinkHandle) << "without a local link the frame only hands 0x0501 on, in runs";
    }
    void TearDown() override
    {
        for (BatchListenerWnd& wnd : m_batch)
        {
            RemoveCommDataListener(&wnd);
            if (wnd.m_hWnd != NULL)
                wnd.DestroyWindow();
        }
        g_pAlarmListWnd = m_pSavedAlarms;
        g_pfnInfoBrowserWindow = m_pfnSavedBrowser;
        g_pBrowser = NULL;
        g_indexChoice = nullptr;
        SetAlarmState(ALARM_STOPPED);
        for (HWND hView : m_views)
            if (::IsWindow(hView))
                ::DestroyWindow(hView);
        m_views.clear();
        InfoAdvancePage::TearDown();
        // The page's remembered tabs and security as they were.
        for (size_t i = 0; i < m_remembered.size(); ++i)
            SetProfile("UserData", s_apszRemembered[i], m_remembered[i].empty() ? NULL : m_remembered[i].c_str());
    }

    // The page opened anew with the 资讯 tree's list node chosen (its lists
    // bring the 资讯索引 tab forward), the index tab behind the graph, a view
    // of ours in the page's document and two listeners of parts together.
    void OpenPage()
    {
        // Each pane on its first tab (the others' tests leave theirs).
        for (LPCSTR lpszKey : {"LastView1", "LastView2", "LastView4", "LastView8"})
            SetProfile("UserData", lpszKey, NULL);
        SetProfile("UserData", "LastCode", "000002");
        ASSERT_NE(OpenFrame(), (CInfoAdvanceFrame*)NULL);
        ASSERT_EQ("000002", CodeOf(m_pFrame->GetCurrentStock()));
        m_pIndex = DYNAMIC_DOWNCAST(CViewInfoIndex, Pane(4)->ShowTab(INFO_TAB_INDEX_PAGE, TRUE, TRUE));
        ASSERT_NE(m_pIndex, (CViewInfoIndex*)NULL);
        Pane(4)->ShowTab(INFO_TAB_GRAPH, TRUE, TRUE);
        m_pTrees = DYNAMIC_DOWNCAST(CViewTrees, Pane(1)->ShowTab(INFO_TAB_NEWS, TRUE, TRUE));
        ASSERT_NE(m_pTrees, (CViewTrees*)NULL);
        ChooseListNode();
        CViewInfoIndex* pIndex = m_pIndex;
        g_indexChoice = [pIndex] {
            const InfoItem* pChosen = ::IsWindow(pIndex->m_hWnd) ? pIndex->GetChosenRecord() : NULL;
            return pChosen != NULL ? std::string(pChosen->GetDisplayTitle()) : std::string();
        };
        ASSERT_EQ("", IndexChoice());
        m_pView = AddView();
        ASSERT_NE(m_pView, (BatchView*)NULL);
        for (BatchListenerWnd& wnd : m_batch)
        {
            if (wnd.m_hWnd == NULL)
            {
                ASSERT_TRUE(wnd.Make());
            }
            RemoveCommDataListener(&wnd);
            AddCommDataListener(&wnd, &wnd);
            wnd.m_calls.clear();
        }
        ClearCycles();
    }
    // The 资讯 tree's list node 今日要闻 chosen (added when it has none).
    void ChooseListNode()
    {
        CNewsTreeCtrl* pTree = m_pTrees->GetTree();
        ASSERT_NE(pTree, (CNewsTreeCtrl*)NULL);
        std::function<HTREEITEM(HTREEITEM)> find = [&](HTREEITEM hItem) -> HTREEITEM {
            for (; hItem != NULL; hItem = pTree->GetNextSiblingItem(hItem))
            {
                if (pTree->GetItemText(hItem) == "今日要闻")
                    return hItem;
                if (HTREEITEM hFound = find(pTree->GetChildItem(hItem)))
                    return hFound;
            }
            return NULL;
        };
        if (HTREEITEM hNode = find(pTree->GetRootItem()))
        {
            pTree->SelectItem(hNode);
            return;
        }
        InfoNodeOperation add;
        add.strParent = "我的资讯";
        add.strName = "今日要闻";
        add.strSecond = "资讯";
        add.nKind = 4;
        add.bSelect = 1;
        ASSERT_NE(0, Operate(0, {NULL, 0, INFO_TAB_NEWS, 0, g_nMsgInfoModuleOperate, INFO_NODE_OPERATION_MESSAGE,
                                 (LPARAM)&add}));
        ASSERT_NE((HTREEITEM)NULL, pTree->GetSelectedItem());
    }
    // A view of ours after the page's own in its document.
    BatchView* AddView()
    {
        CDocument* pDoc = m_pFrame->GetActiveDocument();
        if (pDoc == NULL)
            return NULL;
        BatchView* pView = new BatchView;
        if (!pView->Create(NULL, NULL, WS_CHILD, CRect(0, 0, 4, 4), m_pFrame, 0x7E00 + (UINT)m_views.size(), NULL))
            return NULL;
        pDoc->AddView(pView);
        m_views.push_back(pView->m_hWnd);
        return pView;
    }
    // The packet: plain answers, two market lists (parts 3 and 50) and three
    // lists of the tree node, 甲 (0x0501, part 12), 乙 (0x0502, part 27,
    // another cycle than the frame's own) and 丙 (0x0501, part 41).
    Packet MakePacket()
    {
        const DWORD dwTree = AddressToField32(m_pTrees->GetTree());
        const BYTE cOther = (BYTE)(AdvanceRequestIndex(0) + 100);
        std::vector<Packet> parts;
        for (int i = 0; i < PACKET_PARTS; i++)
        {
            if (i == 3 || i == 50)
                parts.push_back(Answer(INFO_ADVANCE_MARKET_LIST, 24));
            else if (i == 12)
                parts.push_back(IndexAnswer(cOther, dwTree, NULL, {Record(20240104, "甲")}, 0x0501));
            else if (i == 27)
                parts.push_back(IndexAnswer(cOther, dwTree, NULL, {Record(20240105, "乙")}, 0x0502));
            else if (i == 41)
                parts.push_back(IndexAnswer(cOther, dwTree, NULL, {Record(20240106, "丙")}, 0x0501));
            else
                parts.push_back(Answer(i % 3 == 0 ? 0x0301 : 0x0201, 28 + (i % 4) * 4));
        }
        return Composite(parts);
    }
    // The tab's row as a listener of one message a part sees each part:
    // the list of the last index answer before it.
    static std::vector<std::string> ChoicesBeforeEachPart()
    {
        std::vector<std::string> choices;
        for (int i = 0; i < PACKET_PARTS; i++)
            choices.push_back(i <= 12 ? "" : i <= 27 ? "甲" : i <= 41 ? "乙" : "丙");
        return choices;
    }
    void Deliver()
    {
        m_packet = MakePacket();
        m_expected = ExpectedParts(m_packet);
        ASSERT_EQ((size_t)PACKET_PARTS, m_expected.size());
        CommEventRecord record = Complete(m_packet);
        record.lLink = 0x5151;
        m_pFrame->OnMarketLinkEvent(0, &record);
    }
    // The frame's completion step of a market list: the page looks for its
    // security again (the one remembered now, strCode) and, once the tables
    // can be read, its panes ask for it.
    void ExpectThePanesAskAgain(const std::string& strCode, const char* pszWhen)
    {
        EXPECT_EQ(strCode, CodeOf(m_pFrame->GetCurrentStock())) << pszWhen;
        bool bAsked = false;
        EXPECT_TRUE(testsupport::PumpUntil([&] {
            for (const Cycle& cycle : Cycles())
                bAsked = bAsked || CycleNames(cycle, strCode);
            return bAsked;
        }, "the panes asked again")) << pszWhen;
    }
    void UseAlarmListAndBrowser(NotingAlarmList* pAlarms, BatchBrowserWnd* pBrowser)
    {
        g_pAlarmListWnd = pAlarms;
        g_pBrowser = pBrowser;
        g_pfnInfoBrowserWindow = &BrowserWindow;
    }

    // What the page remembers and these tests change.
    static constexpr LPCSTR s_apszRemembered[] = {"LastView1", "LastView2", "LastView4", "LastView8", "LastCode",
                                                  "InfoTree.ini"};
    std::vector<std::string> m_remembered;
    CWnd* m_pSavedAlarms = NULL;
    InfoBrowserWindowFn m_pfnSavedBrowser = NULL;
    CViewInfoIndex* m_pIndex = NULL;
    CViewTrees* m_pTrees = NULL;
    BatchView* m_pView = NULL;
    std::vector<HWND> m_views;
    BatchListenerWnd m_batch[2];
    Packet m_packet;
    PartList m_expected;
};

} // namespace

// With takers of parts together only, and again with a listener of one
// message a part beside them: the page's document's views (ours after the
// panes), the alarm list, the browser and the listeners each get the
// packet's answers once, all of them, in order, after one another; no
// "PIM Comm Data" is sent but the listener's one a part. The index tab
// shows the last list (chosen before the takers of parts together are
// called; the listener of one message a part sees each list right after
// its own answer), and the market lists send the panes asking again.
TEST_F(InfoAdvanceRuns, APacketReachesEveryTakerOnceInOrderAndTheFramesOwnStepsRunPerAnswer)
{
    for (bool bMessages : {false, true})
    {
        OpenPage();
        if (HasFatalFailure())
            return;
        NotingAlarmList* pAlarms = new NotingAlarmList;
        ASSERT_NE((HWND)NULL, pAlarms->m_hWnd);
        BatchBrowserWnd browser;
        ASSERT_TRUE(browser.Make());
        UseAlarmListAndBrowser(pAlarms, &browser);
        SetAlarmState(ALARM_RUNNING);
        MessageListenerWnd messages;
        if (bMessages)
        {
            ASSERT_TRUE(messages.Make());
            AddCommDataListener(&messages);
        }
        // The security remembered now, which the page takes only when it
        // looks again.
        SetProfile("UserData", "LastCode", "600000");
        g_steps.clear();
        {
            CommDataMessages sent;
            ASSERT_TRUE(sent.IsOn());
            Deliver();
            EXPECT_EQ(bMessages ? PACKET_PARTS : 0, sent.Count()) << bMessages;
        }
        const std::vector<PartList> once = {m_expected};
        EXPECT_EQ(once, m_pView->m_calls) << bMessages;
        EXPECT_EQ(m_expected, pAlarms->m_seen) << bMessages;
        EXPECT_EQ(1, browser.m_nCalls) << bMessages;
        EXPECT_EQ(m_expected, browser.m_seen) << bMessages;
        for (BatchListenerWnd& wnd : m_batch)
            EXPECT_EQ(once, wnd.m_calls) << bMessages;
        const std::string strTogether = "v" + std::string(PACKET_PARTS, 'a') + std::string(PACKET_PARTS, 'w') + "bb";
        EXPECT_EQ((bMessages ? std::string(PACKET_PARTS, 'm') : std::string()) + strTogether, g_steps) << bMessages;
        // The index tab came forward with the last list, its newest row
        // chosen, before any taker of parts together was called.
        EXPECT_EQ(INFO_TAB_INDEX_PAGE, Pane(4)->GetSelectedCommand()) << bMessages;
        EXPECT_EQ("丙", IndexChoice()) << bMessages;
        EXPECT_EQ("丙", m_pView->m_choiceWhenCalled) << bMessages;
        for (BatchListenerWnd& wnd : m_batch)
            EXPECT_EQ("丙", wnd.m_choiceWhenCalled) << bMessages;
        if (bMessages)
        {
            EXPECT_EQ(m_expected, messages.m_seen);
            EXPECT_EQ(ChoicesBeforeEachPart(), messages.m_choices);
            RemoveCommDataListener(&messages);
            messages.DestroyWindow();
        }
        ExpectThePanesAskAgain("600000", bMessages ? "beside a listener of one message a part" : "takers of parts together");
        g_pAlarmListWnd = NULL;
        pAlarms->DestroyWindow();
        delete pAlarms;
        g_pBrowser = NULL;
        browser.DestroyWindow();
    }
}

// A price-alarm list of one message a part that is not active is asked a
// few times a packet, not once for each of its answers, and gets none; the
// others take the packet together all the same.
TEST_F(InfoAdvanceRuns, AnInactiveAlarmListIsNotAskedForEachPart)
{
    OpenPage();
    if (HasFatalFailure())
        return;
    InactiveAlarmList alarms;
    ASSERT_TRUE(alarms.Make());
    g_pAlarmListWnd = &alarms;
    Deliver();
    EXPECT_EQ(0, alarms.m_nSent);
    EXPECT_GT(alarms.m_nAsked, 0);
    EXPECT_LT(alarms.m_nAsked, PACKET_PARTS / 2);
    EXPECT_EQ(std::vector<PartList>{m_expected}, m_pView->m_calls);
    for (BatchListenerWnd& wnd : m_batch)
        EXPECT_EQ(std::vector<PartList>{m_expected}, wnd.m_calls);
    EXPECT_EQ("丙", IndexChoice());
    g_pAlarmListWnd = NULL;
    alarms.DestroyWindow();
}

// Takers that go while the parts are held are skipped: a second view of the
// document, the alarm list and a listener destroyed by our first view
// (called first) get nothing; the browser that goes at its fifth part gets
// five; the others get them all. Then a listener of one message a part
// that goes at its fifth part: the road holds the rest of the packet from
// then on, and every taker still gets every part once, in order. The next
// packet reaches those still there.
TEST_F(InfoAdvanceRuns, ATakerGoingWhileThePartsAreHeldIsSkipped)
{
    OpenPage();
    if (HasFatalFailure())
        return;
    std::vector<PartList> secondCalls;
    BatchView* pSecond = AddView();
    ASSERT_NE(pSecond, (BatchView*)NULL);
    const HWND hSecond = pSecond->m_hWnd;
    pSecond->m_onFirstCall = [&secondCalls] { secondCalls.push_back(PartList()); };
    NotingAlarmList* pAlarms = new NotingAlarmList;
    ASSERT_NE((HWND)NULL, pAlarms->m_hWnd);
    BatchBrowserWnd browser;
    ASSERT_TRUE(browser.Make());
    browser.m_nGoAt = 5;
    UseAlarmListAndBrowser(pAlarms, &browser);
    SetAlarmState(ALARM_RUNNING);
    m_pView->m_onFirstCall = [&] {
        ::DestroyWindow(hSecond);
        pAlarms->DestroyWindow();
        RemoveCommDataListener(&m_batch[0]);
        m_batch[0].DestroyWindow();
    };
    SetProfile("UserData", "LastCode", "600000");
    Deliver();
    EXPECT_FALSE(::IsWindow(hSecond));
    EXPECT_TRUE(secondCalls.empty());
    EXPECT_EQ(nullptr, pAlarms->m_hWnd);
    EXPECT_TRUE(pAlarms->m_seen.empty());
    EXPECT_EQ(PartList(m_expected.begin(), m_expected.begin() + 5), browser.m_seen);
    EXPECT_EQ(nullptr, browser.m_hWnd);
    EXPECT_TRUE(m_batch[0].m_calls.empty());
    EXPECT_EQ(std::vector<PartList>{m_expected}, m_batch[1].m_calls);
    EXPECT_EQ(std::vector<PartList>{m_expected}, m_pView->m_calls);
    EXPECT_EQ("丙", IndexChoice());
    ExpectThePanesAskAgain("600000", "after takers went");

    // A listener of one message a part going at its fifth part.
    MessageListenerWnd messages;
    ASSERT_TRUE(messages.Make());
    AddCommDataListener(&messages);
    messages.m_nGoAt = 5;
    Operate(0, {NULL, 0, INFO_TAB_INDEX_PAGE, 0, g_nMsgInfoModuleOperate, INFOINDEX_CLEAR, 0});
    ASSERT_EQ("", IndexChoice());
    SetProfile("UserData", "LastCode", "000002");
    ClearCycles();
    g_steps.clear();
    // The page took its security again: the tree's node is chosen anew.
    ChooseListNode();
    Deliver();
    EXPECT_EQ(PartList(m_expected.begin(), m_expected.begin() + 5), messages.m_seen);
    EXPECT_EQ(nullptr, messages.m_hWnd);
    EXPECT_EQ((std::vector<PartList>{m_expected, m_expected}), m_pView->m_calls);
    EXPECT_EQ((std::vector<PartList>{m_expected, m_expected}), m_batch[1].m_calls);
    EXPECT_EQ(std::string(5, 'm') + "vb", g_steps);
    EXPECT_EQ(5u, browser.m_seen.size());
    EXPECT_EQ("丙", IndexChoice());
    ExpectThePanesAskAgain("000002", "after a listener of one message a part went");
    delete pAlarms;
}
