// The linked analysis window "联动分析" over a page frame: the companies of
// Setting\UniteAnalyseStock.ini with their shares, ratios and total, the
// one real-time request and the prices of its answer, sorting by a header
// clicked with the mouse, hiding and showing the same list, and the column
// file with its checked reading.
#include "features/blocks/BlocksTestSupport.h"
#include "support/RealClick.h"
#include "base/SysPath.h"
#include "base/CommEventRecord.h"
#include "datastore/FinanceMap.h"
#include "features/analysis/ArbitrageCommand.h"
#include "features/analysis/DlgUniteAnalysis.h"
#include "features/analysis/UniteColumnDef.h"
#include "features/analysis/UniteColumnFile.h"
#include "market/PimMain.h"
#include "pages/PageCommandHooks.h"
#include "support/TestFiles.h"
#include <string>
#include <vector>

using namespace blockstest;

namespace {

// A page frame that keeps what it is asked to send.
class SendingFrame : public CKqChildFrame
{
public:
    std::vector<std::string> m_sent;
    std::vector<int> m_kinds;
    int SendPacket(const void* pPacket, int nLength, int nFlags, int nServerKind) override
    {
        m_sent.push_back(std::string((const char*)pPacket, nLength));
        m_kinds.push_back(nFlags * 100 + nServerKind);
        return 1;
    }
};

// 600000: total 10000, tradable A 1050 (10.50%), B 500 (5.00%), H 2000
// (20.00%); 600001: the invalid total; 600036: total 10000, A 980 (9.80%).
void InstallFinance()
{
    std::vector<FinanceFileRecord> records(3);
    const char* codes[] = {"600000", "600001", "600036"};
    for (int n = 0; n < 3; n++)
    {
        records[n] = FinanceFileRecord{};
        memcpy(records[n].szCode, codes[n], 6);
    }
    // Elements 3 (11151 total), 7 (11155 B), 8 (11156 H), 9 (11157 A).
    records[0].fValues[2] = 10000, records[0].fValues[6] = 500, records[0].fValues[7] = 2000, records[0].fValues[8] = 1050;
    records[1].fValues[2] = -2147483648.0f, records[1].fValues[7] = 3000, records[1].fValues[8] = 4000;
    records[2].fValues[2] = 10000, records[2].fValues[8] = 980;
    std::vector<BYTE> data(8, 0);
    for (const FinanceFileRecord& r : records)
        data.insert(data.end(), (const BYTE*)&r, (const BYTE*)&r + sizeof(r));
    const std::string strSource = std::string(GetSysPath(SYSPATH_SETTING)) + "finance-source.dat";
    testsupport::WriteWholeFile(strSource, data.data(), data.size());
    InstallFinanceFile(strSource.c_str());
}

const char COMPANIES[] =
    // A, B and H; the invalid total; B and H only; an H code no table
    // holds; then an empty section ends the list before [5].
    "[0]\r\nA-Type=4353\r\nA-Code=600000\r\nB-Type=4609\r\nB-Code=000002\r\nH-Type=8193\r\nH-Code= 000700\r\n"
    "[1]\r\nA-Type=4353\r\nA-Code=600001\r\nH-Type=8193\r\nH-Code=000700\r\n"
    "[2]\r\nB-Type=4609\r\nB-Code=000001\r\nH-Type=8193\r\nH-Code=000700\r\n"
    "[3]\r\nA-Type=4353\r\nA-Code=600036\r\nH-Type=8193\r\nH-Code=099999\r\n"
    "[4]\r\nA-Type=4353\r\n"
    "[5]\r\nA-Type=4353\r\nA-Code=600000\r\n";

template <class T>
void Put(std::string& bytes, size_t nAt, T value)
{
    if (bytes.size() < nAt + sizeof(T))
        bytes.resize(nAt + sizeof(T));
    memcpy(&bytes[nAt], &value, sizeof(T));
}

std::string RealTimeRecord(WORD wType, LPCSTR lpszCode, int nBody, long lNewest)
{
    std::string record = KeyBytes(wType, lpszCode) + std::string(24 + nBody, '\0');
    Put<long>(record, 44, lNewest);
    return record;
}

class UniteAnalysis : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegisterProgramMessages();
        AddBlockMarkets();
        const CString strSetting = GetSysPath(SYSPATH_SETTING);
        ::CreateDirectoryA(strSetting, NULL);
        testsupport::WriteWholeFile(std::string(strSetting) + "UniteAnalyseStock.ini", COMPANIES);
        m_strColumns = std::string(strSetting) + "UniteAnalyseColName.def";
        InstallFinance();
        InstallArbitrageCommand();
        m_pMain = new CMDIFrameWnd;
        ASSERT_TRUE(m_pMain->Create(NULL, "main", WS_OVERLAPPEDWINDOW, CRect(0, 0, 900, 700)));
        m_pFrame = new SendingFrame;
        ASSERT_TRUE(m_pFrame->CMDIChildWnd::Create(NULL, "page", WS_CHILD | WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                                   CFrameWnd::rectDefault, m_pMain));
        AfxGetApp()->m_pMainWnd = m_pMain;
        m_pMain->MDIActivate(m_pFrame);
        m_pMain->ShowWindow(SW_SHOW);
    }
    void TearDown() override
    {
        if (CDlgUniteAnalysis::GetInstance() != NULL)
            CDlgUniteAnalysis::GetInstance()->DestroyWindow();
        // No longer the main window, its end posts no quit for the next test.
        AfxGetApp()->m_pMainWnd = NULL;
        if (m_pMain->m_hWnd != NULL)
            m_pMain->DestroyWindow();
        g_frameWindowHooks.pfnOpenUniteAnalysis = NULL;
        FreeFinanceData(TRUE);
    }
    // The base dialog's show posts the start of a nested modal loop that
    // runs until the window goes (tested with the base dialog): the test
    // drives the window from its own waits and takes that start off the
    // queue.
    CDlgUniteAnalysis* Open()
    {
        m_pFrame->SendMessage(WM_COMMAND, COMMAND_UNITE_ANALYSIS, 0);
        CDlgUniteAnalysis* pDialog = CDlgUniteAnalysis::GetInstance();
        MSG msg;
        while (pDialog != NULL && ::PeekMessageA(&msg, pDialog->m_hWnd, g_nMsgOpenDataTip, g_nMsgOpenDataTip, PM_REMOVE))
        {
        }
        return pDialog;
    }
    static std::string Cell(CDlgUniteAnalysis* pDialog, int nItem, int nColumn)
    {
        return (LPCSTR)pDialog->m_list.GetItemText(nItem, nColumn);
    }
    static std::string Title(CDlgUniteAnalysis* pDialog, int nColumn)
    {
        char sz[64] = "";
        LVCOLUMNA column = {};
        column.mask = LVCF_TEXT;
        column.pszText = sz;
        column.cchTextMax = sizeof(sz);
        pDialog->m_list.GetColumn(nColumn, &column);
        return sz;
    }
    static int ColumnCount(CDlgUniteAnalysis* pDialog) { return pDialog->m_list.GetHeaderCtrl()->GetItemCount(); }

    std::string m_strColumns;
    CMDIFrameWnd* m_pMain = NULL;
    SendingFrame* m_pFrame = NULL;
};

} // namespace

