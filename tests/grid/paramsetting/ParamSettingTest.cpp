// The strength report's day-count dialog run modally under a scripted
// user: the values it shows, the limits of its up-down controls, OK with
// and without a change, a value out of range and the defaults button.
#include "tests/grid/GridTestTable.h"
#include "grid/analysis/TableParamSetting.h"

#include <functional>
#include <string>
#include <vector>

// Runs a modal dialog with no person at the keyboard. RunScripted stores a list of steps and
// starts a thread timer; the dialog's own message loop then dispatches Tick, which finds the
// dialog by its caption and hands it to the next step. The callback and the tests share the
// script, its position and the warning texts through globals. A script has to end with a step that
// closes the dialog, since DoModal blocks until then.
GRID_TEST_APP()

namespace {

typedef std::function<void(HWND)> Step;
// Globals because a timer callback receives no context pointer; RunScripted resets them, so a run
// sees nothing of the one before.
std::vector<Step> g_steps;
size_t g_nNextStep = 0;
std::vector<std::string> g_boxTexts;

struct Found
{
    LPCSTR lpszCaption;
    HWND hWnd;
};

BOOL CALLBACK FindDialog(HWND hWnd, LPARAM lParam)
{
    Found* pFound = (Found*)lParam;
    char szClass[16] = "", szCaption[64] = "";
    ::GetClassNameA(hWnd, szClass, sizeof(szClass));
    ::GetWindowTextA(hWnd, szCaption, sizeof(szCaption));
    // Message boxes share the class #32770 with ordinary dialogs, so only the caption tells the
    // warning from the dialog under it.
    if (strcmp(szClass, "#32770") != 0 || !::IsWindowVisible(hWnd) || strcmp(szCaption, pFound->lpszCaption) != 0)
        return TRUE;
    pFound->hWnd = hWnd;
    return FALSE;
}

// Gives NULL while no such window is visible. Searching the current thread is enough, as the timer
// callback runs on the thread that shows the dialog.
HWND FindShown(LPCSTR lpszCaption)
{
    Found found = { lpszCaption, NULL };
    ::EnumThreadWindows(::GetCurrentThreadId(), FindDialog, (LPARAM)&found);
    return found.hWnd;
}

// One step per tick while the dialog is up; a warning box is read and
// closed first.
void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD)
{
    if (HWND hBox = FindShown("提示"))
    {
        char sz[256] = "";
        ::GetDlgItemTextA(hBox, 0xFFFF, sz, sizeof(sz));
        // The close is posted, not sent, and posted messages are retrieved ahead of timer
        // messages, so the next tick should not record the same box twice.
        g_boxTexts.push_back(sz);
        ::PostMessage(hBox, WM_COMMAND, IDOK, 0);
        return;
    }
    HWND hDialog = FindShown("参数设置");
    // The index moves on before the step runs: a step that presses OK can still be inside a
    // warning's message loop when Tick is entered again, and must not be started twice.
    if (hDialog != NULL && g_nNextStep < g_steps.size())
        g_steps[g_nNextStep++](hDialog);
}

INT_PTR RunScripted(CDWordArray& values, std::vector<Step> steps)
{
    g_steps = std::move(steps);
    g_nNextStep = 0;
    g_boxTexts.clear();
    // Started before DoModal, which blocks; ticks that find no dialog use up no step. Without a
    // window the system picks the timer's id, so KillTimer needs the returned one.
    UINT_PTR nTimer = ::SetTimer(NULL, 0, 30, Tick);
    CTableParamSetting dialog(NULL, &values);
    INT_PTR nResult = dialog.DoModal();
    ::KillTimer(NULL, nTimer);
    return nResult;
}

std::string Field(HWND hDialog, int nId)
{
    char sz[32] = "";
    ::GetDlgItemTextA(hDialog, nId, sz, sizeof(sz));
    return sz;
}

// Sent, so the handler has finished on return and a step can read the fields straight away.
void Press(HWND hDialog, int nId)
{
    ::SendMessage(hDialog, WM_COMMAND, MAKEWPARAM(nId, BN_CLICKED), (LPARAM)::GetDlgItem(hDialog, nId));
}

const int EDITS[5] = { IDC_PARAM_DAYS1, IDC_PARAM_DAYS2, IDC_PARAM_DAYS3, IDC_PARAM_DAYS4, IDC_PARAM_DAYS5 };
const int SPINS[5] = { IDC_PARAM_SPIN1, IDC_PARAM_SPIN2, IDC_PARAM_SPIN3, IDC_PARAM_SPIN4, IDC_PARAM_SPIN5 };

CDWordArray& Days(CDWordArray& days, std::initializer_list<DWORD> values)
{
    days.RemoveAll();
    for (DWORD v : values)
        days.Add(v);
    return days;
}

} // namespace

