// The indicator popups of a chart page's menu: the common indicators, the
// moving-average groups (formulas "ma", "ma1" ... "ma9") and the indicator
// combinations of the profile; a chosen group or combination goes to the
// active page frame as "Compile Drag Data".
#include "chart/pageview/ViewCutPage.h"
#include "base/Expression.h"
#include "base/FormulaTable.h"
#include "base/PublicData.h"
#include "base/RegisteredMessages.h"
#include "base/Value.h"
#include "formula/ExpValue.h"
#include "pages/KqChildFrame.h"
#include "pages/PageFrames.h"

namespace {

// Fills the indicator submenus of a chart page's menu and runs the moving-average and combination
// commands chosen from them. Each kind of entry owns a range of command ids, and an id minus the
// first of its range gives the entry's position, so filling and running must count in the same
// order. FillPageMenu finds the submenus by caption and fills them from the formula tables and the
// profile. RunIndicatorMenuCommand looks the choice up again and sends the formula or combination
// name to the active frame.
enum : UINT
{
    COMMON_INDICATOR_FIRST = 28827,
    COMMON_INDICATOR_LAST = 28856,
    COMMON_INDICATOR_COLUMN = 15,
    MA_GROUP_FIRST = 29233,
    MA_GROUP_LAST = 29243,
    MA_GROUP_COUNT = 10,
    MA_GROUP_NONE = 29244,           // "无均线"
    COMBINATION_FIRST = 28858,
    COMBINATION_LAST = 28877,
    COMBINATION_COLUMN = 15,
    FORMULA_KIND_INDICATOR = 1,
    DRAG_CODE_FORMULA = 0x1002,
    DRAG_CODE_COMBINATION = 0x1006,
};

const char COMBINATION_SECTION[] = "我的收藏夹";
const char DEFAULT_COMBINATION[] = "缺省";
const char DEFAULT_COMBINATION_VALUE[] = "VOL;MACD";

// The formula of the moving-average group i: "ma" for 0, else "ma%d".
CString MaGroupFormulaName(int i)
{
    CString strName("ma");
    if (i > 0)
        strName.Format("ma%d", i);
    return strName;
}

// The formula object of an indicator by name (any case), null when the
// formula tables do not have it.
CExpression* LookupIndicator(const CString& strName)
{
    CString strKey = strName;
    // Lookups use an upper-case key, so "ma3" is searched for as "MA3".
    strKey.MakeUpper();
    CPublicData* pData = GetDisplaySettings();
    // Table 0 of the display settings comes first, so its formula wins when both tables have the
    // name. Without display settings only the common table is searched.
    CFormulaTable* apTables[2] = {pData != NULL ? pData->GetFormulaTables(0) : NULL, CPublicData::GetFormulaTable()};
    for (CFormulaTable* pTable : apTables)
    {
        CValue* pEntry = NULL;
        if (pTable == NULL || !pTable->LookupFormula(strKey, FORMULA_KIND_INDICATOR, pEntry))
            continue;
        // An entry of another type, or one without a formula, does not end the search; the next
        // table is still tried.
        if (CExpValue* pValue = dynamic_cast<CExpValue*>(pEntry))
            if (pValue->GetFormula() != NULL)
                return pValue->GetFormula();
    }
    return NULL;
}

CString ProfilePath()
{
    CWinApp* pApp = AfxGetApp();
    return pApp != NULL && pApp->m_pszProfileName != NULL ? CString(pApp->m_pszProfileName) : CString();
}

// The indicator combinations of the profile, in its order, without empty
// ones; "缺省" is written as "VOL;MACD" first when the profile lacks it.
void ReadCombinations(CStringArray& names, BOOL bCreateDefault)
{
    CWinApp* pApp = AfxGetApp();
    if (pApp == NULL)
        return;
    // The default must be written before the keys are read, so that it appears in the list
    // returned by this same call. Filling the menu passes TRUE, while running a command only
    // reads.
    if (bCreateDefault && pApp->GetProfileString(COMBINATION_SECTION, DEFAULT_COMBINATION).IsEmpty())
        pApp->WriteProfileString(COMBINATION_SECTION, DEFAULT_COMBINATION, DEFAULT_COMBINATION_VALUE);
    CStringArray keys;
    CPublicData::ReadSectionEntries(COMBINATION_SECTION, keys, ProfilePath());
    for (INT_PTR i = 0; i < keys.GetSize(); ++i)
    {
        // Keys with an empty value take no position. The menu and the command handler both use
        // this filtered list, which keeps command ids and names in step.
        if (keys[i].IsEmpty() || pApp->GetProfileString(COMBINATION_SECTION, keys[i]).IsEmpty())
            continue;
        names.Add(keys[i]);
    }
}

void SendToActiveFrame(WPARAM wCode, LPARAM lParam)
{
    CKqChildFrame* pFrame = GetActiveChildFrame(NULL);
    if (pFrame != NULL && pFrame->m_hWnd != NULL)
        pFrame->SendMessage(g_nMsgCompileDragData, wCode, lParam);
}

} // namespace

