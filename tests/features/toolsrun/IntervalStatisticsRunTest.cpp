// The interval statistics of today's ticks in the running program against
// the test quote server: on 990001's trend page 30065 opens "区间统计",
// which asks the server for the day of ticks with its own 36-byte 0x0601;
// the server's day for the statistics (TICKDAY) holds a 499-hand and a
// 500-hand tick, so with the threshold of 500 hands the big-order list has
// the one 500-hand sale at 13:01. A picture of the dialog is written beside
// the test.
#include "market/LinkTestSupport.h"
#include <gtest/gtest.h>
#include "app/program/ProgramRun.h"
#include "app/program/ProgramWindows.h"
#include "support/WindowCapture.h"
#include "support/Waits.h"
#include <commctrl.h>
#include <string>
#include <vector>

using namespace programrun;
using namespace programwindows;

namespace {

const UINT ID_INTERVAL_STATISTICS = 30065;
const int BIG_ORDER_LIST_ID = 10424;

struct CaptionSearch
{
    DWORD dwProcessId;
    std::string strEnd;
    HWND hFound;
};

BOOL CALLBACK FindCaptionEnd(HWND hWnd, LPARAM lParam)
{
    CaptionSearch* pSearch = (CaptionSearch*)lParam;
    DWORD dwPid = 0;
    GetWindowThreadProcessId(hWnd, &dwPid);
    const std::string strText = ControlText(hWnd);
    if (dwPid == pSearch->dwProcessId && IsWindowVisible(hWnd) && strText.size() >= pSearch->strEnd.size() &&
        strText.compare(strText.size() - pSearch->strEnd.size(), std::string::npos, pSearch->strEnd) == 0)
    {
        pSearch->hFound = hWnd;
        return FALSE;
    }
    return TRUE;
}

HWND VisibleWindowEndingWith(DWORD dwProcessId, const char* pszEnd)
{
    CaptionSearch search = {dwProcessId, pszEnd, NULL};
    EnumWindows(FindCaptionEnd, (LPARAM)&search);
    return search.hFound;
}

// The text of a cell of a list view of another process.
std::string ListText(HWND hList, int nRow, int nColumn)
{
    DWORD dwPid = 0;
    GetWindowThreadProcessId(hList, &dwPid);
    HANDLE hProcess = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, dwPid);
    if (hProcess == NULL)
        return "?";
    BYTE* pRemote = (BYTE*)VirtualAllocEx(hProcess, NULL, 4096, MEM_COMMIT, PAGE_READWRITE);
    std::string strText = "?";
    if (pRemote != NULL)
    {
        LVITEMA item;
        memset(&item, 0, sizeof(item));
        item.iSubItem = nColumn;
        item.pszText = (LPSTR)(pRemote + 1024);
        item.cchTextMax = 512;
        char sz[513] = "";
        if (WriteProcessMemory(hProcess, pRemote, &item, sizeof(item), NULL) &&
            SendMessageA(hList, LVM_GETITEMTEXTA, nRow, (LPARAM)pRemote) >= 0 &&
            ReadProcessMemory(hProcess, pRemote + 1024, sz, 512, NULL))
            strText = sz;
        VirtualFreeEx(hProcess, pRemote, 0, MEM_RELEASE);
    }
    CloseHandle(hProcess);
    return strText;
}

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

std::string Today()
{
    SYSTEMTIME st;
    GetLocalTime(&st);
    char sz[16];
    sprintf(sz, "%02d/%02d", st.wMonth, st.wDay);
    return sz;
}

} // namespace

