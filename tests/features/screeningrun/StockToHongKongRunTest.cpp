// The A/H comparison window "HA股价差比较" in the running program against
// the test quote server with its Hong Kong market: 28792 opens it on the
// pairs of Setting\HACompare.txt, the prices come with the server's
// answers, a pushed quote moves the same row, a double click on 公司 opens
// nothing and on A股 the A share's page, and a second 28792 leaves the one
// window. A picture of the window is written beside the test.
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
#include <string>
#include <vector>

using namespace programrun;

namespace {

const UINT ID_STOCK_TO_HK = 28792;
const int LIST_ID = 1205;
const char CAPTION[] = "HA股价差比较";

// Memory in the program's process for the list's structures.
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
    std::string ListText(HWND hList, int nRow, int nColumn)
    {
        LVITEMA item;
        memset(&item, 0, sizeof(item));
        item.iSubItem = nColumn;
        item.pszText = (LPSTR)(m_pRemote + 1024);
        item.cchTextMax = 512;
        if (!Exchange(&item, sizeof(item), hList, LVM_GETITEMTEXTA, nRow))
            return "?";
        char sz[513] = "";
        ReadProcessMemory(m_hProcess, m_pRemote + 1024, sz, 512, NULL);
        return sz;
    }
    // The cell's rectangle on the screen.
    RECT CellOnScreen(HWND hList, int nRow, int nColumn)
    {
        RECT rect = {nColumn, LVIR_BOUNDS, 0, 0};
        Exchange(&rect, sizeof(rect), hList, LVM_GETSUBITEMRECT, nRow);
        if (nColumn == 0)
        {
            // The first column's bounds are the whole row's: cut at its width.
            rect.right = rect.left + (int)SendMessageA(hList, LVM_GETCOLUMNWIDTH, 0, 0);
        }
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
    HANDLE m_hProcess = NULL;
    BYTE* m_pRemote = NULL;
};

// A price in price units (100) against a reference: sign, two decimals.
std::string PriceText(long lPrice, long lReference)
{
    char sz[32];
    sprintf(sz, "%c%.2f", lPrice > lReference ? '+' : lPrice < lReference ? '-' : ' ', lPrice / 100.0);
    return sz;
}

typedef linktest::QuoteServer::LogLine LogLine;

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

bool PartAbout(linktest::QuoteServer& server, unsigned nType, const std::string& strKey)
{
    for (const LogLine& line : server.Log())
        if (line.strEvent == "part" && line.nType == nType && line.strNote == strKey)
            return true;
    return false;
}

// Whether a 0x0A02 follows one of the requests on that request's own link
// (the two packets may reach the server in either order).
bool StripAfterARequest(const std::vector<LogLine>& log, const std::vector<size_t>& requests)
{
    for (size_t nRequest : requests)
        for (size_t i = nRequest + 1; i < log.size(); i++)
            if (log[i].strEvent == "part" && log[i].nType == 0x0A02 && log[i].nConn == log[nRequest].nConn)
                return true;
    return false;
}

} // namespace

