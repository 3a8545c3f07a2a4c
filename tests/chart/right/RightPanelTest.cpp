// The small tables of the right-hand panel on a security page's panel view:
// each tab 财/盘/配/单/值 shows its table, the requests the panel page sends
// for 盘/单/值, the order book's three snapshot layouts (counts checked
// against the bytes, Hong Kong levels by the price step, futures showing
// nothing) and its pushes, the finance and derived-value texts, the big
// orders with their levels, and the ex-rights lines.
#include <gtest/gtest.h>
#include "support/Waits.h"
#include "support/WindowCapture.h"
#include "base/MarketHelpers.h"
#include "base/PublicData.h"
#include "base/QuoteFormat.h"
#include "base/RegisteredMessages.h"
#include "base/common/ClientFolder.h"
#include "chart/ChartTestSupport.h"
#include "chart/right/BookTestData.h"
#include "chart/pageview/PageViewRegistration.h"
#include "chart/requests/RequestSender.h"
#include "chart/requests/RequestSubmitter.h"
#include "chart/requests/AnswerFilters.h"
#include "chart/side/CutRBottom.h"
#include "chart/side/CutRMainManager.h"
#include "chart/views/TabRight.h"
#include "chart/views/ViewRight.h"
#include "datastore/ExRights.h"
#include "datastore/ExRightsMap.h"
#include "datastore/FinanceMap.h"
#include "datastore/SecurityDataKey.h"
#include "fw/WinApp.h"
#include "grid/rightpanel/DefMassData.h"
#include "grid/rightpanel/DefRightBase.h"
#include "grid/rightpanel/FinanceTexts.h"
#include "grid/rightpanel/GridBuySellOrder.h"
#include "grid/rightpanel/GridFinance.h"
#include "grid/rightpanel/GridMassData.h"
#include "grid/rightpanel/GridRightPlacing.h"
#include "grid/rightpanel/MassLevels.h"
#include "grid/rightpanel/RightPanelAnswers.h"
#include "market/HKStaticData.h"
#include "market/PacketHead.h"
#include "market/StockRules.h"
#include "pages/KqChildFrame.h"
#include <memory>
#include <string>
#include <vector>

using namespace booktest;
using charttest::CaptureComposite;
using charttest::SentComposites;
using charttest::SentParts;

namespace {

// An answer head: type, requester and key.
std::string Head(WORD wType, const void* pRequester, const StockKey& key)
{
    // Twenty zero bytes, then the type at 0, the requester's address folded to 32 bits at 4 and
    // the 8-byte key at 8 to 15. Bytes 16 to 19 stay zero for the caller; a 0x0606 answer, for
    // example, has its first field there.
    std::string s(20, '\0');
    Put<WORD>(s, 0, wType);
    Put<long>(s, 4, (long)AddressToField32(pRequester));
    memcpy(&s[8], &key, 8);
    return s;
}

struct Level
{
    long lPrice, lVolume;
};

// A snapshot answer of the trading date for the grid.
std::string BookAnswer(WORD wType, const void* pGrid, const StockKey& key, const std::vector<std::string>& records)
{
    // The booktest prefix is needed: inside this namespace the plain name finds the wrapper
    // itself, whose parameters don't fit this call. The tests below see both functions, and their
    // argument order picks the wrapper.
    return booktest::BookAnswer(wType, key, 20240305, records, pGrid);
}

// Builds a fresh application, main window and page frame for each test, while the markets and
// display items are made once per process. State that outlives a test, such as the two global
// function pointers, has to be put back in TearDown or at the end of the test that changed it.
class RightPanel : public testing::Test
{
protected:
    // An ASSERT that fails here leaves SetUp at once; googletest then skips the test body but
    // still runs TearDown. That is why TearDown asks for a window handle before it destroys
    // anything.
    void SetUp() override
    {
        RegisterProgramMessages();
        // The static makes this run for the first test only, since the fixture is constructed anew
        // for every test. The Hong Kong market below uses the same device.
        static bool s_bItems = GetDisplaySettings()->InitDefaultItems() != 0;
        (void)s_bItems;
        charttest::AddStandardMarkets();
        static MarketTable* s_pHK = charttest::AddMarket(0x2100, {{1, {"00005"}}});
        (void)s_pHK;
        RegisterChartPageViews();   // the tab makers of 财/盘/配/单/值 among them
        m_pApp.reset(new CWinApp("Torqu"));
        // The old name is released with free and the new one comes from _strdup, so both belong to
        // the C heap. The path leads into m_folder, so the profile values that the big-order test
        // writes go there and not into a profile of the machine.
        free((void*)m_pApp->m_pszProfileName);
        m_pApp->m_pszProfileName = _strdup(CString(m_folder.Dir().c_str()) + "Torquelin.ini");
        m_pMain = new CMDIFrameWnd;
        ASSERT_TRUE(m_pMain->Create(NULL, "main", WS_OVERLAPPEDWINDOW | WS_VISIBLE));
        m_pApp->m_pMainWnd = m_pMain;
        m_pFrame = new CKqChildFrame;
        // The qualified call goes straight to the base class's Create, past any Create that
        // CKqChildFrame may have. The frame must exist before MakeView, which uses it as the
        // parent of the view.
        ASSERT_TRUE(m_pFrame->CMDIChildWnd::Create(NULL, "page", WS_CHILD | WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                                   CRect(0, 0, 900, 600), m_pMain));
        // The filter in force is kept for TearDown. With AcceptEverything in its place, the
        // hand-built answers aren't turned away by a filter before the grid has checked their
        // bytes.
        m_pfnFilter = g_pfnGridAnswerFilter;
        g_pfnGridAnswerFilter = &AcceptEverything;
    }
    void TearDown() override
    {
        g_pfnGridAnswerFilter = m_pfnFilter;
        g_pfnSendRequest = NULL;
        if (m_pMain != NULL && m_pMain->m_hWnd != NULL)
            m_pMain->DestroyWindow();
        // The application still points at the window that has just been destroyed, so the pointer
        // is cleared before the application object goes.
        m_pApp->m_pMainWnd = NULL;
        m_pApp.reset();
    }
    // Makes the panel view as a child of the page frame. The security's key goes into the record
    // before Create and OnInitialUpdate, so that both already find it. A failed Create gives NULL,
    // which the tests check before they go on.
    CViewRight* MakeView(LPCSTR lpszCode = "600000", WORD wType = 0x1101)
    {
        CViewRight* pView = new CViewRight;
        pView->m_record.key = charttest::Key(wType, lpszCode);
        if (!pView->Create(NULL, NULL, WS_CHILD | WS_VISIBLE, CRect(600, 0, 826, 560), m_pFrame, 1001, NULL))
            return NULL;
        // Called by hand because the view is created directly and not through a document template,
        // which would send the initial update itself.
        pView->OnInitialUpdate();
        return pView;
    }
    // The panel window of a command, made through the view.
    template <class T> T* GridOf(CViewRight* pView, UINT nCommand)
    {
        // The command has to come first, because it makes the tab window that FindTabWindow then
        // looks up. A missing panel or a grid of another class ends as NULL through the casts, so
        // a test stops at its ASSERT and doesn't work on a wrong type.
        pView->OnLinkedViewCommand(nCommand);
        CDefRightBase* pPanel = dynamic_cast<CDefRightBase*>(pView->FindTabWindow(nCommand));
        return pPanel != NULL ? dynamic_cast<T*>(pPanel->GetGrid()) : NULL;
    }

