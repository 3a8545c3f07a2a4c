// Message maps: dispatch with base-class chaining, handler arguments as
// unpacked from wParam/lParam, registered messages, commands, command UI,
// notifications and reflection to subclassed controls.
#include "WndTestApp.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Drives a window whose class is two levels deep, CDerivedWnd on CBaseWnd, with messages whose
// wParam and lParam are packed by hand. SendMessage returns only after the handler has run, so a
// test can read what the handler stored in the window's public fields, or appended to m_log, on
// the very next line. The MessageMap fixture builds the window with a button and a scroll bar as
// children. Creating it already runs handlers, so a test that compares m_log clears it first.
// CReflectButton is attached to that button to see messages sent to the parent come back to the
// control. The tests without the fixture create windows of their own.
const UINT ID_CMD_PLAIN = 0x8101;
const UINT ID_CMD_DISABLED = 0x8102;
const UINT ID_CMD_CHECKED = 0x8103;
// In no message map, so it stands for a command nobody handles. Adding 50 gives 0x8136, which is
// unmapped too and lies outside the command range below.
const UINT ID_CMD_NOHANDLER = 0x8104;
const UINT ID_CMD_RANGE_FIRST = 0x8110;
// The range includes both ends: 0x8110 to 0x8114 is five ids served by one handler.
const UINT ID_CMD_RANGE_LAST = 0x8114;
const UINT ID_CMD_EX = 0x8120;
const UINT IDC_CHILD_BUTTON = 300;
const UINT IDC_CHILD_SCROLL = 301;
const UINT WM_TEST_USER = WM_APP + 10;
// The number is assigned at run time, so it cannot be a compile-time constant. The same string
// gives the same number wherever it is registered, which CRegisteredSender relies on.
const UINT WM_TEST_REGISTERED = ::RegisterWindowMessage("Torqu.Test.Registered");

// The brush is created on the first call and kept, so each call returns the same handle and a test
// can compare handles for equality.
HBRUSH TestBrush()
{
    static HBRUSH hbr = ::CreateSolidBrush(RGB(1, 2, 3));
    return hbr;
}

// A separate brush from TestBrush, so a handle tells whether the control or the parent's handler
// answered.
HBRUSH ReflectBrush()
{
    static HBRUSH hbr = ::CreateSolidBrush(RGB(4, 5, 6));
    return hbr;
}

// The base class handles sizing, clicks and keys.
class CBaseWnd : public CWnd
{
public:
    // Shared by the handlers of both classes, with the class name in each entry, so one comparison
    // shows which class ran and in what order.
    std::vector<std::string> m_log;
    UINT m_nSizeType = 0;
    int m_cx = 0, m_cy = 0;
    CPoint m_ptClick;
    UINT m_nClickFlags = 0;
    UINT m_nChar = 0, m_nRepCnt = 0, m_nKeyFlags = 0;
    HWND m_hWndInCreate = NULL;
    CString m_strCreateName;

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpcs)
    {
        m_hWndInCreate = m_hWnd;   // attached before WM_CREATE
        m_strCreateName = lpcs->lpszName;
        m_log.push_back("Base::OnCreate");
        // The base's result is passed on because -1 from WM_CREATE would make the window's
        // creation fail.
        return CWnd::OnCreate(lpcs);
    }
    afx_msg void OnSize(UINT nType, int cx, int cy)
    {
        m_nSizeType = nType;
        m_cx = cx;
        m_cy = cy;
        m_log.push_back("Base::OnSize");
    }
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point)
    {
        m_nClickFlags = nFlags;
        m_ptClick = point;
        m_log.push_back("Base::OnLButtonDown");
    }
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
    {
        m_nChar = nChar;
        m_nRepCnt = nRepCnt;
        m_nKeyFlags = nFlags;
        m_log.push_back("Base::OnKeyDown");
    }
    // Mapped only in the base, so a derived window reaches it through the chain of maps.
    afx_msg void OnCmdPlain() { m_log.push_back("Base::OnCmdPlain"); }

    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CBaseWnd, CWnd)
    ON_WM_CREATE()
    ON_WM_SIZE()
    ON_WM_LBUTTONDOWN()
    ON_WM_KEYDOWN()
    ON_COMMAND(ID_CMD_PLAIN, OnCmdPlain)
END_MESSAGE_MAP()

