// The Hong Kong broker queue dialog "经纪信息" as a real window over a
// fixture Setting\broker.ini: a typed seat and Enter, the "All" item
// clicked (one 0x0805 with every seat), the answer's groups (another
// seat's group skipped, entries without a code left out, signed levels),
// answers to an earlier request or another requester left alone, 0x0A05
// claimed and ignored, an unknown seat, the page frame's command 29991 and
// the keyboard wizard's broker seat.
#include "HongKongTestSupport.h"
#include "features/hongkong/DlgBrokerList.h"
#include "features/hongkong/HongKongCommands.h"
#include "features/hongkong/HongKongRes.h"
#include "features/hongkong/SeatQueueAnswer.h"
#include "base/AddressField.h"
#include "base/CommEventRecord.h"
#include "market/BrokerTable.h"
#include "pages/PageCommandHooks.h"


using namespace hktest;

namespace {

const char BROKER_INI[] = "[BROKER]\r\nNUM=2\r\n[DETAIL]\r\n"
                          "NC0=模拟证券甲\r\nNE0=Simulated Securities A\r\nCS0=1000\r\nCE0=1003\r\n"
                          "NC1=模拟证券乙\r\nNE1=Simulated Securities B\r\nCS1=2000\r\nCE1=2001\r\nCO1=2100\r\n";

struct Entry
{
    WORD wType;
    const char* pszCode;
    BYTE bySide, byLevel, byCount;
};

struct Group
{
    const char* pszSeat;
    std::vector<Entry> entries;
};

// A 0x0805 answer to the request: its serial and requester, the groups.
std::string Answer(const std::string& request, const std::vector<Group>& groups, WORD wType = SEAT_QUEUE_ANSWER)
{
    std::string s(16, '\0');
    memcpy(&s[0], &wType, 2);
    s[2] = request[2];
    memcpy(&s[4], &request[4], 4);
    const int32_t nGroups = (int32_t)groups.size();
    s.append((const char*)&nGroups, 4);
    for (const Group& g : groups)
    {
        s.append(g.pszSeat, 4);
        const int32_t m = (int32_t)g.entries.size();
        s.append((const char*)&m, 4);
        for (const Entry& e : g.entries)
        {
            SeatQueueEntry entry;
            memset(&entry, 0, sizeof(entry));
            if (e.pszCode != NULL)
                entry.key = Key(e.wType, e.pszCode);
            entry.bySide = e.bySide;
            entry.byLevel = e.byLevel;
            entry.byCount = e.byCount;
            s.append((const char*)&entry, sizeof(entry));
        }
    }
    return s;
}

std::vector<std::vector<std::string>> Rows(HWND hList)
{
    std::vector<std::vector<std::string>> rows;
    const int nCount = ListView_GetItemCount(hList);
    for (int i = 0; i < nCount; i++)
        rows.push_back({ItemText(hList, i, 0), ItemText(hList, i, 1), ItemText(hList, i, 2), ItemText(hList, i, 3)});
    return rows;
}

std::vector<std::string> ListBoxItems(HWND hList)
{
    std::vector<std::string> items;
    const int nCount = (int)::SendMessage(hList, LB_GETCOUNT, 0, 0);
    for (int i = 0; i < nCount; i++)
    {
        char sz[64] = "";
        ::SendMessage(hList, LB_GETTEXT, i, (LPARAM)sz);
        items.push_back(sz);
    }
    return items;
}

class BrokerList : public ::testing::Test
{
protected:
    void SetUp() override
    {
        AddOptionMarkets();
        m_pIni.reset(new SettingFile("broker.ini"));
        m_pIni->Write(BROKER_INI);
        FreeBrokerTable(TRUE);
        m_pFrames.reset(new PacketFrameFixture);
        InstallHongKongCommands();
    }
    void TearDown() override
    {
        if (CDlgBrokerList* pDialog = CDlgBrokerList::GetInstance())
            pDialog->DestroyWindow();
        g_frameWindowHooks.pfnOpenOptionQuotes = NULL;
        g_frameWindowHooks.pfnOpenBrokerList = NULL;
        g_frameWindowHooks.pfnChooseBrokerSeat = NULL;
        m_pFrames.reset();
        FreeBrokerTable(TRUE);
        m_pIni.reset();
    }

