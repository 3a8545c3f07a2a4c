// The profit-and-loss calculator: trades and their figures, quote answers
// (hostile ones too), the history file and the real dialog.
#include "features/tools/DlgProfitLossCalc.h"
#include "features/tools/ProfitLossBook.h"
#include "features/tools/ToolsRes.h"
#include "base/CommEventRecord.h"
#include "base/DragDataParam.h"
#include "base/RealTimeRecord.h"
#include "base/RegisteredMessages.h"
#include "base/SysPath.h"
#include "market/PacketHead.h"
#include "support/OwnWindows.h"
#include "support/TestFiles.h"
#include "support/Waits.h"
#include <gtest/gtest.h>
#include <string>
#include <thread>

using namespace testsupport;

namespace {

// Copies exactly six bytes, so the code must have at least six characters.
StockKey Key(WORD wMarket, const char* pszCode)
{
    StockKey key = {};
    key.wMarketType = wMarket;
    memcpy(key.szCode, pszCode, 6);
    return key;
}

// Carries the dialog to skip into the enumeration and the box that was found out of it.
struct MessageBoxLook
{
    HWND hDlg;
    HWND hFound;
};

BOOL CALLBACK LookForMessageBox(HWND hWnd, LPARAM lParam)
{
    MessageBoxLook* p = (MessageBoxLook*)lParam;
    char szClass[16] = "";
    ::GetClassNameA(hWnd, szClass, sizeof(szClass));
    // The dialog under test has the class "#32770" as well, so it is excluded by its handle. The
    // control 0xFFFF, which holds a message box's text, sets a message box apart from other
    // dialogs. Returning FALSE below ends the enumeration at the first match.
    if (hWnd != p->hDlg && ::IsWindowVisible(hWnd) && strcmp(szClass, "#32770") == 0 &&
        ::GetDlgItem(hWnd, 0xFFFF) != NULL)
    {
        p->hFound = hWnd;
        return FALSE;
    }
    return TRUE;
}

// A message box of the thread other than the dialog itself, or NULL.
HWND FindMessageBox(HWND hDlg)
{
    // The caller runs on another thread, so the thread to search is taken from the dialog's
    // handle. hFound stays NULL when no window fits.
    MessageBoxLook look = {hDlg, NULL};
    ::EnumThreadWindows(::GetWindowThreadProcessId(hDlg, NULL), &LookForMessageBox, (LPARAM)&look);
    return look.hFound;
}

// Answers the message box that comes with OK; its text. Empty when the
// press ends (*pDone) without one.
std::string AnswerMessage(HWND hDlg, const volatile bool* pDone)
{
    HWND hBox = NULL;
    // Two things end the wait: a box, or the finished press when a flag was given. With pDone NULL
    // the caller must be sure that a box comes.
    WaitFor([&] { return (hBox = FindMessageBox(hDlg)) != NULL || (pDone != NULL && *pDone); }, "a message");
    if (hBox == NULL)
        return std::string();
    // The text is read before OK is posted, since the box and its controls are gone afterwards.
    char sz[256] = "";
    ::GetDlgItemTextA(hBox, 0xFFFF, sz, sizeof(sz));
    ::PostMessageA(hBox, WM_COMMAND, IDOK, 0);
    return sz;
}

// The two keys share the code and differ in the market, which lets the tests show that the market
// counts.
const StockKey kShanghai = Key(0x1101, "600000");
const StockKey kShenzhen = Key(0x1201, "600000");

// A 0x0201 answer of serial 103: entries of the keys with their prices.
// Each entry's body has its market's size (96 bytes where the market gives
// none).
std::string QuoteAnswer(const std::vector<std::pair<StockKey, int32_t>>& entries, short nCount = -1)
{
    PacketHead head;
    memset(&head, 0, sizeof(head));
    head.wType = 0x0201;
    head.cRequestIndex = 103;
    // The default of -1 gives the true number of entries. Another value, 0 included, goes into the
    // head as it is, so that a test can claim more or fewer than there are.
    head.nCount = nCount >= 0 ? nCount : (short)entries.size();
    std::string out((const char*)&head, sizeof(head));
    for (const auto& e : entries)
    {
        // A reader has to step over entries by this same size, so an entry of a market without one
        // hides where the next begins.
        const int nBody = GetRealTimeBodySize(e.first.wMarketType) > 0 ? GetRealTimeBodySize(e.first.wMarketType) : 96;
        std::string entry(32 + nBody, '\0');
        memcpy(&entry[0], &e.first, sizeof(StockKey));
        // An entry is 32 bytes of head, starting with the key, and then the body. The current
        // price is at offset 12 of the body, as an integer in thousandths: 13000 is 13.
        memcpy(&entry[32 + 12], &e.second, 4);
        out += entry;
    }
    return out;
}

// 1000 at 10 and 1000 at 12 bought, 1000 at 12 taken back, 500 sold at 12.
void TradeTheExample(ProfitLossBook& book)
{
    // The two buys average 11, the correction leaves 1000 at 10, and the sale leaves 500 of them
    // held. A failed assertion here leaves this helper alone, not the calling test.
    ASSERT_EQ(PROFITLOSS_DONE, book.Trade(kShanghai, "600000", "pufa", PROFITLOSS_BUY, FALSE, 10, 1000));
    ASSERT_EQ(PROFITLOSS_DONE, book.Trade(kShanghai, "600000", "pufa", PROFITLOSS_BUY, FALSE, 12, 1000));
    ASSERT_EQ(PROFITLOSS_DONE, book.Trade(kShanghai, "600000", "pufa", PROFITLOSS_BUY, TRUE, 12, 1000));
    ASSERT_EQ(PROFITLOSS_DONE, book.Trade(kShanghai, "600000", "pufa", PROFITLOSS_SELL, FALSE, 12, 500));
}

} // namespace

