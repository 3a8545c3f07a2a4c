// The A/H comparison window "HA股价差比较" as a real window over a page
// frame: the rows of Setting\HACompare.txt, the batch of price requests 800
// ms after opening (A before H, the index strip's 0x0A02 requests carrying
// the pairs), the prices and differences of real-time answers and pushes,
// the walk over the answer's records, Enter and a second 28792.
#include "HongKongTestSupport.h"
#include "base/AddressField.h"
#include "base/CommEventRecord.h"
#include "base/QuoteFormat.h"
#include "base/SysPath.h"
#include "features/hongkong/HACompareItem.h"
#include "features/hongkong/HongKongCommands.h"
#include "features/hongkong/Stock2HKDlg.h"
#include "market/PimMain.h"
#include "pages/PageCommandHooks.h"
#include "pages/WatchedStockRequests.h"
#include "support/TestFiles.h"

using namespace hktest;

namespace {

// Two A shares of their own market (references 10.00 and 5.00) and two
// Hong Kong shares (12.00 and 0), made once.
void AddPairMarkets()
{
    static bool s_bDone = false;
    if (s_bDone)
        return;
    s_bDone = true;
    AddBlockMarkets();
    using markettest::MakeStock;
    using markettest::MakeSub;
    AddTable("ah", 0x1300, {MakeSub("两地A股", 0x1301, 0, 2)},
             {MakeStock("两地甲", 0x1301, "601001", 1000), MakeStock("两地乙", 0x1301, "601002", 500)});
    AddTable("hh", 0x2100, {MakeSub("两地H股", 0x2101, 0, 2)},
             {MakeStock("甲H", 0x2101, "08001", 1200), MakeStock("乙H", 0x2101, "08002", 0)});
}

struct Submitted
{
    BYTE cIndex;
    int nFlags;
    std::vector<std::string> packets;
};
std::vector<Submitted> s_submitted;

void NoteSubmitted(BYTE cIndex, CPtrArray* pPackets, CDWordArray* pLengths, CPtrArray*, int nFlags)
{
    Submitted batch{cIndex, nFlags, {}};
    for (INT_PTR i = 0; i < pPackets->GetSize(); i++)
        batch.packets.push_back(std::string((const char*)pPackets->GetAt(i), pLengths->GetAt(i)));
    s_submitted.push_back(batch);
}

void StripStocks(CPtrArray& stocks)
{
    stocks.Add(Stock(0x1100, "1A0001"));
}

template <class T>
void Put(std::string& bytes, size_t nAt, T value)
{
    if (bytes.size() < nAt + sizeof(T))
        bytes.resize(nAt + sizeof(T));
    memcpy(&bytes[nAt], &value, sizeof(T));
}

std::string Answer(WORD wType, BYTE cSerial, DWORD dwRequester, short nCount, const std::string& strRecords,
                   const std::string& strHeadKey = std::string(8, '\0'))
{
    std::string bytes(20, '\0');
    Put<WORD>(bytes, 0, wType);
    bytes[2] = (char)cSerial;
    Put<DWORD>(bytes, 4, dwRequester);
    bytes.replace(8, 8, strHeadKey);
    Put<short>(bytes, 16, nCount);
    return bytes + strRecords;
}

// A real-time record: the key, the rest of the 32-byte head, the body of
// its market (112 bytes for A shares, 108 for Hong Kong), newest at 44.
std::string RealTimeRecord(const std::string& strKey, int nBody, long lNewest)
{
    std::string record = strKey + std::string(24 + nBody, '\0');
    Put<long>(record, 44, lNewest);
    return record;
}

std::string PushRecord(const std::string& strKey, long lNewest)
{
    std::string record = strKey + std::string(24, '\0');
    Put<long>(record, 8, lNewest);
    return record;
}

class StockToHongKong : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegisterProgramMessages();
        AddPairMarkets();
        const CString strSetting = GetSysPath(SYSPATH_SETTING);
        ::CreateDirectoryA(strSetting, NULL);
        // One line a case: two known codes and a third field; one code; an
        // H code no table holds; an A code no table holds; two known codes.
        testsupport::WriteWholeFile(std::string(strSetting) + "HACompare.txt",
                                    "601001,08001,甲公司\r\n601002\r\n601002,08999\r\n609999,08002\r\n"
                                    "601002,08002");
        s_submitted.clear();
        m_savedSubmit = g_pfnSubmitRequests;
        g_pfnSubmitRequests = &NoteSubmitted;
        g_pfnIndexStripStocks = &StripStocks;
        InstallHongKongCommands();
    }
    void TearDown() override
    {
        if (CStock2HKDlg::GetOpen() != NULL)
            CStock2HKDlg::GetOpen()->DestroyWindow();
        g_frameWindowHooks.pfnOpenStockToHongKong = NULL;
        g_pfnIndexStripStocks = NULL;
        g_pfnSubmitRequests = m_savedSubmit;
    }

    CStock2HKDlg* Open(PacketFrameFixture& frames)
    {
        frames.m_pFrame->SendMessage(WM_COMMAND, COMMAND_STOCK_TO_HONG_KONG, 0);
        CStock2HKDlg* pDialog = CStock2HKDlg::GetOpen();
        if (pDialog != NULL)
            TakeNestedShowLoop(pDialog->m_hWnd);
        return pDialog;
    }
    void Deliver(CStock2HKDlg* pDialog, const std::string& bytes)
    {
        std::string copy = bytes;
        CommEventRecord record = {};
        record.lSize = sizeof(record);
        record.lEvent = COMM_EVENT_DATA;
        record.lValue = COMM_DATA_COMPLETE;
        record.lTotal = (long)copy.size();
        record.lReceived = (long)copy.size();
        record.pPacket = (BYTE*)&copy[0];
        pDialog->SendMessage(g_nMsgCommData, 0, (LPARAM)&record);
    }
    static std::string Cell(CStock2HKDlg* pDialog, int nRow, int nColumn)
    {
        return (LPCSTR)pDialog->m_list.GetItemText(nRow, nColumn);
    }

    SubmitRequestsFn m_savedSubmit = NULL;
};

} // namespace