    CDlgBrokerList* Open()
    {
        m_pFrames->m_pFrame->SendMessage(WM_COMMAND, COMMAND_BROKER_LIST, 0);
        CDlgBrokerList* pDialog = CDlgBrokerList::GetInstance();
        if (pDialog != NULL)
        {
            m_hDlg = pDialog->m_hWnd;
            TakeNestedShowLoop(m_hDlg);
        }
        return pDialog;
    }
    std::vector<PacketFrame::Sent>& Sent() { return m_pFrames->m_pFrame->m_sent; }

    // The answer handed to the dialog as the page frames hand complete answers on.
    LRESULT Deliver(const std::string& answer)
    {
        std::string copy = answer;
        CommEventRecord record;
        memset(&record, 0, sizeof(record));
        record.lSize = sizeof(record);
        record.lEvent = COMM_EVENT_DATA;
        record.lValue = COMM_DATA_COMPLETE;
        record.lTotal = (long)copy.size();
        record.lReceived = (long)copy.size();
        record.pPacket = (BYTE*)&copy[0];
        return ::SendMessage(m_hDlg, g_nMsgCommData, 0, (LPARAM)&record);
    }

    // A seat typed into the edit with the keys and Enter pressed; waits for
    // the request, or for the condition when one is given.
    ::testing::AssertionResult TypeSeat(const char* pszSeat, std::function<bool()> done = nullptr)
    {
        ::SetForegroundWindow(m_hDlg);
        // The pointer comes from elsewhere, as a user's does.
        RECT rcDlg;
        ::GetWindowRect(m_hDlg, &rcDlg);
        ::SetCursorPos(rcDlg.left + 4, rcDlg.bottom - 4);
        ::testing::AssertionResult clicked = ClickControl(m_hDlg, IDC_BROKER_SEAT, "the seat edit");
        if (!clicked)
            return clicked;
        HWND hEdit = ::GetDlgItem(m_hDlg, IDC_BROKER_SEAT);
        // The click taken first: taken after the selection below, it would
        // put the caret where it landed, and the keys would add to the
        // edit's earlier seat instead of replacing it.
        ::testing::AssertionResult focused = WaitUntil(
            [hEdit] { return ::GetFocus() == hEdit && testsupport::InputTaken(); }, "the click taken in the edit");
        if (!focused)
            return focused;
        ::SendDlgItemMessage(m_hDlg, IDC_BROKER_SEAT, EM_SETSEL, 0, -1);
        std::vector<WORD> keys;
        for (const char* p = pszSeat; *p != 0; p++)
            keys.push_back((WORD)(BYTE)*p);
        keys.push_back(VK_RETURN);
        const size_t nBefore = Sent().size();
        SendKeys(keys);
        if (done)
            return WaitUntil(done, "the typed seat taken");
        return WaitUntil([&] { return Sent().size() > nBefore; }, "the request");
    }

