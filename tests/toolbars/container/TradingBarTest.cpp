// The trading bar of the main frame with the RirIzerer.dll stand-in beside
// the test: the container made as the bar's child and kept while the bar is
// hidden and shown, the answers it forwards (pushed lists whoever asked,
// the bar's own only of its latest serial, never more records than the
// answer carries), the kinds of the quote blocks after the container's
// commands, the drag record, and the futures request of a batch.
#include <gtest/gtest.h>
#include "base/AddressField.h"
#include "base/CommEventRecord.h"
#include "base/RegisteredMessages.h"
#include "base/StockEntry.h"
#include "chart/requests/RequestSender.h"
#include "chart/requests/RequestSubmitter.h"
#include "market/MarketTables.h"
#include "market/MarketTestData.h"
#include "market/StockLookup.h"
#include "base/DragDataParam.h"
#include "pages/KqChildFrame.h"
#include "pages/PageFrames.h"
#include "support/Waits.h"
#include "features/trading/DlgToolBarInfoXiaDan.h"
#include "fw/FrameWnd.h"
#include "fw/WinApp.h"
#include "market/PacketHead.h"
#include "support/TestFiles.h"
#include "toolbars/DockBarCache.h"
#include "toolbars/DockBarHost.h"
#include "toolbars/RirIzererDll.h"
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

const UINT WM_SEND_TO_PARENT = WM_APP + 1;   // the stand-in relays lParam to its parent

std::string RecordPath()
{
    return testsupport::ModuleFolder() + "trading-record.txt";
}

// Cuts the record at each CRLF, and the rest after the last one counts as a line if it is not
// empty. An empty text gives an empty list, which the tests use to show that nothing was sent.
std::vector<std::string> RecordLines()
{
    std::vector<std::string> lines;
    const std::string strText = testsupport::ReadWholeFile(RecordPath());
    size_t nAt = 0;
    while (nAt < strText.size())
    {
        size_t nEnd = strText.find("\r\n", nAt);
        if (nEnd == std::string::npos)
            nEnd = strText.size();
        lines.push_back(strText.substr(nAt, nEnd - nAt));
        nAt = nEnd + 2;
    }
    return lines;
}

// Joins the MFC frame, which lays the bars out, with the host that keeps the map of dock bars, so
// one object serves as both for GetOrCreateDockBar.
class CTradingFrame : public CFrameWnd, public DockBarHost
{
};

// An answer packet: the head, then nRecords records of nSize bytes (nCount
// written as the int32 at 16, or as the int16 count for bShortCount).
std::vector<BYTE> Answer(WORD wType, BYTE cIndex, long lRequester, int nCount, int nRecords, int nSize,
                         bool bShortCount = false)
{
    // The records are filled with 0x5A rather than zero. nRecords sets the real size while nCount
    // is only what the packet claims, so a test can make the two disagree.
    std::vector<BYTE> packet(sizeof(PacketHead) + (size_t)nRecords * nSize, 0x5A);
    PacketHead head = {};
    head.wType = wType;
    head.cRequestIndex = cIndex;
    head.lRequester = lRequester;
    memcpy(packet.data(), &head, sizeof(head));
    if (bShortCount)
    {
        // The count goes into the first int16 and the second is zero, so all four bytes at 16 are
        // set. Like the int32 below, it is written after the head so that the copy of the head
        // cannot overwrite it.
        const int16_t n[2] = { (int16_t)nCount, 0 };
        memcpy(packet.data() + 16, n, sizeof(n));
    }
    else
    {
        const int32_t n = nCount;
        memcpy(packet.data() + 16, &n, sizeof(n));
    }
    return packet;
}

