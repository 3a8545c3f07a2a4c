// The hot block report in the running program, logged in at the test quote
// server that wrote system blocks from its market into the client's Block
// folder: 热门板块分析 (29896) sends one snapshot request (0x0202) with
// n + 2 at 16, 57 at 20, 0x0800 at 28, n at 30 and the key of every system
// block member once; then one row per block, saved to
// Setting\BlockReport.dat, whose 股票数 is the block's member count. A
// picture of the report is written beside the test.
#include "market/LinkTestSupport.h"
#include <gtest/gtest.h>
#include "app/program/ProgramRun.h"
#include "pages/program/ProgramWaits.h"
#include "support/PngWriter.h"
#include "support/TestFiles.h"
#include "support/WindowCapture.h"
#include "support/Waits.h"
#include <map>
#include <set>
#include <string>
#include <vector>

using namespace programrun;

namespace {

const UINT ID_HOT_BLOCKS = 29896;
const long COUNT_COLUMN = 11373;   // 股票数

std::vector<unsigned char> FromHex(const std::string& strHex)
{
    std::vector<unsigned char> bytes;
    for (size_t i = 0; i + 1 < strHex.size(); i += 2)
        bytes.push_back((unsigned char)strtoul(strHex.substr(i, 2).c_str(), NULL, 16));
    return bytes;
}

// The system blocks of the client's Block folder: each name of block.def's
// sections with the keys of its .blk file (8 bytes each after the magic).
std::map<std::string, std::vector<std::string>> SystemBlocks(const std::string& strFolder)
{
    std::map<std::string, std::vector<std::string>> blocks;
    std::string strDef;
    testsupport::ReadFileBytes(strFolder + "Block\\block.def", strDef);
    size_t nAt = 0;
    while (nAt < strDef.size())
    {
        size_t nEnd = strDef.find('\n', nAt);
        if (nEnd == std::string::npos)
            nEnd = strDef.size();
        std::string strLine = strDef.substr(nAt, nEnd - nAt);
        nAt = nEnd + 1;
        if (!strLine.empty() && strLine.back() == '\r')
            strLine.pop_back();
        const size_t nEqual = strLine.find('=');
        if (strLine.empty() || strLine[0] == '[' || nEqual == std::string::npos)
            continue;
        const std::string strName = strLine.substr(0, nEqual);
        std::string strFile;
        testsupport::ReadFileBytes(strFolder + "Block\\" + strName + ".blk", strFile);
        std::vector<std::string>& keys = blocks[strName];
        for (size_t k = 4; k + 8 <= strFile.size(); k += 8)
            keys.push_back(strFile.substr(k, 8));
    }
    return blocks;
}

struct GridSearch
{
    const char* range;
    HWND grid;
};

// A visible grid among the children of a page frame.
BOOL CALLBACK FindVisibleGrid(HWND hChild, LPARAM lGrid)
{
    char szName[32] = "";
    GetClassNameA(hChild, szName, sizeof(szName));
    if (strcmp(szName, "PIMGridCtrl") != 0 || !IsWindowVisible(hChild))
        return TRUE;
    *(HWND*)lGrid = hChild;
    return FALSE;
}

// The range text of a page frame, then that frame's grid.
BOOL CALLBACK FindRangeGrid(HWND hWnd, LPARAM lParam)
{
    GridSearch* p = (GridSearch*)lParam;
    if (GetDlgCtrlID(hWnd) != 10221 || WindowText(hWnd) != p->range || !IsWindowVisible(hWnd))
        return TRUE;
    // the page frame (a child of the MDI client) and its grid
    HWND hFrame = hWnd;
    char szClass[32] = "";
    while (hFrame != NULL && GetParent(hFrame) != NULL &&
           (GetClassNameA(GetParent(hFrame), szClass, sizeof(szClass)), strcmp(szClass, "MDIClient") != 0))
        hFrame = GetParent(hFrame);
    EnumChildWindows(hFrame, FindVisibleGrid, (LPARAM)&p->grid);
    return p->grid == NULL;
}

// The grid of the page whose range text is the text (another process's
// window), or null.
HWND GridBeside(HWND hMain, const char* pszRange)
{
    GridSearch search = {pszRange, NULL};
    EnumChildWindows(hMain, FindRangeGrid, (LPARAM)&search);
    return search.grid;
}

// The bands of lit pixel rows (text lines) in the first column of a
// capture (序: its heading and the row numbers), clear of the left border.
int TextLines(const std::vector<DWORD>& pixels, int cx, int cy)
{
    int nLines = 0;
    bool bIn = false;
    const DWORD dwBack = pixels[(size_t)(cy - 1) * cx + cx / 2];
    for (int y = 0; y < cy; y++)
    {
        int nLit = 0;
        for (int x = 4; x < cx / 24; x++)
            nLit += pixels[(size_t)y * cx + x] != dwBack ? 1 : 0;
        const bool bText = nLit > 0;
        if (bText && !bIn)
            nLines++;
        bIn = bText;
    }
    return nLines;
}

// The saved report: its header and each row's name and cells.
struct SavedRow
{
    std::string name;
    std::map<long, std::string> cells;
};
struct SavedReport
{
    long header[7] = {};
    std::vector<SavedRow> rows;
    bool ok = false;
};

class Reader
{
public:
    explicit Reader(const std::string& s) : m_s(s) {}
    bool Ok() const { return m_ok; }
    long Long() { return (long)Take(4); }
    unsigned Word() { return (unsigned)Take(2); }
    unsigned Byte() { return (unsigned)Take(1); }
    std::string String()
    {
        size_t n = Byte();
        if (n == 0xFF)
        {
            n = Word();
            if (n == 0xFFFF)
                n = (size_t)(unsigned long)Long();
        }
        if (!m_ok || n > m_s.size() - m_at)
        {
            m_ok = false;
            return std::string();
        }
        std::string s = m_s.substr(m_at, n);
        m_at += n;
        return s;
    }

private:
    unsigned long Take(size_t n)
    {
        if (!m_ok || n > m_s.size() - m_at)
        {
            m_ok = false;
            return 0;
        }
        unsigned long v = 0;
        for (size_t i = 0; i < n; i++)
            v |= (unsigned long)(unsigned char)m_s[m_at + i] << (8 * i);
        m_at += n;
        return v;
    }
    const std::string& m_s;
    size_t m_at = 0;
    bool m_ok = true;
};

SavedReport ReadSaved(const std::string& strPath)
{
    SavedReport report;
    std::string strFile;
    if (!testsupport::ReadFileBytes(strPath, strFile))
        return report;
    Reader in(strFile);
    for (long& v : report.header)
        v = in.Long();
    for (long i = 0; i < report.header[6] && in.Ok(); i++)
    {
        SavedRow row;
        in.Word();
        in.String();                 // code
        row.name = in.String();      // full name
        in.String();                 // initials
        const long nCells = in.Long();
        for (long c = 0; c < nCells && in.Ok(); c++)
        {
            const long nId = in.Long();
            in.Byte();
            std::string strText = in.String();
            in.String();             // unit
            while (!strText.empty() && strText[0] == ' ')
                strText.erase(0, 1);
            row.cells[nId] = strText;
        }
        report.rows.push_back(row);
    }
    report.ok = in.Ok() && (long)report.rows.size() == report.header[6];
    return report;
}

struct CaptionSearch
{
    DWORD pid;
    const char* caption;
    bool found;
};

BOOL CALLBACK FindCaption(HWND hWnd, LPARAM lParam)
{
    CaptionSearch* p = (CaptionSearch*)lParam;
    DWORD dwPid = 0;
    GetWindowThreadProcessId(hWnd, &dwPid);
    if (dwPid == p->pid && IsWindowVisible(hWnd) && WindowText(hWnd) == p->caption)
        p->found = true;
    return !p->found;
}

// Whether the process shows a top-level window of the caption.
bool ShowsCaption(DWORD dwProcessId, const char* pszCaption)
{
    CaptionSearch search = {dwProcessId, pszCaption, false};
    EnumWindows(FindCaption, (LPARAM)&search);
    return search.found;
}

} // namespace

