// The information browser in the running program: Torqu.exe logs in at the
// test quote server, a list node of the information tree (InfoTree.ini)
// asks for its titles, the page frame shows the answer in the free-standing
// browser "资讯浏览", and choosing a title shows its text below the list. A
// picture of the browser is written beside the test.
#include "market/LinkTestSupport.h"
#include <gtest/gtest.h>
#include "app/program/ProgramRun.h"
#include "support/ProcessWindows.h"
#include "pages/program/ProgramWaits.h"
#include "support/RealClick.h"
#include "support/WindowCapture.h"
#include "support/Waits.h"
#include <commctrl.h>
#include <richedit.h>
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

// The default value of a file kind's key under HKEY_CLASSES_ROOT, emptied
// while the object lives (no reader of that kind), put back after.
class NoReaderOf
{
public:
    explicit NoReaderOf(const char* pszKind) : m_strKind(pszKind)
    {
        HKEY hKey = NULL;
        m_bHad = ::RegOpenKeyExA(HKEY_CLASSES_ROOT, pszKind, 0, KEY_READ | KEY_WRITE, &hKey) == ERROR_SUCCESS;
        if (!m_bHad)
            return;
        char szValue[256] = "";
        DWORD dwSize = sizeof(szValue) - 1;
        ::RegQueryValueExA(hKey, NULL, NULL, NULL, (BYTE*)szValue, &dwSize);
        m_strValue = szValue;
        ::RegSetValueExA(hKey, NULL, 0, REG_SZ, (const BYTE*)"", 1);
        ::RegCloseKey(hKey);
    }
    ~NoReaderOf()
    {
        HKEY hKey = NULL;
        if (m_bHad && ::RegOpenKeyExA(HKEY_CLASSES_ROOT, m_strKind.c_str(), 0, KEY_WRITE, &hKey) == ERROR_SUCCESS)
        {
            ::RegSetValueExA(hKey, NULL, 0, REG_SZ, (const BYTE*)m_strValue.c_str(), (DWORD)m_strValue.size() + 1);
            ::RegCloseKey(hKey);
        }
    }

private:
    std::string m_strKind, m_strValue;
    bool m_bHad;
};

// The screen point inside the characters of a text in the program's rich
// edit control (found from the end: the attachment links end the text).
bool TextScreenPoint(HANDLE hProcess, HWND hEdit, const wchar_t* pszText, POINT& pt)
{
    const SIZE_T nText = (wcslen(pszText) + 1) * sizeof(wchar_t);
    const SIZE_T nSize = sizeof(FINDTEXTEXW) + sizeof(POINTL) + nText;
    BYTE* pRemote = (BYTE*)VirtualAllocEx(hProcess, NULL, nSize, MEM_COMMIT, PAGE_READWRITE);
    if (pRemote == NULL)
        return false;
    BYTE* pRemoteText = pRemote + sizeof(FINDTEXTEXW) + sizeof(POINTL);
    FINDTEXTEXW find = {};
    find.chrg.cpMin = 0;
    find.chrg.cpMax = -1;
    find.lpstrText = (LPCWSTR)pRemoteText;
    SIZE_T nDone = 0;
    bool bOk = WriteProcessMemory(hProcess, pRemote, &find, sizeof(find), &nDone) &&
               WriteProcessMemory(hProcess, pRemoteText, pszText, nText, &nDone);
    LRESULT nAt = bOk ? SendMessageW(hEdit, EM_FINDTEXTEXW, FR_DOWN, (LPARAM)pRemote) : -1;
    POINTL at = {};
    bOk = bOk && nAt >= 0 && (SendMessageW(hEdit, EM_POSFROMCHAR, (WPARAM)(pRemote + sizeof(FINDTEXTEXW)), nAt + 2), true) &&
          ReadProcessMemory(hProcess, pRemote + sizeof(FINDTEXTEXW), &at, sizeof(at), &nDone);
    VirtualFreeEx(hProcess, pRemote, 0, MEM_RELEASE);
    if (!bOk)
        return false;
    pt.x = at.x + 2;
    pt.y = at.y + 4;
    MapWindowPoints(hEdit, NULL, &pt, 1);
    return true;
}

// The files of a folder whose names start with "att" (the system keeps
// three characters of a temporary name's prefix) and end with the
// extension.
std::vector<std::string> AttachmentFiles(const std::string& strFolder, const char* pszExtension)
{
    std::vector<std::string> files;
    WIN32_FIND_DATAA found;
    HANDLE hFind = FindFirstFileA((strFolder + "att*" + pszExtension).c_str(), &found);
    if (hFind == INVALID_HANDLE_VALUE)
        return files;
    do
        files.push_back(strFolder + found.cFileName);
    while (FindNextFileA(hFind, &found));
    FindClose(hFind);
    return files;
}