    std::unique_ptr<SettingFile> m_pIni;
    std::unique_ptr<PacketFrameFixture> m_pFrames;
    HWND m_hDlg = NULL;
};

TEST_F(BrokerList, TypedSeatAndAllSeatsRequests)
{
    g_frameWindowHooks.pfnOpenBrokerList = NULL;
    EXPECT_FALSE(m_pFrames->m_pFrame->HasMainCommandAction(COMMAND_BROKER_LIST)) << "grey until installed";
    InstallHongKongCommands();
    EXPECT_TRUE(m_pFrames->m_pFrame->HasMainCommandAction(COMMAND_BROKER_LIST));
    CDlgBrokerList* pDialog = Open();
    ASSERT_NE(nullptr, pDialog);
    ASSERT_TRUE(WaitUntil([&] { return ::IsWindowVisible(m_hDlg) != FALSE; }, "the dialog shown"));
    EXPECT_EQ("经纪信息", ModalScript::WindowText(m_hDlg));
    EXPECT_EQ(pDialog, Open()) << "one dialog";
    for (int nTable : {IDC_BROKER_BUY, IDC_BROKER_SELL})
    {
        const std::pair<const char*, int> columns[] = {{"代码", 60}, {"名称", 120}, {"档数", 40}, {"个数", 40}};
        for (int i = 0; i < 4; i++)
        {
            EXPECT_EQ(columns[i].first, HeaderText(::GetDlgItem(m_hDlg, nTable), i));
            EXPECT_EQ(columns[i].second, ListView_GetColumnWidth(::GetDlgItem(m_hDlg, nTable), i));
        }
    }

    // 1001 and Enter: one 24-byte request for that seat on the Hong Kong link.
    ASSERT_TRUE(TypeSeat("1001"));
    ASSERT_EQ(1u, Sent().size());
    const std::string& one = Sent()[0].bytes;
    ASSERT_EQ(24u, one.size());
    EXPECT_EQ(SEAT_QUEUE_ANSWER, *(const WORD*)one.data());
    EXPECT_EQ(1, (BYTE)one[2]) << "the first serial";
    EXPECT_EQ(0, one[3]);
    EXPECT_EQ(AddressToField32(pDialog), *(const DWORD*)&one[4]) << "the requester";
    EXPECT_EQ(std::string(8, '\0'), one.substr(8, 8)) << "no stock key";
    EXPECT_EQ(1, *(const short*)&one[16]);
    EXPECT_EQ("1001", one.substr(20, 4));
    EXPECT_EQ(2, Sent()[0].nFlags);
    EXPECT_EQ(5, Sent()[0].nKind) << "the Hong Kong server";
    EXPECT_EQ("模拟证券甲", Text(m_hDlg, IDC_BROKER_NAME));
    EXPECT_EQ("Simulated Securities A", Text(m_hDlg, IDC_BROKER_SECOND_NAME));
    HWND hSeats = ::GetDlgItem(m_hDlg, IDC_BROKER_SEATS);
    EXPECT_EQ((std::vector<std::string>{"All", "1000", "1001", "1002", "1003"}), ListBoxItems(hSeats));
    EXPECT_EQ(2, (int)::SendMessage(hSeats, LB_GETCURSEL, 0, 0)) << "the typed seat marked";

    // "All" chosen with the keys (Home in the seat list): one request with
    // every seat of the broker.
    ::SetFocus(hSeats);
    SendKeys({VK_HOME});
    ASSERT_TRUE(WaitUntil([&] { return Sent().size() == 2; }, "the request for every seat"));
    const std::string& all = Sent()[1].bytes;
    ASSERT_EQ(36u, all.size());
    EXPECT_EQ(2, (BYTE)all[2]);
    EXPECT_EQ(4, *(const short*)&all[16]);
    EXPECT_EQ("1000100110021003", all.substr(20, 16));
    EXPECT_TRUE(pDialog->IsWholeBroker());
    // The key's release and all that the keys posted handled: a second
    // request would have gone by then.
    EXPECT_TRUE(PumpThrough());
    EXPECT_EQ(2u, Sent().size()) << "one request only";

    // Another broker's seat: its names and seats. (The seat list keeps the
    // focus it was given above; the edit takes it back first.)
    ::SetFocus(::GetDlgItem(m_hDlg, IDC_BROKER_SEAT));
    ASSERT_TRUE(TypeSeat("2100"));
    ASSERT_EQ(3u, Sent().size());
    EXPECT_EQ("2100", Sent()[2].bytes.substr(20, 4));
    EXPECT_FALSE(pDialog->IsWholeBroker());
    EXPECT_EQ("模拟证券乙", Text(m_hDlg, IDC_BROKER_NAME));
    EXPECT_EQ((std::vector<std::string>{"All", "2000", "2001", "2100"}), ListBoxItems(hSeats));
    EXPECT_EQ(3, (int)::SendMessage(hSeats, LB_GETCURSEL, 0, 0));
}

TEST_F(BrokerList, AnswerShowsTheCurrentSeatsGroups)
{
    CDlgBrokerList* pDialog = Open();
    ASSERT_NE(nullptr, pDialog);
    ASSERT_EQ(1, pDialog->SelectSeat("1001", TRUE));
    ASSERT_EQ(1u, Sent().size());
    const std::string request = Sent()[0].bytes;
    // The first group is another seat's; the current seat's group has an
    // entry without a code and a level of 0xFF (signed: -1).
    const std::string answer =
        Answer(request, {{"1000", {{0x1101, "600000", 1, 1, 1}, {0x1101, "600001", 0, 2, 1}}},
                         {"1001",
                          {{0x2001, "000700", 1, 2, 3},
                           {0, NULL, 1, 1, 1},
                           {0x1101, "600036", 0, 0xFF, 2},
                           {0x2001, "09999", 0, 3, 1}}}});
    EXPECT_EQ(1, Deliver(answer));
    HWND hBuy = ::GetDlgItem(m_hDlg, IDC_BROKER_BUY);
    HWND hSell = ::GetDlgItem(m_hDlg, IDC_BROKER_SELL);
    EXPECT_EQ((std::vector<std::vector<std::string>>{{"000700", "腾讯控股", "2", "3"}}), Rows(hBuy));
    EXPECT_EQ((std::vector<std::vector<std::string>>{{"600036", "招商银行", "-1", "2"}, {"09999", "", "3", "1"}}),
              Rows(hSell))
        << "an unknown security without a name";

    // The whole broker shows every group.
    ::SendMessage(::GetDlgItem(m_hDlg, IDC_BROKER_SEATS), LB_SETCURSEL, 0, 0);
    ::SendMessage(m_hDlg, WM_COMMAND, MAKEWPARAM(IDC_BROKER_SEATS, LBN_SELCHANGE),
                  (LPARAM)::GetDlgItem(m_hDlg, IDC_BROKER_SEATS));
    ASSERT_EQ(2u, Sent().size());
    EXPECT_EQ(0, ListView_GetItemCount(hBuy)) << "emptied until the answer";
    EXPECT_EQ(1, Deliver(Answer(Sent()[1].bytes, {{"1000", {{0x1101, "600000", 1, 1, 1}}},
                                                  {"1001", {{0x1101, "600001", 1, 2, 1}}}})));
    EXPECT_EQ(2, ListView_GetItemCount(hBuy));
}

TEST_F(BrokerList, OnlyItsLatestAnswerIsShown)
{
    CDlgBrokerList* pDialog = Open();
    ASSERT_NE(nullptr, pDialog);
    ASSERT_EQ(1, pDialog->SelectSeat("1000", TRUE));
    ASSERT_EQ(1, pDialog->SelectSeat("1001", TRUE));
    ASSERT_EQ(2u, Sent().size());
    const std::string first = Sent()[0].bytes;
    const std::string second = Sent()[1].bytes;
    HWND hBuy = ::GetDlgItem(m_hDlg, IDC_BROKER_BUY);
    EXPECT_EQ(1, Deliver(Answer(second, {{"1001", {{0x1101, "600000", 1, 1, 1}}}})));
    ASSERT_EQ(1, ListView_GetItemCount(hBuy));
    // Late answers: the earlier request's (for 1000, and one naming 1001
    // too) and one for another requester change nothing.
    std::string otherRequester = Answer(second, {{"1001", {{0x1101, "600001", 1, 1, 1}, {0x1101, "600036", 1, 1, 1}}}});
    otherRequester[4] ^= 0x5A;
    const std::string answers[] = {
        Answer(first, {{"1000", {{0x1101, "600036", 1, 1, 1}}}}),
        Answer(first, {{"1001", {{0x1101, "600036", 1, 1, 1}, {0x1101, "600001", 1, 1, 1}}}}),
        otherRequester,
    };
    for (const std::string& late : answers)
    {
        EXPECT_EQ(1, Deliver(late)) << "claimed";
        ASSERT_EQ(1, ListView_GetItemCount(hBuy));
        EXPECT_EQ("600000", ItemText(hBuy, 0, 0));
    }
    // A pushed queue (0x0A05) is claimed and changes nothing; other types are not ours.
    EXPECT_EQ(1, Deliver(Answer(second, {{"1001", {{0x1101, "600036", 1, 1, 1}}}}, SEAT_QUEUE_PUSH)));
    EXPECT_EQ("600000", ItemText(hBuy, 0, 0));
    EXPECT_EQ(0, Deliver(Answer(second, {}, 0x0A01)));
    // Damaged answers: counts beyond the bytes end the walk; a short packet shows nothing.
    std::string overlong = Answer(second, {{"1001", {{0x1101, "600001", 1, 1, 1}}}});
    const int32_t nHuge = 0x7FFFFFFF;
    memcpy(&overlong[16], &nHuge, 4);
    EXPECT_EQ(1, Deliver(overlong));
    EXPECT_EQ((std::vector<std::vector<std::string>>{{"600001", "白云国际机场", "1", "1"}}), Rows(hBuy))
        << "the whole group before the end is shown";
    std::string cut = Answer(second, {{"1001", {{0x1101, "600036", 1, 1, 1}, {0x1101, "600000", 1, 1, 1}}}});
    cut.resize(cut.size() - 1);
    EXPECT_EQ(1, Deliver(cut));
    EXPECT_EQ(0, ListView_GetItemCount(hBuy)) << "a group cut short is not shown";
    EXPECT_EQ(1, Deliver(second.substr(0, 12)));
}

TEST(SeatQueueWalk, StopsAtThePacketsEnd)
{
    auto packet = [](int32_t nGroups, const std::vector<std::pair<int32_t, int>>& groups) {
        std::string s(16, '\0');
        s.append((const char*)&nGroups, 4);
        for (const auto& g : groups)
        {
            s.append("1000", 4);
            s.append((const char*)&g.first, 4);
            s.append((size_t)g.second * SEAT_ENTRY_SIZE, '\x01');
        }
        return s;
    };
    const struct
    {
        const char* pszCase;
        std::string bytes;
        int nWalked;
        int nEntries;
    } cases[] = {
        {"two whole groups", packet(2, {{1, 1}, {2, 2}}), 2, 3},
        {"count beyond the groups", packet(5, {{1, 1}, {2, 2}}), 2, 3},
        {"entries beyond the bytes", packet(2, {{1, 1}, {1000000, 2}}), 1, 1},
        {"negative entries", packet(2, {{-1, 0}}), 0, 0},
        {"no groups", packet(0, {}), -1, 0},
        {"negative groups", packet(-3, {{1, 1}}), -1, 0},
        {"shorter than the head", std::string(19, '\x02'), -1, 0},
        {"a group head cut", packet(1, {}) + "100", 0, 0},
    };
    for (const auto& c : cases)
    {
        int nEntries = 0;
        EXPECT_EQ(c.nWalked, SeatQueueAnswer::Walk((const BYTE*)c.bytes.data(), (int)c.bytes.size(),
                                                   [&](const char*, const SeatQueueEntry*, int n) { nEntries += n; }))
            << c.pszCase;
        EXPECT_EQ(c.nEntries, nEntries) << c.pszCase;
    }
}

TEST_F(BrokerList, UnknownSeatKeepsTheBroker)
{
    CDlgBrokerList* pDialog = Open();
    ASSERT_NE(nullptr, pDialog);
    ASSERT_TRUE(TypeSeat("1002"));
    ASSERT_EQ(1u, Sent().size());
    ASSERT_EQ(1, Deliver(Answer(Sent()[0].bytes, {{"1002", {{0x1101, "600000", 0, 1, 1}}}})));
    std::string strText, strCaption;
    ModalScript script;
    script.Then("提示", [&](HWND hBox) {
        strText = ModalScript::MessageBoxText(hBox);
        strCaption = ModalScript::WindowText(hBox);
        ::PostMessage(hBox, WM_COMMAND, IDOK, 0);
    });
    ASSERT_TRUE(TypeSeat("8801", [&] { return script.Done() && ::FindWindowA(NULL, "提示") == NULL; }));
    EXPECT_EQ(BROKER_UNKNOWN_SEAT, strText);
    EXPECT_EQ(1u, Sent().size()) << "nothing asked";
    EXPECT_EQ("1002", std::string(pDialog->GetSeat()));
    EXPECT_EQ("模拟证券甲", Text(m_hDlg, IDC_BROKER_NAME));
    EXPECT_EQ(1, ListView_GetItemCount(::GetDlgItem(m_hDlg, IDC_BROKER_SELL))) << "the table kept";
    // Through SelectSeat without the message flag: 0 and no box.
    EXPECT_EQ(0, pDialog->SelectSeat("9903", FALSE));
    EXPECT_EQ(1u, Sent().size());
}

TEST_F(BrokerList, WizardSeatOpensTheDialog)
{
    ASSERT_EQ(nullptr, CDlgBrokerList::GetInstance());
    DragDataParam choice;
    strcpy(choice.szText, "2001");
    m_pFrames->m_pFrame->SendMessage(g_nMsgCompileDragData, WIZARD_CHOICE_BROKER_SEAT, (LPARAM)&choice);
    CDlgBrokerList* pDialog = CDlgBrokerList::GetInstance();
    ASSERT_NE(nullptr, pDialog);
    m_hDlg = pDialog->m_hWnd;
    TakeNestedShowLoop(m_hDlg);
    EXPECT_TRUE(WaitUntil([&] { return ::IsWindowVisible(m_hDlg) != FALSE; }, "shown"));
    ASSERT_EQ(1u, Sent().size());
    EXPECT_EQ("2001", Sent()[0].bytes.substr(20, 4));
    EXPECT_EQ("模拟证券乙", Text(m_hDlg, IDC_BROKER_NAME));
    // The window closed: the program's variable is free.
    ::SendMessage(m_hDlg, WM_CLOSE, 0, 0);
    EXPECT_TRUE(WaitUntil([] { return CDlgBrokerList::GetInstance() == NULL; }, "the dialog gone"));
}

} // namespace