class TradingBar : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        if (AfxGetApp() == NULL)
            s_pApp.reset(new CWinApp("TradingBarTest"));
        RegisterProgramMessages();
        // Has to come before the first call of Bar, which asks the cache for a bar of the trading
        // kind.
        InstallTradingBar();
        ::SetEnvironmentVariableA("TORQU_RIRIZERER_RECORD", RecordPath().c_str());
    }
    static void TearDownTestSuite() { ::SetEnvironmentVariableA("TORQU_RIRIZERER_RECORD", NULL); }
    void SetUp() override
    {
        ::DeleteFileA(RecordPath().c_str());
        // Made with new and not deleted here: an MFC frame window deletes itself when its window
        // is destroyed, which TearDown does.
        m_pFrame = new CTradingFrame;
        ASSERT_TRUE(m_pFrame->Create(NULL, "交易", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, CRect(0, 0, 800, 600)));
        AfxGetApp()->m_pMainWnd = m_pFrame;
    }
    void TearDown() override
    {
        AfxGetApp()->m_pMainWnd = NULL;
        if (m_pFrame != NULL && ::IsWindow(m_pFrame->m_hWnd))
        {
            // The bars go before the frame that hosts them, while the frame's map can still be
            // reached through m_pFrame.
            DestroyDockBars(m_pFrame->GetDockBarMap(), TRUE);
            m_pFrame->DestroyWindow();
        }
        // The container was a child of the bar and went with it, so the handle in the shared
        // library object is cleared before the next test.
        GetRirIzererDll()->m_hContainer = NULL;
    }

    // Gives the cached bar or makes it on the first call, then lays the frame out so that the bar
    // has its place and size. The result is NULL if there is no bar or it is of another class.
    CDlgToolBarInfoXiaDan* Bar()
    {
        CControlBar* pBar = GetOrCreateDockBar(m_pFrame->GetDockBarMap(), m_pFrame, NULL, DOCKBAR_KIND_TRADING);
        if (pBar != NULL)
            m_pFrame->RecalcLayout();
        return pBar != NULL ? DYNAMIC_DOWNCAST(CDlgToolBarInfoXiaDan, pBar) : NULL;
    }
    // Hands the packet over as one complete arrival, with total and received both at its full
    // size. SendMessage returns only after the bar has handled it, so the tests can read the
    // record file straight afterwards.
    void Deliver(CDlgToolBarInfoXiaDan* pBar, std::vector<BYTE>& packet)
    {
        CommEventRecord event = {};
        event.lSize = sizeof(event);
        event.lEvent = COMM_EVENT_DATA;
        event.lValue = COMM_DATA_COMPLETE;
        event.lTotal = event.lReceived = (long)packet.size();
        event.pPacket = packet.data();
        pBar->SendMessage(g_nMsgCommData, 0, (LPARAM)&event);
    }
    // A command record sent by the container to its parent, the bar.
    LRESULT Command(std::vector<BYTE> record)
    {
        // The record is a parameter by value and lives until SendMessage returns, so the pointer
        // holds for the whole relay. The tests read the result as 1 without a page frame and 0
        // with one.
        return ::SendMessageA(GetRirIzererDll()->m_hContainer, WM_SEND_TO_PARENT, record.size(), (LPARAM)record.data());
    }
    // Code and count as two int32, then nKeys zeroed keys of 8 bytes. The count is given apart
    // from the keys so that a list can claim more than it holds, as CodeList(2, 1000, 1) does.
    static std::vector<BYTE> CodeList(int nCode, int nCount, int nKeys)
    {
        std::vector<BYTE> record(8 + 8 * (size_t)nKeys, 0);
        const int32_t head[2] = { nCode, nCount };
        memcpy(record.data(), head, sizeof(head));
        return record;
    }

    CTradingFrame* m_pFrame = nullptr;
    static std::unique_ptr<CWinApp> s_pApp;
};
std::unique_ptr<CWinApp> TradingBar::s_pApp;