// Shows the information-tree bar and clicks the list node 今日焦点.
void ClickListNode(HWND hMain, HANDLE hProcess)
{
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
}

// The program's visible top-level windows, topmost first (for a failure's
// message).
std::string ZOrder(DWORD dwProcess)
{
    std::string str;
    for (HWND h = GetTopWindow(NULL); h != NULL; h = GetWindow(h, GW_HWNDNEXT))
    {
        DWORD dw = 0;
        GetWindowThreadProcessId(h, &dw);
        if (dw != dwProcess || !IsWindowVisible(h))
            continue;
        char szText[64] = "", szClass[64] = "";
        GetWindowTextA(h, szText, sizeof(szText));
        GetClassNameA(h, szClass, sizeof(szClass));
        char szLine[200];
        snprintf(szLine, sizeof(szLine), " | %p %s '%s' owner %p ex %lx", (void*)h, szClass, szText,
                 (void*)GetWindow(h, GW_OWNER), GetWindowLongA(h, GWL_EXSTYLE));
        str += szLine;
    }
    return str;
}

int ServerEvents(linktest::QuoteServer& server, const char* pszEvent, const std::string& strNote)
{
    int n = 0;
    for (const linktest::QuoteServer::LogLine& line : server.Log())
        n += line.strEvent == pszEvent && (strNote.empty() || line.strNote == strNote) ? 1 : 0;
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
    ASSERT_NO_FATAL_FAILURE(ClickListNode(hMain, hProcess));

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
    // The announcement comes at the server's clock (11:29) when that is
    // before its 14:30.
    EXPECT_NE(std::string::npos, rows[0].find("11:29:00")) << strRows;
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

// The two attachments of a list node's item, each asked for by an address
// of its own (the node's type word, then the item's slot: "list/11",
// "list/12"), each reaching its own bytes. Neither kind has a reader here,
// so each download window waits for 下载; the file it receives is written
// to the program's temporary folder.
TEST(InfoBrowserRun, EachAttachmentOfAListNodesItemReachesItsOwnBytes)
{
    std::string strFolder = MakeClientFolder("infobrowser-attach");
    const std::string strTemp = strFolder + "tmp\\";
    CreateDirectoryA(strTemp.c_str(), NULL);
    NoReaderOf noText(".txt");
    NoReaderOf noPdf(".pdf");
    linktest::QuoteServer server;
    std::string strError;
    ASSERT_TRUE(server.Start(strError, "--site default=0 --user guest: --write-ini \"" +
                                           linktest::UnixPath(strFolder) + "\""))
        << strError;
    server.Command("SETTINGS default [资讯路径-模拟资讯]\\n上证F10资讯路径=/f10/$code/index;/f10/$code/%s;html\\n"
                   "[模拟资讯-特色]\\n今日焦点=焦点类;list\\n");
    // The program's temporary folder is the test's own.
    char szTmp[MAX_PATH] = "", szTemp[MAX_PATH] = "";
    GetEnvironmentVariableA("TMP", szTmp, MAX_PATH);
    GetEnvironmentVariableA("TEMP", szTemp, MAX_PATH);
    SetEnvironmentVariableA("TMP", strTemp.c_str());
    SetEnvironmentVariableA("TEMP", strTemp.c_str());
    Program program(strFolder);
    const bool bStarted = program.Start();
    SetEnvironmentVariableA("TMP", szTmp[0] ? szTmp : NULL);
    SetEnvironmentVariableA("TEMP", szTemp[0] ? szTemp : NULL);
    ASSERT_TRUE(bStarted);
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
    ASSERT_NO_FATAL_FAILURE(ClickListNode(hMain, hProcess));
    HWND hBrowser = NULL;
    HWND hList = NULL;
    ASSERT_TRUE(testsupport::WaitFor(
        [&] {
            hBrowser = Browser(program.Id());
            hList = hBrowser != NULL ? Child(hBrowser, TITLE_LIST_ID, "SysListView32") : NULL;
            return hList != NULL && SendMessageA(hList, LVM_GETITEMCOUNT, 0, 0) == 5;
        },
        "the browser with the server's five titles"));
    int nReport = -1;
    for (int i = 0; i < 5; ++i)
        if (CellText(hProcess, hList, i, 0).find("年度报告摘要") != std::string::npos)
            nReport = i;
    ASSERT_GE(nReport, 0);
    ASSERT_TRUE(testsupport::ClickWhenReady(hList, [&](POINT& pt) {
        RECT rc = {};
        if (!RowScreenRect(hProcess, hList, nReport, rc))
            return false;
        pt.x = rc.left + 8;
        pt.y = testsupport::Centre(rc).y;
        return true;
    }, "the row of the annual report"));
    HWND hContent = Child(hBrowser, CONTENT_VIEW_ID, NULL);
    ASSERT_NE((HWND)NULL, hContent);
    HWND hText = NULL;
    ASSERT_TRUE(testsupport::WaitFor(
        [&] {
            hText = GetWindow(hContent, GW_CHILD);
            for (; hText != NULL; hText = GetWindow(hText, GW_HWNDNEXT))
            {
                const std::string strText = TextOf(hText);
                if (strText.find("第1条资讯") != std::string::npos && strText.find("附件2") != std::string::npos)
                    return true;
            }
            return false;
        },
        "the item's text with its two attachment links"));

    SendMessageA(hText, WM_VSCROLL, SB_BOTTOM, 0);
    testsupport::SaveWindowPicture(hBrowser, strFolder + "info-attachment-links.png");
    // Each link in turn, clicked: its own download window, 下载 pressed,
    // its own file received.
    struct Case
    {
        const wchar_t* pszLink;
        const char* pszName;       // the server's name of the attachment
        const char* pszExtension;
        const char* pszStart;      // the bytes the file starts with
        const char* pszText;       // and the text it holds
    } cases[] = {
        {L"\u9644\u4ef61", "附件1甲.txt", ".txt", "模拟资讯", "第1条资讯的附件1"},
        {L"\u9644\u4ef62", "附件1乙.pdf", ".pdf", "%PDF-", "第1条资讯的附件2"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pszName);
        // The links end the text: the pane is scrolled to its end.
        SendMessageA(hText, WM_VSCROLL, SB_BOTTOM, 0);
        POINT pt = {};
        ASSERT_TRUE(TextScreenPoint(hProcess, hText, c.pszLink, pt));
        RECT rcText = {};
        GetWindowRect(hText, &rcText);
        ASSERT_TRUE(PtInRect(&rcText, pt)) << pt.x << "," << pt.y << " in " << rcText.left << "," << rcText.top
                                           << "," << rcText.right << "," << rcText.bottom;
        // Under Wine without a window manager the browser can end below the
        // main window it belongs to (seen after a download; the cause is not
        // known yet): it is raised, as a window manager would on the user's
        // click, before its link is clicked.
        SetWindowPos(hBrowser, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        SetForegroundWindow(hBrowser);
        ASSERT_TRUE(testsupport::WaitFor(
            [&] { return GetForegroundWindow() == hBrowser && WindowFromPoint(pt) == hText; },
            "the browser in front, its link under the pointer"))
            << "foreground " << (void*)GetForegroundWindow() << ", under the pointer " << (void*)WindowFromPoint(pt)
            << "; browser " << (void*)hBrowser << ", text " << (void*)hText << ", main " << (void*)hMain
            << ", below the main window " << (void*)GetWindow(hMain, GW_HWNDNEXT) << ZOrder(program.Id());
        ASSERT_TRUE(testsupport::ClickWhenReady(hText, [&](POINT& ptLink) {
            ptLink = pt;
            return true;
        }, "the attachment link"));
        HWND hDownload = NULL;
        HWND hButton = NULL;
        ASSERT_TRUE(testsupport::WaitFor(
            [&] {
                hDownload = testsupport::ShownWindowCaptioned(program.Id(), "下载附件");
                hButton = hDownload != NULL ? Child(hDownload, IDOK, "Button") : NULL;
                return hButton != NULL && IsWindowEnabled(hButton);
            },
            "the download window with 下载 enabled"))
            << (testsupport::SaveWindowPicture(GetDesktopWindow(), strFolder + "info-attachment-missing.png"), "");
        EXPECT_EQ(0, ServerEvents(server, "info-attachment", c.pszName));
        ASSERT_TRUE(testsupport::ClickWhenReady(hButton, [&](POINT& ptButton) {
            RECT rcButton = {};
            GetWindowRect(hButton, &rcButton);
            ptButton = testsupport::Centre(rcButton);
            return true;
        }, "下载"));
        std::vector<std::string> files;
        ASSERT_TRUE(testsupport::WaitFor(
            [&] {
                files = AttachmentFiles(strTemp, c.pszExtension);
                return files.size() == 1 && !testsupport::ReadWholeFile(files[0]).empty();
            },
            "the attachment's file in the temporary folder"));
        const std::string strData = testsupport::ReadWholeFile(files[0]);
        EXPECT_EQ(0u, strData.find(c.pszStart)) << strData;
        EXPECT_NE(std::string::npos, strData.find(c.pszText)) << strData;
        EXPECT_EQ(1, ServerEvents(server, "info-attachment", c.pszName));
        EXPECT_TRUE(testsupport::WaitFor([&] { return !IsWindow(hDownload); }, "the download window closed"));
    }
    EXPECT_EQ(0, ServerEvents(server, "info-attachment-unknown", ""));

    CloseHandle(hProcess);
    EXPECT_TRUE(program.Running());
    EXPECT_EQ(program.Close(hMain), 0u);
}
