// The day-history download dialog under the display: the date range from
// its pickers, the 0x0402 request handed to the request submitter, and the
// answer written newest first as padded, tab-separated columns.
#include "features/dormant/DayHistoryRes.h"
#include "features/dormant/QajDownXhsData.h"
#include "base/CommEventRecord.h"
#include "base/RegisteredMessages.h"
#include "base/StockEntry.h"
#include "market/MarketTables.h"
#include "market/MarketTestData.h"
#include "market/PacketHead.h"
#include "market/PimMain.h"
#include "market/StockLookup.h"
#include "market/StockRules.h"
#include <algorithm>
#include <stdio.h>
#include "support/TestFiles.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Drives the dialog through window messages, with two function pointers replaced so that shown
// texts and submitted packets land in static vectors. The fixture opens the window on one security
// and an output folder; Start fills both pickers and presses the button, and Answer builds a reply
// out of the last captured request. Both go by SendMessage, so a test can check the vectors, the
// controls and the written file as soon as the call returns. Answer needs a Start before it.
StockKey Key(LPCSTR lpszCode)
{
    StockKey key;
    memset(&key, 0, sizeof(key));
    key.wMarketType = 0x1101;
    SetStockCode(key, lpszCode);
    return key;
}

// The market table is built on the first call only and serves all later tests in the process; the
// entry itself is looked up again each time.
StockEntry* Stock()
{
    static bool s_bDone = false;
    if (!s_bDone)
    {
        s_bDone = true;
        std::vector<SubMarketInfo> infos;
        std::vector<MarketStockRecord> stocks;
        infos.push_back(markettest::MakeSub("A", 0x1101, 0, 1));
        stocks.push_back(markettest::MakeStock("浦发银行", 0x1101, "600000", 10000, 1000));
        std::string strBlock = markettest::MakeMarketBlock("mkt", 0x1100, 20240305, 1, infos, stocks);
        MarketTable* pTable = NULL;
        BuildMarketTable(strBlock.data(), (int)strBlock.size(), (int)stocks.size(), &pTable, NULL, NULL, FALSE);
    }
    const StockKey key = Key("600000");
    return FindStockByKey(&key, FALSE);
}

std::vector<std::string> s_texts;
std::vector<std::string> s_requests;
void RecordText(CWnd*, const CString& strText)
{
    s_texts.push_back((LPCSTR)strText);
}
// Takes over the packets as the replaced submitter: each is copied by its stated length, then
// freed here, and the emptied array leaves the caller nothing to free twice.
void CaptureRequests(BYTE, CPtrArray* pPackets, CDWordArray* pLengths, CPtrArray*, int)
{
    for (INT_PTR i = 0; i < pPackets->GetSize(); i++)
    {
        s_requests.push_back(std::string((const char*)pPackets->GetAt(i), pLengths->GetAt(i)));
        delete[] (BYTE*)pPackets->GetAt(i);
        pPackets->SetAt(i, NULL);
    }
    pPackets->RemoveAll();
}

void SetDate(HWND hDialog, int nId, long lDate)
{
    SYSTEMTIME time = {};
    // Splits a yyyymmdd number: 20061204 gives 2006, then 200612 % 100 = 12, then 4.
    time.wYear = (WORD)(lDate / 10000);
    time.wMonth = (WORD)(lDate / 100 % 100);
    time.wDay = (WORD)(lDate % 100);
    SendDlgItemMessageA(hDialog, nId, DTM_SETSYSTEMTIME, GDT_VALID, (LPARAM)&time);
}

// Appended byte for byte to the answer, so the field order is the packet's layout: eight 4-byte
// longs, 32 bytes a bar, with the amount before the volume.
struct Bar
{
    long lDate, lOpen, lHigh, lLow, lClose, lAmount, lVolume, lSpare;
};