TEST_F(TradingBar, TheContainerIsTheBarsChildOverItsClientAreaAndStaysWhenHiddenAndShown)
{
    CDlgToolBarInfoXiaDan* pBar = Bar();
    ASSERT_TRUE(pBar != NULL);
    EXPECT_TRUE(pBar->IsWindowVisible());
    HWND hContainer = GetRirIzererDll()->m_hContainer;
    ASSERT_TRUE(::IsWindow(hContainer));
    EXPECT_EQ(pBar->m_hWnd, ::GetParent(hContainer));
    CRect rcClient, rcContainer;
    pBar->GetClientRect(&rcClient);
    ::GetClientRect(hContainer, &rcContainer);
    EXPECT_EQ(rcClient.Size(), rcContainer.Size());
    EXPECT_GT(rcContainer.Width(), 0);

    // The last argument is FALSE for no delay, so the bar is hidden at once and the next line can
    // check it.
    m_pFrame->ShowControlBar(pBar, FALSE, FALSE);
    EXPECT_FALSE(pBar->IsWindowVisible());
    m_pFrame->ShowControlBar(pBar, TRUE, FALSE);
    EXPECT_TRUE(pBar->IsWindowVisible());
    EXPECT_EQ(pBar, Bar());
    EXPECT_EQ(hContainer, GetRirIzererDll()->m_hContainer);
    EXPECT_TRUE(::IsWindow(hContainer));
    // One creation for the whole test: hiding, showing and asking for the bar again made no second
    // container.
    EXPECT_EQ((std::vector<std::string>{ "create child" }), RecordLines());
}

TEST_F(TradingBar, PushedListsAreForwardedWholeAndOnlyWithTheRecordsTheyCarry)
{
    CDlgToolBarInfoXiaDan* pBar = Bar();
    ASSERT_TRUE(pBar != NULL);
    // The length sent is 8 plus the records: 8 + 3 * 144 = 440 and 8 + 2 * 88 = 184. A count that
    // is zero, negative or larger than what the packet carries sends nothing.
    struct Case
    {
        WORD wType;
        int nCount;
        int nRecords;
        int nSize;
        const char* pszRecord;   // the line recorded, or "" for nothing sent
    } cases[] = {
        { 0x0A01, 3, 3, 144, "ZERRFOX 2 3 440" },
        { 0x0A01, 0, 0, 144, "" },
        { 0x0A01, 4, 3, 144, "" },         // claims more records than it carries
        { 0x0A0A, 2, 2, 88, "ZERRFOX 3 2 184" },
        { 0x0A0A, -1, 0, 88, "" },
    };
    for (const Case& c : cases)
    {
        ::DeleteFileA(RecordPath().c_str());
        // 77 and 12345 are an arbitrary serial and requester: these two types are forwarded
        // without being matched against the bar's own.
        std::vector<BYTE> packet = Answer(c.wType, 77, 12345, c.nCount, c.nRecords, c.nSize);
        Deliver(pBar, packet);
        std::vector<std::string> expected;
        if (c.pszRecord[0] != '\0')
            expected.push_back(c.pszRecord);
        EXPECT_EQ(expected, RecordLines()) << std::hex << c.wType << std::dec << " count " << c.nCount;
    }
}

