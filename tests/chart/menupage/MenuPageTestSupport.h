// Support of the menu page tests: real keys and clicks through SendInput
// (waited for until this thread's queue took them), a window's pixels, a
// host view that offers every key to its drawn objects, and a page view
// that records the page switches it receives.
#pragma once
#include "chart/pageview/KqBaseView.h"
#include "base/StockInfoRecord.h"
#include "support/Waits.h"
#include "support/WindowCapture.h"
#include <functional>
#include <string>
#include <vector>

BOOL AFXAPI AfxPreTranslateMessage(MSG* pMsg);

namespace menutest {

// Takes the window to the front and gives it the keyboard.
inline void FocusWindow(HWND hWnd)
{
    HWND hTop = ::GetAncestor(hWnd, GA_ROOT);
    ::SetForegroundWindow(hTop);
    ::SetActiveWindow(hTop);
    ::SetFocus(hWnd);
}

inline void PumpInput()
{
    EXPECT_TRUE(testsupport::PumpUntil([] { return testsupport::InputTaken(); }, "the input taken"));
    // What the input posted in turn (characters after key-downs).
    MSG msg;
    while (::PeekMessage(&msg, NULL, 0, 0, PM_REMOVE))
    {
        if (!AfxPreTranslateMessage(&msg))
        {
            ::TranslateMessage(&msg);
            ::DispatchMessage(&msg);
        }
    }
}

// Presses and releases the keys in order (held keys first: {VK_MENU, 'C'}
// is Alt+C), then waits until this thread took them.
inline void Keys(const std::vector<WORD>& held, WORD vk)
{
    std::vector<INPUT> inputs;
    auto add = [&](WORD w, bool bUp) {
        INPUT in = {};
        in.type = INPUT_KEYBOARD;
        in.ki.wVk = w;
        in.ki.dwFlags = bUp ? KEYEVENTF_KEYUP : 0;
        inputs.push_back(in);
    };
    for (WORD w : held)
        add(w, false);
    add(vk, false);
    add(vk, true);
    for (auto it = held.rbegin(); it != held.rend(); ++it)
        add(*it, true);
    ::SendInput((UINT)inputs.size(), inputs.data(), sizeof(INPUT));
    PumpInput();
}

inline void Key(WORD vk)
{
    Keys({}, vk);
}

// A left click at the client point of the window.
inline void Click(HWND hWnd, POINT ptClient)
{
    POINT pt = ptClient;
    ::ClientToScreen(hWnd, &pt);
    INPUT in[3] = {};
    in[0].type = in[1].type = in[2].type = INPUT_MOUSE;
    in[0].mi.dx = ::MulDiv(pt.x, 65535, ::GetSystemMetrics(SM_CXSCREEN) - 1);
    in[0].mi.dy = ::MulDiv(pt.y, 65535, ::GetSystemMetrics(SM_CYSCREEN) - 1);
    in[0].mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    in[1].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    in[2].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    ::SendInput(3, in, sizeof(INPUT));
    PumpInput();
}

// The window's client pixels (0x00RRGGBB) after it painted.
struct Picture
{
    std::vector<DWORD> pixels;
    int nWidth = 0, nHeight = 0;
    DWORD At(int x, int y) const
    {
        return x >= 0 && y >= 0 && x < nWidth && y < nHeight ? pixels[(size_t)y * nWidth + x] : 0xFFFFFFFF;
    }
};

inline Picture Capture(HWND hWnd)
{
    testsupport::RepaintAndWait(hWnd);
    Picture picture;
    picture.pixels = testsupport::CaptureWindow(hWnd, false, picture.nWidth, picture.nHeight);
    return picture;
}

// A page view that offers every key, system keys too, to its drawn objects.
class HostView : public CKqBaseView
{
    DECLARE_DYNCREATE(HostView)
public:
    virtual void OnPrepareDC(CDC* pDC, CPrintInfo* pInfo = NULL)
    {
        CView::OnPrepareDC(pDC, pInfo);
        if (pDC != NULL)
            pDC->SetMapMode(MM_TEXT);
    }
    virtual void LogicalToDevicePoint(POINT*) {}
    virtual void DeviceToLogicalPoint(POINT*) {}
    virtual void LogicalToDeviceRect(RECT*) {}
    virtual void DeviceToLogicalRect(RECT*) {}
    virtual void GetChartRect(RECT* pRect) { ::GetClientRect(m_hWnd, pRect); }

protected:
    afx_msg void OnSysKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
    {
        if (HandleFigureKey(nChar, nRepCnt, nFlags) == 0)
            CKqBaseView::OnSysKeyDown(nChar, nRepCnt, nFlags);
    }
    DECLARE_MESSAGE_MAP()
};

// One page switch a recording page received.
struct Switch
{
    StockInfoRecord record;
    int anArgs[4];
    bool bLaidOut = false;
    bool bReloaded = false;
    bool bTitleHook = false;
};

// The page view of the page types the command texts open: it records.
class RecordingPage : public CKqBaseView
{
    DECLARE_DYNCREATE(RecordingPage)
public:
    static std::vector<Switch>& Switches()
    {
        static std::vector<Switch> s_switches;
        return s_switches;
    }
    static long& LastPageType()
    {
        static long s_nType = 0;
        return s_nType;
    }
    virtual short SwitchPage(StockInfoRecord* pInfo, int nLookUp, int nNotifyMain, int nHint, int nForceTrend)
    {
        Switch one;
        if (pInfo != NULL)
            one.record = *pInfo;
        one.anArgs[0] = nLookUp;
        one.anArgs[1] = nNotifyMain;
        one.anArgs[2] = nHint;
        one.anArgs[3] = nForceTrend;
        Switches().push_back(one);
        return 1;
    }
    virtual void LayoutPage(RECT, int)
    {
        if (!Switches().empty())
            Switches().back().bLaidOut = true;
    }
    virtual void ReloadData()
    {
        if (!Switches().empty())
            Switches().back().bReloaded = true;
    }
    virtual void OnTitleHook()
    {
        if (!Switches().empty())
            Switches().back().bTitleHook = true;
    }
    // The keys the page received.
    static std::vector<UINT>& Keys()
    {
        static std::vector<UINT> s_keys;
        return s_keys;
    }

protected:
    afx_msg void OnKeyDown(UINT nChar, UINT, UINT) { Keys().push_back(nChar); }
    DECLARE_MESSAGE_MAP()
};

// Runs the action on the first visible window of this thread with the
// caption, from a thread timer while a modal loop runs.
class ModalAnswer
{
public:
    ModalAnswer(const std::string& strCaption, std::function<void(HWND)> action)
        : m_strCaption(strCaption), m_action(action)
    {
        s_pActive = this;
        m_nTimer = ::SetTimer(NULL, 0, 20, TimerProc);
    }
    ~ModalAnswer()
    {
        ::KillTimer(NULL, m_nTimer);
        s_pActive = NULL;
    }
    bool Answered() const { return m_bDone; }

private:
    static BOOL CALLBACK FindProc(HWND hWnd, LPARAM lParam)
    {
        ModalAnswer* p = (ModalAnswer*)lParam;
        char sz[256] = "";
        ::GetWindowTextA(hWnd, sz, sizeof(sz));
        if (::IsWindowVisible(hWnd) && p->m_strCaption == sz)
        {
            p->m_hFound = hWnd;
            return FALSE;
        }
        return TRUE;
    }
    static void CALLBACK TimerProc(HWND, UINT, UINT_PTR, DWORD)
    {
        ModalAnswer* p = s_pActive;
        if (p == NULL || p->m_bDone)
            return;
        p->m_hFound = NULL;
        ::EnumThreadWindows(::GetCurrentThreadId(), FindProc, (LPARAM)p);
        if (p->m_hFound == NULL)
            return;
        p->m_bDone = true;
        p->m_action(p->m_hFound);
    }

    std::string m_strCaption;
    std::function<void(HWND)> m_action;
    UINT_PTR m_nTimer = 0;
    HWND m_hFound = NULL;
    bool m_bDone = false;
    static ModalAnswer* s_pActive;
};

} // namespace menutest
