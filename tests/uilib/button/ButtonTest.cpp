// The library's push button and colour button under real mouse and keys:
// clicks by part, press-drag-release, the keys, the alignment setting, the
// colour notifications and the colour popup as the parent sees them.
#include "uilib/UxTestApp.h"
#include "uilib/UxTestCanvas.h"
#include "uilib/UxTestInput.h"
#include "base/RegisteredMessages.h"
#include "fw/FrameWnd.h"
#include "uilib/docking/UxCommandManager.h"
#include "uilib/theme/UxButton.h"
#include "uilib/theme/UxColorButton.h"
#include "uilib/theme/UxPaintManagerOffice2003.h"
#include "uilib/theme/UxPopupColorMenuWnd.h"
#include "uilib/theme/UxPopupMenuSite.h"
#include "support/WindowCapture.h"
#include <memory>
#include <string>
#include <vector>

// Drives real push and colour buttons with mouse and key input and checks what their parent window
// is told. The fixture shows a new frame for each test, MakeButton puts a button into it and
// RunInput plays the input. The frame's WindowProc stores the resulting messages in m_notes, which
// the tests count, read and clear between phases. Mouse points are screen positions, so the frame
// has to be visible and in the foreground before input is played. An opened menu is ended with
// CancelMenuTracking before its button is deleted.
UX_TEST_APP()

namespace {

using namespace UxInput;

// Where the pictures a test takes go: beside the test program.
std::string PicturePath(const char* pszName)
{
    char sz[MAX_PATH] = "";
    ::GetModuleFileNameA(NULL, sz, MAX_PATH);
    std::string str(sz);
    // The + 1 keeps the backslash. With no backslash in the path, npos + 1 wraps to 0 and the bare
    // name is returned.
    return str.substr(0, str.find_last_of('\\') + 1) + pszName;
}

// One recorded message with its raw parameters. The meaning of lParam depends on nMsg: the
// button's window handle for WM_COMMAND, the button's cookie for the colour messages.
struct Note
{
    UINT nMsg;
    WPARAM wParam;
    LPARAM lParam;
};

// The buttons' parent: records the commands and colour messages.
class CButtonParent : public CFrameWnd
{
public:
    // In order of arrival, so front() is the first message since the last clear and back() the
    // latest.
    std::vector<Note> m_notes;
    size_t Count(UINT nMsg) const
    {
        size_t n = 0;
        for (const Note& x : m_notes)
            n += x.nMsg == nMsg ? 1 : 0;
        return n;
    }

