// The hot block report in the running program, logged in at the test quote
// server that wrote system blocks from its market into the client's Block
// folder: 热门板块分析 (29896) sends one snapshot request (0x0202) with
// n + 2 at 16, 57 at 20, 0x0800 at 28, n at 30 and the key of every system
// block member once; then one row per block, saved to
// Setting\BlockReport.dat, whose 股票数 is the block's member count. A
// picture of the report is written beside the test. On a focused row
// 打开领涨股票 (29935) and 打开领跌股票 (29936) open that block's leading
// members, whose pages ask the server for them; a snapshot answer the
// server holds back ends, when the report's timer runs out, with
// "对不起，网络等待超时。请检查网络连接状态！".
#include "market/LinkTestSupport.h"
#include <gtest/gtest.h>
#include "app/program/ProgramRun.h"
#include "support/ProcessWindows.h"
#include "pages/program/ProgramWaits.h"
#include "support/PngWriter.h"
#include "support/TestFiles.h"
#include "support/WindowCapture.h"
#include "support/Waits.h"
#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

using namespace programrun;

namespace {

const UINT ID_HOT_BLOCKS = 29896;
const UINT ID_RECALCULATE = 29872;     // 重新计算
const UINT ID_OPEN_RISER = 29935;      // 打开领涨股票
const UINT ID_OPEN_FALLER = 29936;     // 打开领跌股票
const long COUNT_COLUMN = 11373;   // 股票数

std::vector<unsigned char> FromHex(const std::string& strHex)
{
    std::vector<unsigned char> bytes;
    for (size_t i = 0; i + 1 < strHex.size(); i += 2)
        bytes.push_back((unsigned char)strtoul(strHex.substr(i, 2).c_str(), NULL, 16));
    return bytes;
}

// The system blocks of the client's Block folder in block.def's order: each
// name of its sections with the keys of its .blk file (8 bytes each after
// the magic: the market word and the code).
struct SystemBlock
{
    std::string name;
    std::vector<std::string> keys;
};

std::vector<SystemBlock> SystemBlocks(const std::string& strFolder)
{
    std::vector<SystemBlock> blocks;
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
        SystemBlock block;
        block.name = strLine.substr(0, nEqual);
        std::string strFile;
        testsupport::ReadFileBytes(strFolder + "Block\\" + block.name + ".blk", strFile);
        for (size_t k = 4; k + 8 <= strFile.size(); k += 8)
            block.keys.push_back(strFile.substr(k, 8));
        blocks.push_back(block);
    }
    return blocks;
}

