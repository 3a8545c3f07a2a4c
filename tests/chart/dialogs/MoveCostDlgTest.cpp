// "成本分布设置" run for real: the rows of a tab's groups in order with their
// word, the full default lists refusing an eleventh group, a listed value
// changing nothing, a deletion selecting the row before, the algorithm
// radios writing the program-wide settings at once.
#include "controls/ControlsTest.h"
#include "base/PublicData.h"
#include "chart/painter/CostDistribution.h"
#include "chart/pageview/ChartDialogsRes.h"
#include "chart/pageview/MoveCostDlg.h"
#include "controls/ControlsRes.h"
#include "controls/KqListBoxItem.h"
#include <commctrl.h>
#include <string>
#include <vector>

namespace {

// Works the cost distribution settings dialog through script steps that switch between it, its
// number input and a message box. The groups and the algorithm live in program-wide settings, so
// the fixture resets them around each test and puts the display options back. Buttons are posted,
// and their effect is read in a later step or after DoModal has returned. A window that fails to
// appear leaves its step unrun, which the Done check reports.
const char SETTINGS[] = "成本分布设置";
const char ADD[] = "添加成本分布";

// The rows are read through the item pointers stored in the list box, not as list box strings. A
// row without an item becomes "?", which keeps the count and the positions right. If the count
// fails with -1, the loop does not run and the result is empty.
std::vector<std::string> Rows(HWND hDialog)
{
    std::vector<std::string> rows;
    HWND hList = ::GetDlgItem(hDialog, IDC_COST_GROUPS);
    const int n = (int)::SendMessage(hList, LB_GETCOUNT, 0, 0);
    for (int i = 0; i < n; i++)
    {
        const KqListBoxItem* p = (const KqListBoxItem*)::SendMessage(hList, LB_GETITEMDATA, i, 0);
        rows.push_back(p != NULL ? std::string((LPCSTR)p->strText) : "?");
    }
    return rows;
}

// Posted, because the add button opens a second modal dialog: a sent message would hold the step
// until that dialog closed, and the step meant to fill it in could not run. Nothing has changed
// yet when this returns.
void Press(HWND hDialog, int nId)
{
    ::PostMessage(hDialog, WM_COMMAND, MAKEWPARAM(nId, BN_CLICKED), (LPARAM)::GetDlgItem(hDialog, nId));
}

class MoveCost : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetCostDistributionSettings();
        // Saved before the bits below are touched. The modes are cleared first so that list A is
        // the one mode left on.
        m_dwSaved = GetDisplaySettings()->GetDisplayOptions();
        // 火焰山 shown: the dialog opens on its tab.
        GetDisplaySettings()->ClearOptionBits(COST_OPTION_MODES, 0);
        GetDisplaySettings()->SetOptionBits(COST_OPTION_LIST_A, 0);
    }
    void TearDown() override
    {
        // Clears all 32 bits before setting the saved ones, so that bits a test has added do not
        // survive.
        GetDisplaySettings()->ClearOptionBits(0xFFFFFFFF, 0);
        GetDisplaySettings()->SetOptionBits(m_dwSaved, 0);
        ResetCostDistributionSettings();
    }
    // Slots and count must agree: {10, 20, 30} gives 10, 20, 30, then -1 in the free slots, and a
    // count of 3. Pass at most COST_LIST_SIZE values, as the count is taken from the vector's full
    // length.
    static void SetListA(std::vector<long> values)
    {
        CostDistributionSettings& s = GetCostDistributionSettings();
        for (int i = 0; i < COST_LIST_SIZE; i++)
            s.alListA[i] = i < (int)values.size() ? values[i] : -1;
        s.lCountA = (long)values.size();
    }
    // The add button and the typed number.
    static void Add(ModalScript& script, const char* pszNumber)
    {
        // Queues two steps, one per window. The pointer is captured, not the text, so the string
        // must outlive the script, as a literal does.
        script.Then(SETTINGS, [](HWND h) { Press(h, IDC_COST_ADD); });
        script.Then(ADD, [pszNumber](HWND h) {
            ::SetDlgItemTextA(h, IDC_INPUT_TEXT, pszNumber);
            ::PostMessage(h, WM_COMMAND, IDOK, 0);
        });
    }
    DWORD m_dwSaved = 0;
};

} // namespace