    // The menus' commands have a handler, so the update pass keeps them enabled.
    virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
    {
        // The range covers the button's own ID 3001 and the menu items 3101 and 3102. A non-null
        // pHandlerInfo means the framework is only asking whether a handler exists, so naming a
        // target and returning TRUE is enough; nothing is run here.
        if (nID >= 3000 && nID < 4000 && nCode == CN_COMMAND && pHandlerInfo != NULL)
        {
            pHandlerInfo->pTarget = this;
            return TRUE;
        }
        return CFrameWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
    }

protected:
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
    {
        // The test for 0 matters because the colour messages are variables filled at run time: if
        // one were still 0, each WM_NULL would be recorded as a colour message. Commands below
        // 3000 go on to the frame as usual.
        if ((message == WM_COMMAND && LOWORD(wParam) >= 3000)
            || (message != 0
                && (message == g_nMsgUxColorMenuNotifyColorChanged
                    || message == g_nMsgUxColorMenuNotifyColorChangedFinally
                    || message == g_nMsgUxColorMenuNotifyCustColor)))
        {
            m_notes.push_back({message, wParam, lParam});
            // Recorded messages end here and do not reach the base class, so choosing a command
            // has no effect beyond the note.
            return 0;
        }
        return CFrameWnd::WindowProc(message, wParam, lParam);
    }
};

// Must be at least 3000, or WindowProc would not record the clicks, and below 4000 for OnCmdMsg to
// answer for it.
const UINT kButtonID = 3001;

// Gives each test a visible frame with a command profile, and takes both down in the reverse
// order: menu, buttons, profile, frame. The frame is made with new and has no delete here, because
// an MFC frame window deletes itself once its window is destroyed.
class ButtonTest : public testing::Test
{
protected:
    void SetUp() override
    {
        UxInstallLook(RUNTIME_CLASS(CUxPaintManagerOffice2003));
        // Without an animation a menu is complete as soon as it opens, so the checks and clicks
        // that follow need not wait for it.
        CUxPopupMenuWnd::SetDefaultMenuAnimation(UXANIM_NONE);
        m_pParent = new CButtonParent;
        ASSERT_TRUE(m_pParent->Create(NULL, "按钮", WS_OVERLAPPEDWINDOW, CRect(30, 30, 530, 330)));
        UxCommandManager()->AddProfile("ButtonTest", m_pParent->GetSafeHwnd());
        m_pParent->ShowWindow(SW_SHOW);
        ::SetForegroundWindow(m_pParent->GetSafeHwnd());
        Pump();
        // Parks the pointer near the frame's lower right corner, away from the place where
        // MakeButton puts its buttons, so that a new button does not start out under the mouse.
        RunInput({Move(520, 320)});
    }
    void TearDown() override
    {
        CancelMenuTracking();
        Pump();
        // The button objects go while their parent window still exists; the frame is destroyed
        // only afterwards.
        m_buttons.clear();
        UxCommandManager()->DetachWindow(m_pParent->GetSafeHwnd());
        if (::IsWindow(m_pParent->GetSafeHwnd()))
            m_pParent->DestroyWindow();
        // Sets the fade outright instead of putting back a saved value, so code running after
        // these tests finds UXANIM_FADE whatever was set before.
        CUxPopupMenuWnd::SetDefaultMenuAnimation(UXANIM_FADE);
        Pump();
    }
    // Makes a button of type T, which must derive from CUxButton because m_buttons owns it through
    // that type. The returned pointer is valid until m_buttons is cleared. Each button gets the
    // same ID and the same rectangle, so a test that clicks several in turn clears m_buttons
    // before making the next.
    template <class T = CUxButton>
    T* MakeButton(bool bMenu, bool bSeparated, LPCTSTR lpszText = "确定")
    {
        T* p = new T;
        m_buttons.emplace_back(p);
        EXPECT_TRUE(p->Create(lpszText, WS_CHILD | WS_VISIBLE | WS_TABSTOP, CRect(20, 20, 140, 48), m_pParent,
            kButtonID));
        if (bMenu)
        {
            CMenu& menu = p->GetMenu();
            menu.CreateMenu();
            // The two commands sit one level down, under a single popup entry. AppendMenu with
            // MF_POPUP hands hSub to the outer menu, which destroys it with itself, so it is not
            // destroyed here.
            HMENU hSub = ::CreatePopupMenu();
            ::AppendMenuA(hSub, MF_STRING, 3101, "第一项");
            ::AppendMenuA(hSub, MF_STRING, 3102, "第二项");
            ::AppendMenuA(menu.m_hMenu, MF_POPUP, (UINT_PTR)hSub, "菜单");
        }
        p->SetSeparatedDropDown(bSeparated);
        p->UpdateWindow();
        Pump();
        return p;
    }
    // Uses only the first 20 pixels of the main part, so the point lies about 10 pixels from its
    // left edge however wide the button is.
    static POINT MainPoint(CUxButton* p)
    {
        CRect rc;
        p->GetSplitRects(&rc, NULL);
        return ScreenCentre(p, CRect(rc.left, rc.top, rc.left + 20, rc.bottom));
    }
    static POINT ArrowPoint(CUxButton* p)
    {
        CRect rc;
        p->GetSplitRects(NULL, &rc);
        return ScreenCentre(p, rc);
    }
    // Reads what is on the screen at a client position, so the button must have repainted before
    // the call.
    static COLORREF Pixel(CUxButton* p, int x, int y)
    {
        CClientDC dc(p);
        return dc.GetPixel(x, y);
    }
    void Focus(CWnd* p)
    {
        ::SetForegroundWindow(m_pParent->GetSafeHwnd());
        p->SetFocus();
        Pump();
    }

    CButtonParent* m_pParent = NULL;
    std::vector<std::unique_ptr<CUxButton>> m_buttons;
};

} // namespace

