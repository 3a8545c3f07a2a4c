// The Hong Kong options quote dialog "港股期权" as a real window: the
// headers of every column set and the widened columns (chosen with the
// mouse and keys), the months and table rows of a row block, the
// underlyings of both categories, the keyboard wizard's choices, the 21st
// stock-option underlying (the combo's items stay the list's) and the page
// frame's command 30060.
#include "HongKongTestSupport.h"
#include "features/hongkong/FyxQZReportDlg.h"
#include "features/hongkong/HongKongCommands.h"
#include "features/hongkong/HongKongRes.h"
#include "features/hongkong/OptionRowTable.h"
#include "pages/PageCommandHooks.h"

CONTROLS_TEST_APP()

using namespace hktest;

namespace {

const char BOX[] = "ControlsTest";   // the caption of AfxMessageBox here

struct RowValues
{
    int32_t nKey;
    char chSide;
    float fStrike, fBid, fAsk, fBidQuantity, fAskQuantity;
    float f23, f27, f31, f39, f59;
};

std::string Row(const RowValues& v)
{
    std::string row(OPTION_ROW_SIZE, '\0');
    auto put = [&row](int nAt, const void* p, size_t n) { memcpy(&row[nAt], p, n); };
    put(0, &v.nKey, 4);
    row[OPTION_ROW_SIDE] = v.chSide;
    put(15, &v.fStrike, 4);
    put(23, &v.f23, 4);
    put(27, &v.f27, 4);
    put(31, &v.f31, 4);
    put(39, &v.f39, 4);
    put(43, &v.fBid, 4);
    put(47, &v.fAsk, 4);
    put(51, &v.fBidQuantity, 4);
    put(55, &v.fAskQuantity, 4);
    put(59, &v.f59, 4);
    return row;
}

// Four rows: the first three in June 2024 (the first two, a call and a put,
// share a key), the fourth in July.
std::string FourRows()
{
    return Row({20240601, 'C', 21.5f, 1.25f, 1.35f, 30, 40, 5.5f, 6.5f, 7.5f, 8.5f, 9.5f}) +
           Row({20240601, 'P', 21.5f, 0.75f, 0.85f, 11, 12, 1.5f, 2.5f, 3.5f, 4.5f, 5.25f}) +
           Row({20240602, 'C', 22.5f, 2.25f, 2.35f, 50, 60, 0, 0, 0, 0, 0}) +
           Row({20240701, 'C', 23.5f, 3.25f, 3.35f, 70, 80, 0, 0, 0, 0, 0});
}

class OptionQuotes : public ::testing::Test
{
protected:
    void SetUp() override
    {
        AddOptionMarkets();
        m_pFrames.reset(new PacketFrameFixture);
        InstallHongKongCommands();
    }
    void TearDown() override
    {
        if (CFyxQZReportDlg* pDialog = CFyxQZReportDlg::GetInstance())
            pDialog->DestroyWindow();
        g_frameWindowHooks.pfnOpenOptionQuotes = NULL;
        g_frameWindowHooks.pfnOpenBrokerList = NULL;
        g_frameWindowHooks.pfnChooseBrokerSeat = NULL;
        m_pFrames.reset();
    }

    CFyxQZReportDlg* Open()
    {
        m_pFrames->m_pFrame->SendMessage(WM_COMMAND, COMMAND_OPTION_QUOTES, 0);
        CFyxQZReportDlg* pDialog = CFyxQZReportDlg::GetInstance();
        if (pDialog != NULL)
        {
            m_hDlg = pDialog->m_hWnd;
            TakeNestedShowLoop(m_hDlg);
        }
        return pDialog;
    }
    HWND Table() const { return ::GetDlgItem(m_hDlg, IDC_OPT_TABLE); }