TEST_F(TradingBar, TheBarsOwnAnswersCountOnlyForItsLatestSerialAndCarryTheLastCommandsKind)
{
    CDlgToolBarInfoXiaDan* pBar = Bar();
    ASSERT_TRUE(pBar != NULL);
    // The requester field the bar puts into its requests.
    const long lBar = (long)AddressToField32(pBar);
    // The serial travels in a single byte of the head, so it is cut to a BYTE here as well.
    const BYTE cSerial = (BYTE)pBar->GetRequestIndex();

    // Without an active page frame the code list is refused, but the
    // command is still the bar's last one.
    EXPECT_EQ(1, Command(CodeList(4, 0, 0)));
    EXPECT_EQ(4, pBar->GetLastCommand());
    ::DeleteFileA(RecordPath().c_str());
    std::vector<BYTE> quote = Answer(0x0201, cSerial, lBar, 2, 2, 144, true);
    Deliver(pBar, quote);
    // Differs from the first packet in the serial alone, and the next one in the requester alone,
    // so each shows that one mismatch is enough to drop an answer.
    std::vector<BYTE> older = Answer(0x0201, (BYTE)(cSerial + 1), lBar, 2, 2, 144, true);
    Deliver(pBar, older);
    std::vector<BYTE> other = Answer(0x0201, cSerial, lBar + 8, 2, 2, 144, true);
    Deliver(pBar, other);
    // One line for three packets: the kind 4 is the last command, and the length is 8 + 2 * 144 =
    // 296.
    EXPECT_EQ((std::vector<std::string>{ "ZERRFOX 4 2 296" }), RecordLines());

    // A command without a code list: 17 in the low byte of the code and the rest of the 16 bytes
    // zero.
    std::vector<BYTE> show(16, 0);
    show[0] = 17;
    EXPECT_EQ(1, Command(show));
    EXPECT_EQ(17, pBar->GetLastCommand());
    ::DeleteFileA(RecordPath().c_str());
    // The same packet as before, now sent on as 17 instead of 4, since the kind of a quote block
    // is taken from the last command when the answer arrives.
    Deliver(pBar, quote);
    std::vector<BYTE> keys = Answer(0x0207, cSerial, lBar, 3, 3, 16);
    Deliver(pBar, keys);
    std::vector<BYTE> futures = Answer(0x0209, cSerial, lBar, 1, 1, 88);
    Deliver(pBar, futures);
    // Claims five records and carries three, so it adds no line to the record.
    std::vector<BYTE> shortKeys = Answer(0x0207, cSerial, lBar, 5, 3, 16);
    Deliver(pBar, shortKeys);
    // Only the quote block takes the command's kind; the 0x0207 answer goes as 8 and the 0x0209
    // answer as 3. The lengths are 8 + 3 * 16 = 56 and 8 + 88 = 96.
    EXPECT_EQ((std::vector<std::string>{ "ZERRFOX 17 2 296", "ZERRFOX 8 3 56", "ZERRFOX 3 1 96" }), RecordLines());
}

TEST_F(TradingBar, ACodeListWithoutAPageFrameLeavesTheListsAndADragRecordGoesAsKind16)
{
    CDlgToolBarInfoXiaDan* pBar = Bar();
    ASSERT_TRUE(pBar != NULL);
    StockEntry entry;
    entry.m_key.wMarketType = 0x1101;
    memcpy(entry.m_key.szCode, "600000", 6);
    pBar->GetStockList()->Add(&entry);
    std::vector<BYTE> list = CodeList(2, 1, 1);
    // A key is 8 bytes, the market type in two and the code in six, and the first one follows the
    // 8-byte head.
    memcpy(list.data() + 8, &entry.m_key, 8);
    EXPECT_EQ(1, Command(list));
    // The refused command has not emptied the list: the entry added above is still there.
    ASSERT_EQ(1, pBar->GetStockList()->GetSize());
    // A count beyond the record's keys is no list at all.
    EXPECT_EQ(1, Command(CodeList(2, 1000, 1)));
    EXPECT_EQ(1, pBar->GetStockList()->GetSize());

    ::DeleteFileA(RecordPath().c_str());
    // The 61 bytes go on behind an 8-byte head, which gives the length 69 in the record.
    BYTE drag[61] = {};
    EXPECT_EQ(1, pBar->SendMessage(g_nMsgCompileDragData, 3344, (LPARAM)drag));
    EXPECT_EQ((std::vector<std::string>{ "ZERRFOX 16 1 69" }), RecordLines());
    // The list was given the address of a local entry, so it is emptied before that entry goes out
    // of scope.
    pBar->GetStockList()->RemoveAll();
}