    // Declared before m_pApp and therefore destroyed after it, so the folder outlives the
    // application whose profile lies in it.
    ClientFolder m_folder;
    std::unique_ptr<CWinApp> m_pApp;
    CMDIFrameWnd* m_pMain = NULL;
    // A plain pointer to a window that goes with the main window. The order-book request test
    // destroys the frame early and sets this to NULL.
    CKqChildFrame* m_pFrame = NULL;
    // The answer filter found by SetUp, put back by TearDown.
    GridAnswerFilterFn m_pfnFilter = NULL;
};

} // namespace

// Walks through the five tab commands in one view. Each must give a panel of its own class, with
// the command as control id and a named grid as its child, and each must hold on to that panel
// when a second window is offered for the same command.
TEST_F(RightPanel, EachTabShowsItsTableAndASecondWindowGoesAtOnce)
{
    CViewRight* pView = MakeView();
    ASSERT_NE(nullptr, pView);
    const struct
    {
        UINT nCommand;
        const char* pszName;
        const char* pszPanelClass;
    } aCases[] = {
        {40030, "[个股-右小图财]", "CDefFinance"},      {40031, "[个股-右小图盘]", "CDefBuySellOrder"},
        {40032, "[个股-右小图配]", "CDefRightPlacing"}, {40033, "[个股-右小图单]", "CDefMassData"},
        {40034, "[个股-右小图值]", "CDefRightChartValue"},
    };
    for (const auto& c : aCases)
    {
        pView->OnLinkedViewCommand(c.nCommand);
        CDefRightBase* pPanel = dynamic_cast<CDefRightBase*>(pView->FindTabWindow(c.nCommand));
        ASSERT_NE(nullptr, pPanel) << c.nCommand;
        EXPECT_STREQ(c.pszPanelClass, pPanel->GetRuntimeClass()->m_lpszClassName);
        EXPECT_EQ((int)c.nCommand, pPanel->GetDlgCtrlID());
        EXPECT_TRUE(pPanel->IsWindowVisible()) << c.nCommand;
        ASSERT_NE(nullptr, pPanel->GetGrid()) << c.nCommand;
        EXPECT_EQ(pPanel, pPanel->GetGrid()->GetParent());
        EXPECT_EQ(CString(c.pszName), pPanel->GetGrid()->GetName()) << c.nCommand;
        EXPECT_NE(nullptr, pPanel->GetStock()) << "the panel knows the page's security: " << c.nCommand;

        // A second window for the command is destroyed and answers 0.
        CWnd* pSecond = CDefRightBase::CreatePanel(pView, c.nCommand);
        ASSERT_NE(nullptr, pSecond);
        // The handle is read before the window is offered to the view. Afterwards pSecond isn't
        // used again, since a window object may be deleted together with its window; the system
        // can still be asked about the handle.
        const HWND hSecond = pSecond->m_hWnd;
        EXPECT_EQ(0, pView->RegisterTabWindow(c.nCommand, pSecond));
        EXPECT_FALSE(::IsWindow(hSecond));
        EXPECT_EQ(pPanel, pView->FindTabWindow(c.nCommand));
    }
    // Another tab hides the table of the one before.
    pView->OnLinkedViewCommand(40030);
    // The first check makes the later one meaningful: the table was in view before the other tab
    // hid it. It is hidden and not destroyed, since FindTabWindow still returns it.
    EXPECT_TRUE(pView->FindTabWindow(40030)->IsWindowVisible());
    pView->OnLinkedViewCommand(40034);
    EXPECT_FALSE(pView->FindTabWindow(40030)->IsWindowVisible());
    EXPECT_TRUE(pView->FindTabWindow(40034)->IsWindowVisible());
}

// Follows the requests through the real batching: the tab command queues them, the batch goes out
// while messages are pumped, and CaptureComposite collects the packets that would have been sent.
TEST_F(RightPanel, ThePanelPageSendsTheRequestsOfItsTables)
{
    CViewRight* pView = MakeView();
    ASSERT_NE(nullptr, pView);
    g_pfnSendRequest = &CaptureComposite;
    // Waits for any batch already queued before clearing the list. Without that first wait an
    // earlier request could arrive after the clear and break the checks for exactly one packet.
    auto SendAndCollect = [&](UINT nCommand) {
        EXPECT_TRUE(testsupport::PumpUntil([] { return !IsRequestBatchWaiting(); }, "earlier requests sent"));
        SentComposites().clear();
        pView->OnLinkedViewCommand(nCommand);
        EXPECT_TRUE(testsupport::PumpUntil([] { return !IsRequestBatchWaiting(); }, "the table's request sent"));
    };
    // The view goes to another command first. Whatever that asks for is drained and cleared by the
    // first SendAndCollect, so it isn't counted for the order book.
    pView->OnLinkedViewCommand(40001);

    // 盘: a 36-byte 0x0602 with the table as requester, at least 5 rows.
    SendAndCollect(40031);
    CDefRightBase* pBook = dynamic_cast<CDefRightBase*>(pView->FindTabWindow(40031));
    ASSERT_NE(nullptr, pBook);
    std::vector<std::string> parts = SentParts(0x0602);
    ASSERT_EQ(1u, parts.size());
    EXPECT_EQ(36u, parts[0].size());
    // Offset 4 holds the grid's address folded to 32 bits, the same field that Head fills in an
    // answer. The requester is the grid itself and not the panel around it.
    EXPECT_EQ((long)AddressToField32(pBook->GetGrid()), *(const long*)&parts[0][4]);
    EXPECT_GE(*(const short*)&parts[0][30], 5);
    EXPECT_EQ(0, memcmp(&parts[0][20], &pBook->GetStock()->m_key, 8));

    // 值: a 28-byte 0x0207 and a 28-byte 0x0606 in the same cycle.
    SendAndCollect(40034);
    std::vector<std::string> limits = SentParts(0x0207), values = SentParts(0x0606);
    ASSERT_EQ(1u, limits.size());
    ASSERT_EQ(1u, values.size());
    EXPECT_EQ(28u, limits[0].size());
    EXPECT_EQ(28u, values[0].size());
    // Byte 2 carries the number that the caller hands to the request makers; the order-book test
    // below passes 7 and finds 7 there. Equal bytes therefore mean that both packets were made in
    // one cycle.
    EXPECT_EQ(limits[0][2], values[0][2]);

    // 单: a 164-byte 0x0901 for the market.
    SendAndCollect(40033);
    std::vector<std::string> mass = SentParts(0x0901);
    ASSERT_EQ(1u, mass.size());
    EXPECT_EQ(164u, mass[0].size());
    // 4 and 8 are the default levels of the big orders, counted in hundreds of lots: the table's
    // caption shows them as 400 and 800. The profile of a new fixture has no values of its own.
    // The security's market type stands at offset 156.
    EXPECT_EQ(4, *(const short*)&mass[0][20]);
    EXPECT_EQ(8, *(const short*)&mass[0][22]);
    EXPECT_EQ(1, *(const long*)&mass[0][152]);
    EXPECT_EQ(0x1101, *(const WORD*)&mass[0][156]);
}