TEST(ProfitLossBook, TradesGiveNetPricesProfitAndFloatingProfit)
{
    ProfitLossBook book;
    // The tax is in thousandths, so 10 means one percent.
    book.m_fTax = 10;
    book.m_dTotalFunds = 100000;
    ASSERT_EQ(PROFITLOSS_DONE, book.Trade(kShanghai, "600000", "pufa", PROFITLOSS_BUY, FALSE, 10, 1000));
    ASSERT_EQ(PROFITLOSS_DONE, book.Trade(kShanghai, "600000", "pufa", PROFITLOSS_BUY, FALSE, 12, 1000));
    ASSERT_EQ(1u, book.m_rows.size());
    EXPECT_EQ(2000, book.m_rows[0].nBuyQuantity);
    // (10 * 1000 + 12 * 1000) / 2000 = 11.
    EXPECT_FLOAT_EQ(11, book.m_rows[0].fBuyPrice);
    ASSERT_EQ(PROFITLOSS_DONE, book.Trade(kShanghai, "600000", "pufa", PROFITLOSS_BUY, TRUE, 12, 1000));
    EXPECT_EQ(1000, book.m_rows[0].nBuyQuantity);
    // The correction takes back its own money, not the average: (22000 - 12000) / 1000 = 10.
    EXPECT_FLOAT_EQ(10, book.m_rows[0].fBuyPrice);
    ASSERT_EQ(PROFITLOSS_DONE, book.Trade(kShanghai, "600000", "pufa", PROFITLOSS_SELL, FALSE, 12, 500));
    // 500 shares gain 2 each, 1000 in all. One percent of the 6000 received and the 5000 paid for
    // them is 110, which leaves 890.
    EXPECT_NEAR(890.0, book.m_rows[0].fProfit, 0.001);
    // Selling beyond the net bought quantity, or without a row, is refused.
    EXPECT_EQ(PROFITLOSS_SHORT_OF_BUYS, book.Trade(kShanghai, "600000", "pufa", PROFITLOSS_SELL, FALSE, 12, 501));
    EXPECT_EQ(PROFITLOSS_NO_ROW, book.Trade(Key(0x1101, "600001"), "600001", "x", PROFITLOSS_SELL, FALSE, 12, 1));
    EXPECT_EQ(500, book.m_rows[0].nSellQuantity);
    // The current price 13000 (three implied decimals).
    const std::string strAnswer = QuoteAnswer({{kShanghai, 13000}});
    ASSERT_TRUE(book.ApplyQuoteAnswer((const BYTE*)strAnswer.data(), strAnswer.size()));
    // The 500 shares still held gain 13 - 10 = 3 each; no tax is taken off here.
    EXPECT_NEAR(1500.0, book.m_rows[0].fFloating, 0.001);
    EXPECT_EQ("890.00/1500.00", std::string(book.ResultText()));
    // Remaining funds: the money in the shares held and the tax of both sides.
    const double dUsed = (500 * 12.0 + 1000 * 10.0) * 10 * 0.001 + (1000 * 10.0 - 500 * 12.0);
    EXPECT_NEAR(100000 - dUsed, book.m_dRemainingFunds, 0.01);
    // A correction on 卖 is never refused; a negative net sell removes the row.
    ASSERT_EQ(PROFITLOSS_DONE, book.Trade(kShanghai, "600000", "pufa", PROFITLOSS_SELL, TRUE, 12, 600));
    EXPECT_TRUE(book.m_rows.empty());
}

