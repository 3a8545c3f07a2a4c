// The advanced information page in the running program, from the test quote
// server: named as the start page of a fresh client folder (no market tables
// yet) with the remembered security 990001, the first login completes (the
// after-login work sends the link's start-up batch, which brings the market
// tables); the page opens in its own frame of four panes and the 走势 pane
// asks the server for 990001's intraday trend (0x0301) and draws its line;
// 资讯索引 lists 990001's information titles from the server, newest first,
// and the newest one's text is asked for (0x0503) and shown in 资讯浏览.
// Pictures are written beside the test.
#include "market/LinkTestSupport.h"
#include <gtest/gtest.h>
#include <commctrl.h>
#include "app/program/ProgramRun.h"
#include "app/program/ProgramWindows.h"
#include "support/PngWriter.h"
#include <string>
#include <vector>

using namespace programrun;
using namespace programwindows;

namespace {

const DWORD TREND_LINE = 0xFFFFFF;   // the trend's price line: white
const int PANE_FIRST = 0xE900;       // AFX_IDW_PANE_FIRST

int CopyFolderFiles(const std::string& strFolder, const char* pszSub, const char* pszPattern)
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

int CountPartsOfType(linktest::QuoteServer& server, unsigned nType)
{
    int n = 0;
    for (const linktest::QuoteServer::LogLine& line : server.Log())
        n += line.strEvent == "part" && line.nType == nType ? 1 : 0;
    return n;
}

int CountParts(linktest::QuoteServer& server, unsigned nType, const std::string& strNote)
{
    int n = 0;
    for (const linktest::QuoteServer::LogLine& line : server.Log())
        n += line.strEvent == "part" && line.nType == nType && line.strNote == strNote ? 1 : 0;
    return n;
}

const int INDEX_LIST_ID = 30776;     // the list of 资讯索引
const DWORD INFO_TEXT = 0xFFFF00;    // "资讯前景颜色": yellow

// The information requests of a type for a key ("mtype.code") whose note
// holds the text.
int CountInfo(linktest::QuoteServer& server, unsigned nType, const std::string& strKey, const std::string& strText)
{
    int n = 0;
    for (const linktest::QuoteServer::LogLine& line : server.Log())
        n += line.strEvent == "info" && line.nType == nType && line.strNote.compare(0, strKey.size(), strKey) == 0 &&
                     line.strNote.find(strText) != std::string::npos
                 ? 1
                 : 0;
    return n;
}

struct DescendantSearch
{
    const char* pszClass;
    int nId;
    HWND hFound;
};

BOOL CALLBACK MatchDescendant(HWND h, LPARAM l)
{
    DescendantSearch* p = (DescendantSearch*)l;
    char szClass[64] = {0};
    GetClassNameA(h, szClass, sizeof(szClass));
    std::string strClass(szClass), strWanted(p->pszClass);
    for (char& c : strClass)
        c = (char)tolower((unsigned char)c);
    for (char& c : strWanted)
        c = (char)tolower((unsigned char)c);
    if (strClass.find(strWanted) != std::string::npos && (p->nId < 0 || GetDlgCtrlID(h) == p->nId) &&
        IsWindowVisible(h))
    {
        p->hFound = h;
        return FALSE;
    }
    return TRUE;
}

BOOL CALLBACK MatchNamed(HWND h, LPARAM l)
{
    std::pair<const char*, HWND>* p = (std::pair<const char*, HWND>*)l;
    char szText[64] = {0};
    GetWindowTextA(h, szText, sizeof(szText));
    if (strcmp(szText, p->first) == 0 && IsWindowVisible(h))
    {
        p->second = h;
        return FALSE;
    }
    return TRUE;
}

// A visible window of that name under the window, or null.
HWND VisibleNamed(HWND hParent, const char* pszName)
{
    std::pair<const char*, HWND> search(pszName, NULL);
    EnumChildWindows(hParent, MatchNamed, (LPARAM)&search);
    return search.second;
}

// A visible window whose class holds that name (and of that id, -1 any)
// under the window.
HWND VisibleDescendant(HWND hParent, const char* pszClass, int nId)
{
    DescendantSearch search = {pszClass, nId, NULL};
    EnumChildWindows(hParent, MatchDescendant, (LPARAM)&search);
    return search.hFound;
}

// The visible child of a window with that id (splitter panes carry their
// row and column in it), or null.
HWND ChildWithId(HWND hParent, int nId)
{
    for (HWND h = GetWindow(hParent, GW_CHILD); h != NULL; h = GetWindow(h, GW_HWNDNEXT))
        if (GetDlgCtrlID(h) == nId && IsWindowVisible(h))
            return h;
    return NULL;
}

} // namespace