// Calls the request maker directly to see three rules: the market decides the request type, a
// security already asked for and filled isn't asked again, and a request made without an active
// page frame doesn't count as asked.
TEST_F(RightPanel, TheOrderBookAsksOncePerSecurityAndByMarket)
{
    CViewRight* pView = MakeView();
    ASSERT_NE(nullptr, pView);
    CGridBuySellOrder* pGrid = GridOf<CGridBuySellOrder>(pView, 40031);
    ASSERT_NE(nullptr, pGrid);
    const struct
    {
        WORD wType;
        const char* pszCode;
        WORD wRequest;
    } aCases[] = {{0x1101, "600000", 0x0602}, {0x2101, "00005", 0x0607}, {0x4501, "IF0001", 0x0608}};
    for (const auto& c : aCases)
    {
        StockEntry* pStock = charttest::Stock(c.wType, c.pszCode);
        ASSERT_NE(nullptr, pStock) << c.pszCode;
        short nLength = 0;
        // The packet is a new[] array that belongs to the caller, hence the array form of
        // unique_ptr. nLength is an output and comes back as 0 when there is nothing to ask.
        std::unique_ptr<BYTE[]> pPacket(pGrid->MakeBookRequest(pStock, 7, nLength));
        ASSERT_NE(nullptr, pPacket.get()) << c.pszCode;
        EXPECT_EQ(36, nLength);
        EXPECT_EQ(c.wRequest, *(const WORD*)pPacket.get());
        EXPECT_EQ(7, pPacket[2]);
        EXPECT_EQ(2, *(const short*)(pPacket.get() + 16));
        EXPECT_GE(*(const short*)(pPacket.get() + 30), 5);
    }
    // Asked again with rows there: nothing, the last row scrolled into view.
    StockEntry* pShare = charttest::Stock(0x1101, "600000");
    short nLength = 0;
    // The loop above ended on the futures contract, so the share has to be asked for once more to
    // become the remembered security. The packet itself isn't needed and is deleted at once.
    delete[] pGrid->MakeBookRequest(pShare, 8, nLength);
    const std::string answer = BookAnswer(0x0602, pGrid, pShare->m_key,
                                          {ShareSnapshot(1, 100, 1000, 999, 1001), ShareSnapshot(2, 300, 1001, 1000, 1002)});
    ASSERT_TRUE(pGrid->FillFromAnswer((const BYTE*)answer.data(), (long)answer.size()));
    ASSERT_EQ(2, pGrid->GetDataRows());
    // The share is now remembered and has two rows, so the result is NULL and there is nothing to
    // free. The call still has an effect: it moves the focus to the last row.
    EXPECT_EQ(nullptr, pGrid->MakeBookRequest(pShare, 9, nLength));
    EXPECT_EQ(0, nLength);
    EXPECT_EQ(pGrid->GetRowCount() - 1, pGrid->GetFocusCell().row);

    // Without an active page frame the request is not remembered: the next
    // call asks again.
    StockEntry* pOther = charttest::Stock(0x1101, "600001");
    // Hides the page frame, takes away its active state and then has the MDI client destroy it.
    // The view and its order book go with it, so pView and m_pFrame are set to NULL and pGrid must
    // not be used from here on.
    m_pFrame->ShowWindow(SW_HIDE);
    m_pMain->MDIActivate(NULL);
    CKqChildFrame* pSaved = m_pFrame;
    ::SendMessage(m_pMain->m_hWndMDIClient, WM_MDIDESTROY, (WPARAM)pSaved->m_hWnd, 0);
    m_pFrame = NULL;
    pView = NULL;
    CViewRight* pAlone = new CViewRight;
    pAlone->m_record.key = charttest::Key(0x1101, "600000");
    // The parent is the main frame itself, so there is no page frame above this view, active or
    // not.
    ASSERT_TRUE(pAlone->Create(NULL, NULL, WS_CHILD | WS_VISIBLE, CRect(0, 0, 226, 500), m_pMain, 1002, NULL));
    pAlone->OnInitialUpdate();
    pAlone->OnLinkedViewCommand(40031);
    CDefRightBase* pPanel = dynamic_cast<CDefRightBase*>(pAlone->FindTabWindow(40031));
    ASSERT_NE(nullptr, pPanel);
    CGridBuySellOrder* pLone = dynamic_cast<CGridBuySellOrder*>(pPanel->GetGrid());
    ASSERT_NE(nullptr, pLone);
    // The first of two requests for the same security, with an answer between them. In a view with
    // an active page the second would be NULL, as above; here it must be a packet again.
    std::unique_ptr<BYTE[]> pFirst(pLone->MakeBookRequest(pOther, 10, nLength));
    ASSERT_NE(nullptr, pFirst.get());
    const std::string lone = BookAnswer(0x0602, pLone, pOther->m_key, {ShareSnapshot(1, 100, 1000, 999, 1001)});
    pLone->FillFromAnswer((const BYTE*)lone.data(), (long)lone.size());
    std::unique_ptr<BYTE[]> pAgain(pLone->MakeBookRequest(pOther, 11, nLength));
    EXPECT_NE(nullptr, pAgain.get()) << "the request that went nowhere is asked again";
}

