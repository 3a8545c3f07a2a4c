// The quote board in the running program: Torqu.exe opens on the board with
// the tabs of its ReportTab.ini, its grid asks the test quote server for
// the first tab's page and shows the server's rows of 模拟股份; a price that
// the server sets and pushes repaints in the rise colour; a click on the
// next tab asks for the other exchange in a composite.
#include "market/LinkTestSupport.h"
#include <gtest/gtest.h>
#include <commctrl.h>
#include "app/program/ProgramRun.h"
#include "pages/program/ProgramWaits.h"
#include "support/WindowCapture.h"
#include "support/PngWriter.h"
#include "support/RealClick.h"
#include "support/Waits.h"
#include <algorithm>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

using namespace programrun;
using namespace programwaits;

namespace {

// The rise colour ("上涨", a red): strong red, little green and blue.
bool IsRiseRed(DWORD dw)
{
    return ((dw >> 16) & 0xFF) > 180 && ((dw >> 8) & 0xFF) < 110 && (dw & 0xFF) < 110;
}

// How many parts of the type the server received.
int CountParts(linktest::QuoteServer& server, const std::string& strType)
{
    int n = 0;
    for (const auto& part : server.Parts("default"))
        n += part[2] == strType ? 1 : 0;
    return n;
}

// The program on the board, logged in at the test server, with its grid
// and tab strip found and the first page of rows painted.
class QuoteBoardProgram : public testing::Test
{
protected:
    // With bProgramTabs the client folder gets the program's own tab sets
    // (as the build gives them to a client folder), else two tabs of its own.
    // strSettings: more of the login's settings text.
    void StartBoard(const char* pszFolder, bool bProgramTabs = false, const std::string& strSettings = "")
    {
        m_strFolder = MakeClientFolder(pszFolder);
        const std::string strTabs = m_strFolder + "Setting\\ReportTab.ini";
        if (bProgramTabs)
            ASSERT_TRUE(CopyFileA((testsupport::ModuleFolder() + "DefaultReportTab.ini").c_str(), strTabs.c_str(),
                                  FALSE));
        else
        {
            WritePrivateProfileStringA("1000", "模拟A股", "110;100;1101", strTabs.c_str());
            WritePrivateProfileStringA("1000", "深圳A股", "110;100;1201", strTabs.c_str());
            WritePrivateProfileStringA("5000", "默认外指板块索引", "0", strTabs.c_str());
        }
        std::string strError;
        ASSERT_TRUE(m_server.Start(strError, "--site default=0 --user guest: --write-ini \"" +
                                                 linktest::UnixPath(m_strFolder) + "\""))
            << strError;
        m_server.Command("SETTINGS default [站点公共信息]\\n当前版本号=3\\n" + strSettings);
        m_pProgram.reset(new Program(m_strFolder));
        ASSERT_TRUE(m_pProgram->Start());
        m_hMain = m_pProgram->MainWindow();
        ASSERT_NE(m_hMain, (HWND)NULL);
        EXPECT_GE(m_server.Wait("login-ok", 1), 1);
        HWND hTable = NULL;
        ASSERT_TRUE(testsupport::WaitFor([&] { return (hTable = FindReportTable(m_hMain)) != NULL; },
                                         "the report table"));
        m_hGrid = GetDlgItem(hTable, GRID_ID);
        m_hStrip = GetDlgItem(hTable, TAB_STRIP_ID);
        ASSERT_NE(m_hGrid, (HWND)NULL);
        ASSERT_NE(m_hStrip, (HWND)NULL);
        // The first tab's page is asked for and its rows are painted.
        EXPECT_TRUE(testsupport::WaitFor(
            [&] { return CountParts(m_server, "0203") + CountParts(m_server, "0201") > 0; },
            "the first tab's page asked for"))
            << m_server.Command("PARTS default");
        int cx = 0, cy = 0;
        std::vector<DWORD> board;
        EXPECT_TRUE(testsupport::WaitFor([&] {
            board = CaptureChild(m_hMain, m_hGrid, cx, cy);
            int nLit = 0;
            for (DWORD dw : board)
                nLit += dw != board[0] ? 1 : 0;
            return nLit > cx * 20;
        }, "rows painted"));
        if (!board.empty())
            testsupport::WritePng(m_strFolder + "board.png", board.data(), cx, cy, cx * 4);
    }
    void TearDown() override
    {
        if (m_pProgram && m_hMain != NULL)
        {
            EXPECT_TRUE(m_pProgram->Running());
            EXPECT_EQ(m_pProgram->Close(m_hMain), 0u);
        }
    }

