// The system settings sheet "系统设置" as the page frames open it: its nine
// pages, the start page by index or id, the caption help column, and the
// parameter pages driven with real clicks and keys: what OK stores in the
// options, the profile, Torquelin.ini and the current colour scheme.
#include "controls/ControlsTest.h"
#include "controls/KqDataTip.h"
#include "base/IniFile.h"
#include "base/PublicData.h"
#include "base/SettingSchemes.h"
#include "base/SysOptionItem.h"
#include "features/settings/DlgBasicParamSetting.h"
#include "features/settings/SettingsRes.h"
#include "features/settings/SystemSetProSheet.h"
#include "features/settings/SystemSettingsCommands.h"
#include "pages/PageCommandHooks.h"
#include "SheetScript.h"
#include <functional>
#include <string>
#include <vector>

// Drives the settings sheet from inside its modal loop. Each sheet test sets the options or files
// it needs, builds a SheetScript and then opens the sheet, which blocks until a step clicks OK or
// Cancel; what the steps noted and what was stored is checked after that. The display options are
// shared by the whole process, so the fixture saves those it lists and puts them back. One test
// works on the sheet object alone, without showing it.
CONTROLS_TEST_APP()

namespace {

// Keeps the texts of the options these tests change, because the options outlive a single test.
// The help tip outlives a test as well and is hidden at the end.
class SystemSettings : public testing::Test
{
protected:
    void SetUp() override
    {
        Settings();
        // Must run before a test opens the sheet through g_frameWindowHooks, as the first test
        // does.
        InstallSettingsCommands();
        m_saved.clear();
        // A test that changes another option has to add its code here, or the change stays for the
        // tests after it.
        for (long nCode : {26165L, 26170L, 26175L, 26176L, 26178L, 26187L, 26228L})
            m_saved.push_back({nCode, OptionText(nCode)});
    }
    void TearDown() override
    {
        for (auto& saved : m_saved)
            SetOptionText(saved.first, saved.second.c_str());
        // The tip may not exist at all when no test has asked for help, hence the check.
        if (CKqDataTip* pTip = GetDataTip())
            pTip->Hide();
        EXPECT_TRUE(PumpThrough());
    }
    std::vector<std::pair<long, std::string>> m_saved;
};

} // namespace

TEST_F(SystemSettings, OpensOnTheStartPageGivenByIndexOrId)
{
    struct Case
    {
        int nStart;
        const char* pszPage;
    };
    // A small number such as 4 is taken as a position counted from 0, and position 4 is the page
    // with the id 10161. An id that no page carries, such as 10021, opens the first page instead
    // of failing.
    const Case cases[] = {
        {4, "实时解盘设置"},       // an index
        {10161, "实时解盘设置"},   // the same page by its id
        {10021, "色彩设置"},       // no page carries it: the first page
        {294, "基本参数设置"},
        {10102, "高级参数设置"},
        {30851, "自定义键盘"},
    };
    for (const Case& c : cases)
    {
        std::string strPage;
        int nPages = 0;
        LONG_PTR lExStyle = 0;
        // Starts as true so that the check for a hidden Apply button fails if the step never ran.
        bool bApply = true;
        SheetScript script("系统设置", {
            [&](HWND hSheet) {
                strPage = TextOf(ActivePageOf(hSheet));
                nPages = (int)::SendMessage(PropSheet_GetTabControl(hSheet), TCM_GETITEMCOUNT, 0, 0);
                lExStyle = ::GetWindowLongPtr(hSheet, GWL_EXSTYLE);
                HWND hApply = ::GetDlgItem(hSheet, ID_APPLY_NOW);
                // A missing button and a hidden one both count as no Apply button.
                bApply = hApply != NULL && ::IsWindowVisible(hApply);
                return true;
            },
            ClickItem(IDCANCEL),
        });
        // the page frames' way in
        ASSERT_NE(g_frameWindowHooks.pfnShowSystemSettings, nullptr);
        EXPECT_EQ(IDCANCEL, g_frameWindowHooks.pfnShowSystemSettings(NULL, c.nStart)) << c.nStart;
        // Done is false when the sheet closed before all the steps had run, in which case the
        // noted values would mean nothing.
        EXPECT_TRUE(script.Done()) << c.nStart;
        EXPECT_EQ(strPage, c.pszPage) << c.nStart;
        EXPECT_EQ(nPages, 9);
        EXPECT_TRUE(lExStyle & WS_EX_CONTEXTHELP) << "the caption carries the help button";
        EXPECT_FALSE(bApply) << "OK and Cancel only";
    }
}