// The derived class overrides some entries and adds the other kinds.
class CDerivedWnd : public CBaseWnd
{
public:
    UINT_PTR m_nTimer = 0;
    short m_zDelta = 0;
    CPoint m_ptWheel;
    UINT m_nWheelFlags = 0;
    HWND m_hWndContext = NULL;
    CPoint m_ptContext;
    HDC m_hdcCtl = NULL;
    HBRUSH m_hbrFromBase = NULL;
    HWND m_hWndCtl = NULL;
    // Starts at -1 because 0 is itself a valid code, CTLCOLOR_MSGBOX, and could not show that the
    // handler has not run.
    UINT m_nCtlColor = (UINT)-1;
    HDC m_hdcErase = NULL;
    UINT m_nSBCode = 0, m_nSBPos = 0;
    HWND m_hWndScroll = NULL;
    UINT m_nHitTest = 0, m_nMouseMsg = 0;
    HWND m_hWndCursor = NULL;
    UINT m_nCharTyped = 0;
    BOOL m_bShow = FALSE;
    UINT m_nShowStatus = 0;
    UINT m_nRangeID = 0;
    UINT m_nExID = 0;
    UINT m_nNotifyID = 0;
    // Counted by both update handlers, so a test can see that sending a command consulted its
    // update handler, and how often.
    UINT m_nUpdates = 0;
    int m_nSysCmd = 0;
    HELPINFO* m_pHelpInfo = NULL;

protected:
    // Does not call the base handler, so a click leaves one log entry, not two.
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point)
    {
        m_ptClick = point;
        m_nClickFlags = nFlags;
        m_log.push_back("Derived::OnLButtonDown");
    }
    afx_msg void OnTimer(UINT_PTR nIDEvent) { m_nTimer = nIDEvent; }
    afx_msg BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt)
    {
        m_nWheelFlags = nFlags;
        m_zDelta = zDelta;
        m_ptWheel = pt;
        return TRUE;
    }
    // Keeps the window's handle and not the CWnd pointer, since the test compares it with the raw
    // handle it sent.
    afx_msg void OnContextMenu(CWnd* pWnd, CPoint pos)
    {
        m_hWndContext = pWnd->GetSafeHwnd();
        m_ptContext = pos;
    }
    // Records the brush the base handler obtains but returns its own. The message's result is
    // therefore TestBrush even when the control supplied another, and m_hbrFromBase is where the
    // control's choice shows.
    afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
    {
        m_hdcCtl = pDC->GetSafeHdc();
        m_hWndCtl = pWnd->GetSafeHwnd();
        m_nCtlColor = nCtlColor;
        // the base handler offers the message to the control first
        m_hbrFromBase = CWnd::OnCtlColor(pDC, pWnd, nCtlColor);
        return TestBrush();
    }
    afx_msg BOOL OnEraseBkgnd(CDC* pDC)
    {
        m_hdcErase = pDC->GetSafeHdc();
        return TRUE;
    }
    afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar)
    {
        m_nSBCode = nSBCode;
        m_nSBPos = nPos;
        m_hWndScroll = ((CWnd*)pScrollBar)->GetSafeHwnd();
    }
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
    {
        m_hWndCursor = pWnd->GetSafeHwnd();
        m_nHitTest = nHitTest;
        m_nMouseMsg = message;
        return TRUE;
    }
    // Gives a fixed answer whatever the point, so the test checks the way back: a UINT returned by
    // the handler becomes the message's result.
    afx_msg UINT OnNcHitTest(CPoint) { return HTCAPTION; }
    afx_msg void OnChar(UINT nChar, UINT, UINT) { m_nCharTyped = nChar; }
    afx_msg void OnShowWindow(BOOL bShow, UINT nStatus)
    {
        m_bShow = bShow;
        m_nShowStatus = nStatus;
    }
    // Writes into the sender's structure, so the test reads 123 back through the pointer it passed
    // in lParam.
    afx_msg void OnGetMinMaxInfo(MINMAXINFO* lpMMI) { lpMMI->ptMinTrackSize.x = 123; }
    // Does not go on to the base, so the SC_KEYMENU the test sends is only recorded and does not
    // start the system's menu mode.
    afx_msg void OnSysCommand(UINT nID, LPARAM) { m_nSysCmd = (int)nID; }
    afx_msg BOOL OnHelpInfo(HELPINFO* pHelpInfo)
    {
        m_pHelpInfo = pHelpInfo;
        return TRUE;
    }
    // Weights the two arguments differently so that a swap shows: 4 and 2 give 402, while 2 and 4
    // would give 204.
    afx_msg LRESULT OnTestUser(WPARAM wParam, LPARAM lParam) { return (LRESULT)(wParam * 100 + lParam); }
    afx_msg LRESULT OnTestRegistered(WPARAM wParam, LPARAM lParam) { return (LRESULT)(wParam + lParam); }
    afx_msg void OnCmdDisabled() { m_log.push_back("Derived::OnCmdDisabled"); }
    // The body is empty, but the entry in the map still gives the command a handler to be found.
    afx_msg void OnCmdChecked() {}
    // Enable(FALSE) acts on whatever the CCmdUI stands for: a menu item, a button, or a command
    // about to be run, which is then dropped.
    afx_msg void OnUpdateDisabled(CCmdUI* pCmdUI)
    {
        ++m_nUpdates;
        pCmdUI->Enable(FALSE);
    }
    afx_msg void OnUpdateChecked(CCmdUI* pCmdUI)
    {
        ++m_nUpdates;
        pCmdUI->SetCheck(1);
    }
    afx_msg void OnCmdRange(UINT nID) { m_nRangeID = nID; }
    afx_msg BOOL OnCmdEx(UINT nID)
    {
        m_nExID = nID;
        return FALSE;   // not handled: routing goes on
    }
    // What is stored in pResult becomes the result of WM_NOTIFY. 77 differs from the 88 of the
    // range handler and from the 0 of an unmapped notification, so the result names the handler
    // that ran.
    afx_msg void OnChildClick(NMHDR* pNMHDR, LRESULT* pResult)
    {
        m_nNotifyID = (UINT)pNMHDR->idFrom;
        *pResult = 77;
    }
    // One handler serves several controls, so the control's id comes as an argument of its own.
    afx_msg void OnChildNotifyRange(UINT nID, NMHDR*, LRESULT* pResult)
    {
        m_nNotifyID = nID;
        *pResult = 88;
    }
    afx_msg void OnButtonClicked() { m_log.push_back("Derived::OnButtonClicked"); }

    DECLARE_MESSAGE_MAP()
};