TEST_F(UniteAnalysis, CompaniesWithTheirSharesRatiosAndTotal)
{
    CDlgUniteAnalysis* pDialog = Open();
    ASSERT_TRUE(pDialog != NULL && ::IsWindowVisible(pDialog->m_hWnd));
    const char* const kTitles[] = {"A股名称", "A股价", "A比例", "B股名称", "B股价", "B比例",
                                   "H股名称", "H股价", "H比例", "A/B",    "A/H",   "总股本"};
    ASSERT_EQ(12, ColumnCount(pDialog));
    for (int i = 0; i < 12; i++)
        EXPECT_EQ(kTitles[i], Title(pDialog, i));
    ASSERT_EQ(4, pDialog->m_list.GetItemCount()) << "section 4 names no share: [5] is never read";

    struct Row
    {
        const char* apszCells[12];
    } const kRows[] = {
        {{"浦发银行", "", "10.50%", "万科A", "", "5.00%", "腾讯控股", "", "20.00%", "", "", "10000.000000"}},
        // The invalid total: every ratio 0.00%, the total 0.000000.
        {{"白云国际机场", "", "0.00%", "", "", "", "腾讯控股", "", "0.00%", "", "", "0.000000"}},
        // B and H only: the A cells, the ratios and the total stay empty.
        {{"", "", "", "平安银行", "", "", "腾讯控股", "", "", "", "", ""}},
        // An unknown H code leaves that share empty (no other company's name).
        {{"招商银行", "", "9.80%", "", "", "", "", "", "", "", "", "10000.000000"}},
    };
    for (int r = 0; r < 4; r++)
        for (int c = 0; c < 12; c++)
            EXPECT_EQ(kRows[r].apszCells[c], Cell(pDialog, r, c)) << "row " << r << ", " << kTitles[c];

    // One real-time request: 20 + 24 x 4 bytes, three keys a company.
    ASSERT_EQ(1u, m_pFrame->m_sent.size());
    const std::string& request = m_pFrame->m_sent[0];
    ASSERT_EQ(20u + 24u * 4u, request.size());
    EXPECT_EQ(std::string("\x01\x02", 2), request.substr(0, 2));
    EXPECT_EQ((char)AdvanceRequestIndex(0), request[2]);
    EXPECT_EQ(std::string(12, '\0'), request.substr(4, 12)) << "no requester, no head key";
    EXPECT_EQ(std::string("\x0C\x00", 2), request.substr(16, 2));
    const std::string strNone(8, '\0');
    EXPECT_EQ(KeyBytes(0x1101, "600000") + KeyBytes(0x1201, "000002") + KeyBytes(0x2001, "000700") +
                  KeyBytes(0x1101, "600001") + strNone + KeyBytes(0x2001, "000700") + strNone +
                  KeyBytes(0x1201, "000001") + KeyBytes(0x2001, "000700") + KeyBytes(0x1101, "600036") + strNone +
                  strNone,
              request.substr(20));
    EXPECT_EQ(1, m_pFrame->m_kinds[0] / 100) << "flag 1";

    // Its answer: the newest prices and the plain price ratios. An answer
    // of another serial is not taken.
    const std::string records = RealTimeRecord(0x1101, "600000", 112, 1000) +
                                RealTimeRecord(0x1201, "000002", 112, 800) +
                                RealTimeRecord(0x2001, "000700", 108, 4000);
    std::string answer(20, '\0');
    Put<WORD>(answer, 0, 0x0201);
    Put<short>(answer, 16, 3);
    answer[2] = (char)(request[2] + 1);
    pDialog->OnQuoteAnswer((const BYTE*)(answer + records).data(), (long)(answer + records).size());
    EXPECT_EQ("", Cell(pDialog, 0, 1));
    answer[2] = request[2];
    pDialog->OnQuoteAnswer((const BYTE*)(answer + records).data(), (long)(answer + records).size());
    EXPECT_EQ("10.00", Cell(pDialog, 0, 1));
    EXPECT_EQ("8.00", Cell(pDialog, 0, 4));
    EXPECT_EQ("1.250", Cell(pDialog, 0, 9)) << "A/B";
    EXPECT_EQ("0.250", Cell(pDialog, 0, 10)) << "A/H";
    EXPECT_EQ("", Cell(pDialog, 2, 10)) << "no A share, no ratio";
}

