// The information-tree bar in the running program: Torqu.exe logs in at the
// test quote server, whose login answer carries the information tree
// (Setting\InfoTree.ini); the information-tree command (28508) docks the bar
// with that tree, and when the server answers the frame's
// periodic file request with a 0x0505 answer naming InfoTree.ini, the bar
// builds its tree again from the new file. A picture of the bar is written
// beside the test.
#include "market/LinkTestSupport.h"
#include <gtest/gtest.h>
#include "app/program/ProgramRun.h"
#include "pages/program/ProgramWaits.h"
#include "support/RealClick.h"
#include "support/RemoteTree.h"
#include "support/WindowCapture.h"
#include "support/Waits.h"
#include <commctrl.h>
#include <functional>
#include <iomanip>
#include <sstream>

using namespace programrun;
using testsupport::FindItem;
using testsupport::ItemScreenRect;
using testsupport::RootTexts;

namespace {

const UINT ID_INFO_TREE = 28508;
const int INFO_TREE_ID = 1001;

// The frame's periodic requests for its pushed file (0x0505) the server
// received, alone or in a batch.
int FileRequests(linktest::QuoteServer& server)
{
    int n = 0;
    for (const linktest::QuoteServer::LogLine& line : server.Log())
        if ((line.strEvent == "packet" || line.strEvent == "part") && line.nType == 0x0505)
            n++;
    return n;
}

// The time the file was last written (0 when it cannot be read).
ULONGLONG WriteTime(const std::string& strFile)
{
    WIN32_FILE_ATTRIBUTE_DATA data = {};
    if (!GetFileAttributesExA(strFile.c_str(), GetFileExInfoStandard, &data))
        return 0;
    return ((ULONGLONG)data.ftLastWriteTime.dwHighDateTime << 32) | data.ftLastWriteTime.dwLowDateTime;
}

struct TreeSearch
{
    HWND hTree = NULL;
};

BOOL CALLBACK FindInfoTree(HWND hWnd, LPARAM lParam)
{
    char szClass[64] = "";
    GetClassNameA(hWnd, szClass, sizeof(szClass));
    if (GetDlgCtrlID(hWnd) == INFO_TREE_ID && lstrcmpiA(szClass, "SysTreeView32") == 0)
    {
        ((TreeSearch*)lParam)->hTree = hWnd;
        return FALSE;
    }
    return TRUE;
}

HWND InfoTree(HWND hMain)
{
    TreeSearch search;
    EnumChildWindows(hMain, FindInfoTree, (LPARAM)&search);
    return search.hTree;
}

// The information requests of a type the server logged for a node of the
// tree (its label in the source text). The page frame's own timed 0x0502
// notice requests come at any time, and showing the bar opens the tree's
// selected item; neither names another node.
std::vector<linktest::QuoteServer::LogLine> NodeRequests(linktest::QuoteServer& server, unsigned nType,
                                                         const std::string& strLabel)
{
    std::vector<linktest::QuoteServer::LogLine> found;
    for (const linktest::QuoteServer::LogLine& line : server.Log())
        if (line.strEvent == "info" && line.nType == nType && line.strNote.find(";" + strLabel + ";") != std::string::npos)
            found.push_back(line);
    return found;
}

std::string Hex(const std::string& strBytes)
{
    std::ostringstream out;
    for (unsigned char c : strBytes)
        out << std::hex << std::setw(2) << std::setfill('0') << (int)c;
    return out.str();
}


// What the program's windows are at a failed wait: the foreground, the
// program's active, focus and capture windows, the active page frame, the
// bar's tree and its selection, and the window under the pointer.
std::string WindowState(HWND hMain, HWND hTree)
{
    std::ostringstream out;
    GUITHREADINFO info = {};
    info.cbSize = sizeof(info);
    GetGUIThreadInfo(GetWindowThreadProcessId(hMain, NULL), &info);
    const HWND hClient = FindWindowExA(hMain, NULL, "MDIClient", NULL);
    const HWND hFound = InfoTree(hMain);
    POINT pt = {0, 0};
    GetCursorPos(&pt);
    out << "foreground " << GetForegroundWindow() << ", main " << hMain << ", active " << info.hwndActive
        << ", focus " << info.hwndFocus << ", capture " << info.hwndCapture << ", active frame "
        << (hClient != NULL ? (HWND)SendMessageA(hClient, WM_MDIGETACTIVE, 0, 0) : NULL) << ", tree " << hFound
        << (hFound != NULL && IsWindowVisible(hFound) ? " shown" : " not shown");
    if (hTree != NULL)
        out << ", items " << SendMessageA(hTree, TVM_GETCOUNT, 0, 0) << ", selected "
            << (void*)SendMessageA(hTree, TVM_GETNEXTITEM, TVGN_CARET, 0);
    out << ", pointer at " << pt.x << "," << pt.y << " over " << WindowFromPoint(pt);
    return out.str();
}

} // namespace

