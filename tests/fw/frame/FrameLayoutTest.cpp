// Frames: the status line, bars laid out around the pane, modal state,
// mini frames and single-document frames.
#include "FrameTestApp.h"
#include "fw/MiniFrameWnd.h"
#include "fw/afxpriv.h"

#include <atomic>
#include <thread>

namespace {

// A bar on the WM_SIZEPARENT protocol: takes a strip at the top.
class CTopBar : public CWnd
{
public:
    static constexpr int nHeight = 30;
protected:
    afx_msg LRESULT OnSizeParent(WPARAM, LPARAM lParam)
    {
        AFX_SIZEPARENTPARAMS* pLayout = (AFX_SIZEPARENTPARAMS*)lParam;
        RECT rc = pLayout->rect;
        rc.bottom = rc.top + nHeight;
        pLayout->rect.top += nHeight;
        pLayout->sizeTotal.cy += nHeight;
        AfxRepositionWindow(pLayout, m_hWnd, &rc);
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CTopBar, CWnd)
    ON_MESSAGE(WM_SIZEPARENT, OnSizeParent)
END_MESSAGE_MAP()

class FrameLayout : public MdiFixture
{
protected:
    static CString TextOf(HWND hWnd)
    {
        char sz[256];
        ::GetWindowText(hWnd, sz, sizeof(sz));
        return CString(sz);
    }
    CRect ChildRect(HWND hWnd)
    {
        CRect rc;
        ::GetWindowRect(hWnd, &rc);
        ::MapWindowPoints(NULL, m_pMainFrame->m_hWnd, (LPPOINT)&rc, 2);
        return rc;
    }
};

TEST_F(FrameLayout, BarsTakeTheirRoomAndTheClientGetsTheRest)
{
    CRect rcClient;
    m_pMainFrame->GetClientRect(&rcClient);
    EXPECT_EQ(ChildRect(m_pMainFrame->m_hWndMDIClient), rcClient);

    CTopBar bar;
    ASSERT_TRUE(bar.Create(NULL, "bar", WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), m_pMainFrame,
                           AFX_IDW_CONTROLBAR_FIRST + 5));
    m_pMainFrame->RecalcLayout();

    EXPECT_EQ(ChildRect(bar.m_hWnd), CRect(0, 0, rcClient.right, CTopBar::nHeight));
    EXPECT_EQ(ChildRect(m_pMainFrame->m_hWndMDIClient),
              CRect(0, CTopBar::nHeight, rcClient.right, rcClient.bottom));

    // Sizing the frame lays it out again.
    m_pMainFrame->SetWindowPos(NULL, 0, 0, 700, 500, SWP_NOZORDER | SWP_NOMOVE);
    m_pMainFrame->GetClientRect(&rcClient);
    EXPECT_EQ(ChildRect(m_pMainFrame->m_hWndMDIClient),
              CRect(0, CTopBar::nHeight, rcClient.right, rcClient.bottom));
    bar.DestroyWindow();
}

TEST_F(FrameLayout, MessageTextsGoToTheStatusBar)
{
    CWnd status;
    ASSERT_TRUE(status.Create("STATIC", "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 20),
                              m_pMainFrame, AFX_IDW_STATUS_BAR));
    EXPECT_EQ(m_pMainFrame->GetMessageBar(), &status);

    m_pMainFrame->SetMessageText("正在连接");
    EXPECT_EQ(TextOf(status.m_hWnd), CString("正在连接"));

    // A command's prompt is its string up to the first line break.
    m_pMainFrame->SetMessageText(ID_TEST_PROMPT);
    EXPECT_EQ(TextOf(status.m_hWnd), CString("测试命令的提示"));
    CString strPrompt;
    m_pMainFrame->GetMessageString(ID_TEST_PROMPT, strPrompt);
    EXPECT_EQ(strPrompt, CString("测试命令的提示"));

    // A child frame writes to the main frame's bar.
    CTextDoc* pDoc = NewTextDoc();
    ASSERT_NE(pDoc, nullptr);
    FrameOf(pDoc)->SetMessageText("子窗口");
    EXPECT_EQ(TextOf(status.m_hWnd), CString("子窗口"));
    status.DestroyWindow();
}

TEST_F(FrameLayout, IdleTimeUpdatesTitlesAndLayout)
{
    CTextDoc* pDoc = NewTextDoc();
    ASSERT_NE(pDoc, nullptr);
    CMDIChildWnd* pChild = FrameOf(pDoc);

    // A delayed title change shows after the application's idle step.
    pDoc->m_strTitle = "改名";
    pChild->DelayUpdateFrameTitle();
    EXPECT_EQ(TextOf(pChild->m_hWnd), CString("文本1"));
    TestApp().OnIdle(0);
    EXPECT_EQ(TextOf(pChild->m_hWnd), CString("改名"));
    EXPECT_EQ(TextOf(m_pMainFrame->m_hWnd), CString("测试程序 - 改名"));

    // So does a delayed layout.
    CTopBar bar;
    ASSERT_TRUE(bar.Create(NULL, "bar", WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), m_pMainFrame,
                           AFX_IDW_CONTROLBAR_FIRST + 6));
    m_pMainFrame->DelayRecalcLayout();
    TestApp().OnIdle(0);
    EXPECT_EQ(ChildRect(m_pMainFrame->m_hWndMDIClient).top, CTopBar::nHeight);
    bar.DestroyWindow();
    m_pMainFrame->RecalcLayout();
}

