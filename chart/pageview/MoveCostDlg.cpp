/*
 * Edits the program-wide cost distribution settings in place: the day-cost mode and two lists of
 * day counts, one list per tab. Each list is a fixed array of slots with its own count; free slots
 * hold -1, and adding or deleting leaves the used values ascending at the front. GroupsOfTab picks
 * the array and count behind a tab, and FillGroupList rebuilds the rows from them, keeping in each
 * row the slot it came from so that a delete can find it. The mode, add and delete handlers write
 * the settings first and then have the K-line page recompute.
 */
#include "chart/pageview/MoveCostDlg.h"
#include "base/PublicData.h"
#include "chart/kline/CutTechAnalysis.h"
#include "chart/painter/CostDistribution.h"
#include "chart/painter/FigurePainter.h"
#include "chart/pageview/ChartDialogsRes.h"
#include "chart/pageview/ViewCutPage.h"
#include "controls/DlgPublicInput.h"
#include "controls/KitPageLink.h"
#include <algorithm>
#include <stdlib.h>

IMPLEMENT_DYNAMIC(CMoveCostDlg, CPimBaseDialog)

BEGIN_MESSAGE_MAP(CMoveCostDlg, CPimBaseDialog)
    ON_BN_CLICKED(IDC_COST_DELETE, OnDelete)
    ON_BN_CLICKED(1936, OnNothing)
    ON_BN_CLICKED(IDC_COST_ADD, OnAdd)
    ON_NOTIFY(TCN_SELCHANGE, IDC_COST_TABS, OnTabChange)
    ON_BN_CLICKED(IDC_COST_EVEN, OnEven)
    ON_BN_CLICKED(IDC_COST_TRIANGLE, OnTriangle)
END_MESSAGE_MAP()

namespace {

// The used values ascending at the front, -1 after them.
void CompactSlots(long* plSlots)
{
    // Sorting brings the -1 entries to the front, remove_if then shifts the used values down in
    // order, and the fill overwrites what is left behind them: {20, -1, 5} becomes {-1, 5, 20},
    // then {5, 20, -1}.
    std::sort(plSlots, plSlots + COST_LIST_SIZE);
    long* pEnd = std::remove_if(plSlots, plSlots + COST_LIST_SIZE, [](long l) { return l < 0; });
    std::fill(pEnd, plSlots + COST_LIST_SIZE, -1L);
}

// Without a settings object the result is 0, so every option tests as off.
DWORD DisplayOptions()
{
    CPublicData* pData = GetDisplaySettings();
    return pData != NULL ? pData->GetDisplayOptions() : 0;
}

} // namespace

void RefreshCostDistribution()
{
    CKitPageLink* pLink = GetKitPageLink();
    CFrameWnd* pFrame = pLink != NULL ? pLink->GetActiveFrame() : NULL;
    CViewCutPage* pView = pFrame != NULL ? dynamic_cast<CViewCutPage*>(pLink->GetActivePageView(pFrame)) : NULL;
    CCutTechAnalysis* pPage = pView != NULL ? dynamic_cast<CCutTechAnalysis*>(pView->GetCurrentPage()) : NULL;
    if (pPage != NULL)
        pPage->UpdateCostDistribution(NULL, -1);
}

// m_pSettings points at the shared settings, not at a copy, so the dialog has nothing to restore
// when it is cancelled.
CMoveCostDlg::CMoveCostDlg(CWnd* pParent)
    : CPimBaseDialog(IDD_MOVE_COST, pParent), m_pSettings(&GetCostDistributionSettings())
{
}

void CMoveCostDlg::DoDataExchange(CDataExchange* pDX)
{
    CPimBaseDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_COST_GROUPS, m_groups);
    DDX_Control(pDX, IDC_COST_TABS, m_tabs);
    DDX_Control(pDX, IDC_COST_HIDDEN_CHECK, m_hiddenCheck);
}

BOOL CMoveCostDlg::OnInitDialog()
{
    // The base call has to come first: the tab and list calls below need the controls that
    // DoDataExchange attaches.
    CPimBaseDialog::OnInitDialog();
    TCITEMA item = {};
    item.mask = TCIF_TEXT | TCIF_IMAGE;
    item.pszText = (LPSTR) "火焰山";
    item.iImage = 58;
    m_tabs.InsertItem(0, &item);
    item.pszText = (LPSTR) "活跃度";
    item.iImage = 59;
    m_tabs.InsertItem(1, &item);
    RefreshCostDistribution();
    if (DisplayOptions() & (COST_OPTION_LIST_A | COST_OPTION_FIVE_BANDS))
        FillGroupList(0);
    else
    {
        // Selecting a tab from code sends no TCN_SELCHANGE, so the list is filled explicitly.
        m_tabs.SetCurSel(1);
        FillGroupList(1);
    }
    CheckRadioButton(IDC_COST_EVEN, IDC_COST_TRIANGLE,
                     m_pSettings->lMode == COST_MODE_TRIANGLE ? IDC_COST_TRIANGLE : IDC_COST_EVEN);
    return TRUE;
}

