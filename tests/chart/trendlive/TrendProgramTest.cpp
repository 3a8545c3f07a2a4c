// The trend page in the running program: Torqu.exe logs in at the test quote
// server, a security chosen with the keyboard wizard opens its page, whose
// trend page asks for the day's trend (0x0301, requester the page, the key in the
// head and as payload) and paints it on black: the price line white, the
// average line yellow, the volume bars yellow (rising) and cyan (falling).
// A minute the server pushes extends the price line to the right.
#include "market/LinkTestSupport.h"
#include <gtest/gtest.h>
#include "app/program/ProgramRun.h"
#include "support/WindowCapture.h"
#include "support/PngWriter.h"
#include "support/Waits.h"
#include <cstring>
#include <functional>
#include <sstream>
#include <vector>

using namespace programrun;

namespace {

std::vector<HWND> PageFrames(HWND hMain)
{
    std::vector<HWND> frames;
    HWND hClient = FindWindowExA(hMain, NULL, "MDIClient", NULL);
    for (HWND h = hClient != NULL ? GetWindow(hClient, GW_CHILD) : NULL; h != NULL; h = GetWindow(h, GW_HWNDNEXT))
        frames.push_back(h);
    return frames;
}

HWND WizardPopup(DWORD dwProcessId)
{
    HWND hPopup = NULL;
    while ((hPopup = FindWindowExA(NULL, hPopup, "ZizeDavWizard", NULL)) != NULL)
    {
        DWORD dwPid = 0;
        GetWindowThreadProcessId(hPopup, &dwPid);
        if (dwPid == dwProcessId)
            return hPopup;
    }
    return NULL;
}

std::string TextOf(HWND hWnd)
{
    char szText[256] = "";
    SendMessageTimeoutA(hWnd, WM_GETTEXT, sizeof(szText), (LPARAM)szText, SMTO_BLOCK, testsupport::WAIT_DEADLINE,
                        NULL);
    return szText;
}

// Chooses the code in the wizard of the page frame and presses Enter.
bool OpenWithWizard(DWORD dwProcessId, HWND hPage, const char* pszCode)
{
    HWND hPopup = NULL;
    return testsupport::WaitFor([&] {
        hPopup = WizardPopup(dwProcessId);
        if (hPopup == NULL || !IsWindowVisible(hPopup))
        {
            PostMessageA(hPage, WM_CHAR, pszCode[0], 1);
            const char szTyped[2] = {pszCode[0], '\0'};
            if (!testsupport::WaitFor([&] {
                    return (hPopup = WizardPopup(dwProcessId)) != NULL && IsWindowVisible(hPopup) &&
                           TextOf(GetDlgItem(hPopup, 100)) == szTyped;
                }, "the wizard showing the typed digit"))
                return false;
        }
        HWND hEdit = GetDlgItem(hPopup, 100);
        HWND hList = GetDlgItem(hPopup, 101);
        SendMessageA(hEdit, WM_SETTEXT, 0, (LPARAM)pszCode);
        SendMessageA(hPopup, WM_COMMAND, MAKEWPARAM(100, EN_CHANGE), (LPARAM)hEdit);
        const int nCount = (int)SendMessageA(hList, LB_GETCOUNT, 0, 0);
        // Items are read as wide text: the popup's list answers in UTF-16.
        const std::wstring strWanted(pszCode, pszCode + strlen(pszCode));
        for (int i = 0; i < nCount; i++)
        {
            wchar_t szItem[128] = L"";
            if ((int)SendMessageW(hList, LB_GETTEXTLEN, i, 0) >= (int)(sizeof(szItem) / sizeof(szItem[0])))
                continue;
            SendMessageW(hList, LB_GETTEXT, i, (LPARAM)szItem);
            if (std::wstring(szItem).compare(0, strWanted.size() + 1, strWanted + L" ") == 0)
            {
                SendMessageA(hList, LB_SETCURSEL, i, 0);
                PostMessageA(hEdit, WM_KEYDOWN, VK_RETURN, 0);
                return true;
            }
        }
        return false;   // the market list is still on its way
    }, std::string("the wizard listing ") + pszCode);
}

// The composite parts the server received: "site conn type length byte2 requester timed".
std::vector<std::vector<std::string>> Parts(linktest::QuoteServer& server)
{
    std::string strAnswer = server.Command("PARTS default");
    std::vector<std::vector<std::string>> parts;
    size_t nAt = strAnswer.find(' ', 6);
    if (nAt == std::string::npos)
        return parts;
    std::stringstream items(strAnswer.substr(nAt + 1));
    std::string strItem;
    while (std::getline(items, strItem, '|'))
    {
        std::stringstream words(strItem);
        std::vector<std::string> fields;
        for (std::string strWord; words >> strWord;)
            fields.push_back(strWord);
        if (fields.size() >= 7)
            parts.push_back(fields);
    }
    return parts;
}

// The pixels of a window as it shows on the screen.
struct Shot
{
    int nWidth = 0, nHeight = 0;
    std::vector<DWORD> pixels;   // 0x00RRGGBB
    DWORD At(int x, int y) const { return pixels[(size_t)y * nWidth + x]; }
    int Count(DWORD dwColor) const
    {
        int n = 0;
        for (DWORD dw : pixels)
            n += dw == dwColor ? 1 : 0;
        return n;
    }
    // The rightmost column holding the colour (-1 when none).
    // The rightmost pixel of the colour outside the rows it fills more than
    // half of (the white divider bars span the page).
    int RightmostOf(DWORD dwColor) const
    {
        std::vector<bool> bar(nHeight, false);
        for (int y = 0; y < nHeight; y++)
        {
            int n = 0;
            for (int x = 0; x < nWidth; x++)
                n += At(x, y) == dwColor;
            bar[y] = n > nWidth / 2;
        }
        for (int x = nWidth - 1; x >= 0; x--)
            for (int y = 0; y < nHeight; y++)
                if (!bar[y] && At(x, y) == dwColor)
                    return x;
        return -1;
    }
};

// What the screen shows of the window (another process's window: its own
// window DC would read nothing here).
Shot Capture(HWND hWnd)
{
    Shot shot;
    shot.pixels = testsupport::CaptureWindow(hWnd, true, shot.nWidth, shot.nHeight);
    return shot;
}

struct LargestSearch
{
    HWND hBest;
    long lArea;
};

BOOL CALLBACK TakeLarger(HWND hWnd, LPARAM lParam)
{
    LargestSearch* pSearch = (LargestSearch*)lParam;
    RECT rc;
    if (IsWindowVisible(hWnd) && GetWindowRect(hWnd, &rc))
    {
        const long lArea = (long)(rc.right - rc.left) * (rc.bottom - rc.top);
        if (lArea >= pSearch->lArea)
        {
            pSearch->lArea = lArea;
            pSearch->hBest = hWnd;
        }
    }
    return TRUE;
}

// The largest visible descendant window of the frame: the page's view.
HWND LargestChild(HWND hFrame)
{
    LargestSearch search = {NULL, 0};
    EnumChildWindows(hFrame, TakeLarger, (LPARAM)&search);
    return search.hBest;
}

const DWORD PRICE_WHITE = 0xFFFFFF;
const DWORD AVERAGE_YELLOW = 0xFFFF54;
const DWORD FALLING_CYAN = 0x00FFFF;

} // namespace