// A menu opens only if the button has one and the click is on the arrow part or the button is not
// separated. In the other cases the click is a command, even on the arrow part of a button without
// a menu.
TEST_F(ButtonTest, ClicksByKindAndPart)
{
    struct Case
    {
        const char* pszWhat;
        bool bMenu, bSeparated, bOnArrow;
        size_t nCommands;
        bool bMenuOpens;
    } cases[] = {
        {"a plain button", false, false, false, 1, false},
        {"a plain separated button's arrow", false, true, true, 1, false},
        {"a button with a menu", true, false, false, 0, true},
        {"the main part of a separated button", true, true, false, 1, false},
        {"the 11-pixel part of a separated button", true, true, true, 0, true},
    };
    for (const Case& c : cases)
    {
        m_pParent->m_notes.clear();
        CUxButton* p = MakeButton(c.bMenu, c.bSeparated);
        if (c.bSeparated)
        {
            CRect rcDrop;
            p->GetSplitRects(NULL, &rcDrop);
            EXPECT_EQ(rcDrop.Width(), 11);
        }
        RunInput({Move(c.bOnArrow ? ArrowPoint(p) : MainPoint(p)), LClick()});
        EXPECT_EQ(IsMenuTracking(), c.bMenuOpens) << c.pszWhat;
        CancelMenuTracking();
        Pump();
        if (!c.bMenuOpens)
        {
            // every click counts (a second click 8 pixels lower makes no
            // double click, which the button swallows)
            POINT pt = c.bOnArrow ? ArrowPoint(p) : MainPoint(p);
            pt.y += 8;
            RunInput({Move(pt), LClick()});
        }
        // Without a menu there were two clicks, the first and the one 8 pixels lower, and so two
        // commands. With a menu there was one click, and cancelling the menu sends no command.
        const size_t nExpected = c.bMenuOpens ? 0 : 2;
        EXPECT_EQ(m_pParent->Count(WM_COMMAND), nExpected) << c.pszWhat;
        for (const Note& n : m_pParent->m_notes)
        {
            // The low word is the control ID and the high word the notification code. BN_CLICKED
            // is 0, so the value expected is plain 3001.
            EXPECT_EQ(n.wParam, MAKEWPARAM(kButtonID, BN_CLICKED)) << c.pszWhat;
            EXPECT_EQ((HWND)n.lParam, p->GetSafeHwnd()) << c.pszWhat;
        }
        m_buttons.clear();
        Pump();
    }
}

TEST_F(ButtonTest, PressDragOutAndReleaseSendsNothingDraggingBackShowsItPressed)
{
    CUxButton* p = MakeButton(false, false);
    CRect rcWindow;
    p->GetWindowRect(&rcWindow);
    // 60 pixels beyond the lower right corner is clearly outside, so the button can follow the
    // pointer there only through the mouse capture.
    const POINT ptOut = {rcWindow.right + 60, rcWindow.bottom + 60};
    RunInput({Move(MainPoint(p)), LDown()});
    EXPECT_TRUE(p->IsPushed());
    // The same client pixel is read in each state, so a different colour comes from the button's
    // look and not from the place.
    const COLORREF crPressed = Pixel(p, 30, 5);
    RunInput({Move(ptOut)});
    EXPECT_FALSE(p->IsPushed());
    const COLORREF crOut = Pixel(p, 30, 5);
    EXPECT_NE(crPressed, crOut) << "released look while outside";
    RunInput({Move(MainPoint(p))});
    EXPECT_TRUE(p->IsPushed());
    EXPECT_EQ(Pixel(p, 30, 5), crPressed) << "pressed again";
    RunInput({Move(ptOut), LUp()});
    EXPECT_EQ(m_pParent->Count(WM_COMMAND), 0u);
    EXPECT_FALSE(p->IsPushed());
    // A button that kept the capture after the release would go on receiving mouse input meant for
    // other windows.
    EXPECT_NE(::GetCapture(), p->GetSafeHwnd());
}

// Sends the down and up halves of each key apart, so the count shows which half clicks. It runs 1,
// 1 for Return and 1, 2 for Space, and must still be 2 after the disabled button was given both
// keys, since the notes are not cleared in between.
TEST_F(ButtonTest, ReturnOnKeyDownAndSpaceOnKeyUpClick)
{
    CUxButton* p = MakeButton(false, false);
    Focus(p);
    RunInput({KeyDown(VK_RETURN)});
    EXPECT_EQ(m_pParent->Count(WM_COMMAND), 1u) << "Return clicks on key-down";
    RunInput({KeyUp(VK_RETURN)});
    EXPECT_EQ(m_pParent->Count(WM_COMMAND), 1u);
    RunInput({KeyDown(VK_SPACE)});
    EXPECT_EQ(m_pParent->Count(WM_COMMAND), 1u) << "Space waits for its key-up";
    EXPECT_TRUE(p->IsPushed());
    RunInput({KeyUp(VK_SPACE)});
    EXPECT_EQ(m_pParent->Count(WM_COMMAND), 2u);
    EXPECT_FALSE(p->IsPushed());

    // disabled, neither key clicks
    p->EnableWindow(FALSE);
    Focus(p);
    RunInput({Key(VK_RETURN), Key(VK_SPACE)});
    EXPECT_EQ(m_pParent->Count(WM_COMMAND), 2u);
}