TEST_F(StockToHongKong, RowsOfTheFileAndOneBatchOfRequestsAfterTheDelay)
{
    PacketFrameFixture frames;
    const DWORD dwStart = ::GetTickCount();
    CStock2HKDlg* pDialog = Open(frames);
    ASSERT_TRUE(pDialog != NULL && pDialog->m_hWnd != NULL);
    char szCaption[64] = "";
    ::GetWindowTextA(pDialog->m_hWnd, szCaption, sizeof(szCaption));
    EXPECT_STREQ("HA股价差比较", szCaption);
    const char* const kTitles[] = {"A股", "H股", "公司", "H股(港元)", "A股(港元)", "差價(港元)", "差價(%)"};
    CHeaderCtrl* pHeader = pDialog->m_list.GetHeaderCtrl();
    ASSERT_EQ(7, pHeader->GetItemCount());
    for (int i = 0; i < 7; i++)
    {
        char sz[32] = "";
        HDITEMA item = {};
        item.mask = HDI_TEXT | HDI_FORMAT | HDI_WIDTH;
        item.pszText = sz;
        item.cchTextMax = sizeof(sz);
        pHeader->GetItem(i, &item);
        EXPECT_STREQ(kTitles[i], sz);
        // A list view keeps its first column on the left whatever it is asked.
        if (i > 0)
            EXPECT_EQ(HDF_RIGHT, item.fmt & HDF_JUSTIFYMASK) << kTitles[i];
        EXPECT_EQ(72, pDialog->m_list.GetColumnWidth(i)) << kTitles[i];
    }
    // Only the lines with two known codes are rows; the third field is
    // ignored.
    ASSERT_EQ(2, pDialog->m_list.GetItemCount());
    ASSERT_EQ(2, pDialog->GetPairCount());
    EXPECT_EQ("601001", Cell(pDialog, 0, 0));
    EXPECT_EQ("08001", Cell(pDialog, 0, 1));
    EXPECT_EQ("两地甲", Cell(pDialog, 0, 2));
    EXPECT_EQ("601002", Cell(pDialog, 1, 0));
    EXPECT_EQ("08002", Cell(pDialog, 1, 1));
    EXPECT_EQ("", Cell(pDialog, 0, 3));

    // Nothing goes out at once; the timer sends one batch: the A request,
    // the H request, then the strip's 0x0A02 with the pairs.
    EXPECT_TRUE(s_submitted.empty());
    ASSERT_TRUE(WaitUntil([] { return !s_submitted.empty(); }, "the price requests"));
    EXPECT_GE(::GetTickCount() - dwStart, 750u) << "800 ms after opening";
    ASSERT_EQ(1u, s_submitted.size());
    const Submitted& batch = s_submitted[0];
    EXPECT_EQ(0x801, batch.nFlags);
    ASSERT_GE(batch.packets.size(), 3u);
    const DWORD dwDialog = AddressToField32(pDialog);
    const std::string strA = KeyBytes(0x1301, "601001") + KeyBytes(0x1301, "601002");
    const std::string strH = KeyBytes(0x2101, "08001") + KeyBytes(0x2101, "08002");
    const std::string* kRequests[] = {&strA, &strH};
    for (int i = 0; i < 2; i++)
    {
        const std::string& packet = batch.packets[i];
        ASSERT_EQ(28u + 16u, packet.size()) << i;
        EXPECT_EQ(std::string("\x01\x02", 2), packet.substr(0, 2));
        EXPECT_EQ(batch.cIndex, (BYTE)packet[2]);
        DWORD dwRequester = 0;
        memcpy(&dwRequester, packet.data() + 4, 4);
        EXPECT_EQ(dwDialog, dwRequester);
        EXPECT_EQ(std::string(8, '\0'), packet.substr(8, 8));
        EXPECT_EQ(std::string("\x02\x00", 2), packet.substr(16, 2));
        EXPECT_EQ(*kRequests[i], packet.substr(20, 16)) << (i == 0 ? "A first" : "H second");
        EXPECT_EQ(std::string(8, '\0'), packet.substr(36));
    }
    const std::string& strip = batch.packets[2];
    EXPECT_EQ(std::string("\x02\x0A", 2), strip.substr(0, 2));
    for (const std::string* pKeys : kRequests)
        for (int i = 0; i < 2; i++)
            EXPECT_NE(std::string::npos, strip.find(pKeys->substr(8 * i, 8))) << "the pairs ride on the push request";
    EXPECT_EQ(4, AHCompareStockList().GetSize());

    // A second 28792 while it is open does nothing; Enter keeps it open.
    frames.m_pFrame->SendMessage(WM_COMMAND, COMMAND_STOCK_TO_HONG_KONG, 0);
    EXPECT_EQ(pDialog, CStock2HKDlg::GetOpen());
    pDialog->SendMessage(WM_COMMAND, IDOK, 0);
    EXPECT_TRUE(::IsWindow(pDialog->m_hWnd));
    EXPECT_EQ(1u, s_submitted.size());
    // Esc closes it: the owner's variable and the push list are emptied.
    pDialog->SendMessage(WM_COMMAND, IDCANCEL, 0);
    EXPECT_EQ(NULL, CStock2HKDlg::GetOpen());
    EXPECT_EQ(0, AHCompareStockList().GetSize());
}