// WM_LBUTTONDOWN is the one entry that the base map also has; here the derived one is found first.
// Whatever this map lacks is looked up in CBaseWnd's map and then in CWnd's.
BEGIN_MESSAGE_MAP(CDerivedWnd, CBaseWnd)
    ON_WM_LBUTTONDOWN()
    ON_WM_TIMER()
    ON_WM_MOUSEWHEEL()
    ON_WM_CONTEXTMENU()
    ON_WM_CTLCOLOR()
    ON_WM_ERASEBKGND()
    ON_WM_HSCROLL()
    ON_WM_SETCURSOR()
    ON_WM_NCHITTEST()
    ON_WM_CHAR()
    ON_WM_SHOWWINDOW()
    ON_WM_GETMINMAXINFO()
    ON_WM_SYSCOMMAND()
    ON_WM_HELPINFO()
    ON_MESSAGE(WM_TEST_USER, OnTestUser)
    ON_REGISTERED_MESSAGE(WM_TEST_REGISTERED, OnTestRegistered)
    ON_COMMAND(ID_CMD_DISABLED, OnCmdDisabled)
    ON_COMMAND(ID_CMD_CHECKED, OnCmdChecked)
    ON_UPDATE_COMMAND_UI(ID_CMD_DISABLED, OnUpdateDisabled)
    ON_UPDATE_COMMAND_UI(ID_CMD_CHECKED, OnUpdateChecked)
    ON_COMMAND_RANGE(ID_CMD_RANGE_FIRST, ID_CMD_RANGE_LAST, OnCmdRange)
    ON_COMMAND_EX(ID_CMD_EX, OnCmdEx)
    ON_NOTIFY(NM_CLICK, IDC_CHILD_BUTTON, OnChildClick)
    ON_NOTIFY_RANGE(NM_DBLCLK, 400, 410, OnChildNotifyRange)
    ON_BN_CLICKED(IDC_CHILD_BUTTON, OnButtonClicked)
END_MESSAGE_MAP()

class MessageMap : public testing::Test
{
protected:
    // Runs before each test. A failed ASSERT here ends the set-up, and the test's body is then
    // skipped.
    void SetUp() override
    {
        LPCTSTR lpszClass = AfxRegisterWndClass(0, ::LoadCursor(NULL, IDC_ARROW));
        // Without WS_VISIBLE the window stays hidden, so the tests work on sent messages and not
        // on what the user does with the mouse.
        ASSERT_TRUE(m_wnd.CreateEx(0, lpszClass, "测试窗口", WS_OVERLAPPEDWINDOW,
            10, 10, 300, 200, NULL, NULL));
        // For a child window the menu argument carries the control id, hence the cast. The button
        // is made with the plain API and has no CWnd object until a test subclasses it.
        m_hButton = ::CreateWindow("BUTTON", "按钮", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON,
            5, 5, 60, 20, m_wnd.m_hWnd, (HMENU)(UINT_PTR)IDC_CHILD_BUTTON, NULL, NULL);
        m_hScroll = ::CreateWindow("SCROLLBAR", "", WS_CHILD | WS_VISIBLE | SBS_HORZ,
            5, 40, 100, 15, m_wnd.m_hWnd, (HMENU)(UINT_PTR)IDC_CHILD_SCROLL, NULL, NULL);
        ASSERT_NE(m_hButton, (HWND)NULL);
    }
    void TearDown() override
    {
        // The handle is NULL when creation failed. Destroying the window also destroys its
        // children, so the button and scroll bar need no clean-up of their own.
        if (m_wnd.m_hWnd != NULL)
            m_wnd.DestroyWindow();
    }

    CDerivedWnd m_wnd;
    HWND m_hButton = NULL;
    HWND m_hScroll = NULL;
};

TEST_F(MessageMap, CreationAttachesBeforeWmCreate)
{
    EXPECT_EQ(m_wnd.m_hWndInCreate, m_wnd.m_hWnd);
    EXPECT_STREQ(m_wnd.m_strCreateName, "测试窗口");
    // The permanent map leads from the handle back to the very C++ object that created the window,
    // not to a temporary wrapper.
    EXPECT_EQ(CWnd::FromHandlePermanent(m_wnd.m_hWnd), &m_wnd);
    EXPECT_EQ(::GetWindowLongPtr(m_wnd.m_hWnd, GWLP_WNDPROC), (LONG_PTR)AfxGetAfxWndProc());
    EXPECT_EQ(::SendMessage(m_wnd.m_hWnd, WM_QUERYAFXWNDPROC, 0, 0), 1);
    CString strText;
    m_wnd.GetWindowText(strText);   // unmapped messages reach the original procedure
    EXPECT_STREQ(strText, "测试窗口");
}

TEST_F(MessageMap, DerivedEntriesWinAndBaseEntriesChain)
{
    // Creating the window in SetUp has already logged Base::OnCreate, which would upset the
    // comparison below.
    m_wnd.m_log.clear();
    // -5 travels as the word 0xFFFB and has to be sign-extended when unpacked; read as unsigned it
    // would become 65531.
    m_wnd.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT, MAKELPARAM((WORD)(short)-5, 17));
    // Sending WM_SIZE by hand does not resize anything. It only carries 640 and 480 to the
    // handler, so the values do not depend on the real window.
    m_wnd.SendMessage(WM_SIZE, SIZE_MAXIMIZED, MAKELPARAM(640, 480));
    // The low word of lParam is the repeat count, 3, and the high word holds the flags, 0x403F,
    // which the handler gets as a separate argument.
    m_wnd.SendMessage(WM_KEYDOWN, VK_F5, MAKELPARAM(3, 0x4000 | 0x3F));
    m_wnd.SendMessage(WM_COMMAND, ID_CMD_PLAIN, 0);
    std::vector<std::string> expected = { "Derived::OnLButtonDown", "Base::OnSize",
        "Base::OnKeyDown", "Base::OnCmdPlain" };
    // Comparing the whole list also proves that the base's click handler did not run after the
    // derived one.
    EXPECT_EQ(m_wnd.m_log, expected);

    EXPECT_EQ(m_wnd.m_nClickFlags, (UINT)(MK_LBUTTON | MK_SHIFT));
    EXPECT_EQ(m_wnd.m_ptClick, CPoint(-5, 17));
    EXPECT_EQ(m_wnd.m_nSizeType, (UINT)SIZE_MAXIMIZED);
    EXPECT_EQ(m_wnd.m_cx, 640);
    EXPECT_EQ(m_wnd.m_cy, 480);
    EXPECT_EQ(m_wnd.m_nChar, (UINT)VK_F5);
    EXPECT_EQ(m_wnd.m_nRepCnt, 3u);
    EXPECT_EQ(m_wnd.m_nKeyFlags, (UINT)(0x4000 | 0x3F));
}

