// The 系统选股 window in the running program: 27189 opens it on the groups
// of Setting\condition.ini and its first condition goes to the test quote
// server at once (0x0408); the hits fill 代码 and 名称 and one real-time
// request follows, whose answer fills 现价, 开盘 and 涨幅; the server's
// pushed quotes (0x0A02) change 现价 and 涨幅; answers meant for others are
// left alone; 走势, 技术 and a double click show the chosen stock; a
// condition without hits empties the list and asks for no quotes. A picture
// of the window with its hits is written beside the test.
#include "market/LinkTestSupport.h"
#include <gtest/gtest.h>
#include "app/program/ProgramRun.h"
#include "support/ProcessWindows.h"
#include "pages/program/ProgramWaits.h"
#include "support/RealClick.h"
#include "support/WindowCapture.h"
#include "support/Waits.h"
#include <commctrl.h>
#include <stdio.h>
#include <sstream>
#include <string>
#include <vector>

using namespace programrun;

namespace {

const UINT ID_SERVER_SCREENING = 27189;
const UINT ID_STOCK_POOL = 27190;
const int RESULTS_ID = 1037;
const int CONDITIONS_ID = 1038;
const int GROUPS_ID = 1100;
const int EXPLAIN_ID = 10408;
const int DESCRIPTION_ID = 10409;
const int TREND_ID = 3;
const int TECH_ID = 4;
const char CAPTION[] = "系统选股";

// Memory in the program's process for the controls' structures.
class Remote
{
public:
    explicit Remote(HWND hWnd)
    {
        DWORD dwPid = 0;
        GetWindowThreadProcessId(hWnd, &dwPid);
        m_hProcess = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, dwPid);
        if (m_hProcess != NULL)
            m_pRemote = (BYTE*)VirtualAllocEx(m_hProcess, NULL, 4096, MEM_COMMIT, PAGE_READWRITE);
    }
    ~Remote()
    {
        if (m_pRemote != NULL)
            VirtualFreeEx(m_hProcess, m_pRemote, 0, MEM_RELEASE);
        if (m_hProcess != NULL)
            CloseHandle(m_hProcess);
    }
    // A list-view cell's text.
    std::string ListText(HWND hList, int nRow, int nColumn)
    {
        LVITEMA item;
        memset(&item, 0, sizeof(item));
        item.iSubItem = nColumn;
        item.pszText = (LPSTR)(m_pRemote + 1024);
        item.cchTextMax = 512;
        if (!Exchange(&item, sizeof(item), hList, LVM_GETITEMTEXTA, nRow))
            return "?";
        return TextAt(1024);
    }
    // A tab's caption.
    std::string TabText(HWND hTabs, int nTab)
    {
        TCITEMA item;
        memset(&item, 0, sizeof(item));
        item.mask = TCIF_TEXT;
        item.pszText = (LPSTR)(m_pRemote + 1024);
        item.cchTextMax = 512;
        if (!Exchange(&item, sizeof(item), hTabs, TCM_GETITEMA, nTab))
            return "?";
        return TextAt(1024);
    }
    // A list row's rectangle on the screen.
    RECT RowOnScreen(HWND hList, int nRow)
    {
        RECT rect = {LVIR_BOUNDS, 0, 0, 0};
        Exchange(&rect, sizeof(rect), hList, LVM_GETITEMRECT, nRow);
        MapWindowPoints(hList, NULL, (POINT*)&rect, 2);
        return rect;
    }

private:
    bool Exchange(void* pData, size_t nSize, HWND hWnd, UINT nMsg, WPARAM wParam)
    {
        if (m_pRemote == NULL || !WriteProcessMemory(m_hProcess, m_pRemote, pData, nSize, NULL))
            return false;
        if (!SendMessageA(hWnd, nMsg, wParam, (LPARAM)m_pRemote))
            return false;
        return ReadProcessMemory(m_hProcess, m_pRemote, pData, nSize, NULL) != FALSE;
    }
    std::string TextAt(size_t nOffset)
    {
        char sz[513] = "";
        ReadProcessMemory(m_hProcess, m_pRemote + nOffset, sz, 512, NULL);
        return sz;
    }
    HANDLE m_hProcess = NULL;
    BYTE* m_pRemote = NULL;
};

// A real click (two for a double click) in the middle of the list's row,
// sent once the row's place has settled and nothing covers it (a page the
// window opened may have come in front of it).
::testing::AssertionResult ClickRow(Remote& remote, HWND hList, int nRow, bool bDouble)
{
    return testsupport::ClickWhenReady(hList, [&](POINT& pt) {
        pt = testsupport::Centre(remote.RowOnScreen(hList, nRow));
        return true;
    }, "row " + std::to_string(nRow + 1) + " of the list", bDouble);
}