TEST_F(UniteAnalysis, TwoClicksOnAHeaderSortDescendingThenAscending)
{
    CDlgUniteAnalysis* pDialog = Open();
    ASSERT_TRUE(pDialog != NULL);
    CHeaderCtrl* pHeader = pDialog->m_list.GetHeaderCtrl();
    // The two clicks land apart inside the item: two clicks, not a double click.
    auto clickHeader = [&](int nColumn, int nFromCentre) {
        return testsupport::ClickWhenReady(pHeader->m_hWnd, [&](POINT& pt) {
            CRect rc;
            if (!pHeader->GetItemRect(nColumn, &rc))
                return false;
            pHeader->ClientToScreen(&rc);
            pt = testsupport::Centre(rc);
            pt.x += nFromCentre;
            return true;
        }, "the header of column " + std::to_string(nColumn));
    };
    auto column = [&](int nColumn) {
        std::vector<std::string> cells;
        for (int i = 0; i < pDialog->m_list.GetItemCount(); i++)
            cells.push_back(Cell(pDialog, i, nColumn));
        return cells;
    };
    // A比例 as text: 10.50% before 9.80% ascending.
    ASSERT_TRUE(clickHeader(2, -20));
    ASSERT_TRUE(PumpUntil([&] { return pDialog->m_nSortColumn == 2; }));
    EXPECT_EQ((std::vector<std::string>{"9.80%", "10.50%", "0.00%", ""}), column(2)) << "descending";
    ASSERT_TRUE(clickHeader(2, 20));
    ASSERT_TRUE(PumpUntil([&] { return pDialog->m_nSortAscending == 1; }));
    EXPECT_EQ((std::vector<std::string>{"", "0.00%", "10.50%", "9.80%"}), column(2)) << "ascending";
    EXPECT_EQ((std::vector<std::string>{"", "白云国际机场", "浦发银行", "招商银行"}), column(0)) << "rows move whole";
}

