// The 系统选股 window in a page frame of its own: the groups and conditions
// of Setting\condition.ini, the condition request it sends, and what it
// takes of the answers that reach it with "PIM Comm Data": only complete
// answers of the last request cycle, 0x0A02 pushes for any listed stock,
// 0x0408 and 0x0201 only when addressed to the window, and of those only
// the whole keys and records inside the bytes that arrived.
#include "controls/ControlsTest.h"
#include "base/AddressField.h"
#include "base/CommEventRecord.h"
#include "base/QuoteFormat.h"
#include "base/RegisteredMessages.h"
#include "base/StockEntry.h"
#include "base/SysPath.h"
#include "features/screening/QajDlgSrvCondition.h"
#include "features/screening/ScreeningCommands.h"
#include "fw/MDIFrameWnd.h"
#include "market/MarketTables.h"
#include "market/MarketTestData.h"
#include "market/PacketHead.h"
#include "market/PimMain.h"
#include "market/StockLookup.h"
#include "pages/KqChildFrame.h"
#include "pages/PageCommandHooks.h"
#include "support/TestFiles.h"
#include <stdio.h>
#include <string.h>
#include <string>
#include <vector>

CONTROLS_TEST_APP()

namespace {

struct Submitted
{
    BYTE cIndex;
    int nFlags;
    std::string strPacket;
    int nStocks;
};
std::vector<Submitted> s_submitted;

void NoteSubmitted(BYTE cIndex, CPtrArray* pPackets, CDWordArray* pLengths, CPtrArray* pStocks, int nFlags)
{
    for (INT_PTR i = 0; i < pPackets->GetSize(); i++)
    {
        BYTE* p = (BYTE*)pPackets->GetAt(i);
        s_submitted.push_back({cIndex, nFlags, std::string((const char*)p, pLengths->GetAt(i)),
                               pStocks != NULL ? (int)pStocks->GetSize() : 0});
        delete[] p;
        pPackets->SetAt(i, NULL);
        pLengths->SetAt(i, 0);
    }
}

// A page frame whose requests are kept instead of sent.
class RecordingFrame : public CKqChildFrame
{
public:
    std::vector<std::string> m_packets;
    std::vector<int> m_flags;
    int SendPacket(const void* pPacket, int nLength, int nFlags, int nServerKind) override
    {
        m_packets.push_back(std::string((const char*)pPacket, nLength));
        m_flags.push_back(nFlags * 100 + nServerKind);
        return 1;
    }
};

StockKey Key(WORD wType, LPCSTR lpszCode)
{
    StockKey key;
    memset(&key, 0, sizeof(key));
    key.wMarketType = wType;
    SetStockCode(key, lpszCode);
    return key;
}

const int MANY_SHARES = 4100;

std::string ManyCode(int i)
{
    char szCode[8];
    sprintf(szCode, "%06d", i);
    return szCode;
}

// 600000 (reference 10.00), 600001 (20.00) and 600002 (none), and 4,100
// Shenzhen shares, made once.
void AddMarket()
{
    static bool s_bDone = false;
    if (s_bDone)
        return;
    s_bDone = true;
    std::vector<SubMarketInfo> infos;
    std::vector<MarketStockRecord> stocks;
    infos.push_back(markettest::MakeSub("A", 0x1101, 0, 3));
    stocks.push_back(markettest::MakeStock("浦发银行", 0x1101, "600000", 1000, 0));
    stocks.push_back(markettest::MakeStock("白云机场", 0x1101, "600001", 2000, 0));
    stocks.push_back(markettest::MakeStock("东风汽车", 0x1101, "600002", 0, 0));
    std::string strBlock = markettest::MakeMarketBlock("mkt", 0x1100, 20240305, 1, infos, stocks);
    MarketTable* pTable = NULL;
    BuildMarketTable(strBlock.data(), (int)strBlock.size(), (int)stocks.size(), &pTable, NULL, NULL, FALSE);
    // Shenzhen: more shares than one real-time request can hold.
    std::vector<SubMarketInfo> many = {markettest::MakeSub("深A", 0x1201, 0, MANY_SHARES)};
    std::vector<MarketStockRecord> shares;
    for (int i = 0; i < MANY_SHARES; i++)
        shares.push_back(markettest::MakeStock("股", 0x1201, ManyCode(i).c_str(), 1000, 0));
    strBlock = markettest::MakeMarketBlock("sz", 0x1200, 20240305, 1, many, shares);
    BuildMarketTable(strBlock.data(), (int)strBlock.size(), MANY_SHARES, &pTable, NULL, NULL, FALSE);
}

template <class T>
void Put(std::string& bytes, size_t nAt, T value)
{
    if (bytes.size() < nAt + sizeof(T))
        bytes.resize(nAt + sizeof(T));
    memcpy(&bytes[nAt], &value, sizeof(T));
}

std::string KeyBytes(LPCSTR lpszCode)
{
    const StockKey key = Key(0x1101, lpszCode);
    return std::string((const char*)&key, sizeof(key));
}

// A condition answer: the head (serial, requester), L at 48, 888 at 52 and
// the keys from 56.
std::string ConditionAnswer(BYTE cSerial, DWORD dwRequester, long lLength, const std::vector<const char*>& codes)
{
    std::string bytes(56, '\0');
    Put<WORD>(bytes, 0, 0x0408);
    bytes[2] = (char)cSerial;
    Put<DWORD>(bytes, 4, dwRequester);
    Put<long>(bytes, 48, lLength);
    Put<long>(bytes, 52, 888);
    for (const char* p : codes)
        bytes += KeyBytes(p);
    return bytes;
}

// A real-time record of a share: key, 24-byte head, then the 112-byte body
// with the opening price first and the newest at body offset 12.
std::string RealTimeRecord(LPCSTR lpszCode, long lOpen, long lNewest)
{
    std::string record = KeyBytes(lpszCode) + std::string(24 + 112, '\0');
    Put<long>(record, 32, lOpen);
    Put<long>(record, 44, lNewest);
    return record;
}

std::string Answer(WORD wType, BYTE cSerial, DWORD dwRequester, short nCount, const std::string& strRecords)
{
    std::string bytes(20, '\0');
    Put<WORD>(bytes, 0, wType);
    bytes[2] = (char)cSerial;
    Put<DWORD>(bytes, 4, dwRequester);
    Put<short>(bytes, 16, nCount);
    return bytes + strRecords;
}

std::string PushRecord(LPCSTR lpszCode, long lNewest)
{
    std::string record = KeyBytes(lpszCode) + std::string(24, '\0');
    Put<long>(record, 8, lNewest);
    return record;
}

class ScreeningDialog : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegisterProgramMessages();
        AddMarket();
        const CString strSetting = GetSysPath(SYSPATH_SETTING);
        ::CreateDirectoryA(strSetting, NULL);
        // 说明 between the groups; 无说明 has no value.
        testsupport::WriteWholeFile(std::string(strSetting) + "condition.ini",
                                    "[技术选股]\r\n放量上涨=当日放量上涨\r\n无说明=\r\n"
                                    "[说明]\r\n内容=服务器计算\r\n"
                                    "[基本面选股]\r\n低市盈率=市盈率低\r\n");
        s_submitted.clear();
        m_savedSubmit = g_pfnSubmitRequests;
        g_pfnSubmitRequests = &NoteSubmitted;
        m_pMain = new CMDIFrameWnd;
        ASSERT_TRUE(m_pMain->Create(NULL, "main", WS_OVERLAPPEDWINDOW));
        m_pFrame = new RecordingFrame;
        ASSERT_TRUE(m_pFrame->CMDIChildWnd::Create(NULL, "page", WS_CHILD | WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                                   CFrameWnd::rectDefault, m_pMain));
        AfxGetApp()->m_pMainWnd = m_pMain;
        m_pMain->MDIActivate(m_pFrame);
        InstallScreeningCommands();
        g_frameWindowHooks.pfnOpenServerScreening(m_pFrame);
        m_pDialog = GetServerScreeningWindow();
        ASSERT_TRUE(m_pDialog != NULL && m_pDialog->m_hWnd != NULL);
        m_dwDialog = AddressToField32(m_pDialog);
    }
    void TearDown() override
    {
        if (GetServerScreeningWindow() != NULL)
            GetServerScreeningWindow()->DestroyWindow();
        if (m_pMain != NULL && m_pMain->m_hWnd != NULL)
            m_pMain->DestroyWindow();
        AfxGetApp()->m_pMainWnd = NULL;
        g_frameWindowHooks.pfnOpenServerScreening = NULL;
        g_pfnSubmitRequests = m_savedSubmit;
    }

    // The answer as the page frame hands it on: complete, all bytes there
    // (lTotal may claim more than arrived).
    void Deliver(const std::string& bytes, long lTotal = -1)
    {
        std::string copy = bytes;
        CommEventRecord record = {};
        record.lSize = sizeof(record);
        record.lEvent = COMM_EVENT_DATA;
        record.lValue = COMM_DATA_COMPLETE;
        record.lTotal = lTotal >= 0 ? lTotal : (long)copy.size();
        record.lReceived = (long)copy.size();
        record.pPacket = copy.empty() ? NULL : (BYTE*)&copy[0];
        m_pDialog->SendMessage(g_nMsgCommData, 0, (LPARAM)&record);
    }
    // The rows the list shows (and the window keeps).
    int Rows()
    {
        EXPECT_EQ(m_pDialog->GetResultCount(), m_pDialog->m_results.GetItemCount());
        return m_pDialog->m_results.GetItemCount();
    }
    std::string Cell(int nRow, int nColumn) { return (LPCSTR)m_pDialog->m_results.GetItemText(nRow, nColumn); }
    BYTE Serial() { return AdvanceRequestIndex(0); }

    SubmitRequestsFn m_savedSubmit = NULL;
    CMDIFrameWnd* m_pMain = NULL;
    RecordingFrame* m_pFrame = NULL;
    QajDlgSrvCondition* m_pDialog = NULL;
    DWORD m_dwDialog = 0;
};

} // namespace

