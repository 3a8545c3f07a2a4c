// The wait dialog under Xvfb: Stop by kind, the confirmation of a running
// calculation answered through the window tree, the details box, the bar's
// painting, and the owner's pointer once the dialog is gone.
#include "calc/CalcTestWindow.h"
#include "support/OwnWindows.h"
#include "calc/WaitDialogRes.h"
#include "calc/WaitProgressDlg.h"
#include "support/PngWriter.h"
#include <gtest/gtest.h>
#include <atomic>
#include <string>
#include <thread>

using namespace calc_test;

namespace {

// A worker that runs until it is asked to stop.
DWORD WINAPI RunningWorker(LPVOID pParam)
{
    volatile LONG* pState = (volatile LONG*)pParam;
    InterlockedExchange(pState, CALC_STATE_RUNNING);
    while (InterlockedCompareExchange(pState, 0, 0) == CALC_STATE_RUNNING)
        Sleep(5);
    FinishCalcWorker(0x0100);
    return 0;
}

// Answers the next message box captioned so (another thread's modal loop
// runs meanwhile): its text, or empty when none came.
struct BoxAnswer
{
    std::string caption;
    int button;
    std::string text;
    std::thread thread;

    BoxAnswer(const char* pszCaption, int nButton) : caption(pszCaption), button(nButton)
    {
        thread = std::thread([this] {
            HWND hBox = NULL;
            if (!testsupport::WaitFor([&] {
                    hBox = testsupport::FindOwnWindow("#32770", caption.c_str());
                    return hBox != NULL && GetDlgItem(hBox, button) != NULL;
                }, "the message box " + caption))
                return;
            char sz[256] = {0};
            // the message text is the box's static control (id 0xFFFF)
            GetDlgItemTextA(hBox, 0xFFFF, sz, sizeof(sz));
            text = sz;
            PostMessageA(hBox, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), (LPARAM)GetDlgItem(hBox, button));
        });
    }
    ~BoxAnswer()
    {
        if (thread.joinable())
            thread.join();
    }
};

class WaitDialogTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        delete m_pDlg;
        StopCalcThread();
        EXPECT_TRUE(CalcTestWindow::WaitIdle());
        GetCalcLibrary().window = NULL;
        GetCalcLibrary().request = NULL;
    }
    CWaitProgressDlg* m_pDlg = NULL;
};

} // namespace

TEST_F(WaitDialogTest, WithoutStopTheButtonIsHiddenAndEscDoesNothing)
{
    new CWaitProgressDlg(0, &m_pDlg, NULL, TRUE);
    ASSERT_TRUE(m_pDlg != NULL && ::IsWindow(m_pDlg->m_hWnd));
    HWND hDlg = m_pDlg->m_hWnd;
    char sz[64] = {0};
    GetDlgItemTextA(hDlg, IDCANCEL, sz, sizeof(sz));
    EXPECT_STREQ("关闭", sz);
    m_pDlg->SetStopEnabled(FALSE);
    EXPECT_FALSE(::IsWindowVisible(GetDlgItem(hDlg, IDCANCEL)));
    SendMessage(hDlg, WM_COMMAND, IDCANCEL, 0);
    ASSERT_TRUE(testsupport::PumpThroughQueue());   // a close it posted has run
    ASSERT_TRUE(::IsWindow(hDlg));
    EXPECT_TRUE(m_pDlg != NULL);
    m_pDlg->SetStopEnabled(TRUE);
    EXPECT_TRUE(::IsWindowVisible(GetDlgItem(hDlg, IDCANCEL)));
    // Kind 1: Stop closes at once and the owner's pointer goes null.
    SendMessage(hDlg, WM_COMMAND, IDCANCEL, 0);
    EXPECT_FALSE(::IsWindow(hDlg));
    EXPECT_TRUE(m_pDlg == NULL);
}