TEST(TrendLive, ASecuritysTrendPageAsksForItsDayPaintsItAndGrowsWithAPushedMinute)
{
    std::string strFolder = MakeClientFolder("trend-live");
    ASSERT_TRUE(CopyFileA((testsupport::ModuleFolder() + "ZizeDav.dll").c_str(), (strFolder + "ZizeDav.dll").c_str(),
                          FALSE));
    linktest::QuoteServer server;
    std::string strError;
    ASSERT_TRUE(server.Start(strError, "--site default=0 --user guest: --write-ini \"" +
                                           linktest::UnixPath(strFolder) + "\""))
        << strError;
    server.Command("SETTINGS default [站点公共信息]\\n当前版本号=3\\n");
    EXPECT_EQ("OK", server.Command("TRENDCLOCK 120"));
    Program program(strFolder);
    ASSERT_TRUE(program.Start());
    HWND hMain = program.MainWindow();
    ASSERT_NE(hMain, (HWND)NULL);
    EXPECT_GE(server.Wait("login-ok", 1), 1);
    ASSERT_TRUE(testsupport::WaitFor([&] { return !PageFrames(hMain).empty(); }, "a page frame"));
    // The quote board reloads its page once the market tables came (its
    // 0x0201); a request cycle of the program answers only its newest
    // request, so the security is chosen after that.
    EXPECT_TRUE(testsupport::WaitFor([&] {
        for (const auto& part : Parts(server))
            if (part[2] == "0201")
                return true;
        return false;
    }, "the quote board's 0x0201"));
    ASSERT_TRUE(OpenWithWizard(program.Id(), PageFrames(hMain)[0], "990001")) << server.Command("PARTS default");

    // The page's day request: 28 bytes, requester not 0.
    std::vector<std::string> request;
    testsupport::WaitFor([&] {
        for (const auto& part : Parts(server))
            if (part[2] == "0301")
                request = part;
        return !request.empty();
    }, "the page's day request");
    if (request.empty())
    {
        Shot main = Capture(hMain);
        testsupport::WritePng(strFolder + "main.png", main.pixels.data(), main.nWidth, main.nHeight, main.nWidth * 4);
        PostMessageA(hMain, WM_CLOSE, 0, 0);
        EXPECT_EQ(program.WaitExit(), 0u);
        FAIL() << "the security's page opened no trend page (see main.png): " << server.Command("PARTS default");
    }
    EXPECT_EQ("28", request[3]);
    EXPECT_NE("0", request[5]);
    EXPECT_EQ("TRENDKEYS 1", server.Command("TRENDKEYS"));

    // The answer paints: white price line, yellow average and rising bars, cyan falling bars.
    HWND hFrame = NULL;
    for (HWND h : PageFrames(hMain))
        if (IsWindowVisible(h))
            hFrame = hFrame == NULL ? h : hFrame;
    ASSERT_NE(hFrame, (HWND)NULL);
    HWND hView = LargestChild(hFrame);
    ASSERT_NE(hView, (HWND)NULL);
    Shot before;
    EXPECT_TRUE(testsupport::WaitFor([&] {
        before = Capture(hView);
        return before.Count(PRICE_WHITE) > 100 && before.Count(AVERAGE_YELLOW) > 100 &&
               before.Count(FALLING_CYAN) > 20;
    }, "the trend painted")) << "white " << before.Count(PRICE_WHITE) << " yellow " << before.Count(AVERAGE_YELLOW) << " cyan "
               << before.Count(FALLING_CYAN);
    EXPECT_GT(before.Count(0), before.nWidth * before.nHeight / 2) << "a black page";
    testsupport::WritePng(strFolder + "trend-page.png", before.pixels.data(), before.nWidth, before.nHeight, before.nWidth * 4);

    // A pushed minute extends the price line by one point.
    const int nRightBefore = before.RightmostOf(PRICE_WHITE);
    EXPECT_EQ("OK 1", server.Command("TRENDPUSH default minute"));
    Shot after;
    EXPECT_TRUE(testsupport::WaitFor([&] {
        after = Capture(hView);
        return after.RightmostOf(PRICE_WHITE) > nRightBefore;
    }, "the price line to grow")) << nRightBefore << " -> " << after.RightmostOf(PRICE_WHITE);
    EXPECT_LT(after.RightmostOf(PRICE_WHITE), nRightBefore + 12) << "one point, not more";
    EXPECT_TRUE(program.Running());

    PostMessageA(hMain, WM_CLOSE, 0, 0);
    EXPECT_EQ(program.WaitExit(), 0u);
}
