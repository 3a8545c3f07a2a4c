// The Gann parameter dialogs run modally under a scripted user, and the
// tools' context menus as resources: the dialogs show the record, read the
// fields back in their order, refuse a text that is no number with a
// "提示" warning while staying open, and the menus hold their commands.
#include "tests/grid/GridTestTable.h"
#include "chart/gann/DlgGannHexagon.h"
#include "chart/gann/DlgGannSquareParam.h"
#include "chart/gann/GannNumberText.h"
#include "chart/gann/GannRes.h"
#include "fw/afxwin.h"
#include <commctrl.h>
#include <gtest/gtest.h>
#include <functional>
#include <string>
#include <vector>

GRID_TEST_APP()

namespace {

// A step gets the open dialog's window and plays one action of the user on it.
typedef std::function<void(HWND)> Step;
// The script lives in globals because a thread timer's callback receives no pointer of its own.
// RunScripted resets it for each run, so only one script can run at a time.
std::vector<Step> g_steps;
size_t g_nNextStep = 0;
std::vector<std::string> g_boxTexts;
const char* g_pszCaption = "";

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
    // "#32770" is the window class of standard dialogs and of message boxes, so this one search
    // finds both. The caption tells them apart.
    if (strcmp(szClass, "#32770") != 0 || !::IsWindowVisible(hWnd) || strcmp(szCaption, pFound->lpszCaption) != 0)
        return TRUE;
    pFound->hWnd = hWnd;
    return FALSE;
}

HWND FindShown(LPCSTR lpszCaption)
{
    // hWnd stays NULL when no window fits, and callers take that as not shown yet.
    Found found = {lpszCaption, NULL};
    ::EnumThreadWindows(::GetCurrentThreadId(), FindDialog, (LPARAM)&found);
    return found.hWnd;
}

// One step per tick while the dialog is up; a warning box is read and
// closed first.
void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD)
{
    // The warning is looked for first because the dialog stays visible behind it; otherwise the
    // next step would run while the box is still open.
    if (HWND hBox = FindShown("提示"))
    {
        char sz[256] = "";
        ::GetDlgItemTextA(hBox, 0xFFFF, sz, sizeof(sz));
        // The text is kept before the box is closed. The posted OK is handled ahead of the next
        // timer message, so one box is not read twice.
        g_boxTexts.push_back(sz);
        ::PostMessage(hBox, WM_COMMAND, IDOK, 0);
        return;
    }
    HWND hDialog = FindShown(g_pszCaption);
    // The index moves on before the step runs. A step that presses OK may open a warning, whose
    // message loop calls Tick again from inside that step, and it must not be started a second
    // time.
    if (hDialog != NULL && g_nNextStep < g_steps.size())
        g_steps[g_nNextStep++](hDialog);
}

template <class Dialog, class Record>
INT_PTR RunScripted(const char* pszCaption, Record& record, std::vector<Step> steps)
{
    // The whole script state is reset before the timer starts, so nothing from an earlier run
    // reaches the new dialog.
    g_steps = std::move(steps);
    g_nNextStep = 0;
    g_boxTexts.clear();
    g_pszCaption = pszCaption;
    UINT_PTR nTimer = ::SetTimer(NULL, 0, 30, Tick);
    // The dialog works on the caller's record through its address, so a step can look at the
    // values while the dialog is open.
    Dialog dialog(NULL, &record);
    // Blocks until a step closes the dialog, so each script has to end with a press that does. The
    // timer is removed only afterwards.
    INT_PTR nResult = dialog.DoModal();
    ::KillTimer(NULL, nTimer);
    return nResult;
}

std::string Field(HWND hDialog, int nId)
{
    char sz[64] = "";
    ::GetDlgItemTextA(hDialog, nId, sz, sizeof(sz));
    return sz;
}

std::vector<std::string> Items(HWND hDialog, int nId)
{
    std::vector<std::string> items;
    // A failed query gives a negative count, and the list then comes back empty.
    const int n = (int)::SendDlgItemMessage(hDialog, nId, CB_GETCOUNT, 0, 0);
    for (int i = 0; i < n; i++)
    {
        // CB_GETLBTEXT takes no buffer size, so the entries must stay shorter than 64 characters.
        char sz[64] = "";
        ::SendDlgItemMessage(hDialog, nId, CB_GETLBTEXT, i, (LPARAM)sz);
        items.push_back(sz);
    }
    return items;
}

// Sends the command a click on the button would send. It returns only after the dialog has handled
// it, including any warning box shown on the way.
void Press(HWND hDialog, int nId)
{
    ::SendMessage(hDialog, WM_COMMAND, MAKEWPARAM(nId, BN_CLICKED), (LPARAM)::GetDlgItem(hDialog, nId));
}