// Checks GetBookRecords on whole and damaged packets first and then what the grid makes of good
// ones: column 0 for the trade, the columns after it for the five price levels.
TEST_F(RightPanel, OrderBookAnswersAreReadOnlyWhenTheirCountsAgreeWithTheirBytes)
{
    CViewRight* pView = MakeView();
    ASSERT_NE(nullptr, pView);
    CGridBuySellOrder* pGrid = GridOf<CGridBuySellOrder>(pView, 40031);
    ASSERT_NE(nullptr, pGrid);
    CDefRightBase* pPanel = pGrid->GetPanel();
    StockEntry* pShare = charttest::Stock(0x1101, "600000");
    pPanel->SetStock(pShare);
    // The first three numbers of each snapshot are minute, running volume and price, followed by
    // bid and ask. The volumes 500, 800 and 700 give 500 for row 0, 800 - 500 = 300 for row 1, and
    // 700 for row 2, because 700 - 800 would be negative.
    const std::string good = BookAnswer(0x0602, pGrid, pShare->m_key,
                                        {ShareSnapshot(1, 500, 1000, 1000, 1001), ShareSnapshot(2, 800, 1002, 1001, 1002),
                                         ShareSnapshot(3, 700, 1001, 1000, 1001)});
    // The head is 28 bytes with the record count at 24, and the bytes after it must be exactly
    // count times record size. One byte less or more fails, and so does a count of 4 over three
    // records. A count of 0 with no records agrees with its length and is refused all the same.
    const struct
    {
        const char* pszCase;
        std::string packet;
        bool bRead;
    } aCases[] = {
        {"whole", good, true},
        {"one byte short", good.substr(0, good.size() - 1), false},
        {"one byte over", good + std::string(1, '\0'), false},
        {"a count above the records", [&] { std::string s = good; Put<long>(s, 24, 4); return s; }(), false},
        {"a count of 0", [&] { std::string s = good.substr(0, 28); Put<long>(s, 24, 0); return s; }(), false},
    };
    for (const auto& c : aCases)
    {
        int nCount = 0, nSize = 0;
        const bool bRead = GetBookRecords((const BYTE*)c.packet.data(), (long)c.packet.size(), nCount, nSize) != NULL;
        EXPECT_EQ(c.bRead, bRead) << c.pszCase;
    }
    ASSERT_TRUE(pGrid->FillFromAnswer((const BYTE*)good.data(), (long)good.size()));
    ASSERT_EQ(3, pGrid->GetDataRows());
    const long lUnit = GetPriceUnit(&pShare->m_key);
    // Row 0: the first volume as it is; the trade at bid 1 sells.
    std::vector<std::string> first = Lines(pGrid->GetItemText(0, 0));
    ASSERT_EQ(4u, first.size());
    EXPECT_EQ("-卖", first[3]);
    // Row 1: the volume's growth (300), a buy.
    std::vector<std::string> second = Lines(pGrid->GetItemText(1, 0));
    ASSERT_EQ(4u, second.size());
    // The price 1002 equals the ask of this snapshot and lies above its bid of 1001, so the trade
    // counts as a buy.
    EXPECT_EQ("+买", second[3]);
    EXPECT_EQ('?', second[2][0]);
    // Row 2: the volume went down: the record's own (700).
    std::vector<std::string> third = Lines(pGrid->GetItemText(2, 0));
    ASSERT_EQ(4u, third.size());
    char szVolume[32];
    FormatQuoteTextU(700, 0, GetVolumeUnit(&pShare->m_key, 0), 0, szVolume, 0);
    // The table replaces the first character of the formatted volume with a question mark, so the
    // expected text is put together in the same way from the second character on.
    EXPECT_EQ(std::string("?") + (szVolume + 1), third[2]);
    // Ask and bid levels in the four lines of "卖买k".
    std::vector<std::string> level2 = Lines(pGrid->GetItemText(0, 2));
    ASSERT_EQ(4u, level2.size());
    char szPrice[32];
    // Row 0 was built with an ask of 1001, so its second ask level is 1002. The ask price is the
    // first line of a level's cell, and column 2 is level 2.
    FormatQuoteValue(1002, pShare->m_lRefPrice, lUnit, GetPriceDecimalsOfEntry(pShare), szPrice, 0);
    EXPECT_EQ(std::string(szPrice), level2[0]);

    // A malformed answer changes nothing; a futures answer shows nothing.
    const std::string shortAnswer = good.substr(0, good.size() - 1);
    EXPECT_FALSE(pGrid->FillFromAnswer((const BYTE*)shortAnswer.data(), (long)shortAnswer.size()));
    EXPECT_EQ(3, pGrid->GetDataRows());
    std::string futures = BookAnswer(0x0608, pGrid, pShare->m_key, {std::string(58, '\x01')});
    // The answer is well formed and therefore taken, unlike the short one before it. It still
    // clears the three share rows, because the futures layout puts nothing into this table.
    ASSERT_TRUE(pGrid->FillFromAnswer((const BYTE*)futures.data(), (long)futures.size()));
    EXPECT_EQ(0, pGrid->GetDataRows());

    // Hong Kong: the 84-byte layout, levels 2-5 by the price step.
    StockEntry* pHK = charttest::Stock(0x2101, "00005");
    ASSERT_NE(nullptr, pHK);
    pPanel->SetStock(pHK);
    const long lHKUnit = GetPriceUnit(&pHK->m_key);
    // Writes 10.5 and 10.45 in the market's own price unit, whatever that is: with a unit of 1000
    // they would be 10500 and 10450.
    const long lAsk = 10500 * lHKUnit / 1000, lBid = 10450 * lHKUnit / 1000;
    const std::string hk = BookAnswer(0x0607, pGrid, pHK->m_key,
                                      {HKSnapshot(1, 4000, lAsk, lBid, lAsk), HKSnapshot(2, 6000, lBid, lBid, lAsk)});
    ASSERT_TRUE(pGrid->FillFromAnswer((const BYTE*)hk.data(), (long)hk.size()));
    ASSERT_EQ(2, pGrid->GetDataRows());
    // The small addition keeps the cast from losing a whole unit when the float product falls just
    // short of an integer, such as 19.99999 for 20.
    const long lStep = (long)(GetHKPriceStep(10.5f, pHK->m_key.wMarketType) * lHKUnit + 0.0001f);
    // Level 1 is the ask from the packet, as k is 0. Each further level must lie one price step
    // higher, up to the ask plus four steps in column 5.
    for (int k = 0; k < 5; k++)
    {
        std::vector<std::string> cell = Lines(pGrid->GetItemText(0, k + 1));
        ASSERT_EQ(4u, cell.size());
        FormatQuoteValue(lAsk + k * lStep, pHK->m_lRefPrice, lHKUnit, GetPriceDecimalsOfEntry(pHK), szPrice, 0);
        EXPECT_EQ(std::string(szPrice), cell[0]) << "ask level " << k + 1;
    }
    std::vector<std::string> hkTrade = Lines(pGrid->GetItemText(1, 0));
    ASSERT_EQ(4u, hkTrade.size());
    EXPECT_EQ("-卖", hkTrade[3]);
}

// A push becomes a row only if its column-0 text differs from that of the last row and it carries
// a current volume. The second half checks how many lines of such a cell are drawn at a given
// height.
TEST_F(RightPanel, APushAddsARowOnlyForANewTradeAndACellShowsTheLinesThatFit)
{
    CViewRight* pView = MakeView();
    ASSERT_NE(nullptr, pView);
    CGridBuySellOrder* pGrid = GridOf<CGridBuySellOrder>(pView, 40031);
    ASSERT_NE(nullptr, pGrid);
    StockEntry* pShare = charttest::Stock(0x1101, "600000");
    pGrid->GetPanel()->SetStock(pShare);
    const std::string answer = BookAnswer(0x0602, pGrid, pShare->m_key, {ShareSnapshot(1, 500, 1000, 1000, 1001)});
    ASSERT_TRUE(pGrid->FillFromAnswer((const BYTE*)answer.data(), (long)answer.size()));
    std::string record(160, '\0');
    memcpy(&record[0], &pShare->m_key, 8);
    // Writes the four fields that matter into one shared record, hands it to the grid and returns
    // the row count, so each check reads as a push and its result. Fields that aren't written keep
    // their values from call to call.
    auto Push = [&](WORD wMinute, DWORD dwCurrent, long lPrice, long lBid) {
        Put<WORD>(record, 8, wMinute);
        Put<DWORD>(record, 12, dwCurrent);
        Put<long>(record, 44, lPrice);
        Put<long>(record, 56, lBid);
        pGrid->ApplyPushRecord((const BYTE*)record.data(), pShare);
        return pGrid->GetDataRows();
    };
    // The same column-0 text as the last row (minute 1, 500 at 1000, sold).
    EXPECT_EQ(1, Push(1, 500, 1000, 1000));
    // Two identical new pushes add one row.
    EXPECT_EQ(2, Push(5, 300, 1003, 1001));
    EXPECT_EQ(2, Push(5, 300, 1003, 1001));
    std::vector<std::string> pushed = Lines(pGrid->GetItemText(1, 0));
    ASSERT_EQ(4u, pushed.size());
    EXPECT_EQ("+买", pushed[3]);
    // A push without a current volume is skipped.
    EXPECT_EQ(2, Push(6, 0, 1004, 1001));

    // A cell too low for its four lines draws those that fit.
    CClientDC dc(pGrid);
    // The heights are worked out from the grid's own font, so that font has to be in the device
    // context when the metrics are read. With text 12 pixels high the cases are 29 pixels for two
    // lines and 52 for four; one pixel holds none.
    CFont* pOld = dc.SelectObject(pGrid->GetGridFont(0));
    TEXTMETRIC tm;
    dc.GetTextMetrics(&tm);
    const struct
    {
        int nHeight;
        int nLines;
    } aHeights[] = {{tm.tmHeight * 2 + 5, 2}, {tm.tmHeight * 4 + 4, 4}, {1, 0}};
    for (const auto& h : aHeights)
    {
        CRect rect(0, 0, 80, h.nHeight);
        EXPECT_EQ(h.nLines, pGrid->DrawCellLines(&dc, rect, pGrid->GetItemText(1, 0), GRID_NO_COLOR)) << h.nHeight;
    }
    // The old font is selected again because the grid's font must not stay in a device context
    // that is about to be destroyed.
    dc.SelectObject(pOld);
}

