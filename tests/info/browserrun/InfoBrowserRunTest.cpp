// The information browser in the running program: Torqu.exe logs in at the
// test quote server, a list node of the information tree (InfoTree.ini)
// asks for its titles, the page frame shows the answer in the free-standing
// browser "资讯浏览", and choosing a title shows its text below the list. A
// picture of the browser is written beside the test.
#include "market/LinkTestSupport.h"
#include <gtest/gtest.h>
#include "app/program/ProgramRun.h"
#include "pages/program/ProgramWaits.h"
#include "support/RealClick.h"
#include "support/WindowCapture.h"
#include "support/Waits.h"
#include <commctrl.h>
#include <string>
#include <vector>

using namespace programrun;

namespace {

const UINT ID_INFO_TREE = 28508;
const int INFO_TREE_ID = 1001;
const int TITLE_LIST_ID = 10158;
const int TITLE_STATIC_ID = 10283;
const int CONTENT_VIEW_ID = 256;

struct ChildSearch
{
    int nId;
    const char* pszClass;
    HWND hFound;
};

BOOL CALLBACK FindChild(HWND hWnd, LPARAM lParam)
{
    ChildSearch* p = (ChildSearch*)lParam;
    char szClass[64] = "";
    GetClassNameA(hWnd, szClass, sizeof(szClass));
    if (GetDlgCtrlID(hWnd) == p->nId && (p->pszClass == NULL || lstrcmpiA(szClass, p->pszClass) == 0))
    {
        p->hFound = hWnd;
        return FALSE;
    }
    return TRUE;
}

HWND Child(HWND hParent, int nId, const char* pszClass)
{
    ChildSearch search = {nId, pszClass, NULL};
    EnumChildWindows(hParent, FindChild, (LPARAM)&search);
    return search.hFound;
}

struct BrowserSearch
{
    DWORD dwProcess;
    HWND hFound;
};

BOOL CALLBACK FindBrowser(HWND hWnd, LPARAM lParam)
{
    BrowserSearch* p = (BrowserSearch*)lParam;
    DWORD dwProcess = 0;
    GetWindowThreadProcessId(hWnd, &dwProcess);
    if (dwProcess == p->dwProcess && IsWindowVisible(hWnd) && Child(hWnd, TITLE_LIST_ID, "SysListView32") != NULL &&
        Child(hWnd, TITLE_STATIC_ID, NULL) != NULL)
    {
        p->hFound = hWnd;
        return FALSE;
    }
    return TRUE;
}

// The program's visible free-standing browser window.
HWND Browser(DWORD dwProcess)
{
    BrowserSearch search = {dwProcess, NULL};
    EnumWindows(FindBrowser, (LPARAM)&search);
    return search.hFound;
}

std::string TextOf(HWND hWnd)
{
    char szText[4096] = "";
    SendMessageA(hWnd, WM_GETTEXT, sizeof(szText) - 1, (LPARAM)szText);
    return szText;
}

// The text of a list cell, read in the program's memory.
std::string CellText(HANDLE hProcess, HWND hList, int nRow, int nColumn)
{
    const SIZE_T nSize = sizeof(LVITEMA) + 256;
    BYTE* pRemote = (BYTE*)VirtualAllocEx(hProcess, NULL, nSize, MEM_COMMIT, PAGE_READWRITE);
    if (pRemote == NULL)
        return std::string();
    LVITEMA item = {};
    item.iSubItem = nColumn;
    item.pszText = (LPSTR)(pRemote + sizeof(LVITEMA));
    item.cchTextMax = 256;
    char szText[256] = "";
    SIZE_T nDone = 0;
    if (WriteProcessMemory(hProcess, pRemote, &item, sizeof(item), &nDone))
    {
        SendMessageA(hList, LVM_GETITEMTEXTA, nRow, (LPARAM)pRemote);
        ReadProcessMemory(hProcess, pRemote + sizeof(LVITEMA), szText, sizeof(szText) - 1, &nDone);
    }
    VirtualFreeEx(hProcess, pRemote, 0, MEM_RELEASE);
    return szText;
}

bool RowScreenRect(HANDLE hProcess, HWND hList, int nRow, RECT& rc)
{
    BYTE* pRemote = (BYTE*)VirtualAllocEx(hProcess, NULL, sizeof(RECT), MEM_COMMIT, PAGE_READWRITE);
    if (pRemote == NULL)
        return false;
    RECT rcIn = {LVIR_LABEL, 0, 0, 0};
    SIZE_T nDone = 0;
    bool bOk = WriteProcessMemory(hProcess, pRemote, &rcIn, sizeof(rcIn), &nDone) &&
               SendMessageA(hList, LVM_GETITEMRECT, nRow, (LPARAM)pRemote) &&
               ReadProcessMemory(hProcess, pRemote, &rc, sizeof(rc), &nDone);
    VirtualFreeEx(hProcess, pRemote, 0, MEM_RELEASE);
    if (bOk)
        MapWindowPoints(hList, NULL, (POINT*)&rc, 2);
    return bOk;
}

HTREEITEM FindItem(HANDLE hProcess, HWND hTree, const std::string& strText)
{
    const SIZE_T nSize = sizeof(TVITEMA) + 256;
    BYTE* pRemote = (BYTE*)VirtualAllocEx(hProcess, NULL, nSize, MEM_COMMIT, PAGE_READWRITE);
    if (pRemote == NULL)
        return NULL;
    HTREEITEM hFound = NULL;
    std::vector<HTREEITEM> pending{(HTREEITEM)SendMessageA(hTree, TVM_GETNEXTITEM, TVGN_ROOT, 0)};
    while (!pending.empty() && hFound == NULL)
    {
        HTREEITEM h = pending.back();
        pending.pop_back();
        for (; h != NULL && hFound == NULL; h = (HTREEITEM)SendMessageA(hTree, TVM_GETNEXTITEM, TVGN_NEXT, (LPARAM)h))
        {
            TVITEMA item = {};
            item.mask = TVIF_TEXT;
            item.hItem = h;
            item.pszText = (LPSTR)(pRemote + sizeof(TVITEMA));
            item.cchTextMax = 256;
            char szText[256] = "";
            SIZE_T nDone = 0;
            if (WriteProcessMemory(hProcess, pRemote, &item, sizeof(item), &nDone) &&
                SendMessageA(hTree, TVM_GETITEMA, 0, (LPARAM)pRemote) &&
                ReadProcessMemory(hProcess, pRemote + sizeof(TVITEMA), szText, sizeof(szText) - 1, &nDone) &&
                strText == szText)
                hFound = h;
            HTREEITEM hChild = (HTREEITEM)SendMessageA(hTree, TVM_GETNEXTITEM, TVGN_CHILD, (LPARAM)h);
            if (hChild != NULL)
                pending.push_back(hChild);
        }
    }
    VirtualFreeEx(hProcess, pRemote, 0, MEM_RELEASE);
    return hFound;
}

bool ItemScreenRect(HANDLE hProcess, HWND hTree, HTREEITEM hItem, RECT& rc)
{
    BYTE* pRemote = (BYTE*)VirtualAllocEx(hProcess, NULL, sizeof(RECT), MEM_COMMIT, PAGE_READWRITE);
    if (pRemote == NULL)
        return false;
    SIZE_T nDone = 0;
    bool bOk = WriteProcessMemory(hProcess, pRemote, &hItem, sizeof(hItem), &nDone) &&
               SendMessageA(hTree, TVM_GETITEMRECT, TRUE, (LPARAM)pRemote) &&
               ReadProcessMemory(hProcess, pRemote, &rc, sizeof(rc), &nDone);
    VirtualFreeEx(hProcess, pRemote, 0, MEM_RELEASE);
    if (bOk)
        MapWindowPoints(hTree, NULL, (POINT*)&rc, 2);
    return bOk;
}

int InfoRequests(linktest::QuoteServer& server, unsigned nType)
{
    int n = 0;
    for (const linktest::QuoteServer::LogLine& line : server.Log())
        n += line.strEvent == "info" && line.nType == nType ? 1 : 0;
    return n;
}

// The list requests of the tree entry 今日焦点 the server logged.
int ListRequests(linktest::QuoteServer& server)
{
    int n = 0;
    for (const linktest::QuoteServer::LogLine& line : server.Log())
        n += line.strEvent == "info" && line.nType == 0x0502 &&
                     line.strNote.find(";模拟资讯-特色;今日焦点;") != std::string::npos
                 ? 1
                 : 0;
    return n;
}

} // namespace