void SelectText(HWND hDialog, int nId, const char* pszText)
{
    // Starts from -1 to search the whole list for the exact text. A text that isn't there gives -1
    // again, and setting that clears the selection, so a wrong name shows up in the result.
    const LRESULT n = ::SendDlgItemMessage(hDialog, nId, CB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM)pszText);
    ::SendDlgItemMessage(hDialog, nId, CB_SETCURSEL, n, 0);
}

const char SQUARE[] = "江恩正方参数设置";
const char HEXAGON[] = "江恩六角参数设置";

} // namespace

TEST(GannDialogs, TheSquareDialogShowsTheRecord)
{
    // The step 0.1 and the size 25 are both entries of their lists, but they are shown in the
    // field's own form: "0.100" with three decimals and "25 *" with its mark.
    GannSquareParams params = {12.5, 0.1, 25, 1, 1, 1};
    std::vector<std::string> shown, steps, cells;
    // Starting from -1 and false, the checks at the end can pass only if the step really ran.
    int nAlgorithm = -1, nArrangement = -1;
    bool bChecked = false;
    EXPECT_EQ(IDCANCEL, (RunScripted<CDlgGannSquareParam>(SQUARE, params, {[&](HWND h) {
                             shown = {Field(h, IDC_GANN_START_PRICE), Field(h, IDC_GANN_STEP),
                                      Field(h, IDC_GANN_CELLS)};
                             steps = Items(h, IDC_GANN_STEP);
                             cells = Items(h, IDC_GANN_CELLS);
                             nAlgorithm = (int)::SendDlgItemMessage(h, IDC_GANN_ALGORITHM, CB_GETCURSEL, 0, 0);
                             nArrangement = (int)::SendDlgItemMessage(h, IDC_GANN_ARRANGEMENT, CB_GETCURSEL, 0, 0);
                             bChecked = ::IsDlgButtonChecked(h, IDC_GANN_SHOW_NUMBERS) == BST_CHECKED;
                             Press(h, IDCANCEL);
                         }})));
    EXPECT_EQ(std::vector<std::string>({"12.500", "0.100", "25 *"}), shown);
    EXPECT_EQ(std::vector<std::string>({"0.001", "0.01", "0.1", "1", "10", "100", "1000"}), steps);
    EXPECT_EQ(std::vector<std::string>({"7 *", "9", "11", "13", "15", "17", "19", "21", "23", "25 *"}), cells);
    EXPECT_EQ(1, nAlgorithm);
    EXPECT_EQ(1, nArrangement);
    EXPECT_TRUE(bChecked);
}

TEST(GannDialogs, TheSquareDialogReadsTheFieldsBack)
{
    struct Case
    {
        const char* pszCells;
        long nCells;
    };
    // The mark behind some sizes is not part of the number: "25 *" reads as 25 and "7 *" as 7,
    // just like the plain "13".
    const Case cases[] = {{"25 *", 25}, {"7 *", 7}, {"13", 13}};
    for (const Case& c : cases)
    {
        // Each starting value differs from what the step enters, so a field that isn't read back
        // fails its check.
        GannSquareParams params = {10, 0.1, 9, 0, 0, 0};
        EXPECT_EQ(IDOK, (RunScripted<CDlgGannSquareParam>(SQUARE, params, {[&](HWND h) {
                             SelectText(h, IDC_GANN_CELLS, c.pszCells);
                             ::SetDlgItemTextA(h, IDC_GANN_STEP, " 1 ");
                             ::SetDlgItemTextA(h, IDC_GANN_START_PRICE, "8.5");
                             ::SendDlgItemMessage(h, IDC_GANN_ALGORITHM, CB_SETCURSEL, 1, 0);
                             ::SendDlgItemMessage(h, IDC_GANN_ARRANGEMENT, CB_SETCURSEL, 1, 0);
                             ::CheckDlgButton(h, IDC_GANN_SHOW_NUMBERS, BST_CHECKED);
                             Press(h, IDOK);
                         }})));
        EXPECT_EQ(c.nCells, params.nCells) << c.pszCells;
        EXPECT_DOUBLE_EQ(1.0, params.dStep);
        EXPECT_DOUBLE_EQ(8.5, params.dStartPrice);
        EXPECT_EQ(1, params.nAlgorithm);
        EXPECT_EQ(1, params.nArrangement);
        EXPECT_EQ(1, params.nShowNumbers);
        // Spaces around the number, as in " 1 ", are accepted without a warning.
        EXPECT_TRUE(g_boxTexts.empty());
    }
    // An empty start price reads 0.
    GannSquareParams params = {10, 0.1, 9, 0, 0, 0};
    EXPECT_EQ(IDOK, (RunScripted<CDlgGannSquareParam>(SQUARE, params, {[&](HWND h) {
                         ::SetDlgItemTextA(h, IDC_GANN_START_PRICE, "  ");
                         Press(h, IDOK);
                     }})));
    EXPECT_DOUBLE_EQ(0.0, params.dStartPrice);
}

