// Dialogs from resource templates: the modal loop and its flags, modeless
// dialogs that delete themselves, and dialog data exchange.
#include "WndTestApp.h"
#include "WndTestRes.h"
#include <gtest/gtest.h>

namespace {

// Ends itself from a timer and records what it saw inside the loop.
class CTimedDialog : public CDialog
{
public:
    CTimedDialog() : CDialog(IDD_MODAL) {}

    // Copy of m_nFlags taken in OnTimer, because the loop flags are cleared again by the time
    // DoModal returns.
    UINT m_nFlagsInLoop = 0;
    CString m_strCaption;
    int m_nKickIdle = 0;
    int m_nTimerPreTranslated = 0;
    BOOL m_bInitDialog = FALSE;
    // Passed to EndDialog, so it becomes DoModal's return value. The tests set it before a run.
    int m_nResult = 42;
    // Timer ticks that came before any idle call. It bounds the wait: at 30 ms a tick, the dialog
    // ends after 200 ticks, about six seconds, so a loop that never goes idle fails the test
    // rather than hanging it.
    int m_nWaits = 0;

protected:
    BOOL OnInitDialog() override
    {
        m_bInitDialog = TRUE;
        CDialog::OnInitDialog();
        SetTimer(1, 30, NULL);
        return TRUE;
    }
    BOOL PreTranslateMessage(MSG* pMsg) override
    {
        // Counts just this window's own timer messages. A nonzero count shows that the modal loop
        // passes messages through PreTranslateMessage before dispatching them.
        if (pMsg->message == WM_TIMER && pMsg->hwnd == m_hWnd)
            ++m_nTimerPreTranslated;
        return CDialog::PreTranslateMessage(pMsg);
    }
    afx_msg void OnTimer(UINT_PTR nIDEvent)
    {
        // end once the loop has been idle at least once
        if (nIDEvent != 1 || (m_nKickIdle == 0 && ++m_nWaits < 200))
            return;
        // The timer stops first, so no new tick is generated while the dialog closes. Flags and
        // caption must be read before EndDialog, while the loop is running and the window still
        // exists.
        KillTimer(1);
        m_nFlagsInLoop = m_nFlags;
        GetWindowText(m_strCaption);
        EndDialog(m_nResult);
    }
    afx_msg LRESULT OnKickIdle(WPARAM, LPARAM)
    {
        ++m_nKickIdle;
        // FALSE tells the modal loop that no idle work is left, so it goes back to waiting for
        // messages.
        return FALSE;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CTimedDialog, CDialog)
    ON_WM_TIMER()
    ON_MESSAGE(WM_KICKIDLE, OnKickIdle)
END_MESSAGE_MAP()

TEST(Dialog, ModalLoopRunsUntilEndDialog)
{
    CTimedDialog dlg;
    EXPECT_EQ(dlg.m_nIDHelp, (UINT)IDD_MODAL);
    EXPECT_EQ(dlg.DoModal(), 42);
    EXPECT_TRUE(dlg.m_bInitDialog);
    EXPECT_EQ(dlg.m_nFlagsInLoop & (WF_MODALLOOP | WF_CONTINUEMODAL),
        (UINT)(WF_MODALLOOP | WF_CONTINUEMODAL));
    // DoModal must clear both loop flags on the way out, or the object would still look modal
    // after its window has gone.
    EXPECT_EQ(dlg.m_nFlags & (WF_MODALLOOP | WF_CONTINUEMODAL), 0u);
    EXPECT_STREQ(dlg.m_strCaption, "行情对话框");
    EXPECT_GT(dlg.m_nKickIdle, 0);
    EXPECT_GT(dlg.m_nTimerPreTranslated, 0);
    EXPECT_EQ(dlg.m_hWnd, (HWND)NULL);

    // the object can run again with another result
    dlg.m_nResult = IDCANCEL;
    // m_nKickIdle keeps its count from the first run, so this run ends on its first timer tick.
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
}

TEST(Dialog, IndirectTemplateRunsModal)
{
    HRSRC hRes = ::FindResource(NULL, MAKEINTRESOURCE(IDD_MODAL), RT_DIALOG);
    ASSERT_NE(hRes, (HRSRC)NULL);
    LPCDLGTEMPLATE lpTemplate = (LPCDLGTEMPLATE)::LockResource(::LoadResource(NULL, hRes));
    CTimedDialog dlg;
    // The constructor has already named a resource template. Clearing the name leaves the template
    // in memory as the one that DoModal uses.
    dlg.m_lpszTemplateName = NULL;
    ASSERT_TRUE(dlg.InitModalIndirect(lpTemplate));
    dlg.m_nResult = 5;
    EXPECT_EQ(dlg.DoModal(), 5);
    EXPECT_STREQ(dlg.m_strCaption, "行情对话框");
}

TEST(Dialog, MissingTemplateGivesMinusOne)
{
    // No dialog resource has this ID. DoModal reports the failure as -1, and the modeless Create
    // returns FALSE.
    CDialog dlg(9999);
    EXPECT_EQ(dlg.DoModal(), -1);
    EXPECT_FALSE(dlg.Create(9999));
}

// EndDialog inside OnInitDialog: DoModal returns at once.
class CEndAtInitDialog : public CDialog
{
public:
    CEndAtInitDialog() : CDialog(IDD_MODAL) {}
protected:
    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        EndDialog(7);
        return TRUE;
    }
};

TEST(Dialog, EndDialogDuringInitDialog)
{
    CEndAtInitDialog dlg;
    // The result set before the loop starts is kept and returned by DoModal.
    EXPECT_EQ(dlg.DoModal(), 7);
}

// A modeless dialog that owns itself.
class CSelfDeletingDialog : public CDialog
{
public:
    // The flag belongs to the caller and must outlive the dialog. It is how a test learns of the
    // deletion without touching the freed object.
    explicit CSelfDeletingDialog(bool* pbDeleted) : m_pbDeleted(pbDeleted) {}
    ~CSelfDeletingDialog() override { *m_pbDeleted = true; }
protected:
    // The base class would call EndDialog, which doesn't destroy a modeless dialog. Destroying the
    // window here is what leads on to PostNcDestroy.
    void OnCancel() override { DestroyWindow(); }
    // This is the last call made for the window, so the object can be freed here. It must have
    // been created with new, and nothing may use its members afterwards.
    void PostNcDestroy() override { delete this; }
    bool* m_pbDeleted;
};

TEST(Dialog, ModelessDialogDeletesItselfInPostNcDestroy)
{
    bool bDeleted = false;
    CSelfDeletingDialog* pDlg = new CSelfDeletingDialog(&bDeleted);
    ASSERT_TRUE(pDlg->Create(IDD_MODELESS));
    // Keep the handle in a local: once the dialog has deleted itself pDlg dangles, and the final
    // checks may use the handle alone.
    HWND hWnd = pDlg->m_hWnd;
    ASSERT_TRUE(::IsWindow(hWnd));
    EXPECT_EQ(CWnd::FromHandlePermanent(hWnd), pDlg);
    CString strCaption;
    pDlg->GetWindowText(strCaption);
    EXPECT_STREQ(strCaption, "无模式窗口");
    pDlg->ShowWindow(SW_SHOW);

    // the Cancel button ends it
    ::PostMessage(hWnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), (LPARAM)::GetDlgItem(hWnd, IDCANCEL));
    // The command was only posted, so messages have to be pumped before the Cancel handler runs
    // and sets bDeleted.
    EXPECT_TRUE(PumpUntil([&] { return bDeleted; }));
    EXPECT_FALSE(::IsWindow(hWnd));
    EXPECT_EQ(CWnd::FromHandlePermanent(hWnd), (CWnd*)NULL);
}