// A price in price units as the window shows it against a reference: its
// sign against the reference, two decimals.
std::string PriceText(long lPrice, long lReference)
{
    char sz[32];
    sprintf(sz, "%c%.2f", lPrice > lReference ? '+' : lPrice < lReference ? '-' : ' ', lPrice / 100.0);
    return sz;
}

typedef linktest::QuoteServer::LogLine LogLine;

// The files of a folder beside the test copied into the client folder.
int CopyClientFiles(const std::string& strFolder, const char* pszSub, const char* pszPattern)
{
    const std::string strFrom = testsupport::ModuleFolder() + pszSub + "\\";
    const std::string strTo = strFolder + pszSub + "\\";
    CreateDirectoryA(strTo.c_str(), NULL);
    WIN32_FIND_DATAA data;
    HANDLE hFind = FindFirstFileA((strFrom + pszPattern).c_str(), &data);
    if (hFind == INVALID_HANDLE_VALUE)
        return 0;
    int nCopied = 0;
    do
    {
        if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0 &&
            CopyFileA((strFrom + data.cFileName).c_str(), (strTo + data.cFileName).c_str(), FALSE))
            ++nCopied;
    } while (FindNextFileA(hFind, &data));
    FindClose(hFind);
    return nCopied;
}

std::vector<LogLine> LinesOf(linktest::QuoteServer& server, const std::string& strEvent)
{
    std::vector<LogLine> lines;
    for (const LogLine& line : server.Log())
        if (line.strEvent == strEvent)
            lines.push_back(line);
    return lines;
}

// The real-time requests (0x0201 parts) of the requester.
int QuoteRequestsOf(linktest::QuoteServer& server, long lRequester)
{
    int n = 0;
    for (const LogLine& line : LinesOf(server, "part"))
        n += line.nType == 0x0201 && line.lRequester == lRequester ? 1 : 0;
    return n;
}

// Whether a part of the type about the security came in.
bool PartAbout(linktest::QuoteServer& server, unsigned nType, const std::string& strKey)
{
    for (const LogLine& line : LinesOf(server, "part"))
        if (line.nType == nType && line.strNote == strKey)
            return true;
    return false;
}

// The lengths of the answers of a type, for a failure message.
std::string AnswersOf(linktest::QuoteServer& server, unsigned nType)
{
    std::ostringstream out;
    for (const LogLine& line : LinesOf(server, "answer"))
        if (line.nType == nType)
            out << line.nLength << " ";
    return out.str();
}

std::string DebugLog(linktest::QuoteServer& server)
{
    std::ostringstream out;
    for (const LogLine& line : server.Log())
        out << line.strEvent << ":" << std::hex << line.nType << std::dec << ":" << line.nLength << " ";
    return out.str();
}

// The parts about one security, for a failure message.
std::string PartNotes(linktest::QuoteServer& server)
{
    std::ostringstream out;
    for (const LogLine& line : LinesOf(server, "part"))
        if (!line.strNote.empty())
            out << std::hex << line.nType << std::dec << ":" << line.strNote << " ";
    return out.str();
}

std::string Bytes(const std::string& strHex, size_t nFrom, size_t nCount)
{
    std::string strBytes;
    for (size_t i = nFrom; i < nFrom + nCount && 2 * i + 1 < strHex.size(); i++)
        strBytes += (char)strtol(strHex.substr(2 * i, 2).c_str(), NULL, 16);
    return strBytes;
}

} // namespace