int CViewCutPage::AppendCommonIndicators(CMenu* pMenu)
{
    CFormulaTable* pTable = CPublicData::GetFormulaTable();
    // Entry i of the list is command 28827 + i, as the chart page reads it.
    const INT_PTR nLimit = COMMON_INDICATOR_LAST - COMMON_INDICATOR_FIRST + 1;
    int nItems = 0;
    // i counts table entries and nItems counts appended items. If entry 2 has no formula, entry 3
    // keeps command 28830 although it is the third item, so ids may have gaps while the columns
    // stay full.
    for (INT_PTR i = 0; pTable != NULL && i < pTable->GetOrderedCount() && i < nLimit; i++)
    {
        CValue* pEntry = pTable->GetOrderedAt(i);
        CExpression* pFormula = pEntry != NULL ? AsExpression(pEntry->GetObject()) : NULL;
        if (pFormula == NULL)
            continue;
        CString strText;
        strText.Format("%s %s", (LPCSTR)pFormula->GetName(), (LPCSTR)pFormula->GetDescription());
        UINT nFlags = MF_STRING;
        // The break falls before the sixteenth item, when nItems is 15. With at most 30 items this
        // makes two columns.
        if (nItems > 0 && nItems % COMMON_INDICATOR_COLUMN == 0)
            nFlags |= MF_MENUBARBREAK;
        pMenu->AppendMenu(nFlags, (UINT_PTR)(COMMON_INDICATOR_FIRST + i), strText);
        nItems++;
    }
    return nItems;
}