TEST_F(WaitDialogTest, StoppingARunningCalculationAsksFirst)
{
    CalcTestWindow window;
    GridCalcOptions request;
    request.flags = CALC_SINGLE_CONDITION;
    GetCalcLibrary().window = window.Wnd();
    GetCalcLibrary().request = &request;
    ASSERT_EQ(1, StartCalcWorker(RunningWorker));

    new CWaitProgressDlg(0, &m_pDlg, NULL, TRUE);
    ASSERT_TRUE(m_pDlg != NULL);
    m_pDlg->m_nKind = WAIT_KIND_CONFIRM_CALC;
    m_pDlg->ShowMessage("正在计算...");
    m_pDlg->SetPos(0.5f);
    m_pDlg->UpdateWindow();
    ASSERT_TRUE(testsupport::PumpThroughQueue());
    HWND hDlg = m_pDlg->m_hWnd;
    {
        // A picture of the dialog during the run.
        CRect rc;
        ::GetWindowRect(hDlg, &rc);
        HDC hdc = ::GetWindowDC(hDlg);
        testsupport::SaveDCAreaAsPng(hdc, CRect(0, 0, rc.Width(), rc.Height()), "calc-wait-dialog.png");
        ::ReleaseDC(hDlg, hdc);
    }
    {
        BoxAnswer answer("提示", IDNO);
        SendMessage(hDlg, WM_COMMAND, IDCANCEL, 0);
        answer.thread.join();
        EXPECT_EQ("这将导致计算结果不完整甚至错误!\n确实要停止吗?", answer.text);
    }
    ASSERT_TRUE(testsupport::PumpThroughQueue());   // a close the answer posted has run
    EXPECT_TRUE(::IsWindow(hDlg));
    EXPECT_EQ(CALC_STATE_RUNNING, GetCalcLibrary().state);
    {
        BoxAnswer answer("提示", IDYES);
        SendMessage(hDlg, WM_COMMAND, IDCANCEL, 0);
    }
    EXPECT_FALSE(::IsWindow(hDlg));
    EXPECT_TRUE(m_pDlg == NULL);
    EXPECT_EQ(CALC_STATE_IDLE, GetCalcLibrary().state);
    ASSERT_FALSE(window.notices.empty());
    EXPECT_EQ((WPARAM)CALC_MSG_END, window.notices.back().code);

    // With the no-confirm flag the run stops without a question.
    ASSERT_EQ(1, StartCalcWorker(RunningWorker));
    new CWaitProgressDlg(0, &m_pDlg, NULL, TRUE);
    m_pDlg->m_nKind = WAIT_KIND_CONFIRM_CALC;
    m_pDlg->m_bNoConfirm = 1;
    SendMessage(m_pDlg->m_hWnd, WM_COMMAND, IDCANCEL, 0);
    EXPECT_TRUE(m_pDlg == NULL);
    EXPECT_EQ(CALC_STATE_IDLE, GetCalcLibrary().state);
}

TEST_F(WaitDialogTest, BusyWorkKindAsksOnlyWhileTheFlagIsSet)
{
    new CWaitProgressDlg(0, &m_pDlg, NULL, FALSE);
    m_pDlg->m_nKind = WAIT_KIND_BUSY_WORK;
    EXPECT_FALSE(::IsWindowVisible(m_pDlg->GetDlgItem(IDC_WAIT_DETAILS)->m_hWnd));
    g_nBusyWorkFlag = 1;
    {
        BoxAnswer answer("提示：", IDNO);
        SendMessage(m_pDlg->m_hWnd, WM_COMMAND, IDCANCEL, 0);
        answer.thread.join();
        EXPECT_EQ("当前正在处理，是否终止？", answer.text);
    }
    ASSERT_TRUE(m_pDlg != NULL);
    EXPECT_EQ(1, g_nBusyWorkFlag);
    g_nBusyWorkFlag = 0;
    SendMessage(m_pDlg->m_hWnd, WM_COMMAND, IDCANCEL, 0);   // no question now
    EXPECT_TRUE(m_pDlg == NULL);
}