TEST(TableParamSetting, ShowsTheCountsWithTheirLimitsAndOkWithoutAChangeCancels)
{
    CDWordArray days;
    Days(days, { 3, 5, 10, 20, 60 });
    std::vector<std::string> shown;
    std::vector<int> uppers;
    const INT_PTR nResult = RunScripted(days, {
        [&](HWND h) {
            for (int n = 0; n < 5; n++)
            {
                shown.push_back(Field(h, EDITS[n]));
                int nLower = 0, nUpper = 0;
                ::SendDlgItemMessage(h, SPINS[n], UDM_GETRANGE32, (WPARAM)&nLower, (LPARAM)&nUpper);
                // Folds both limits into one number: 1 to 20 gives 20, while a lower limit of 0
                // gives 0 and of 2 gives -2, which match no expected upper limit.
                uppers.push_back(nLower == 1 ? nUpper : -nLower);
            }
            Press(h, IDOK);
        },
    });
    EXPECT_EQ(IDCANCEL, nResult);
    EXPECT_EQ(std::vector<std::string>({"3", "5", "10", "20", "60"}), shown);
    EXPECT_EQ(std::vector<int>({20, 40, 80, 240, 360}), uppers);
    for (int n = 0; n < 5; n++)
        EXPECT_EQ(CTableParamSetting::GetUpperLimit(n), uppers[n]);
    EXPECT_TRUE(g_boxTexts.empty());
}

TEST(TableParamSetting, AChangedCountIsCopiedBack)
{
    CDWordArray days;
    Days(days, { 3, 5, 10, 20, 60 });
    EXPECT_EQ(IDOK, RunScripted(days, {
                        [](HWND h) {
                            ::SetDlgItemTextA(h, IDC_PARAM_DAYS2, "7");
                            ::SetDlgItemTextA(h, IDC_PARAM_DAYS5, "360");
                            Press(h, IDOK);
                        },
                    }));
    ASSERT_EQ(5, days.GetSize());
    EXPECT_EQ(7u, days[1]);
    // 360 is the fifth field's upper limit, so the limit itself is accepted.
    EXPECT_EQ(360u, days[4]);
    EXPECT_EQ(3u, days[0]);
}

TEST(TableParamSetting, AnOutOfRangeFieldWarnsAndTheDialogStays)
{
    struct Case
    {
        int nField;
        const char* pszValue;
        const char* pszWarning;
    };
    // One value below the range, one just above it (81 against 80) and one that is no number.
    // nField counts from 0, the warning's text from 1.
    const Case cases[] = {
        { 0, "0", "区间1设置错误，只能设置1~20之间的值!" },
        { 2, "81", "区间3设置错误，只能设置1~80之间的值!" },
        { 4, "abc", "区间5设置错误，只能设置1~360之间的值!" },
    };
    for (const Case& c : cases)
    {
        CDWordArray days;
        Days(days, { 3, 5, 10, 20, 60 });
        bool bStillOpen = false;
        const INT_PTR nResult = RunScripted(days, {
            [&](HWND h) {
                ::SetDlgItemTextA(h, EDITS[c.nField], c.pszValue);
                Press(h, IDOK);
            },
            [&](HWND h) {
                // Runs only once the warning is gone, because Tick serves the box first.
                bStillOpen = ::IsWindowVisible(h) != FALSE;
                Press(h, IDCANCEL);
            },
        });
        EXPECT_EQ(IDCANCEL, nResult) << c.pszValue;
        EXPECT_TRUE(bStillOpen) << c.pszValue;
        ASSERT_EQ(1u, g_boxTexts.size()) << c.pszValue;
        EXPECT_EQ(std::string(c.pszWarning), g_boxTexts[0]);
        // Field 2 is the one the second case sets to 81, so a copy made despite the warning would
        // show here.
        EXPECT_EQ(10u, days[2]) << "the caller's counts stay";
    }
}

TEST(TableParamSetting, TheDefaultButtonRestoresTheFiveCounts)
{
    CDWordArray days;
    // Each count differs from its default, so every field must change, and OK then counts as a
    // change and returns IDOK.
    Days(days, { 2, 4, 8, 16, 32 });
    std::vector<std::string> shown;
    EXPECT_EQ(IDOK, RunScripted(days, {
                        [&](HWND h) {
                            Press(h, IDC_PARAM_DEFAULT);
                            for (int n = 0; n < 5; n++)
                                shown.push_back(Field(h, EDITS[n]));
                            Press(h, IDOK);
                        },
                    }));
    EXPECT_EQ(std::vector<std::string>({"3", "5", "10", "20", "60"}), shown);
    ASSERT_EQ(5, days.GetSize());
    EXPECT_EQ(60u, days[4]);
}