TEST(IntervalStatisticsRun, TheDayOfTicksComesFromTheServerAndItsBigOrderIsListed)
{
    std::string strFolder = MakeClientFolder("interval-statistics-run");
    ASSERT_TRUE(CopyFileA((testsupport::ModuleFolder() + "ZizeDav.dll").c_str(), (strFolder + "ZizeDav.dll").c_str(),
                          FALSE));
    ASSERT_GT(CopyClientFiles(strFolder, "SelfDir", "*"), 0) << "the build installs the named pages beside the test";
    ASSERT_EQ(4, CopyClientFiles(strFolder, "Setting", "*Templ.cfg*")) << "and the default schemes";
    linktest::QuoteServer server;
    std::string strError;
    ASSERT_TRUE(server.Start(strError, "--site default=0 --user guest: --write-ini \"" +
                                           linktest::UnixPath(strFolder) + "\""))
        << strError;
    server.Command("SETTINGS default [站点公共信息]\\n当前版本号=3\\n");
    // 990001 closed at 10.00 yesterday: the statistics' day is built on it.
    ASSERT_EQ("OK", server.Command("REPORTPRICE 1101 990001 1000 1000"));
    ASSERT_EQ("OK", server.Command("TICKDAY 1101 990001"));

    Program program(strFolder);
    ASSERT_TRUE(program.Start());
    HWND hMain = program.MainWindow();
    ASSERT_NE(hMain, (HWND)NULL);
    EXPECT_GE(server.Wait("login-ok", 1, 30000), 1);
    ASSERT_TRUE(testsupport::WaitFor([&] { return !PageFrames(hMain).empty(); }, "a page frame"));
    EXPECT_TRUE(testsupport::WaitFor([&] {
        for (const auto& part : server.Parts("default"))
            if (part[2] == "0201")
                return true;
        return false;
    }, "the quote board's 0x0201"));
    const size_t nFramesBefore = PageFrames(hMain).size();
    ASSERT_TRUE(ChooseInWizard(program.Id(), PageFrames(hMain)[0], "990001", "990001"));
    ASSERT_TRUE(testsupport::WaitFor([&] { return PageFrames(hMain).size() > nFramesBefore; },
                                     "the security's page in a frame of its own"));

    // 30065 on the trend page: the statistics of today's ticks.
    HWND hDialog = NULL;
    ASSERT_TRUE(testsupport::WaitFor([&] {
        if ((hDialog = VisibleWindowEndingWith(program.Id(), " 区间统计")) != NULL)
            return true;
        PostMessageA(hMain, WM_COMMAND, ID_INTERVAL_STATISTICS, 0);
        return (bool)testsupport::WaitFor(
            [&] { return (hDialog = VisibleWindowEndingWith(program.Id(), " 区间统计")) != NULL; },
            "区间统计", 3000);
    }, "the interval statistics of 990001"));
    EXPECT_EQ("模拟股份001 区间统计", ControlText(hDialog));

    // Its own request: 36 bytes of 0x0601 with the dialog as requester (and
    // the server's answer: four ticks, 20 + 4 x 24 bytes).
    bool bRequest = false;
    std::string strSeen;
    for (const auto& line : server.Log())
    {
        if (line.nType == 0x0601)
            strSeen += line.strEvent + ":" + std::to_string(line.nLength) + ":" + std::to_string(line.lRequester) + " ";
        bRequest = bRequest || ((line.strEvent == "packet" || line.strEvent == "part") && line.nType == 0x0601 &&
                                line.nLength == 36 && line.lRequester != 0);
    }
    EXPECT_TRUE(bRequest) << "a 36-byte 0x0601 in the server's log: " << strSeen;
    EXPECT_NE(std::string::npos, strSeen.find("answer:116:")) << strSeen;

    // The big orders of the day (the list is filled while it is hidden
    // behind 统计信息): the 500-hand sale at 13:01, not the 499-hand buy.
    HWND hList = GetDlgItem(hDialog, BIG_ORDER_LIST_ID);
    ASSERT_NE((HWND)NULL, hList);
    ASSERT_TRUE(testsupport::WaitFor([&] { return SendMessageA(hList, LVM_GETITEMCOUNT, 0, 0) > 0; },
                                     "the big-order list filled"));
    EXPECT_EQ(1, (int)SendMessageA(hList, LVM_GETITEMCOUNT, 0, 0));
    EXPECT_EQ("主卖", ListText(hList, 0, 0));
    EXPECT_EQ("10.00", ListText(hList, 0, 1));
    EXPECT_EQ("500", ListText(hList, 0, 2));
    EXPECT_EQ(Today(), ListText(hList, 0, 3));
    EXPECT_EQ(" 13:01", ListText(hList, 0, 4));
    testsupport::SaveWindowPicture(hDialog, strFolder + "interval-statistics.png");

    PostMessageA(hDialog, WM_COMMAND, IDCANCEL, 0);
    EXPECT_TRUE(testsupport::WaitFor([&] { return !IsWindow(hDialog); }, "the dialog closed"));
    EXPECT_EQ(program.Close(hMain), 0u);
}
