// Torqu.exe against a hostile quote server: one running program, logged in
// at the test quote server, takes each hostile case in turn (a cut frame, a
// 2 GiB frame header, garbage, compression bombs, a flood of pushes, a
// frame stalled halfway, answers to requests never sent, a server that
// falls silent, a 64 MiB frame trickling in at 2 KiB a second). Throughout a case
// the program stays up, its main window keeps answering (the longest wait
// for an answer is measured and printed; only a window frozen for many
// seconds fails the case, since a busy host stretches every answer) and its
// private bytes stay under a bound; the run log says what was dropped; a
// link the case broke is dialled again; and once the server is normal again
// the board shows the market as the server now has it, without a restart.
// The table of what each case cost is printed and kept beside the test.
#include "road/Board.h"
#include "road/RoadSession.h"
#include "road/WindowWatch.h"
#include "support/TestFiles.h"
#include "support/Waits.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>

using namespace road;

namespace {

// The private bytes the program may hold at any time of a case.
const SIZE_T PRIVATE_BYTES_BOUND = 320u * 1024 * 1024;
// An answer that takes longer than a second is a window the user sees stall
// (before the compressed answers left the window's thread, 60 bombs froze it
// for 24 s; since, its longest answers take 10-53 ms on a quiet machine and
// about 250 ms on two cores that other work keeps busy).
const DWORD ANSWER_BOUND_MS = 1000;

std::string Utf8OfGbk(const std::string& strGbk)
{
    if (strGbk.empty())
        return strGbk;
    std::wstring wide(strGbk.size(), L'\0');
    wide.resize(MultiByteToWideChar(936, 0, strGbk.data(), (int)strGbk.size(), &wide[0], (int)wide.size()));
    std::string strUtf8(wide.size() * 3, '\0');
    strUtf8.resize(WideCharToMultiByte(CP_UTF8, 0, wide.data(), (int)wide.size(), &strUtf8[0], (int)strUtf8.size(),
                                       NULL, NULL));
    return strUtf8;
}

std::string FileBytes(const std::string& strPath)
{
    std::ifstream in(strPath.c_str(), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// What the run log said since an offset: the descriptions of its reports
// (repeats counted), in order, each once; GBK as the log has them.
std::vector<std::string> RunLogSaid(const std::string& strLog, size_t nFrom)
{
    std::vector<std::string> said;
    std::istringstream lines(nFrom < strLog.size() ? strLog.substr(nFrom) : std::string());
    const std::string strDescription = "描述：";
    const std::string strRepeated = "上一行又重复了";
    for (std::string strLine; std::getline(lines, strLine);)
    {
        while (!strLine.empty() && (strLine.back() == '\r' || strLine.back() == ' '))
            strLine.pop_back();
        size_t nAt = strLine.find(strDescription);
        std::string strText;
        if (nAt != std::string::npos)
            strText = strLine.substr(nAt + strDescription.size());
        else if ((nAt = strLine.find(strRepeated)) != std::string::npos)
            strText = strLine.substr(nAt);
        if (!strText.empty() && std::find(said.begin(), said.end(), strText) == said.end())
            said.push_back(strText);
    }
    return said;
}

struct HostileCase
{
    const char* pszName;
    // Whether the case breaks the link (the program drops it and dials
    // again) or the link stays.
    bool bDropsLink;
    // What the run log must say, or NULL when the program takes what is
    // sent (nothing is dropped).
    const char* pszLogged;
};

// The stall and the trickle take the link's stall time (15 s), the silent
// server the quiet deadline (30 s).
const HostileCase kCases[] = {
    {"unasked", false, NULL},
    {"garbage", true, "丢弃非法数据包"},
    {"truncated", true, "服务器关闭了连接"},
    {"huge", true, "数据帧长度非法（2147483648 字节）"},
    {"bomb", false, "解开速度超出限额"},
    {"stall", true, "数据帧停顿或过慢"},
    {"silent", true, "服务器无应答"},
    {"trickle", true, "数据帧停顿或过慢"},
};

struct Row
{
    std::string strCase, strOutcome, strLog, strRecovery;   // GBK
    double dLongestMs;
    SIZE_T nPeakPrivate;
};

std::string Mebibytes(SIZE_T n)
{
    char sz[32];
    sprintf(sz, "%.0f MiB", n / 1048576.0);
    return sz;
}

std::string Table(const std::vector<Row>& rows, SIZE_T nAtRest)
{
    std::ostringstream out;
    out << "hostile server: private bytes at rest " << Mebibytes(nAtRest) << ", bound "
        << Mebibytes(PRIVATE_BYTES_BOUND) << "; answer bound " << ANSWER_BOUND_MS << " ms\n";
    out << "case | outcome | longest stall | peak private bytes | run log | recovery\n";
    for (const Row& row : rows)
    {
        char szStall[32];
        sprintf(szStall, "%.0f ms", row.dLongestMs);
        out << row.strCase << " | " << row.strOutcome << " | " << szStall << " | " << Mebibytes(row.nPeakPrivate)
            << " | " << row.strLog << " | " << row.strRecovery << "\n";
    }
    return Utf8OfGbk(out.str());
}

// One case against a program of its own, started afresh (what one case
// leaves behind does not fall on the next): its row of the table; the
// private bytes at rest before it go to nAtRest.
void RunCase(const HostileCase& hostile, std::vector<Row>& rows, SIZE_T& nAtRest)
{
    const char* const tabs[][2] = {{"模拟A股", "1101"}, {"深圳A股", "1201"}};
    {
        RoadSession road;
        std::string strError;
        ASSERT_TRUE(road.Start(strError)) << strError;
        linktest::QuoteServer& server = road.Server();
        Board board(road);
        ASSERT_TRUE(board.Find());
        const std::string strRunLog = road.Folder() + "Setting\\runlog.dat";
        std::map<std::string, std::map<std::string, std::string>> listed;   // tab -> code -> type
        for (const auto& tab : tabs)
            for (const std::string& strCode : ModelList(server, tab[1]))
                listed[tab[0]][strCode] = tab[1];
        {
            Watch rest(road.Main(), road.Program().Id(), 20, ANSWER_BOUND_MS);
            ASSERT_TRUE(testsupport::WaitFor([&] { return rest.nProbes >= 2; }, "two looks at the program at rest"));
            rest.Stop();
            nAtRest = std::max(nAtRest, rest.nPeakPrivate);
        }

        Row row = {hostile.pszName, "", "", "", 0, 0};
        const int nLogins = server.CountLog("login-ok");
        const int nDone = server.CountLog("hostile-done");
        const size_t nLogFrom = FileBytes(strRunLog).size();
        Watch watch(road.Main(), road.Program().Id(), 20, ANSWER_BOUND_MS);

        const DWORD dwStart = GetTickCount();
        EXPECT_EQ("OK 1", server.Command(std::string("HOSTILE default ") + hostile.pszName));
        EXPECT_EQ(nDone + 1, server.Wait("hostile-done", nDone + 1)) << "the server sent the case";
        if (hostile.bDropsLink)
        {
            const bool bBack = server.Wait("login-ok", nLogins + 1) == nLogins + 1;
            char szBack[64];
            sprintf(szBack, "link dropped, logged in again after %.1f s", (GetTickCount() - dwStart) / 1000.0);
            row.strOutcome = bBack ? szBack : "link not dialled again";
            EXPECT_TRUE(bBack) << "the link dropped and dialled again";
            // A progress box of the new login is closed as a user does.
            board.Find();
        }
        else
        {
            row.strOutcome = "link kept";
        }

        // The server normal again, its market a minute on: the board shows
        // the other tab's rows as the server has them now.
        EXPECT_EQ("OK", server.Command("CLOCK 13:01"));
        const char* pszTab = tabs[1][0];
        const DWORD dwRecovery = GetTickCount();
        std::string strFound;
        const bool bShown = board.ChooseTab(pszTab) &&
                            testsupport::WaitFor([&] { return board.RowsAgree(listed[pszTab], strFound); },
                                                 std::string("the rows of ") + pszTab + " after " + hostile.pszName);
        char szRecovery[96];
        sprintf(szRecovery, "board shows %s at the new clock %.1f s after the tab was chosen", pszTab,
                (GetTickCount() - dwRecovery) / 1000.0);
        row.strRecovery = bShown ? szRecovery : "board not shown again within a minute";
        EXPECT_TRUE(bShown) << "after " << hostile.pszName << " the board shows " << pszTab << "; found " << strFound
                            << " (see " << road.Keep(board.Picture(), std::string("hostile-") + hostile.pszName)
                            << ")";
        if (!hostile.bDropsLink)
        {
            EXPECT_EQ(nLogins, server.CountLog("login-ok")) << "the link stays";
        }

        watch.Stop();
        row.dLongestMs = watch.dLongestMs;
        row.nPeakPrivate = watch.nPeakPrivate;
        const std::vector<std::string> said = RunLogSaid(FileBytes(strRunLog), nLogFrom);
        std::string strAll;
        for (const std::string& strSaid : said)
            strAll += strSaid + "\n";
        // The table names the first kinds of report and counts the others.
        for (size_t i = 0; i < said.size() && i < 3; i++)
            row.strLog += (i == 0 ? "" : "; ") + said[i];
        if (said.size() > 3)
            row.strLog += "; ... (" + std::to_string(said.size()) + " kinds of report)";
        if (row.strLog.empty())
            row.strLog = "(nothing)";
        rows.push_back(row);

        EXPECT_TRUE(road.Program().Running()) << "the program stays up";
        EXPECT_EQ(0, watch.nUnanswered) << "the main window answered every message within " << ANSWER_BOUND_MS
                                        << " ms; the longest took " << watch.dLongestMs << " ms";
        printf("%s: the main window's longest answer took %.0f ms\n", hostile.pszName, watch.dLongestMs);
        EXPECT_GT(watch.nPeakPrivate, 0u) << "the private bytes were read";
        EXPECT_LT(watch.nPeakPrivate, PRIVATE_BYTES_BOUND) << "peak private bytes " << Mebibytes(watch.nPeakPrivate);
        if (hostile.pszLogged != NULL)
        {
            EXPECT_NE(std::string::npos, strAll.find(hostile.pszLogged)) << "the run log said: " << Utf8OfGbk(strAll);
        }
        road.Program().Kill();
    }
}

void PrintTable(const std::vector<Row>& rows, SIZE_T nAtRest, const char* pszFile)
{
    const std::string strTable = Table(rows, nAtRest);
    std::cout << strTable;
    std::ofstream(testsupport::ModuleFolder() + pszFile) << strTable;
}

} // namespace

TEST(HostileServer, TheProgramStaysUpAnswersAndRecoversFromEveryCase)
{
    std::vector<Row> rows;
    SIZE_T nAtRest = 0;
    for (const HostileCase& hostile : kCases)
    {
        SCOPED_TRACE(hostile.pszName);
        RunCase(hostile, rows, nAtRest);
    }
    PrintTable(rows, nAtRest, "hostile-table.txt");
}

// 25,000 one-security pushes (5,000 a second for 5 s) of quotes ten
// minutes old: the program works them off (they wait for the window merged,
// the latest quote of each security) and the board then shows the market at
// the server's new clock; meanwhile the window keeps answering.
TEST(HostileServer, TheBoardCatchesUpWithAFloodOfPushesWithinAMinute)
{
    std::vector<Row> rows;
    SIZE_T nAtRest = 0;
    RunCase({"flood", false, NULL}, rows, nAtRest);
    PrintTable(rows, nAtRest, "hostile-flood-table.txt");
}