TEST_F(MessageMap, WindowMessageArgumentsAreUnpacked)
{
    m_wnd.SendMessage(WM_TIMER, 7, 0);
    EXPECT_EQ(m_wnd.m_nTimer, 7u);

    // The delta is in the high word of wParam as a signed value: -240 is 0xFF10. The low word
    // holds the key flags, and the y coordinate -3 is sign-extended in the same way.
    m_wnd.SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(MK_CONTROL, (WORD)(short)-240),
        MAKELPARAM(100, (WORD)(short)-3));
    EXPECT_EQ(m_wnd.m_nWheelFlags, (UINT)MK_CONTROL);
    EXPECT_EQ(m_wnd.m_zDelta, -240);
    EXPECT_EQ(m_wnd.m_ptWheel, CPoint(100, -3));

    m_wnd.SendMessage(WM_CONTEXTMENU, (WPARAM)m_hButton, MAKELPARAM(33, 44));
    EXPECT_EQ(m_wnd.m_hWndContext, m_hButton);
    EXPECT_EQ(m_wnd.m_ptContext, CPoint(33, 44));

    // The scroll code is in the low word and the position in the high word; the scroll bar's
    // handle comes in lParam.
    m_wnd.SendMessage(WM_HSCROLL, MAKEWPARAM(SB_THUMBTRACK, 42), (LPARAM)m_hScroll);
    EXPECT_EQ(m_wnd.m_nSBCode, (UINT)SB_THUMBTRACK);
    EXPECT_EQ(m_wnd.m_nSBPos, 42u);
    EXPECT_EQ(m_wnd.m_hWndScroll, m_hScroll);

    // TRUE is the handler's own result, returned through the message. lParam holds the hit test in
    // the low word and the mouse message in the high word.
    EXPECT_EQ(m_wnd.SendMessage(WM_SETCURSOR, (WPARAM)m_hButton, MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)), TRUE);
    EXPECT_EQ(m_wnd.m_hWndCursor, m_hButton);
    EXPECT_EQ(m_wnd.m_nHitTest, (UINT)HTCLIENT);
    EXPECT_EQ(m_wnd.m_nMouseMsg, (UINT)WM_MOUSEMOVE);

    EXPECT_EQ(m_wnd.SendMessage(WM_NCHITTEST, 0, MAKELPARAM(50, 50)), HTCAPTION);

    m_wnd.SendMessage(WM_CHAR, 'A', 1);
    EXPECT_EQ(m_wnd.m_nCharTyped, (UINT)'A');

    m_wnd.SendMessage(WM_SHOWWINDOW, TRUE, SW_PARENTOPENING);
    EXPECT_TRUE(m_wnd.m_bShow);
    EXPECT_EQ(m_wnd.m_nShowStatus, (UINT)SW_PARENTOPENING);

    MINMAXINFO mmi;
    // Cleared so that the 123 found afterwards can only have come from the handler.
    memset(&mmi, 0, sizeof(mmi));
    m_wnd.SendMessage(WM_GETMINMAXINFO, 0, (LPARAM)&mmi);
    EXPECT_EQ(mmi.ptMinTrackSize.x, 123);

    m_wnd.SendMessage(WM_SYSCOMMAND, SC_KEYMENU, 0);
    EXPECT_EQ(m_wnd.m_nSysCmd, SC_KEYMENU);

    HELPINFO hi;
    memset(&hi, 0, sizeof(hi));
    hi.cbSize = sizeof(hi);
    EXPECT_EQ(m_wnd.SendMessage(WM_HELP, 0, (LPARAM)&hi), TRUE);
    EXPECT_EQ(m_wnd.m_pHelpInfo, &hi);

    EXPECT_EQ(m_wnd.SendMessage(WM_TEST_USER, 4, 2), 402);
}

TEST_F(MessageMap, CtlColorAndEraseGetDeviceContexts)
{
    HDC hdc = ::GetDC(m_wnd.m_hWnd);
    // The button is not subclassed in this test, so no control supplies a brush and only the
    // parent's handler is exercised.
    LRESULT lr = m_wnd.SendMessage(WM_CTLCOLORBTN, (WPARAM)hdc, (LPARAM)m_hButton);
    EXPECT_EQ((HBRUSH)lr, TestBrush());
    EXPECT_EQ(m_wnd.m_hdcCtl, hdc);
    EXPECT_EQ(m_wnd.m_hWndCtl, m_hButton);
    EXPECT_EQ(m_wnd.m_nCtlColor, (UINT)CTLCOLOR_BTN);

    // Each kind of control has its own WM_CTLCOLOR message, but they share one handler, which gets
    // the kind as a code. The code is the distance from WM_CTLCOLORMSGBOX: 3 for a button, 5 for a
    // scroll bar.
    lr = m_wnd.SendMessage(WM_CTLCOLORSCROLLBAR, (WPARAM)hdc, (LPARAM)m_hScroll);
    EXPECT_EQ(m_wnd.m_nCtlColor, (UINT)CTLCOLOR_SCROLLBAR);

    EXPECT_EQ(m_wnd.SendMessage(WM_ERASEBKGND, (WPARAM)hdc, 0), TRUE);
    EXPECT_EQ(m_wnd.m_hdcErase, hdc);
    ::ReleaseDC(m_wnd.m_hWnd, hdc);
}