TEST(InfoTreeRun, TheServersTreeAnswerRebuildsTheBarsTree)
{
    std::string strFolder = MakeClientFolder("infotree-run");
    const std::string strTree = strFolder + "Setting\\InfoTree.ini";
    testsupport::WriteWholeFile(strTree, "[旧栏目-公告]\r\n公告=公告类;b\r\n网址=http://a.example/x;url\r\n");
    const ULONGLONG ullWritten = WriteTime(strTree);
    // The frame asks for its pushed file every second once logged in; the
    // server has no file of that name.
    testsupport::WriteWholeFile(strFolder + "Setting\\FilterMenu.cfg", "[选项]\r\n定时请求间隔=1\r\n");
    testsupport::WriteWholeFile(strFolder + "Setting\\Torquelin.ini", "[ScollNew]\r\nScollNewFileName=none.txt\r\n");
    linktest::QuoteServer server;
    std::string strError;
    ASSERT_TRUE(server.Start(strError, "--site default=0 --user guest: --write-ini \"" +
                                           linktest::UnixPath(strFolder) + "\""))
        << strError;
    // Accepted logins carry the information tree as their settings text; the
    // frame's work after the login (its timers among it) runs then.
    server.Command("SETTINGS default [旧栏目-公告]\\n公告=公告类;b\\n网址=http://a.example/x;url\\n");
    Program program(strFolder);
    ASSERT_TRUE(program.Start());
    HWND hMain = program.MainWindow();
    ASSERT_NE(hMain, (HWND)NULL);
    ASSERT_GE(server.Wait("login-ok", 1), 1);
    HANDLE hProcess = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, program.Id());
    ASSERT_NE((HANDLE)NULL, hProcess);

    // The command reaches the bar through the active page frame's page
    // view, which exists once the board it opens with shows (the frame
    // itself comes before its views; a command then finds no page).
    ASSERT_TRUE(testsupport::WaitFor(
        [&] {
            const HWND hTable = programwaits::FindReportTable(hMain);
            return !programwaits::PageFrames(hMain).empty() && hTable != NULL && IsWindowVisible(hTable);
        },
        "a page frame showing the quote board"));
    // The login writes the tree again (the same text) after the login: the
    // bar reads the file once it has been written, not while it is.
    ASSERT_TRUE(testsupport::WaitFor(
        [&] {
            return WriteTime(strTree) != ullWritten &&
                   testsupport::ReadWholeFile(strTree).find("网址") != std::string::npos;
        },
        "the login's InfoTree.ini written"));
    HWND hTree = NULL;
    PostMessageA(hMain, WM_COMMAND, ID_INFO_TREE, 0);
    // The bar shows first and fills its tree (a root and its three entries)
    // from a message it posts itself.
    ASSERT_TRUE(testsupport::WaitFor(
        [&] {
            return (hTree = InfoTree(hMain)) != NULL && IsWindowVisible(hTree) &&
                   SendMessageA(hTree, TVM_GETCOUNT, 0, 0) >= 4;
        },
        "the information tree bar with its items")) << WindowState(hMain, hTree);
    EXPECT_EQ((std::vector<std::string>{"旧栏目"}), RootTexts(hProcess, hTree));
    EXPECT_EQ(4, (int)SendMessageA(hTree, TVM_GETCOUNT, 0, 0));
    RECT rcTree;
    GetWindowRect(hTree, &rcTree);
    EXPECT_GT(rcTree.right - rcTree.left, 50);
    EXPECT_GT(rcTree.bottom - rcTree.top, 50);

    // The test writes the new tree, then the server names it in its answer.
    const std::string strNew = "[新栏目-甲]\r\n一=a;b\r\n[新栏目-乙]\r\n二=b;c\r\n三=c;url\r\n";
    // The file alone changes nothing, however often the frame asks.
    testsupport::WriteWholeFile(strTree, strNew);
    const int nRequests = FileRequests(server);
    EXPECT_TRUE(testsupport::WaitFor([&] { return FileRequests(server) >= nRequests + 2; },
                                     "two more of the frame's periodic file requests"));
    EXPECT_EQ((std::vector<std::string>{"旧栏目"}), RootTexts(hProcess, hTree));
    EXPECT_EQ("OK", server.Command("TREEFILE InfoTree.ini " + Hex(strNew)));
    EXPECT_TRUE(testsupport::WaitFor([&] { return RootTexts(hProcess, hTree) == std::vector<std::string>{"新栏目"}; },
                                     "the new tree in the bar"));
    EXPECT_EQ(6, (int)SendMessageA(hTree, TVM_GETCOUNT, 0, 0));
    testsupport::SaveWindowPicture(hMain, strFolder + "info-tree-bar.png");

    // The command again hides the bar.
    PostMessageA(hMain, WM_COMMAND, ID_INFO_TREE, 0);
    EXPECT_TRUE(testsupport::WaitFor([&] { return !IsWindowVisible(hTree); }, "the bar to hide"));

    CloseHandle(hProcess);
    EXPECT_TRUE(program.Running());
    EXPECT_EQ(program.Close(hMain), 0u);
}

