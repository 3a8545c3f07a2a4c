// 发送反馈意见 (28793) in the running program: each 提交 sends one feedback
// request (0x0C14) with the version line, the kind, the local time and the
// text to the test server, which logs its text; the text box empties each
// time and the dialog stays open.
#include "market/LinkTestSupport.h"
#include <gtest/gtest.h>
#include "ProgramRun.h"
#include "support/RealClick.h"

#include <regex>

using namespace programrun;

namespace {

::testing::AssertionResult ClickItem(HWND hDlg, int nID)
{
    HWND hItem = GetDlgItem(hDlg, nID);
    if (hItem == NULL)
        return ::testing::AssertionFailure() << "no item " << nID;
    return testsupport::ClickWhenReady(hItem, [hItem](POINT& pt) {
        RECT rc;
        GetWindowRect(hItem, &rc);
        pt = { rc.left + 8, (rc.top + rc.bottom) / 2 };
        return true;
    }, "item " + std::to_string(nID));
}

// Small letters typed with the keyboard, one key at a time.
void TypeLetters(const std::string& strText)
{
    for (char c : strText)
        for (DWORD dwFlags : { (DWORD)0, (DWORD)KEYEVENTF_KEYUP })
        {
            INPUT key = {};
            key.type = INPUT_KEYBOARD;
            key.ki.wVk = (WORD)toupper((unsigned char)c);
            key.ki.wScan = (WORD)MapVirtualKeyA(key.ki.wVk, 0);
            key.ki.dwFlags = dwFlags;
            SendInput(1, &key, sizeof(INPUT));
        }
}

// The text of an edit of the program (GetWindowText of another process's
// window reads no edit's text: the edit is asked).
std::string EditText(HWND hEdit)
{
    char sz[256] = "";
    DWORD_PTR dwResult = 0;
    SendMessageTimeoutA(hEdit, WM_GETTEXT, sizeof(sz), (LPARAM)sz, SMTO_BLOCK, testsupport::WAIT_DEADLINE, &dwResult);
    return sz;
}

struct DialogSearch
{
    DWORD dwProcessId;
    HWND hFound;
};

BOOL CALLBACK FindFeedback(HWND hWnd, LPARAM lParam)
{
    DialogSearch* pSearch = (DialogSearch*)lParam;
    DWORD dwPid = 0;
    GetWindowThreadProcessId(hWnd, &dwPid);
    if (dwPid == pSearch->dwProcessId && IsWindowVisible(hWnd) && WindowText(hWnd) == "用户反馈")
    {
        pSearch->hFound = hWnd;
        return FALSE;
    }
    return TRUE;
}

HWND FeedbackDialog(DWORD dwProcessId)
{
    DialogSearch search = { dwProcessId, NULL };
    EnumWindows(FindFeedback, (LPARAM)&search);
    return search.hFound;
}

std::vector<std::string> FeedbackNotes(linktest::QuoteServer& server)
{
    std::vector<std::string> notes;
    for (const linktest::QuoteServer::LogLine& line : server.Log())
        if (line.strEvent == "feedback")
            notes.push_back(line.strNote);
    return notes;
}

} // namespace

TEST(FeedbackRun, EachSubmissionSendsOneRequestAndEmptiesTheText)
{
    std::string strFolder = MakeClientFolder("feedback");
    linktest::QuoteServer server;
    std::string strError;
    ASSERT_TRUE(server.Start(strError, "--site default=0 --user guest: --write-ini \"" +
                                           linktest::UnixPath(strFolder) + "\""))
        << strError;
    Program program(strFolder);
    ASSERT_TRUE(program.Start());
    HWND hMain = program.MainWindow();
    ASSERT_NE(hMain, (HWND)NULL);
    ASSERT_GE(server.Wait("login-ok", 1), 1);

    PostMessageA(hMain, WM_COMMAND, 28793, 0);
    HWND hDlg = NULL;
    ASSERT_TRUE(testsupport::WaitFor([&] { return (hDlg = FeedbackDialog(program.Id())) != NULL; }, "用户反馈"));
    EXPECT_EQ(BST_CHECKED, IsDlgButtonChecked(hDlg, 1000)) << "我要建议 at first";
    HWND hEdit = GetDlgItem(hDlg, 1004);

    struct Case
    {
        int nKind;                // radio clicked first, 0: as it is
        const char* pszText;
        const char* pszKindText;
    };
    const Case cases[] = {
        { 0, "abc", "我要建议" },
        { 1002, "xyz", "报告BUG" },
    };
    int nSent = 0;
    for (const Case& c : cases)
    {
        if (c.nKind != 0)
        {
            ASSERT_TRUE(ClickItem(hDlg, c.nKind));
            ASSERT_TRUE(testsupport::WaitFor([&] { return IsDlgButtonChecked(hDlg, c.nKind) == BST_CHECKED; },
                                             "the kind chosen"));
        }
        ASSERT_TRUE(ClickItem(hDlg, 1004));
        ASSERT_TRUE(testsupport::WaitFor([&] {
            GUITHREADINFO info = { sizeof(info) };
            return GetGUIThreadInfo(GetWindowThreadProcessId(hDlg, NULL), &info) && info.hwndFocus == hEdit;
        }, "the focus in the text"));
        TypeLetters(c.pszText);
        ASSERT_TRUE(testsupport::WaitFor([&] { return EditText(hEdit) == c.pszText; }, "the text typed"))
            << "the text is \"" << EditText(hEdit) << "\"";
        ASSERT_TRUE(ClickItem(hDlg, IDOK));
        nSent++;
        ASSERT_EQ(nSent, server.Wait("feedback", nSent)) << c.pszText;
        EXPECT_TRUE(testsupport::WaitFor([&] { return EditText(hEdit).empty(); }, "the text emptied"));
        EXPECT_TRUE(IsWindowVisible(hDlg)) << "the dialog stays open";
    }

    const std::vector<std::string> notes = FeedbackNotes(server);
    ASSERT_EQ(2u, notes.size());
    for (size_t i = 0; i < notes.size(); i++)
    {
        // heading \r\n kind \r\n time \r\n text \r\n\r\n\r\n\r\n (line ends as
        // the server logs them); the texts are GBK, so only the ASCII time is
        // matched as a pattern.
        const std::string& strNote = notes[i];
        const std::string strHead = "客户端主程序(Torqu.exe) ";
        EXPECT_EQ(0u, strNote.find(strHead)) << strNote;
        const std::string strKind = std::string("\\r\\n") + cases[i].pszKindText + "\\r\\n";
        const size_t nKind = strNote.find(strKind);
        ASSERT_NE(std::string::npos, nKind) << strNote;
        const std::string strTail = std::string("\\r\\n") + cases[i].pszText + "\\r\\n\\r\\n\\r\\n\\r\\n";
        ASSERT_GE(strNote.size(), strTail.size());
        EXPECT_EQ(strTail, strNote.substr(strNote.size() - strTail.size())) << strNote;
        const size_t nTime = nKind + strKind.size();
        const std::string strTime = strNote.substr(nTime, strNote.size() - strTail.size() - nTime);
        EXPECT_TRUE(std::regex_match(strTime, std::regex("[0-9]{4}/[0-9]{2}/[0-9]{2}-[0-9]{2}:[0-9]{2}:[0-9]{2}")))
            << strTime;
    }
    PostMessageA(hDlg, WM_COMMAND, IDCANCEL, 0);
    EXPECT_TRUE(testsupport::WaitFor([&] { return !IsWindow(hDlg); }, "the dialog closed"));
    EXPECT_EQ(0u, program.Close(hMain));
}