// A registered message found by its name reaches the window that maps it.
class CRegisteredSender : public CWnd
{
public:
    // Registers the name again instead of using WM_TEST_REGISTERED, as an unrelated window would.
    // It uses only the target's handle, so it also works on an object that has no window.
    LRESULT SendTo(HWND hWndTarget, WPARAM wParam, LPARAM lParam)
    {
        UINT nMsg = ::RegisterWindowMessage("Torqu.Test.Registered");
        return ::SendMessage(hWndTarget, nMsg, wParam, lParam);
    }
};

TEST_F(MessageMap, RegisteredMessageBetweenTwoWindows)
{
    CRegisteredSender sender;
    ASSERT_TRUE(sender.CreateEx(0, AfxRegisterWndClass(0), "sender", WS_POPUP, 0, 0, 10, 10, NULL, NULL));
    // OnTestRegistered adds its arguments: 30 + 12 = 42.
    EXPECT_EQ(sender.SendTo(m_wnd.m_hWnd, 30, 12), 42);
    // a window without the entry gives the default result
    EXPECT_EQ(CRegisteredSender().SendTo(sender.m_hWnd, 30, 12), 0);
    sender.DestroyWindow();
}

TEST_F(MessageMap, CommandsRouteThroughUpdateHandlers)
{
    m_wnd.m_log.clear();
    // a command whose update handler disables it is not run
    EXPECT_TRUE(m_wnd.SendMessage(WM_COMMAND, ID_CMD_DISABLED, 0));
    // The command was refused, yet the message returned nonzero: a disabled command counts as
    // dealt with.
    EXPECT_TRUE(m_wnd.m_log.empty());
    EXPECT_EQ(m_wnd.m_nUpdates, 1u);

    // the same id from a control is a notification: no update check
    m_wnd.SendMessage(WM_COMMAND, MAKEWPARAM(ID_CMD_DISABLED, BN_CLICKED), (LPARAM)m_hButton);
    // BN_CLICKED is 0, the same code as CN_COMMAND, so the ON_COMMAND entry matches the
    // notification. The control's handle in lParam is what tells the two messages apart.
    EXPECT_EQ(m_wnd.m_log.size(), 1u);

    // 0x8110 + 3 is 0x8113, inside the range, and the handler is given the id actually sent, not
    // the first of the range.
    m_wnd.SendMessage(WM_COMMAND, ID_CMD_RANGE_FIRST + 3, 0);
    EXPECT_EQ(m_wnd.m_nRangeID, ID_CMD_RANGE_FIRST + 3);

    // ON_COMMAND_EX returning FALSE leaves the command unhandled
    EXPECT_FALSE(m_wnd.OnCmdMsg(ID_CMD_EX, CN_COMMAND, NULL, NULL));
    // The handler did run; its FALSE only made OnCmdMsg report the command as unhandled.
    EXPECT_EQ(m_wnd.m_nExID, ID_CMD_EX);

    // handler queries without running anything
    AFX_CMDHANDLERINFO info;
    // Cleared first, so the comparison after the query shows that the query itself filled it in.
    info.pTarget = NULL;
    // With a handler-info structure passed in, the search only reports what it finds. The entry is
    // in the base's map, but the target is still the derived window object.
    EXPECT_TRUE(m_wnd.OnCmdMsg(ID_CMD_PLAIN, CN_COMMAND, NULL, &info));
    EXPECT_EQ(info.pTarget, &m_wnd);
    EXPECT_FALSE(m_wnd.OnCmdMsg(ID_CMD_NOHANDLER, CN_COMMAND, NULL, &info));

    // the button's BN_CLICKED arrives through ON_BN_CLICKED
    m_wnd.m_log.clear();
    ::SendMessage(m_hButton, BM_CLICK, 0, 0);
    // An ASSERT, because the next line indexes the log and must not run when it is empty.
    ASSERT_EQ(m_wnd.m_log.size(), 1u);
    EXPECT_EQ(m_wnd.m_log[0], "Derived::OnButtonClicked");
}