TEST(ProfitLossBook, RowsAreKeyedByTheWholeKey)
{
    ProfitLossBook book;
    ASSERT_EQ(PROFITLOSS_DONE, book.Trade(kShanghai, "600000", "sh", PROFITLOSS_BUY, FALSE, 10, 100));
    ASSERT_EQ(PROFITLOSS_DONE, book.Trade(kShenzhen, "600000", "sz", PROFITLOSS_BUY, FALSE, 20, 100));
    ASSERT_EQ(2u, book.m_rows.size());
    const std::string strAnswer = QuoteAnswer({{kShenzhen, 25000}});
    ASSERT_TRUE(book.ApplyQuoteAnswer((const BYTE*)strAnswer.data(), strAnswer.size()));
    // The answer has the same code but the other market, so this row stays untouched. The second
    // gains (25 - 20) * 100 = 500.
    EXPECT_EQ(0, book.m_rows[0].fFloating);
    EXPECT_NEAR(500, book.m_rows[1].fFloating, 0.001);
}

TEST(ProfitLossBook, HostileAnswersStayInsideThePacket)
{
    ProfitLossBook book;
    ASSERT_EQ(PROFITLOSS_DONE, book.Trade(kShanghai, "600000", "sh", PROFITLOSS_BUY, FALSE, 10, 100));
    const StockKey unknown = Key(0x0001, "999999");
    struct Case
    {
        const char* what;
        std::string strAnswer;
        BOOL bTaken;
        float fFloating;
    };
    std::string strShort = QuoteAnswer({{kShanghai, 11000}});
    // Ten bytes less leave the one entry without its full body, although the count in the head
    // still says 1.
    strShort.resize(strShort.size() - 10);
    std::string strOtherSerial = QuoteAnswer({{kShanghai, 11000}});
    // The byte at offset 2, behind the two bytes of the type, is the request's serial.
    strOtherSerial[2] = 104;
    // bTaken tells whether the answer counts as the book's own, not whether a price was used: a
    // cut entry is taken and changes nothing. Where the entry is whole, 11 against a buy price of
    // 10 gives 100 on 100 shares. Behind an entry of unknown size the 12000 is not reached.
    const Case cases[] = {
        {"claims more entries than it holds", QuoteAnswer({{kShanghai, 11000}}, 30), TRUE, 100},
        {"an entry of unknown size first", QuoteAnswer({{unknown, 1}, {kShanghai, 12000}}), TRUE, 0},
        {"the entry cut short", strShort, TRUE, 0},
        {"another serial", strOtherSerial, FALSE, 0},
        {"no count", QuoteAnswer({{kShanghai, 11000}}, 0), FALSE, 0},
        {"only the head", QuoteAnswer({}, 5), TRUE, 0},
    };
    for (const Case& c : cases)
    {
        // Reset for each case, or the 100 of the first would still stand in the later ones.
        book.m_rows[0].fFloating = 0;
        EXPECT_EQ(c.bTaken, book.ApplyQuoteAnswer((const BYTE*)c.strAnswer.data(), c.strAnswer.size())) << c.what;
        EXPECT_NEAR(c.fFloating, book.m_rows[0].fFloating, 0.001) << c.what;
    }
    EXPECT_FALSE(book.ApplyQuoteAnswer((const BYTE*)"\x01\x02", 2));
}