class DayHistory : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_strFolder = testsupport::MakeTempFolder("dayhistory");
        s_texts.clear();
        s_requests.clear();
        // Kept so that TearDown can put the real submitter back for tests outside this fixture.
        m_pfnOld = g_pfnSubmitRequests;
        g_pfnSubmitRequests = CaptureRequests;
        CQajDownXhsData::s_pfnShowText = RecordText;
        m_pDialog = new CQajDownXhsData(NULL);
        ASSERT_TRUE(m_pDialog->Create(IDD_DAY_HISTORY, NULL));
        m_pDialog->ShowWindow(SW_SHOW);
        m_pDialog->SetSecurity(Stock());
        SetDlgItemTextA(m_pDialog->GetSafeHwnd(), IDC_DAY_FOLDER, (m_strFolder + "out").c_str());
    }
    void TearDown() override
    {
        g_pfnSubmitRequests = m_pfnOld;
        m_pDialog->DestroyWindow();
        delete m_pDialog;
        testsupport::RemoveFolderTree(m_strFolder);
    }
    void Start(long lFrom, long lTo)
    {
        SetDate(m_pDialog->GetSafeHwnd(), IDC_DAY_FROM, lFrom);
        SetDate(m_pDialog->GetSafeHwnd(), IDC_DAY_TO, lTo);
        // A zero high word in wParam is BN_CLICKED, so this acts as a press of the button.
        m_pDialog->SendMessage(WM_COMMAND, IDC_DAY_START, 0);
    }
    // The answer to the kept request with the bars (count nStated, or the
    // number of bars).
    void Answer(const std::vector<Bar>& bars, int nStated = -1, int nIndexDelta = 0)
    {
        ASSERT_FALSE(s_requests.empty());
        // The first 16 bytes of the request serve as the answer's head, which makes it match the
        // pending request. The bar count follows at offset 16 and the bars at 20, so one bar makes
        // 52 bytes.
        std::string strPacket = s_requests.back().substr(0, 16);
        // Byte 2 holds the request index; a delta of -1 passes the answer off as one to the
        // request before.
        strPacket[2] = (char)(strPacket[2] + nIndexDelta);
        const long lCount = nStated >= 0 ? nStated : (long)bars.size();
        strPacket.append((const char*)&lCount, 4);
        for (const Bar& bar : bars)
            strPacket.append((const char*)&bar, sizeof(bar));
        CommEventRecord event = {};
        event.lSize = sizeof(event);
        event.lEvent = COMM_EVENT_DATA;
        event.lValue = COMM_DATA_COMPLETE;
        event.lTotal = event.lReceived = (long)strPacket.size();
        // The event only points into strPacket, which stays alive because SendMessage returns
        // after the dialog has handled it.
        event.pPacket = (BYTE*)&strPacket[0];
        m_pDialog->SendMessage(g_nMsgCommData, 0, (LPARAM)&event);
    }
    std::string Exported() { return testsupport::ReadWholeFile(m_strFolder + "out\\浦发银行_DAY"); }

    CQajDownXhsData* m_pDialog = NULL;
    std::string m_strFolder;
    SubmitRequestsFn m_pfnOld = NULL;
};

// Pads by bytes, not characters, to 20 and adds the tab. The text must not exceed 20 bytes: the
// unsigned subtraction would wrap to a huge count.
std::string Padded(const std::string& strText)
{
    return strText + std::string(20 - strText.size(), ' ') + "\t";
}

TEST_F(DayHistory, ARangeEndingBeforeTheFirstDateIsRefused)
{
    // The end is one day short of 20061201, the earliest start the dialog accepts.
    Start(20050101, 20061130);
    ASSERT_EQ(1u, s_texts.size());
    EXPECT_EQ("起始终止日期不对", s_texts[0]);
    EXPECT_TRUE(s_requests.empty());
    EXPECT_EQ(GetDlgItem(m_pDialog->GetSafeHwnd(), IDC_DAY_FROM), GetFocus());
}