TEST_F(MessageMap, CmdUIUpdatesMenuItems)
{
    CMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    // One id for each case: a command handler without an update handler, an update handler that
    // disables, one that checks, and no handler at all.
    UINT ids[] = { ID_CMD_PLAIN, ID_CMD_DISABLED, ID_CMD_CHECKED, ID_CMD_NOHANDLER };
    for (UINT id : ids)
        menu.AppendMenu(MF_STRING, id, "item");

    CCmdUI state;
    state.m_pMenu = &menu;
    state.m_nIndexMax = menu.GetMenuItemCount();
    // The loop counter is the CCmdUI's own index, since Enable and SetCheck use it to find the
    // menu item they change.
    for (state.m_nIndex = 0; state.m_nIndex < state.m_nIndexMax; state.m_nIndex++)
    {
        // The id has to be set before DoUpdate because it selects the handler, while the index
        // selects the item. TRUE asks for items without a handler to be disabled.
        state.m_nID = menu.GetMenuItemID(state.m_nIndex);
        state.DoUpdate(&m_wnd, TRUE);
    }
    EXPECT_FALSE(menu.GetMenuState(ID_CMD_PLAIN, MF_BYCOMMAND) & MF_GRAYED);
    EXPECT_TRUE(menu.GetMenuState(ID_CMD_DISABLED, MF_BYCOMMAND) & MF_GRAYED);
    EXPECT_TRUE(menu.GetMenuState(ID_CMD_CHECKED, MF_BYCOMMAND) & MF_CHECKED);
    EXPECT_FALSE(menu.GetMenuState(ID_CMD_CHECKED, MF_BYCOMMAND) & MF_GRAYED);
    // no handler at all: disabled
    EXPECT_TRUE(menu.GetMenuState(ID_CMD_NOHANDLER, MF_BYCOMMAND) & MF_GRAYED);

    // SetText keeps the item's id and state
    state.m_nIndex = 2;
    // The loop left the index at 4, past the last item, so index and id are set back to the third
    // item, ID_CMD_CHECKED.
    state.m_nID = ID_CMD_CHECKED;
    state.SetText("新文字");
    CString strText;
    // Looks the item up by its command id, so this would find nothing if changing the text had
    // lost the id.
    menu.GetMenuString(ID_CMD_CHECKED, strText, MF_BYCOMMAND);
    EXPECT_STREQ(strText, "新文字");
    EXPECT_TRUE(menu.GetMenuState(ID_CMD_CHECKED, MF_BYCOMMAND) & MF_CHECKED);
}

TEST_F(MessageMap, UpdateDialogControlsEnablesButtonsByHandlers)
{
    HWND hPlain = ::CreateWindow("BUTTON", "a", WS_CHILD | BS_PUSHBUTTON, 0, 0, 10, 10,
        m_wnd.m_hWnd, (HMENU)(UINT_PTR)ID_CMD_PLAIN, NULL, NULL);
    HWND hDisabled = ::CreateWindow("BUTTON", "b", WS_CHILD | BS_PUSHBUTTON, 0, 0, 10, 10,
        m_wnd.m_hWnd, (HMENU)(UINT_PTR)ID_CMD_DISABLED, NULL, NULL);
    HWND hNone = ::CreateWindow("BUTTON", "c", WS_CHILD | BS_PUSHBUTTON, 0, 0, 10, 10,
        m_wnd.m_hWnd, (HMENU)(UINT_PTR)ID_CMD_NOHANDLER, NULL, NULL);
    // Its id is in no map either, so a push button with this id would be disabled; only its style
    // keeps it enabled.
    HWND hCheck = ::CreateWindow("BUTTON", "d", WS_CHILD | BS_AUTOCHECKBOX, 0, 0, 10, 10,
        m_wnd.m_hWnd, (HMENU)(UINT_PTR)(ID_CMD_NOHANDLER + 50), NULL, NULL);

    // The window is both the parent whose controls are walked and the target whose handlers
    // decide. TRUE disables push buttons whose command has no handler.
    m_wnd.UpdateDialogControls(&m_wnd, TRUE);
    EXPECT_TRUE(::IsWindowEnabled(hPlain));
    EXPECT_FALSE(::IsWindowEnabled(hDisabled));
    EXPECT_FALSE(::IsWindowEnabled(hNone));
    EXPECT_TRUE(::IsWindowEnabled(hCheck));   // check boxes are left alone
}

TEST_F(MessageMap, NotificationsRouteByControlId)
{
    NMHDR nmh;
    nmh.hwndFrom = m_hButton;
    nmh.idFrom = IDC_CHILD_BUTTON;
    nmh.code = NM_CLICK;
    EXPECT_EQ(m_wnd.SendMessage(WM_NOTIFY, IDC_CHILD_BUTTON, (LPARAM)&nmh), 77);
    EXPECT_EQ(m_wnd.m_nNotifyID, IDC_CHILD_BUTTON);

    // 405 lies inside the mapped range of 400 to 410 and has no entry of its own, so only the
    // range entry can match.
    HWND hOther = ::CreateWindow("STATIC", "", WS_CHILD, 0, 0, 5, 5, m_wnd.m_hWnd,
        (HMENU)405, NULL, NULL);
    nmh.hwndFrom = hOther;
    nmh.idFrom = 405;
    nmh.code = NM_DBLCLK;
    EXPECT_EQ(m_wnd.SendMessage(WM_NOTIFY, 405, (LPARAM)&nmh), 88);
    EXPECT_EQ(m_wnd.m_nNotifyID, 405u);

    nmh.code = NM_RCLICK;   // not mapped
    EXPECT_EQ(m_wnd.SendMessage(WM_NOTIFY, 405, (LPARAM)&nmh), 0);
}

// A control that handles its own notifications (reflection).
class CReflectButton : public CWnd
{
public:
    int m_nClicks = 0;
    int m_nColors = 0;
    int m_nNotifies = 0;
    // Chooses, click by click, whether the control keeps the notification or lets the parent have
    // it.
    BOOL m_bPassOn = FALSE;

protected:
    afx_msg BOOL OnReflectedClick()
    {
        ++m_nClicks;
        return !m_bPassOn;   // FALSE lets the parent see it too
    }
    afx_msg HBRUSH CtlColor(CDC*, UINT nCtlColor)
    {
        ++m_nColors;
        // Supplies a brush only when asked as a button; for other kinds it returns NULL, meaning
        // that it has no brush to offer.
        return nCtlColor == CTLCOLOR_BTN ? ReflectBrush() : NULL;
    }
    afx_msg void OnReflectedNotify(NMHDR*, LRESULT* pResult)
    {
        ++m_nNotifies;
        *pResult = 5;
    }
public:
    UINT m_nDrawAction = 0;
    UINT m_nMeasuredHeight = 0;
    void DrawItem(LPDRAWITEMSTRUCT lpDIS) { m_nDrawAction = lpDIS->itemAction; }
    // The one assignment stores 31 both in the caller's structure and in the member.
    void MeasureItem(LPMEASUREITEMSTRUCT lpMIS) { lpMIS->itemHeight = m_nMeasuredHeight = 31; }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CReflectButton, CWnd)
    ON_CONTROL_REFLECT_EX(BN_CLICKED, OnReflectedClick)
    ON_WM_CTLCOLOR_REFLECT()
    ON_NOTIFY_REFLECT(NM_CUSTOMDRAW, OnReflectedNotify)
    ON_WM_DRAWITEM_REFLECT()
    ON_WM_MEASUREITEM_REFLECT()