// A day of thousands of snapshots (and a market's thousands of big orders)
// shows its last rows at once, while only the rows in view are written; the
// rows the keys and the scroll bar bring into view are written as they come,
// and a later answer's rows show that answer's values.
TEST_F(RightPanel, LargeAnswersShowTheirLastRowsAndWriteTheRowsThatComeIntoView)
{
    CViewRight* pView = MakeView();
    ASSERT_NE(nullptr, pView);
    CGridBuySellOrder* pGrid = GridOf<CGridBuySellOrder>(pView, 40031);
    ASSERT_NE(nullptr, pGrid);
    CDefRightBase* pPanel = pGrid->GetPanel();
    StockEntry* pShare = charttest::Stock(0x1101, "600000");
    pPanel->SetStock(pShare);
    pPanel->MoveWindow(0, 0, 220, 400);
    const long lUnit = GetPriceUnit(&pShare->m_key);
    // Neighbouring rows get different prices, so a text written into the wrong row shows up. The
    // base sets the two answers apart: row 1 is 1001 in the first and 2001 in the second.
    auto PriceOf = [](long lBase, int i) { return lBase + i % 37; };
    auto Answer = [&](int nCount, long lBase) {
        std::vector<std::string> records;
        // The minutes spread evenly from 0 to 239, and the running volume rises by 100 a row, so
        // no row falls back on its own total. The last of 4800 rows has minute 4799 * 240 / 4800 =
        // 239 and price 1000 + 4799 % 37 = 1026.
        for (int i = 0; i < nCount; i++)
            records.push_back(ShareSnapshot((short)(i * 240 / nCount), (DWORD)(100 * (i + 1)), PriceOf(lBase, i),
                                            PriceOf(lBase, i) - 1, PriceOf(lBase, i) + 1));
        return BookAnswer(0x0602, pGrid, pShare->m_key, records);
    };
    // The price line of a row as the table writes it.
    auto ExpectedPrice = [&](long lPrice) {
        char szPrice[32];
        FormatQuoteValue(lPrice, pShare->m_lRefPrice, lUnit, GetPriceDecimalsOfEntry(pShare), szPrice, 0);
        return std::string(szPrice);
    };
    // Returns a readable text when the cell doesn't have its four lines, so a failed comparison
    // tells what happened and no index runs past the end.
    auto PriceLine = [&](int nRow) {
        std::vector<std::string> lines = Lines(pGrid->GetItemText(nRow, 0));
        return lines.size() == 4 ? lines[1] : std::string("(not four lines)");
    };
    auto MadeRows = [&] {
        int n = 0;
        for (int r = 0; r < pGrid->GetRowCount(); r++)
            n += pGrid->IsRowMade(r) ? 1 : 0;
        return n;
    };
    auto Visible = [&] {
        GridCellRange range;
        pGrid->GetVisibleDataRange(range, NULL);
        return range;
    };

    const int kSnapshots = 4800;
    const std::string answer = Answer(kSnapshots, 1000);
    ASSERT_TRUE(pGrid->FillFromAnswer((const BYTE*)answer.data(), (long)answer.size()));
    ASSERT_EQ(kSnapshots, pGrid->GetDataRows());
    // The rows are written while the grid paints, so the repaint has to be finished before
    // IsRowMade is asked.
    testsupport::RepaintAndWait(pGrid->m_hWnd);
    const int nLast = pGrid->GetRowCount() - 1;
    GridCellRange range = Visible();
    EXPECT_EQ(nLast, range.maxRow) << "the last row is in view";
    EXPECT_GT(range.minRow, 4000) << "the view stands at the end";
    for (int r = range.minRow; r <= range.maxRow; r++)
        EXPECT_TRUE(pGrid->IsRowMade(r)) << "row " << r << " in view is written";
    EXPECT_FALSE(pGrid->IsRowMade(0)) << "the first row is out of view";
    // The bound is loose on purpose: a grid in a panel 400 pixels high shows far fewer than 50
    // rows, while writing the whole answer would make 4800.
    EXPECT_LT(MadeRows(), 50) << "only the rows in view are written";
    EXPECT_EQ(ExpectedPrice(PriceOf(1000, kSnapshots - 1)), PriceLine(nLast));

    // Up keys to the panel bring rows into view, one a key.
    const int nTop = range.minRow;
    // The keys go to the panel and not to the grid, so its passing them on is part of the check.
    // They are posted, so the view moves only when messages are pumped.
    for (int i = 0; i < 3; i++)
        pPanel->PostMessage(WM_KEYDOWN, VK_UP, 1);
    ASSERT_TRUE(testsupport::PumpUntil([&] { return Visible().minRow <= nTop - 3; }, "three rows up"));
    testsupport::RepaintAndWait(pGrid->m_hWnd);
    range = Visible();
    for (int r = range.minRow; r < nTop; r++)
    {
        // IsRowMade is asked before the price is read, so the check doesn't depend on whether
        // reading a text could write the row itself.
        EXPECT_TRUE(pGrid->IsRowMade(r)) << "row " << r << " came into view";
        EXPECT_EQ(ExpectedPrice(PriceOf(1000, r)), PriceLine(r)) << "row " << r;
    }
    // The scroll bar's top: the first rows, written as they come.
    EXPECT_FALSE(pGrid->IsRowMade(1));
    pGrid->SendMessage(WM_VSCROLL, SB_TOP, 0);
    testsupport::RepaintAndWait(pGrid->m_hWnd);
    EXPECT_EQ(0, Visible().minRow);
    EXPECT_TRUE(pGrid->IsRowMade(1)) << "painting the first page wrote its rows";
    EXPECT_EQ(ExpectedPrice(PriceOf(1000, 1)), PriceLine(1));

    // A second answer of the security: its rows and values, none left over.
    const std::string second = Answer(3000, 2000);
    ASSERT_TRUE(pGrid->FillFromAnswer((const BYTE*)second.data(), (long)second.size()));
    ASSERT_EQ(3000, pGrid->GetDataRows());
    testsupport::RepaintAndWait(pGrid->m_hWnd);
    EXPECT_EQ(pGrid->GetRowCount() - 1, Visible().maxRow);
    EXPECT_EQ(ExpectedPrice(PriceOf(2000, 2999)), PriceLine(2999));
    EXPECT_EQ(ExpectedPrice(PriceOf(2000, 1)), PriceLine(1)) << "a row written before takes the new answer";

    // The big orders: 20,000 orders of the market, the last in view.
    CGridMassData* pMass = GridOf<CGridMassData>(pView, 40033);
    ASSERT_NE(nullptr, pMass);
    pView->FindTabWindow(40033)->MoveWindow(0, 0, 220, 400);
    const int kOrders = 20000;
    std::string orders = Head(0x0901, pMass, pShare->m_key);
    orders.resize(144, '\0');
    Put<long>(orders, 144, kOrders);
    // Each order is 24 bytes: minute at 0, key at 4, price at 12, lots at 16, number of trades at
    // 20. The lots run from 400 to 699, inside the default levels of 400 up to 800, so all 20,000
    // orders are kept.
    for (int i = 0; i < kOrders; i++)
    {
        std::string r(24, '\0');
        Put<short>(r, 0, (short)(i * 240 / kOrders));
        memcpy(&r[4], &pShare->m_key, 8);
        Put<long>(r, 12, 1000);
        Put<long>(r, 16, 400 + i % 300);
        Put<long>(r, 20, 1 + i % 9);
        orders += r;
    }
    ASSERT_TRUE(pMass->TakeAnswer((const BYTE*)orders.data(), (long)orders.size()));
    ASSERT_EQ(kOrders, pMass->GetDataRows());
    testsupport::RepaintAndWait(pMass->m_hWnd);
    GridCellRange massRange;
    pMass->GetVisibleDataRange(massRange, NULL);
    EXPECT_EQ(pMass->GetRowCount() - 1, massRange.maxRow) << "the last order is in view";
    EXPECT_TRUE(pMass->IsRowMade(massRange.maxRow));
    // This table has a fixed heading row, so its first order stands at GetFixedRowCount and not at
    // row 0.
    EXPECT_FALSE(pMass->IsRowMade(pMass->GetFixedRowCount())) << "the first order is out of view";
    const int nTrades = pMass->GetColumnIndex(11006);
    ASSERT_GE(nTrades, 0);
    EXPECT_EQ(CString("2"), pMass->GetItemText(pMass->GetRowCount() - 1, nTrades)) << "the last order's trades (1 + 19999 % 9)";
}

