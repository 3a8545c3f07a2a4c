// The close prompt "关闭提示": its countdown from the waiting time, the end
// as 确定 at the last tick (ticks given by the test), its box; and the page
// frame's grade prompt with a text (sub-command 109), which shows it unless
// [GradeAutoUpdatePrompt] AutoUpdatePrompt says not to, keeps the box's
// state there and goes on to the grade wizard after 确定.
#include <gtest/gtest.h>
#include "TestMainFrame.h"
#include "PageFrameCleanup.h"
#include "app/DlgTimedPrompt.h"
#include "base/IniFile.h"
#include "base/RegisteredMessages.h"
#include "datastore/DataPaths.h"
#include "pages/AccountHooks.h"
#include "pages/KqChildFrame.h"
#include "pages/KqControlApp.h"
#include "pages/PageCommandHooks.h"
#include "support/RealClick.h"
#include "support/Waits.h"

#include <functional>
#include <string>
#include <vector>

namespace {

std::string TextOf(HWND hWnd)
{
    char sz[512] = "";
    ::GetWindowTextA(hWnd, sz, sizeof(sz));
    return sz;
}

// Steps run from a thread timer while the prompt's modal loop runs: each
// tick finds the visible "关闭提示" of this thread and runs the current
// step, which says whether it is done.
class PromptScript
{
public:
    explicit PromptScript(std::vector<std::function<bool(HWND)>> steps) : m_steps(steps)
    {
        s_pActive = this;
        m_nTimer = ::SetTimer(NULL, 0, 30, TimerProc);
    }
    ~PromptScript()
    {
        ::KillTimer(NULL, m_nTimer);
        s_pActive = NULL;
    }
    size_t m_nDone = 0;
    int m_nSeen = 0;

private:
    std::vector<std::function<bool(HWND)>> m_steps;
    UINT_PTR m_nTimer;
    static PromptScript* s_pActive;
    static BOOL CALLBACK Find(HWND hWnd, LPARAM lParam)
    {
        if (::IsWindowVisible(hWnd) && TextOf(hWnd) == "关闭提示")
        {
            *(HWND*)lParam = hWnd;
            return FALSE;
        }
        return TRUE;
    }
    static void CALLBACK TimerProc(HWND, UINT, UINT_PTR, DWORD)
    {
        PromptScript* p = s_pActive;
        if (p == NULL || p->m_nDone >= p->m_steps.size())
            return;
        HWND hDlg = NULL;
        ::EnumThreadWindows(::GetCurrentThreadId(), Find, (LPARAM)&hDlg);
        if (hDlg == NULL)
            return;
        p->m_nSeen++;
        if (p->m_steps[p->m_nDone](hDlg))
            p->m_nDone++;
    }
};
PromptScript* PromptScript::s_pActive = NULL;

std::function<bool(HWND)> ClickItem(int nID)
{
    return [nID](HWND hDlg) {
        HWND hItem = ::GetDlgItem(hDlg, nID);
        EXPECT_TRUE(testsupport::ClickWhenReady(hItem, [hItem](POINT& pt) {
            RECT rc;
            ::GetWindowRect(hItem, &rc);
            pt = { rc.left + 6, (rc.top + rc.bottom) / 2 };
            return true;
        }, "item " + std::to_string(nID)));
        return true;
    };
}

std::function<bool(HWND)> WaitChecked(int nID)
{
    return [nID](HWND hDlg) { return ::IsDlgButtonChecked(hDlg, nID) == BST_CHECKED; };
}

std::function<bool(HWND)> Tick(int nTimer = TIMED_PROMPT_TIMER)
{
    return [nTimer](HWND hDlg) {
        ::SendMessage(hDlg, WM_TIMER, nTimer, 0);
        return true;
    };
}

std::function<bool(HWND)> ExpectText(const std::string& strExpected)
{
    return [strExpected](HWND hDlg) {
        EXPECT_EQ(strExpected, TextOf(::GetDlgItem(hDlg, IDC_TIMED_TEXT)));
        return true;
    };
}

char szForeign[] = "不是本线程的文字";
int g_nWizardRuns = 0;
void CountWizard() { g_nWizardRuns++; }

} // namespace

TEST(TimedPrompt, CountsDownFromTheWaitingTimeAndEndsAsOkAtTheLastTick)
{
    {
        CDlgTimedPrompt dialog("请更新", 1000000, NULL);
        PromptScript script({ ExpectText("请更新\r\n\r\n等待时间: 1000 秒"),
                              Tick(7),   // another timer changes nothing
                              ExpectText("请更新\r\n\r\n等待时间: 1000 秒"), Tick(),
                              ExpectText("请更新\r\n\r\n等待时间: 999 秒"), ClickItem(IDCANCEL) });
        EXPECT_EQ(IDCANCEL, dialog.DoModal());
        EXPECT_EQ(6u, script.m_nDone);
        EXPECT_EQ(0, dialog.m_nDontShowAgain);
        EXPECT_EQ(-1, dialog.m_nTimerId) << "the timer stops with the window";
    }
    {
        CDlgTimedPrompt dialog("快到了", 3000, NULL);
        PromptScript script({ ExpectText("快到了\r\n\r\n等待时间: 3 秒"), ClickItem(IDC_TIMED_DONT_SHOW),
                              WaitChecked(IDC_TIMED_DONT_SHOW), Tick(), Tick(),
                              ExpectText("快到了\r\n\r\n等待时间: 1 秒"), Tick() });
        EXPECT_EQ(IDOK, dialog.DoModal()) << "the last tick ends it as 确定";
        EXPECT_EQ(7u, script.m_nDone);
        EXPECT_EQ(1, dialog.m_nDontShowAgain);
        EXPECT_EQ(0, dialog.m_nSecondsLeft);
    }
}