TEST_F(TradingBar, OnlyAFuturesStockOfKindOneBringsTheFuturesRequest)
{
    CDlgToolBarInfoXiaDan* pBar = Bar();
    ASSERT_TRUE(pBar != NULL);
    StockEntry future, spot, share;
    future.m_key.wMarketType = 0x4501;
    memcpy(future.m_key.szCode, "IF0001", 6);
    spot.m_key.wMarketType = 0x4401;
    memcpy(spot.m_key.szCode, "AU0001", 6);
    share.m_key.wMarketType = 0x1101;
    memcpy(share.m_key.szCode, "600000", 6);
    // One entry of market 0x4501 is enough to bring the request, wherever it stands in the list.
    // The 0x4401 entry alone brings none, and neither does an empty list while the bar has no
    // stocks.
    struct Case
    {
        std::vector<StockEntry*> list;
        int nPackets;
    } cases[] = {
        { { &future }, 1 },
        { { &spot }, 0 },
        { { &share, &spot, &future }, 1 },
        { {}, 0 },
    };
    for (const Case& c : cases)
    {
        CPtrArray list, packets;
        CDWordArray sizes;
        for (StockEntry* p : c.list)
            list.Add(p);
        EXPECT_EQ(0, pBar->AddFuturesRequest(&list, 9, NULL, 0, 0, &packets, &sizes));
        ASSERT_EQ(c.nPackets, packets.GetSize()) << c.list.size() << " entries";
        if (c.nPackets == 0)
            continue;
        const BYTE* p = (const BYTE*)packets[0];
        PacketHead head;
        memcpy(&head, p, sizeof(head));
        EXPECT_EQ(0x0209, head.wType);
        EXPECT_EQ(9, head.cRequestIndex);
        // The request names the whole list, not just the future that caused it: the third case
        // gives a count of 3 and a size of 20 + 8 * 3 = 44.
        EXPECT_EQ((short)c.list.size(), head.nCount);
        EXPECT_EQ(20 + 8 * c.list.size(), sizes[0]);
        for (size_t i = 0; i < c.list.size(); ++i)
            EXPECT_EQ(0, memcmp(p + 20 + 8 * i, &c.list[i]->m_key, 8));
        // The packet comes back as a new BYTE array that belongs to the caller, so each one is
        // deleted here.
        delete[] (BYTE*)packets[0];
    }

    // An empty list takes the bar's futures and spot futures of kind 1.
    pBar->GetStockList()->Add(&share);
    pBar->GetStockList()->Add(&spot);
    pBar->GetStockList2()->Add(&future);
    CPtrArray collected;
    // Kind 1 takes the spot entry from the first list and the future from the second, and leaves
    // out the 0x1101 share.
    EXPECT_EQ(2, pBar->CollectStocks(&collected, 1));
    // The array still holds the two entries of the call before. Kind 0 appends all three, so the
    // result is 5, the total and not the number added.
    EXPECT_EQ(3, pBar->CollectStocks(&collected, 0) - 2);
    EXPECT_EQ(0, pBar->CollectStocks(NULL, 0));
    CPtrArray empty, packets;
    CDWordArray sizes;
    pBar->AddFuturesRequest(&empty, 3, NULL, 0, 0, &packets, &sizes);
    ASSERT_EQ(1, packets.GetSize());
    // The caller's own list was filled with the two entries the request was built from, so it is
    // no longer empty.
    EXPECT_EQ(2, empty.GetSize());
    delete[] (BYTE*)packets[0];
    // Both lists hold addresses of the local entries above and are emptied before those go out of
    // scope.
    pBar->GetStockList()->RemoveAll();
    pBar->GetStockList2()->RemoveAll();
}

// The composites the request road sends while the test listens.
std::vector<std::string> s_composites;

// Stands in g_pfnSendRequest while a live test runs. The bytes are copied, so a composite can be
// read after the sender's buffer is gone.
int CaptureComposite(const void* pPacket, int nLength, int, int)
{
    s_composites.push_back(std::string((const char*)pPacket, (size_t)nLength));
    return 1;
}