void CViewCutPage::FillPageMenu(CMenu* pMenu)
{
    if (pMenu == NULL || pMenu->m_hMenu == NULL)
        return;
    if (CMenu* pCommon = FindSubMenu(pMenu, "常用指标"))
    {
        // The items after "设置常用指标..." are the list.
        while (pCommon->GetMenuItemCount() > 1)
            pCommon->DeleteMenu(1, MF_BYPOSITION);
        // The list is built in a temporary popup first, so the separator is added only when there
        // is something to put below it.
        CMenu list;
        if (list.CreatePopupMenu() && AppendCommonIndicators(&list) > 0)
        {
            pCommon->AppendMenu(MF_SEPARATOR, 0, (LPCSTR)NULL);
            for (int i = 0; i < (int)list.GetMenuItemCount(); ++i)
            {
                CString strText;
                list.GetMenuString((UINT)i, strText, MF_BYPOSITION);
                // The column break and the id are carried over from the temporary item, so the
                // copy keeps both the layout and the gaps in the numbering.
                const UINT nBreak = list.GetMenuState((UINT)i, MF_BYPOSITION) & MF_MENUBARBREAK;
                pCommon->AppendMenu(MF_STRING | nBreak, list.GetMenuItemID(i), strText);
            }
        }
    }
    if (CMenu* pGroups = FindSubMenu(pMenu, "均线组切换"))
    {
        pGroups->DeleteMenu(0, MF_BYPOSITION);
        int nGroups = 0;
        for (int i = 0; i < (int)MA_GROUP_COUNT; ++i)
        {
            // A group without a formula is left out, but ids still follow i: with only "ma" and
            // "ma3" defined, the items get 29233 and 29236.
            if (LookupIndicator(MaGroupFormulaName(i)) == NULL)
                continue;
            CString strText("均线组");
            if (i > 0)
                strText.Format("均线组%d", i);
            pGroups->AppendMenu(MF_STRING, MA_GROUP_FIRST + (UINT)i, strText);
            nGroups++;
        }
        // The greyed item tells the user that no group exists. Its id lies just past
        // MA_GROUP_LAST, so RunIndicatorMenuCommand does not take it for a group.
        if (nGroups == 0)
            pGroups->AppendMenu(MF_STRING | MF_GRAYED, MA_GROUP_NONE, "无均线");
    }
    if (CMenu* pCombinations = FindSubMenu(pMenu, "指标图选择"))
        AppendCombinations(pCombinations);
}

int CViewCutPage::AppendCombinations(CMenu* pMenu)
{
    if (pMenu == NULL || pMenu->m_hMenu == NULL)
        return 0;
    CStringArray names;
    ReadCombinations(names, TRUE);
    if (names.GetSize() > 0)
        pMenu->AppendMenu(MF_SEPARATOR, 0, (LPCSTR)NULL);
    // The range holds 20 combinations, and further names are not shown. The sixteenth, with j = 15
    // and id 28873, starts the second column.
    const INT_PTR nLimit = COMBINATION_LAST - COMBINATION_FIRST + 1;
    INT_PTR j = 0;
    for (; j < names.GetSize() && j < nLimit; ++j)
    {
        UINT nFlags = MF_STRING;
        if (j > 0 && j % COMBINATION_COLUMN == 0)
            nFlags |= MF_MENUBARBREAK;
        pMenu->AppendMenu(nFlags, COMBINATION_FIRST + (UINT)j, names[j]);
    }
    // Equals the number of combinations appended; the separator is not counted.
    return (int)j;
}

BOOL CViewCutPage::RunIndicatorMenuCommand(UINT nCommand)
{
    if (nCommand >= MA_GROUP_FIRST && nCommand <= MA_GROUP_LAST)
    {
        // Command 29236 gives 3 and so "ma3". If the formula is not found nothing is sent, yet the
        // command still counts as handled.
        if (CExpression* pFormula = LookupIndicator(MaGroupFormulaName((int)(nCommand - MA_GROUP_FIRST))))
            SendToActiveFrame(DRAG_CODE_FORMULA, (LPARAM)pFormula);
        return TRUE;
    }
    if (nCommand >= COMBINATION_FIRST && nCommand <= COMBINATION_LAST)
    {
        CStringArray names;
        // The names are read again, so j means the same combination as long as the profile's
        // entries keep the order they had when the menu was filled. A position past the end sends
        // nothing.
        ReadCombinations(names, FALSE);
        const INT_PTR j = (INT_PTR)(nCommand - COMBINATION_FIRST);
        if (j < names.GetSize())
        {
            const CString strName = names[j];
            // The frame receives a pointer into strName. SendMessage returns only after the frame
            // has handled the message, so the local string outlives that use; a posted message
            // would not have this guarantee.
            SendToActiveFrame(DRAG_CODE_COMBINATION, (LPARAM)(LPCSTR)strName);
        }
        return TRUE;
    }
    return FALSE;
}

void CViewCutPage::OnIndicatorMenuCommand(UINT nID)
{
    // The handled flag is dropped here, so an id outside both ranges simply has no effect.
    RunIndicatorMenuCommand(nID);
}
