// The modal drag of a chart object, driven with the real mouse under Xvfb:
// the drag mode limits the axis, the object goes where the drag ends, and
// the capture and the cursor clip are released on every way out.
#include "chart/ChartTestSupport.h"
#include "support/Waits.h"
#include <gtest/gtest.h>

using namespace charttest;

namespace {

// The view host of a real top-level window.
class WindowHost : public TestHost
{
public:
    WindowHost()
    {
        WNDCLASSA wc = {};
        wc.lpfnWndProc = DefWindowProcA;
        wc.hInstance = GetModuleHandleA(NULL);
        wc.lpszClassName = "TorquDragTestWindow";
        wc.hCursor = LoadCursor(NULL, IDC_ARROW);
        RegisterClassA(&wc);
        m_hWnd = CreateWindowA("TorquDragTestWindow", "drag", WS_POPUP | WS_VISIBLE, 100, 100, 400, 300, NULL, NULL,
                               GetModuleHandleA(NULL), NULL);
        SetForegroundWindow(m_hWnd);
        UpdateWindow(m_hWnd);
    }
    ~WindowHost() { DestroyWindow(m_hWnd); }
    virtual HWND GetHwnd() { return m_hWnd; }
    HWND m_hWnd;
};

// Steps run by a thread timer inside the drag's own message loop.
struct Script
{
    std::vector<std::function<void()>> steps;
    size_t nNext = 0;
    HWND hWnd = NULL;
    bool bCapturedDuring = false;
};
Script* s_pScript = NULL;

void CALLBACK ScriptTimer(HWND, UINT, UINT_PTR, DWORD)
{
    Script* p = s_pScript;
    if (p == NULL)
        return;
    if (p->nNext < p->steps.size())
        p->steps[p->nNext++]();
    else if (GetCapture() == p->hWnd)
        ReleaseCapture();   // the test ends the drag whatever happened
}

void MoveMouseTo(int x, int y)
{
    INPUT in = {};
    in.type = INPUT_MOUSE;
    in.mi.dx = (x * 65536 + GetSystemMetrics(SM_CXSCREEN) - 1) / GetSystemMetrics(SM_CXSCREEN);
    in.mi.dy = (y * 65536 + GetSystemMetrics(SM_CYSCREEN) - 1) / GetSystemMetrics(SM_CYSCREEN);
    in.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    SendInput(1, &in, sizeof(in));
}

void LeftButton(DWORD dwFlag)
{
    INPUT in = {};
    in.type = INPUT_MOUSE;
    in.mi.dwFlags = dwFlag;
    SendInput(1, &in, sizeof(in));
}

RECT ClipNow()
{
    RECT rect;
    GetClipCursor(&rect);
    return rect;
}

class TrackDrag : public testing::Test
{
protected:
    void SetUp() override
    {
        m_pObject.reset(new CKqDrawObj(CRect(50, 50, 150, 100)));
        m_pObject->SetView(&m_host);
        m_rectFreeClip = ClipNow();
        MoveMouseTo(100 + 60, 100 + 60);
        EXPECT_TRUE(testsupport::PumpUntil(testsupport::InputTaken, "the move taken"));
        m_script.hWnd = m_host.m_hWnd;
        s_pScript = &m_script;
    }
    void TearDown() override
    {
        s_pScript = NULL;
        LeftButton(MOUSEEVENTF_LEFTUP);
        ClipCursor(NULL);
    }
    // Runs the drag from client point (60, 60) with the script's steps.
    int Drag()
    {
        m_script.steps.insert(m_script.steps.begin(), [this] {
            m_script.bCapturedDuring = GetCapture() == m_script.hWnd;
        });
        UINT_PTR nTimer = SetTimer(NULL, 0, 150, ScriptTimer);
        int nResult = m_pObject->TrackDrag(0, 60, 60, 0);
        KillTimer(NULL, nTimer);
        return nResult;
    }
    WindowHost m_host;
    std::unique_ptr<CKqDrawObj> m_pObject;
    Script m_script;
    RECT m_rectFreeClip;
};

} // namespace

TEST_F(TrackDrag, VerticalModeMovesOnlyVerticallyAndReleasesEverything)
{
    m_pObject->SetDragMode(1);
    m_script.steps.push_back([] { MoveMouseTo(100 + 90, 100 + 100); });
    m_script.steps.push_back([] { LeftButton(MOUSEEVENTF_LEFTDOWN); });
    m_script.steps.push_back([] { LeftButton(MOUSEEVENTF_LEFTUP); });
    EXPECT_EQ(1, Drag());
    EXPECT_TRUE(m_script.bCapturedDuring);
    // (Wine under Xvfb reports the whole screen as the clip while the drag
    // runs, so the clip itself is not checked here, only its release.)
    EXPECT_EQ(CRect(50, 90, 150, 140), m_pObject->m_rect);
    EXPECT_EQ(NULL, GetCapture());
    EXPECT_EQ(CRect(m_rectFreeClip), CRect(ClipNow()));
}

TEST_F(TrackDrag, CaptureTakenAwayStillReleasesTheClip)
{
    m_script.steps.push_back([] { MoveMouseTo(100 + 80, 100 + 70); });
    m_script.steps.push_back([] { ReleaseCapture(); });
    EXPECT_EQ(1, Drag());
    EXPECT_EQ(CRect(70, 60, 170, 110), m_pObject->m_rect);
    EXPECT_EQ(CRect(m_rectFreeClip), CRect(ClipNow()));
}

TEST_F(TrackDrag, EscapeWithoutMovingLeavesTheObject)
{
    m_script.steps.push_back([] {
        INPUT in[2] = {};
        in[0].type = INPUT_KEYBOARD;
        in[0].ki.wVk = VK_ESCAPE;
        in[1] = in[0];
        in[1].ki.dwFlags = KEYEVENTF_KEYUP;
        SendInput(2, in, sizeof(INPUT));
    });
    EXPECT_EQ(0, Drag());
    EXPECT_EQ(CRect(50, 50, 150, 100), m_pObject->m_rect);
    EXPECT_EQ(NULL, GetCapture());
    EXPECT_EQ(CRect(m_rectFreeClip), CRect(ClipNow()));
}