TEST_F(MoveCost, TheFullDefaultListsRefuseAnEleventhGroup)
{
    std::vector<std::string> rows;
    std::string strMessage;
    ModalScript script;
    // Reads and leaves the dialog open, so the next queued step finds it again. The refusal comes
    // after the number has been entered, not at the press of the add button.
    script.Then(SETTINGS, [&](HWND h) { rows = Rows(h); });
    Add(script, "25");
    script.Then("提示", [&](HWND h) {
        strMessage = ModalScript::MessageBoxText(h);
        ::PostMessage(h, WM_COMMAND, IDOK, 0);
    });
    script.Then(SETTINGS, [&](HWND h) { Press(h, IDCANCEL); });
    CMoveCostDlg dialog;
    dialog.DoModal();
    EXPECT_TRUE(script.Done());
    ASSERT_EQ(10u, rows.size());
    EXPECT_EQ("10天前成本分布", rows.front());
    EXPECT_EQ("100天前成本分布", rows.back());
    EXPECT_EQ("现在最多只能设置10组数据", strMessage);
    EXPECT_EQ(10, GetCostDistributionSettings().lCountA);
}

TEST_F(MoveCost, AddedGroupsStandInOrderAListedOneChangesNothingAndDeletingSelectsTheRowBefore)
{
    // Three groups leave room below the limit, so 25 can go in between 20 and 30.
    SetListA({10, 20, 30});
    std::vector<std::string> afterAdd, afterRepeat, afterDeleteFirst;
    int nSelected = -1;
    ModalScript script;
    Add(script, "25");
    script.Then(SETTINGS, [&](HWND h) { afterAdd = Rows(h); });
    Add(script, "20");
    script.Then(SETTINGS, [&](HWND h) {
        afterRepeat = Rows(h);
        ::SendDlgItemMessage(h, IDC_COST_GROUPS, LB_SETCURSEL, 0, 0);
        Press(h, IDC_COST_DELETE);
    });
    script.Then(SETTINGS, [&](HWND h) {
        afterDeleteFirst = Rows(h);
        nSelected = (int)::SendDlgItemMessage(h, IDC_COST_GROUPS, LB_GETCURSEL, 0, 0);
        Press(h, IDCANCEL);
    });
    CMoveCostDlg dialog;
    dialog.DoModal();
    EXPECT_TRUE(script.Done()) << "no message came for the listed value";
    const std::vector<std::string> four = {"10天前成本分布", "20天前成本分布", "25天前成本分布", "30天前成本分布"};
    EXPECT_EQ(four, afterAdd);
    EXPECT_EQ(four, afterRepeat);
    EXPECT_EQ(std::vector<std::string>(four.begin() + 1, four.end()), afterDeleteFirst);
    // Row 0 was deleted and has no row before it, so the selection stays at 0, now on the 20-day
    // group.
    EXPECT_EQ(0, nSelected);
    const CostDistributionSettings& s = GetCostDistributionSettings();
    EXPECT_EQ(3, s.lCountA);
    // The later values move down one slot and the freed slot goes back to -1.
    EXPECT_EQ((std::vector<long>{20, 25, 30, -1}), std::vector<long>(s.alListA, s.alListA + 4));
}

TEST_F(MoveCost, TheSecondTabListsTheGroupsWithinAndTheRadiosSetTheAlgorithm)
{
    GetDisplaySettings()->ClearOptionBits(COST_OPTION_MODES, 0);
    GetDisplaySettings()->SetOptionBits(COST_OPTION_LIST_B, 0);
    int nTab = -1;
    std::string strFirst;
    bool bTriangleChecked = false;
    long lModeAfterEven = 0;
    ModalScript script;
    script.Then(SETTINGS, [&](HWND h) {
        nTab = (int)::SendDlgItemMessage(h, IDC_COST_TABS, TCM_GETCURSEL, 0, 0);
        const std::vector<std::string> rows = Rows(h);
        strFirst = rows.empty() ? "" : rows[0];
        bTriangleChecked = ::IsDlgButtonChecked(h, IDC_COST_TRIANGLE) == BST_CHECKED;
        ::SendMessage(h, WM_COMMAND, MAKEWPARAM(IDC_COST_EVEN, BN_CLICKED), (LPARAM)::GetDlgItem(h, IDC_COST_EVEN));
        // The radio's click was sent, so the new mode can be read here, before the dialog is
        // closed.
        lModeAfterEven = GetCostDistributionSettings().lMode;
        Press(h, IDCANCEL);
    });
    CMoveCostDlg dialog;
    dialog.DoModal();
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(1, nTab);
    EXPECT_EQ("10天内成本分布", strFirst);
    EXPECT_TRUE(bTriangleChecked);
    EXPECT_EQ(COST_MODE_EVEN, lModeAfterEven);
}