TEST(InfoBrowserRun, AListNodeOpensTheBrowserOnTheServersTitlesAndAChosenTitleShowsItsText)
{
    std::string strFolder = MakeClientFolder("infobrowser-run");
    linktest::QuoteServer server;
    std::string strError;
    ASSERT_TRUE(server.Start(strError, "--site default=0 --user guest: --write-ini \"" +
                                           linktest::UnixPath(strFolder) + "\""))
        << strError;
    server.Command("SETTINGS default [资讯路径-模拟资讯]\\n上证F10资讯路径=/f10/$code/index;/f10/$code/%s;html\\n"
                   "[模拟资讯-特色]\\n今日焦点=焦点类;list\\n");
    Program program(strFolder);
    ASSERT_TRUE(program.Start());
    HWND hMain = program.MainWindow();
    ASSERT_NE(hMain, (HWND)NULL);
    ASSERT_GE(server.Wait("login-ok", 1), 1);
    HANDLE hProcess = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, program.Id());
    ASSERT_NE((HANDLE)NULL, hProcess);
    ASSERT_TRUE(testsupport::WaitFor(
        [&] {
            const HWND hTable = programwaits::FindReportTable(hMain);
            return !programwaits::PageFrames(hMain).empty() && hTable != NULL && IsWindowVisible(hTable);
        },
        "a page frame showing the quote board"));
    ASSERT_TRUE(testsupport::WaitFor(
        [&] { return testsupport::ReadWholeFile(strFolder + "Setting\\InfoTree.ini").find("今日焦点") != std::string::npos; },
        "the login's InfoTree.ini"));
    // No browser before the user asks for a list.
    EXPECT_EQ((HWND)NULL, Browser(program.Id()));
    PostMessageA(hMain, WM_COMMAND, ID_INFO_TREE, 0);
    HWND hTree = NULL;
    HTREEITEM hNode = NULL;
    ASSERT_TRUE(testsupport::WaitFor(
        [&] {
            hTree = Child(hMain, INFO_TREE_ID, "SysTreeView32");
            if (hTree == NULL || !IsWindowVisible(hTree))
                return false;
            hNode = FindItem(hProcess, hTree, "今日焦点");
            return hNode != NULL;
        },
        "the list node 今日焦点 in the information tree"));
    SendMessageA(hTree, TVM_ENSUREVISIBLE, 0, (LPARAM)hNode);
    ASSERT_TRUE(testsupport::ClickWhenReady(hTree, [&](POINT& pt) {
        RECT rc = {};
        if (!ItemScreenRect(hProcess, hTree, hNode, rc))
            return false;
        pt = testsupport::Centre(rc);
        return true;
    }, "the label of 今日焦点"));

    // The answer opens the browser, captioned section-entry, on the
    // server's five titles of the general set (no security): a full item
    // first, so title, author and source columns.
    HWND hBrowser = NULL;
    HWND hList = NULL;
    ASSERT_TRUE(testsupport::WaitFor(
        [&] {
            hBrowser = Browser(program.Id());
            hList = hBrowser != NULL ? Child(hBrowser, TITLE_LIST_ID, "SysListView32") : NULL;
            return hList != NULL && SendMessageA(hList, LVM_GETITEMCOUNT, 0, 0) == 5;
        },
        "the browser with the server's five titles"));
    EXPECT_EQ("模拟资讯-特色-今日焦点", TextOf(hBrowser));
    std::vector<std::string> rows;
    for (int i = 0; i < 5; ++i)
        rows.push_back(CellText(hProcess, hList, i, 0));
    // Captions newest first: date, time, two spaces, title.
    const std::string strRows = rows[0] + "|" + rows[1] + "|" + rows[2] + "|" + rows[3] + "|" + rows[4];
    EXPECT_NE(std::string::npos, rows[0].find("模拟资讯 盘中公告")) << strRows;
    EXPECT_NE(std::string::npos, rows[0].find("14:30:00")) << strRows;
    EXPECT_NE(std::string::npos, rows[1].find("模拟资讯 早间提示")) << strRows;
    int nReport = -1;
    for (int i = 0; i < 5; ++i)
        if (rows[i].find("年度报告摘要") != std::string::npos)
            nReport = i;
    ASSERT_GE(nReport, 0) << strRows;
    EXPECT_EQ("模拟作者", CellText(hProcess, hList, nReport, 1));
    EXPECT_EQ("模拟资讯社", CellText(hProcess, hList, nReport, 2));
    HWND hContent = Child(hBrowser, CONTENT_VIEW_ID, NULL);
    ASSERT_NE((HWND)NULL, hContent);
    EXPECT_TRUE(IsWindowVisible(hContent));

    // A real click on the full item's row asks for its text (0x0503) and
    // the text shows below the list, its title in the title row.
    const int nTexts = InfoRequests(server, 0x0503);
    ASSERT_TRUE(testsupport::ClickWhenReady(hList, [&](POINT& pt) {
        RECT rc = {};
        if (!RowScreenRect(hProcess, hList, nReport, rc))
            return false;
        pt.x = rc.left + 8;
        pt.y = testsupport::Centre(rc).y;
        return true;
    }, "the row of the full item"));
    ASSERT_TRUE(testsupport::WaitFor([&] { return InfoRequests(server, 0x0503) > nTexts; },
                                     "the chosen title's 0x0503 in the server's log"));
    HWND hStatic = Child(hBrowser, TITLE_STATIC_ID, NULL);
    EXPECT_TRUE(testsupport::WaitFor(
        [&] { return TextOf(hStatic).find("年度报告摘要") != std::string::npos; }, "the title row"));
    HWND hText = NULL;
    EXPECT_TRUE(testsupport::WaitFor(
        [&] {
            hText = GetWindow(hContent, GW_CHILD);
            for (; hText != NULL; hText = GetWindow(hText, GW_HWNDNEXT))
                if (TextOf(hText).find("第1条资讯") != std::string::npos)
                    return true;
            return false;
        },
        "the item's text in the content pane"));
    testsupport::SaveWindowPicture(hBrowser, strFolder + "info-browser.png");

    // Every 10 s the browser asks for its list again (0x0502, option word
    // 1); the server's unchanged list keeps the rows, the chosen row and its
    // text: no new text request. Two refreshes: the first one's answer came
    // long before the second request.
    const int nLists = ListRequests(server);
    const int nTextsNow = InfoRequests(server, 0x0503);
    ASSERT_TRUE(testsupport::WaitFor([&] { return ListRequests(server) >= nLists + 2; },
                                     "two of the browser's refresh requests", 30000));
    EXPECT_EQ(5, (int)SendMessageA(hList, LVM_GETITEMCOUNT, 0, 0));
    EXPECT_EQ(nReport, (int)SendMessageA(hList, LVM_GETNEXTITEM, (WPARAM)-1, LVNI_SELECTED));
    EXPECT_EQ(nTextsNow, InfoRequests(server, 0x0503));
    EXPECT_NE(std::string::npos, TextOf(hStatic).find("年度报告摘要"));

    CloseHandle(hProcess);
    EXPECT_TRUE(program.Running());
    EXPECT_EQ(program.Close(hMain), 0u);
}