    std::string m_strFolder;
    linktest::QuoteServer m_server;
    std::unique_ptr<Program> m_pProgram;
    HWND m_hMain = NULL, m_hGrid = NULL, m_hStrip = NULL;
};

// Where the program's tab strip shows the tab of the name, read from the
// strip with the tab control's queries (TCM_GETITEMCOUNT, TCM_GETITEMA,
// TCM_GETITEMRECT) through a block of the program's memory that holds the
// query, its text and the rectangle: the centre of the rectangle a click on
// the tab falls into, in the strip's client area. False, with what was
// found, when the strip has no such tab or does not show it.
bool TabCentre(HWND hStrip, const std::string& strName, POINT& pt, std::string& strFound)
{
    strFound.clear();
    DWORD dwProcess = 0;
    GetWindowThreadProcessId(hStrip, &dwProcess);
    HANDLE hProcess = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, dwProcess);
    if (hProcess == NULL)
    {
        strFound = "the program's process cannot be opened";
        return false;
    }
    const SIZE_T TEXT_SIZE = 256;
    BYTE* pRemote =
        (BYTE*)VirtualAllocEx(hProcess, NULL, sizeof(TCITEMA) + TEXT_SIZE + sizeof(RECT), MEM_COMMIT, PAGE_READWRITE);
    bool bFound = false;
    const int nCount = pRemote != NULL ? (int)SendMessageA(hStrip, TCM_GETITEMCOUNT, 0, 0) : 0;
    for (int i = 0; i < nCount && !bFound; i++)
    {
        TCITEMA item = {};
        item.mask = TCIF_TEXT;
        item.pszText = (LPSTR)(pRemote + sizeof(TCITEMA));
        item.cchTextMax = (int)TEXT_SIZE;
        char szText[TEXT_SIZE + 1] = "";
        SIZE_T nDone = 0;
        if (!WriteProcessMemory(hProcess, pRemote, &item, sizeof(item), &nDone) ||
            !SendMessageA(hStrip, TCM_GETITEMA, i, (LPARAM)pRemote) ||
            !ReadProcessMemory(hProcess, pRemote + sizeof(TCITEMA), szText, TEXT_SIZE, &nDone))
            continue;
        strFound += std::string(strFound.empty() ? "" : ",") + szText;
        RECT rc = {};
        if (szText == strName &&
            SendMessageA(hStrip, TCM_GETITEMRECT, i, (LPARAM)(pRemote + sizeof(TCITEMA) + TEXT_SIZE)) &&
            ReadProcessMemory(hProcess, pRemote + sizeof(TCITEMA) + TEXT_SIZE, &rc, sizeof(rc), &nDone))
        {
            pt = POINT{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
            bFound = true;
        }
    }
    if (pRemote != NULL)
        VirtualFreeEx(hProcess, pRemote, 0, MEM_RELEASE);
    CloseHandle(hProcess);
    return bFound;
}

// Clicks the tab once, once the strip shows it.
::testing::AssertionResult ClickTab(HWND hStrip, const char* pszName)
{
    POINT pt = {0, 0};
    std::string strFound;
    if (!testsupport::WaitFor([&] { return TabCentre(hStrip, pszName, pt, strFound); },
                              std::string("the tab ") + pszName + " shown on the strip"))
        return ::testing::AssertionFailure() << "the strip's tabs: " << strFound;
    PostMessageA(hStrip, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(pt.x, pt.y));
    PostMessageA(hStrip, WM_LBUTTONUP, 0, MAKELPARAM(pt.x, pt.y));
    return ::testing::AssertionSuccess();
}

} // namespace