TEST_F(ButtonTest, KeysOpenTheMenuWithTheFirstItemSelected)
{
    for (int vk : {VK_RETURN, VK_SPACE})
    {
        CUxButton* p = MakeButton(true, false);
        Focus(p);
        RunInput({Key(vk)});
        ASSERT_TRUE(IsMenuTracking()) << vk;
        CUxPopupMenuWnd* pMenu = CUxPopupMenuSite::Instance().GetTopMenu();
        ASSERT_NE(pMenu, (CUxPopupMenuWnd*)NULL);
        EXPECT_EQ(pMenu->GetCurrentItemIndex(), 0) << vk;
        // Item 0 is the first command and not the popup entry above it, so the button opens the
        // sub-menu directly.
        EXPECT_EQ(pMenu->GetItemCommandId(0), 3101);
        CancelMenuTracking();
        Pump();
        EXPECT_EQ(m_pParent->Count(WM_COMMAND), 0u);
        m_buttons.clear();
    }
}

// The cases share one button and build on each other: a refused value leaves the one before it in
// place. So 8 is expected to give DT_RIGHT, set by the case just before, and reordering the rows
// would change the expected results.
TEST_F(ButtonTest, ContentAlignTakesOnlyItsThreeValues)
{
    CUxButton* p = MakeButton(false, false);
    EXPECT_EQ(p->GetContentAlign(), DT_CENTER | DT_VCENTER);
    struct Case
    {
        int nAlign, nAfter;
    } cases[] = {{3, DT_CENTER | DT_VCENTER}, {0, DT_CENTER | DT_VCENTER}, {5, DT_CENTER | DT_VCENTER},
        {DT_RIGHT, DT_RIGHT}, {8, DT_RIGHT}, {DT_VCENTER, DT_VCENTER}, {DT_CENTER, DT_CENTER}};
    for (const Case& c : cases)
    {
        p->SetContentAlign(c.nAlign);
        EXPECT_EQ(p->GetContentAlign(), c.nAfter) << c.nAlign;
    }
}

