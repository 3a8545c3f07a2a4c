// The dialog base: dialog key, caption help, F1, modal and nested loops,
// modeless self-deletion, the animated show and the skinning of buttons.
#include "DialogTestDialogs.h"
#include "controls/KqDataTip.h"
#include "base/RegisteredMessages.h"

// Drives real dialogs built from template 309 through window messages and checks their replies,
// flags and window state. Modeless dialogs are created, sent messages synchronously and then
// inspected. Where the call under test runs its own message loop, a ModalScript step is registered
// first, because that step has to act from inside the loop and end it. The data tip is shared
// between tests, so the fixture hides it and pumps messages after each one.
CONTROLS_TEST_APP()

int CHelpTestDialog::s_nDeleted = 0;

namespace {

// Copies into a std::string so that the expectations compare text by value and print it on
// failure.
std::string Str(const CString& s)
{
    return std::string((LPCSTR)s);
}

class DialogBaseTest : public testing::Test
{
protected:
    void TearDown() override
    {
        if (CKqDataTip* pTip = GetDataTip())
            pTip->Hide();
        EXPECT_TRUE(PumpThrough());
    }
};

} // namespace

TEST_F(DialogBaseTest, AnswersTheKeyRequestWithExecutableNameAndHelpId)
{
    CHelpTestDialog dlg;
    ASSERT_TRUE(dlg.Create(IDD_HELP_TEST));
    CString strKey;
    // The caller passes its own CString in LPARAM; the dialog fills it and returns the same
    // pointer as the sign that it answered.
    EXPECT_EQ(dlg.SendMessage(g_nMsgOpenDataTip, 0, (LPARAM)&strKey), (LRESULT)&strKey);
    // The full comparison must come with the bound below: 8 + 1 + 3 = 12 characters put the suffix
    // at index 12 at the latest, but Find gives -1 for a missing suffix, which would pass too.
    EXPECT_EQ(Str(strKey), DialogKeyOf(309));
    // the short (8.3) file name of the executable
    EXPECT_LE(strKey.Find("-309"), 12);
    // Without a string to fill the request returns 0.
    EXPECT_EQ(dlg.SendMessage(g_nMsgOpenDataTip, 0, 0), 0);
    dlg.DestroyWindow();

    // built with the default constructor from a template in memory: help id 0
    HRSRC hRes = ::FindResource(NULL, MAKEINTRESOURCE(IDD_HELP_TEST), RT_DIALOG);
    ASSERT_NE(hRes, (HRSRC)NULL);
    CPimBaseDialog plain;
    // Resource memory belongs to the module, so nothing is freed here. The dialog sees only the
    // template's contents, not its number, which is why its key ends up with 0 instead of 309.
    ASSERT_TRUE(plain.CreateIndirect((LPCDLGTEMPLATE)::LockResource(::LoadResource(NULL, hRes))));
    plain.SendMessage(g_nMsgOpenDataTip, 0, (LPARAM)&strKey);
    EXPECT_EQ(Str(strKey), DialogKeyOf(0));
    plain.DestroyWindow();
}

