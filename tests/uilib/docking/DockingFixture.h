// A frame on the test's own thread with library bars on its four sides
// (two side by side in the top row) and one more bar in an inner ring on the
// left, and a driver that works the real mouse and keyboard from a second
// thread while this thread runs the drag loops, looking at the screen
// between its steps.
#pragma once
#include "uilib/docking/UxControlBar.h"
#include "uilib/docking/UxDockOuterBar.h"
#include "uilib/docking/UxDockTarget.h"
#include "uilib/docking/UxMiniDockFrameWnd.h"
#include "uilib/UxGlobals.h"
#include "support/BmpBytes.h"
#include "support/HeldInput.h"
#include "support/InputThread.h"
#include "support/Waits.h"
#include "fw/afxwin.h"
#include <gtest/gtest.h>
#include <atomic>
#include <functional>
#include <string>
#include <vector>

// The bar's child is a static text: an edit's blinking caret would change
// the screen between two pictures that must agree.
class CDockTestBar : public CUxControlBar
{
public:
    CStatic m_text;
    BOOL CreateIn(CFrameWnd* pFrame, LPCTSTR lpszName, UINT nID)
    {
        if (!Create(lpszName, pFrame, nID, WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_GRIPPER | CBRS_SIZE_DYNAMIC))
            return FALSE;
        m_text.Create(lpszName, WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), this, 1);
        EnableDocking(CBRS_ALIGN_ANY);
        m_sizeDockedH = CSize(200, 90);
        m_sizeDockedV = CSize(110, 200);
        return TRUE;
    }
};

// The screen's pixels of a rectangle (0x00RRGGBB, top row first).
struct ScreenPicture
{
    CRect rc;
    std::vector<DWORD> pixels;

    static ScreenPicture Take(const CRect& rc)
    {
        ScreenPicture pic;
        pic.rc = rc;
        void* pBits = NULL;
        HBITMAP hbm = testsupport::CreateTopDownDib(rc.Width(), rc.Height(), 32, &pBits);
        HDC hScreen = ::GetDC(NULL);
        HDC hMem = ::CreateCompatibleDC(hScreen);
        HGDIOBJ hOld = ::SelectObject(hMem, hbm);
        ::BitBlt(hMem, 0, 0, rc.Width(), rc.Height(), hScreen, rc.left, rc.top, SRCCOPY);
        ::GdiFlush();
        const DWORD* p = (const DWORD*)pBits;
        pic.pixels.assign(p, p + (size_t)rc.Width() * rc.Height());
        ::SelectObject(hMem, hOld);
        ::DeleteDC(hMem);
        ::ReleaseDC(NULL, hScreen);
        ::DeleteObject(hbm);
        for (DWORD& d : pic.pixels)
            d &= 0x00FFFFFF;
        return pic;
    }
    DWORD At(int x, int y) const { return pixels[(size_t)(y - rc.top) * rc.Width() + (x - rc.left)]; }
};

// How two pictures of the same rectangle differ: pixels changed inside the
// band of the given thickness along the inside of rcFrame (screen), changed
// anywhere else, and changed to their inverse.
struct PictureChange
{
    int nInBand = 0;
    int nElsewhere = 0;
    int nInverted = 0;   // changed pixels that are the inverse of before
};

inline PictureChange Compare(const ScreenPicture& a, const ScreenPicture& b, const CRect& rcFrame, int cx, int cy)
{
    PictureChange c;
    CRect rcInner(rcFrame);
    rcInner.DeflateRect(cx, cy);
    for (int y = a.rc.top; y < a.rc.bottom; y++)
        for (int x = a.rc.left; x < a.rc.right; x++)
        {
            if (a.At(x, y) == b.At(x, y))
                continue;
            if ((a.At(x, y) ^ 0xFFFFFF) == b.At(x, y))
                c.nInverted++;
            const CPoint pt(x, y);
            if (rcFrame.PtInRect(pt) && !rcInner.PtInRect(pt))
                c.nInBand++;
            else
                c.nElsewhere++;
        }
    return c;
}