// The pointers lead straight into the shared settings, so writing through them changes the
// settings. An index other than 0 or 1, such as -1 for no selection, gives false and leaves groups
// unset.
bool CMoveCostDlg::GroupsOfTab(int nTab, TabGroups& groups)
{
    if (nTab == 0)
        groups = TabGroups{m_pSettings->alListA, &m_pSettings->lCountA, "前"};
    else if (nTab == 1)
        groups = TabGroups{m_pSettings->alListB, &m_pSettings->lCountB, "内"};
    else
        return false;
    return true;
}

void CMoveCostDlg::FillGroupList(int nTab)
{
    m_groups.ResetContent();
    m_groups.FreeItemData();
    TabGroups groups;
    if (!GroupsOfTab(nTab, groups))
        return;
    CFigurePainter::InitColorSteps();
    const ColorStep* pSteps = CFigurePainter::GetColorSteps();
    const bool bStepOn = (DisplayOptions() & COST_OPTION_LIST_A) != 0;
    const int nCount = std::min<long>(*groups.plCount, COST_LIST_SIZE);
    for (int i = 0; i < nCount; i++)
    {
        if (groups.plSlots[i] < 0)
            continue;
        KqListBoxItem row;
        row.nKind = KQLB_LEGEND;
        // The row remembers its slot, not its row number; OnDelete clears the slot by this value.
        row.nValue = i;
        // With the list A option on, the colours move up by one step: slot 2 takes step 3 instead
        // of step 2. The cap keeps the index within COST_LAYERS.
        const int nStep = std::min(bStepOn ? i + 1 : i, COST_LAYERS - 1);
        row.crColor = pSteps != NULL ? pSteps[nStep].crColor : 0;
        row.strText.Format("%i天%s成本分布", (int)groups.plSlots[i], groups.pszWord);
        m_groups.AddItem(&row);
    }
}

void CMoveCostDlg::OnTabChange(NMHDR*, LRESULT* pResult)
{
    FillGroupList(m_tabs.GetCurSel());
    *pResult = 0;
}

void CMoveCostDlg::OnEven()
{
    m_pSettings->lMode = COST_MODE_EVEN;
    RefreshCostDistribution();
}

void CMoveCostDlg::OnTriangle()
{
    m_pSettings->lMode = COST_MODE_TRIANGLE;
    RefreshCostDistribution();
}

void CMoveCostDlg::OnAdd()
{
    CDlgPublicInput input(this);
    if (input.InputText("添加成本分布", "输入数值N，表示N天前（后）成本分布：", "", NULL, ES_NUMBER) != IDOK ||
        input.GetText().IsEmpty())
        return;
    // Text without leading digits gives 0 and is dropped by the next check, which also keeps
    // stored values distinct from the -1 of a free slot.
    const long n = strtol(input.GetText(), NULL, 10);
    if (n <= 0)
        return;
    const int nTab = m_tabs.GetCurSel();
    TabGroups groups;
    if (!GroupsOfTab(nTab, groups))
        return;
    if (*groups.plCount >= COST_LIST_SIZE)
    {
        MessageBox("现在最多只能设置10组数据", "提示", MB_OK);
        return;
    }
    if (std::find(groups.plSlots, groups.plSlots + COST_LIST_SIZE, n) != groups.plSlots + COST_LIST_SIZE)
        return;
    // As the used values stand at the front, the count is the index of the first free slot. With
    // {5, 20} and count 2, adding 10 writes slot 2, and compacting gives {5, 10, 20}.
    groups.plSlots[std::max<long>(*groups.plCount, 0)] = n;
    (*groups.plCount)++;
    CompactSlots(groups.plSlots);
    FillGroupList(nTab);
    RefreshCostDistribution();
    SaveCostDistributionSettings();
}

void CMoveCostDlg::OnDelete()
{
    const int nRow = m_groups.GetCurSel();
    KqListBoxItem* pRow = m_groups.GetRowItem(nRow);
    if (pRow == NULL)
        return;
    // The slot index is taken before RemoveItem, after which pRow must not be used.
    const long lIndex = pRow->nValue;
    m_groups.RemoveItem(nRow);
    const int nTab = m_tabs.GetCurSel();
    TabGroups groups;
    if (GroupsOfTab(nTab, groups) && lIndex >= 0 && lIndex < COST_LIST_SIZE)
    {
        groups.plSlots[lIndex] = -1;
        (*groups.plCount)--;
        // Deleting 10 from {5, 10, 20} gives {5, -1, 20} and then {5, 20, -1}. The value 20 has
        // moved from slot 2 to slot 1, so the rows must be rebuilt to hold the right slots.
        CompactSlots(groups.plSlots);
        FillGroupList(nTab);
    }
    m_groups.SetCurSel(nRow > 0 ? nRow - 1 : 0);
    RefreshCostDistribution();
    SaveCostDistributionSettings();
}