// Every kind of data exchange the program uses, with validation.
class CDataDialog : public CDialog
{
public:
    CDataDialog() : CDialog(IDD_DDX) {}

    int m_nInt = 12;
    CString m_strText = "上海";
    double m_dValue = 2.5;
    // Above the largest signed 32-bit value, 2147483647, so an exchange that went through int
    // would show up.
    UINT m_nUInt = 4000000000u;
    BYTE m_byValue = 200;
    short m_sValue = -300;
    int m_nCheck = 1;
    // A zero-based index within the radio group, not a control ID: 2 means IDC_RADIO3.
    int m_nRadio = 2;
    CString m_strList = "二";
    int m_nCombo = 1;
    // Not one of the list items, so it can only appear as text in the combo box's edit part.
    CString m_strComboEdit = "自由";
    int m_nScroll = 30;
    int m_nSlider = 7;
    CTime m_time = CTime(2005, 6, 7, 0, 0, 0);
    int m_nMaxInt = 100;
    // The limit counts bytes, not characters. Four Chinese characters take 8 bytes and pass; six
    // take 12 and are refused.
    int m_nMaxChars = 10;

protected:
    BOOL OnInitDialog() override
    {
        // Items and ranges must be in place before the base OnInitDialog, which copies the members
        // into the controls. Otherwise "二" would have nothing to select and the scroll position 30
        // would fall outside the range.
        const char* items[] = { "一", "二", "三" };
        for (const char* p : items)
        {
            SendDlgItemMessage(IDC_LIST, LB_ADDSTRING, 0, (LPARAM)p);
            SendDlgItemMessage(IDC_COMBO, CB_ADDSTRING, 0, (LPARAM)p);
            SendDlgItemMessage(IDC_COMBO_EDIT, CB_ADDSTRING, 0, (LPARAM)p);
        }
        ::SetScrollRange(::GetDlgItem(m_hWnd, IDC_SCROLL), SB_CTL, 0, 100, FALSE);
        SendDlgItemMessage(IDC_SLIDER, TBM_SETRANGE, FALSE, MAKELPARAM(0, 20));
        return CDialog::OnInitDialog();
    }
    // The same list serves both directions; pDX decides whether values go to the controls or to
    // the members. A failed field ends the exchange by an exception, so the fields after it aren't
    // read.
    void DoDataExchange(CDataExchange* pDX) override
    {
        DDX_Text(pDX, IDC_EDIT_INT, m_nInt);
        // A check must directly follow the exchange of its own field, because a failure puts the
        // focus on the control handled last. The member is already written by then: an input of
        // 101 leaves 101 in m_nInt.
        DDV_MinMaxInt(pDX, m_nInt, 0, m_nMaxInt);
        DDX_Text(pDX, IDC_EDIT_STR, m_strText);
        DDV_MaxChars(pDX, m_strText, m_nMaxChars);
        DDX_Text(pDX, IDC_EDIT_DBL, m_dValue);
        DDX_Text(pDX, IDC_EDIT_UINT, m_nUInt);
        DDX_Text(pDX, IDC_EDIT_BYTE, m_byValue);
        DDX_Text(pDX, IDC_EDIT_SHORT, m_sValue);
        DDX_Check(pDX, IDC_CHECK, m_nCheck);
        DDX_Radio(pDX, IDC_RADIO1, m_nRadio);
        DDX_LBString(pDX, IDC_LIST, m_strList);
        DDX_CBIndex(pDX, IDC_COMBO, m_nCombo);
        DDX_CBString(pDX, IDC_COMBO_EDIT, m_strComboEdit);
        DDX_Scroll(pDX, IDC_SCROLL, m_nScroll);
        DDX_Slider(pDX, IDC_SLIDER, m_nSlider);
        DDX_DateTimeCtrl(pDX, IDC_DATETIME, m_time);
    }
};