TEST_F(DialogBaseTest, CaptionHelpClickShowsTheHelpTextInThePinnedTip)
{
    SettingFile help("HelpID.cfg");
    const std::string strKey = "[" + DialogKeyOf(309) + "]";
    // The wanted section stands between two others, so the test also shows that reading stops at
    // the next header. The line break after the text stays part of the result.
    help.Write("[其他-1]\r\n别的说明\r\n" + strKey + "\r\n这是帮助测试对话框。\r\n[下一个-2]\r\n再一个\r\n");

    CHelpTestDialog dlg;
    ASSERT_TRUE(dlg.Create(IDD_HELP_TEST));
    // The qualified call goes past the dialog's own ShowWindow, keeping the animation out of this
    // test.
    dlg.CWnd::ShowWindow(SW_SHOWNORMAL);
    CRect rc;
    dlg.GetWindowRect(&rc);

    // HTNOWHERE names no caption button, so the position has to decide. The coordinates are screen
    // coordinates: 60 pixels left of the right edge counts as help, 80 does not.
    dlg.SendMessage(WM_NCLBUTTONDOWN, HTNOWHERE, MAKELPARAM(rc.right - 60, rc.top + 10));
    CKqDataTip* pTip = GetDataTip();
    ASSERT_NE(pTip, (CKqDataTip*)NULL);
    EXPECT_TRUE(pTip->IsWindowVisible());
    EXPECT_TRUE(pTip->IsPinned());
    EXPECT_EQ(Str(pTip->GetText()), "这是帮助测试对话框。\r\n");
    EXPECT_EQ(Str(pTip->GetTitle()), "");
    // Hidden again so that the next click's effect can be told from this one's.
    pTip->Hide();

    // one column further left is not the help button
    dlg.SendMessage(WM_NCLBUTTONDOWN, HTNOWHERE, MAKELPARAM(rc.right - 80, rc.top + 10));
    EXPECT_FALSE(pTip->IsWindowVisible());
    // the system's own help hit code always counts
    dlg.SendMessage(WM_NCLBUTTONDOWN, HTHELP, MAKELPARAM(rc.left + 5, rc.top + 5));
    EXPECT_TRUE(pTip->IsWindowVisible());
    dlg.DestroyWindow();
    EXPECT_FALSE(pTip->IsWindowVisible());   // a dialog that goes hides the tip
}

TEST_F(DialogBaseTest, MissingHelpKeyIsAppendedAndTheQuestionShown)
{
    SettingFile help("HelpID.cfg");
    // The file ends without a line break; the expected content below shows one being added before
    // the new header, which would otherwise join the last text line.
    help.Write("[其他-1]\r\n别的说明");
    CHelpTestDialog dlg;
    ASSERT_TRUE(dlg.Create(IDD_HELP_TEST));
    dlg.CWnd::ShowWindow(SW_SHOWNORMAL);
    CRect rc;
    dlg.GetWindowRect(&rc);
    dlg.SendMessage(WM_NCLBUTTONDOWN, HTNOWHERE, MAKELPARAM(rc.right - 70, rc.bottom - 2));
    EXPECT_EQ(Str(GetDataTip()->GetText()), "这是什么?");
    EXPECT_TRUE(GetDataTip()->IsWindowVisible());
    EXPECT_EQ(help.Read(), "[其他-1]\r\n别的说明\r\n[" + DialogKeyOf(309) + "]\r\n");
    dlg.DestroyWindow();
}

TEST_F(DialogBaseTest, HelpFileMissingGivesTheQuestion)
{
    SettingFile help("HelpID.cfg");
    CHelpTestDialog dlg;
    ASSERT_TRUE(dlg.Create(IDD_HELP_TEST));
    CRect rc;
    dlg.GetWindowRect(&rc);
    // The dialog has not been shown at this point; the help hit code is answered for a hidden
    // window too.
    dlg.SendMessage(WM_NCLBUTTONDOWN, HTHELP, MAKELPARAM(rc.right - 60, rc.top + 5));
    EXPECT_EQ(Str(GetDataTip()->GetText()), "这是什么?");
    dlg.DestroyWindow();
}

TEST_F(DialogBaseTest, F1IsSwallowedUnlessShiftIsDown)
{
    CHelpTestDialog dlg;
    ASSERT_TRUE(dlg.Create(IDD_HELP_TEST));
    BYTE keys[256];
    ::GetKeyboardState(keys);
    // Only the shift entry is changed, so saving this one byte is enough to put the thread's
    // keyboard state back at the end.
    const BYTE nShift = keys[VK_SHIFT];
    MSG msg = {dlg.m_hWnd, 0x004D, 0, 0, 0, {0, 0}};

    keys[VK_SHIFT] = 0;
    ::SetKeyboardState(keys);
    // TRUE means the message is consumed and will not be dispatched. Calling the method directly
    // leaves the shift state as the only difference between the two checks.
    EXPECT_TRUE(dlg.PreTranslateMessage(&msg));
    // The high bit, 0x80, marks a key as down in the keyboard state table.
    keys[VK_SHIFT] = 0x80;
    ::SetKeyboardState(keys);
    EXPECT_FALSE(dlg.PreTranslateMessage(&msg));
    keys[VK_SHIFT] = nShift;
    ::SetKeyboardState(keys);

    HELPINFO hi = {};
    hi.cbSize = sizeof(hi);
    EXPECT_EQ(dlg.SendMessage(WM_HELP, 0, (LPARAM)&hi), TRUE);
    dlg.DestroyWindow();
}