TEST_F(WaitDialogTest, MessagesCollectInTheDetailsAndTheBarShowsItsShare)
{
    new CWaitProgressDlg(0, &m_pDlg, NULL, TRUE);
    HWND hDlg = m_pDlg->m_hWnd;
    HWND hEdit = GetDlgItem(hDlg, IDC_WAIT_DETAILS_EDIT);
    m_pDlg->ShowMessage("第一行");
    m_pDlg->ShowMessage("第二行");
    char sz[512] = {0};
    GetWindowTextA(hEdit, sz, sizeof(sz));
    EXPECT_STREQ("第一行\r\n第二行\r\n", sz);
    GetDlgItemTextA(hDlg, IDC_WAIT_STATUS, sz, sizeof(sz));
    EXPECT_STREQ("第二行", sz);
    for (int i = 0; i < 20; i++)
        m_pDlg->ShowMessage("更多");
    const int nLines = (int)SendMessage(hEdit, EM_GETLINECOUNT, 0, 0);
    const int nFirst = (int)SendMessage(hEdit, EM_GETFIRSTVISIBLELINE, 0, 0);
    EXPECT_GT(nFirst, 0);
    EXPECT_GE(nFirst, nLines - 8);   // the end of the text is in view

    // The details button opens and closes the box below.
    CRect rcClosed, rcOpen, rcEdit;
    ::GetWindowRect(hDlg, &rcClosed);
    ::GetWindowRect(hEdit, &rcEdit);
    EXPECT_LE(rcClosed.bottom, rcEdit.top);   // the box is out of sight
    SendMessage(hDlg, WM_COMMAND, MAKEWPARAM(IDC_WAIT_DETAILS, BN_CLICKED), 0);
    ::GetWindowRect(hDlg, &rcOpen);
    EXPECT_EQ(rcEdit.bottom + 5, rcOpen.bottom);
    SendMessage(hDlg, WM_COMMAND, MAKEWPARAM(IDC_WAIT_DETAILS, BN_CLICKED), 0);
    ::GetWindowRect(hDlg, &rcOpen);
    EXPECT_EQ(rcEdit.top - 5, rcOpen.bottom);

    // Half a bar: the left quarter in the highlight colour, the right one
    // in the window colour, and the text "50%" in the middle.
    m_pDlg->SetPos(0.5f);
    EXPECT_EQ(CString("50%"), m_pDlg->m_progress.GetPercentText());
    EXPECT_TRUE(m_pDlg->OnProgress(1, 4, 0, ""));
    EXPECT_EQ(0.25f, m_pDlg->m_progress.GetFraction());
    m_pDlg->SetPos(0.5f);
    HWND hBar = m_pDlg->m_progress.m_hWnd;
    ::RedrawWindow(hBar, NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW);
    CRect rcBar;
    ::GetClientRect(hBar, &rcBar);
    HDC hdc = ::GetDC(hBar);
    const int y = 2;
    EXPECT_EQ(::GetSysColor(COLOR_HIGHLIGHT), ::GetPixel(hdc, rcBar.Width() / 8, y));
    EXPECT_EQ(::GetSysColor(COLOR_WINDOW), ::GetPixel(hdc, rcBar.Width() * 7 / 8, y));
    int nTextPixels = 0;
    for (int x = rcBar.Width() / 2 - 15; x < rcBar.Width() / 2 + 15; x++)
        for (int yy = 0; yy < rcBar.Height(); yy++)
        {
            const COLORREF c = ::GetPixel(hdc, x, yy);
            nTextPixels += (c != ::GetSysColor(COLOR_HIGHLIGHT) && c != ::GetSysColor(COLOR_WINDOW)) ? 1 : 0;
        }
    ::ReleaseDC(hBar, hdc);
    EXPECT_GT(nTextPixels, 10);

    // Deleting the dialog destroys its window and clears the flag.
    g_nBusyWorkFlag = 1;
    delete m_pDlg;
    EXPECT_FALSE(::IsWindow(hDlg));
    EXPECT_EQ(0, g_nBusyWorkFlag);
    m_pDlg = NULL;
}