class DataExchange : public testing::Test
{
protected:
    void SetUp() override
    {
        // Create runs OnInitDialog, so the member defaults are in the controls when a test body
        // starts. The dialog is modeless, which lets the tests work on its controls without a
        // modal loop.
        ASSERT_TRUE(m_dlg.Create(IDD_DDX));
        // The application object is shared between tests, so the count of message boxes has to
        // start again from zero.
        TestApp().m_nMessageBoxes = 0;
    }
    void TearDown() override
    {
        // Destroys the window while m_dlg is still alive. The handle is NULL if Create failed,
        // since TearDown runs in that case too.
        if (m_dlg.m_hWnd != NULL)
            m_dlg.DestroyWindow();
    }
    CString ItemText(int nID)
    {
        CString str;
        m_dlg.GetDlgItemText(nID, str);
        return str;
    }
    CDataDialog m_dlg;
};

TEST_F(DataExchange, InitialDataReachesTheControls)
{
    EXPECT_STREQ(ItemText(IDC_EDIT_INT), "12");
    EXPECT_STREQ(ItemText(IDC_EDIT_STR), "上海");
    EXPECT_STREQ(ItemText(IDC_EDIT_DBL), "2.5");
    EXPECT_STREQ(ItemText(IDC_EDIT_UINT), "4000000000");
    EXPECT_STREQ(ItemText(IDC_EDIT_BYTE), "200");
    EXPECT_STREQ(ItemText(IDC_EDIT_SHORT), "-300");
    EXPECT_EQ(m_dlg.IsDlgButtonChecked(IDC_CHECK), 1u);
    EXPECT_EQ(m_dlg.GetCheckedRadioButton(IDC_RADIO1, IDC_RADIO3), IDC_RADIO3);
    EXPECT_EQ(m_dlg.SendDlgItemMessage(IDC_LIST, LB_GETCURSEL), 1);
    EXPECT_EQ(m_dlg.SendDlgItemMessage(IDC_COMBO, CB_GETCURSEL), 1);
    EXPECT_STREQ(ItemText(IDC_COMBO_EDIT), "自由");
    EXPECT_EQ(::GetScrollPos(::GetDlgItem(m_dlg.m_hWnd, IDC_SCROLL), SB_CTL), 30);
    EXPECT_EQ(m_dlg.SendDlgItemMessage(IDC_SLIDER, TBM_GETPOS), 7);
    SYSTEMTIME st;
    ASSERT_EQ(m_dlg.SendDlgItemMessage(IDC_DATETIME, DTM_GETSYSTEMTIME, 0, (LPARAM)&st), GDT_VALID);
    EXPECT_EQ(st.wYear, 2005);
    EXPECT_EQ(st.wMonth, 6);
    EXPECT_EQ(st.wDay, 7);
}

