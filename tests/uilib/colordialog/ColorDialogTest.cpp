// The library's colour dialog with real typing: a value out of range is
// refused with the message and the focus kept, an empty field reads 0, the
// groups keep each other in step, a view change keeps the colour, and the
// caption's last line becomes the title.
#include "uilib/UxTestApp.h"
#include "uilib/UxTestCanvas.h"
#include "uilib/UxTestInput.h"
#include "uilib/theme/UxColorPickerDlg.h"
#include "uilib/theme/UxColorPickerRes.h"
#include "uilib/theme/UxPaintManagerOffice2003.h"
#include "support/WindowCapture.h"
#include <atomic>
#include <string>

// Drives a live CUxColorPickerDlg with synthesized keys and checks its number fields, its colour
// controls and the selected colour against one another. The fixture makes the dialog in SetUp; a
// test then types through Type, reads text back through Field and compares the result with the
// colour the dialog reports. A refused value raises a modal box, which holds up the thread that
// opened it, so BoxWatcher looks for that box from a second thread and answers it. Start has to
// run before the typing, and Stop before the counts are judged. The caption test stands apart from
// the fixture, because it needs a new dialog for each caption.
UX_TEST_APP()

namespace {

using namespace UxInput;

// Watches this process's windows for a message box and answers it,
// keeping its text.
struct BoxWatcher
{
    // Set by Start to the calling thread. EnumThreadWindows lists the windows of this one thread,
    // so Start must be called on the thread that owns the dialog.
    DWORD dwThread;
    // Atomic because the test's thread sets it while the polling thread keeps reading it.
    std::atomic<bool> bStop{false};
    std::string strText;
    int nBoxes = 0;
    std::atomic<HWND> hAnswered{NULL};   // the box last answered: counted once while it closes
    HANDLE hThread = NULL;

    static BOOL CALLBACK FindText(HWND h, LPARAM lParam)
    {
        char sz[256] = "", szClass[32] = "";
        ::GetClassNameA(h, szClass, sizeof(szClass));
        // Adds up the text of the static children, since a box may have an icon as well as its
        // message. An empty one adds nothing, and a text longer than 255 bytes is cut.
        if (lstrcmpiA(szClass, "Static") == 0 && ::GetWindowTextA(h, sz, sizeof(sz)) > 0)
            *(std::string*)lParam += sz;
        return TRUE;
    }
    static BOOL CALLBACK FindBox(HWND h, LPARAM lParam)
    {
        BoxWatcher* p = (BoxWatcher*)lParam;
        char szClass[32] = "";
        ::GetClassNameA(h, szClass, sizeof(szClass));
        // "#32770" is the class of every standard dialog, so the colour dialog may match it too.
        // The test for IDC_UX_RED leaves that one out; otherwise it would get the IDOK itself.
        if (lstrcmpA(szClass, "#32770") == 0 && ::IsWindowVisible(h) && ::GetDlgItem(h, IDC_UX_RED) == NULL &&
            h != p->hAnswered.load())
        {
            p->hAnswered = h;
            std::string str;
            ::EnumChildWindows(h, FindText, (LPARAM)&str);
            p->strText = str;
            // Counted before the answer is posted, so a test that sees the box gone finds the
            // count already raised. Posting rather than sending keeps the watcher from waiting for
            // the box to close.
            p->nBoxes++;
            ::PostMessage(h, WM_COMMAND, IDOK, 0);
        }
        return TRUE;
    }
    static DWORD WINAPI Run(LPVOID pv)
    {
        BoxWatcher* p = (BoxWatcher*)pv;
        while (!p->bStop)
        {
            ::EnumThreadWindows(p->dwThread, FindBox, (LPARAM)p);
            ::Sleep(30);
        }
        return 0;
    }
    void Start()
    {
        dwThread = ::GetCurrentThreadId();
        hThread = ::CreateThread(NULL, 0, Run, this, 0, NULL);
    }
    // Must run before the watcher goes out of scope, since the thread works through a pointer to
    // it. The thread notices the flag after its current sleep of 30 ms.
    void Stop()
    {
        bStop = true;
        ::WaitForSingleObject(hThread, 5000);
        ::CloseHandle(hThread);
    }
};

class ColorDialogTest : public testing::Test
{
protected:
    void SetUp() override
    {
        UxInstallLook(RUNTIME_CLASS(CUxPaintManagerOffice2003));
        // The second colour becomes the current one that fills the fields; the first is the
        // reference colour.
        m_pDlg = new CUxColorPickerDlg(RGB(10, 20, 30), RGB(200, 100, 50));
        ASSERT_TRUE(m_pDlg->Create(IDD_UX_COLOR_PICKER));
        m_pDlg->ShowWindow(SW_SHOW);
        ::SetForegroundWindow(m_pDlg->GetSafeHwnd());
        Pump();
    }
    void TearDown() override
    {
        // TearDown also runs when an ASSERT in SetUp failed, so there may be an object without a
        // window. The object is deleted either way.
        if (m_pDlg->GetSafeHwnd() != NULL)
            m_pDlg->DestroyWindow();
        delete m_pDlg;
        Pump();
    }
    CString Field(UINT nID)
    {
        CString str;
        m_pDlg->GetDlgItem(nID)->GetWindowText(str);
        return str;
    }
    // Types into a field as a user does: select all of it, then the keys.
    void Type(UINT nID, const char* pszText)
    {
        CWnd* pEdit = m_pDlg->GetDlgItem(nID);
        ::SetForegroundWindow(m_pDlg->GetSafeHwnd());
        pEdit->SetFocus();
        // With the whole text selected, the first key replaces the old content.
        pEdit->SendMessage(EM_SETSEL, 0, -1);
        Pump();
        std::vector<Step> steps;
        // An empty text has no key that would replace the selection, so Delete removes it.
        if (*pszText == 0)
            steps.push_back(Key(VK_DELETE));
        // The character is passed as a virtual key code. That works for digits and capital
        // letters, whose codes are the same; a small letter would press some other key.
        for (const char* p = pszText; *p; p++)
            steps.push_back(Key(*p));
        RunInput(steps);
    }

