// Shared fixture of the control tests: a visible top-level parent window
// that records the WM_COMMAND notifications of its children.
#pragma once
#include "fw/afxwin.h"
#include "fw/afxcmn.h"
#include "fw/afxdlgs.h"
#include "fw/afxext.h"
#include <gtest/gtest.h>

#include <utility>
#include <vector>

class CTestParent : public CWnd
{
public:
    BOOL CreateParent(int cx = 640, int cy = 480)
    {
        LPCTSTR lpszClass = AfxRegisterWndClass(0, ::LoadCursor(NULL, IDC_ARROW),
                                                (HBRUSH)(COLOR_WINDOW + 1));
        return CreateEx(0, lpszClass, _T("控件测试"),
                        WS_OVERLAPPED | WS_CAPTION | WS_VISIBLE | WS_CLIPCHILDREN,
                        40, 40, cx, cy, NULL, NULL);
    }

    // (control id, notification code) of each WM_COMMAND from a control.
    std::vector<std::pair<UINT, UINT>> m_commands;

protected:
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam)
    {
        if (lParam != 0)
            m_commands.push_back(std::make_pair((UINT)LOWORD(wParam), (UINT)HIWORD(wParam)));
        return CWnd::OnCommand(wParam, lParam);
    }
};

// One parent for all the tests: under Wine without a window manager each
// visible top-level window takes seconds to go away.
inline CTestParent& SharedParent()
{
    static CTestParent* s_pParent = NULL;
    if (s_pParent == NULL || !::IsWindow(s_pParent->m_hWnd)) {
        s_pParent = new CTestParent;
        s_pParent->CreateParent();
    }
    return *s_pParent;
}

class CtlTest : public testing::Test
{
protected:
    CTestParent& m_parent = SharedParent();

    void SetUp() override
    {
        ASSERT_TRUE(::IsWindow(m_parent.m_hWnd));
        m_parent.EnableWindow(TRUE);
        m_parent.m_commands.clear();
        ::SetForegroundWindow(m_parent.m_hWnd);
    }
    void TearDown() override
    {
        Pump();
    }

    // Runs the messages waiting for this thread.
    static void Pump()
    {
        MSG msg;
        while (::PeekMessage(&msg, NULL, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&msg);
            ::DispatchMessage(&msg);
        }
    }

    static CRect Rect(int x, int y, int cx, int cy) { return CRect(x, y, x + cx, y + cy); }
};

// A click at (x, y) of a control's client area, as the mouse would send it.
inline void ClickAt(HWND hWnd, int x, int y, bool bDouble = false)
{
    LPARAM lParam = MAKELPARAM(x, y);
    ::SendMessage(hWnd, WM_LBUTTONDOWN, MK_LBUTTON, lParam);
    ::SendMessage(hWnd, WM_LBUTTONUP, 0, lParam);
    if (bDouble) {
        ::SendMessage(hWnd, WM_LBUTTONDBLCLK, MK_LBUTTON, lParam);
        ::SendMessage(hWnd, WM_LBUTTONUP, 0, lParam);
    }
}