TEST_F(StockToHongKong, PricesDifferencesAndPushesOfTheSameRow)
{
    PacketFrameFixture frames;
    CStock2HKDlg* pDialog = Open(frames);
    ASSERT_TRUE(pDialog != NULL);
    pDialog->RequestPrices();
    ASSERT_FALSE(s_submitted.empty());
    const BYTE cSerial = s_submitted.back().cIndex;
    const DWORD dwDialog = AddressToField32(pDialog);
    const std::string strA1 = KeyBytes(0x1301, "601001"), strH1 = KeyBytes(0x2101, "08001");

    // A falling A share: 9.50 under 10.00 shows '-'; the differences use
    // 9.50. 08001 at 12.00 (its reference) shows no sign, with the three
    // decimals of a Hong Kong price.
    Deliver(pDialog, Answer(0x0201, cSerial, dwDialog, 1, RealTimeRecord(strA1, 112, 950)));
    EXPECT_EQ("-9.50", Cell(pDialog, 0, 4));
    EXPECT_EQ("", Cell(pDialog, 0, 5)) << "no H price yet";
    Deliver(pDialog, Answer(0x0201, cSerial, dwDialog, 1, RealTimeRecord(strH1, 108, 1200)));
    EXPECT_EQ(" 12.000", Cell(pDialog, 0, 3));
    EXPECT_EQ("2.50", Cell(pDialog, 0, 5));
    EXPECT_EQ("26.32", Cell(pDialog, 0, 6));
    ASSERT_TRUE(pDialog->GetPair(0) != NULL) << "the dialog has no row";
    EXPECT_FLOAT_EQ(9.5f, pDialog->GetPair(0)->fAPrice);

    // A push for the H share updates the same row; one for a share of
    // another market class and one for another requester's quotes are not
    // taken.
    Deliver(pDialog, Answer(0x0A02, 0, 0, 2, PushRecord(strH1, 1330) + PushRecord(KeyBytes(0x4101, "08001"), 1)));
    ASSERT_EQ(2, pDialog->m_list.GetItemCount());
    EXPECT_EQ("+13.300", Cell(pDialog, 0, 3));
    EXPECT_EQ("3.80", Cell(pDialog, 0, 5));
    EXPECT_EQ("40.00", Cell(pDialog, 0, 6));
    Deliver(pDialog, Answer(0x0201, cSerial, 0x1234, 1, RealTimeRecord(strA1, 112, 1000)));
    EXPECT_EQ("-9.50", Cell(pDialog, 0, 4));

    // A price of 0 shows the placeholder and keeps the differences.
    Deliver(pDialog, Answer(0x0A02, 0, 0, 1, PushRecord(strA1, 0)));
    EXPECT_EQ(g_szNoValueText, Cell(pDialog, 0, 4));
    EXPECT_EQ("3.80", Cell(pDialog, 0, 5));
}

