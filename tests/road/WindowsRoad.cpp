// The program's floating windows and its 窗口 menu as a user meets them, on
// a run of its own: the information-tree bar, 模拟资讯 → 特色 opened, a double
// click on 今日焦点 opens the information browser in front of the main window,
// and it stays there when the main window is raised over everything (as the
// display of tools/run raises a window that takes the focus); a second page
// opened, 窗口 lists both pages, the one behind checked off, and its entry
// brings it to the front.
#include "road/RoadSession.h"
#include "road/Board.h"
#include "road/GlyphReader.h"
#include "road/RealInput.h"
#include "app/program/ProgramRun.h"
#include "app/program/ProgramWindows.h"
#include "support/Waits.h"
#include "support/WindowCapture.h"
#include <gtest/gtest.h>
#include <commctrl.h>
#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

using namespace road;

namespace {

const UINT INFO_TREE_BAR_COMMAND = 28508;
const int INFO_TREE_ID = 1001;

RoadSession* s_pWindowsRoad = NULL;
std::string s_strWindowsStartError;

BOOL CALLBACK FindInfoTree(HWND hWnd, LPARAM lParam)
{
    char szClass[32] = "";
    GetClassNameA(hWnd, szClass, sizeof(szClass));
    if (lstrcmpiA(szClass, "SysTreeView32") == 0 && GetDlgCtrlID(hWnd) == INFO_TREE_ID && IsWindowVisible(hWnd))
    {
        *(HWND*)lParam = hWnd;
        return FALSE;
    }
    return TRUE;
}

// The information tree of the information-tree bar, when shown.
HWND InfoTree(HWND hMain)
{
    HWND hTree = NULL;
    EnumChildWindows(hMain, FindInfoTree, (LPARAM)&hTree);
    return hTree;
}

HTREEITEM TreeItem(HWND hTree, UINT nCode, HTREEITEM hItem)
{
    return (HTREEITEM)SendMessageA(hTree, TVM_GETNEXTITEM, nCode, (LPARAM)hItem);
}

// A screen point on the label of the item in the row (0 at the top) of an
// item at the level (0 a root): past the indent and the 16-pixel picture,
// inside the label's first characters.
POINT LabelPoint(HWND hTree, int nRow, int nLevel)
{
    const int nHeight = (int)SendMessageA(hTree, TVM_GETITEMHEIGHT, 0, 0);
    const int nIndent = (int)SendMessageA(hTree, TVM_GETINDENT, 0, 0);
    POINT pt = {nLevel * nIndent + 16 + 14, nRow * nHeight + nHeight / 2};
    ClientToScreen(hTree, &pt);
    return pt;
}

struct ProcessWindows
{
    DWORD dwProcessId;
    std::vector<HWND> windows;
};

BOOL CALLBACK CollectShown(HWND hWnd, LPARAM lParam)
{
    ProcessWindows* pFound = (ProcessWindows*)lParam;
    DWORD dwPid = 0;
    GetWindowThreadProcessId(hWnd, &dwPid);
    if (dwPid == pFound->dwProcessId && IsWindowVisible(hWnd))
        pFound->windows.push_back(hWnd);
    return TRUE;
}

// The program's shown top-level windows, front first.
std::vector<HWND> ShownWindows(DWORD dwProcessId)
{
    ProcessWindows found = {dwProcessId, {}};
    EnumWindows(CollectShown, (LPARAM)&found);
    return found.windows;
}

// Where the window stands in the desktop's order (0 in front), -1 when absent.
int OrderOf(HWND hWnd)
{
    int n = 0;
    for (HWND h = GetTopWindow(NULL); h != NULL; h = GetWindow(h, GW_HWNDNEXT), n++)
        if (h == hWnd)
            return n;
    return -1;
}

// The information browser the tree opened ("<section>-<entry>" caption).
HWND InfoBrowser(DWORD dwProcessId)
{
    for (HWND hWnd : ShownWindows(dwProcessId))
    {
        char szClass[16] = "";
        GetClassNameA(hWnd, szClass, sizeof(szClass));
        if (lstrcmpA(szClass, "#32770") == 0 && programrun::WindowText(hWnd).find("今日焦点") != std::string::npos)
            return hWnd;
    }
    return NULL;
}

} // namespace