    std::unique_ptr<PacketFrameFixture> m_pFrames;
    HWND m_hDlg = NULL;
};

TEST_F(OptionQuotes, CommandOpensOneDialogWithHeadersOnly)
{
    EXPECT_FALSE(CFyxQZReportDlg::GetInstance());
    g_frameWindowHooks.pfnOpenOptionQuotes = NULL;
    EXPECT_FALSE(m_pFrames->m_pFrame->HasMainCommandAction(COMMAND_OPTION_QUOTES)) << "grey until installed";
    InstallHongKongCommands();
    EXPECT_TRUE(m_pFrames->m_pFrame->HasMainCommandAction(COMMAND_OPTION_QUOTES));
    CFyxQZReportDlg* pDialog = Open();
    ASSERT_NE(nullptr, pDialog);
    EXPECT_TRUE(WaitUntil([&] { return ::IsWindowVisible(m_hDlg) != FALSE; }, "the dialog shown"));
    EXPECT_EQ("港股期权", ModalScript::WindowText(m_hDlg));
    EXPECT_EQ(pDialog, Open()) << "one dialog";
    // Without rows: the fifteen headers of set 0, no row, no month.
    ASSERT_EQ(OPTION_TABLE_COLUMNS, ColumnCount(Table()));
    const char* const set0[OPTION_TABLE_COLUMNS] = {"成交", "最新", "(张数)", "买入价", "(张数)", "卖出价", "(张数)",
                                                    "行使价", "买入价", "(张数)", "卖出价", "(张数)", "(张数)",
                                                    "最新", "成交"};
    for (int i = 0; i < OPTION_TABLE_COLUMNS; i++)
    {
        EXPECT_EQ(set0[i], HeaderText(Table(), i)) << "column " << i;
        EXPECT_EQ(50, ListView_GetColumnWidth(Table(), i)) << "column " << i;
    }
    // The captions stand centred over the call half (columns 0-6) and the
    // put half (8-14) of set 0, 40 pixels from the top, the rule above them.
    RECT rcList, rcCall, rcPut, rcRule;
    ::GetWindowRect(Table(), &rcList);
    ::GetWindowRect(::GetDlgItem(m_hDlg, IDC_OPT_CALL_CAPTION), &rcCall);
    ::GetWindowRect(::GetDlgItem(m_hDlg, IDC_OPT_PUT_CAPTION), &rcPut);
    ::GetWindowRect(::GetDlgItem(m_hDlg, IDC_OPT_RULE), &rcRule);
    const int nCallHalf = 7 * 50;
    const int nPutStart = nCallHalf + 50;
    const int nPutHalf = 7 * 50;
    EXPECT_NEAR(rcList.left + nCallHalf / 2, (rcCall.left + rcCall.right) / 2, 1);
    EXPECT_NEAR(rcList.left + nPutStart + nPutHalf / 2, (rcPut.left + rcPut.right) / 2, 1);
    POINT ptCaption = {rcCall.left, rcCall.top};
    ::ScreenToClient(m_hDlg, &ptCaption);
    EXPECT_EQ(40, ptCaption.y);
    POINT ptRule = {rcRule.left, rcRule.top};
    ::ScreenToClient(m_hDlg, &ptRule);
    EXPECT_EQ(35, ptRule.y);
    EXPECT_EQ(2, rcRule.bottom - rcRule.top);
    EXPECT_EQ(0, ListView_GetItemCount(Table()));
    EXPECT_TRUE(ComboItems(m_hDlg, IDC_OPT_MONTH).empty());
    EXPECT_EQ((std::vector<std::string>{"标准", "开/高/低", "前收盘价/最新 1", "前未平仓合约/前成交", "分析 1", "分析 2"}),
              ComboItems(m_hDlg, IDC_OPT_COLUMN_SET));
    // Escape closes it and the frame's variable is free again.
    pDialog->SendMessage(WM_COMMAND, IDCANCEL, 0);
    EXPECT_TRUE(WaitUntil([] { return CFyxQZReportDlg::GetInstance() == NULL; }, "the dialog gone"));
    EXPECT_FALSE(::IsWindow(m_hDlg));
}

TEST_F(OptionQuotes, ColumnSetsChosenWithMouseAndKeys)
{
    ASSERT_NE(nullptr, Open());
    ::SetForegroundWindow(m_hDlg);
    // 前未平仓合约/前成交 (set 3) with the mouse and the arrow keys, then 指数期货报价.
    ASSERT_TRUE(ClickControl(m_hDlg, IDC_OPT_COLUMN_SET, "the column-set combo"));
    // The keys go once the click has been taken: its list dropped, the
    // combo holding the keyboard and nothing of the click left queued.
    HWND hSets = ::GetDlgItem(m_hDlg, IDC_OPT_COLUMN_SET);
    ASSERT_TRUE(WaitUntil([&] {
        return ::SendMessage(hSets, CB_GETDROPPEDSTATE, 0, 0) != 0 && ::GetFocus() == hSets && testsupport::InputTaken();
    }, "the column-set list dropped by the click, with the keyboard"));
    SendKeys({VK_DOWN, VK_DOWN, VK_DOWN, VK_RETURN});
    ASSERT_TRUE(WaitUntil([&] { return ::SendDlgItemMessage(m_hDlg, IDC_OPT_COLUMN_SET, CB_GETCURSEL, 0, 0) == 3; },
                          "set 3 chosen"));
    ASSERT_TRUE(ClickControl(m_hDlg, IDC_OPT_SHOW, "the show button"));
    ASSERT_TRUE(WaitUntil([&] { return HeaderText(Table(), 0) == "前未平仓合约"; }, "the set-3 headers"));
    const struct
    {
        int nColumn;
        const char* pszHeading;
        int nWidth;
    } set3[] = {{0, "前未平仓合约", 100}, {1, "前成交", 50}, {2, "成交", 50}, {7, "行使价", 50},
                {12, "成交", 50},        {13, "前成交", 50}, {14, "前未平仓合约", 100}};
    for (const auto& c : set3)
    {
        EXPECT_EQ(c.pszHeading, HeaderText(Table(), c.nColumn)) << "column " << c.nColumn;
        EXPECT_EQ(c.nWidth, ListView_GetColumnWidth(Table(), c.nColumn)) << "column " << c.nColumn;
    }
    // Every set: its headings and widened columns as the dialog inserts them.
    const struct
    {
        int nSet;
        const char* apszFirst[3];
        int nWide[2];
        int nWidth;
    } sets[] = {{0, {"成交", "最新", "(张数)"}, {-1, -1}, 50},         {1, {"开盘价", "最高价", "最低价"}, {-1, -1}, 50},
                {2, {"前收盘价", "最新 1", "最新"}, {0, 14}, 70},      {3, {"前未平仓合约", "前成交", "成交"}, {0, 14}, 100},
                {4, {"Gamma", "对冲值", "引伸波幅"}, {2, 12}, 60},     {5, {"%时间值", "时间值", "Theta"}, {0, 14}, 60}};
    CFyxQZReportDlg* pDialog = CFyxQZReportDlg::GetInstance();
    for (const auto& s : sets)
    {
        pDialog->ShowTable(s.nSet);
        for (int i = 0; i < 3; i++)
        {
            EXPECT_EQ(s.apszFirst[i], HeaderText(Table(), i)) << "set " << s.nSet;
            EXPECT_EQ(s.apszFirst[i], HeaderText(Table(), 14 - i)) << "set " << s.nSet;
        }
        for (int c = 0; c < OPTION_TABLE_COLUMNS; c++)
        {
            const bool bWide = c == s.nWide[0] || c == s.nWide[1];
            EXPECT_EQ(bWide ? s.nWidth : 50, ListView_GetColumnWidth(Table(), c)) << "set " << s.nSet << " column " << c;
        }
    }
}

TEST_F(OptionQuotes, RowBlockGivesMonthsAndTableRows)
{
    CFyxQZReportDlg* pDialog = Open();
    ASSERT_NE(nullptr, pDialog);
    // 250 bytes: three rows, the last byte left out.
    std::string block = Row({20240601, 'C', 1, 1, 1, 1, 1, 0, 0, 0, 0, 0}) +
                        Row({20240601, 'P', 1, 1, 1, 1, 1, 0, 0, 0, 0, 0}) +
                        Row({20240801, 'C', 1, 1, 1, 1, 1, 0, 0, 0, 0, 0}) + "x";
    ASSERT_EQ(250u, block.size());
    pDialog->TakeRowBlock((const BYTE*)block.data(), (int)block.size());
    EXPECT_EQ(3, pDialog->GetRows().GetRowCount());
    EXPECT_EQ(250u, pDialog->GetRows().GetBlock().size()) << "the block is kept as it came";

    const std::string four = FourRows();
    pDialog->TakeRowBlock((const BYTE*)four.data(), (int)four.size());
    EXPECT_EQ((std::vector<std::string>{"2024 - 06", "2024 - 07"}), ComboItems(m_hDlg, IDC_OPT_MONTH));
    // June chosen, then Enter shows the table again.
    ::SendDlgItemMessage(m_hDlg, IDC_OPT_MONTH, CB_SETCURSEL, 0, 0);
    ::SetForegroundWindow(m_hDlg);
    ASSERT_TRUE(ClickControl(m_hDlg, IDC_OPT_SHOW, "the show button"));
    ASSERT_TRUE(WaitUntil([&] { return ListView_GetItemCount(Table()) == 2; }, "June's two table rows"));
    // The call and the put of one key share the first row; set 0 shows the
    // bid (43) and the field at 39 in columns 0 and 1 (14 and 13); 2 and 12 stay empty.
    const struct
    {
        int nRow, nColumn;
        const char* pszText;
    } cells[] = {{0, 0, "1.25"},  {0, 1, "8.50"},  {0, 2, ""},     {0, 3, "1.25"},  {0, 4, "30"},   {0, 5, "1.35"},
                 {0, 6, "40"},    {0, 7, "21.50"}, {0, 8, "12"},   {0, 9, "0.85"},  {0, 10, "11"},  {0, 11, "0.75"},
                 {0, 12, ""},     {0, 13, "4.50"}, {0, 14, "0.75"}, {1, 3, "2.25"}, {1, 7, "22.50"}, {1, 8, ""},
                 {1, 11, ""}};
    for (const auto& c : cells)
        EXPECT_EQ(c.pszText, ItemText(Table(), c.nRow, c.nColumn)) << "row " << c.nRow << " column " << c.nColumn;
    // Set 1 takes 23 and 27, sets 2 to 5 take 59 and 31.
    pDialog->ShowTable(1);
    EXPECT_EQ("5.50", ItemText(Table(), 0, 0));
    EXPECT_EQ("6.50", ItemText(Table(), 0, 1));
    EXPECT_EQ("1.50", ItemText(Table(), 0, 14));
    pDialog->ShowTable(4);
    EXPECT_EQ("9.50", ItemText(Table(), 0, 0));
    EXPECT_EQ("7.50", ItemText(Table(), 0, 1));
    EXPECT_EQ("5.25", ItemText(Table(), 0, 14));
    EXPECT_EQ("3.50", ItemText(Table(), 0, 13));
    // July: one row.
    ::SendDlgItemMessage(m_hDlg, IDC_OPT_MONTH, CB_SETCURSEL, 1, 0);
    ::SetForegroundWindow(m_hDlg);
    ::SetFocus(::GetDlgItem(m_hDlg, IDC_OPT_COLUMN_SET));
    SendKeys({VK_RETURN});
    ASSERT_TRUE(WaitUntil([&] { return ListView_GetItemCount(Table()) == 1; }, "Enter shows July's one row"));
    EXPECT_EQ("23.50", ItemText(Table(), 0, 7));
}

TEST(OptionRowTable, MonthLabels)
{
    const struct
    {
        long lKey;
        const char* pszLabel;
    } cases[] = {{20240601, "2024 - 06"}, {123456, "1234 - 56"}, {12345, "1234 - 5"}, {1234, "1234 - "},
                 {7, "7 - "},             {-2024061, "-202 - 40"}};
    for (const auto& c : cases)
        EXPECT_EQ(c.pszLabel, std::string(OptionRowTable::MonthLabel(c.lKey))) << c.lKey;
    OptionRowTable rows;
    rows.Take(NULL, 0);
    EXPECT_EQ(0, rows.GetMonthCount());
    const std::string shortBlock(82, 'x');
    rows.Take((const BYTE*)shortBlock.data(), 82);
    EXPECT_EQ(0, rows.GetRowCount()) << "shorter than a row: none";
    EXPECT_EQ(0.0f, rows.GetFloat(5, 15)) << "outside the rows: 0";
}

TEST_F(OptionQuotes, CategoriesAndTheTwentyFirstUnderlying)
{
    CFyxQZReportDlg* pDialog = Open();
    ASSERT_NE(nullptr, pDialog);
    EXPECT_EQ((std::vector<std::string>{"HSI 恒生指数", "HSCEI 国企指数"}), ComboItems(m_hDlg, IDC_OPT_UNDERLYING));
    ASSERT_EQ(20, (int)pDialog->GetStockUnderlyings().GetSize()) << "the first 20 stock-option underlyings";
    ::SetForegroundWindow(m_hDlg);
    ASSERT_TRUE(ClickControl(m_hDlg, IDC_OPT_CATEGORY, "the category button"));
    ASSERT_TRUE(WaitUntil([&] { return Text(m_hDlg, IDC_OPT_CATEGORY) == "股票期权"; }, "stock options"));
    EXPECT_EQ("股票期权报价", Text(m_hDlg, IDC_OPT_SHOW));
    EXPECT_EQ(OPTION_CATEGORY_STOCK, pDialog->GetCategory());
    std::vector<std::string> items = ComboItems(m_hDlg, IDC_OPT_UNDERLYING);
    ASSERT_EQ(20u, items.size());
    EXPECT_EQ(StockOptionCode(0) + " 期权股0", items[0]);

    // The 21st underlying (through the keyboard wizard's choice) drops the
    // oldest from the list and from the combo: item i stays entry i.
    DragDataParam choice;
    choice.key = Key(0x2201, StockOptionCode(20).c_str());
    pDialog->SendMessage(g_nMsgCompileDragData, 4096, (LPARAM)&choice);
    const CPtrArray& list = pDialog->GetStockUnderlyings();
    ASSERT_EQ(20, (int)list.GetSize());
    EXPECT_EQ(Stock(0x2201, StockOptionCode(1).c_str()), list[0]) << "the oldest went";
    EXPECT_EQ(Stock(0x2201, StockOptionCode(20).c_str()), list[19]);
    HWND hCombo = ::GetDlgItem(m_hDlg, IDC_OPT_UNDERLYING);
    ASSERT_EQ(20, (int)::SendMessage(hCombo, CB_GETCOUNT, 0, 0)) << "the combo dropped its item too";
    for (int i = 0; i < 20; i++)
        EXPECT_EQ(list[i], (void*)::SendMessage(hCombo, CB_GETITEMDATA, i, 0)) << "item " << i;
    const int nSel = (int)::SendMessage(hCombo, CB_GETCURSEL, 0, 0);
    ASSERT_GE(nSel, 0);
    EXPECT_EQ(list[nSel], Stock(0x2201, StockOptionCode(20).c_str())) << "the chosen one is selected";
    HWND hFocus = ::GetFocus();
    EXPECT_TRUE(hFocus == hCombo || ::IsChild(hCombo, hFocus)) << "the combo (or its edit) has the focus";
    // Chosen again: selected, not added.
    pDialog->SendMessage(g_nMsgCompileDragData, 4096, (LPARAM)&choice);
    EXPECT_EQ(20, (int)::SendMessage(hCombo, CB_GETCOUNT, 0, 0));

    // An index underlying chosen while stock options show: into the index
    // list and the combo.
    choice.key = Key(0x2301, "HSI");
    pDialog->SendMessage(g_nMsgCompileDragData, 4096, (LPARAM)&choice);
    EXPECT_EQ(2, (int)pDialog->GetIndexUnderlyings().GetSize()) << "already in its list";

    // Twice toggled: index options with the same underlyings.
    ASSERT_TRUE(ClickControl(m_hDlg, IDC_OPT_CATEGORY, "the category button"));
    ASSERT_TRUE(WaitUntil([&] { return Text(m_hDlg, IDC_OPT_CATEGORY) == "指数期权"; }, "index options"));
    EXPECT_EQ("指数期权报价", Text(m_hDlg, IDC_OPT_SHOW));
    EXPECT_EQ((std::vector<std::string>{"HSI 恒生指数", "HSCEI 国企指数"}), ComboItems(m_hDlg, IDC_OPT_UNDERLYING));
}

TEST_F(OptionQuotes, ChoiceOutsideHongKongIsRefused)
{
    CFyxQZReportDlg* pDialog = Open();
    ASSERT_NE(nullptr, pDialog);
    const std::vector<std::string> before = ComboItems(m_hDlg, IDC_OPT_UNDERLYING);
    std::string strText;
    ModalScript script;
    script.Then(BOX, [&](HWND hBox) {
        strText = ModalScript::MessageBoxText(hBox);
        ::PostMessage(hBox, WM_COMMAND, IDOK, 0);
    });
    DragDataParam choice;
    choice.key = Key(0x1101, "600000");
    pDialog->SendMessage(g_nMsgCompileDragData, 4096, (LPARAM)&choice);
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(OPTION_NOT_HONG_KONG, strText);
    EXPECT_EQ(before, ComboItems(m_hDlg, IDC_OPT_UNDERLYING)) << "nothing chosen";
    EXPECT_EQ(20, (int)pDialog->GetStockUnderlyings().GetSize());
}

} // namespace