// The types of a composite's request parts (0x8FFE: count at 16, lengths
// at 18), leaving out the push registrations that follow them (requester 0).
std::vector<WORD> PartTypes(const std::string& str)
{
    std::vector<WORD> types;
    if (str.size() < 18 || *(const WORD*)str.data() != 0x8FFE)
        return types;
    const WORD wCount = *(const WORD*)&str[16];
    // The parts start behind the table of int16 lengths: with three parts at 18 + 2 * 3 = 24.
    size_t nAt = 18 + 2 * (size_t)wCount;
    // nAt starts at the end of the length table, so testing it against the size also keeps the
    // reads of that table inside the text.
    for (int i = 0; i < wCount && nAt <= str.size(); ++i)
    {
        const short nLength = *(const short*)&str[18 + 2 * i];
        // A part too short for its type, or one that runs past the end, stops the walk; the types
        // found before it are still returned.
        if (nLength < 2 || nAt + nLength > str.size())
            break;
        int32_t lRequester = 0;
        // The requester lies at 4 and needs 8 bytes. A shorter part keeps the 0 and is left out
        // like a push registration.
        if (nLength >= 8)
            memcpy(&lRequester, &str[nAt + 4], 4);
        if (lRequester != 0)
            types.push_back(*(const WORD*)&str[nAt]);
        nAt += nLength;
    }
    return types;
}

// The bar's request batches: the composites that carry a 0x0201 part.
std::vector<std::vector<WORD>> Batches()
{
    std::vector<std::vector<WORD>> batches;
    for (const std::string& str : s_composites)
    {
        const std::vector<WORD> types = PartTypes(str);
        if (std::find(types.begin(), types.end(), (WORD)0x0201) != types.end())
            batches.push_back(types);
    }
    return batches;
}

// Builds a market of one sub-market and one stock, so that a key of that market type and code is
// found when a command names it.
void AddMarket(WORD wMarket, WORD wSub, LPCSTR lpszName, LPCSTR lpszCode)
{
    std::vector<SubMarketInfo> subs{ markettest::MakeSub("sub", wSub, 0, 1) };
    std::vector<MarketStockRecord> stocks{ markettest::MakeStock(lpszName, wSub, lpszCode, 10000, 1000) };
    const std::string strBlock = markettest::MakeMarketBlock("mkt", wMarket, 20240305, 1, subs, stocks);
    MarketTable* pTable = NULL;
    BuildMarketTable(strBlock.data(), (int)strBlock.size(), (int)stocks.size(), &pTable, NULL, NULL, FALSE);
}

class TradingBarLive : public TradingBar
{
protected:
    void SetUp() override
    {
        TradingBar::SetUp();
        // Static, because the market tables are built once for the process while SetUp runs before
        // each test.
        static bool s_bMarkets = false;
        if (!s_bMarkets)
        {
            s_bMarkets = true;
            AddMarket(0x4500, 0x4501, "模拟股指", "IF0001");
            AddMarket(0x4400, 0x4401, "模拟黄金", "AU0001");
        }
        // A page frame for the bar's requests, as the program's active one.
        m_pMdi = new CMDIFrameWnd;
        ASSERT_TRUE(m_pMdi->Create(NULL, "pages", WS_OVERLAPPEDWINDOW));
        m_pPage = new CKqChildFrame;
        // Calls the MFC base's Create by name and so passes by any Create that CKqChildFrame
        // declares itself.
        ASSERT_TRUE(m_pPage->CMDIChildWnd::Create(NULL, "page", WS_CHILD | WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                                  CFrameWnd::rectDefault, m_pMdi));
        m_pSavedPage = LastCreatedPageFrame;
        // With a page frame set here a code list is taken and answered with 0; without one the
        // tests above get 1. The old value is kept for TearDown.
        LastCreatedPageFrame = m_pPage;
        m_pfnSaved = g_pfnSendRequest;
        g_pfnSendRequest = &CaptureComposite;
        // Cleared last, so that composites an earlier test left behind are not counted.
        s_composites.clear();
    }
    void TearDown() override
    {
        // The sender and the page frame are put back before any window is destroyed, so neither
        // global refers to this test's page while it goes. The bars and the main frame follow in
        // the base's TearDown.
        g_pfnSendRequest = m_pfnSaved;
        LastCreatedPageFrame = m_pSavedPage;
        if (m_pMdi != NULL && ::IsWindow(m_pMdi->m_hWnd))
            m_pMdi->DestroyWindow();
        TradingBar::TearDown();
    }
    // A count of -1 stands for the number of keys given; a larger one makes a list that claims
    // more than it holds. Key i has its market at 8 + 8 * i and its code two bytes later, so the
    // second key lies at 16 and 18.
    std::vector<BYTE> Keys(int nCode, const std::vector<std::pair<WORD, const char*>>& keys, int nCount = -1)
    {
        std::vector<BYTE> record = CodeList(nCode, nCount >= 0 ? nCount : (int)keys.size(), (int)keys.size());
        for (size_t i = 0; i < keys.size(); ++i)
        {
            memcpy(record.data() + 8 + 8 * i, &keys[i].first, 2);
            memcpy(record.data() + 10 + 8 * i, keys[i].second, 6);
        }
        return record;
    }
    // Runs a code-list command and waits for the bar's batch (or, with
    // bNone, waits until a batch would have gone and finds none).
    std::vector<std::vector<WORD>> RunList(const std::vector<BYTE>& record, bool bNone = false)
    {
        // The composites and the record file are emptied before the command, so what is found
        // afterwards was caused by this command alone.
        s_composites.clear();
        ::DeleteFileA(RecordPath().c_str());
        EXPECT_EQ(0, Command(record));
        // The wait for a batch goes on until none is pending either, so a second batch would show
        // up in the count the caller checks.
        if (bNone)
            EXPECT_TRUE(testsupport::PumpPastTimer(REQUEST_BATCH_DELAY_MS));   // a batch would have gone
        else
            EXPECT_TRUE(testsupport::PumpUntil([] { return !Batches().empty() && !IsRequestBatchWaiting(); },
                                               "the bar's batch"));
        return Batches();
    }