TEST(ProfitLossBook, TheRequestAsksForTheKeys)
{
    const std::string strPacket = ProfitLossBook::MakeQuoteRequest({kShanghai, kShenzhen});
    // A head of 20 bytes and 8 bytes for each key, so the second key starts at 28.
    ASSERT_EQ(20u + 16u, strPacket.size());
    PacketHead head;
    memcpy(&head, strPacket.data(), sizeof(head));
    EXPECT_EQ(0x0201, head.wType);
    EXPECT_EQ(103, head.cRequestIndex);
    EXPECT_EQ(0, head.cRouting);
    EXPECT_EQ(0, head.lRequester);
    EXPECT_EQ(2, head.nCount);
    EXPECT_EQ(0, memcmp(strPacket.data() + 28, &kShenzhen, 8));
}

TEST(ProfitLossBook, TheHistoryFileRoundTripsByteForByte)
{
    ProfitLossBook book;
    book.m_dTotalFunds = 1000000;
    TradeTheExample(book);
    ASSERT_EQ(PROFITLOSS_DONE, book.Trade(kShenzhen, "600000", std::string(300, 'n').c_str(), PROFITLOSS_BUY, FALSE, 5, 10));
    const std::string strBytes = book.Write();
    // Header: two doubles, the tax, the row count; then the first row's
    // code bytes and market word.
    double dTotal = 0;
    memcpy(&dTotal, strBytes.data(), 8);
    EXPECT_EQ(1000000, dTotal);
    int32_t nRows = 0;
    // The count follows two doubles of 8 bytes and the 4 bytes of the tax, at offset 20. The first
    // row starts at 24.
    memcpy(&nRows, strBytes.data() + 20, 4);
    EXPECT_EQ(2, nRows);
    EXPECT_EQ("600000", strBytes.substr(24, 6));
    // The market word 0x1101 is stored low byte first.
    EXPECT_EQ(std::string("\x01\x11", 2), strBytes.substr(30, 2));
    // A string is its length in one byte and then its characters. The literal is split because
    // "\x06600000" would be read as one long hex escape.
    EXPECT_EQ(std::string("\x06" "600000", 7), strBytes.substr(32, 7));
    // A name of 300 bytes takes the long form of the length.
    EXPECT_NE(std::string::npos, strBytes.find(std::string("\xFF\x2C\x01", 3) + std::string(300, 'n')));
    ProfitLossBook read;
    ASSERT_TRUE(read.Read((const BYTE*)strBytes.data(), strBytes.size()));
    EXPECT_EQ(strBytes, read.Write());
    ASSERT_EQ(2u, read.m_rows.size());
    EXPECT_EQ(1000, read.m_rows[0].nBuyQuantity);
    EXPECT_EQ(2u, read.m_rows[0].buys.size());
    // Corrections are kept in a list of their own beside the trades, so the file holds two buys
    // and one correction, not just the net 1000.
    EXPECT_EQ(1u, read.m_rows[0].buyCorrections.size());
    // Damage: every cut of the file, a row count or a string length past
    // its end, are refused whole.
    for (size_t n = 0; n < strBytes.size(); n++)
        EXPECT_FALSE(read.Read((const BYTE*)strBytes.data(), n)) << n;
    // The rows read successfully above are gone too: a refused file leaves an empty book.
    EXPECT_TRUE(read.m_rows.empty());
    std::string strCount = strBytes;
    // Offset 20 is the low byte of the row count, which turns 2 into 100.
    strCount[20] = 100;
    EXPECT_FALSE(read.Read((const BYTE*)strCount.data(), strCount.size()));
    std::string strLength = strBytes;
    // Offset 32 is the length byte of the first string, 6 in the good file; now it claims 254.
    strLength[32] = (char)0xFE;
    EXPECT_FALSE(read.Read((const BYTE*)strLength.data(), strLength.size()));
}