TEST(StockToHongKongRun, PairsPricesPushesAndDoubleClicks)
{
    std::string strFolder = MakeClientFolder("stock-to-hk-run");
    ASSERT_GT(CopyClientFiles(strFolder, "SelfDir", "*"), 0) << "the build installs the named pages beside the test";
    ASSERT_EQ(4, CopyClientFiles(strFolder, "Setting", "*Templ.cfg*")) << "and the default schemes";
    // Two pairs; a single code and an H code the market does not list give none.
    testsupport::WriteWholeFile(strFolder + "Setting\\HACompare.txt",
                                "990001,00001,甲\r\n990003\r\n990004,09999\r\n990002,00002\r\n");
    linktest::QuoteServer server;
    std::string strError;
    ASSERT_TRUE(server.Start(strError, "--site default=0 --user guest: --write-ini \"" +
                                           linktest::UnixPath(strFolder) + "\" --hong-kong \"" +
                                           linktest::UnixPath(strFolder) + "\""))
        << strError;
    server.Command("SETTINGS default [站点公共信息]\\n当前版本号=3\\n");
    // 990001 falls to 9.00 from 10.00; 00001 trades at 12.00 on 12.00.
    ASSERT_EQ("OK", server.Command("REPORTPRICE 1101 990001 900 1000"));
    ASSERT_EQ("OK", server.Command("REPORTPRICE 2001 00001 1200 1200"));

    Program program(strFolder);
    ASSERT_TRUE(program.Start());
    HWND hMain = program.MainWindow();
    ASSERT_NE(hMain, (HWND)NULL);
    ASSERT_GE(server.Wait("login-ok", 1), 1);
    // The pairs are looked up in the market tables: the board shows once
    // they hold the market.
    ASSERT_TRUE(testsupport::WaitFor(
        [&] {
            const HWND hTable = programwaits::FindReportTable(hMain);
            return hTable != NULL && IsWindowVisible(hTable) &&
                   server.Command("PARTS default").find(" 0201 ") != std::string::npos;
        },
        "the quote board asking for its rows' quotes"));

    PostMessageA(hMain, WM_COMMAND, ID_STOCK_TO_HK, 0);
    HWND hDialog = NULL;
    ASSERT_TRUE(testsupport::WaitFor([&] {
        std::vector<HWND> shown = testsupport::ShownWindowsCaptioned(program.Id(), CAPTION);
        hDialog = shown.empty() ? NULL : shown[0];
        return hDialog != NULL;
    }, "the HA股价差比较 window"));
    HWND hList = GetDlgItem(hDialog, LIST_ID);
    ASSERT_TRUE(hList != NULL);
    Remote remote(hDialog);
    ASSERT_EQ(2, (int)SendMessageA(hList, LVM_GETITEMCOUNT, 0, 0));
    EXPECT_EQ("990001", remote.ListText(hList, 0, 0));
    EXPECT_EQ("00001", remote.ListText(hList, 0, 1));
    EXPECT_EQ("模拟股份001", remote.ListText(hList, 0, 2));
    EXPECT_EQ("990002", remote.ListText(hList, 1, 0));
    EXPECT_EQ("00002", remote.ListText(hList, 1, 1));

    // The answers: the falling A share shows '-', the differences use its
    // price (12.00 - 9.00 = 3.00, 33.33 %).
    EXPECT_TRUE(testsupport::WaitFor([&] { return remote.ListText(hList, 0, 6) == "33.33"; }, "差價(%) 33.33"))
        << remote.ListText(hList, 0, 3) << " / " << remote.ListText(hList, 0, 4);
    EXPECT_EQ("-9.00", remote.ListText(hList, 0, 4));
    EXPECT_EQ(" 12.00", remote.ListText(hList, 0, 3));
    EXPECT_EQ("3.00", remote.ListText(hList, 0, 5));
    // The window's two price requests (20-byte head, two keys, 8 zero
    // bytes) with one requester, and the strip's 0x0A02 after them: the
    // submitter sends the A shares' request to the quote server and the H
    // shares' one, with the 0x0A02, to the Hong Kong one (one server serves
    // both kinds here, in two packets). The A share's price can come from
    // the board's own quotes, so the difference may show while the server
    // still reads the second packet: the log is read once both are in it.
    {
        std::vector<LogLine> log;
        std::vector<size_t> requests;
        std::string strParts;
        const auto ReadLog = [&] {
            log = server.Log();
            requests.clear();
            strParts.clear();
            for (size_t i = 0; i < log.size(); i++)
            {
                if (log[i].strEvent == "part" && log[i].nType == 0x0201 && log[i].nLength == 28 + 16 &&
                    log[i].lRequester != 0)
                    requests.push_back(i);
                if (log[i].strEvent == "part" || log[i].strEvent == "packet")
                    strParts += log[i].strEvent + ":" + std::to_string(log[i].nType) + ":" +
                                std::to_string(log[i].nLength) + ":" + std::to_string(log[i].lRequester) + " ";
            }
            return requests.size() >= 2 && StripAfterARequest(log, requests);
        };
        EXPECT_TRUE(testsupport::WaitFor(ReadLog, "the window's two price requests in the server's log"));
        ASSERT_EQ(2u, requests.size()) << strParts;
        EXPECT_EQ(log[requests[0]].lRequester, log[requests[1]].lRequester);
        EXPECT_TRUE(StripAfterARequest(log, requests)) << "the 0x0A02 with the pairs: " << strParts;
    }
    testsupport::SaveWindowPicture(hDialog, strFolder + "stock-to-hk.png");

    // A push of the H share moves the same row.
    ASSERT_EQ("OK", server.Command("REPORTPRICE 2001 00001 1350"));
    ASSERT_EQ("OK 1", server.Command("STRIPPUSH 2001 00001"));
    EXPECT_TRUE(testsupport::WaitFor([&] { return remote.ListText(hList, 0, 3) == PriceText(1350, 1200); },
                                     "H股 13.50 pushed"))
        << remote.ListText(hList, 0, 3);
    EXPECT_EQ("4.50", remote.ListText(hList, 0, 5));
    EXPECT_EQ("50.00", remote.ListText(hList, 0, 6));
    EXPECT_EQ(2, (int)SendMessageA(hList, LVM_GETITEMCOUNT, 0, 0));

    // A second 28792 leaves the one window.
    PostMessageA(hMain, WM_COMMAND, ID_STOCK_TO_HK, 0);
    // A double click on 公司 opens nothing; the next one, on A股, opens
    // 990001's page, which asks for it. The second 28792 has been handled
    // by the time the first double click is.
    const size_t nLogBefore = server.Log().size();
    ASSERT_TRUE(testsupport::ClickWhenReady(hList, [&](POINT& pt) {
        pt = testsupport::Centre(remote.CellOnScreen(hList, 1, 2));
        return true;
    }, "公司 of row 2", true));
    ASSERT_TRUE(testsupport::WaitFor([&] { return SendMessageA(hList, LVM_GETSELECTIONMARK, 0, 0) == 1; },
                                     "row 2 chosen"));
    ASSERT_TRUE(testsupport::ClickWhenReady(hList, [&](POINT& pt) {
        pt = testsupport::Centre(remote.CellOnScreen(hList, 0, 0));
        return true;
    }, "A股 of row 1", true));
    EXPECT_TRUE(testsupport::WaitFor([&] {
        return PartAbout(server, 0x0301, "1101.990001") || PartAbout(server, 0x0402, "1101.990001");
    }, "a page of 990001"));
    {
        const std::vector<LogLine> log = server.Log();
        for (size_t i = nLogBefore; i < log.size(); i++)
            EXPECT_FALSE(log[i].strNote == "1101.990002" && (log[i].nType == 0x0301 || log[i].nType == 0x0402))
                << "公司 opened 990002";
    }
    EXPECT_EQ(1u, testsupport::ShownWindowsCaptioned(program.Id(), CAPTION).size());

    PostMessageA(hDialog, WM_COMMAND, IDCANCEL, 0);
    EXPECT_TRUE(testsupport::WaitFor([&] { return testsupport::ShownWindowsCaptioned(program.Id(), CAPTION).empty(); },
                                     "the window to close"));
    EXPECT_TRUE(program.Running());
    EXPECT_EQ(program.Close(hMain), 0u);
}
