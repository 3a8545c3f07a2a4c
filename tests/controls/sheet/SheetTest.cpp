// The property page and sheet bases: skinned buttons, the modeless layout
// and the caption help key of the active page.
#include "controls/ControlsTest.h"
#include "controls/KqPropertySheetBase.h"
#include "controls/PimPropertyPage.h"
#include "controls/PimShadeButton.h"
#include "controls/KqDataTip.h"
#include "controls/PimBaseDialog.h"
#include "SheetTestRes.h"

// Runs a two-page property sheet as live windows and checks its skinned buttons, its modeless
// layout and its help key. The fixture adds both pages to a sheet that has no window yet; each
// test then opens it with DoModal or Create. Since DoModal blocks until the sheet closes, the
// modal test gathers its findings in flags from a scripted callback and checks them afterwards.
// Teardown hides the shared tip, destroys a window that is still open and drains the message
// queue, so nothing carries over.
CONTROLS_TEST_APP()

namespace {

// FromHandlePermanent finds just those handles that a CWnd object is attached to, so a plain
// dialog control yields NULL and counts as not skinned.
bool IsSkinned(HWND hWnd)
{
    CWnd* p = CWnd::FromHandlePermanent(hWnd);
    return p != NULL && p->IsKindOf(RUNTIME_CLASS(CPimShadeButton));
}

class SheetTest : public testing::Test
{
protected:
    CPimPropertyPage m_indicators{IDD_PAGE_INDICATORS};
    CPimPropertyPage m_colours{IDD_PAGE_COLOURS};
    // Declared after the pages it points to, so it is destroyed before them.
    CKqPropertySheetBase m_sheet{"系统设置"};

    void SetUp() override
    {
        m_sheet.AddPage(&m_indicators);
        m_sheet.AddPage(&m_colours);
    }
    void TearDown() override
    {
        if (CKqDataTip* pTip = GetDataTip())
            pTip->Hide();
        // After DoModal the window is already gone; this is for the sheets opened with Create.
        if (m_sheet.m_hWnd != NULL)
            m_sheet.DestroyWindow();
        EXPECT_TRUE(PumpThrough());
    }
};

} // namespace

TEST_F(SheetTest, ModalSheetKeepsItsSkinnedStandardButtons)
{
    // All start false, so a script that never ran fails the checks below.
    bool bButtons = false, bSkinned = false, bPageSkinned = false, bHelpStyle = false;
    ModalScript script;
    script.Then("系统设置", [&](HWND hSheet) {
        bButtons = ::IsWindowVisible(::GetDlgItem(hSheet, IDOK)) && ::IsWindowVisible(::GetDlgItem(hSheet, IDCANCEL)) &&
                   ::IsWindowVisible(::GetDlgItem(hSheet, ID_APPLY_NOW));
        bSkinned = IsSkinned(::GetDlgItem(hSheet, IDOK)) && IsSkinned(::GetDlgItem(hSheet, IDCANCEL));
        bHelpStyle = (::GetWindowLong(hSheet, GWL_EXSTYLE) & WS_EX_CONTEXTHELP) != 0;
        HWND hPage = m_indicators.m_hWnd;
        // The push button is skinned, while the check box and radio button have no CWnd attached
        // and stay native.
        bPageSkinned = IsSkinned(::GetDlgItem(hPage, IDC_PAGE_RESET)) &&
                       CWnd::FromHandlePermanent(::GetDlgItem(hPage, IDC_PAGE_CHECK)) == NULL &&
                       CWnd::FromHandlePermanent(::GetDlgItem(hPage, IDC_PAGE_RADIO)) == NULL;
        ::PostMessage(hSheet, PSM_PRESSBUTTON, PSBTN_CANCEL, 0);
    });
    EXPECT_EQ(m_sheet.DoModal(), IDCANCEL);
    EXPECT_TRUE(script.Done());
    EXPECT_TRUE(bButtons);
    EXPECT_TRUE(bSkinned);
    EXPECT_TRUE(bHelpStyle);
    EXPECT_TRUE(bPageSkinned);
    // the page that was never shown skinned nothing
    EXPECT_EQ(m_colours.GetButtonSkinner().GetCount(), 0);
    EXPECT_EQ(m_colours.m_hWnd, (HWND)NULL);
    // The sheet's buttons were skinned while it was open, so zero here means they are no longer
    // held once it has closed.
    EXPECT_EQ(m_sheet.GetButtonSkinner().GetCount(), 0);
}