// Input sent from a second thread, each step waiting on that thread for
// what it needs (a drag step done, a target shown, a bar floating).
namespace DockInput {

// A function run on the test thread (the InputThread that Run makes there).
// A picture of the screen is taken there: what that thread drew into its
// windows reaches the screen only when the thread looks for a message and
// finds none, which a driver step cannot wait for; a look that finds
// nothing is made first.
inline void OnTestThread(const std::function<void()>& fn)
{
    testsupport::RunOnTaker(fn);
}
// A pointer event is sent on the test thread, whose windows take it. Under
// Wine a pointer moved by input also moves the display's pointer, and the
// display notes the new place to the thread of the window under it, which
// takes the note as a move of its own when it next looks at its queue: a
// note of an earlier place taken after a later move puts the pointer back
// there (a resize that had reached the screen's edge went back to the
// border it started from, and stayed). The thread passes over the notes
// that are older than the last move of the display's pointer it made
// itself.
// A button pressed is noted as held by the drivers (released at a failed
// wait or the test's end), and so is a key.
inline void Mouse(DWORD dwFlags, int x, int y)
{
    INPUT in = testsupport::MouseMoveInput(POINT{x, y}, dwFlags);
    testsupport::DriversHold().NoteMouse(dwFlags);
    OnTestThread([&] { ::SendInput(1, &in, sizeof(in)); });
}
inline void Mouse(DWORD dwFlags, CPoint pt) { Mouse(dwFlags, pt.x, pt.y); }

inline void Key(int vk, bool bUp)
{
    INPUT in = {};
    in.type = INPUT_KEYBOARD;
    in.ki.wVk = (WORD)vk;
    in.ki.dwFlags = bUp ? KEYEVENTF_KEYUP : 0;
    testsupport::DriversHold().NoteKey((WORD)vk, bUp);
    ::SendInput(1, &in, sizeof(in));
}

// The window that holds the mouse capture on the window's thread.
inline HWND CaptureOnThreadOf(HWND hWnd)
{
    GUITHREADINFO info = {sizeof(info)};
    if (!::GetGUIThreadInfo(::GetWindowThreadProcessId(hWnd, NULL), &info))
        return NULL;
    return info.hwndCapture;
}

// Waits on the driver thread (nothing to pump there) and records the
// first wait that runs out.
struct Driver
{
    std::vector<std::function<void(Driver&)>> steps;
    std::string strFailure;

    bool Wait(const std::function<bool()>& cond, const std::string& strWhat)
    {
        if (!strFailure.empty())
            return false;   // an earlier wait ran out: the steps are void
        const DWORD dwStart = ::GetTickCount();
        while (!cond())
        {
            if (::GetTickCount() - dwStart > testsupport::WAIT_DEADLINE)
            {
                if (strFailure.empty())
                    strFailure = "waited for " + strWhat;
                return false;
            }
            ::Sleep(5);
        }
        return true;
    }

    static DWORD WINAPI Run(LPVOID pv)
    {
        Driver& d = *(Driver*)pv;
        for (auto& step : d.steps)
        {
            if (!d.strFailure.empty())
                break;
            step(d);
        }
        if (!d.strFailure.empty())
        {
            // Whatever is held goes up, so the test thread's loops end.
            testsupport::DriversHold().ReleaseAll();
        }
        return 0;
    }
};

inline ScreenPicture Picture(const CRect& rc)
{
    ScreenPicture pic;
    OnTestThread([&] {
        MSG msg;
        ::PeekMessageA(&msg, NULL, WM_APP + 1, WM_APP + 1, PM_NOREMOVE);
        pic = ScreenPicture::Take(rc);
    });
    return pic;
}

// Runs the driver's steps while this thread pumps (and runs the drag loops
// the input starts), until the driver has ended and its input is taken.
inline ::testing::AssertionResult Run(Driver& d)
{
    const testsupport::InputThread onTestThread;
    HANDLE hThread = ::CreateThread(NULL, 0, Driver::Run, &d, 0, NULL);
    if (hThread == NULL)
        return ::testing::AssertionFailure() << "no driver thread";
    const DWORD dwStart = ::GetTickCount();
    while (::MsgWaitForMultipleObjects(1, &hThread, FALSE, 50, QS_ALLINPUT) != WAIT_OBJECT_0 &&
           ::GetTickCount() - dwStart < 3 * testsupport::WAIT_DEADLINE)
    {
        MSG msg;
        while (::PeekMessage(&msg, NULL, 0, 0, PM_REMOVE))
        {
            ::TranslateMessage(&msg);
            ::DispatchMessage(&msg);
        }
    }
    ::CloseHandle(hThread);
    testsupport::PumpUntil(testsupport::InputTaken, "the input taken");
    if (!d.strFailure.empty())
        return ::testing::AssertionFailure() << d.strFailure;
    return ::testing::AssertionSuccess();
}

} // namespace DockInput