END_MESSAGE_MAP()

TEST_F(MessageMap, SubclassedControlGetsReflectedNotifications)
{
    // A local object placed over the fixture's button. It is detached again before the test ends,
    // so the button outlives it and is destroyed with the parent in TearDown.
    CReflectButton button;
    ASSERT_TRUE(button.SubclassDlgItem(IDC_CHILD_BUTTON, &m_wnd));
    EXPECT_EQ(CWnd::FromHandlePermanent(m_hButton), &button);
    // The button's original procedure is kept here, so that messages the map does not handle can
    // go on to it.
    EXPECT_NE(button.m_pfnSuper, (WNDPROC)NULL);
    CString strText;
    button.GetWindowText(strText);   // the button's own procedure still runs
    EXPECT_STREQ(strText, "按钮");

    // the control takes the click: the parent's ON_BN_CLICKED does not run
    m_wnd.m_log.clear();
    ::SendMessage(m_hButton, BM_CLICK, 0, 0);
    EXPECT_EQ(button.m_nClicks, 1);
    EXPECT_TRUE(m_wnd.m_log.empty());

    // ON_CONTROL_REFLECT_EX returning FALSE passes it on to the parent
    button.m_bPassOn = TRUE;
    ::SendMessage(m_hButton, BM_CLICK, 0, 0);
    EXPECT_EQ(button.m_nClicks, 2);
    // The log was empty after the first click, so this single entry comes from the second, which
    // both control and parent saw.
    EXPECT_EQ(m_wnd.m_log.size(), 1u);

    // colours: the parent's base handler gets the control's brush
    HDC hdc = ::GetDC(m_wnd.m_hWnd);
    m_wnd.SendMessage(WM_CTLCOLORBTN, (WPARAM)hdc, (LPARAM)m_hButton);
    EXPECT_EQ(button.m_nColors, 1);
    // The parent's OnCtlColor calls CWnd::OnCtlColor, which offers the message to the button, and
    // CReflectButton::CtlColor returns this brush. The parent's own handler still returns
    // TestBrush as the result.
    EXPECT_EQ(m_wnd.m_hbrFromBase, ReflectBrush());
    ::ReleaseDC(m_wnd.m_hWnd, hdc);

    NMHDR nmh;
    nmh.hwndFrom = m_hButton;
    nmh.idFrom = IDC_CHILD_BUTTON;
    nmh.code = NM_CUSTOMDRAW;
    // The parent has no entry for NM_CUSTOMDRAW, so the 5 can only have come from the control.
    EXPECT_EQ(m_wnd.SendMessage(WM_NOTIFY, IDC_CHILD_BUTTON, (LPARAM)&nmh), 5);
    EXPECT_EQ(button.m_nNotifies, 1);

    // owner-draw messages reach the control's DrawItem / MeasureItem
    DRAWITEMSTRUCT dis;
    // The device context stays NULL, which is enough here because DrawItem reads only the action.
    memset(&dis, 0, sizeof(dis));
    dis.CtlType = ODT_BUTTON;
    dis.CtlID = IDC_CHILD_BUTTON;
    dis.hwndItem = m_hButton;
    dis.itemAction = ODA_FOCUS;
    EXPECT_EQ(m_wnd.SendMessage(WM_DRAWITEM, IDC_CHILD_BUTTON, (LPARAM)&dis), TRUE);
    EXPECT_EQ(button.m_nDrawAction, (UINT)ODA_FOCUS);
    MEASUREITEMSTRUCT mis;
    memset(&mis, 0, sizeof(mis));
    mis.CtlType = ODT_LISTBOX;
    // Unlike the draw structure, this one has no window handle, so the control can be found only
    // by its id.
    mis.CtlID = IDC_CHILD_BUTTON;
    m_wnd.SendMessage(WM_MEASUREITEM, IDC_CHILD_BUTTON, (LPARAM)&mis);
    EXPECT_EQ(mis.itemHeight, 31u);

    // unsubclassing puts the original procedure back
    EXPECT_EQ(button.UnsubclassWindow(), m_hButton);
    EXPECT_EQ(CWnd::FromHandlePermanent(m_hButton), (CWnd*)NULL);
    EXPECT_NE(::GetWindowLongPtr(m_hButton, GWLP_WNDPROC), (LONG_PTR)AfxGetAfxWndProc());
    ::SendMessage(m_hButton, BM_CLICK, 0, 0);
    // Still 2: the last click went to the button's own procedure and no longer reached the
    // detached object.
    EXPECT_EQ(button.m_nClicks, 2);
}