TEST_F(ButtonTest, ColourNotificationsReachTheParent)
{
    CUxColorButton* p = MakeButton<CUxColorButton>(false, false, "");
    // An arbitrary value that the button must hand back as lParam in the messages it sends to its
    // parent.
    p->m_lParamCookie = 42;
    p->m_clrSelected = RGB(10, 200, 10);
    // -1 stores black and passes -1 on
    p->SendMessage(g_nMsgUxColorMenuNotifyColorChangedFinally, (WPARAM)(COLORREF)-1, 42);
    EXPECT_EQ(p->m_clrSelected, RGB(0, 0, 0));
    ASSERT_EQ(m_pParent->m_notes.size(), 1u);
    EXPECT_EQ((COLORREF)m_pParent->m_notes[0].wParam, (COLORREF)-1);
    EXPECT_EQ(m_pParent->m_notes[0].lParam, 42);

    // a click opens the colour popup; a cell chosen reaches the button,
    // which keeps it and tells its parent
    m_pParent->m_notes.clear();
    RunInput({Move(MainPoint(p)), LClick()});
    ASSERT_TRUE(IsMenuTracking());
    CUxPopupColorMenuWnd* pMenu = DYNAMIC_DOWNCAST(CUxPopupColorMenuWnd, CUxPopupMenuSite::Instance().GetTopMenu());
    ASSERT_NE(pMenu, (CUxPopupColorMenuWnd*)NULL);
    EXPECT_EQ(pMenu->GetNotifyWindow(), p->GetSafeHwnd());
    // Relies on the -1 sent above, which left black as the stored colour.
    EXPECT_EQ(pMenu->GetInitialIndex(), 0);   // black
    testsupport::SaveWindowPicture(pMenu->GetSafeHwnd(), PicturePath("color-button-popup.png"));
    RunInput({Move(ScreenCentre(pMenu, pMenu->GetCellRect(16))), LClick()});
    EXPECT_FALSE(IsMenuTracking());
    EXPECT_EQ(p->m_clrSelected, RGB(255, 0, 0));
    ASSERT_FALSE(m_pParent->m_notes.empty());
    // Only the first and the last message are fixed; the number of previews between them may vary
    // with the mouse movement.
    EXPECT_EQ(m_pParent->m_notes.front().nMsg, g_nMsgUxColorMenuNotifyColorChanged);   // the preview
    EXPECT_EQ(m_pParent->m_notes.back().nMsg, g_nMsgUxColorMenuNotifyColorChangedFinally);
    EXPECT_EQ((COLORREF)m_pParent->m_notes.back().wParam, RGB(255, 0, 0));
    EXPECT_EQ(m_pParent->m_notes.back().lParam, 42);
    EXPECT_EQ(m_pParent->Count(WM_COMMAND), 0u);
    // the icon shows the colour
    p->RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW);
    CRect rc;
    p->GetClientRect(&rc);
    int nRed = 0;
    CClientDC dc(p);
    for (int y = rc.top; y < rc.bottom; y++)
        for (int x = rc.left; x < rc.right; x++)
            nRed += dc.GetPixel(x, y) == RGB(255, 0, 0) ? 1 : 0;
    // Counts red over the whole client area, so the test does not depend on where the icon is
    // drawn, only on its showing at least 100 pixels of the colour.
    EXPECT_GE(nRed, 100);

    // the main part of a separated colour button sends the current colour
    m_pParent->m_notes.clear();
    p->SetSeparatedDropDown(TRUE);
    RunInput({Move(MainPoint(p)), LClick()});
    EXPECT_FALSE(IsMenuTracking());
    ASSERT_EQ(m_pParent->m_notes.size(), 1u);
    EXPECT_EQ(m_pParent->m_notes[0].nMsg, g_nMsgUxColorMenuNotifyColorChangedFinally);
    EXPECT_EQ((COLORREF)m_pParent->m_notes[0].wParam, RGB(255, 0, 0));
}

TEST_F(ButtonTest, TipCursorAndAPlaceInAChevronMenu)
{
    CUxButton* p = MakeButton(false, false, "页面");
    // an empty text adds no tool; a text makes the tip (if the keys have
    // not made it yet) with one tool over the button
    p->SetTipText("");
    // Either outcome is right, because the tip window may or may not exist by now; what counts is
    // that no tool was added.
    EXPECT_TRUE(p->GetToolTip().GetSafeHwnd() == NULL || p->GetToolTip().GetToolCount() == 0);
    p->SetTipText("切换页面");
    ASSERT_NE(p->GetToolTip().GetSafeHwnd(), (HWND)NULL);
    EXPECT_EQ(p->GetToolTip().GetToolCount(), 1);
    CString strTip;
    p->GetToolTip().GetText(strTip, p, 1);
    EXPECT_STREQ(strTip, "切换页面");
    // a system cursor by its id; -1 none
    EXPECT_TRUE(p->SetCursorId((int)(INT_PTR)IDC_HAND));
    EXPECT_TRUE(p->SetCursorId(-1));

    // without a menu the button puts nothing into a chevron menu
    CUxPopupMenuWnd popup;
    popup.MakeRootMenu(m_pParent->GetSafeHwnd());
    EXPECT_EQ(p->SendMessage(g_nMsgUxControlBarPutToPopupMenu, (WPARAM)&popup), 0);
    EXPECT_EQ(popup.GetItemCount(), 0);
    // with one it becomes a sub-menu under its text
    CUxButton* pMenuButton = MakeButton(true, false, "菜单按钮");
    // The popup travels as a pointer in wParam and the result tells whether the button added
    // anything: 1 here, 0 for the button without a menu. The message goes straight to the window,
    // so it does not matter that both buttons lie on the same spot.
    EXPECT_EQ(pMenuButton->SendMessage(g_nMsgUxControlBarPutToPopupMenu, (WPARAM)&popup), 1);
    ASSERT_EQ(popup.GetItemCount(), 1);
    EXPECT_STREQ(popup.GetItemText(0), "菜单按钮");
    CUxPopupMenuWnd* pChild = popup.GetItemSubMenu(0);
    ASSERT_NE(pChild, (CUxPopupMenuWnd*)NULL);
    EXPECT_EQ(pChild->GetItemCount(), 2);
    EXPECT_EQ(pChild->GetItemCommandId(0), 3101);
}