TEST_F(QuoteBoardProgram, TheBoardShowsTheServersRowsAndTheNextTabAsksForTheOtherExchange)
{
    StartBoard("quote-board");
    // A click on the second tab asks for the other exchange in a composite.
    // Every sorted page the server received (PARTS: a 0203 part names its
    // market), so the request is seen however soon another follows it.
    auto askedOther = [&] {
        int n = 0;
        for (const auto& part : m_server.Parts("default"))
            n += part.size() >= 8 && part[2] == "0203" && atoi(part[7].c_str()) == 0x1201 ? 1 : 0;
        return n;
    };
    const int nOtherBefore = askedOther();
    ASSERT_TRUE(ClickTab(m_hStrip, "深圳A股"));
    EXPECT_TRUE(testsupport::WaitFor([&] { return askedOther() > nOtherBefore; }, "the other exchange asked for"))
        << m_server.Command("LAST default");
}

// The program's own tabs 沪深A股 and 沪深指数 span both exchanges: each asks
// for its group's sorted page (the shares 0x1301, the indexes 0x1300).
TEST_F(QuoteBoardProgram, TheProgramsTabsOfBothExchangesAskForTheirGroups)
{
    StartBoard("quote-board-groups", true);
    // Every sorted page the server received (PARTS: a 0203 part names its
    // market), so a request is seen however soon another follows it.
    std::vector<int> seen;
    auto asked = [&](int nKind) {
        for (const auto& part : m_server.Parts("default"))
        {
            const int nAsked = part.size() >= 8 && part[2] == "0203" ? atoi(part[7].c_str()) : 0;
            if (nAsked != 0 && std::find(seen.begin(), seen.end(), nAsked) == seen.end())
                seen.push_back(nAsked);
        }
        return std::find(seen.begin(), seen.end(), nKind) != seen.end();
    };
    // Each tab whose group was not asked for yet (the first tab is current
    // from the start) is clicked once.
    const struct
    {
        const char* pszName;
        int nKind;
    } tabs[] = {{"沪深A股", 0x1301}, {"沪深指数", 0x1300}};
    for (const auto& tab : tabs)
    {
        if (asked(tab.nKind))
            continue;
        ASSERT_TRUE(ClickTab(m_hStrip, tab.pszName));
        testsupport::WaitFor([&] { return asked(tab.nKind); }, std::string("the request of ") + tab.pszName);
    }
    std::string strSeen;
    for (int nKind : seen)
        strSeen += " " + std::to_string(nKind);
    EXPECT_TRUE(asked(0x1301)) << "沪深A股 asked for the shares of both exchanges; sorted pages asked for:" << strSeen;
    EXPECT_TRUE(asked(0x1300)) << "沪深指数 asked for the indexes of both exchanges; sorted pages asked for:" << strSeen;
}