TEST_F(MessageMap, SubclassingTwiceFails)
{
    CWnd first, second;
    ASSERT_TRUE(first.SubclassWindow(m_hButton));
    // The handle already belongs to the first object, and a window can have only one permanent
    // CWnd.
    EXPECT_FALSE(second.SubclassWindow(m_hButton));
    EXPECT_EQ(second.m_hWnd, (HWND)NULL);
    // Detaches the first object so that the next call fails for another reason: the window has no
    // control with id 9999.
    first.UnsubclassWindow();
    EXPECT_FALSE(first.SubclassDlgItem(9999, &m_wnd));
}

// Message maps of class templates.
template<typename T>
class CValueWnd : public CWnd
{
public:
    T m_value = T();
protected:
    // The cast to T narrows the argument: for short, 0x12345 is stored as 0x2345.
    afx_msg LRESULT OnSetValue(WPARAM wParam, LPARAM) { m_value = (T)wParam; return 1; }
    DECLARE_MESSAGE_MAP()
};

// Takes the template parameter as well as the class, since the map's members must themselves be
// defined as templates.
BEGIN_TEMPLATE_MESSAGE_MAP(CValueWnd, T, CWnd)
    ON_MESSAGE(WM_TEST_USER, OnSetValue)
END_MESSAGE_MAP()

TEST(TemplateMessageMap, DispatchesToTheInstantiation)
{
    CValueWnd<short> wnd;
    ASSERT_TRUE(wnd.CreateEx(0, AfxRegisterWndClass(0), "t", WS_POPUP, 0, 0, 10, 10, NULL, NULL));
    EXPECT_EQ(wnd.SendMessage(WM_TEST_USER, 0x12345, 0), 1);
    EXPECT_EQ(wnd.m_value, (short)0x2345);
    wnd.DestroyWindow();
}

TEST(WndClass, RegisteredNamesDescribeTheClass)
{
    HCURSOR hCursor = ::LoadCursor(NULL, IDC_CROSS);
    // Held in a CString so that the name can still be compared after further classes have been
    // registered.
    CString strName = AfxRegisterWndClass(CS_DBLCLKS, hCursor, (HBRUSH)(COLOR_WINDOW + 1));
    CString strExpected;
    // The name is built from the instance, style, cursor, brush and icon in hexadecimal. The brush
    // is the colour index plus one, and the missing icon appears as 0.
    strExpected.Format("Afx:%x:%x:%x:%x:%x", (UINT)(UINT_PTR)AfxGetInstanceHandle(), CS_DBLCLKS,
        (UINT)(UINT_PTR)hCursor, (UINT)(COLOR_WINDOW + 1), 0u);
    EXPECT_STREQ(strName, strExpected);
    WNDCLASS wc;
    ASSERT_TRUE(::GetClassInfo(AfxGetInstanceHandle(), strName, &wc));
    EXPECT_EQ(wc.style, (UINT)CS_DBLCLKS);
    EXPECT_EQ(wc.hCursor, hCursor);
    // the same attributes give the same class
    EXPECT_STREQ(AfxRegisterWndClass(CS_DBLCLKS, hCursor, (HBRUSH)(COLOR_WINDOW + 1)), strName);
    // With no cursor, brush or icon given, the name stops after the style.
    strExpected.Format("Afx:%x:%x", (UINT)(UINT_PTR)AfxGetInstanceHandle(), CS_HREDRAW);
    EXPECT_STREQ(AfxRegisterWndClass(CS_HREDRAW), strExpected);
}

TEST(WndClass, DefaultChildClassIsRegisteredOnDemand)
{
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), "p", WS_POPUP, 0, 0, 50, 50, NULL, NULL));
    CWnd child;
    // NULL as the class name asks for the framework's default child class. WS_CHILD is not passed,
    // yet the style check below finds it, so Create adds it.
    ASSERT_TRUE(child.Create(NULL, "c", WS_VISIBLE, CRect(0, 0, 10, 10), &parent, 12));
    char szClass[64];
    ::GetClassName(child.m_hWnd, szClass, sizeof(szClass));
    EXPECT_STREQ(szClass, "AfxWnd71s");
    EXPECT_EQ(child.GetDlgCtrlID(), 12);
    EXPECT_EQ(child.GetParent(), &parent);
    EXPECT_TRUE(child.GetStyle() & WS_CHILD);
    parent.DestroyWindow();
    // the child was destroyed with its parent and detached
    EXPECT_EQ(child.m_hWnd, (HWND)NULL);
}

} // namespace

// A top-level window's deactivation resets the thread's tool tips unless
// the thread keeps them (m_bKeepToolTips).
TEST(WndToolTips, DeactivationKeepsToolTipsWhenTheThreadSaysSo)
{
    CWnd wnd;
    ASSERT_TRUE(wnd.CreateEx(0, AfxRegisterWndClass(0), "tips", WS_POPUP, CRect(0, 0, 10, 10), NULL, 0));
    // The state belongs to the thread, not to the window, so the values set here are what the
    // window's handler sees. The test ends with the flag FALSE and the last hit at -1.
    _AFX_THREAD_STATE* pState = AfxGetThreadState();
    // Any value other than -1 would do: -1 is what a reset leaves behind, so 7 surviving shows
    // that no reset took place.
    pState->m_nLastToolHit = 7;
    pState->m_bKeepToolTips = TRUE;
    wnd.SendMessage(WM_ACTIVATETOPLEVEL, WA_INACTIVE, 0);
    EXPECT_EQ(pState->m_nLastToolHit, (UINT_PTR)7);
    pState->m_bKeepToolTips = FALSE;
    wnd.SendMessage(WM_ACTIVATETOPLEVEL, WA_INACTIVE, 0);
    EXPECT_EQ(pState->m_nLastToolHit, (UINT_PTR)-1);
    wnd.DestroyWindow();
}