TEST(SettingSheetPages, FindPageAndOwnership)
{
    // Created on the heap so that the test can delete the sheet midway and look at what is left.
    // The sheet is never opened here.
    CSystemSetProSheet* pSheet = new CSystemSetProSheet("系统设置");
    AddStandardSettingPages(*pSheet, NULL);
    // The ids stand in page order, so ids[4] = 10161 must be found as page 4. This is the order
    // the start index refers to.
    const int ids[] = {130, 30853, 294, 10102, 10161, 10020, 30849, 10091, 30851};
    EXPECT_EQ(pSheet->GetPageCount(), 9);
    for (int i = 0; i < 9; i++)
        EXPECT_EQ(pSheet->FindPage(ids[i]), pSheet->GetPage(i)) << ids[i];
    EXPECT_EQ(pSheet->FindPage(10021), (CPropertyPage*)NULL);
    EXPECT_TRUE(pSheet->FindPage(294)->IsKindOf(RUNTIME_CLASS(CDlgBasicParamSetting)));
    EXPECT_TRUE(pSheet->FindPage(10102)->IsKindOf(RUNTIME_CLASS(CDlgBasicParamSetting)));
    // a page the caller keeps outlives the sheet
    CKqPropertyPageBase kept(IDD_SET_KEYBOARD, (CWnd*)NULL);
    // The page is a local variable, so the sheet must not delete it; the flag says so.
    pSheet->AddPageWithId(&kept, 1, SETTING_PAGE_NOT_OWNED);
    pSheet->AddPageWithId(NULL, 2);
    // Nine standard pages and the kept one make ten, so the null page added above was ignored.
    EXPECT_EQ(pSheet->GetPageCount(), 10);
    EXPECT_EQ(pSheet->SetActivePageById(77777), FALSE);
    delete pSheet;
    // Calling the page after the sheet is gone shows that it is still usable, and that it has no
    // owner frame.
    EXPECT_EQ(kept.GetOwnerFrame(), (CWnd*)NULL);
}

TEST_F(SystemSettings, CaptionHelpColumnShowsTheActivePagesText)
{
    SettingFile help("HelpID.cfg");
    // The second section is there to show that the text ends where the next section begins.
    help.Write("[系统设置-色彩设置]\r\n色彩的方案。\r\n[系统设置-字体设置]\r\n字体。\r\n");
    std::string strTitle, strText;
    bool bShownAt80 = true;
    // the mouse's press on the caption as the system delivers it: the
    // non-client hit test of the point, then the non-client press
    auto captionClick = [](int nFromRight) {
        // Makes a step for a point the given number of pixels from the sheet's right edge, at
        // about the middle of the caption's height.
        return [nFromRight](HWND hSheet) {
            RECT rc;
            ::GetWindowRect(hSheet, &rc);
            const LPARAM lPoint = MAKELPARAM(rc.right - nFromRight, rc.top + ::GetSystemMetrics(SM_CYCAPTION) / 2 + 2);
            // Asks the sheet itself what lies at the point, so that the press at 60 works only if
            // the sheet reports its help column there.
            LRESULT nHit = ::SendMessage(hSheet, WM_NCHITTEST, 0, lPoint);
            // outside the help column a press on the caption would start
            // moving the window: the test asks for no hit there
            if (nFromRight != 60)
                nHit = HTNOWHERE;
            ::PostMessage(hSheet, WM_NCLBUTTONDOWN, (WPARAM)nHit, lPoint);
            ::PostMessage(hSheet, WM_NCLBUTTONUP, (WPARAM)nHit, lPoint);
            return true;
        };
    };
    SheetScript script("系统设置", {
        captionClick(60),
        [&](HWND) {
            CKqDataTip* pTip = GetDataTip();
            // The presses were posted, so the tip may take some ticks to show; the step waits for
            // it.
            if (pTip == NULL || !pTip->IsWindowVisible())
                return false;
            strTitle = (LPCSTR)pTip->GetTitle();
            strText = (LPCSTR)pTip->GetText();
            // Hidden again so that a tip seen after the second press can only come from that
            // press.
            pTip->Hide();
            return true;
        },
        captionClick(80),
        [&](HWND) {
            CKqDataTip* pTip = GetDataTip();
            // No wait is possible for something that must not happen. Windows delivers timer
            // messages after posted ones, so the press at 80 has been handled by the time this
            // step runs.
            bShownAt80 = pTip != NULL && pTip->IsWindowVisible();
            return true;
        },
        ClickItem(IDCANCEL),
    });
    EXPECT_EQ(IDCANCEL, RunSystemSettings(NULL, 130));
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(strTitle, "[系统设置-色彩设置]");
    EXPECT_EQ(strText, "色彩的方案。\r\n");
    EXPECT_FALSE(bShownAt80);
}

