// A modeless dialog made hidden leaves the keyboard where the user has it;
// shown, it takes the focus as any dialog does.
#include "WndTestApp.h"
#include "WndTestRes.h"
#include <gtest/gtest.h>

namespace {

// The window the user is typing into: a frame with a focused edit field.
class WindowInUse
{
public:
    WindowInUse()
    {
        m_hFrame = ::CreateWindowExA(0, "STATIC", "in use", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200, NULL,
                                     NULL, NULL, NULL);
        m_hEdit = ::CreateWindowExA(0, "EDIT", "", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0, 0, 120, 20, m_hFrame, NULL,
                                    NULL, NULL);
        ::SetForegroundWindow(m_hFrame);
        ::SetFocus(m_hEdit);
    }
    ~WindowInUse() { ::DestroyWindow(m_hFrame); }
    bool Ready() { return PumpUntil([&] { return ::GetFocus() == m_hEdit; }); }

    HWND m_hFrame;
    HWND m_hEdit;
};

// How a dialog's OnInitDialog leaves the focus.
enum class InitFocus
{
    Default,     // returns TRUE: the first control
    OwnChoice,   // puts it on the name field and returns FALSE
};

class CFocusDialog : public CDialog
{
public:
    CFocusDialog(UINT nIDTemplate, InitFocus focus) : CDialog(nIDTemplate), m_focus(focus) {}

protected:
    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        if (m_focus == InitFocus::Default)
            return TRUE;
        GetDlgItem(IDC_FIELD_NAME)->SetFocus();
        return FALSE;
    }
    InitFocus m_focus;
};

struct HiddenCase
{
    const char* pszName;
    InitFocus focus;
    UINT nIDShownFocus;   // the control that has the focus once shown
};

} // namespace

TEST(HiddenModelessDialog, LeavesTheKeyboardInTheWindowInUseUntilShown)
{
    const HiddenCase cases[] = {
        { "OnInitDialog returns TRUE", InitFocus::Default, IDCANCEL },
        { "OnInitDialog sets the focus itself", InitFocus::OwnChoice, IDC_FIELD_NAME },
    };
    for (const HiddenCase& c : cases)
    {
        SCOPED_TRACE(c.pszName);
        WindowInUse user;
        ASSERT_TRUE(user.Ready());

        CFocusDialog dlg(IDD_MODELESS_FIELDS, c.focus);
        ASSERT_TRUE(dlg.Create(IDD_MODELESS_FIELDS, NULL));
        ASSERT_FALSE(dlg.IsWindowVisible());
        PumpPending();
        EXPECT_EQ(user.m_hEdit, ::GetFocus());
        EXPECT_EQ(user.m_hFrame, ::GetActiveWindow());

        // shown, it is activated and its control takes the keyboard
        dlg.ShowWindow(SW_SHOW);
        const HWND hControl = ::GetDlgItem(dlg.m_hWnd, c.nIDShownFocus);
        EXPECT_TRUE(PumpUntil([&] { return ::GetFocus() == hControl; }))
            << "focus " << ::GetFocus() << ", control " << hControl;
        EXPECT_EQ(dlg.m_hWnd, ::GetActiveWindow());
        dlg.DestroyWindow();
    }
}

TEST(HiddenModelessDialog, DestroyedUnseenItLeavesTheFocusedControlAlone)
{
    WindowInUse user;
    ASSERT_TRUE(user.Ready());
    {
        CFocusDialog dlg(IDD_MODELESS_FIELDS, InitFocus::Default);
        ASSERT_TRUE(dlg.Create(IDD_MODELESS_FIELDS, NULL));
        dlg.DestroyWindow();
    }
    PumpPending();
    EXPECT_EQ(user.m_hEdit, ::GetFocus());
    EXPECT_EQ(user.m_hFrame, ::GetActiveWindow());
}

// A template that is visible: TRUE from OnInitDialog puts the focus on the
// first control at once.
TEST(VisibleModelessDialog, TakesTheFocusToItsFirstControl)
{
    WindowInUse user;
    ASSERT_TRUE(user.Ready());
    CFocusDialog dlg(IDD_MODELESS_SHOWN, InitFocus::Default);
    ASSERT_TRUE(dlg.Create(IDD_MODELESS_SHOWN, NULL));
    EXPECT_TRUE(dlg.IsWindowVisible());
    EXPECT_EQ(::GetDlgItem(dlg.m_hWnd, IDCANCEL), ::GetFocus());
    EXPECT_EQ(dlg.m_hWnd, ::GetActiveWindow());
    dlg.DestroyWindow();
}