    CUxColorPickerDlg* m_pDlg = NULL;
};

} // namespace

TEST_F(ColorDialogTest, FieldsStartFromTheSelectedColour)
{
    EXPECT_STREQ(Field(IDC_UX_RED), "200");
    EXPECT_STREQ(Field(IDC_UX_GREEN), "100");
    EXPECT_STREQ(Field(IDC_UX_BLUE), "50");
    // Cyan, magenta and yellow are the complements of red, green and blue: 255 - 200 = 55, 255 -
    // 100 = 155, 255 - 50 = 205.
    EXPECT_STREQ(Field(IDC_UX_CYAN), "55");
    EXPECT_STREQ(Field(IDC_UX_MAGENTA), "155");
    EXPECT_STREQ(Field(IDC_UX_YELLOW), "205");
    EXPECT_EQ(m_pDlg->GetColorCtrl().m_clrCurrent, RGB(200, 100, 50));
    EXPECT_EQ(m_pDlg->GetColorCtrl().m_clrReference, RGB(10, 20, 30));
    // The preview control starts with the reference colour as its current one, unlike the colour
    // control above.
    EXPECT_EQ(m_pDlg->GetPreviewCtrl().m_clrCurrent, RGB(10, 20, 30));
    testsupport::SaveWindowPicture(m_pDlg->GetSafeHwnd(), std::string("color-dialog.png"));
}

TEST_F(ColorDialogTest, AValueOutOfRangeIsRefusedAndKeepsTheFocus)
{
    BoxWatcher watcher;
    watcher.Start();
    // The keys arrive one at a time, so the field reads 2, then 25, then 256. The first two are
    // accepted and the third raises the box.
    Type(IDC_UX_GREEN, "256");
    EXPECT_TRUE(testsupport::PumpUntil([&] { return watcher.nBoxes > 0; }, "the range message"));
    // The box has been answered: what its closing caused has run, so a second box would have shown.
    EXPECT_TRUE(testsupport::PumpUntil([&] { return !::IsWindow(watcher.hAnswered.load()); }, "the box closed"));
    EXPECT_TRUE(testsupport::PumpThroughQueue(Pump));
    // The thread is ended before the final count and text are compared.
    watcher.Stop();
    EXPECT_EQ(watcher.nBoxes, 1);
    EXPECT_NE(watcher.strText.find("Value must be in range 0..255"), std::string::npos) << watcher.strText;
    EXPECT_EQ(::GetFocus(), m_pDlg->GetDlgItem(IDC_UX_GREEN)->GetSafeHwnd());
    EXPECT_STREQ(Field(IDC_UX_GREEN), "256") << "the user's text stays";
    // "25" was the last good value: nothing else changed after it
    EXPECT_EQ(m_pDlg->GetSelectedColor(), RGB(200, 25, 50));
    // 230 is 255 - 25, so the complement group also stands at the last accepted green.
    EXPECT_STREQ(Field(IDC_UX_MAGENTA), "230");
}

