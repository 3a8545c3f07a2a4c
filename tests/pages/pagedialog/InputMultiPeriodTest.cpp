// "请输入分析周期" run for real: it shows the stored length of the stored
// kind, checking "多分钟线" shows the stored minutes (3 when none) with the
// unit "分", OK stores the kind and the length, Cancel stores nothing.
#include "controls/ControlsTest.h"
#include "base/MarketHelpers.h"
#include "pages/InputMultiPeriod.h"
#include "pages/PageDialogRes.h"
#include "pages/WizardNumbers.h"
#include <string>

namespace {

const char CAPTION[] = "请输入分析周期";

std::string Text(HWND h, int nId)
{
    char sz[64] = "";
    ::GetDlgItemTextA(h, nId, sz, sizeof(sz));
    return sz;
}

// Writing NULL for a value deletes that entry, so a later read falls back to its default. Both
// tests start with this, because a length left by an earlier run would change what the dialog
// shows.
void ClearPeriodProfile()
{
    CWinApp* pApp = AfxGetApp();
    for (LPCSTR lpszKey : {"多周期类型", "多日线天数", "多分钟"})
        pApp->WriteProfileString(PERIOD_PROFILE_SECTION, lpszKey, NULL);
}

} // namespace

TEST(InputMultiPeriod, CheckingMinutesShowsTheStoredMinutesAndOkStoresThem)
{
    ClearPeriodProfile();
    AfxGetApp()->WriteProfileInt(PERIOD_PROFILE_SECTION, "多日线天数", 20);
    std::string strDays, strDayUnit, strMinutes, strMinuteUnit;
    ModalScript script;
    // DoModal does not return until the dialog closes, so the step is queued first and does its
    // reading while the dialog is open.
    script.Then(CAPTION, [&](HWND h) {
        strDays = Text(h, IDC_MP_LENGTH);
        strDayUnit = Text(h, IDC_MP_UNIT);
        ::CheckDlgButton(h, IDC_MP_MINUTES, BST_CHECKED);
        ::SendMessage(h, WM_COMMAND, MAKEWPARAM(IDC_MP_MINUTES, BN_CLICKED), (LPARAM)::GetDlgItem(h, IDC_MP_MINUTES));
        // CheckDlgButton sends no BN_CLICKED, so the click is sent by hand. SendMessage returns
        // after the dialog has handled it, so this already reads the minutes.
        strMinutes = Text(h, IDC_MP_LENGTH);
        strMinuteUnit = Text(h, IDC_MP_UNIT);
        ::SetDlgItemTextA(h, IDC_MP_LENGTH, "7");
        ::PostMessage(h, WM_COMMAND, IDOK, 0);
    });
    CInputMultiPeriod dialog;
    EXPECT_EQ(IDOK, dialog.DoModal());
    EXPECT_TRUE(script.Done());
    EXPECT_EQ("20", strDays);
    EXPECT_EQ("日", strDayUnit);
    EXPECT_EQ("3", strMinutes) << "none stored: 3";
    EXPECT_EQ("分", strMinuteUnit);
    CWinApp* pApp = AfxGetApp();
    EXPECT_EQ(1u, pApp->GetProfileInt(PERIOD_PROFILE_SECTION, "多周期类型", -1));
    // The default of -1 keeps a missing entry apart from a stored 7.
    EXPECT_EQ(7u, pApp->GetProfileInt(PERIOD_PROFILE_SECTION, "多分钟", -1));
    EXPECT_EQ(20u, pApp->GetProfileInt(PERIOD_PROFILE_SECTION, "多日线天数", -1)) << "the days stay";
    ClearPeriodProfile();
}

TEST(InputMultiPeriod, CancelStoresNothingAndTheWizardsGuardSilencesTheQuestion)
{
    ClearPeriodProfile();
    ModalScript script;
    script.Then(CAPTION, [&](HWND h) {
        ::SetDlgItemTextA(h, IDC_MP_LENGTH, "55");
        ::PostMessage(h, WM_COMMAND, IDCANCEL, 0);
    });
    CInputMultiPeriod dialog;
    EXPECT_EQ(IDCANCEL, dialog.DoModal());
    // The default comes back only when no entry exists; a stored 55 would show here.
    EXPECT_EQ(-1, (int)AfxGetApp()->GetProfileInt(PERIOD_PROFILE_SECTION, "多日线天数", (UINT)-1));
    EXPECT_TRUE(g_bMultiDayPrompt);
    {
        MultiPeriodAskGuard guard;
        // The flag is down while the guard lives, and leaving the block raises it again.
        EXPECT_FALSE(g_bMultiDayPrompt);
    }
    EXPECT_TRUE(g_bMultiDayPrompt);
}