TEST_F(UniteAnalysis, ClosingHidesAndTheColumnFileHoldsTheSetOfThatMoment)
{
    CDlgUniteAnalysis* pDialog = Open();
    ASSERT_TRUE(pDialog != NULL);
    std::vector<UniteColumnFile::Column> columns;
    ASSERT_TRUE(UniteColumnFile::Load(m_strColumns.c_str(), columns));
    ASSERT_EQ(12u, columns.size()) << "the default set, written at opening";
    EXPECT_EQ(11224, columns[0].nId);
    EXPECT_EQ("A股名称", columns[0].strTitle);
    EXPECT_EQ(11267, columns[11].nId);

    // A column appended (no current column), one replaced (current 0), then
    // Esc: the window hides and the file holds the 13 columns.
    pDialog->SendMessage(WM_COMMAND, 11223, 0);
    ASSERT_EQ(13, ColumnCount(pDialog));
    EXPECT_EQ("600000", Cell(pDialog, 0, 12));
    EXPECT_EQ("0", Cell(pDialog, 2, 12)) << "a row without an A share keeps the new cell's 0";
    int nCurrent = 0;
    pDialog->SendMessage(g_nMsgCompileData, 10, (LPARAM)&nCurrent);
    pDialog->SendMessage(WM_COMMAND, 11251, 0);
    EXPECT_EQ("000700", Cell(pDialog, 0, 0));
    EXPECT_EQ("", Title(pDialog, 0));
    pDialog->SendMessage(WM_COMMAND, IDCANCEL, 0);
    EXPECT_FALSE(::IsWindowVisible(pDialog->m_hWnd));
    ASSERT_TRUE(UniteColumnFile::Load(m_strColumns.c_str(), columns));
    ASSERT_EQ(13u, columns.size());
    EXPECT_EQ(11251, columns[0].nId);
    EXPECT_EQ("", columns[0].strTitle);
    EXPECT_EQ(11223, columns[12].nId);

    // 29809 again shows the same window and list, asking nothing.
    EXPECT_EQ(pDialog, Open());
    EXPECT_TRUE(::IsWindowVisible(pDialog->m_hWnd));
    EXPECT_EQ(13, ColumnCount(pDialog));
    EXPECT_EQ(4, pDialog->m_list.GetItemCount());
    EXPECT_EQ(1u, m_pFrame->m_sent.size());
}

TEST(UniteColumnFile, DamagedImagesAreRefusedWhole)
{
    const std::vector<UniteColumnFile::Column> columns = {
        {11224, "A股名称"}, {11265, std::string(300, 'x')}, {11267, std::string(70000, 'y')}};
    const std::string image = UniteColumnFile::Encode(columns);
    std::vector<UniteColumnFile::Column> read;
    ASSERT_TRUE(UniteColumnFile::Decode((const BYTE*)image.data(), image.size(), read));
    ASSERT_EQ(3u, read.size());
    EXPECT_EQ("A股名称", read[0].strTitle);
    EXPECT_EQ(std::string(300, 'x'), read[1].strTitle);
    EXPECT_EQ(70000u, read[2].strTitle.size());
    // The 300-byte title's length: 0xFF, then 16 bits.
    EXPECT_EQ(std::string("\xFF\x2C\x01", 3), image.substr(4 + 2 + 1 + 7 + 2, 3));

    auto counted = [](long lCount, const std::string& strRest) {
        std::string bytes(4, '\0');
        memcpy(&bytes[0], &lCount, 4);
        return bytes + strRest;
    };
    struct Case
    {
        const char* pszWhat;
        std::string bytes;
    } const kCases[] = {
        {"shorter than its count", image.substr(0, 3)},
        {"a title cut short", image.substr(0, image.size() - 1)},
        {"a count beyond the columns", counted(4, image.substr(4))},
        {"a huge count", counted(0x7FFFFFFF, image.substr(4))},
        {"a negative count", counted(-1, "")},
        {"a 32-bit length beyond the bytes", counted(1, std::string("\x01\x00\xFF\xFF\xFF\xFF\xFF\xFF\x7F", 9))},
        {"the wide-string mark", counted(1, std::string("\x01\x00\xFF\xFE\xFF\x00", 6))},
    };
    for (const Case& c : kCases)
    {
        read.assign(1, UniteColumnFile::Column{1, "kept?"});
        EXPECT_FALSE(UniteColumnFile::Decode((const BYTE*)c.bytes.data(), c.bytes.size(), read)) << c.pszWhat;
        EXPECT_TRUE(read.empty()) << c.pszWhat;
    }
    // No columns at all is a set.
    const std::string empty = counted(0, "");
    EXPECT_TRUE(UniteColumnFile::Decode((const BYTE*)empty.data(), empty.size(), read));
}