namespace {

// Where the window stands in the desktop's order (0 in front), -1 when absent.
int OrderOf(HWND hWnd)
{
    int n = 0;
    for (HWND h = ::GetTopWindow(NULL); h != NULL; h = ::GetWindow(h, GW_HWNDNEXT), n++)
        if (h == hWnd)
            return n;
    return -1;
}

} // namespace

TEST_F(FrameLayout, IdleTimeBringsTheFramesOwnWindowsBackInFrontOfIt)
{
    const HWND hFrame = m_pMainFrame->m_hWnd;
    CWnd front, back, hidden;
    for (CWnd* pWnd : {&back, &front, &hidden})
        ASSERT_TRUE(pWnd->CreateEx(0, AfxRegisterWndClass(0), "自有", WS_POPUP | WS_CAPTION, CRect(20, 20, 120, 80),
                                   m_pMainFrame, 0));
    back.SetWindowPos(NULL, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    front.SetWindowPos(NULL, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    ASSERT_LT(OrderOf(front.m_hWnd), OrderOf(back.m_hWnd));
    ASSERT_LT(OrderOf(back.m_hWnd), OrderOf(hFrame));

    // What a window system leaves that raises the frame over everything,
    // its own pop-ups too (as a display does whose windows take the focus
    // so): the frame in front of them. The calls of the window manager keep
    // an owned window in front of its owner, so the pop-ups are let go for
    // the raise and owned again after it.
    for (CWnd* pWnd : {&back, &front, &hidden})
        ::SetWindowLongPtrA(pWnd->m_hWnd, GWLP_HWNDPARENT, 0);
    ::SetWindowPos(hFrame, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    for (CWnd* pWnd : {&back, &front, &hidden})
        ::SetWindowLongPtrA(pWnd->m_hWnd, GWLP_HWNDPARENT, (LONG_PTR)hFrame);
    ASSERT_EQ(hFrame, ::GetWindow(back.m_hWnd, GW_OWNER));
    ASSERT_LT(OrderOf(hFrame), OrderOf(front.m_hWnd));
    ASSERT_LT(OrderOf(front.m_hWnd), OrderOf(back.m_hWnd));
    TestApp().OnIdle(0);
    EXPECT_LT(OrderOf(front.m_hWnd), OrderOf(back.m_hWnd)) << "their order stays";
    EXPECT_LT(OrderOf(back.m_hWnd), OrderOf(hFrame)) << "both in front of the frame again";
    EXPECT_FALSE(hidden.IsWindowVisible()) << "a hidden one stays hidden";
    for (CWnd* pWnd : {&back, &front, &hidden})
        pWnd->DestroyWindow();
}

TEST_F(FrameLayout, ModalStateDisablesTheFrameUntilTheLastEnd)
{
    EXPECT_TRUE(m_pMainFrame->IsWindowEnabled());
    m_pMainFrame->BeginModalState();
    EXPECT_TRUE(m_pMainFrame->InModalState());
    EXPECT_FALSE(m_pMainFrame->IsWindowEnabled());

    m_pMainFrame->BeginModalState();
    m_pMainFrame->EndModalState();
    EXPECT_FALSE(m_pMainFrame->IsWindowEnabled());
    m_pMainFrame->EndModalState();
    EXPECT_TRUE(m_pMainFrame->IsWindowEnabled());
    EXPECT_FALSE(m_pMainFrame->InModalState());

    // An extra end changes nothing.
    m_pMainFrame->EndModalState();
    EXPECT_TRUE(m_pMainFrame->IsWindowEnabled());
}

// Other programs open and close their windows while a dialog starts: the
// frame is still found and disabled (a z-order walk used to stop at a window
// that went away under it, leaving the frame enabled behind the dialog).
TEST_F(FrameLayout, ModalStateFindsTheFrameWhileOtherWindowsComeAndGo)
{
    std::atomic<bool> bStop{false};
    std::atomic<int> nChurned{0};
    std::thread churn([&] {
        while (!bStop)
        {
            HWND hWnd = ::CreateWindowEx(WS_EX_TOOLWINDOW, "STATIC", "churn", WS_POPUP, 0, 0, 4, 4,
                                         NULL, NULL, NULL, NULL);
            ::SetWindowPos(hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
            ::DestroyWindow(hWnd);
            ++nChurned;
        }
    });
    // Let the churn get going before the first check.
    while (nChurned < 10)
        std::this_thread::yield();

    int nMissed = 0;
    for (int i = 0; i < 300; ++i)
    {
        m_pMainFrame->BeginModalState();
        if (m_pMainFrame->IsWindowEnabled())
            ++nMissed;
        m_pMainFrame->EndModalState();
        EXPECT_TRUE(m_pMainFrame->IsWindowEnabled());
    }
    bStop = true;
    churn.join();
    EXPECT_EQ(nMissed, 0);
}

TEST_F(FrameLayout, AMiniFrameIsAToolWindowThatMovesByItsFrame)
{
    CMiniFrameWnd* pMini = new CMiniFrameWnd;
    ASSERT_TRUE(pMini->CreateEx(0, NULL, "工具", WS_POPUP | WS_CAPTION | WS_VISIBLE |
                                MFS_THICKFRAME | MFS_MOVEFRAME, CRect(50, 50, 250, 150),
                                m_pMainFrame));
    EXPECT_NE(pMini->GetExStyle() & WS_EX_TOOLWINDOW, 0u);
    EXPECT_NE(pMini->GetStyle() & WS_THICKFRAME, 0u);
    EXPECT_EQ(TextOf(pMini->m_hWnd), CString("工具"));

    // The left sizing edge moves the window instead.
    CRect rc;
    pMini->GetWindowRect(&rc);
    LRESULT nHit = pMini->SendMessage(WM_NCHITTEST, 0, MAKELPARAM(rc.left + 1, rc.top + rc.Height() / 2));
    EXPECT_EQ(nHit, HTCAPTION);

    CRect rcClient(0, 0, 100, 50);
    CRect rcWindow = rcClient;
    CMiniFrameWnd::CalcBorders(&rcWindow, WS_POPUP | WS_CAPTION);
    EXPECT_GT(rcWindow.Height(), rcClient.Height());
    pMini->DestroyWindow();   // deletes the object
}

// Single-document programs: one document and one frame, reused.
TEST(SingleDocument, OpeningAgainReusesTheDocumentAndTheFrame)
{
    g_log.Reset();
    MdiFixture::DestroyMainFrame();
    CFrameTestApp& app = TestApp();
    CDocManager* pManager = new CDocManager;
    app.m_pDocManager = pManager;
    CSingleDocTemplate* pTemplate = new CSingleDocTemplate(IDR_SDIFRAME, RUNTIME_CLASS(CTextDoc),
        RUNTIME_CLASS(CFrameWnd), RUNTIME_CLASS(CTextView));
    pManager->AddDocTemplate(pTemplate);

    CDocument* pDoc = pTemplate->OpenDocumentFile(NULL);
    ASSERT_NE(pDoc, nullptr);
    CWnd* pMainWnd = app.m_pMainWnd;
    ASSERT_NE(pMainWnd, nullptr);
    ASSERT_TRUE(pMainWnd->IsKindOf(RUNTIME_CLASS(CFrameWnd)));
    CFrameWnd* pFrame = (CFrameWnd*)pMainWnd;
    EXPECT_EQ(pFrame->GetActiveDocument(), pDoc);
    char sz[128];
    ::GetWindowText(pFrame->m_hWnd, sz, sizeof(sz));
    EXPECT_STREQ(sz, "记事 - 单文档");

    ((CTextDoc*)pDoc)->m_strText = "旧内容";
    EXPECT_EQ(pTemplate->OpenDocumentFile(NULL), pDoc);
    EXPECT_EQ(app.m_pMainWnd, pFrame);
    EXPECT_TRUE(((CTextDoc*)pDoc)->m_strText.IsEmpty());
    EXPECT_EQ(pManager->GetOpenDocumentCount(), 1);

    app.m_pMainWnd = NULL;
    pFrame->DestroyWindow();
    PumpMessages();
    EXPECT_EQ(g_log.textDocsDeleted, 1);
    EXPECT_EQ(pManager->GetOpenDocumentCount(), 0);
    app.m_pDocManager = NULL;
    delete pManager;
}

} // namespace

namespace {

// A bar that records whether its frame is inside RecalcLayout when the
// layout reaches it.
class CProbeBar : public CWnd
{
public:
    CFrameWnd* m_pFrame = NULL;
    BOOL m_bSeenInLayout = FALSE;
protected:
    afx_msg LRESULT OnSizeParent(WPARAM, LPARAM)
    {
        m_bSeenInLayout = m_pFrame->IsInRecalcLayout();
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CProbeBar, CWnd)
    ON_MESSAGE(WM_SIZEPARENT, OnSizeParent)
END_MESSAGE_MAP()

} // namespace

TEST(FrameState, HelpModeStartsOffAndLayoutKnowsItRuns)
{
    CFrameWnd* pFrame = new CFrameWnd;
    ASSERT_TRUE(pFrame->Create(NULL, "Frame", WS_OVERLAPPEDWINDOW, CRect(0, 0, 300, 200)));
    EXPECT_EQ(pFrame->m_bHelpMode, CFrameWnd::HELP_INACTIVE);
    CProbeBar bar;
    bar.m_pFrame = pFrame;
    ASSERT_TRUE(bar.Create("STATIC", "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), pFrame, 0x7000));
    EXPECT_FALSE(pFrame->IsInRecalcLayout());
    pFrame->RecalcLayout();
    EXPECT_TRUE(bar.m_bSeenInLayout);
    EXPECT_FALSE(pFrame->IsInRecalcLayout());
    pFrame->DestroyWindow();
}
