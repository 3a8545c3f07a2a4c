// The self-closing message box: its countdown line, its result when the
// time closes it and when the user does, and two boxes at once. A watcher
// thread reads what each box shows while the box runs on the test thread.
// The boxes count by a clock that steps one second at each reading of a
// thread, so a tick the busy machine delays still reads the next second.
#include "controls/ControlsTest.h"
#include "controls/TimedMessageBox.h"
#include "support/Waits.h"
#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

CONTROLS_TEST_APP()

namespace {

struct BoxFind
{
    DWORD dwThread;
    const char* pszCaption;
    HWND hFound;
};

BOOL CALLBACK FindBoxProc(HWND hWnd, LPARAM lParam)
{
    BoxFind* pFind = (BoxFind*)lParam;
    char szTitle[128] = "";
    GetWindowTextA(hWnd, szTitle, sizeof(szTitle));
    if (GetWindowThreadProcessId(hWnd, NULL) == pFind->dwThread && IsWindowVisible(hWnd) &&
        lstrcmpA(szTitle, pFind->pszCaption) == 0)
    {
        pFind->hFound = hWnd;
        return FALSE;
    }
    return TRUE;
}

HWND FindBox(DWORD dwThread, const char* pszCaption)
{
    BoxFind find = { dwThread, pszCaption, NULL };
    EnumWindows(FindBoxProc, (LPARAM)&find);
    return find.hFound;
}

// Watches the box of a thread from another thread: every text its message
// line shows, in order, until the box is gone; optionally presses a button
// as soon as the box shows.
// Each thread's clock starts at its own first reading and steps 1000 ms a
// reading after it.
DWORD SteppingClock()
{
    thread_local DWORD s_dwReadings = 0;
    return 100000 + 1000 * s_dwReadings++;
}

struct SteppingClockInUse
{
    SteppingClockInUse() { SetTimedMessageBoxClock(SteppingClock); }
    ~SteppingClockInUse() { SetTimedMessageBoxClock(NULL); }
};

class BoxWatcher
{
public:
    BoxWatcher(DWORD dwThread, const char* pszCaption, int nPress = 0)
        : m_dwThread(dwThread), m_pszCaption(pszCaption), m_nPress(nPress)
    {
        m_thread = std::thread([this] { Run(); });
    }
    ~BoxWatcher() { m_thread.join(); }
    std::vector<std::string> Texts()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_texts;
    }
    bool Finished() const { return m_bFinished; }

private:
    void Run()
    {
        HWND hBox = NULL;
        const testing::AssertionResult finished = testsupport::WaitFor([&] {
            if (hBox == NULL)
            {
                hBox = FindBox(m_dwThread, m_pszCaption);
                if (hBox != NULL && m_nPress != 0)
                    PostMessageA(hBox, WM_COMMAND, m_nPress, 0);
            }
            if (hBox == NULL)
                return false;
            if (!IsWindow(hBox))
                return true;
            char szText[512] = "";
            DWORD_PTR dwResult = 0;
            if (SendMessageTimeoutA(GetDlgItem(hBox, 0xFFFF), WM_GETTEXT, sizeof(szText), (LPARAM)szText, SMTO_BLOCK,
                                    testsupport::WAIT_DEADLINE, &dwResult))
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                if (szText[0] != '\0' && (m_texts.empty() || m_texts.back() != szText))
                    m_texts.push_back(szText);
            }
            return false;
        }, std::string("the box ") + m_pszCaption + " to show and close");
        EXPECT_TRUE(finished);
        m_bFinished = (bool)finished;
    }

    DWORD m_dwThread;
    const char* m_pszCaption;
    int m_nPress;
    std::mutex m_mutex;
    std::vector<std::string> m_texts;
    std::atomic<bool> m_bFinished{false};
    std::thread m_thread;
};

const char* const HIDE_TEXT = "系统快速隐藏，您可以按下相同的快捷键还原窗口";

std::string Counted(int nSeconds)
{
    return std::string(HIDE_TEXT) + "\n等待时间: " + std::to_string(nSeconds) + " 秒";
}

} // namespace

TEST(TimedMessageBox, CountsDownFiveFourThreeTwoOneAndClosesItselfWithTheCommand)
{
    SteppingClockInUse clock;
    BOOL bAnswered = TRUE;
    int nResult = 0;
    std::vector<std::string> texts;
    {
        BoxWatcher watcher(GetCurrentThreadId(), "等待");
        nResult = TimedMessageBox(MB_ICONQUESTION, HIDE_TEXT, "等待", 5000, IDYES, "\n等待时间: %i 秒", NULL,
                                  &bAnswered);
        texts = watcher.Texts();
    }
    EXPECT_EQ(texts, (std::vector<std::string>{ Counted(5), Counted(4), Counted(3), Counted(2), Counted(1) }));
    EXPECT_EQ(nResult, 6);
    EXPECT_FALSE(bAnswered);
}

TEST(TimedMessageBox, OkAtOnceIsTheUsersAnswer)
{
    BOOL bAnswered = FALSE;
    int nResult = 0;
    {
        BoxWatcher watcher(GetCurrentThreadId(), "等待一下", IDOK);
        nResult = TimedMessageBox(MB_OK, "文本", "等待一下", 60000, IDYES, "\n等待时间: %i 秒", NULL, &bAnswered);
    }
    EXPECT_EQ(nResult, IDOK);
    EXPECT_TRUE(bAnswered);
}

TEST(TimedMessageBox, WithoutAFormatTheTextStaysAndTheBoxStillCloses)
{
    BOOL bAnswered = TRUE;
    int nResult = 0;
    std::vector<std::string> texts;
    {
        BoxWatcher watcher(GetCurrentThreadId(), "无格式");
        nResult = TimedMessageBox(MB_OK, "不变的文本", "无格式", 2000, IDYES, NULL, NULL, &bAnswered);
        texts = watcher.Texts();
    }
    EXPECT_EQ(texts, (std::vector<std::string>{ "不变的文本" }));
    EXPECT_EQ(nResult, 6);
    EXPECT_FALSE(bAnswered);
}

TEST(TimedMessageBox, TwoBoxesCountOnTheirOwn)
{
    SteppingClockInUse clock;
    // The second box runs on a thread of its own while the first one runs.
    std::vector<std::string> first, second;
    int nSecond = 0;
    BOOL bSecondAnswered = TRUE;
    std::atomic<DWORD> dwSecondThread{0};
    std::thread other([&] {
        dwSecondThread = GetCurrentThreadId();
        BoxWatcher watcher(GetCurrentThreadId(), "第二个");
        nSecond = TimedMessageBox(MB_OK, "乙", "第二个", 3000, IDYES, "%i", NULL, &bSecondAnswered);
        second = watcher.Texts();
    });
    {
        BoxWatcher watcher(GetCurrentThreadId(), "第一个");
        TimedMessageBox(MB_OK, "甲", "第一个", 2000, IDYES, "%i", NULL, NULL);
        first = watcher.Texts();
    }
    other.join();
    EXPECT_EQ(first, (std::vector<std::string>{ "甲2", "甲1" }));
    EXPECT_EQ(second, (std::vector<std::string>{ "乙3", "乙2", "乙1" }));
    EXPECT_EQ(nSecond, 6);
    EXPECT_FALSE(bSecondAnswered);
}