TEST_F(SheetTest, ModelessSheetEndsAboveItsHiddenButtons)
{
    ASSERT_TRUE(m_sheet.Create(NULL));
    for (int nID : {IDOK, IDCANCEL, ID_APPLY_NOW})
    {
        HWND hButton = ::GetDlgItem(m_sheet.m_hWnd, nID);
        ASSERT_NE(hButton, (HWND)NULL);
        EXPECT_FALSE(::IsWindowVisible(hButton)) << nID;
        EXPECT_FALSE(::IsWindowEnabled(hButton)) << nID;
    }
    CRect rcOK, rcSheet;
    ::GetWindowRect(::GetDlgItem(m_sheet.m_hWnd, IDOK), &rcOK);
    m_sheet.GetWindowRect(&rcSheet);
    // Both rectangles are in screen coordinates. The sheet stops where the OK button begins, which
    // puts the button row outside the window.
    EXPECT_EQ(rcSheet.bottom, rcOK.top);
    // the tab control still holds the largest page
    CRect rcPage;
    m_indicators.GetWindowRect(&rcPage);
    EXPECT_LE(rcPage.bottom, rcSheet.bottom);
}

TEST_F(SheetTest, CaptionHelpAsksForTheCaptionAndTheActivePage)
{
    SettingFile help("HelpID.cfg");
    help.Write("[系统设置-常用指标]\r\n设置常用的技术指标。\r\n");
    ASSERT_TRUE(m_sheet.Create(NULL));
    m_sheet.ShowWindow(SW_SHOWNORMAL);
    EXPECT_EQ(std::string((LPCSTR)m_sheet.GetHelpKey()), "[系统设置-常用指标]");
    CRect rc;
    m_sheet.GetWindowRect(&rc);

    // The point is in screen coordinates. HTNOWHERE shows that the position decides, not the hit
    // code: 60 pixels from the right edge opens the tip, 80 does not.
    m_sheet.SendMessage(WM_NCLBUTTONDOWN, HTNOWHERE, MAKELPARAM(rc.right - 60, rc.top + 8));
    CKqDataTip* pTip = GetDataTip();
    EXPECT_TRUE(pTip->IsWindowVisible());
    EXPECT_EQ(std::string((LPCSTR)pTip->GetTitle()), "[系统设置-常用指标]");
    EXPECT_EQ(std::string((LPCSTR)pTip->GetText()), "设置常用的技术指标。\r\n");
    pTip->Hide();

    // left of the help column the click is an ordinary one
    m_sheet.SendMessage(WM_NCLBUTTONDOWN, HTNOWHERE, MAKELPARAM(rc.right - 80, rc.top + 8));
    EXPECT_FALSE(pTip->IsWindowVisible());

    // another page: its key is added to the file for filling in
    m_sheet.SetActivePage(1);
    m_sheet.SendMessage(WM_NCLBUTTONDOWN, HTHELP, MAKELPARAM(rc.right - 60, rc.top + 8));
    EXPECT_EQ(std::string((LPCSTR)pTip->GetText()), "这是什么?");
    // The leading line break in the pattern proves that the new section starts on a line of its
    // own.
    EXPECT_NE(help.Read().find("\r\n[系统设置-颜色]\r\n"), std::string::npos);
    pTip->Hide();

    // without a caption the click is swallowed and nothing shows
    m_sheet.SetWindowText("");
    m_sheet.SendMessage(WM_NCLBUTTONDOWN, HTHELP, MAKELPARAM(rc.right - 60, rc.top + 8));
    EXPECT_FALSE(pTip->IsWindowVisible());
}

TEST(SheetKey, SheetWithoutActivePageAsksForTheCaptionAlone)
{
    CKqPropertySheetBase sheet("报警设置");
    EXPECT_EQ(std::string((LPCSTR)sheet.GetHelpKey()), "");   // no window yet
    ASSERT_TRUE(sheet.Create(NULL));
    ASSERT_EQ(sheet.GetPageCount(), 0);
    // With no page there is no dash and no second part in the key.
    EXPECT_EQ(std::string((LPCSTR)sheet.GetHelpKey()), "[报警设置]");
    sheet.DestroyWindow();
    EXPECT_TRUE(PumpThrough());
}