TEST(InfoTreeRun, AListNodeOfTheTreeAsksTheServerForItsTitles)
{
    std::string strFolder = MakeClientFolder("infotree-list");
    linktest::QuoteServer server;
    std::string strError;
    ASSERT_TRUE(server.Start(strError, "--site default=0 --user guest: --write-ini \"" +
                                           linktest::UnixPath(strFolder) + "\""))
        << strError;
    // The login's settings: the provider (infopath.ini) and a tree section
    // with a list node (InfoTree.ini).
    server.Command("SETTINGS default [资讯路径-模拟资讯]\\n上证F10资讯路径=/f10/$code/index;/f10/$code/%s;html\\n"
                   "[模拟资讯-特色]\\n今日焦点=焦点类;list\\n明日展望=展望类;list\\n");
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
    // The login's tree is in the file before the bar reads it.
    ASSERT_TRUE(testsupport::WaitFor(
        [&] { return testsupport::ReadWholeFile(strFolder + "Setting\\InfoTree.ini").find("明日展望") != std::string::npos; },
        "the login's InfoTree.ini"));
    PostMessageA(hMain, WM_COMMAND, ID_INFO_TREE, 0);
    HWND hTree = NULL;
    HTREEITEM hNode = NULL;
    ASSERT_TRUE(testsupport::WaitFor(
        [&] {
            hTree = InfoTree(hMain);
            if (hTree == NULL || !IsWindowVisible(hTree))
                return false;
            const HTREEITEM hRoot = (HTREEITEM)SendMessageA(hTree, TVM_GETNEXTITEM, TVGN_ROOT, 0);
            hNode = hRoot != NULL ? FindItem(hProcess, hTree, hRoot, "明日展望") : NULL;
            return hNode != NULL;
        },
        "the list node 明日展望 in the information tree"));
    SendMessageA(hTree, TVM_ENSUREVISIBLE, 0, (LPARAM)hNode);
    EXPECT_TRUE(NodeRequests(server, 0x0502, "明日展望").empty());

    // A real click on its label.
    ASSERT_TRUE(testsupport::ClickWhenReady(hTree, [&](POINT& pt) {
        RECT rc = {};
        if (!ItemScreenRect(hProcess, hTree, hNode, rc))
            return false;
        pt = testsupport::Centre(rc);
        return true;
    }, "the label of 明日展望"));
    ASSERT_TRUE(testsupport::WaitFor([&] { return !NodeRequests(server, 0x0502, "明日展望").empty(); },
                                     "the list node's 0x0502 in the server's log"))
        << WindowState(hMain, hTree) << ", node " << (void*)hNode;
    const linktest::QuoteServer::LogLine line = NodeRequests(server, 0x0502, "明日展望")[0];
    // 420 bytes, asked by the tree control (not the page's fixed 0x0502
    // notices), under the featured-information key of the node's section,
    // label and tree file; a list node names no security.
    EXPECT_EQ(420, line.nLength);
    EXPECT_NE(0, line.lRequester);
    EXPECT_NE(0x0502, line.lRequester);
    EXPECT_EQ("- %s特色资讯路径;模拟资讯-特色;明日展望;InfoTree.ini", line.strNote);
    EXPECT_TRUE(NodeRequests(server, 0x0501, "明日展望").empty());
    EXPECT_EQ(1u, NodeRequests(server, 0x0502, "明日展望").size());

    CloseHandle(hProcess);
    EXPECT_TRUE(program.Running());
    EXPECT_EQ(program.Close(hMain), 0u);
}