// The market word of a key in hex ("1201") and its code.
std::string MarketOf(const std::string& strKey)
{
    char sz[8];
    snprintf(sz, sizeof(sz), "%04X", (unsigned)((unsigned char)strKey[0] | (unsigned char)strKey[1] << 8));
    return sz;
}
std::string CodeOf(const std::string& strKey)
{
    return std::string(strKey.c_str() + 2, strnlen(strKey.c_str() + 2, 6));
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
// capture (序: its heading and the row numbers), clear of the left border:
// the first and last pixel row of each.
std::vector<std::pair<int, int>> TextBands(const std::vector<DWORD>& pixels, int cx, int cy)
{
    std::vector<std::pair<int, int>> bands;
    bool bIn = false;
    // The background below the rows (the capture's last pixel row may be
    // the window's grey edge).
    const DWORD dwBack = pixels[(size_t)(cy * 7 / 8) * cx + cx / 2];
    for (int y = 0; y < cy; y++)
    {
        int nLit = 0;
        for (int x = 4; x < cx / 24; x++)
            nLit += pixels[(size_t)y * cx + x] != dwBack ? 1 : 0;
        const bool bText = nLit > 0;
        if (bText && !bIn)
            bands.push_back(std::make_pair(y, y));
        if (bText)
            bands.back().second = y;
        // A rule (the line under the heading) is no line of text.
        if (bIn && !bText && bands.back().second - bands.back().first < 3)
            bands.pop_back();
        bIn = bText;
    }
    return bands;
}

int TextLines(const std::vector<DWORD>& pixels, int cx, int cy)
{
    return cx > 0 && cy > 0 ? (int)TextBands(pixels, cx, cy).size() : 0;
}

// What a capture shows of the text bands from the given one on, from the
// x given to the end of the names (a sixth of the width).
std::vector<std::vector<DWORD>> BandStrips(const std::vector<DWORD>& pixels, int cx,
                                           const std::vector<std::pair<int, int>>& bands, size_t nFirst, int nLeft)
{
    std::vector<std::vector<DWORD>> strips;
    for (size_t i = nFirst; i < bands.size(); i++)
    {
        std::vector<DWORD> strip;
        for (int y = bands[i].first; y <= bands[i].second; y++)
        {
            const std::vector<DWORD>::const_iterator row = pixels.begin() + (size_t)y * cx;
            strip.insert(strip.end(), row + nLeft, row + cx / 6);
        }
        strips.push_back(strip);
    }
    return strips;
}

// Each text band's row number and name (the heading's band: 序 and 名称
// with the sort mark). Names stay as they are while quotes come in.
std::vector<std::vector<DWORD>> NameStrips(const std::vector<DWORD>& pixels, int cx,
                                           const std::vector<std::pair<int, int>>& bands)
{
    return BandStrips(pixels, cx, bands, 0, cx / 24);
}

// The names of the rows without the number before each (a sort moves the
// names, not the numbers).
std::vector<std::vector<DWORD>> RowNames(const std::vector<DWORD>& pixels, int cx,
                                         const std::vector<std::pair<int, int>>& bands)
{
    return BandStrips(pixels, cx, bands, 1, cx / 12);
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

// Whether the process shows a top-level window of the caption.
bool ShowsCaption(DWORD dwProcessId, const char* pszCaption)
{
    return testsupport::ShownWindowCaptioned(dwProcessId, pszCaption) != NULL;
}

// The text of another process's window.
std::string TextOf(HWND hWnd)
{
    char szText[512] = "";
    SendMessageTimeoutA(hWnd, WM_GETTEXT, sizeof(szText), (LPARAM)szText, SMTO_BLOCK, testsupport::WAIT_DEADLINE,
                        NULL);
    return szText;
}

// Whether the server logged, after the log line seq, a request part about
// the security ("type.code" of its key).
bool AskedAfter(linktest::QuoteServer& server, int nSeq, const std::string& strSecurity)
{
    for (const linktest::QuoteServer::LogLine& line : server.Log())
        if (line.nSeq > nSeq && line.strEvent == "part" && line.strNote == strSecurity)
            return true;
    return false;
}

int LastLogSeq(linktest::QuoteServer& server)
{
    const std::vector<linktest::QuoteServer::LogLine> lines = server.Log();
    return lines.empty() ? 0 : lines.back().nSeq;
}

// The program logged in at the test server as tools/run starts them, its
// quote board painted with the server's quotes.
class HotBlocksRun : public testing::Test
{
protected:
    void SetUp() override { StartLoggedIn("hot-blocks-run", true); }

    // The program logged in at the test server, on its board; with
    // bMarketsIn also once the login's market initialisation is in.
    void StartLoggedIn(const char* pszFolder, bool bMarketsIn)
    {
        m_strFolder = MakeClientFolder(pszFolder);
        // The program opens on the quote board (one tab of the Shanghai shares).
        const std::string strTabs = m_strFolder + "Setting\\ReportTab.ini";
        WritePrivateProfileStringA("1000", "模拟A股", "110;100;1101", strTabs.c_str());
        WritePrivateProfileStringA("5000", "默认外指板块索引", "0", strTabs.c_str());
        std::string strError;
        // The server as tools/run starts it: the client's settings, day files,
        // condition and information settings and the system blocks.
        const std::string strUnix = "\"" + linktest::UnixPath(m_strFolder) + "\"";
        ASSERT_TRUE(m_server.Start(strError, "--site default=0 --user guest: --write-ini " + strUnix +
                                                 " --stocks 750 --clock 10:45 --push-ms 1000 --clock-step 5 "
                                                 "--info-settings " +
                                                 strUnix + " --intraday-info --day-files " + strUnix +
                                                 " --condition-ini " + strUnix + " --block-files " + strUnix +
                                                 " --hong-kong " + strUnix))
            << strError;
        m_server.Command("SETTINGS default [站点公共信息]\\n当前版本号=3\\n");
        m_blocks = SystemBlocks(m_strFolder);
        ASSERT_GE(m_blocks.size(), 2u) << "the server writes the system blocks";

        m_pProgram.reset(new Program(m_strFolder));
        ASSERT_TRUE(m_pProgram->Start());
        m_hMain = m_pProgram->MainWindow();
        ASSERT_NE((HWND)NULL, m_hMain);
        ASSERT_GE(m_server.Wait("login-ok", 1), 1);
        // Online once the board's rows are painted with the server's quotes.
        HWND hTable = NULL;
        ASSERT_TRUE(testsupport::WaitFor([&] { return (hTable = programwaits::FindReportTable(m_hMain)) != NULL; },
                                         "the quote board"));
        HWND hGrid = GetDlgItem(hTable, programwaits::GRID_ID);
        ASSERT_NE((HWND)NULL, hGrid);
        ASSERT_TRUE(testsupport::WaitFor([&] {
            int cx = 0, cy = 0;
            const std::vector<DWORD> board = programwaits::CaptureChild(m_hMain, hGrid, cx, cy);
            int nLit = 0;
            for (DWORD dw : board)
                nLit += dw != board[0] ? 1 : 0;
            return nLit > cx * 20;
        }, "the board's rows painted"));
        ASSERT_TRUE(testsupport::WaitFor([&] { return !ShowsCaption(m_pProgram->Id(), "请等待..."); },
                                         "the login to end"));
        if (!bMarketsIn)
            return;
        // The report's members are the system blocks' securities as the
        // markets' code tables know them: those come with the login's
        // initialisation, which the run log reports once every market is in.
        ASSERT_TRUE(testsupport::WaitFor(
            [&] {
                return testsupport::ReadWholeFile(m_strFolder + "Setting\\runlog.dat").find("当前包初始化==全部==成功") !=
                       std::string::npos;
            },
            "the markets initialised"));
    }

    std::string SavedPath() const { return m_strFolder + "Setting\\BlockReport.dat"; }

    // 股票数 of each block: as the saved rows have it, and its member count.
    static std::map<std::string, std::string> SavedCounts(const SavedReport& report)
    {
        std::map<std::string, std::string> counts;
        for (const SavedRow& row : report.rows)
            counts[row.name] = row.cells.count(COUNT_COLUMN) ? row.cells.at(COUNT_COLUMN) : "<none>";
        return counts;
    }
    std::map<std::string, std::string> BlockCounts() const
    {
        std::map<std::string, std::string> expected;
        for (const SystemBlock& block : m_blocks)
            expected[block.name] = std::to_string(block.keys.size());
        return expected;
    }

    // 热门板块分析 from the menu, until its rows are saved.
    void RunReport()
    {
        PostMessageA(m_hMain, WM_COMMAND, ID_HOT_BLOCKS, 0);
        ASSERT_GE(m_server.Wait("snapshot", 1, 35000), 1);
        ASSERT_TRUE(testsupport::WaitFor([&] { return ReadSaved(SavedPath()).ok; }, "the saved rows"));
    }

    // The report's grid once it draws a line per block, and its picture.
    HWND ShownReport(std::vector<DWORD>& pixels, int& cx, int& cy)
    {
        HWND hReport = NULL;
        if (!testsupport::WaitFor([&] { return (hReport = GridBeside(m_hMain, "股票:全部系统板块")) != NULL; },
                                  "the report's grid"))
            return NULL;
        const bool bShown = testsupport::WaitFor([&] {
            pixels = programwaits::CaptureChild(m_hMain, hReport, cx, cy);
            return TextLines(pixels, cx, cy) >= (int)m_blocks.size() + 1;
        }, "a line per block");
        return bShown ? hReport : NULL;
    }

    std::string m_strFolder;
    linktest::QuoteServer m_server;
    std::vector<SystemBlock> m_blocks;
    std::unique_ptr<Program> m_pProgram;
    HWND m_hMain = NULL;
};

} // namespace

TEST_F(HotBlocksRun, OneSnapshotOfEveryMemberThenOneRowPerBlock)
{
    std::set<std::string> members;
    for (const SystemBlock& block : m_blocks)
        members.insert(block.keys.begin(), block.keys.end());
    ASSERT_FALSE(members.empty());
    EXPECT_EQ("BLOCKSEEN 0 ", m_server.Command("BLOCKSEEN"));

    RunReport();

    // One request, of every member's key once.
    const std::string strSeen = m_server.Command("BLOCKSEEN");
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
    const SavedReport report = ReadSaved(SavedPath());
    EXPECT_EQ(1001, report.header[0]);
    EXPECT_EQ((long)m_blocks.size(), report.header[6]);
    EXPECT_EQ(BlockCounts(), SavedCounts(report));
    // The rows on the screen: the heading and one line per block.
    int cx = 0, cy = 0;
    std::vector<DWORD> pixels;
    EXPECT_NE((HWND)NULL, ShownReport(pixels, cx, cy)) << TextLines(pixels, cx, cy) << " lines in " << cx << " x "
                                                        << cy;
    if (cx > 0 && cy > 0)
        testsupport::WritePng(m_strFolder + "hot-blocks.png", pixels.data(), cx, cy, cx * 4);
    EXPECT_EQ(1, m_server.Wait("snapshot", 1)) << "no second request";

    EXPECT_TRUE(m_pProgram->Running());
    EXPECT_EQ(m_pProgram->Close(m_hMain), 0u);
}

// 热门板块分析 asked for as soon as the login's progress window has closed,
// in a client folder that has no market code tables yet: the login's
// initialisation answers still wait to be built, and the report waits for
// them, then has every block with all its members.
class HotBlocksRunEarly : public HotBlocksRun
{
protected:
    void SetUp() override { StartLoggedIn("hot-blocks-early", false); }
};

TEST_F(HotBlocksRunEarly, AskedForBeforeTheMarketsAreInitialisedItWaitsForThemAndShowsEveryBlock)
{
    const bool bMarketsIn = testsupport::ReadWholeFile(m_strFolder + "Setting\\runlog.dat")
                                .find("当前包初始化==全部==成功") != std::string::npos;
    RunReport();
    const SavedReport report = ReadSaved(SavedPath());
    EXPECT_EQ(BlockCounts(), SavedCounts(report)) << (bMarketsIn ? "(the markets were in when it was asked for)" : "");
    int cx = 0, cy = 0;
    std::vector<DWORD> pixels;
    EXPECT_NE((HWND)NULL, ShownReport(pixels, cx, cy)) << TextLines(pixels, cx, cy) << " lines";
    if (cx > 0 && cy > 0)
        testsupport::WritePng(m_strFolder + "hot-blocks-early.png", pixels.data(), cx, cy, cx * 4);
    EXPECT_TRUE(m_pProgram->Running());
    EXPECT_EQ(m_pProgram->Close(m_hMain), 0u);
}

struct LeaderCase
{
    const char* what;
    UINT command;
    bool riser;   // the command opens the member that doubles, else the one that halves
};

class HotBlocksLeaders : public HotBlocksRun, public testing::WithParamInterface<LeaderCase>
{
};

TEST_P(HotBlocksLeaders, TheCommandOpensTheFocusedRowsLeader)
{
    // Sorted by 名称 the second row is the second name in byte order. In
    // that block its last Shanghai member doubles and the one before halves
    // against their previous close: they lead and trail it. (The cells hold
    // names only, which the command looks up in any market: the test
    // market's Shenzhen shares bear the names of the Shanghai ones.)
    std::vector<SystemBlock> sorted = m_blocks;
    std::sort(sorted.begin(), sorted.end(),
              [](const SystemBlock& a, const SystemBlock& b) { return a.name < b.name; });
    const SystemBlock& block = sorted[1];
    std::vector<std::string> shanghai;
    for (const std::string& strKey : block.keys)
        if (MarketOf(strKey) == "1101")
            shanghai.push_back(strKey);
    ASSERT_GE(shanghai.size(), 2u) << block.name;
    const std::string strRiser = shanghai[shanghai.size() - 1];
    const std::string strFaller = shanghai[shanghai.size() - 2];
    for (const std::string* pKey : {&strRiser, &strFaller})
    {
        const long lPrev = m_server.ModelQuote(MarketOf(*pKey), CodeOf(*pKey), "prev");
        ASSERT_GT(lPrev, 0L) << CodeOf(*pKey);
        const long lNewest = pKey == &strRiser ? lPrev * 2 : lPrev / 2;
        EXPECT_EQ("OK", m_server.Command("BLOCKQUOTE 0x" + MarketOf(*pKey) + " " + CodeOf(*pKey) + " " +
                                         std::to_string(lPrev) + " " + std::to_string(lNewest)));
    }
    const std::string& strOpened = GetParam().riser ? strRiser : strFaller;
    const std::string& strOther = GetParam().riser ? strFaller : strRiser;
    const std::string strOpenedName = MarketOf(strOpened) + "." + CodeOf(strOpened);
    const std::string strOtherName = MarketOf(strOther) + "." + CodeOf(strOther);
    RunReport();
    int cx = 0, cy = 0;
    std::vector<DWORD> pixels;
    HWND hReport = ShownReport(pixels, cx, cy);
    ASSERT_NE((HWND)NULL, hReport);
    std::vector<std::pair<int, int>> bands = TextBands(pixels, cx, cy);
    ASSERT_GE(bands.size(), 3u) << "the heading and two rows";
    // A click on the heading of 名称 (the second column) sorts by it, then
    // a click on the second row focuses it.
    auto Click = [&](const std::pair<int, int>& band) {
        const LPARAM lAt = MAKELPARAM(cx / 12, (band.first + band.second) / 2);
        PostMessageA(hReport, WM_LBUTTONDOWN, MK_LBUTTON, lAt);
        PostMessageA(hReport, WM_LBUTTONUP, 0, lAt);
    };
    // The rows as shown before the sort: their bands and names.
    const std::vector<std::pair<int, int>> unsortedBands = bands;
    const int nUnsortedWidth = cx, nUnsortedHeight = cy;
    const std::vector<DWORD> unsorted = pixels;
    std::vector<std::vector<DWORD>> unsortedNames = RowNames(unsorted, cx, bands);
    std::sort(unsortedNames.begin(), unsortedNames.end());
    const std::vector<std::vector<DWORD>> unsortedStrips = NameStrips(unsorted, cx, bands);
    Click(bands[0]);
    // Sorted once the heading shows the sort mark and every row is drawn
    // whole, at the place it had, with one of the names shown before: a
    // picture drawn part way, or one of the rows before the sort with the
    // mark not yet drawn, is not the sorted one.
    EXPECT_TRUE(testsupport::WaitFor([&] {
        pixels = programwaits::CaptureChild(m_hMain, hReport, cx, cy);
        if (cx != nUnsortedWidth || cy != nUnsortedHeight || TextBands(pixels, cx, cy) != unsortedBands)
            return false;
        std::vector<std::vector<DWORD>> names = RowNames(pixels, cx, unsortedBands);
        std::sort(names.begin(), names.end());
        return names == unsortedNames && NameStrips(pixels, cx, unsortedBands)[0] != unsortedStrips[0];
    }, "the rows sorted by 名称"));
    bands = TextBands(pixels, cx, cy);
    ASSERT_GE(bands.size(), 3u);
    // The second row focused: its name drawn on the focus row's colour,
    // every other row as the sort drew it.
    const std::vector<std::vector<DWORD>> sortedStrips = NameStrips(pixels, cx, bands);
    Click(bands[2]);
    EXPECT_TRUE(testsupport::WaitFor([&] {
        const std::vector<DWORD> now = programwaits::CaptureChild(m_hMain, hReport, cx, cy);
        if (cx != nUnsortedWidth || cy != nUnsortedHeight)
            return false;
        const std::vector<std::vector<DWORD>> strips = NameStrips(now, cx, bands);
        for (size_t i = 0; i < strips.size(); i++)
            if ((strips[i] != sortedStrips[i]) != (i == 2))
                return false;
        return true;
    }, "the second row focused"));
    // Nothing has asked for either member on its own yet.
    const int nSeq = LastLogSeq(m_server);
    EXPECT_FALSE(AskedAfter(m_server, 0, strOpenedName));
    EXPECT_FALSE(AskedAfter(m_server, 0, strOtherName));

    // The member's page opens and asks for its data.
    PostMessageA(m_hMain, WM_COMMAND, GetParam().command, 0);
    EXPECT_TRUE(testsupport::WaitFor([&] { return AskedAfter(m_server, nSeq, strOpenedName); },
                                     std::string("a request of ") + GetParam().what + " " + strOpenedName));
    EXPECT_FALSE(AskedAfter(m_server, nSeq, strOtherName));
    int mx = 0, my = 0;
    const std::vector<DWORD> shown = testsupport::CaptureWindow(m_hMain, false, mx, my);
    if (mx > 0 && my > 0)
        testsupport::WritePng(m_strFolder + "hot-blocks-" + std::to_string(GetParam().command) + ".png",
                              shown.data(), mx, my, mx * 4);

    EXPECT_TRUE(m_pProgram->Running());
    EXPECT_EQ(m_pProgram->Close(m_hMain), 0u);
}

INSTANTIATE_TEST_SUITE_P(Commands, HotBlocksLeaders,
                         testing::Values(LeaderCase{"the leading member", ID_OPEN_RISER, true},
                                         LeaderCase{"the trailing member", ID_OPEN_FALLER, false}));

TEST_F(HotBlocksRun, AHeldSnapshotEndsWithTheTimeoutMessage)
{
    RunReport();
    // 重新计算 online asks again; the server holds the answer back and the
    // report's timer runs out.
    EXPECT_EQ("OK", m_server.Command("BLOCKHOLD 1"));
    PostMessageA(m_hMain, WM_COMMAND, ID_RECALCULATE, 0);
    ASSERT_GE(m_server.Wait("snapshot", 2, 35000), 2);
    HWND hBox = NULL;
    ASSERT_TRUE(testsupport::WaitFor([&] { return (hBox = testsupport::ShownWindowCaptioned(m_pProgram->Id(), "报表分析提示")) != NULL; },
                                     "the report's message after the timer", 2 * testsupport::WAIT_DEADLINE));
    EXPECT_EQ("对不起，网络等待超时。请检查网络连接状态！", TextOf(GetDlgItem(hBox, 0xFFFF)));
    EXPECT_FALSE(ShowsCaption(m_pProgram->Id(), "请等待...")) << "the wait dialog is gone";
    PostMessageA(hBox, WM_COMMAND, IDOK, 0);
    EXPECT_TRUE(testsupport::WaitFor([&] { return !IsWindow(hBox); }, "the message to close"));

    EXPECT_TRUE(m_pProgram->Running());
    EXPECT_EQ(m_pProgram->Close(m_hMain), 0u);
}
