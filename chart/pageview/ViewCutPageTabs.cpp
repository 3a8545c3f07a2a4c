// The tabs a page view puts into its tab bar from a list of formulas: a
// title tab and formula tabs ending in "更多...", or a group's formula tabs
// ending in "其他指标..."; and what a formula-group tab does when chosen:
// the formulas of its group (profile section "Tab公式分组") go to the page.
#include "chart/pageview/ViewCutPage.h"
#include "base/Expression.h"
#include "base/FormulaKind.h"
#include "base/FormulaTable.h"
#include "base/PublicData.h"
#include "base/RegisteredMessages.h"
#include "formula/ExpValue.h"
#include "pages/CoolTabItem.h"
#include "pages/KqChildFrame.h"
#include "pages/PageFrames.h"
#include "pages/PimCoolTab.h"

namespace {

enum : DWORD
{
    TAB_FLAGS_PLAIN = 0x200B,
    TAB_FLAGS_RIGHT = 0x300B,        // a text with "^" after its first character
    TAB_FLAG_TITLE = 0x10000000,
    TAB_TITLE_DATA = 4096,
    COMMAND_MORE_INDICATORS = 29862,
    DRAG_CODE_FORMULA = 0x1002,
};

const char FORMULA_GROUP_SECTION[] = "Tab公式分组";

// The names of a list text: separated by ';' or ',', blanks trimmed,
// empty names left out.
void SplitList(LPCSTR lpszList, CStringArray& names)
{
    CString strName;
    for (LPCSTR p = lpszList != NULL ? lpszList : "";; ++p)
    {
        if (*p == ';' || *p == ',' || *p == 0)
        {
            strName.Trim();
            if (!strName.IsEmpty())
                names.Add(strName);
            strName.Empty();
            if (*p == 0)
                break;
        }
        else
            strName += *p;
    }
}

} // namespace

DWORD CViewCutPage::GetTabFlags(const CString& strText, DWORD dwFlags)
{
    if (dwFlags != 0)
        return dwFlags;
    return strText.Find('^') > 0 ? TAB_FLAGS_RIGHT : TAB_FLAGS_PLAIN;
}

int CViewCutPage::AddFormulaTab(CPimCoolTab* pBar, const CString& strName, DWORD dwFlags)
{
    CExpression* pFormula = FindTechFormula(strName);
    if (pBar == NULL || pFormula == NULL)
        return 0;
    pBar->InsertItem(GetTabFlags(strName, dwFlags), pBar->GetItemCount(), strName, PAGE_TAB_FORMULA, pFormula, 0);
    return 1;
}

int CViewCutPage::AddTabsFromList(CPimCoolTab* pBar, LPCSTR lpszList, DWORD dwFlags)
{
    if (pBar == NULL)
        return 0;
    CStringArray names;
    SplitList(lpszList, names);
    int nAdded = 0;
    for (INT_PTR i = 0; i < names.GetSize(); ++i)
    {
        if (i == 0)
        {
            pBar->InsertItem(GetTabFlags(names[i], dwFlags) | TAB_FLAG_TITLE, pBar->GetItemCount(), names[i], 0,
                             (void*)(UINT_PTR)TAB_TITLE_DATA, 0);
            nAdded++;
        }
        else
            nAdded += AddFormulaTab(pBar, names[i], dwFlags);
    }
    pBar->InsertItem(GetTabFlags("更多...", dwFlags), pBar->GetItemCount(), "更多...", PAGE_TAB_COMMAND,
                     (void*)(UINT_PTR)COMMAND_MORE_INDICATORS, 0);
    return nAdded + 1;
}

int CViewCutPage::AddFormulaTabs(CPimCoolTab* pBar, const CStringArray& formulas, DWORD dwFlags)
{
    if (pBar == NULL)
        return 0;
    int nAdded = 0;
    for (INT_PTR i = 0; i < formulas.GetSize(); ++i)
        nAdded += AddFormulaTab(pBar, formulas[i], dwFlags);
    pBar->InsertItem(GetTabFlags("其他指标...", dwFlags), pBar->GetItemCount(), "其他指标...", PAGE_TAB_COMMAND,
                     (void*)(UINT_PTR)COMMAND_MORE_INDICATORS, 0);
    return nAdded + 1;
}

int CViewCutPage::SelectFormulaGroup(CPimCoolTab* pBar, CoolTabItem* pItem)
{
    if (pBar == NULL || pItem == NULL)
        return 0;
    pBar->SetCurSel(pBar->FindItemByText(pItem->m_strText), FALSE);
    CWinApp* pApp = AfxGetApp();
    const CString strList =
        pApp != NULL ? pApp->GetProfileString(FORMULA_GROUP_SECTION, pItem->m_strText) : CString();
    if (strList.IsEmpty())
        return 0;
    // Each formula of the group goes to the page on the formula tabs' road.
    CStringArray names;
    SplitList(strList, names);
    CKqChildFrame* pActive = GetActiveChildFrame(NULL);
    for (INT_PTR i = 0; i < names.GetSize(); ++i)
    {
        CExpression* pFormula = FindTechFormula(names[i]);
        if (pFormula != NULL && pActive != NULL && pActive->m_hWnd != NULL)
            pActive->SendMessage(g_nMsgCompileDragData, DRAG_CODE_FORMULA, (LPARAM)pFormula);
    }
    if (names.GetSize() > 0)
    {
        const int nLast = pBar->FindItemByText(names[names.GetSize() - 1]);
        if (nLast >= 0)
            pBar->SetCurSel(nLast, FALSE);
    }
    return 1;
}