    CMDIFrameWnd* m_pMdi = nullptr;
    CKqChildFrame* m_pPage = nullptr;
    CKqChildFrame* m_pSavedPage = nullptr;
    SendRequestFn m_pfnSaved = nullptr;
};

TEST_F(TradingBarLive, CommandTwoSendsOneBatchAndTheFoundStocksOnlyForKnownCodes)
{
    CDlgToolBarInfoXiaDan* pBar = Bar();
    ASSERT_TRUE(pBar != NULL);
    const std::vector<WORD> withFutures{ 0x0201, 0x0207, 0x0209 };
    const std::vector<WORD> withoutFutures{ 0x0201, 0x0207 };

    // One future of kind 1: one batch of the quote, the keys and the
    // futures request; the container gets the found stock as block 5.
    std::vector<std::vector<WORD>> batches = RunList(Keys(2, { { 0x4501, "IF0001" } }));
    ASSERT_EQ(1u, batches.size());
    EXPECT_EQ(withFutures, batches[0]);
    // A found stock takes 52 bytes: 8 + 52 = 60.
    EXPECT_EQ((std::vector<std::string>{ "ZERRFOX 5 1 60" }), RecordLines());
    ASSERT_EQ(1, pBar->GetStockList()->GetSize());

    // Only a spot future of the 0x4400 class: no futures request.
    batches = RunList(Keys(2, { { 0x4401, "AU0001" } }));
    ASSERT_EQ(1u, batches.size());
    EXPECT_EQ(withoutFutures, batches[0]);
    EXPECT_EQ((std::vector<std::string>{ "ZERRFOX 5 1 60" }), RecordLines());

    // Codes all unknown: nothing is sent, but a new serial is taken, so the
    // answers of the last batch no longer count.
    const int nSerial = pBar->GetRequestIndex();
    // Only the markets 0x4500 and 0x4400 were built by this fixture, and no stock with these two
    // codes was added to them.
    batches = RunList(Keys(2, { { 0x1101, "999998" }, { 0x1101, "999999" } }), true);
    EXPECT_TRUE(batches.empty());
    EXPECT_TRUE(RecordLines().empty());
    // The stale answer below carries the old serial with the right requester, so the serial alone
    // is the reason it is dropped.
    EXPECT_NE(nSerial, pBar->GetRequestIndex());
    EXPECT_EQ(0, pBar->GetStockList()->GetSize());
    std::vector<BYTE> stale = Answer(0x0201, (BYTE)nSerial, (long)AddressToField32(pBar), 1, 1, 144, true);
    Deliver(pBar, stale);
    EXPECT_TRUE(RecordLines().empty());

    // A count beyond the keys the record holds: no list at all.
    batches = RunList(Keys(2, { { 0x4501, "IF0001" } }, 2), true);
    // RunList has also checked that the command was answered with 0: with a page frame, a list
    // that is too short is not refused but simply brings no batch.
    EXPECT_TRUE(batches.empty());
}