namespace {

class ProfitLossDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CWinApp* pApp = AfxGetApp();
        m_strProfile = GetSysPath(SYSPATH_SETTING) + "Torquelin.ini";
        ::DeleteFileA(m_strProfile);
        // MFC keeps the profile name as a malloc'ed string and frees it itself, so the replacement
        // comes from _strdup. Name and file must be settled before Create(), because the dialog
        // deals with the tax entry when it opens.
        free((void*)pApp->m_pszProfileName);
        pApp->m_pszProfileName = _strdup(m_strProfile);
        ASSERT_TRUE(m_dialog.Create(IDD_PROFIT_LOSS, NULL));
        m_dialog.ShowWindow(SW_SHOW);
        // The handle is kept as a plain value so that the answering thread can use it without
        // touching the dialog object.
        m_hDlg = m_dialog.GetSafeHwnd();
    }
    void TearDown() override
    {
        if (::IsWindow(m_hDlg))
            m_dialog.DestroyWindow();
    }
    std::string Text(int nId)
    {
        char sz[256] = "";
        ::GetDlgItemTextA(m_hDlg, nId, sz, sizeof(sz));
        return sz;
    }
    // Plays the drop of a security onto the dialog. The message is sent, so the local param
    // outlives its handling.
    void Choose(const StockKey& key)
    {
        DragDataParam param;
        param.lKind = 4096;
        param.key = key;
        m_dialog.SendMessage(g_nMsgCompileDragData, 4096, (LPARAM)&param);
    }
    // Just fills in the controls; the trade happens with the following Press(). Direction 0 is a
    // buy, anything else a sell.
    void Enter(int nDirection, const char* pszPrice, const char* pszQuantity)
    {
        ::CheckRadioButton(m_hDlg, IDC_PL_BUY, IDC_PL_SELL, nDirection == 0 ? IDC_PL_BUY : IDC_PL_SELL);
        ::SetDlgItemTextA(m_hDlg, IDC_PL_PRICE, pszPrice);
        ::SetDlgItemTextA(m_hDlg, IDC_PL_QUANTITY, pszQuantity);
    }
    // Presses the button; a message box it raises is answered and its text
    // given back.
    std::string Press(int nId)
    {
        std::string strPrompt;
        volatile bool bDone = false;
        // The click does not return while a message box is open, so a second thread has to answer
        // it. bDone releases that thread when no box came, and the join has to come before
        // strPrompt is read.
        std::thread answer([&] { strPrompt = AnswerMessage(m_hDlg, &bDone); });
        ::SendMessageA(::GetDlgItem(m_hDlg, nId), BM_CLICK, 0, 0);
        bDone = true;
        answer.join();
        return strPrompt;
    }
    CString m_strProfile;
    CDlgProfitLossCalc m_dialog;
    HWND m_hDlg = NULL;
};

} // namespace

TEST_F(ProfitLossDialogTest, AnEmptyTaxInTheProfileBecomes10)
{
    EXPECT_EQ("千分之10.0", Text(IDC_PL_TAX_TEXT));
    char sz[32] = "";
    ::GetPrivateProfileStringA("浮动盈亏计算器", "税率", "", sz, sizeof(sz), m_strProfile);
    // The file was deleted in SetUp, so the dialog must have written this value itself. The empty
    // default shows up here if the entry is missing.
    EXPECT_STREQ("10", sz);
}