class WindowsRoad : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_pWindowsRoad = new RoadSession;
        std::string strError;
        // The login's information tree: 模拟资讯 → 特色 with its list node
        // 今日焦点, whose titles the market gives.
        if (!s_pWindowsRoad->Start(strError, "[模拟资讯-特色]\\n今日焦点=焦点类;list\\n"))
            s_strWindowsStartError = strError.empty() ? "did not start" : strError;
    }
    static void TearDownTestSuite()
    {
        if (s_strWindowsStartError.empty())
            s_pWindowsRoad->Close();
        delete s_pWindowsRoad;
        s_pWindowsRoad = NULL;
    }
    void SetUp() override
    {
        ASSERT_EQ("", s_strWindowsStartError) << "the program on the test server";
    }
    RoadSession& R() { return *s_pWindowsRoad; }
    DWORD Pid() { return R().Program().Id(); }
};

TEST_F(WindowsRoad, TheBrowserADoubleClickInTheTreeOpensStaysInFrontOfTheMainWindow)
{
    // The bar reads the tree the login wrote.
    const std::string strTreeFile = R().Folder() + "Setting\\InfoTree.ini";
    ASSERT_TRUE(testsupport::WaitFor([&] {
        char szValue[64] = "";
        GetPrivateProfileStringA("模拟资讯-特色", "今日焦点", "", szValue, sizeof(szValue), strTreeFile.c_str());
        return szValue[0] != '\0';
    }, "the login's information tree in Setting\\InfoTree.ini"));
    ASSERT_TRUE(BringToFront(R().Main()));
    PostMessageA(R().Main(), WM_COMMAND, INFO_TREE_BAR_COMMAND, 0);
    HWND hTree = NULL;
    ASSERT_TRUE(testsupport::WaitFor([&] { return (hTree = InfoTree(R().Main())) != NULL; }, "the information tree"))
        << "expected the information-tree bar after command " << INFO_TREE_BAR_COMMAND << " (see "
        << R().Keep(R().Capture(R().Main()), "road-windows-tree") << ")";
    // 模拟资讯 (the second root) and its 特色 opened, the tree at its top.
    HTREEITEM hSection = NULL, hFeatured = NULL, hFocus = NULL;
    ASSERT_TRUE(testsupport::WaitFor([&] {
        HTREEITEM hRoot = TreeItem(hTree, TVGN_ROOT, NULL);
        hSection = hRoot != NULL ? TreeItem(hTree, TVGN_NEXT, hRoot) : NULL;
        return hSection != NULL;
    }, "the tree's items"));
    SendMessageA(hTree, TVM_EXPAND, TVE_EXPAND, (LPARAM)hSection);
    hFeatured = TreeItem(hTree, TVGN_CHILD, hSection);
    ASSERT_NE((HTREEITEM)NULL, hFeatured) << "特色 under 模拟资讯";
    SendMessageA(hTree, TVM_EXPAND, TVE_EXPAND, (LPARAM)hFeatured);
    hFocus = TreeItem(hTree, TVGN_CHILD, hFeatured);
    ASSERT_NE((HTREEITEM)NULL, hFocus) << "今日焦点 under 特色";
    SendMessageA(hTree, TVM_ENSUREVISIBLE, 0, (LPARAM)TreeItem(hTree, TVGN_ROOT, NULL));
    ASSERT_EQ(TreeItem(hTree, TVGN_ROOT, NULL), TreeItem(hTree, TVGN_FIRSTVISIBLE, NULL));

    // The double click on 今日焦点 (row 3: 站点公共信息, 模拟资讯, 特色, 今日焦点).
    ASSERT_TRUE(BringToFront(R().Main()));
    const POINT pt = LabelPoint(hTree, 3, 2);
    ClickAt(pt.x, pt.y, true);
    HWND hBrowser = NULL;
    ASSERT_TRUE(testsupport::WaitFor([&] { return (hBrowser = InfoBrowser(Pid())) != NULL; }, "the browser"))
        << "expected the information browser after a double click on 今日焦点 (see "
        << R().Keep(R().Capture(GetDesktopWindow()), "road-windows-browser") << ")";
    EXPECT_EQ(R().Main(), GetWindow(hBrowser, GW_OWNER)) << "the main window owns the browser";
    EXPECT_TRUE(testsupport::WaitFor([&] { return OrderOf(hBrowser) < OrderOf(R().Main()); }, "the browser in front"))
        << "expected the browser in front of the main window after the double click (see "
        << R().Keep(R().Capture(GetDesktopWindow()), "road-windows-front") << ")";

    // The display of tools/run raises the main window over everything when
    // it takes the focus, its own windows too; this test's display does
    // not. What it leaves: the main window in front of the browser (the
    // window manager keeps an owned window in front of its owner, so the
    // browser is let go for the raise and owned again after it).
    SetWindowLongPtrA(hBrowser, GWLP_HWNDPARENT, 0);
    ASSERT_EQ((HWND)NULL, GetWindow(hBrowser, GW_OWNER)) << "the browser let go";
    SetWindowPos(R().Main(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    SetWindowLongPtrA(hBrowser, GWLP_HWNDPARENT, (LONG_PTR)R().Main());
    ASSERT_EQ(R().Main(), GetWindow(hBrowser, GW_OWNER));
    ASSERT_LT(OrderOf(R().Main()), OrderOf(hBrowser)) << "the main window raised over the browser";
    EXPECT_TRUE(testsupport::WaitFor([&] { return OrderOf(hBrowser) < OrderOf(R().Main()); },
                                     "the browser back in front"))
        << "expected the browser back in front of the main window that owns it (see "
        << R().Keep(R().Capture(GetDesktopWindow()), "road-windows-raised") << ")";
    EXPECT_TRUE(IsWindowVisible(hBrowser));
}

TEST_F(WindowsRoad, TheWindowMenuListsTheOpenPagesAndBringsOneToTheFront)
{
    // A second page: the security page of a share the board lists, opened
    // by a double click on its row (the browser closed, off the rows).
    if (HWND hBrowser = InfoBrowser(Pid()))
    {
        PostMessageA(hBrowser, WM_CLOSE, 0, 0);
        ASSERT_TRUE(testsupport::WaitFor([&] { return !IsWindow(hBrowser); }, "the browser closed"));
    }
    ASSERT_TRUE(BringToFront(R().Main()));
    HWND hBoardFrame = R().ActiveFrame();
    ASSERT_NE((HWND)NULL, hBoardFrame);
    Board board(R());
    ASSERT_TRUE(board.Find());
    ASSERT_TRUE(board.ChooseTab("模拟A股")) << board.TabsText();
    std::map<std::string, std::string> shares;
    for (const std::string& strCode : ModelList(R().Server(), "1101"))
        shares[strCode] = "1101";
    std::vector<std::string> codes;
    ASSERT_TRUE(testsupport::WaitFor([&] { return !(codes = board.ShownCodes(shares)).empty(); }, "a row to open"));
    ASSERT_TRUE(board.OpenRow(codes[0]));
    ASSERT_TRUE(testsupport::WaitFor([&] { return R().ActiveFrame() != NULL && R().ActiveFrame() != hBoardFrame; },
                                     "the security page of " + codes[0]))
        << "(see " << R().Keep(R().Capture(R().Main()), "road-windows-page") << ")";

    // Alt+W opens 窗口.
    const std::vector<HWND> before = ShownWindows(Pid());
    const std::set<HWND> known(before.begin(), before.end());
    ASSERT_TRUE(BringToFront(R().Main()));
    INPUT inputs[4] = {};
    const WORD keys[4] = {VK_MENU, 'W', 'W', VK_MENU};
    for (int i = 0; i < 4; i++)
    {
        inputs[i].type = INPUT_KEYBOARD;
        inputs[i].ki.wVk = keys[i];
        inputs[i].ki.dwFlags = i >= 2 ? KEYEVENTF_KEYUP : 0;
    }
    SendInput(4, inputs, sizeof(INPUT));
    HWND hMenu = NULL;
    ASSERT_TRUE(testsupport::WaitFor([&] {
        for (HWND hWnd : ShownWindows(Pid()))
            if (known.count(hWnd) == 0)
                hMenu = hWnd;
        return hMenu != NULL;
    }, "the 窗口 menu after Alt+W"))
        << "(see " << R().Keep(R().Capture(GetDesktopWindow()), "road-windows-menu") << ")";

    // Its lines: "<n>、<page>", the front page's with its check mark (ink
    // left of the number that no character of the reader makes).
    NONCLIENTMETRICSA metrics = {};
    metrics.cbSize = sizeof(metrics);
    ASSERT_TRUE(SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0));
    LOGFONTA font = metrics.lfMenuFont;
    font.lfCharSet = (BYTE)GetTextCharset(NULL);
    const GlyphReader reader(font, {"1", "2", "3", "、"});
    struct Listed
    {
        int nNumber;
        bool bChecked;
        int nTop;
    };
    std::vector<Listed> listed;
    Picture picture;
    std::string strRead;
    // The check mark: dark ink left of the number (inside the menu's edge).
    auto checked = [&](int nTop, int nLeft) {
        int nDark = 0;
        for (int y = nTop; y < std::min(nTop + reader.CellHeight(), picture.nHeight); y++)
            for (int x = 4; x < nLeft - 2; x++)
            {
                const DWORD dw = picture.At(x, y);
                nDark += ((dw >> 16) & 0xFF) < 0x80 && ((dw >> 8) & 0xFF) < 0x80 && (dw & 0xFF) < 0x80 ? 1 : 0;
            }
        return nDark > 8;
    };
    // The menu is read once it stands still: a capture taken while it is
    // still being put on the screen can show the lines' text over what lay
    // behind the menu (the chart's black), which reads as a check mark.
    Picture previous;
    const bool bRead = testsupport::WaitFor([&] {
        previous = picture;
        picture = R().Capture(hMenu);
        if (picture.pixels.empty() || picture.pixels != previous.pixels)
            return false;
        listed.clear();
        strRead.clear();
        const RECT area = {0, 0, picture.nWidth, picture.nHeight};
        for (const TextLine& line : reader.ReadLines(picture, area))
        {
            strRead += "[" + line.Text() + "] ";
            for (size_t i = 0; i + 1 < line.words.size(); i++)
            {
                const std::string& strWord = line.words[i].strText;
                if (strWord.size() == 1 && strWord[0] >= '1' && strWord[0] <= '3' && line.words[i + 1].strText == "、")
                    listed.push_back({strWord[0] - '0', checked(line.nTop, line.words[i].nLeft), line.nTop});
            }
        }
        return listed.size() == 2;
    }, "two pages listed under 窗口");
    ASSERT_TRUE(bRead) << "expected the board and the security page listed under 窗口 as \"1、\" and \"2、\"; read "
                       << strRead << "(see " << R().Keep(picture, "road-windows-list") << ")";
    EXPECT_EQ(1, listed[0].nNumber);
    EXPECT_EQ(2, listed[1].nNumber);
    EXPECT_NE(listed[0].bChecked, listed[1].bChecked) << "the front page's entry checked, the other not; read " << strRead;

    // The entry of the page behind brings it to the front: Down from 层叠,
    // which Alt+W highlights, past 平铺 and 排列图标 (the separator is passed
    // over) until the entry shows highlighted, each key once the menu has
    // shown the one before; then Enter on it.
    const Listed& behind = listed[0].bChecked ? listed[1] : listed[0];
    auto lineColour = [&](const Picture& shown) {
        const RECT area = {0, 0, shown.nWidth, shown.nHeight};
        return CommonestColour(shown, area, behind.nTop, std::min(behind.nTop + reader.CellHeight(), shown.nHeight));
    };
    const DWORD dwPlain = lineColour(picture);
    for (int nDown = 0; nDown < 3 + behind.nNumber && lineColour(picture) == dwPlain; nDown++)
    {
        const Picture shown = picture;
        PressKey(VK_DOWN);
        ASSERT_TRUE(testsupport::WaitFor([&] { return (picture = R().Capture(hMenu)).pixels != shown.pixels; },
                                         "the highlight moved down"))
            << "(see " << R().Keep(picture, "road-windows-down") << ")";
        // The menu takes a key only 20 ms or more after the one it took
        // before (a quicker one goes to the window behind it): the next key
        // goes once the highlight has stood still for longer than that.
        ASSERT_TRUE(testsupport::WaitForSteadyPicture(hMenu, [&] { return (picture = R().Capture(hMenu)).pixels; }, 50,
                                                      "the highlight standing still"));
    }
    ASSERT_NE(dwPlain, lineColour(picture)) << "the entry highlighted (see " << R().Keep(picture, "road-windows-entry")
                                            << ")";
    PressKey(VK_RETURN);
    EXPECT_TRUE(testsupport::WaitFor([&] { return R().ActiveFrame() == hBoardFrame; }, "the board in front"))
        << "expected the board's page in front after its entry under 窗口 (see "
        << R().Keep(R().Capture(R().Main()), "road-windows-chosen") << ")";
}