TEST(ScreeningRun, ConditionsAskTheServerAndTheHitsShowTheirQuotes)
{
    std::string strFolder = MakeClientFolder("screening-run");
    ASSERT_GT(CopyClientFiles(strFolder, "SelfDir", "*"), 0) << "the build installs the named pages beside the test";
    ASSERT_EQ(4, CopyClientFiles(strFolder, "Setting", "*Templ.cfg*")) << "and the default schemes";
    // "说明" first: it is no group wherever it stands.
    testsupport::WriteWholeFile(strFolder + "Setting\\condition.ini",
                                "[说明]\r\n内容=条件由行情服务器计算\r\n"
                                "[技术选股]\r\n放量上涨=当日上涨且放量的股票\r\n均线多头=均线多头排列的股票\r\n"
                                "[基本面选股]\r\n低市盈率=市盈率低于20倍的股票\r\n");
    linktest::QuoteServer server;
    std::string strError;
    ASSERT_TRUE(server.Start(strError, "--site default=0 --user guest: --write-ini \"" +
                                           linktest::UnixPath(strFolder) + "\""))
        << strError;
    server.Command("SETTINGS default [站点公共信息]\\n当前版本号=3\\n");
    // 990001 at 11.00 on a previous close of 10.00, which the program's
    // market list carries as its reference.
    ASSERT_EQ("OK", server.Command("REPORTPRICE 1101 990001 1100 1000"));
    ASSERT_EQ("OK", server.Command("CONDITIONHITS 放量上涨 990001,990002,990003"));
    ASSERT_EQ("OK", server.Command("CONDITIONHITS 均线多头 -"));
    ASSERT_EQ("OK", server.Command("CONDITIONHITS 低市盈率 990004"));
    const long lOpen = server.ModelQuote("1101", "990001", "open");
    ASSERT_GT(lOpen, 0);

    Program program(strFolder);
    ASSERT_TRUE(program.Start());
    HWND hMain = program.MainWindow();
    ASSERT_NE(hMain, (HWND)NULL);
    ASSERT_GE(server.Wait("login-ok", 1), 1);
    // The hits are looked up in the market tables: the board asks for the
    // quotes of its rows once they hold the market.
    ASSERT_TRUE(testsupport::WaitFor(
        [&] {
            const HWND hTable = programwaits::FindReportTable(hMain);
            return hTable != NULL && IsWindowVisible(hTable) && server.Command("PARTS default").find(" 0201 ") !=
                                                                    std::string::npos;
        },
        "the quote board asking for its rows' quotes"))
        << server.Command("PARTS default") << DebugLog(server);

    PostMessageA(hMain, WM_COMMAND, ID_SERVER_SCREENING, 0);
    HWND hDialog = NULL;
    ASSERT_TRUE(testsupport::WaitFor([&] {
        std::vector<HWND> shown = testsupport::ShownWindowsCaptioned(program.Id(), CAPTION);
        hDialog = shown.empty() ? NULL : shown[0];
        return hDialog != NULL;
    }, "the 系统选股 window"));
    EXPECT_EQ(hMain, GetWindow(hDialog, GW_OWNER)) << "the window stays above the program's";
    HWND hGroups = GetDlgItem(hDialog, GROUPS_ID);
    HWND hConditions = GetDlgItem(hDialog, CONDITIONS_ID);
    HWND hResults = GetDlgItem(hDialog, RESULTS_ID);
    ASSERT_TRUE(hGroups != NULL && hConditions != NULL && hResults != NULL);
    Remote remote(hDialog);

    // The groups as tabs, without 说明; the first group's conditions.
    ASSERT_EQ(2, (int)SendMessageA(hGroups, TCM_GETITEMCOUNT, 0, 0));
    EXPECT_EQ("技术选股", remote.TabText(hGroups, 0));
    EXPECT_EQ("基本面选股", remote.TabText(hGroups, 1));
    EXPECT_EQ(0, (int)SendMessageA(hGroups, TCM_GETCURSEL, 0, 0));
    ASSERT_EQ(2, (int)SendMessageA(hConditions, LVM_GETITEMCOUNT, 0, 0));
    EXPECT_EQ("放量上涨", remote.ListText(hConditions, 0, 0));
    EXPECT_EQ("均线多头", remote.ListText(hConditions, 1, 0));

    // The first condition's 64-byte request: serial at 2, the window at 4,
    // 64 at 16, the name at 24.
    ASSERT_GE(server.Wait("condition", 1), 1);
    const LogLine asked = LinesOf(server, "condition")[0];
    const long lDialog = asked.lRequester;
    EXPECT_NE(0, lDialog);
    EXPECT_EQ(64, asked.nLength);
    std::istringstream last(server.Command("CONDITIONLAST"));
    std::string strWord, strHex;
    int nSeen = 0;
    last >> strWord >> nSeen >> strHex;
    EXPECT_EQ(1, nSeen);
    ASSERT_EQ(128u, strHex.size());
    EXPECT_EQ(std::string("\x08\x04", 2), Bytes(strHex, 0, 2));
    std::ostringstream note;
    note << (unsigned char)Bytes(strHex, 2, 1)[0] + 0 << " 64 放量上涨";
    EXPECT_EQ(note.str(), asked.strNote);
    long lField = 0;
    memcpy(&lField, Bytes(strHex, 4, 4).data(), 4);
    EXPECT_EQ(lDialog, lField);
    EXPECT_EQ(std::string("\x40\x00", 2), Bytes(strHex, 16, 2));
    EXPECT_EQ(std::string(8, '\0'), Bytes(strHex, 8, 8));
    const std::string strName = "放量上涨";
    EXPECT_EQ(strName + std::string(32 - strName.size(), '\0'), Bytes(strHex, 24, 32));
    EXPECT_EQ(std::string(8, '\0'), Bytes(strHex, 56, 8));

    // The hits in 代码 and 名称; one real-time request of the window, alone
    // in its batch (no push registration).
    ASSERT_TRUE(testsupport::WaitFor([&] { return SendMessageA(hResults, LVM_GETITEMCOUNT, 0, 0) == 3; },
                                     "three hits"))
        << AnswersOf(server, 0x0408);
    const char* const kCodes[] = {"990001", "990002", "990003"};
    const char* const kNames[] = {"模拟股份001", "模拟股份002", "模拟股份003"};
    for (int i = 0; i < 3; i++)
    {
        EXPECT_EQ(kCodes[i], remote.ListText(hResults, i, 0));
        EXPECT_EQ(kNames[i], remote.ListText(hResults, i, 1));
    }
    ASSERT_TRUE(testsupport::WaitFor([&] { return remote.ListText(hResults, 0, 4) == "+10.00%"; },
                                     "涨幅 +10.00% of 11.00 on 10.00"))
        << remote.ListText(hResults, 0, 4);
    EXPECT_EQ("+11.00", remote.ListText(hResults, 0, 2));
    EXPECT_EQ(PriceText(lOpen, 1000), remote.ListText(hResults, 0, 3));
    EXPECT_EQ(1, QuoteRequestsOf(server, lDialog));
    {
        const std::vector<LogLine> log = server.Log();
        for (size_t i = 1; i + 1 < log.size(); i++)
            if (log[i].strEvent == "part" && log[i].nType == 0x0201 && log[i].lRequester == lDialog)
            {
                EXPECT_TRUE(log[i - 1].strEvent == "packet" && log[i - 1].nType == 0x8FFE);
                EXPECT_NE("part", log[i + 1].strEvent) << "a registration came along: " << log[i + 1].nType;
            }
    }
    testsupport::SaveWindowPicture(hDialog, strFolder + "screening.png");

    // A pushed quote changes 现价 and 涨幅, not 开盘.
    const std::string strOpenShown = remote.ListText(hResults, 0, 3);
    ASSERT_EQ("OK", server.Command("REPORTPRICE 1101 990001 1210"));
    ASSERT_EQ("OK 1", server.Command("STRIPPUSH 1101 990001"));
    EXPECT_TRUE(testsupport::WaitFor([&] { return remote.ListText(hResults, 0, 2) == "+12.10"; },
                                     "现价 12.10 pushed"))
        << remote.ListText(hResults, 0, 2);
    EXPECT_EQ("+21.00%", remote.ListText(hResults, 0, 4));
    EXPECT_EQ(strOpenShown, remote.ListText(hResults, 0, 3));

    // The stock pool's answer (0x0408 for the page frame) leaves the list as
    // it is: the push after it is taken, and the hits stay.
    PostMessageA(hMain, WM_COMMAND, ID_STOCK_POOL, 0);
    ASSERT_GE(server.Wait("stockpool", 1), 1);
    const long lClose2 = server.ModelQuote("1101", "990002", "prev");
    ASSERT_EQ("OK", server.Command("REPORTPRICE 1101 990002 " + std::to_string(lClose2 + 7)));
    ASSERT_EQ("OK 1", server.Command("STRIPPUSH 1101 990002"));
    EXPECT_TRUE(testsupport::WaitFor([&] { return remote.ListText(hResults, 1, 2) == PriceText(lClose2 + 7, lClose2); },
                                     "990002 pushed"))
        << remote.ListText(hResults, 1, 2);
    EXPECT_EQ(3, (int)SendMessageA(hResults, LVM_GETITEMCOUNT, 0, 0));
    EXPECT_EQ("990001", remote.ListText(hResults, 0, 0));
    EXPECT_EQ(1, QuoteRequestsOf(server, lDialog));

    // 说明 shows the description instead of the list, a second 27189 does
    // nothing, 说明 again shows the list with its rows.
    HWND hDescription = GetDlgItem(hDialog, DESCRIPTION_ID);
    PostMessageA(hDialog, WM_COMMAND, EXPLAIN_ID, 0);
    PostMessageA(hMain, WM_COMMAND, ID_SERVER_SCREENING, 0);
    PostMessageA(hDialog, WM_COMMAND, EXPLAIN_ID, 0);
    PostMessageA(hDialog, WM_COMMAND, EXPLAIN_ID, 0);
    EXPECT_TRUE(testsupport::WaitFor([&] { return IsWindowVisible(hDescription) && !IsWindowVisible(hResults); },
                                     "the description in the list's place"));
    char szDescription[256] = "";
    SendMessageTimeoutA(hDescription, WM_GETTEXT, sizeof(szDescription), (LPARAM)szDescription, SMTO_BLOCK, 5000,
                        NULL);
    EXPECT_STREQ("当日上涨且放量的股票", szDescription);
    EXPECT_EQ(1u, testsupport::ShownWindowsCaptioned(program.Id(), CAPTION).size());
    EXPECT_EQ(1u, LinesOf(server, "condition").size());
    PostMessageA(hDialog, WM_COMMAND, EXPLAIN_ID, 0);
    EXPECT_TRUE(testsupport::WaitFor([&] { return !IsWindowVisible(hDescription) && IsWindowVisible(hResults); },
                                     "the list again"));
    EXPECT_EQ(3, (int)SendMessageA(hResults, LVM_GETITEMCOUNT, 0, 0));

    // 走势 and 技术 for the chosen row, a double click on another: their
    // pages ask for that stock.
    ASSERT_TRUE(ClickRow(remote, hResults, 0, false));
    ASSERT_TRUE(testsupport::WaitFor([&] { return SendMessageA(hResults, LVM_GETSELECTIONMARK, 0, 0) == 0; },
                                     "row 990001 chosen"));
    PostMessageA(hDialog, WM_COMMAND, TREND_ID, 0);
    EXPECT_TRUE(testsupport::WaitFor([&] { return PartAbout(server, 0x0301, "1101.990001"); },
                                     "the trend of 990001"))
        << PartNotes(server);
    ASSERT_TRUE(ClickRow(remote, hResults, 1, false));
    ASSERT_TRUE(testsupport::WaitFor([&] { return SendMessageA(hResults, LVM_GETSELECTIONMARK, 0, 0) == 1; },
                                     "row 990002 chosen"));
    PostMessageA(hDialog, WM_COMMAND, TECH_ID, 0);
    EXPECT_TRUE(testsupport::WaitFor([&] { return PartAbout(server, 0x0402, "1101.990002"); },
                                     "the K-lines of 990002"))
        << PartNotes(server);
    ASSERT_TRUE(ClickRow(remote, hResults, 2, true));
    EXPECT_TRUE(testsupport::WaitFor([&] {
        return PartAbout(server, 0x0301, "1101.990003") || PartAbout(server, 0x0402, "1101.990003");
    }, "a page of 990003")) << PartNotes(server);

    // 均线多头 has no hits (L = 4): an empty list and no quotes asked for;
    // the next group's first condition then fills the list and asks again.
    PostMessageA(hConditions, WM_KEYDOWN, VK_DOWN, 0);
    PostMessageA(hConditions, WM_KEYUP, VK_DOWN, 0);
    ASSERT_GE(server.Wait("condition", 2), 2);
    EXPECT_EQ(std::string(" 64 均线多头"), LinesOf(server, "condition")[1].strNote.substr(
                                                LinesOf(server, "condition")[1].strNote.find(' ')));
    EXPECT_TRUE(testsupport::WaitFor([&] { return SendMessageA(hResults, LVM_GETITEMCOUNT, 0, 0) == 0; },
                                     "an empty list"));
    PostMessageA(hGroups, WM_KEYDOWN, VK_RIGHT, 0);
    PostMessageA(hGroups, WM_KEYUP, VK_RIGHT, 0);
    ASSERT_GE(server.Wait("condition", 3), 3);
    EXPECT_TRUE(testsupport::WaitFor([&] { return SendMessageA(hResults, LVM_GETITEMCOUNT, 0, 0) == 1; },
                                     "the hit of 低市盈率"));
    EXPECT_EQ("990004", remote.ListText(hResults, 0, 0));
    EXPECT_TRUE(testsupport::WaitFor([&] { return QuoteRequestsOf(server, lDialog) == 2; },
                                     "the quotes of 990004"));
    EXPECT_EQ(2, QuoteRequestsOf(server, lDialog)) << "none for the empty answer";
    EXPECT_EQ(1, (int)SendMessageA(hConditions, LVM_GETITEMCOUNT, 0, 0));

    PostMessageA(hDialog, WM_COMMAND, IDCANCEL, 0);
    EXPECT_TRUE(testsupport::WaitFor([&] { return testsupport::ShownWindowsCaptioned(program.Id(), CAPTION).empty(); },
                                     "the window to close"));
    EXPECT_TRUE(program.Running());
    EXPECT_EQ(program.Close(hMain), 0u);
}