TEST(InfoPageRun, TheAdvancedInformationPageDrawsTheTrendOfItsSecurity)
{
    std::string strFolder = MakeClientFolder("info-advanced-run");
    ASSERT_TRUE(CopyFileA((testsupport::ModuleFolder() + "ZizeDav.dll").c_str(), (strFolder + "ZizeDav.dll").c_str(),
                          FALSE));
    ASSERT_GT(CopyFolderFiles(strFolder, "SelfDir", "*"), 0);
    ASSERT_EQ(4, CopyFolderFiles(strFolder, "Setting", "*Templ.cfg*"));
    const std::string strProfile = strFolder + "Setting\\Torquelin.ini";
    ASSERT_TRUE(WritePrivateProfileStringA("页面", "缺省页面", "高级资讯", strProfile.c_str()));
    ASSERT_TRUE(WritePrivateProfileStringA("UserData", "LastCode", "990001", strProfile.c_str()));
    linktest::QuoteServer server;
    std::string strError;
    ASSERT_TRUE(server.Start(strError, "--site default=0 --user guest: --write-ini \"" +
                                           linktest::UnixPath(strFolder) + "\""))
        << strError;
    // Accepted logins carry the site's settings text, as every site of the
    // test market does, with the information provider (infopath.ini).
    server.Command("SETTINGS default [站点公共信息]\\n当前版本号=3\\n[资讯路径-模拟资讯]\\n"
                   "上证F10资讯路径=/f10/$jys/$code/index;/f10/$jys/$code/%s;html\\n");
    Program program(strFolder);
    ASSERT_TRUE(program.Start());
    HWND hMain = program.MainWindow();
    ASSERT_NE(hMain, (HWND)NULL);
    ShowWindow(hMain, SW_RESTORE);
    SetWindowPos(hMain, NULL, 0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN),
                 SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_GE(server.Wait("login-ok", 1), 1);
    // The login completes: the start packet of the start-up batch and the
    // market list reach the server.
    EXPECT_TRUE(testsupport::WaitFor([&] { return CountPartsOfType(server, 0x0103) > 0; }, "the start-up batch"));
    EXPECT_TRUE(testsupport::WaitFor([&] { return CountPartsOfType(server, 0x0101) > 0; }, "the market list"));
    // The window tree: the page frame, its outer splitter, the left column's
    // splitter, its lower row: the pane; the pane's largest child: 走势.
    HWND hFrame = NULL, hTrend = NULL;
    ASSERT_TRUE(testsupport::WaitFor([&] {
        for (HWND h : PageFrames(hMain))
        {
            HWND hOuter = ChildWithId(h, PANE_FIRST);
            HWND hLeft = hOuter != NULL ? ChildWithId(hOuter, PANE_FIRST) : NULL;
            HWND hRight = hOuter != NULL ? ChildWithId(hOuter, PANE_FIRST + 1) : NULL;
            HWND hPane2 = hLeft != NULL ? ChildWithId(hLeft, PANE_FIRST + 16) : NULL;
            if (hRight != NULL && hPane2 != NULL)
            {
                hFrame = h;
                hTrend = LargestChild(hPane2);
                return hTrend != NULL;
            }
        }
        return false;
    }, "the page's four panes"));
    // The 走势 pane asks for the page's security's trend.
    EXPECT_TRUE(testsupport::WaitFor([&] { return CountParts(server, 0x0301, "1101.990001") > 0; },
                                     "990001's trend asked for"))
        << [&] {
               std::string strAll;
               for (const linktest::QuoteServer::LogLine& line : server.Log())
                   if (line.strEvent == "part")
                       strAll += std::to_string(line.nType) + ":" + line.strNote + " ";
               return strAll;
           }();
    {
        const Shot main = Capture(hMain);
        if (!main.pixels.empty())
            testsupport::WritePng(strFolder + "main.png", main.pixels.data(), main.nWidth, main.nHeight,
                                  main.nWidth * 4);
    }
    RECT rcTrend;
    GetWindowRect(hTrend, &rcTrend);
    EXPECT_GT(rcTrend.bottom - rcTrend.top, 100);
    // The trend line between the price scale and the percent scale.
    Shot shot;
    ASSERT_TRUE(testsupport::WaitFor([&] {
        shot = Capture(hTrend);
        return shot.nWidth > 120 && shot.CountIn(TREND_LINE, shot.nWidth * 40 / 100, shot.nWidth * 62 / 100) > 40;
    }, "the trend line drawn")) << "white pixels in the plot: "
                                << shot.CountIn(TREND_LINE, shot.nWidth * 40 / 100, shot.nWidth * 62 / 100);
    // 资讯索引 lists the page's security's information titles (the server's
    // five items of 990001) and its newest one is read in 资讯浏览: the two
    // large panes of the right column show the test market's items.
    EXPECT_TRUE(testsupport::WaitFor([&] { return CountInfo(server, 0x0502, "1101.990001", "F10资讯路径") > 0; },
                                     "990001's titles asked for by the index"))
        << [&] {
               std::string strAll;
               for (const linktest::QuoteServer::LogLine& line : server.Log())
                   if (line.strEvent == "info")
                       strAll += std::to_string(line.nType) + ":" + line.strNote + " ";
               return strAll;
           }();
    HWND hIndexList = NULL;
    ASSERT_TRUE(testsupport::WaitFor([&] {
        hIndexList = VisibleDescendant(hFrame, "SysListView32", INDEX_LIST_ID);
        return hIndexList != NULL && SendMessageA(hIndexList, LVM_GETITEMCOUNT, 0, 0) == 5;
    }, "the index's five rows")) << (hIndexList != NULL ? SendMessageA(hIndexList, LVM_GETITEMCOUNT, 0, 0) : -1);
    EXPECT_EQ(0, SendMessageA(hIndexList, LVM_GETNEXTITEM, (WPARAM)-1, LVNI_SELECTED));
    EXPECT_TRUE(testsupport::WaitFor([&] { return CountInfo(server, 0x0503, "1101.990001", "") > 0; },
                                     "the newest item's text asked for"));
    // A plain item shows in the text pane; an HTML item (the server's newest
    // is one) in the page's web view "[个股资料]", in the same colours.
    HWND hText = NULL, hWeb = NULL;
    EXPECT_TRUE(testsupport::WaitFor([&] {
        hText = VisibleDescendant(hFrame, "richedit", -1);
        if (hText != NULL)
        {
            const Shot text = Capture(hText);
            if (text.CountIn(INFO_TEXT, 0, text.nWidth) > 100)
                return true;
        }
        hWeb = VisibleNamed(hFrame, "[个股资料]");
        if (hWeb == NULL)
            return false;
        const Shot page = Capture(hWeb);
        return page.CountIn(INFO_TEXT, 0, page.nWidth) > 100;
    }, "the item's text or page in 资讯浏览"))
        << (hText != NULL ? "a text pane without text" : hWeb != NULL ? "a web view without a page" : "neither pane");
    {
        // The rows are written in the information text colour on the
        // information background.
        Shot rows;
        EXPECT_TRUE(testsupport::WaitFor([&] {
            rows = Capture(hIndexList);
            return rows.nWidth > 100 && rows.CountIn(INFO_TEXT, 0, rows.nWidth) > 200;
        }, "the index rows drawn")) << rows.CountIn(INFO_TEXT, 0, rows.nWidth);
    }
    const Shot page = Capture(hFrame);
    if (!page.pixels.empty())
        testsupport::WritePng(strFolder + "advanced-information-page.png", page.pixels.data(), page.nWidth,
                              page.nHeight, page.nWidth * 4);
    // The next request round (the page's requests made anew, as the program
    // refreshes its page): the index asks for the same titles, the item
    // shown is asked for again and 资讯浏览 still shows it.
    const int nTextsAsked = CountInfo(server, 0x0503, "1101.990001", "");
    const int nListsAsked = CountInfo(server, 0x0502, "1101.990001", "F10资讯路径");
    const UINT nGetPimMain = RegisterWindowMessageA("PIM_GET_PIMMAIN");
    PostMessageA(hFrame, nGetPimMain, nGetPimMain + 102, 0);
    EXPECT_TRUE(testsupport::WaitFor([&] { return CountInfo(server, 0x0502, "1101.990001", "F10资讯路径") > nListsAsked; },
                                     "the titles asked for again"));
    EXPECT_TRUE(testsupport::WaitFor([&] { return CountInfo(server, 0x0503, "1101.990001", "") > nTextsAsked; },
                                     "the item shown asked for again"));
    int nStill = 0;
    EXPECT_TRUE(testsupport::WaitFor([&] {
        // Shown three times in a row: a pane emptied for a moment and
        // filled again by the answer passes, one left blank does not.
        HWND hShown = hWeb != NULL ? VisibleNamed(hFrame, "[个股资料]") : VisibleDescendant(hFrame, "richedit", -1);
        const Shot again = hShown != NULL ? Capture(hShown) : Shot();
        nStill = again.CountIn(INFO_TEXT, 0, again.nWidth) > 100 ? nStill + 1 : 0;
        return nStill >= 3;
    }, "the item still shown after the round"))
        << (hWeb != NULL ? "the HTML item's page" : "the text pane");
    {
        const Shot after = Capture(hFrame);
        if (!after.pixels.empty())
            testsupport::WritePng(strFolder + "advanced-information-page-round2.png", after.pixels.data(),
                                  after.nWidth, after.nHeight, after.nWidth * 4);
    }
    EXPECT_EQ(program.Close(hMain), 0u);
}