TEST_F(RightPanel, FinanceValuesTakeTheirUnits)
{
    // 11151 counts in 万 and changes to 亿 from some point above 9000万: 125000 is 12.5亿. 11182 and
    // 11186 count in tenths of that, so 85000 is 8500万. Decimals are cut and not rounded, as
    // 12.3456 gives 12.34, but a small value such as 0.004 keeps its digits. Zero and the two ends
    // of the 32-bit range give an empty text.
    const struct
    {
        WORD wId;
        double dValue;
        const char* pszText;
    } aCases[] = {
        {11151, 125000, "12.5亿"},      {11151, 9000, "9000万"},       {11186, -1234, " -123.4万"},
        {11182, 85000, "8500万"},       {11182, 250000, "2.5亿"},      {11195, 0.0035, "0.0035元"},
        {11199, 12.3456, "12.34％"},    {11199, 0.004, "0.004％"},     {11195, 0, ""},
        {11151, 2147483647.0, ""},      {11151, -2147483648.0, ""},    {11195, 1.001, "1元"},
    };
    for (const auto& c : aCases)
        EXPECT_EQ(CString(c.pszText), FinanceValueText(c.wId, c.dValue)) << c.wId << " " << c.dValue;
    EXPECT_EQ(CString("总股本"), FinanceLabel(11151));
    EXPECT_EQ(CString("每股公积金"), FinanceLabel(11180));
}

// The labels stand in column 0 with or without data; only column 1 depends on a record. The record
// starts out zeroed, so a single value is enough to see it land in its row.
TEST_F(RightPanel, TheFinanceTableListsTheRecordAndIsEmptyWithoutOne)
{
    CViewRight* pView = MakeView();
    ASSERT_NE(nullptr, pView);
    CGridFinance* pGrid = GridOf<CGridFinance>(pView, 40030);
    ASSERT_NE(nullptr, pGrid);
    EXPECT_EQ(37, pGrid->GetRowCount());
    EXPECT_EQ(CString("总股本"), pGrid->GetItemText(0, 0));
    for (int r = 0; r < pGrid->GetRowCount(); r++)
        EXPECT_EQ(CString(), pGrid->GetItemText(r, 1)) << "no finance data: row " << r;
    FinanceRecord record = {};
    record.lValid = 1;
    record.fValues[2] = 125000;   // 11151
    pGrid->FillFinance(&record);
    EXPECT_EQ(CString("12.5亿"), pGrid->GetItemText(0, 1));
}

// The answers set the starting values and the pushes carry them on. The finance record is
// installed before the answer, because the price-earnings row needs it when the values are worked
// out.
TEST_F(RightPanel, DerivedValuesFollowTheAnswersAndThePushes)
{
    CViewRight* pView = MakeView();
    ASSERT_NE(nullptr, pView);
    CGridFinance* pGrid = GridOf<CGridFinance>(pView, 40034);
    ASSERT_NE(nullptr, pGrid);
    StockEntry* pShare = pGrid->GetCurStock();
    ASSERT_NE(nullptr, pShare);
    // A loss: EPS below 0.
    FinanceMap finance(17);
    float afValues[39] = {};
    afValues[35] = -0.5f;   // 11195 每股收益
    afValues[6] = 50000;    // 11157 流通A股
    finance.Add(SecurityMarketSlot(pShare->m_key.wMarketType), pShare->GetCode(), afValues);
    InstallFinanceTable(finance);

    std::string values = Head(0x0606, pGrid, pShare->m_key);
    values.resize(68, '\0');
    Put<long>(values, 16, 10);
    Put<DWORD>(values, 20, 100000);
    Put<float>(values, 24, 1.0e6f);
    Put<long>(values, 28, 1010);
    Put<DWORD>(values, 32, 0);     // trades 0
    for (int i = 0; i < 7; i++)
        Put<long>(values, 36 + 4 * i, 990 + i);
    // The exact length comes last on purpose: the refused packets leave the table as it was, and
    // the one that is taken is the state the rest of the test starts from.
    const struct
    {
        const char* pszCase;
        size_t nSize;
        bool bTaken;
    } aSizes[] = {{"67 bytes", 67, false}, {"69 bytes", 69, false}, {"68 bytes", 68, true}};
    for (const auto& c : aSizes)
    {
        std::string packet = values;
        packet.resize(c.nSize, '\0');
        EXPECT_EQ(c.bTaken, pGrid->TakeValuesAnswer((const BYTE*)packet.data(), (long)packet.size()) != 0)
            << c.pszCase;
    }
    ASSERT_EQ(18, pGrid->GetRowCount());
    EXPECT_EQ(CString("市盈率"), pGrid->GetItemText(2, 0));
    // Every label shows whole (一个月最高 the widest): the label column is as
    // wide as the grid measures its texts, and the margin.
    const int nLabelWidth = pGrid->GetColumnWidth(0);
    // AutoSizeColumn changes the column, so the width the table chose is read before and put back
    // after. The table's own width must exceed the measured one by at least 10.
    ASSERT_TRUE(pGrid->AutoSizeColumn(0));
    EXPECT_GE(nLabelWidth, pGrid->GetColumnWidth(0) + 10);
    pGrid->SetColumnWidth(0, nLabelWidth);
    // The earnings per share are -0.5, and a loss shows a ratio of 0 instead of a negative number.
    EXPECT_EQ(0.0, atof(pGrid->GetItemText(2, 1))) << (LPCSTR)pGrid->GetItemText(2, 1);
    // These seven rows depend on the number of trades, which is 0 in the answer, so they show 0
    // instead of the result of a division by zero.
    for (int r = 11; r <= 17; r++)
        EXPECT_EQ(CString(" 0"), pGrid->GetItemText(r, 1)) << "with trades 0: row " << r;
    EXPECT_EQ(CString(" 0手"), pGrid->GetItemText(7, 1));

    // Limits: exactly 36 bytes.
    std::string limits = Head(0x0207, pGrid, pShare->m_key);
    limits.resize(36, '\0');
    Put<float>(limits, 28, 1100.0f);
    Put<float>(limits, 32, 900.0f);
    EXPECT_FALSE(pGrid->TakeLimitAnswer((const BYTE*)limits.data(), 35));
    ASSERT_TRUE(pGrid->TakeLimitAnswer((const BYTE*)limits.data(), 36));
    EXPECT_EQ('+', pGrid->GetItemText(0, 1)[0]);
    EXPECT_EQ('-', pGrid->GetItemText(1, 1)[0]);

    // Ten pushes raise 成交笔数 by ten.
    std::string record(160, '\0');
    memcpy(&record[0], &pShare->m_key, 8);
    // The first push repeats the answer's total volume of 100000 and still counts as a trade,
    // since ten pushes must give ten. A total equal to the last one is accepted; only a smaller
    // one is turned away, as the 5 below is after 100900.
    for (int i = 0; i < 10; i++)
    {
        Put<long>(record, 44, 1010 + i);
        Put<DWORD>(record, 48, 100000 + 100 * i);
        Put<float>(record, 52, 1.0e6f + i);
        pGrid->ApplyPushRecord((const BYTE*)record.data());
    }
    EXPECT_EQ(CString(" 10笔"), pGrid->GetItemText(6, 1));
    // A smaller total volume changes nothing.
    Put<DWORD>(record, 48, 5);
    pGrid->ApplyPushRecord((const BYTE*)record.data());
    EXPECT_EQ(CString(" 10笔"), pGrid->GetItemText(6, 1));
    EXPECT_NE(CString(" 0"), pGrid->GetItemText(11, 1)) << "with trades the averages show";
    // The finance table is shared by the whole process. An empty one takes its place so that the
    // loss made up here doesn't reach tests that expect no finance data.
    FinanceMap none(17);
    InstallFinanceTable(none);
}

