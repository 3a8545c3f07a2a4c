// The notice window's own thread: ShowPrompt returns at once, the window
// shows on another thread about a second later with the last text given
// meanwhile, later texts replace the text of the same window (shown again
// when it was hidden), and once the user has closed it the next text opens
// a new window.
#include "InfoTreeFixture.h"
#include "info/popups/DlgPrompt.h"
#include "info/popups/OpenPromptThread.h"
#include "fw/RichEditCtrl.h"
#include "support/Waits.h"

namespace {

std::string NoticeText(HWND hWindow)
{
    char szText[1024] = "";
    DWORD_PTR dwResult = 0;
    SendMessageTimeoutA(GetDlgItem(hWindow, IDC_NOTICE_TEXT), WM_GETTEXT, sizeof(szText), (LPARAM)szText, SMTO_BLOCK,
                        testsupport::WAIT_DEADLINE, &dwResult);
    return szText;
}

// The notice window once it shows the text.
HWND WaitForNotice(const std::string& strText)
{
    HWND hWindow = NULL;
    EXPECT_TRUE(testsupport::WaitFor([&] {
        hWindow = GetPromptWindow();
        return hWindow != NULL && IsWindowVisible(hWindow) && NoticeText(hWindow) == strText;
    }, "the notice window showing " + strText));
    return hWindow;
}

void CloseNotice(HWND hWindow)
{
    PostMessageA(hWindow, WM_COMMAND, IDOK, 0);
    EXPECT_TRUE(testsupport::WaitFor([&] { return GetPromptWindow() == NULL; }, "the notice thread to end"));
}

} // namespace

TEST(PromptThread, ShowsTheLastTextOnItsOwnThreadAndStartsAnewAfterTheUserClosedIt)
{
    AfxInitRichEdit2();
    // Two texts before the window shows: only the second one is seen.
    ShowPrompt("第一条公告");
    ShowPrompt("第二条公告");
    HWND hWindow = WaitForNotice("第二条公告");
    ASSERT_NE(hWindow, (HWND)NULL);
    EXPECT_NE(GetWindowThreadProcessId(hWindow, NULL), GetCurrentThreadId());

    // A text while it shows: the same window, the new text.
    ShowPrompt("第三条公告");
    EXPECT_EQ(WaitForNotice("第三条公告"), hWindow);

    // Hidden but alive: shown again with the new text.
    ShowWindowAsync(hWindow, SW_HIDE);
    EXPECT_TRUE(testsupport::WaitFor([&] { return !IsWindowVisible(hWindow); }, "the window to hide"));
    ShowPrompt("第四条公告");
    EXPECT_EQ(WaitForNotice("第四条公告"), hWindow);

    // Closed by the user: the next text opens a new window on a new thread.
    const DWORD dwFirstThread = GetWindowThreadProcessId(hWindow, NULL);
    CloseNotice(hWindow);
    ShowPrompt("第五条公告");
    HWND hNew = WaitForNotice("第五条公告");
    ASSERT_NE(hNew, (HWND)NULL);
    EXPECT_NE(GetWindowThreadProcessId(hNew, NULL), dwFirstThread);
    CloseNotice(hNew);
}