TEST_F(SystemSettings, UnknownHelpKeyIsAddedOnceAndAMissingFileStaysMissing)
{
    SettingFile help("HelpID.cfg");
    // The file ends without a line break on purpose: adding a section has to supply one first, or
    // the new header would join the last line.
    help.Write("[系统设置-色彩设置]\r\n色彩。");
    std::vector<std::string> texts;
    // The press is sent and not posted, so it has been handled when the call returns and the tip
    // can be read at once, without a waiting step.
    auto ask = [&](HWND hSheet) {
        RECT rc;
        ::GetWindowRect(hSheet, &rc);
        ::SendMessage(hSheet, WM_NCLBUTTONDOWN, HTHELP, MAKELPARAM(rc.right - 60, rc.top + 8));
        CKqDataTip* pTip = GetDataTip();
        texts.push_back(pTip != NULL ? std::string((LPCSTR)pTip->GetText()) : std::string());
        if (pTip != NULL)
            pTip->Hide();
        return true;
    };
    // Asking twice for the same unknown page shows whether the second time adds the section again.
    SheetScript script("系统设置", {ask, ask, ClickItem(IDCANCEL)});
    EXPECT_EQ(IDCANCEL, RunSystemSettings(NULL, 10102));
    EXPECT_TRUE(script.Done());
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0], "这是什么?");
    EXPECT_EQ(texts[1], "这是什么?");
    // One empty section for the page, in spite of two questions, and the text that was there is
    // kept.
    EXPECT_EQ(help.Read(), "[系统设置-色彩设置]\r\n色彩。\r\n[系统设置-高级参数设置]\r\n");

    ::DeleteFileA(help.Path().c_str());
    texts.clear();
    SheetScript again("系统设置", {ask, ClickItem(IDCANCEL)});
    EXPECT_EQ(IDCANCEL, RunSystemSettings(NULL, 294));
    // Checked before texts[0] is used, since the step may not have run.
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0], "这是什么?");
    // Asking for help must not create the file; just an existing one gets the new section.
    EXPECT_EQ(::GetFileAttributesA(help.Path().c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST_F(SystemSettings, TipDelayTypedOnTheBasicPageIsCheckedOnOk)
{
    struct Case
    {
        const char* pszTyped;
        const char* pszStored;
    };
    // 99 and 65536 fall outside the accepted range and become 800, as does 0, while 100 is still
    // accepted and so is the lower limit. The exact upper limit is not fixed by these cases.
    const Case cases[] = {{"0", "800"}, {"99", "800"}, {"100", "100"}, {"65536", "800"}, {"1500", "1500"}};
    for (const Case& c : cases)
    {
        // 300 is none of the expected results, so each stored value must come from OK in this
        // round.
        SetOptionText(26176, "300");
        SheetScript script("系统设置", TypeInto(IDC_SET_TIP_DELAY, c.pszTyped) + std::vector<SheetScript::Step>{
                                                                                 ClickItem(IDOK)});
        EXPECT_EQ(IDOK, RunSystemSettings(NULL, 294)) << c.pszTyped;
        EXPECT_TRUE(script.Done()) << c.pszTyped;
        EXPECT_EQ(OptionText(26176), c.pszStored) << c.pszTyped;
    }
}

TEST_F(SystemSettings, BasicPageShowsTheOptionsAndStoresHotKeyAndCombos)
{
    SetOptionText(26175, "12");
    SetOptionText(26187, "3*3");
    // The high word holds the modifier flags and the low word the virtual key: 2 * 65536 + 122,
    // with 2 for HOTKEYF_CONTROL and 122 for VK_F11.
    SetOptionText(26228, "131194");   // Ctrl+F11
    std::string strLines, strCombo;
    WORD wHotKey = 0;
    SheetScript script("系统设置", std::vector<SheetScript::Step>{
        [&](HWND hSheet) {
            HWND hPage = ActivePageOf(hSheet);
            strLines = TextOf(::GetDlgItem(hPage, IDC_SET_TIP_LINES));
            strCombo = TextOf(::GetDlgItem(hPage, IDC_SET_MULTI_CHART));
            wHotKey = (WORD)::SendDlgItemMessage(hPage, IDC_SET_HIDE_KEY, HKM_GETHOTKEY, 0, 0);
            return true;
        },
        ClickItem(IDC_SET_HIDE_KEY, true),
        [](HWND hSheet) {
            if (::GetFocus() != ::GetDlgItem(ActivePageOf(hSheet), IDC_SET_HIDE_KEY))
                return false;
            // Alt goes down before F2 and up after it, so that the control sees the two as one
            // combination.
            SendKey(VK_MENU, false);
            PressKey(VK_F2);
            SendKey(VK_MENU, true);
            return true;
        },
        [](HWND hSheet) {
            // The low byte of the control's answer is the virtual key. OK must wait for it, or the
            // old combination would be stored.
            return LOBYTE(::SendDlgItemMessage(ActivePageOf(hSheet), IDC_SET_HIDE_KEY, HKM_GETHOTKEY, 0, 0)) == VK_F2;
        },
        ClickItem(IDOK),
    });
    EXPECT_EQ(IDOK, RunSystemSettings(NULL, 294));
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(strLines, "12");
    EXPECT_EQ(strCombo, "3*3");
    // The control packs the same two parts into one WORD, the key in the low byte and the
    // modifiers in the high byte.
    EXPECT_EQ(wHotKey, MAKEWORD(VK_F11, HOTKEYF_CONTROL));
    // 4 * 65536 + 113 = 262257, where 4 is HOTKEYF_ALT and 113 is VK_F2.
    EXPECT_EQ(OptionText(26228), std::to_string(4 * 65536 + 113)) << "Alt+F2";
    // The fields nobody touched are stored with the text they were loaded with.
    EXPECT_EQ(OptionText(26187), "3*3");
    EXPECT_EQ(OptionText(26175), "12");
}

TEST_F(SystemSettings, ComboValueThatMatchesNoEntryIsKept)
{
    // A value the combo box has no entry for, so nothing can be selected for it.
    SetOptionText(26187, "9*9");
    int nSel = 0;
    SheetScript script("系统设置", std::vector<SheetScript::Step>{
        [&](HWND hSheet) {
            nSel = (int)::SendDlgItemMessage(ActivePageOf(hSheet), IDC_SET_MULTI_CHART, CB_GETCURSEL, 0, 0);
            return true;
        },
        ClickItem(IDOK),
    });
    // 2 is the position of the basic page, the one with the id 294.
    EXPECT_EQ(IDOK, RunSystemSettings(NULL, 2));
    EXPECT_EQ(nSel, CB_ERR);
    // With no selection OK must leave the option alone; storing an empty or first entry would lose
    // the user's value.
    EXPECT_EQ(OptionText(26187), "9*9");
}

TEST_F(SystemSettings, AdvancedPageWritesTheProfileTorquelinIniAndTheCurrentScheme)
{
    SettingFile colours("ColorTempl.cfg");
    SettingFile torquelin("Torquelin.ini");
    // The scheme starts as an empty section, so a row found in it later was written by OK.
    colours.Write("[蓝色]\r\n");
    // Names the scheme that counts as the current one; the page writes its option rows into that
    // section.
    AfxGetApp()->WriteProfileString(SCHEME_PROFILE_SECTION, "ColorTempl.cfg", "蓝色");
    SheetScript script("系统设置", TypeInto(IDC_SET_DAYS, "20") + TypeInto(IDC_SET_SITE_TEST, "5") +
                                       std::vector<SheetScript::Step>{ClickItem(IDOK)});
    EXPECT_EQ(IDOK, RunSystemSettings(NULL, 10102));
    EXPECT_TRUE(script.Done());
    // Removed before the checks, so that no scheme stays current for later tests.
    AfxGetApp()->WriteProfileString(SCHEME_PROFILE_SECTION, "ColorTempl.cfg", NULL);
    EXPECT_EQ(OptionText(26170), "20");
    EXPECT_EQ(OptionText(26178), "5");
    EXPECT_EQ(AfxGetApp()->GetProfileInt("多日线天数", "多日线天数", -1), 20u);
    EXPECT_EQ(GetIniString("通讯测试时间", "自动连接测试最长等待时间", "", torquelin.Path().c_str()), CString("5"));
    // the option rows of the page go into the current colour scheme
    SysOptionItem* pDays = Settings()->GetSysOption(26170);
    CString strKey;
    // The key of a row is the option's name and its id joined by "-".
    strKey.Format("%s-%i", (LPCSTR)pDays->m_strName, (int)pDays->m_nId);
    CString strRow;
    // The row starts with 8 for an option, then come its id, 2 for an option holding a value, and
    // the typed 20.
    strRow.Format("8;%i;2;20", (int)pDays->m_nId);
    EXPECT_EQ(GetIniString("蓝色", strKey, "", colours.Path().c_str()), strRow);
}

TEST_F(SystemSettings, CancelOfTheAdvancedPageStoresNothing)
{
    // 10 differs from the typed 33, so a value stored in spite of Cancel would be seen.
    SetOptionText(26170, "10");
    SheetScript script("系统设置", TypeInto(IDC_SET_DAYS, "33") + std::vector<SheetScript::Step>{
                                                                     ClickItem(IDCANCEL)});
    EXPECT_EQ(IDCANCEL, RunSystemSettings(NULL, 10102));
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(OptionText(26170), "10");
}

TEST_F(SystemSettings, CommandReloadFillsThePageFromTheOptionsAgain)
{
    SetOptionText(26165, "3");
    std::string strBefore, strAfter;
    SheetScript script("系统设置", std::vector<SheetScript::Step>{
        [&](HWND hSheet) {
            strBefore = TextOf(::GetDlgItem(ActivePageOf(hSheet), IDC_SET_PAGE_TURN));
            // Changes the option behind the open page, which still shows "3"; only the reload can
            // bring the "7" into the edit. The command is posted, so it is handled after this step
            // has returned.
            SetOptionText(26165, "7");
            ::PostMessage(ActivePageOf(hSheet), WM_COMMAND, ID_SET_RELOAD, 0);
            return true;
        },
        [&](HWND hSheet) {
            strAfter = TextOf(::GetDlgItem(ActivePageOf(hSheet), IDC_SET_PAGE_TURN));
            // Waits for the reload. If it never comes, the script fails this step at its deadline.
            return strAfter == "7";
        },
        ClickItem(IDCANCEL),
    });
    EXPECT_EQ(IDCANCEL, RunSystemSettings(NULL, 294));
    EXPECT_EQ(strBefore, "3");
    EXPECT_EQ(strAfter, "7");
}