TEST_F(DataExchange, ControlsRoundTripIntoMembers)
{
    m_dlg.m_nMaxInt = 100;
    // The surrounding blanks are deliberate: the integer parser must accept them and yield 99.
    m_dlg.SetDlgItemText(IDC_EDIT_INT, " 99 ");
    m_dlg.SetDlgItemText(IDC_EDIT_STR, "深圳成指");
    // Exponent notation must be understood: -1.25 * 100 = -125.
    m_dlg.SetDlgItemText(IDC_EDIT_DBL, "-1.25e2");
    m_dlg.SetDlgItemText(IDC_EDIT_UINT, "7");
    m_dlg.SetDlgItemText(IDC_EDIT_BYTE, "255");
    m_dlg.SetDlgItemText(IDC_EDIT_SHORT, "32767");
    m_dlg.CheckDlgButton(IDC_CHECK, 0);
    m_dlg.CheckRadioButton(IDC_RADIO1, IDC_RADIO3, IDC_RADIO1);
    m_dlg.SendDlgItemMessage(IDC_LIST, LB_SETCURSEL, 2);
    m_dlg.SendDlgItemMessage(IDC_COMBO, CB_SETCURSEL, 0);
    m_dlg.SetDlgItemText(IDC_COMBO_EDIT, "任意文字");
    ::SetScrollPos(::GetDlgItem(m_dlg.m_hWnd, IDC_SCROLL), SB_CTL, 55, FALSE);
    m_dlg.SendDlgItemMessage(IDC_SLIDER, TBM_SETPOS, TRUE, 15);
    SYSTEMTIME st;
    // Zeroing sets the time of day to midnight, so the control receives a complete SYSTEMTIME and
    // not stray values.
    memset(&st, 0, sizeof(st));
    st.wYear = 2010;
    st.wMonth = 11;
    st.wDay = 30;
    m_dlg.SendDlgItemMessage(IDC_DATETIME, DTM_SETSYSTEMTIME, GDT_VALID, (LPARAM)&st);

    ASSERT_TRUE(m_dlg.UpdateData(TRUE));
    EXPECT_EQ(TestApp().m_nMessageBoxes, 0);
    EXPECT_EQ(m_dlg.m_nInt, 99);
    EXPECT_STREQ(m_dlg.m_strText, "深圳成指");
    EXPECT_DOUBLE_EQ(m_dlg.m_dValue, -125.0);
    EXPECT_EQ(m_dlg.m_nUInt, 7u);
    EXPECT_EQ(m_dlg.m_byValue, 255);
    EXPECT_EQ(m_dlg.m_sValue, 32767);
    EXPECT_EQ(m_dlg.m_nCheck, 0);
    EXPECT_EQ(m_dlg.m_nRadio, 0);
    EXPECT_STREQ(m_dlg.m_strList, "三");
    EXPECT_EQ(m_dlg.m_nCombo, 0);
    EXPECT_STREQ(m_dlg.m_strComboEdit, "任意文字");
    EXPECT_EQ(m_dlg.m_nScroll, 55);
    EXPECT_EQ(m_dlg.m_nSlider, 15);
    EXPECT_EQ(m_dlg.m_time.GetYear(), 2010);
    EXPECT_EQ(m_dlg.m_time.GetMonth(), 11);
    EXPECT_EQ(m_dlg.m_time.GetDay(), 30);
}