// Covers the check of the levels, their reading from the profile, the request per market and the
// two ways orders come in. A push is merged into the rows by time; an answer replaces them.
TEST_F(RightPanel, BigOrdersKeepTheirLevelsAndTakePushedTradesInTimeOrder)
{
    CViewRight* pView = MakeView();
    ASSERT_NE(nullptr, pView);
    CGridMassData* pGrid = GridOf<CGridMassData>(pView, 40033);
    ASSERT_NE(nullptr, pGrid);
    CDefMassData* pPanel = dynamic_cast<CDefMassData*>(pView->FindTabWindow(40033));
    ASSERT_NE(nullptr, pPanel);
    EXPECT_EQ(CString(" >= 400手 < 800手的大单"), pPanel->GetCaption());

    // The levels' check.
    const struct
    {
        long lBegin, lEnd;
        const char* pszError;
    } aLevels[] = {{3, 8, g_szMassRangeError},  {4, 30001, g_szMassRangeError}, {10, 10, g_szMassOrderError},
                   {9, 5, g_szMassOrderError},  {4, 8, NULL},                   {4, 30000, NULL}};
    for (const auto& c : aLevels)
        EXPECT_STREQ(c.pszError, CheckMassLevels(c.lBegin, c.lEnd)) << c.lBegin << "/" << c.lEnd;
    // A damaged profile reads as 4 and 8.
    const struct
    {
        int nBegin, nEnd, nReadBegin, nReadEnd;
    } aProfiles[] = {{2, 8, 4, 8}, {10, 40000, 4, 8}, {20, 10, 4, 8}, {10, 20, 10, 20}};
    for (const auto& c : aProfiles)
    {
        m_pApp->WriteProfileInt("UserData", "MassClassBegin", c.nBegin);
        m_pApp->WriteProfileInt("UserData", "MassClassEnd", c.nEnd);
        const MassLevels levels = ReadMassLevels();
        EXPECT_EQ(c.nReadBegin, levels.nBegin) << c.nBegin << "/" << c.nEnd;
        EXPECT_EQ(c.nReadEnd, levels.nEnd) << c.nBegin << "/" << c.nEnd;
    }

    // A second security of the same market asks nothing, another market does.
    StockEntry* pShare = charttest::Stock(0x1101, "600000");
    StockEntry* pSame = charttest::Stock(0x1101, "600001");
    StockEntry* pOther = charttest::Stock(0x1201, "000002");
    short nLength = 0;
    // The result isn't checked, since opening the tab may have asked for this market already.
    // Either way the market counts as asked for afterwards, and that is what the next call relies
    // on.
    std::unique_ptr<BYTE[]> pFirst(pGrid->MakeMassRequest(pShare, 3, nLength, 0));
    EXPECT_EQ(nullptr, pGrid->MakeMassRequest(pSame, 4, nLength, 0));
    std::unique_ptr<BYTE[]> pNext(pGrid->MakeMassRequest(pOther, 5, nLength, 0));
    ASSERT_NE(nullptr, pNext.get());
    EXPECT_EQ(164, nLength);

    // The market-wide push: 80,000 shares (800 lots) is not listed, 40,000 is.
    auto PushPacket = [&](const std::vector<std::pair<short, DWORD>>& trades) {
        std::string s(18, '\0');
        Put<WORD>(s, 0, 0x0A01);
        Put<long>(s, 4, 0x0A01);
        Put<short>(s, 16, (short)trades.size());
        for (const auto& t : trades)
        {
            std::string r(20, '\0');
            memcpy(&r[0], &pShare->m_key, 8);
            Put<short>(r, 10, t.first);
            Put<long>(r, 12, 1005);
            Put<DWORD>(r, 16, t.second);
            s += r;
        }
        return s;
    };
    // The lower level belongs to the range and the upper doesn't. 40000 and 79999 shares are
    // listed; 39999 falls just short and 80000 reaches the upper level. The minutes arrive
    // unsorted, so the two rows left must be put in order.
    const std::string push = PushPacket({{30, 80000}, {20, 40000}, {10, 39999}, {25, 79999}});
    ASSERT_TRUE(pGrid->TakePush((const BYTE*)push.data(), (long)push.size()));
    ASSERT_EQ(2, pGrid->GetDataRows());
    // Ordered by time: minute 20 before minute 25. The times stand in the
    // 时间 column, wherever the grid put it (名称 comes first on screen).
    const int nTime = pGrid->GetColumnIndex(11000);
    ASSERT_GE(nTime, 0);
    EXPECT_EQ(CString("时间"), pGrid->GetItemText(0, nTime));
    EXPECT_EQ(CString("N600000"), pGrid->GetItemText(1, pGrid->GetColumnIndex(10047)));
    EXPECT_LT(pGrid->GetItemText(1, nTime), pGrid->GetItemText(2, nTime));
    // A later push goes into its place.
    const std::string later = PushPacket({{22, 50000}});
    ASSERT_TRUE(pGrid->TakePush((const BYTE*)later.data(), (long)later.size()));
    ASSERT_EQ(3, pGrid->GetDataRows());
    EXPECT_LT(pGrid->GetItemText(1, nTime), pGrid->GetItemText(2, nTime));
    EXPECT_LT(pGrid->GetItemText(2, nTime), pGrid->GetItemText(3, nTime));
    // A count that disagrees with the bytes: ignored whole.
    std::string bad = PushPacket({{23, 50000}});
    Put<short>(bad, 16, 2);
    EXPECT_FALSE(pGrid->TakePush((const BYTE*)bad.data(), (long)bad.size()));
    EXPECT_EQ(3, pGrid->GetDataRows());

    // The answer: within the levels and with a known security.
    std::string answer = Head(0x0901, pGrid, pShare->m_key);
    answer.resize(148, '\0');
    Put<long>(answer, 144, 3);
    // The answer counts in lots where the push counts in shares. Of 400, 800 and 500 the 800 is
    // dropped by the same upper level, which leaves two rows in place of the three pushed ones.
    for (long lLots : {400L, 800L, 500L})
    {
        std::string r(24, '\0');
        Put<short>(r, 0, 40);
        memcpy(&r[4], &pShare->m_key, 8);
        Put<long>(r, 12, 1000);
        Put<long>(r, 16, lLots);
        Put<long>(r, 20, 3);
        answer += r;
    }
    // The short packet is tried first, so a partial read would leave traces in the table before
    // the good answer arrives.
    EXPECT_FALSE(pGrid->TakeAnswer((const BYTE*)answer.data(), (long)answer.size() - 1));
    ASSERT_TRUE(pGrid->TakeAnswer((const BYTE*)answer.data(), (long)answer.size()));
    EXPECT_EQ(2, pGrid->GetDataRows());
    EXPECT_EQ(CString("3"), pGrid->GetItemText(1, 4));
}