TEST_F(ScreeningDialog, GroupsWithoutTheNoteAndTheFirstConditionAsked)
{
    ASSERT_EQ(2, m_pDialog->m_groups.GetItemCount());
    char szText[64] = "";
    TCITEMA item = {};
    item.mask = TCIF_TEXT;
    item.pszText = szText;
    item.cchTextMax = sizeof(szText);
    m_pDialog->m_groups.GetItem(1, &item);
    EXPECT_STREQ("基本面选股", szText);
    ASSERT_EQ(2, m_pDialog->m_conditions.GetItemCount());
    EXPECT_EQ(CString("无说明"), m_pDialog->m_conditions.GetItemText(1, 0));

    ASSERT_EQ(1u, m_pFrame->m_packets.size());
    const std::string& request = m_pFrame->m_packets[0];
    ASSERT_EQ(64u, request.size());
    EXPECT_EQ(std::string("\x08\x04", 2), request.substr(0, 2));
    EXPECT_EQ((char)Serial(), request[2]);
    DWORD dwRequester = 0;
    memcpy(&dwRequester, request.data() + 4, 4);
    EXPECT_EQ(m_dwDialog, dwRequester);
    EXPECT_EQ(std::string("\x40\x00", 2), request.substr(16, 2));
    EXPECT_EQ(std::string("放量上涨") + std::string(32 - strlen("放量上涨"), '\0'), request.substr(24, 32));
    EXPECT_EQ(101, m_pFrame->m_flags[0]) << "flag 1, the quote server";
    EXPECT_EQ(CString("当日放量上涨"), m_pDialog->m_strDescription);

    // A condition without a value: the description names it, nothing asked.
    m_pDialog->m_conditions.SetItemState(1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    EXPECT_EQ(CString("技术选股-无说明"), m_pDialog->m_strDescription);
    EXPECT_EQ(1u, m_pFrame->m_packets.size());

    // A second 27189 leaves the open window alone.
    g_frameWindowHooks.pfnOpenServerScreening(m_pFrame);
    EXPECT_EQ(m_pDialog, GetServerScreeningWindow());
    EXPECT_EQ(1u, m_pFrame->m_packets.size());
    // Closing clears the program's window.
    m_pDialog->SendMessage(WM_COMMAND, 2, 0);
    EXPECT_EQ(NULL, GetServerScreeningWindow());
}

TEST_F(ScreeningDialog, AnswersFillOnlyWhatIsAddressedAndArrivedWhole)
{
    const BYTE cSerial = (BYTE)m_pFrame->m_packets[0][2];
    // Another requester's 0x0408 (the stock pool's block file) is no hit list.
    Deliver(ConditionAnswer(cSerial, 0x6A36, 4 + 8 * 2, {"600000", "600001"}));
    EXPECT_EQ(0, Rows());
    EXPECT_TRUE(s_submitted.empty());

    // Ours: known keys become rows in order, an unknown one is skipped; L
    // claims a fourth key that did not arrive (half of it did).
    std::string answer = ConditionAnswer(cSerial, m_dwDialog, 4 + 8 * 4, {"600000", "699999", "600001"});
    answer += KeyBytes("600002").substr(0, 4);
    Deliver(answer);
    ASSERT_EQ(2, Rows());
    EXPECT_EQ("600000", Cell(0, 0));
    EXPECT_EQ("浦发银行", Cell(0, 1));
    EXPECT_EQ("600001", Cell(1, 0));
    // One real-time request of the rows, from the window, no push.
    ASSERT_EQ(1u, s_submitted.size());
    const Submitted& quotes = s_submitted[0];
    EXPECT_EQ(0x801, quotes.nFlags);
    EXPECT_EQ(2, quotes.nStocks);
    EXPECT_EQ(Serial(), quotes.cIndex);
    ASSERT_EQ(20u + 16u, quotes.strPacket.size());
    EXPECT_EQ(std::string("\x01\x02", 2), quotes.strPacket.substr(0, 2));
    EXPECT_EQ(quotes.cIndex, (BYTE)quotes.strPacket[2]);
    DWORD dwRequester = 0;
    memcpy(&dwRequester, quotes.strPacket.data() + 4, 4);
    EXPECT_EQ(m_dwDialog, dwRequester);
    EXPECT_EQ(KeyBytes("600000") + KeyBytes("600001"), quotes.strPacket.substr(20));

    // The real-time answer: 11.00 on 10.00 is +10.00%; 600001 at its
    // reference shows no rise; a record cut short is not read.
    const BYTE cQuotes = quotes.cIndex;
    std::string records = RealTimeRecord("600000", 1050, 1100) + RealTimeRecord("600001", 1990, 2000);
    Deliver(Answer(0x0201, cQuotes, 0x1234, 2, records));
    EXPECT_EQ("", Cell(0, 2)) << "another requester's quotes";
    std::string cut = RealTimeRecord("600001", 2100, 2200);
    cut.resize(cut.size() - 1);
    Deliver(Answer(0x0201, cQuotes, m_dwDialog, 3, records + cut));
    EXPECT_EQ("+11.00", Cell(0, 2));
    EXPECT_EQ("+10.50", Cell(0, 3));
    EXPECT_EQ("+10.00%", Cell(0, 4));
    EXPECT_EQ(" 20.00", Cell(1, 2));
    EXPECT_EQ("-19.90", Cell(1, 3));
    EXPECT_EQ(g_szNoValueText, Cell(1, 4));

    // A push: count claims three records, one whole one is there; 开盘 stays.
    std::string push = PushRecord("600000", 900) + PushRecord("600001", 2200).substr(0, 20);
    Deliver(Answer(0x0A02, 0, 0, 3, push));
    EXPECT_EQ("-9.00", Cell(0, 2));
    EXPECT_EQ("-10.00%", Cell(0, 4));
    EXPECT_EQ("+10.50", Cell(0, 3));
    EXPECT_EQ(" 20.00", Cell(1, 2));

    // An answer of another cycle (neither the current one nor the window's
    // last request) is not taken.
    BYTE cOther = (BYTE)(Serial() + 128);
    if (cOther == cSerial)
        cOther++;
    Deliver(ConditionAnswer(cOther, m_dwDialog, 4 + 8, {"600002"}));
    ASSERT_EQ(2, Rows());
    EXPECT_EQ("600000", Cell(0, 0));
    Deliver(ConditionAnswer(cSerial, m_dwDialog, 4 + 8, {"600002"}));
    ASSERT_EQ(1, Rows()) << "the window's last request";
    EXPECT_EQ("600002", Cell(0, 0));
    EXPECT_EQ("", Cell(0, 2)) << "no quotes yet";
}

TEST_F(ScreeningDialog, AnEmptyOrNegativeLengthGivesNoRowsAndAsksNothing)
{
    struct Case
    {
        long lLength;
        const char* pszWhat;
    } const kCases[] = {{4, "L = 4: no keys"}, {-8, "a negative L"}, {3, "L below 4"}};
    const BYTE cSerial = (BYTE)m_pFrame->m_packets[0][2];
    for (const Case& c : kCases)
    {
        Deliver(ConditionAnswer(cSerial, m_dwDialog, 4 + 8, {"600001"}));
        ASSERT_EQ(1, Rows());
        s_submitted.clear();
        Deliver(ConditionAnswer(cSerial, m_dwDialog, c.lLength, {"600000"}));
        EXPECT_EQ(0, Rows()) << c.pszWhat;
        EXPECT_TRUE(s_submitted.empty()) << c.pszWhat;
    }
    // An answer too short for its head changes nothing.
    Deliver(ConditionAnswer(cSerial, m_dwDialog, 4 + 8, {"600001"}));
    Deliver(ConditionAnswer(cSerial, m_dwDialog, 12, {"600000"}).substr(0, 19));
    ASSERT_EQ(1, Rows());
    EXPECT_EQ("600001", Cell(0, 0));
}

TEST_F(ScreeningDialog, MoreHitsThanOneRequestHoldsAreAskedForInOneCycle)
{
    const BYTE cSerial = (BYTE)m_pFrame->m_packets[0][2];
    std::string answer = ConditionAnswer(cSerial, m_dwDialog, 4 + 8 * MANY_SHARES, {});
    for (int i = 0; i < MANY_SHARES; i++)
    {
        const StockKey key = Key(0x1201, ManyCode(i).c_str());
        answer += std::string((const char*)&key, sizeof(key));
    }
    Deliver(answer);
    ASSERT_EQ(MANY_SHARES, Rows());
    EXPECT_EQ(ManyCode(MANY_SHARES - 1), Cell(MANY_SHARES - 1, 0));
    // 4,093 keys fill the int16 length of a request; the rest go in a
    // second one of the same cycle, both without push registration.
    ASSERT_EQ(2u, s_submitted.size());
    EXPECT_EQ(s_submitted[0].cIndex, s_submitted[1].cIndex);
    EXPECT_EQ(20u + 8u * 4093u, s_submitted[0].strPacket.size());
    EXPECT_EQ(20u + 8u * (MANY_SHARES - 4093u), s_submitted[1].strPacket.size());
    for (const Submitted& request : s_submitted)
    {
        EXPECT_EQ(0x801, request.nFlags);
        EXPECT_EQ(MANY_SHARES, request.nStocks);
    }
}