TEST(HotBlocksRun, OneSnapshotOfEveryMemberThenOneRowPerBlock)
{
    const std::string strFolder = MakeClientFolder("hot-blocks-run");
    // The program opens on the quote board (one tab of the Shanghai shares).
    const std::string strTabs = strFolder + "Setting\\ReportTab.ini";
    WritePrivateProfileStringA("1000", "模拟A股", "110;100;1101", strTabs.c_str());
    WritePrivateProfileStringA("5000", "默认外指板块索引", "0", strTabs.c_str());
    linktest::QuoteServer server;
    std::string strError;
    // The server as tools/run starts it: the client's settings, day files,
    // condition and information settings and the system blocks.
    const std::string strUnix = "\"" + linktest::UnixPath(strFolder) + "\"";
    ASSERT_TRUE(server.Start(strError, "--site default=0 --user guest: --write-ini " + strUnix +
                                           " --stocks 750 --clock 10:45 --push-ms 1000 --clock-step 5 --info-settings " +
                                           strUnix + " --intraday-info --day-files " + strUnix + " --condition-ini " +
                                           strUnix + " --block-files " + strUnix + " --hong-kong " + strUnix))
        << strError;
    server.Command("SETTINGS default [站点公共信息]\\n当前版本号=3\\n");
    const std::map<std::string, std::vector<std::string>> blocks = SystemBlocks(strFolder);
    ASSERT_GE(blocks.size(), 2u) << "the server writes the system blocks";
    std::set<std::string> members;
    for (const auto& block : blocks)
        members.insert(block.second.begin(), block.second.end());
    ASSERT_FALSE(members.empty());

    Program program(strFolder);
    ASSERT_TRUE(program.Start());
    HWND hMain = program.MainWindow();
    ASSERT_NE((HWND)NULL, hMain);
    ASSERT_GE(server.Wait("login-ok", 1), 1);
    // Online once the board's rows are painted with the server's quotes.
    HWND hTable = NULL;
    ASSERT_TRUE(testsupport::WaitFor([&] { return (hTable = programwaits::FindReportTable(hMain)) != NULL; },
                                     "the quote board"));
    HWND hGrid = GetDlgItem(hTable, programwaits::GRID_ID);
    ASSERT_NE((HWND)NULL, hGrid);
    ASSERT_TRUE(testsupport::WaitFor([&] {
        int cx = 0, cy = 0;
        const std::vector<DWORD> board = programwaits::CaptureChild(hMain, hGrid, cx, cy);
        int nLit = 0;
        for (DWORD dw : board)
            nLit += dw != board[0] ? 1 : 0;
        return nLit > cx * 20;
    }, "the board's rows painted"));
    ASSERT_TRUE(testsupport::WaitFor([&] { return !ShowsCaption(program.Id(), "请等待..."); }, "the login to end"));
    EXPECT_EQ("BLOCKSEEN 0 ", server.Command("BLOCKSEEN"));

    const std::string strSaved = strFolder + "Setting\\BlockReport.dat";
    PostMessageA(hMain, WM_COMMAND, ID_HOT_BLOCKS, 0);
    const int nSnapshots = server.Wait("snapshot", 1, 35000);
    ASSERT_GE(nSnapshots, 1);
    ASSERT_TRUE(testsupport::WaitFor([&] { return ReadSaved(strSaved).ok; }, "the saved rows"));

    // One request, of every member's key once.
    const std::string strSeen = server.Command("BLOCKSEEN");
    ASSERT_EQ(0u, strSeen.find("BLOCKSEEN 1 ")) << strSeen;
    const std::vector<unsigned char> packet = FromHex(strSeen.substr(strlen("BLOCKSEEN 1 ")));
    ASSERT_GE(packet.size(), 32u);
    const size_t n = members.size();
    auto Int16 = [&](size_t at) { return (int)(short)(packet[at] | packet[at + 1] << 8); };
    auto Int32 = [&](size_t at) {
        return (long)(packet[at] | packet[at + 1] << 8 | packet[at + 2] << 16 | (unsigned long)packet[at + 3] << 24);
    };
    EXPECT_EQ(0x0202, Int16(0));
    EXPECT_EQ((int)n + 2, Int16(16));
    EXPECT_EQ(57, Int32(20));
    EXPECT_EQ(0x0800, Int16(28));
    EXPECT_EQ((int)n, Int16(30));
    ASSERT_EQ(36 + 8 * n, packet.size());
    std::multiset<std::string> asked;
    for (size_t i = 0; i < n; i++)
        asked.insert(std::string((const char*)&packet[32 + 8 * i], 8));
    EXPECT_EQ(std::multiset<std::string>(members.begin(), members.end()), asked) << "every member's key once";

    // One row per block; 股票数 is the member count.
    const SavedReport report = ReadSaved(strSaved);
    EXPECT_EQ(1001, report.header[0]);
    EXPECT_EQ((long)blocks.size(), report.header[6]);
    std::map<std::string, std::string> counts;
    for (const SavedRow& row : report.rows)
        counts[row.name] = row.cells.count(COUNT_COLUMN) ? row.cells.at(COUNT_COLUMN) : "<none>";
    std::map<std::string, std::string> expected;
    for (const auto& block : blocks)
        expected[block.first] = std::to_string(block.second.size());
    EXPECT_EQ(expected, counts);
    // The rows on the screen: the heading and one line per block.
    HWND hReport = NULL;
    ASSERT_TRUE(testsupport::WaitFor([&] { return (hReport = GridBeside(hMain, "股票:全部系统板块")) != NULL; },
                                     "the report's grid"));
    int cx = 0, cy = 0;
    std::vector<DWORD> pixels;
    EXPECT_TRUE(testsupport::WaitFor([&] {
        pixels = programwaits::CaptureChild(hMain, hReport, cx, cy);
        return cx > 0 && cy > 0 && TextLines(pixels, cx, cy) >= (int)blocks.size() + 1;
    }, "a line per block")) << TextLines(pixels, cx, cy) << " lines in " << cx << " x " << cy;
    testsupport::WritePng(strFolder + "hot-blocks.png", pixels.data(), cx, cy, cx * 4);
    EXPECT_EQ(1, server.Wait("snapshot", 1)) << "no second request";

    EXPECT_TRUE(program.Running());
    EXPECT_EQ(program.Close(hMain), 0u);
}