TEST_F(DialogBaseTest, OkOnAModelessSelfDeletingDialogClearsTheOwnersPointer)
{
    CHelpTestDialog* pOwnerVariable = new CHelpTestDialog;
    // The variable is both the pointer to the dialog and the owner's reference that the dialog
    // clears. The object must come from new, since it deletes itself.
    pOwnerVariable->SetOwnerRef(&pOwnerVariable);
    ASSERT_TRUE(pOwnerVariable->Create(IDD_HELP_TEST));
    pOwnerVariable->m_bFailExchange = true;   // a validating OnOK would keep it open
    // The counter is static and also counts dialogs of other tests, so only the difference from
    // here is meaningful.
    const int nDeleted = CHelpTestDialog::s_nDeleted;
    pOwnerVariable->SendMessage(WM_COMMAND, IDOK, 0);
    // The command was sent synchronously and the object is already gone; from here the pointer may
    // only be compared, not followed.
    EXPECT_EQ(pOwnerVariable, (CHelpTestDialog*)NULL);
    EXPECT_EQ(CHelpTestDialog::s_nDeleted, nDeleted + 1);

    // Cancel the same way
    pOwnerVariable = new CHelpTestDialog;
    pOwnerVariable->SetOwnerRef(&pOwnerVariable);
    ASSERT_TRUE(pOwnerVariable->Create(IDD_HELP_TEST));
    pOwnerVariable->SendMessage(WM_COMMAND, IDCANCEL, 0);
    EXPECT_EQ(pOwnerVariable, (CHelpTestDialog*)NULL);
    EXPECT_EQ(CHelpTestDialog::s_nDeleted, nDeleted + 2);
}

TEST_F(DialogBaseTest, ModelessDialogWithoutOwnerVariableStaysAlive)
{
    CHelpTestDialog dlg;
    ASSERT_TRUE(dlg.Create(IDD_HELP_TEST));
    // With no owner reference set, OK neither deletes the object nor destroys the window, so a
    // dialog on the stack is fine and the test destroys the window itself.
    dlg.SendMessage(WM_COMMAND, IDOK, 0);
    EXPECT_EQ(dlg.m_nSaves, 1);   // the framework's OnOK with its data exchange
    EXPECT_TRUE(::IsWindow(dlg.m_hWnd));
    dlg.DestroyWindow();
}