TEST_F(ColorDialogTest, AnEmptyFieldReadsZero)
{
    Type(IDC_UX_RED, "");
    // The field stays blank and is not rewritten as "0", although the colour and the cyan field
    // already take red as 0.
    EXPECT_STREQ(Field(IDC_UX_RED), "");
    EXPECT_EQ(m_pDlg->GetSelectedColor(), RGB(0, 100, 50));
    EXPECT_STREQ(Field(IDC_UX_CYAN), "255");
}

TEST_F(ColorDialogTest, AHueChangeLeavesSaturationAndLightnessAlone)
{
    const CString strSat = Field(IDC_UX_SAT), strLum = Field(IDC_UX_LUM), strRed = Field(IDC_UX_RED);
    // The hue passes through 1 and 12 on its way to 128, so the checks below would also catch a
    // rounding error that built up in saturation or lightness.
    Type(IDC_UX_HUE, "128");
    EXPECT_STREQ(Field(IDC_UX_SAT), strSat);
    EXPECT_STREQ(Field(IDC_UX_LUM), strLum);
    // Shows that the new hue did reach the red field; without this, a dialog that ignored the
    // typing would pass the two checks above.
    EXPECT_STRNE(Field(IDC_UX_RED), strRed);
    const COLORREF clr = m_pDlg->GetSelectedColor();
    CString str;
    str.Format("%d", 255 - GetRValue(clr));
    EXPECT_STREQ(Field(IDC_UX_CYAN), str);
    EXPECT_EQ(m_pDlg->GetColorCtrl().m_clrCurrent, clr);
}

TEST_F(ColorDialogTest, AViewChangeKeepsTheColour)
{
    CComboBox* pCombo = (CComboBox*)m_pDlg->GetDlgItem(IDC_UX_COLOR_VIEW);
    // The test uses the list index as the view's mode number, so the list must hold one entry for
    // each view.
    ASSERT_EQ(pCombo->GetCount(), CUxColorCtrl::VIEW_COUNT);
    // Each view is entered from the one before it, so a colour changed by one switch would show in
    // the later ones too.
    for (int nView : {5, 1, 4, 9})
    {
        pCombo->SetCurSel(nView);
        // SetCurSel sends no notification to the parent, so the test sends the one a user's choice
        // would cause.
        m_pDlg->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_UX_COLOR_VIEW, CBN_SELENDOK), (LPARAM)pCombo->GetSafeHwnd());
        Pump();
        EXPECT_EQ(m_pDlg->GetColorCtrl().GetMode(), nView);
        EXPECT_EQ(m_pDlg->GetColorCtrl().m_clrCurrent, RGB(200, 100, 50)) << nView;
        EXPECT_EQ(m_pDlg->GetSelectedColor(), RGB(200, 100, 50)) << nView;
    }
}

TEST(ColorDialogCaption, TheLastLineBecomesTheTitle)
{
    UxInstallLook(RUNTIME_CLASS(CUxPaintManagerOffice2003));
    struct Case
    {
        const char* pszCaption;
        // "a\nb" gives the part after the line break. In "\nab" the break is the first character
        // and the caption is kept whole, as is one without a break. An empty caption leaves the
        // title 颜色.
        const char* pszTitle;
    } cases[] = {{"a\nb", "b"}, {"\nab", "\nab"}, {"标题", "标题"}, {"", "颜色"}};
    for (const Case& c : cases)
    {
        CUxColorPickerDlg dlg(RGB(0, 0, 0), RGB(0, 0, 0));
        // Set before Create, since the title is read back straight after it.
        dlg.m_strCaption = c.pszCaption;
        ASSERT_TRUE(dlg.Create(IDD_UX_COLOR_PICKER));
        CString str;
        dlg.GetWindowText(str);
        EXPECT_STREQ(str, c.pszTitle);
        dlg.DestroyWindow();
    }
}