// One rejected input: the control to spoil, the text to put there and the exact prompt expected.
struct BadInput
{
    int nID;
    const char* pszText;
    const char* pszPrompt;
};

TEST_F(DataExchange, BadInputShowsThePromptAndFails)
{
    // The prompt depends on the type and on which step fails. A number too big for int counts as
    // no integer at all, while 101 parses and then fails the range check. BYTE reports its range 0
    // to 255, but short answers 40000 with the plain integer prompt.
    const BadInput cases[] = {
        { IDC_EDIT_INT, "abc", "请输入一个整数。" },
        { IDC_EDIT_INT, "12x", "请输入一个整数。" },
        { IDC_EDIT_INT, "", "请输入一个整数。" },
        { IDC_EDIT_INT, "99999999999", "请输入一个整数。" },
        { IDC_EDIT_INT, "101", "请输入一个在 0 和 100 之间的整数。" },
        { IDC_EDIT_UINT, "-1", "请输入一个正整数。" },
        { IDC_EDIT_BYTE, "256", "请输入一个在 0 和 255 之间的整数。" },
        { IDC_EDIT_SHORT, "40000", "请输入一个整数。" },
        { IDC_EDIT_DBL, "1.5.2", "请输入一个数字。" },
        { IDC_EDIT_STR, "一二三四五六", "在此字段中输入的字符数不能超过 10 个。" },
    };
    for (const BadInput& c : cases)
    {
        SCOPED_TRACE(c.pszText);
        // start from valid data (a field that failed its range check
        // kept the value it read), then spoil one field
        m_dlg.m_nInt = 12;
        m_dlg.m_strText = "上海";
        ASSERT_TRUE(m_dlg.UpdateData(FALSE));
        m_dlg.SetDlgItemText(c.nID, c.pszText);
        // The count keeps growing over the loop, so each case checks for exactly one box more than
        // before.
        int nBefore = TestApp().m_nMessageBoxes;
        EXPECT_FALSE(m_dlg.UpdateData(TRUE));
        EXPECT_EQ(TestApp().m_nMessageBoxes, nBefore + 1);
        EXPECT_STREQ(TestApp().m_strLastPrompt, c.pszPrompt);
        // the focus is on the offending field
        EXPECT_EQ(::GetFocus(), ::GetDlgItem(m_dlg.m_hWnd, c.nID));
    }
}