TEST_F(DialogBaseTest, ModalDialogEndsThroughAProgrammaticClickOfItsSkinnedOk)
{
    CHelpTestDialog dlg;
    bool bVisible = false;
    ModalScript script;
    // Registered before DoModal, which blocks until the dialog ends. The button-down carries no
    // key flags and so counts as a whole click, with no button-up needed.
    script.Then("帮助测试", [&](HWND hDlg) {
        bVisible = ::IsWindowVisible(hDlg) != 0;
        ::SendMessage(::GetDlgItem(hDlg, IDOK), WM_LBUTTONDOWN, 0, 0);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_TRUE(script.Done());
    EXPECT_TRUE(bVisible);
    EXPECT_EQ(dlg.m_nSaves, 1);
    EXPECT_EQ(dlg.m_hWnd, (HWND)NULL);

    // No template has this number, so creation fails and DoModal returns -1 without running a
    // loop.
    CPimBaseDialog missing(4242);
    EXPECT_EQ(missing.DoModal(), -1);
}

TEST_F(DialogBaseTest, ShowDialogRunsANestedLoopThatACloseCommandEnds)
{
    CHelpTestDialog dlg;
    ASSERT_TRUE(dlg.Create(IDD_HELP_TEST));
    bool bInLoop = false;
    ModalScript script;
    script.Then("帮助测试", [&](HWND) {
        // Read inside the loop, because the flag is cleared again by the time ShowDialog returns.
        bInLoop = (dlg.m_nFlags & WF_MODALLOOP) != 0;
        // Passing WM_COMMAND instead of a show value is the request to close: it ends the loop but
        // keeps the window, as the checks after it show.
        dlg.ShowDialog(WM_COMMAND);
    });
    EXPECT_EQ(dlg.ShowDialog(SW_SHOW), 0);
    EXPECT_TRUE(PumpUntil([&] { return script.Done(); }));
    ASSERT_TRUE(PumpThrough());
    EXPECT_TRUE(bInLoop);
    EXPECT_EQ(dlg.m_nFlags & (WF_MODALLOOP | WF_CONTINUEMODAL), 0u);
    EXPECT_EQ(dlg.GetShowMode(), PIMDLG_SHOW_CLOSED);
    EXPECT_TRUE(::IsWindow(dlg.m_hWnd));

    // once closed, the next show destroys the window
    dlg.ShowDialog(SW_SHOW);
    EXPECT_EQ(dlg.m_hWnd, (HWND)NULL);
}

TEST_F(DialogBaseTest, AnimatedShowFallsBackToThePlainShow)
{
    CHelpTestDialog dlg;
    ASSERT_TRUE(dlg.Create(IDD_HELP_TEST));
    ASSERT_FALSE(dlg.IsWindowVisible());
    // A plain show returns the previous visibility, which would be 0 for this hidden window; TRUE
    // therefore comes from the dialog's own ShowWindow.
    EXPECT_TRUE(dlg.ShowWindow(SW_SHOW));
    EXPECT_TRUE(dlg.IsWindowVisible());
    // a visible window cannot be animated: the plain show answers
    EXPECT_NE(dlg.ShowWindow(SW_SHOW), 0);
    EXPECT_TRUE(dlg.IsWindowVisible());

    dlg.CWnd::ShowWindow(SW_MINIMIZE);
    ASSERT_TRUE(dlg.IsIconic());
    // A plain SW_SHOW leaves a minimised window minimised, so the dialog's version has to restore
    // it.
    dlg.ShowWindow(SW_SHOW);
    EXPECT_FALSE(dlg.IsIconic());

    dlg.ShowWindow(SW_HIDE);
    EXPECT_FALSE(dlg.IsWindowVisible());
    dlg.DestroyWindow();
    EXPECT_EQ(dlg.ShowWindow(SW_SHOW), 0);
}

TEST_F(DialogBaseTest, OnlyPlainPushButtonsOfTheDialogItselfAreSkinned)
{
    COuterTestDialog dlg;
    ASSERT_TRUE(dlg.Create(IDD_HELP_TEST));
    auto skinned = [&](int nID) {
        // The permanent map holds only windows with a lasting C++ object, and the lookup makes no
        // temporary wrapper. NULL therefore means that nobody has attached to the control.
        CWnd* p = CWnd::FromHandlePermanent(::GetDlgItem(dlg.m_hWnd, nID));
        return p != NULL && p->IsKindOf(RUNTIME_CLASS(CPimShadeButton));
    };
    EXPECT_TRUE(skinned(IDOK));
    EXPECT_TRUE(skinned(IDCANCEL));
    EXPECT_TRUE(skinned(IDC_APPLY));
    for (int nID : {IDC_CHECK, IDC_RADIO, IDC_GROUP, IDC_OWNERDRAW, IDC_FLAT})
        EXPECT_EQ(CWnd::FromHandlePermanent(::GetDlgItem(dlg.m_hWnd, nID)), (CWnd*)NULL) << nID;
    // The data exchange bound this button to a CButton member, and skinning must leave that
    // attachment alone.
    EXPECT_EQ(CWnd::FromHandlePermanent(::GetDlgItem(dlg.m_hWnd, IDC_BOUND)), &dlg.m_bound);
    // The three are OK, Cancel and Apply.
    EXPECT_EQ(dlg.GetButtonSkinner().GetCount(), 3);
    EXPECT_EQ(::GetWindowLong(::GetDlgItem(dlg.m_hWnd, IDC_APPLY), GWL_STYLE) & BS_TYPEMASK, BS_OWNERDRAW);

    // the nested dialog skins its own button
    HWND hInner = ::GetDlgItem(dlg.m_child.m_hWnd, IDC_CHILD_BUTTON);
    EXPECT_EQ(dlg.GetButtonSkinner().Lookup(hInner), (CPimShadeButton*)NULL);
    EXPECT_NE(dlg.m_child.GetButtonSkinner().Lookup(hInner), (CPimShadeButton*)NULL);

    // Destroying the outer window takes the child window with it, and both skinners must drop
    // their entries.
    dlg.DestroyWindow();
    EXPECT_EQ(dlg.GetButtonSkinner().GetCount(), 0);
    EXPECT_EQ(dlg.m_child.GetButtonSkinner().GetCount(), 0);
}

TEST_F(DialogBaseTest, SkinnedButtonsProgrammaticClickReachesItsParent)
{
    CHelpTestDialog dlg;
    ASSERT_TRUE(dlg.Create(IDD_HELP_TEST));
    dlg.CWnd::ShowWindow(SW_SHOWNORMAL);
    HWND hApply = ::GetDlgItem(dlg.m_hWnd, IDC_APPLY);
    ::SendMessage(hApply, WM_LBUTTONDOWN, 0, 0);
    // Has to be an ASSERT, since the next line reads element 0.
    ASSERT_EQ(dlg.m_commands.size(), 1u);
    EXPECT_EQ(dlg.m_commands[0], (UINT)IDC_APPLY);
    // nothing is left pressed or captured
    EXPECT_NE(::GetCapture(), hApply);
    EXPECT_EQ(::SendMessage(hApply, BM_GETSTATE, 0, 0) & BST_PUSHED, 0);

    // a real press (key flags set, the cursor over the button) is no click by itself
    CRect rcApply;
    ::GetWindowRect(hApply, &rcApply);
    ::SetCursorPos(rcApply.left + 5, rcApply.top + 5);
    ::SendMessage(hApply, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    // The button-down with MK_LBUTTON takes the ordinary path: the count stays at 1 until the
    // button-up inside the button raises it to 2.
    EXPECT_EQ(dlg.m_commands.size(), 1u);
    ::SendMessage(hApply, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    EXPECT_EQ(dlg.m_commands.size(), 2u);   // BN_CLICKED of the button-up
    dlg.DestroyWindow();
}

TEST_F(DialogBaseTest, SkinnedButtonLook)
{
    CHelpTestDialog dlg;
    ASSERT_TRUE(dlg.Create(IDD_HELP_TEST));
    dlg.CWnd::ShowWindow(SW_SHOWNORMAL);
    ::SetForegroundWindow(dlg.m_hWnd);
    HWND hApply = ::GetDlgItem(dlg.m_hWnd, IDC_APPLY);

    ::EnableWindow(hApply, FALSE);
    // Pixel (0, 0) lies on the black border and (2, 2) on the face inside it, so the second shows
    // the state colour.
    EXPECT_EQ(ClientPixel(hApply, 0, 0), RGB(0, 0, 0));
    EXPECT_EQ(ClientPixel(hApply, 2, 2), ::GetSysColor(COLOR_BTNFACE));
    ::EnableWindow(hApply, TRUE);

    ::SetFocus(hApply);
    // Focus alone turns the face to the tip background colour; moving it to the edit control must
    // bring the normal face back.
    EXPECT_EQ(ClientPixel(hApply, 2, 2), ::GetSysColor(COLOR_INFOBK));
    ::SetFocus(::GetDlgItem(dlg.m_hWnd, IDC_EDIT));
    EXPECT_EQ(ClientPixel(hApply, 2, 2), ::GetSysColor(COLOR_BTNFACE));
    dlg.DestroyWindow();
}