// Sixty trades of 500 lots each, all inside the levels, give more rows than a panel 200 pixels
// high can show. That leaves room to tell a page from a single row.
TEST_F(RightPanel, OnTheBigOrdersDownPagesAndTheWheelTurnsIntoKeys)
{
    CViewRight* pView = MakeView();
    ASSERT_NE(nullptr, pView);
    CGridMassData* pGrid = GridOf<CGridMassData>(pView, 40033);
    ASSERT_NE(nullptr, pGrid);
    StockEntry* pShare = charttest::Stock(0x1101, "600000");
    std::string push(18, '\0');
    Put<WORD>(push, 0, 0x0A01);
    Put<long>(push, 4, 0x0A01);
    Put<short>(push, 16, 60);
    for (int i = 0; i < 60; i++)
    {
        std::string r(20, '\0');
        memcpy(&r[0], &pShare->m_key, 8);
        Put<short>(r, 10, (short)i);
        Put<long>(r, 12, 1000);
        Put<DWORD>(r, 16, 50000);
        push += r;
    }
    ASSERT_TRUE(pGrid->TakePush((const BYTE*)push.data(), (long)push.size()));
    pView->FindTabWindow(40033)->MoveWindow(0, 0, 220, 200);
    // Sets a known starting point at the first order, row 1 below the heading, whatever row the
    // push left in view. From there a page down has room to move.
    pGrid->ScrollToRow(1, 0);
    pGrid->SetFocusCell(1, 0);
    const int nTop = pGrid->GetFirstVisibleDataRow();
    // With two visible rows or fewer a page could hardly be told from a step of one row.
    ASSERT_GT(pGrid->GetVisibleRowCount(), 2);
    pGrid->SendMessage(WM_KEYDOWN, VK_DOWN, 0);
    // A page: the table scrolls and the focus moves by more than a row.
    EXPECT_GT(pGrid->GetFirstVisibleDataRow(), nTop + 1) << "VK_DOWN pages down, not a row";
    EXPECT_GT(pGrid->GetFocusCell().row, 2) << "VK_DOWN pages down, not a row";

    // The wheel over the table: Up keys for a positive turn, Down for a negative one.
    CRect rect;
    pView->FindTabWindow(40033)->GetWindowRect(&rect);
    pGrid->ScrollToRow(1, 0);
    const int nBefore = pGrid->GetFirstVisibleDataRow();
    // The downward turn comes first, because at the top of the table an upward one would have no
    // room to show. A wheel notch is 120, so the turns are two notches down and then three up. The
    // point lies in the middle of the panel in screen coordinates, and the result of 1 says that
    // the turn was handled.
    EXPECT_EQ(1, pView->HandlePanelWheel(0, -240, rect.CenterPoint()));
    EXPECT_GT(pGrid->GetFirstVisibleDataRow(), nBefore);
    const int nMiddle = pGrid->GetFirstVisibleDataRow();
    EXPECT_EQ(1, pView->HandlePanelWheel(0, 360, rect.CenterPoint()));
    EXPECT_LT(pGrid->GetFirstVisibleDataRow(), nMiddle);
}

TEST_F(RightPanel, ExRightsLinesAndTheirRowsFollowTheSecurity)
{
    // The record holds amounts per share and the text gives them per ten shares: 0.3 becomes 10送3,
    // 0.12 becomes 10派1.2元. The rights price of 4.5 is shown as it is. Parts that are 0 are left
    // out, down to the bare date.
    const struct
    {
        long lDate;
        float fBonus, fRights, fPrice, fDividend;
        const char* pszText;
    } aCases[] = {
        {20050615, 0.3f, 0, 0, 0.12f, "05/06/15 10送3 10派1.2元"},
        {20070102, 0, 0.25f, 4.5f, 0, "07/01/02 10配2.5 配价4.5元"},
        {20100930, 0, 0, 0, 0, "10/09/30"},
    };
    for (const auto& c : aCases)
    {
        ExRightsRecord event = {};
        event.lDate = c.lDate;
        event.fBonus = c.fBonus;
        event.fRights = c.fRights;
        event.fRightsPrice = c.fPrice;
        event.fDividend = c.fDividend;
        EXPECT_EQ(CString(c.pszText), CGridRightPlacing::EventText(event)) << c.pszText;
    }

    ExRightsMap empty(17);
    // Starts from an empty table so that the row counts below come from the events added here and
    // nothing else.
    InstallExRightsTable(empty);
    StockEntry* pMany = charttest::Stock(0x1101, "600000");
    StockEntry* pFew = charttest::Stock(0x1101, "600001");
    auto AddEvents = [](StockEntry* pStock, int nCount) {
        CPtrArray* pEvents = GetOrAddExRightsArray(&pStock->m_key);
        for (int i = 0; i < nCount; i++)
        {
            ExRightsRecord* pEvent = new ExRightsRecord();
            pEvent->bKind = 1;
            // Adding to the number gives the following days as long as the count stays within
            // January. The third event is 20200103 with a dividend of 0.3, which is the text
            // expected in row 2.
            pEvent->lDate = 20200101 + i;
            pEvent->fDividend = 0.1f * (i + 1);
            pEvents->Add(pEvent);
        }
    };
    AddEvents(pMany, 3);
    AddEvents(pFew, 1);
    CViewRight* pView = MakeView();
    ASSERT_NE(nullptr, pView);
    CGridRightPlacing* pGrid = GridOf<CGridRightPlacing>(pView, 40032);
    ASSERT_NE(nullptr, pGrid);
    CDefRightBase* pPanel = pGrid->GetPanel();
    pPanel->SetStock(pMany);
    EXPECT_EQ(3, pGrid->GetRowCount());
    EXPECT_EQ(CString("20/01/03 10派3元"), pGrid->GetItemText(2, 0));
    // The order matters: going from three events to one shows that surplus rows are removed, which
    // the other way round wouldn't.
    pPanel->SetStock(pFew);
    EXPECT_EQ(1, pGrid->GetRowCount()) << "fewer events remove the surplus rows";
    EXPECT_EQ(CString("20/01/01 10派1元"), pGrid->GetItemText(0, 0));
    // The events went in as plain pointers made with new and belong to data shared by the whole
    // process, so the data is emptied here and not left to the tests that follow.
    FreeExRightsData(FALSE);
}