TEST(GannDialogs, ATextThatIsNoNumberWarnsAndTheDialogStays)
{
    struct Case
    {
        int nField;
        const char* pszText;
        const char* pszWarning;
        // A refusal doesn't undo what was already read. With a bad start price, step 2 and 13
        // cells are in the record, while the start price is still 10.
        double dStep;        // the record after the refusal
        long nCells;
        double dStart;
    };
    const Case cases[] = {
        // Nothing read before the step.
        {IDC_GANN_STEP, "abc", "步长输入不合法!", 0.1, 9, 10},
        // Step and cells written before the start price failed.
        {IDC_GANN_START_PRICE, "1,5", "起始价格输入不合法!", 2, 13, 10},
        {IDC_GANN_START_PRICE, "1e5", "起始价格输入不合法!", 2, 13, 10},
    };
    for (const Case& c : cases)
    {
        // The same starting record for each case, so a changed value shows which fields were read
        // before the refusal.
        GannSquareParams params = {10, 0.1, 9, 0, 0, 0};
        bool bStillOpen = false;
        GannSquareParams seen = {};
        EXPECT_EQ(IDCANCEL, (RunScripted<CDlgGannSquareParam>(SQUARE, params, {
                                 [&](HWND h) {
                                     // When the step itself is the bad field, the others are left
                                     // alone, because reading stops there and the record keeps 0.1
                                     // and 9.
                                     if (c.nField != IDC_GANN_STEP)
                                     {
                                         ::SetDlgItemTextA(h, IDC_GANN_STEP, "2");
                                         SelectText(h, IDC_GANN_CELLS, "13");
                                     }
                                     ::SetDlgItemTextA(h, c.nField, c.pszText);
                                     // Returns only after the warning has been shown and closed by
                                     // Tick, so the second step finds the dialog alone again.
                                     Press(h, IDOK);
                                 },
                                 [&](HWND h) {
                                     bStillOpen = ::IsWindowVisible(h) != FALSE;
                                     // Copied while the dialog is still open, so the record is
                                     // seen as the refusal left it, before Cancel.
                                     seen = params;
                                     Press(h, IDCANCEL);
                                 },
                             })));
        EXPECT_TRUE(bStillOpen) << c.pszText;
        EXPECT_EQ(std::vector<std::string>({c.pszWarning}), g_boxTexts) << c.pszText;
        EXPECT_DOUBLE_EQ(c.dStep, seen.dStep) << c.pszText;
        EXPECT_EQ(c.nCells, seen.nCells) << c.pszText;
        EXPECT_DOUBLE_EQ(c.dStart, seen.dStartPrice) << c.pszText;
    }
}

TEST(GannDialogs, TheHexagonDialogReturnsThePickedDate)
{
    GannHexagonParams params = {12.34, 0.1, 20080321};
    std::vector<std::string> shown;
    EXPECT_EQ(IDOK, (RunScripted<CDlgGannHexagon>(HEXAGON, params, {[&](HWND h) {
                         shown = {Field(h, IDC_GANN_HEX_START_PRICE), Field(h, IDC_GANN_FACTOR)};
                         SYSTEMTIME time = {};
                         time.wYear = 2009;
                         time.wMonth = 6;
                         time.wDay = 21;
                         ::SendDlgItemMessage(h, IDC_GANN_DATE, DTM_SETSYSTEMTIME, GDT_VALID, (LPARAM)&time);
                         ::SetDlgItemTextA(h, IDC_GANN_FACTOR, "10");
                         Press(h, IDOK);
                     }})));
    EXPECT_EQ(std::vector<std::string>({"12.340", "0.100"}), shown);
    // The date is packed as year * 10000 + month * 100 + day: 2009, 6 and 21 give 20090621.
    EXPECT_EQ(20090621, params.lDate);
    EXPECT_DOUBLE_EQ(10.0, params.dFactor);
    // The date shown is the record's.
    SYSTEMTIME seen = {};
    // Opens the dialog again on the same record, which now holds the date picked above, so this
    // checks the way from the record to the control.
    RunScripted<CDlgGannHexagon>(HEXAGON, params, {[&](HWND h) {
                                     ::SendDlgItemMessage(h, IDC_GANN_DATE, DTM_GETSYSTEMTIME, 0, (LPARAM)&seen);
                                     Press(h, IDCANCEL);
                                 }});
    EXPECT_EQ(2009, seen.wYear);
    EXPECT_EQ(6, seen.wMonth);
    EXPECT_EQ(21, seen.wDay);
    // A factor that is no number.
    bool bStillOpen = false;
    // The first step's OK is refused, so a second step is needed to close the dialog, and the
    // result is IDCANCEL.
    EXPECT_EQ(IDCANCEL, (RunScripted<CDlgGannHexagon>(HEXAGON, params, {
                             [&](HWND h) {
                                 ::SetDlgItemTextA(h, IDC_GANN_FACTOR, "x");
                                 Press(h, IDOK);
                             },
                             [&](HWND h) {
                                 bStillOpen = ::IsWindowVisible(h) != FALSE;
                                 Press(h, IDCANCEL);
                             },
                         })));
    EXPECT_TRUE(bStillOpen);
    EXPECT_EQ(std::vector<std::string>({"变换系数输入不合法!"}), g_boxTexts);
}