TEST_F(DayHistory, TheRequestAsksForTheDayBarsOfTheSecurity)
{
    Start(20050101, 20061231);
    // The start picked was 20050101; the dialog raises it to its first date instead of refusing,
    // since the range still ends after that date.
    EXPECT_EQ(20061201, m_pDialog->GetStartDate());
    ASSERT_EQ(1u, s_requests.size());
    const std::string& r = s_requests[0];
    ASSERT_EQ(44u, r.size());
    PacketHead head;
    memcpy(&head, r.data(), sizeof(head));
    EXPECT_EQ(0x0402, head.wType);
    EXPECT_EQ(m_pDialog->GetRequestIndex(), head.cRequestIndex);
    EXPECT_EQ(3, head.nCount);
    EXPECT_EQ(0, memcmp(&head.key, &Stock()->m_key, 8));
    // The key appears twice, in the head and again at offset 32.
    EXPECT_EQ(0, memcmp(r.data() + 32, &Stock()->m_key, 8));
    // Start stays disabled while the answer is outstanding; the export test sees it enabled again.
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(m_pDialog->GetSafeHwnd(), IDC_DAY_START)));
}

TEST_F(DayHistory, TheFileHasPaddedColumnsNewestFirst)
{
    Start(20061201, 20061204);
    // The first and last bars lie just outside the range and must be dropped, while the middle two
    // fall on its bounds and must be kept.
    Answer({ { 20061130, 1000, 1100, 900, 1050, 500, 50, 0 },
             { 20061201, 10000, 10500, 9900, 10200, 123456, 789, 0 },
             { 20061204, 10200, 10800, 10100, 10700, 222222, 999, 0 },
             { 20061205, 1, 1, 1, 1, 1, 1, 0 } });
    std::string strExpected;
    for (const char* p : { " 日  期  ", "开盘价", "最高价", "最低价", "收盘价", "成交量", "成交额" })
        strExpected += Padded(p);
    strExpected += "\r\n";
    // Prices in units of the security's divisor.
    const int nUnit = GetPriceUnit(&Stock()->m_key);
    // Guards the division below against a zero unit.
    ASSERT_GE(nUnit, 1);
    const Bar shown[] = { { 20061204, 10200, 10800, 10100, 10700, 222222, 999, 0 },
                          { 20061201, 10000, 10500, 9900, 10200, 123456, 789, 0 } };
    for (const Bar& bar : shown)
    {
        char szField[64];
        sprintf(szField, "%04ld-%02ld-%02ld", bar.lDate / 10000, bar.lDate / 100 % 100, bar.lDate % 100);
        strExpected += Padded(szField);
        for (long lPrice : { bar.lOpen, bar.lHigh, bar.lLow, bar.lClose })
        {
            // With a unit of 1000, for example, 10200 would read 10.2000.
            sprintf(szField, "%.4f", lPrice / (double)nUnit);
            strExpected += Padded(szField);
        }
        // The columns swap the packet's order: the bar of 20061204 shows volume 999 before amount
        // 222222.
        strExpected += Padded(std::to_string(bar.lVolume)) + Padded(std::to_string(bar.lAmount)) + "\r\n";
    }
    EXPECT_EQ(strExpected, Exported());
    char szText[128] = "";
    GetDlgItemTextA(m_pDialog->GetSafeHwnd(), IDC_DAY_PROGRESS_TEXT, szText, sizeof(szText));
    EXPECT_STREQ("导出数据完成！", szText);
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(m_pDialog->GetSafeHwnd(), IDC_DAY_START)));
}

TEST_F(DayHistory, AnAnswerToAnOlderRequestIsIgnored)
{
    Start(20061201, 20061231);
    Answer({ { 20061201, 10000, 10500, 9900, 10200, 1, 1, 0 } }, -1, -1);
    // A stale answer must not even create the file.
    EXPECT_FALSE(testsupport::PathExists(m_strFolder + "out\\浦发银行_DAY"));
}

TEST_F(DayHistory, ACountPastTheBarsReadsOnlyTheBars)
{
    Start(20061201, 20061231);
    // States 1000 bars but carries one, so the reader has to stop at the packet's length rather
    // than trust the count.
    Answer({ { 20061201, 10000, 10500, 9900, 10200, 1, 1, 0 } }, 1000);
    const std::string strText = Exported();
    // One line of titles and one for the single bar.
    EXPECT_EQ(2, std::count(strText.begin(), strText.end(), '\n'));
}

} // namespace