// Enter opens the focus row's security; Esc goes back to the board, which
// asks for its rows again (it heard only the pushed ones meanwhile).
TEST_F(QuoteBoardProgram, BackFromASecurityWithEscTheBoardAsksForItsRows)
{
    StartBoard("quote-board-back");
    // The board's own requests: a page of rows (many keys) or a sorted page.
    auto boardRequests = [&] {
        int n = 0;
        for (const auto& part : m_server.Parts("default"))
            n += (part[2] == "0201" && atoi(part[3].c_str()) > 28) || part[2] == "0203" ? 1 : 0;
        return n;
    };
    const size_t nFrames = PageFrames(m_hMain).size();
    PostMessageA(m_hGrid, WM_KEYDOWN, VK_RETURN, 0);
    ASSERT_TRUE(testsupport::WaitFor([&] { return CountParts(m_server, "0301") > 0; }, "the security's trend asked for"))
        << m_server.Command("PARTS default");
    EXPECT_GT(PageFrames(m_hMain).size(), nFrames) << "the security's page";
    HWND hPage = NULL;
    ASSERT_TRUE(testsupport::WaitFor([&] {
        HWND hClient = FindWindowExA(m_hMain, NULL, "MDIClient", NULL);
        HWND hActive = hClient != NULL ? (HWND)SendMessageA(hClient, WM_MDIGETACTIVE, 0, 0) : NULL;
        hPage = hActive != NULL && !IsChild(hActive, m_hGrid) ? hActive : NULL;
        return hPage != NULL;
    }, "the security's page frame active"));
    const int nBefore = boardRequests();
    // Esc in the security's page view (the largest child of its frame).
    HWND hView = NULL;
    int nArea = 0;
    for (HWND h = GetWindow(hPage, GW_CHILD); h != NULL; h = GetWindow(h, GW_HWNDNEXT))
    {
        RECT rc;
        GetWindowRect(h, &rc);
        const int n = (rc.right - rc.left) * (rc.bottom - rc.top);
        if (IsWindowVisible(h) && n > nArea)
            nArea = n, hView = h;
    }
    ASSERT_NE((HWND)NULL, hView);
    PostMessageA(hView, WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_TRUE(testsupport::WaitFor([&] { return boardRequests() > nBefore; }, "the board's rows asked for again"))
        << m_server.Command("PARTS default");
}

// Esc on the only page, the maximised board, typed as the user types it:
// there is no page behind it to go back to, so the board stays maximised
// (filling the main window's client area) and asks for its rows again.
TEST_F(QuoteBoardProgram, EscOnTheOnlyPageKeepsTheBoardMaximised)
{
    StartBoard("quote-board-esc");
    HWND hClient = FindWindowExA(m_hMain, NULL, "MDIClient", NULL);
    ASSERT_NE((HWND)NULL, hClient);
    HWND hBoard = (HWND)SendMessageA(hClient, WM_MDIGETACTIVE, 0, 0);
    ASSERT_TRUE(hBoard != NULL && IsChild(hBoard, m_hGrid));
    ASSERT_TRUE(IsZoomed(hBoard)) << "the board starts maximised";
    auto gridWidth = [&] {
        RECT rcGrid, rcClient;
        GetWindowRect(m_hGrid, &rcGrid);
        GetClientRect(hClient, &rcClient);
        return std::make_pair((int)(rcGrid.right - rcGrid.left), (int)rcClient.right);
    };
    const std::pair<int, int> before = gridWidth();
    ASSERT_GT(before.first, before.second * 9 / 10) << "the maximised board fills the client area";
    // The keys go to the board: the main window in front, the focus in the board's frame.
    ASSERT_TRUE(testsupport::WaitForKeysIn(m_hMain, hBoard, "the board's frame has the keys"));
    const int nBefore = CountParts(m_server, "0201") + CountParts(m_server, "0203");
    INPUT keys[2] = {};
    for (int i = 0; i < 2; i++)
    {
        keys[i].type = INPUT_KEYBOARD;
        keys[i].ki.wVk = VK_ESCAPE;
        keys[i].ki.dwFlags = i == 1 ? KEYEVENTF_KEYUP : 0;
    }
    ASSERT_EQ(2u, SendInput(2, keys, sizeof(INPUT)));
    EXPECT_TRUE(testsupport::WaitFor([&] { return CountParts(m_server, "0201") + CountParts(m_server, "0203") > nBefore; },
                                     "the board's rows asked for again"))
        << m_server.Command("PARTS default");
    EXPECT_TRUE(IsZoomed(hBoard)) << "Esc restored the only page's frame";
    EXPECT_EQ(hBoard, (HWND)SendMessageA(hClient, WM_MDIGETACTIVE, 0, 0));
    const std::pair<int, int> after = gridWidth();
    EXPECT_GT(after.first, after.second * 9 / 10) << "the board after Esc: " << after.first << " of " << after.second;
}

// Ctrl+F4 (the MDI close key) on the only page, typed as the user types it:
// the last page of the program cannot be closed, so the board stays. Esc
// typed after it asks for the board's rows again; once that request is
// in, the Ctrl+F4 before it has been handled.
TEST_F(QuoteBoardProgram, CtrlF4OnTheOnlyPageLeavesItOpen)
{
    StartBoard("quote-board-ctrlf4");
    HWND hClient = FindWindowExA(m_hMain, NULL, "MDIClient", NULL);
    ASSERT_NE((HWND)NULL, hClient);
    HWND hBoard = (HWND)SendMessageA(hClient, WM_MDIGETACTIVE, 0, 0);
    ASSERT_TRUE(hBoard != NULL && IsChild(hBoard, m_hGrid));
    ASSERT_TRUE(testsupport::WaitForKeysIn(m_hMain, hBoard, "the board's frame has the keys"));
    const int nBefore = CountParts(m_server, "0201") + CountParts(m_server, "0203");
    const WORD sequence[][2] = {{VK_CONTROL, 0}, {VK_F4, 0}, {VK_F4, KEYEVENTF_KEYUP}, {VK_CONTROL, KEYEVENTF_KEYUP},
                                {VK_ESCAPE, 0}, {VK_ESCAPE, KEYEVENTF_KEYUP}};
    INPUT keys[6] = {};
    for (int i = 0; i < 6; i++)
    {
        keys[i].type = INPUT_KEYBOARD;
        keys[i].ki.wVk = sequence[i][0];
        keys[i].ki.dwFlags = sequence[i][1];
    }
    ASSERT_EQ(6u, SendInput(6, keys, sizeof(INPUT)));
    EXPECT_TRUE(testsupport::WaitFor([&] { return CountParts(m_server, "0201") + CountParts(m_server, "0203") > nBefore; },
                                     "the board's rows asked for again after the keys"))
        << m_server.Command("PARTS default");
    EXPECT_TRUE(IsWindow(hBoard)) << "Ctrl+F4 closed the only page";
    EXPECT_EQ(hBoard, (HWND)SendMessageA(hClient, WM_MDIGETACTIVE, 0, 0));
    EXPECT_TRUE(IsWindow(m_hGrid));
}

TEST_F(QuoteBoardProgram, APriceSetOnTheServerAndPushedRepaintsInTheRiseColour)
{
    StartBoard("quote-board-push");
    int cx = 0, cy = 0;
    const std::vector<DWORD> before = CaptureChild(m_hMain, m_hGrid, cx, cy);
    // Red in the heading and the first rows, where the ranked or first
    // security shows.
    auto topRed = [&](const std::vector<DWORD>& pixels) {
        int n = 0;
        for (size_t i = 0; i < pixels.size() && i < (size_t)cx * (cy / 10); i++)
            n += IsRiseRed(pixels[i]) ? 1 : 0;
        return n;
    };
    const int nRedBefore = topRed(before);
    EXPECT_EQ("OK", m_server.Command("REPORTPRICE 1101 990001 99999 537"));
    std::vector<DWORD> after;
    // The pushed price repaints the row...
    EXPECT_TRUE(testsupport::WaitFor([&] {
        m_server.Command("PUSH default");
        after = CaptureChild(m_hMain, m_hGrid, cx, cy);
        return after != before;
    }, "the pushed price painted")) << "the board's push registration: " << m_server.Command("REGISTERED default");
    // ...and once its flash (half a second) is over, the rise shows in red:
    // a picture that stays the same for a second is past the flash.
    EXPECT_TRUE(testsupport::WaitForSteadyPicture(m_hGrid, [&] { return CaptureChild(m_hMain, m_hGrid, cx, cy); }, 1000,
                                                  "the board past the flash", &after));
    if (!after.empty())
        testsupport::WritePng(m_strFolder + "board-pushed.png", after.data(), cx, cy, cx * 4);
    EXPECT_GT(topRed(after), nRedBefore) << "see board-pushed.png";
}

namespace {

// The board's rows as the grid paints them: for each band of lit pixel
// rows under the heading, the leftmost lit x of its left part (the mark
// column 雷 and the code, not the taller names that may touch the next
// row). Full-width lines and full-height columns are not text and are left
// out.
std::vector<int> RowLeftEdges(const std::vector<DWORD>& pixels, int cx, int cy)
{
    std::vector<int> edges;
    if (pixels.empty())
        return edges;
    const int nRight = cx / 16;
    const DWORD dwBack = pixels[(size_t)(cy - 2) * cx + cx / 2] & 0xFFFFFF;
    auto lit = [&](int x, int y) { return (pixels[(size_t)y * cx + x] & 0xFFFFFF) != dwBack; };
    std::vector<bool> lineColumn(nRight, false);
    // A line runs on through several rows; no glyph is that tall.
    for (int x = 0; x < nRight; x++)
        for (int y = 0, nRun = 0; y < cy && !lineColumn[x]; y++)
        {
            nRun = lit(x, y) ? nRun + 1 : 0;
            lineColumn[x] = nRun > 60;
        }
    int nLeft = -1;
    bool bHeading = true;
    for (int y = 0; y <= cy; y++)
    {
        int nRowLeft = -1, nCount = 0;
        for (int x = 0; y < cy && x < nRight; x++)
            if (!lineColumn[x] && lit(x, y))
            {
                nCount++;
                nRowLeft = nRowLeft < 0 ? x : nRowLeft;
            }
        const bool bText = nRowLeft >= 0 && nCount < nRight * 8 / 10;
        if (bText)
            nLeft = nLeft < 0 ? nRowLeft : std::min(nLeft, nRowLeft);
        else if (nLeft >= 0)
        {
            if (!bHeading)
                edges.push_back(nLeft);
            bHeading = false;
            nLeft = -1;
        }
    }
    return edges;
}

} // namespace

// With the report-information path in the login's settings the program asks
// for the report index at login; the server's index names its loss-making
// shares, and the board's column 雷 (left of the code) shows "*" on exactly
// those rows.
TEST_F(QuoteBoardProgram, TheReportIndexStarsTheLossMakingSharesInTheMarkColumn)
{
    StartBoard("quote-board-marks", false,
               "[资讯路径-模拟资讯]\\n%s报表资讯路径=/report/index;/report/%s;txt\\n");
    const std::string strIndex = m_server.Command("REPORTINDEX");
    ASSERT_EQ(0u, strIndex.find("OK ")) << strIndex;
    std::set<int> losing;
    std::istringstream codes(strIndex.substr(3));
    for (std::string strCode; codes >> strCode;)
        losing.insert(atoi(strCode.c_str()));
    int cx = 0, cy = 0;
    std::vector<DWORD> board;
    std::set<int> starred, expected;
    size_t nRows = 0;
    std::string strEdges;
    const bool bMarked = testsupport::WaitFor([&] {
        board = CaptureChild(m_hMain, m_hGrid, cx, cy);
        const std::vector<int> edges = RowLeftEdges(board, cx, cy);
        nRows = edges.size();
        strEdges.clear();
        for (int n : edges)
            strEdges += " " + std::to_string(n);
        if (nRows < 10)
            return false;
        // A code starts at the same x on every row; a star stands left of it.
        const int nCode = *std::max_element(edges.begin(), edges.end());
        starred.clear();
        expected.clear();
        for (size_t i = 0; i < edges.size(); i++)
        {
            if (edges[i] < nCode - 4)
                starred.insert(990001 + (int)i);
            if (losing.count(990001 + (int)i) != 0)
                expected.insert(990001 + (int)i);
        }
        return !expected.empty() && starred == expected;
    }, "the loss-making rows starred");
    if (!board.empty())
        testsupport::WritePng(m_strFolder + "board-marks.png", board.data(), cx, cy, cx * 4);
    EXPECT_TRUE(bMarked) << nRows << " rows, " << starred.size() << " starred, " << expected.size()
                         << " loss-making among them; row edges" << strEdges << "; see board-marks.png";
    // Some shares make a profit: not every row is starred.
    EXPECT_LT(expected.size(), nRows);
}