TEST(GannDialogs, TheNumberCheck)
{
    struct Case
    {
        const char* pszText;
        BOOL bDecimals;
        BOOL bPasses;
        double dValue;
    };
    // Spaces, a sign and an empty text pass, the empty one as 0. "1.5" fails where decimals are
    // not allowed, and an exponent fails even where they are.
    const Case cases[] = {
        {"12.5", TRUE, TRUE, 12.5}, {" -3 ", TRUE, TRUE, -3}, {"+7", FALSE, TRUE, 7}, {"", TRUE, TRUE, 0},
        {"1.5", FALSE, FALSE, 0},   {"abc", TRUE, FALSE, 0},  {"1e3", TRUE, FALSE, 0}, {"2 5", FALSE, FALSE, 0},
    };
    for (const Case& c : cases)
    {
        // -99 is none of the expected values, so a passing text must really have written its
        // number. For refused texts the value is not checked.
        double d = -99;
        EXPECT_EQ(c.bPasses, ReadGannNumber(c.pszText, c.bDecimals, &d)) << c.pszText;
        if (c.bPasses)
        {
            EXPECT_DOUBLE_EQ(c.dValue, d) << c.pszText;
        }
    }
}

TEST(GannDialogs, TheToolMenusHoldTheirCommands)
{
    struct Case
    {
        UINT nMenu;
        // Each tool's menu offers the other tool at the same place; apart from that entry the two
        // menus are expected to be equal.
        UINT nOtherTool;
        const char* pszOtherTool;
    };
    const Case cases[] = {{IDR_GANN_SQUARE_MENU, 30075, "江恩六角"}, {IDR_GANN_HEXAGON_MENU, 30074, "江恩正方"}};
    for (const Case& c : cases)
    {
        HMENU hMenu = ::LoadMenuA(::GetModuleHandle(NULL), MAKEINTRESOURCEA(c.nMenu));
        ASSERT_TRUE(hMenu != NULL) << c.nMenu;
        // A context menu resource wraps its entries in a top-level popup, so the commands are in
        // submenu 0.
        HMENU hPopup = ::GetSubMenu(hMenu, 0);
        std::vector<UINT> ids;
        std::vector<std::string> texts;
        for (int i = 0; i < ::GetMenuItemCount(hPopup); i++)
        {
            char sz[64] = "";
            ::GetMenuStringA(hPopup, i, sz, sizeof(sz), MF_BYPOSITION);
            // A separator gives id 0 and an empty text, so 0 and "" stand at the same places in
            // both lists and the grouping is checked as well.
            ids.push_back(::GetMenuItemID(hPopup, i));
            texts.push_back(sz);
        }
        EXPECT_EQ(std::vector<UINT>({30009, 0, 30012, c.nOtherTool, 0, 30014, 29804, 0, 30080, 0, 30045, 29998, 0,
                                     29996}),
                  ids);
        EXPECT_EQ(std::vector<std::string>({"返回\tEsc", "", "技术分析\tF5", c.pszOtherTool, "", "个股资料\tF10",
                                            "备忘录...", "", "参数设置...", "", "所属板块...\tCtrl+R",
                                            "加入到板块...\tCtrl+Z", "", "全屏显示\tALT+ENTER"}),
                  texts);
        ::DestroyMenu(hMenu);
    }
}