class DockingTest : public testing::Test
{
public:
    void SetUp() override
    {
        m_pFrame = new CFrameWnd;
        ASSERT_TRUE(m_pFrame->Create(NULL, "Docking", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(40, 40, 900, 700)));
        ASSERT_TRUE(CUxControlBar::FrameEnableDocking(m_pFrame, CBRS_ALIGN_ANY, TRUE));
        B = NewBar("拖动", 0x2d01);
        N = NewBar("邻居", 0x2d02);
        L = NewBar("左边", 0x2d03);
        R = NewBar("右边", 0x2d04);
        D = NewBar("下边", 0x2d05);
        I = NewBar("内圈", 0x2d06);
        ASSERT_TRUE(B && N && L && R && D && I);
        Side(UX_DOCKBAR_TOP)->DockControlBar(B);
        Side(UX_DOCKBAR_TOP)->DockControlBar(N);
        // B and N share the top row.
        CUxDockBar* pTop = Side(UX_DOCKBAR_TOP);
        pTop->m_arrBars.RemoveAll();
        pTop->m_arrBars.Add(NULL);
        pTop->m_arrBars.Add(B);
        pTop->m_arrBars.Add(N);
        pTop->m_arrBars.Add(NULL);
        Side(UX_DOCKBAR_LEFT)->DockControlBar(L);
        Side(UX_DOCKBAR_RIGHT)->DockControlBar(R);
        Side(UX_DOCKBAR_BOTTOM)->DockControlBar(D);
        CUxDockBar* pRing1 = CUxDockBar::FindRingBar(m_pFrame, 1, UX_DOCKBAR_LEFT, TRUE);
        ASSERT_NE(pRing1, nullptr);
        pRing1->DockControlBar(I);
        m_pFrame->RecalcLayout();
        m_pFrame->SetForegroundWindow();
        ASSERT_TRUE(testsupport::PumpUntil([&] { return ::GetForegroundWindow() == m_pFrame->m_hWnd; },
                                           "the frame in front"));
        m_pFrame->RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_FRAME | RDW_UPDATENOW);
        ASSERT_TRUE(testsupport::PumpThroughQueue());
    }
    void TearDown() override
    {
        if (m_pFrame != NULL && ::IsWindow(m_pFrame->m_hWnd))
            m_pFrame->DestroyWindow();
        for (CUxControlBar* p : m_owned)
            delete p;
    }
    CDockTestBar* NewBar(LPCTSTR lpszName, UINT nID)
    {
        CDockTestBar* p = new CDockTestBar;
        m_owned.push_back(p);
        return p->CreateIn(m_pFrame, lpszName, nID) ? p : NULL;
    }
    CUxDockBar* Side(UINT nID) { return CUxDockBar::FindRingBar(m_pFrame, 0, nID, FALSE); }
    // A point on the caption of a docked bar (left of its buttons).
    static CPoint CaptionPoint(CUxControlBar* pBar)
    {
        CRect rc;
        pBar->GetWindowRect(&rc);
        return CPoint(rc.left + pBar->m_rcGripper.left + 12, rc.top + pBar->m_rcGripper.CenterPoint().y);
    }
    static CRect WindowRect(CWnd* p)
    {
        CRect rc;
        p->GetWindowRect(&rc);
        return rc;
    }
    // The dock bar entries as bar ids (0 a row end).
    static std::vector<UINT> Entries(CDockBar* pDock)
    {
        std::vector<UINT> v;
        for (INT_PTR i = 0; i < pDock->m_arrBars.GetSize(); i++)
        {
            void* p = pDock->m_arrBars[i];
            v.push_back(p == NULL ? 0 : CDockBar::IsPlaceHolder(p) ? (UINT)(UINT_PTR)p : ((CWnd*)p)->GetDlgCtrlID());
        }
        return v;
    }
    // The frame's area between the inner edges of its outermost dock bars.
    CRect InnerArea()
    {
        return CRect(Side(UX_DOCKBAR_LEFT)->m_rcInnerEdge.left, Side(UX_DOCKBAR_TOP)->m_rcInnerEdge.top,
            Side(UX_DOCKBAR_RIGHT)->m_rcInnerEdge.left, Side(UX_DOCKBAR_BOTTOM)->m_rcInnerEdge.top);
    }
    // The outline rectangle of a shown target, on the screen.
    CRect OutlineOf(const DockTarget& t)
    {
        CRect rc(t.rcTarget);
        if (t.nKind == UXDT_FLOAT)
        {
            CRect rcF = WindowRect(m_pFrame);
            rc.OffsetRect(-rcF.left, -rcF.top);
        }
        if (t.pTargetBar != NULL)
            rc.IntersectRect(&rc, WindowRect(t.pTargetBar->m_pDockBar));
        return rc;
    }

    // Driver steps.
    static void Press(DockInput::Driver& d, CUxControlBar* pBar, CPoint pt)
    {
        DockInput::Mouse(0, pt);
        DockInput::Mouse(MOUSEEVENTF_LEFTDOWN, pt);
        d.Wait([=] { return pBar->IsDragging() && pBar->m_ptLastDrag == pt && !CUxControlBar::IsInDragStep(); },
            "the drag to start");
    }
    static void MoveTo(DockInput::Driver& d, CUxControlBar* pBar, CPoint pt)
    {
        DockInput::Mouse(0, pt);
        if (!d.Wait([=] { return pBar->m_ptLastDrag == pt && !CUxControlBar::IsInDragStep(); },
                "the drag step at the point"))
            d.strFailure += " (" + WhereTheDragStands(pBar) + ")";
    }
    // What the drag looks like from the driver thread, for a failed wait.
    static std::string WhereTheDragStands(CUxControlBar* pBar)
    {
        POINT pt = {0, 0};
        ::GetCursorPos(&pt);
        const HWND hCapture = DockInput::CaptureOnThreadOf(pBar->m_hWnd);
        const HWND hFront = ::GetForegroundWindow();
        char szFront[64] = "";
        if (hFront != NULL)
            ::GetClassNameA(hFront, szFront, sizeof(szFront));
        return std::string(pBar->IsDragging() ? "dragging" : "not dragging") + ", last step at " +
            std::to_string(pBar->m_ptLastDrag.x) + "," + std::to_string(pBar->m_ptLastDrag.y) + ", cursor at " +
            std::to_string(pt.x) + "," + std::to_string(pt.y) + ", capture " +
            (hCapture == pBar->m_hWnd ? "the bar's" : hCapture == NULL ? "none" : "another window's") +
            ", in front " + (hFront == NULL ? "no window" :
                ::GetWindowThreadProcessId(hFront, NULL) == ::GetWindowThreadProcessId(pBar->m_hWnd, NULL)
                    ? std::string("the test thread's ") + szFront : std::string("another thread's ") + szFront) +
            ", left button " + ((::GetAsyncKeyState(VK_LBUTTON) & 0x8000) ? "down" : "up");
    }
    static void Release(DockInput::Driver& d, CUxControlBar* pBar, CPoint pt)
    {
        DockInput::Mouse(MOUSEEVENTF_LEFTUP, pt);
        d.Wait([=] { return !pBar->IsDragging() && UxGlobals::DockTargetShown().bNone; }, "the drag to end");
    }
    CRect PictureArea()
    {
        CRect rc = WindowRect(m_pFrame);
        rc.InflateRect(0, 0, 0, 0);
        CRect rcScreen(0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN));
        rc.IntersectRect(&rc, &rcScreen);
        return rc;
    }

    CFrameWnd* m_pFrame = NULL;
    std::vector<CUxControlBar*> m_owned;
    CDockTestBar *B = NULL, *N = NULL, *L = NULL, *R = NULL, *D = NULL, *I = NULL;
};