TEST_F(TradingBarLive, CommandFourFillsTheSecondListAndItsQuotesComeAsKindFourThenSeventeen)
{
    CDlgToolBarInfoXiaDan* pBar = Bar();
    ASSERT_TRUE(pBar != NULL);
    std::vector<std::vector<WORD>> batches = RunList(Keys(4, { { 0x4501, "IF0001" }, { 0x4401, "AU0001" } }));
    ASSERT_EQ(1u, batches.size());
    EXPECT_EQ((std::vector<WORD>{ 0x0201, 0x0207, 0x0209 }), batches[0]);
    EXPECT_EQ(2, pBar->GetStockList2()->GetSize());
    // Command 4 fills the second list only; command 2 in the test above filled the first.
    EXPECT_EQ(0, pBar->GetStockList()->GetSize());
    // Both stocks were found and go in one block: 8 + 2 * 52 = 112.
    EXPECT_EQ((std::vector<std::string>{ "ZERRFOX 5 2 112" }), RecordLines());

    // The requester field the bar puts into its requests.
    const long lBar = (long)AddressToField32(pBar);
    const BYTE cSerial = (BYTE)pBar->GetRequestIndex();
    ::DeleteFileA(RecordPath().c_str());
    std::vector<BYTE> quote = Answer(0x0201, cSerial, lBar, 2, 2, 144, true);
    Deliver(pBar, quote);
    std::vector<BYTE> show(16, 0);
    show[0] = 17;
    EXPECT_EQ(0, Command(show));
    // The same packet counts a second time, so the command 17 changed the kind but took no new
    // serial.
    Deliver(pBar, quote);
    EXPECT_EQ((std::vector<std::string>{ "ZERRFOX 4 2 296", "ZERRFOX 17 2 296" }), RecordLines());
    pBar->GetStockList2()->RemoveAll();
}

TEST_F(TradingBarLive, TheWizardsChoiceGoesAsKindOneAndEnterIsTypedIntoTheFocusedContainer)
{
    CDlgToolBarInfoXiaDan* pBar = Bar();
    ASSERT_TRUE(pBar != NULL);
    const HWND hContainer = GetRirIzererDll()->m_hContainer;
    ASSERT_TRUE(::IsWindow(hContainer));
    ::DeleteFileA(RecordPath().c_str());
    DragDataParam choice;
    choice.lKind = 1;
    choice.key.wMarketType = 0x4501;
    memcpy(choice.key.szCode, "IF0001", 6);
    // The wParam 0x1001 marks a choice passed as a DragDataParam; the drag record in the earlier
    // test came with 3344 and went out as kind 16.
    EXPECT_EQ(1, pBar->SendMessage(g_nMsgCompileDragData, 0x1001, (LPARAM)&choice));
    // The order matters: the chosen stock reaches the container first, as 8 + 52 = 60 bytes, and
    // the Enter key (13) is typed after it.
    EXPECT_EQ((std::vector<std::string>{ "ZERRFOX 1 1 60", "char 13" }), RecordLines());
    EXPECT_EQ(hContainer, ::GetFocus());
    ASSERT_EQ(1, pBar->GetStockList()->GetSize());
    EXPECT_EQ(0, memcmp("IF0001", ((StockEntry*)pBar->GetStockList()->GetAt(0))->m_key.szCode, 6));
    pBar->GetStockList()->RemoveAll();
}

} // namespace