TEST_F(ProfitLossDialogTest, TradesThroughTheControls)
{
    // Without a security, without a price, without a quantity.
    Enter(0, "10", "1000");
    // Price and quantity are valid here, so the missing security alone causes the message. The
    // next steps likewise leave one thing wrong at a time.
    EXPECT_EQ("请选择证券代码！", Press(IDC_PL_ADD));
    Choose(kShanghai);
    EXPECT_EQ(1, (int)::SendDlgItemMessageA(m_hDlg, IDC_PL_STOCK, CB_GETCOUNT, 0, 0));
    Enter(0, "0", "1000");
    EXPECT_EQ("请输入价格！", Press(IDC_PL_ADD));
    Enter(0, "10", "0");
    EXPECT_EQ("请输入数字！", Press(IDC_PL_ADD));
    Enter(1, "10", "10");
    EXPECT_EQ("不存在交易数据！", Press(IDC_PL_ADD));
    Enter(0, "10", "1000");
    EXPECT_EQ("", Press(IDC_PL_ADD));
    Enter(0, "12", "1000");
    EXPECT_EQ("", Press(IDC_PL_ADD));
    CListCtrl& list = m_dialog.m_list;
    ASSERT_EQ(1, list.GetItemCount());
    // Column 2 is the net buy price and column 3 the net quantity; 7 and 8, used below, are the
    // profit and the floating profit.
    EXPECT_EQ("11.00", std::string(list.GetItemText(0, 2)));
    EXPECT_EQ("2000", std::string(list.GetItemText(0, 3)));
    EXPECT_EQ(std::string(list.GetItemText(0, 0)), "600000");
    Enter(0, "12", "1000");
    EXPECT_EQ("", Press(IDC_PL_CORRECT));
    EXPECT_EQ("10.00", std::string(list.GetItemText(0, 2)));
    EXPECT_EQ("1000", std::string(list.GetItemText(0, 3)));
    Enter(1, "12", "1001");
    EXPECT_EQ("请正确填写交易数据，买入数量不足卖出！", Press(IDC_PL_ADD));
    Enter(1, "12", "500");
    EXPECT_EQ("", Press(IDC_PL_ADD));
    EXPECT_EQ("890.00", std::string(list.GetItemText(0, 7)));
    // The quote answer of the current price.
    const std::string strAnswer = QuoteAnswer({{kShanghai, 13000}});
    CommEventRecord record = {};
    record.lSize = sizeof(record);
    record.lEvent = COMM_EVENT_DATA;
    record.lValue = COMM_DATA_COMPLETE;
    // Equal counts of total and received bytes go with the complete state. The packet is lent from
    // strAnswer, which lives until the sent message has been handled.
    record.lTotal = record.lReceived = (long)strAnswer.size();
    record.pPacket = (BYTE*)strAnswer.data();
    m_dialog.SendMessage(g_nMsgCommData, 0, (LPARAM)&record);
    EXPECT_EQ("1500.00", std::string(list.GetItemText(0, 8)));
    EXPECT_EQ("890.00/1500.00", Text(IDC_PL_RESULT));
    // 追加>>: one million to both funds.
    ::SetDlgItemTextA(m_hDlg, IDC_PL_AMOUNT, "1000000");
    EXPECT_EQ("", Press(IDC_PL_ADD_FUNDS));
    EXPECT_EQ(1000000, atof(Text(IDC_PL_TOTAL).c_str()));
    // Saved and loaded again through the dialog: the same bytes.
    const std::string strFile = ModuleFolder() + "trades.ykh";
    ASSERT_TRUE(m_dialog.SaveFile(strFile.c_str()));
    const std::string strSaved = ReadWholeFile(strFile);
    // The file is exactly what the book writes, with nothing added by the dialog.
    EXPECT_EQ(m_dialog.m_book.Write(), strSaved);
    EXPECT_EQ("", Press(IDC_PL_CLEAR));
    EXPECT_EQ(0, list.GetItemCount());
    ASSERT_TRUE(m_dialog.LoadFile(strFile.c_str()));
    EXPECT_EQ(1, list.GetItemCount());
    EXPECT_EQ("890.00", std::string(list.GetItemText(0, 7)));
    // The dialog keeps the bare file name, without the folder.
    EXPECT_EQ("trades.ykh", std::string(m_dialog.m_strFileName));
    ASSERT_TRUE(m_dialog.SaveFile(strFile.c_str()));
    EXPECT_EQ(strSaved, ReadWholeFile(strFile));
    // A damaged file: "打开文档有误!" and no rows.
    ASSERT_TRUE(WriteWholeFile(strFile, strSaved.substr(0, strSaved.size() - 3)));
    std::string strPrompt;
    // No flag is needed, as a damaged file is sure to raise a box. LoadFile() waits in that box
    // until this thread answers it.
    std::thread answer([&] { strPrompt = AnswerMessage(m_hDlg, NULL); });
    EXPECT_FALSE(m_dialog.LoadFile(strFile.c_str()));
    answer.join();
    EXPECT_EQ("打开文档有误!", strPrompt);
    // The row shown before the failed load is gone as well.
    EXPECT_EQ(0, list.GetItemCount());
}