class GradeTextPrompt : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_pMain = OpenTestMainFrame();
        ASSERT_NE(s_pMain, (CMainFrame*)NULL);
    }
    static void TearDownTestSuite()
    {
        DestroyAllPageFrames(s_pMain);
        // No longer the application's main window: its end posts no quit.
        GetVelmoranApp()->m_pMainWnd = NULL;
        s_pMain->DestroyWindow();
    }
    void SetUp() override
    {
        InstallTimedPrompt();
        m_savedWizard = g_pfnRunGradeWizard;
        g_pfnRunGradeWizard = &CountWizard;
        g_nWizardRuns = 0;
        ::WritePrivateProfileStringA("GradeAutoUpdatePrompt", NULL, NULL, (LPCSTR)GetAppProfilePath());
        m_pFrame = CreatePageFrame(26201, 1, NULL, NULL, NULL);
        ASSERT_NE(m_pFrame, (CKqChildFrame*)NULL);
    }
    void TearDown() override
    {
        g_pfnRunGradeWizard = m_savedWizard;
        DestroyAllPageFrames(s_pMain);
    }
    void Send109(const char* pszText)
    {
        m_pFrame->SendMessage(g_nMsgGetPimMain, g_nMsgGetPimMain + 109, (LPARAM)_strdup(pszText));
    }
    static int Key()
    {
        return GetIniInt("GradeAutoUpdatePrompt", "AutoUpdatePrompt", -1, GetAppProfilePath());
    }

    static CMainFrame* s_pMain;
    CKqChildFrame* m_pFrame = NULL;
    RunGradeWizardFn m_savedWizard = NULL;
};
CMainFrame* GradeTextPrompt::s_pMain = NULL;

TEST_F(GradeTextPrompt, ShowsTheTextKeepsTheBoxAndGoesOnToTheWizardAfterOk)
{
    struct Case
    {
        bool bTick;
        int nButton;
        int nKey;
        int nWizardRuns;
    };
    const Case cases[] = {
        { false, IDOK, 0, 1 },       // 确定: on to the wizard, which asks again
        { false, IDCANCEL, 0, 0 },   // 取消: no wizard
        { true, IDCANCEL, 1, 0 },
        { true, IDOK, 1, 0 },        // the wizard reads the key set now
    };
    for (const Case& c : cases)
    {
        ::WritePrivateProfileStringA("GradeAutoUpdatePrompt", NULL, NULL, (LPCSTR)GetAppProfilePath());
        g_nWizardRuns = 0;
        std::vector<std::function<bool(HWND)>> steps = { ExpectText("新的资讯等级已开通\r\n\r\n等待时间: 1000 秒") };
        if (c.bTick)
        {
            steps.push_back(ClickItem(IDC_TIMED_DONT_SHOW));
            steps.push_back(WaitChecked(IDC_TIMED_DONT_SHOW));
        }
        steps.push_back(ClickItem(c.nButton));
        PromptScript script(steps);
        Send109("新的资讯等级已开通");
        EXPECT_EQ(steps.size(), script.m_nDone) << "tick " << c.bTick << ", button " << c.nButton;
        EXPECT_EQ(c.nKey, Key()) << "tick " << c.bTick << ", button " << c.nButton;
        EXPECT_EQ(c.nWizardRuns, g_nWizardRuns) << "tick " << c.bTick << ", button " << c.nButton;
    }

    // With the key set, the next 109 shows nothing and writes 1 back.
    PromptScript none({ ClickItem(IDOK) });
    Send109("再次提示");
    // A prompt shows within the message or from what it posted.
    EXPECT_TRUE(testsupport::PumpThroughQueue());
    EXPECT_EQ(0, none.m_nSeen);
    EXPECT_EQ(1, Key());
}

TEST_F(GradeTextPrompt, ATextFromAnotherThreadIsNotReadAndANullOneIsTheWizardPrompt)
{
    // An address sent from another thread (or program) is not this
    // frame's to read or free: nothing shows.
    PromptScript none({ ClickItem(IDOK) });
    struct Sender
    {
        static DWORD WINAPI Run(LPVOID pFrame)
        {
            DWORD_PTR dwResult = 0;
            ::SendMessageTimeoutA((HWND)pFrame, g_nMsgGetPimMain, g_nMsgGetPimMain + 109, (LPARAM)szForeign,
                                  SMTO_BLOCK, testsupport::WAIT_DEADLINE, &dwResult);
            return 0;
        }
    };
    HANDLE hSender = ::CreateThread(NULL, 0, Sender::Run, m_pFrame->m_hWnd, 0, NULL);
    ASSERT_NE((HANDLE)NULL, hSender);
    // This thread answers the sent message while it waits for the sender.
    while (::MsgWaitForMultipleObjects(1, &hSender, FALSE, testsupport::WAIT_DEADLINE, QS_ALLINPUT) != WAIT_OBJECT_0)
    {
        MSG msg;
        while (::PeekMessage(&msg, NULL, 0, 0, PM_REMOVE))
            ::DispatchMessage(&msg);
    }
    ::CloseHandle(hSender);
    // The sent message has been answered; what it posted has been handled.
    EXPECT_TRUE(testsupport::PumpThroughQueue());
    EXPECT_EQ(0, none.m_nSeen);
    EXPECT_EQ(std::string("不是本线程的文字"), szForeign);
    EXPECT_EQ(-1, Key()) << "nothing written";

    // A null text: the grade wizard's prompt as sub-command 108.
    m_pFrame->SendMessage(g_nMsgGetPimMain, g_nMsgGetPimMain + 109, 0);
    EXPECT_EQ(1, g_nWizardRuns);
}