TEST_F(StockToHongKong, TheRecordWalkStopsWithoutABodySizeAndStaysInsideTheAnswer)
{
    PacketFrameFixture frames;
    CStock2HKDlg* pDialog = Open(frames);
    ASSERT_TRUE(pDialog != NULL);
    pDialog->RequestPrices();
    const BYTE cSerial = s_submitted.back().cIndex;
    const DWORD dwDialog = AddressToField32(pDialog);
    const std::string strA1 = KeyBytes(0x1301, "601001"), strA2 = KeyBytes(0x1301, "601002");
    const std::string strNoBody = KeyBytes(0x0301, "X");
    struct Case
    {
        const char* pszWhat;
        short nCount;
        std::string strRecords;
        std::string strHeadKey;
        const char* pszFirst;   // A price cell of row 0 afterwards
        const char* pszSecond;  // of row 1
    } const kCases[] = {
        // A record without a size of its own takes the head key's size.
        {"the head key's body size", 2, RealTimeRecord(strNoBody, 112, 777) + RealTimeRecord(strA2, 112, 510),
         KeyBytes(0x1301, ""), "", "+5.10"},
        // No size at all: the walk ends there, whatever the count says.
        {"no body size", 30000, RealTimeRecord(strA1, 112, 1010) + RealTimeRecord(strNoBody, 0, 1) +
                                    RealTimeRecord(strA2, 112, 490),
         std::string(8, '\0'), "+10.10", "+5.10"},
        // A count beyond the bytes: only whole records are read.
        {"a record cut short", 2, RealTimeRecord(strA1, 112, 1020) + RealTimeRecord(strA2, 112, 480).substr(0, 100),
         std::string(8, '\0'), "+10.20", "+5.10"},
    };
    for (const Case& c : kCases)
    {
        Deliver(pDialog, Answer(0x0201, cSerial, dwDialog, c.nCount, c.strRecords, c.strHeadKey));
        EXPECT_EQ(c.pszFirst, Cell(pDialog, 0, 4)) << c.pszWhat;
        EXPECT_EQ(c.pszSecond, Cell(pDialog, 1, 4)) << c.pszWhat;
    }
}

TEST_F(StockToHongKong, AMissingOrEmptyFileGivesNoRowsAndNoRequest)
{
    const std::string strFile = std::string(GetSysPath(SYSPATH_SETTING)) + "HACompare.txt";
    const char* const kFiles[] = {NULL, ""};
    for (const char* pszContent : kFiles)
    {
        ::DeleteFileA(strFile.c_str());
        if (pszContent != NULL)
            testsupport::WriteWholeFile(strFile, pszContent);
        PacketFrameFixture frames;
        CStock2HKDlg* pDialog = Open(frames);
        ASSERT_TRUE(pDialog != NULL);
        EXPECT_EQ(0, pDialog->m_list.GetItemCount());
        EXPECT_FALSE(::KillTimer(pDialog->m_hWnd, (UINT_PTR)pDialog)) << "no request is due";
        EXPECT_TRUE(s_submitted.empty()) << (pszContent == NULL ? "missing" : "empty");
        pDialog->DestroyWindow();
    }
}