TEST_F(DataExchange, OkKeepsTheDialogOnBadInput)
{
    m_dlg.SetDlgItemText(IDC_EDIT_INT, "oops");
    // SendMessage returns after the command has been handled, so no pumping is needed. The OK
    // handler's exchange fails on "oops", which must leave the window open after one message box.
    m_dlg.SendMessage(WM_COMMAND, IDOK, 0);
    EXPECT_TRUE(::IsWindow(m_dlg.m_hWnd));
    EXPECT_EQ(TestApp().m_nMessageBoxes, 1);
}

TEST_F(DataExchange, DefaultButtonAndFocusHelpers)
{
    m_dlg.SetDefID(IDC_CHECK);
    // The answer carries the ID in the low word and DC_HASDEFID in the high word, so both are
    // compared at once.
    EXPECT_EQ(m_dlg.GetDefID(), (DWORD)MAKELONG(IDC_CHECK, DC_HASDEFID));
    m_dlg.ShowWindow(SW_SHOW);
    m_dlg.GotoDlgCtrl(m_dlg.GetDlgItem(IDC_EDIT_STR));
    EXPECT_EQ(::GetFocus(), ::GetDlgItem(m_dlg.m_hWnd, IDC_EDIT_STR));
    // Relies on the string and double fields being neighbours in the template's tab order; moving
    // either one in the resource breaks these checks.
    m_dlg.NextDlgCtrl();
    EXPECT_EQ(::GetFocus(), ::GetDlgItem(m_dlg.m_hWnd, IDC_EDIT_DBL));
    m_dlg.PrevDlgCtrl();
    EXPECT_EQ(::GetFocus(), ::GetDlgItem(m_dlg.m_hWnd, IDC_EDIT_STR));
    // The rectangle is in dialog units, and its size in pixels depends on the dialog's font, so
    // only positive sizes are checked.
    CRect rect(0, 0, 4, 8);
    m_dlg.MapDialogRect(rect);
    EXPECT_GT(rect.Width(), 0);
    EXPECT_GT(rect.Height(), 0);
}

TEST_F(DataExchange, MissingControlThrowsNotSupported)
{
    CDataExchange dx(&m_dlg, TRUE);
    int n = 0;
    bool bThrown = false;
    try
    {
        DDX_Text(&dx, 4321, n);
    }
    catch (CNotSupportedException* e)
    {
        bThrown = true;
        // Framework exceptions are thrown as pointers and released with Delete(), which frees the
        // object only if it was allocated on the heap.
        e->Delete();
    }
    EXPECT_TRUE(bThrown);
}

TEST_F(DataExchange, ControlIsSubclassedOnce)
{
    CWnd edit;
    CDataExchange dx(&m_dlg, FALSE);
    DDX_Control(&dx, IDC_EDIT_STR, edit);
    EXPECT_EQ(edit.m_hWnd, ::GetDlgItem(m_dlg.m_hWnd, IDC_EDIT_STR));
    DDX_Control(&dx, IDC_EDIT_STR, edit);   // already attached: nothing happens

    CWnd other;
    bool bThrown = false;
    try
    {
        // The control already belongs to edit, and a window handle can have just one permanent
        // object, so a second CWnd is refused with an exception.
        DDX_Control(&dx, IDC_EDIT_STR, other);
    }
    catch (CNotSupportedException* e)
    {
        bThrown = true;
        e->Delete();
    }
    EXPECT_TRUE(bThrown);
    // The control lives on until TearDown, but edit is a local. Its original window procedure must
    // be restored before edit goes out of scope.
    edit.UnsubclassWindow();
}

} // namespace
