// The indicator combinations page.
#include "features/settings/TechUnionDlg.h"
#include "base/Expression.h"
#include "base/FormulaDllMessage.h"
#include "base/PublicData.h"
#include "base/SettingSchemes.h"
#include "base/ZizeDavDll.h"
#include "controls/AskUserText.h"
#include "features/settings/SettingsRes.h"
#include "formula/IndicatorCombinations.h"
#include "fw/afxcmn.h"
#include "pages/NavigationBarService.h"

// Edits named indicator lists that live in the profile as formula names joined by semicolons.
// LoadShown turns the text of the name shown in the combo into list rows, each carrying a formula
// pointer as item data, and SaveCombination turns the rows back into text. Removing and moving
// rows changes the list alone and reaches the profile with the next save, while OnAdd saves at
// once. Choosing another name reads the list afresh from the profile. LoadShown and UpdateButtons
// keep the editing buttons off while "缺省" is shown.
IMPLEMENT_DYNAMIC(CTechUnionDlg, CKqPropertyPageBase)

BEGIN_MESSAGE_MAP(CTechUnionDlg, CKqPropertyPageBase)
    ON_CBN_SELCHANGE(IDC_SET_CMB_NAMES, OnNameChange)
    ON_BN_CLICKED(IDC_SET_CMB_SAVE, OnSave)
    ON_BN_CLICKED(IDC_SET_CMB_DELETE, OnDeleteCombination)
    ON_BN_CLICKED(IDC_SET_CMB_ADD, OnAdd)
    ON_BN_CLICKED(IDC_SET_CMB_REMOVE, OnRemove)
    ON_BN_CLICKED(IDC_SET_CMB_REMOVE_ALL, OnRemoveAll)
    ON_BN_CLICKED(IDC_SET_CMB_UP, OnUp)
    ON_BN_CLICKED(IDC_SET_CMB_DOWN, OnDown)
    ON_BN_CLICKED(IDC_SET_CMB_SAVE_AS, OnSaveAs)
    ON_LBN_SELCHANGE(IDC_SET_CMB_LIST, OnListSelChange)
    ON_WM_DESTROY()
END_MESSAGE_MAP()

namespace {

const char DEFAULT_NAME[] = "缺省";
const char DEFAULT_VALUE[] = "VOL;MACD";
const char FAVOURITES[] = "我的收藏夹";

// Display text only: a formula MACD with the full name X shows as "MACD-X", one without a full
// name as "MACD". Saving takes the name from the row's formula pointer, so this format may change
// freely.
CString EntryText(CExpression* pFormula)
{
    CString str;
    if (!pFormula->GetFullName().IsEmpty())
        str.Format("%s-%s", (LPCSTR)pFormula->GetName(), (LPCSTR)pFormula->GetFullName());
    else
        str = pFormula->GetName();
    return str;
}

} // namespace

CTechUnionDlg::CTechUnionDlg() : CKqPropertyPageBase(IDD_SET_COMBINATIONS, (CWnd*)NULL), m_bWritten(FALSE)
{
}

CTechUnionDlg::~CTechUnionDlg()
{
}

BOOL CTechUnionDlg::OnInitDialog()
{
    CKqPropertyPageBase::OnInitDialog();
    // The combo is still empty here, which is why UpdateButtons looks at its count before asking
    // whether "缺省" is shown.
    UpdateButtons();
    CStringArray names;
    GetIndicatorCombinationNames(names);
    bool bDefault = false;
    for (INT_PTR i = 0; i < names.GetSize(); i++)
        bDefault = bDefault || names[i].CompareNoCase(DEFAULT_NAME) == 0;
    if (!bDefault)
    {
        // A profile without "缺省" gets it written now, so that LoadShown can read it like any other
        // name.
        SaveIndicatorCombination(DEFAULT_NAME, DEFAULT_VALUE);
        names.Add(DEFAULT_NAME);
    }
    for (INT_PTR i = 0; i < names.GetSize(); i++)
        Combo()->AddString(names[i]);
    if (Combo()->GetCount() > 0)
    {
        // SetCurSel sends no CBN_SELCHANGE, so the rows have to be loaded by hand.
        Combo()->SetCurSel(0);
        LoadShown();
    }
    return TRUE;
}

void CTechUnionDlg::OnDestroy()
{
    // At WM_DESTROY the child controls still exist, so the list can be emptied here.
    FreeEntries();
    CKqPropertyPageBase::OnDestroy();
}

void CTechUnionDlg::FreeEntries()
{
    // Without the list control there is nothing to empty.
    if (List() == NULL)
        return;
    List()->ResetContent();   // the entries point at the formula table's formulas
}

CString CTechUnionDlg::ComboText()
{
    CString str;
    Combo()->GetWindowText(str);
    return str;
}

bool CTechUnionDlg::IsDefaultShown()
{
    return ComboText().CompareNoCase(DEFAULT_NAME) == 0;
}

void CTechUnionDlg::LoadShown()
{
    FreeEntries();
    const bool bSelected = Combo()->GetCurSel() != CB_ERR;
    GetDlgItem(IDC_SET_CMB_SAVE)->EnableWindow(bSelected);
    GetDlgItem(IDC_SET_CMB_DELETE)->EnableWindow(bSelected);
    const bool bDefault = IsDefaultShown();
    // All three buttons are off for "缺省". Save and delete also need a selected name, while add
    // does without one, because OnAdd asks for a name when there is none.
    for (int nID : {IDC_SET_CMB_SAVE, IDC_SET_CMB_DELETE, IDC_SET_CMB_ADD})
        GetDlgItem(nID)->EnableWindow(!bDefault && (nID == IDC_SET_CMB_ADD || bSelected));
    const CString strValue = AfxGetApp()->GetProfileString(IndicatorCombinationSection(), ComboText(), "");
    int nStart = 0;
    // For "VOL;MACD" the first pass finds the separator at 3 and takes "VOL", the second starts at
    // 4, finds none and takes "MACD" up to 8; nStart is then 9 and the loop ends. An empty text
    // gives one empty part, which is skipped.
    while (nStart <= strValue.GetLength())
    {
        int nEnd = strValue.Find(';', nStart);
        if (nEnd < 0)
            nEnd = strValue.GetLength();
        const CString strPart = strValue.Mid(nStart, nEnd - nStart);
        nStart = nEnd + 1;
        if (strPart.IsEmpty() || strPart.Find(',') >= 0)
            continue;
        CExpression* pFormula = GetDisplaySettings()->FindExpression(strPart, FORMULA_KIND_TECH);
        // A name the formula table does not know gets no row, and so is absent from the text that
        // the next save builds.
        if (pFormula == NULL)
            continue;
        // The pointer is set at the index AddString returns, so it belongs to this row wherever
        // the list put it.
        const int n = List()->AddString(EntryText(pFormula));
        List()->SetItemDataPtr(n, pFormula);
    }
    UpdateButtons();
}

void CTechUnionDlg::UpdateButtons()
{
    const int nSel = List()->GetCurSel();
    const int nCount = List()->GetCount();
    const bool bDefault = Combo()->GetCount() > 0 && IsDefaultShown();
    // With three rows and row 2 selected, Down is off (2 < 2 fails) and Up is on; a single row can
    // move neither way.
    GetDlgItem(IDC_SET_CMB_DOWN)->EnableWindow(!bDefault && nSel != LB_ERR && nSel < nCount - 1);
    GetDlgItem(IDC_SET_CMB_UP)->EnableWindow(!bDefault && nSel != LB_ERR && nSel > 0);
    GetDlgItem(IDC_SET_CMB_REMOVE)->EnableWindow(!bDefault && nSel != LB_ERR);
    GetDlgItem(IDC_SET_CMB_REMOVE_ALL)->EnableWindow(!bDefault && nCount > 0);
}

void CTechUnionDlg::OnNameChange()
{
    LoadShown();
}

void CTechUnionDlg::OnListSelChange()
{
    UpdateButtons();
}

CString CTechUnionDlg::AskName(LPCSTR lpszTitle)
{
    CStringArray names;
    for (int i = 0; i < Combo()->GetCount(); i++)
    {
        CString str;
        Combo()->GetLBText(i, str);
        names.Add(str);
    }
    for (;;)
    {
        const CString strName = AskUserText(this, lpszTitle, "指标组合名称：");
        // An empty answer ends the loop too; the callers take it as giving up and write nothing.
        if (strName.IsEmpty() || IsUsableSchemeName(strName))
            return strName;
        MessageBox("名称不能含有 [ ] = ; 、换行和路径字符，也不能是设备名。", "提示", MB_OK | MB_ICONINFORMATION);
    }
}

void CTechUnionDlg::SelectOrAdd(const CString& strName)
{
    // FindStringExact ignores case, so a name differing from an entry only in case selects that
    // entry instead of adding a second one.
    int n = Combo()->FindStringExact(-1, strName);
    if (n == CB_ERR)
        n = Combo()->AddString(strName);
    Combo()->SetCurSel(n);
}

void CTechUnionDlg::AddToFavouritesTree(CTreeCtrl* pTree, LPCSTR lpszName)
{
    if (pTree == NULL || pTree->m_hWnd == NULL)
        return;
    HTREEITEM hRoot = pTree->GetRootItem();
    // The root nodes are siblings of each other; the search ends at the favourites node or with
    // NULL, and then the node is made.
    while (hRoot != NULL && pTree->GetItemText(hRoot).CompareNoCase(FAVOURITES) != 0)
        hRoot = pTree->GetNextSiblingItem(hRoot);
    if (hRoot == NULL)
        hRoot = pTree->InsertItem(FAVOURITES, TVI_ROOT, TVI_LAST);
    // Saving the same combination again must not list it twice.
    for (HTREEITEM h = pTree->GetChildItem(hRoot); h != NULL; h = pTree->GetNextSiblingItem(h))
        if (pTree->GetItemText(h).CompareNoCase(lpszName) == 0)
            return;
    pTree->InsertItem(TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE, lpszName, 5, 5, 0, 0, 0, hRoot, TVI_LAST);
}

BOOL CTechUnionDlg::SaveCombination()
{
    CString strName = ComboText();
    // With no name shown, one is asked for and put in the combo, so that the rows stay tied to the
    // name they are saved under.
    if (strName.IsEmpty())
    {
        strName = AskName("指标组合另存为...");
        if (strName.IsEmpty())
            return FALSE;
        SelectOrAdd(strName);
    }
    if (!IsUsableSchemeName(strName))
        return FALSE;
    CString strText;
    for (int i = 0; i < List()->GetCount(); i++)
    {
        // The text is built from the formulas' short names in row order, with a separator only
        // between two names: rows VOL and MACD give "VOL;MACD".
        CExpression* pFormula = (CExpression*)List()->GetItemDataPtr(i);
        if (pFormula == NULL)
            continue;
        if (!strText.IsEmpty())
            strText += ";";
        strText += pFormula->GetName();
    }
    // A list without rows passes an empty text, which differs from the NULL that
    // OnDeleteCombination passes to remove the name.
    SaveIndicatorCombination(strName, strText);
    m_bWritten = TRUE;
    // The cast yields NULL when that navigation page is no tree control, and AddToFavouritesTree
    // then does nothing.
    AddToFavouritesTree(dynamic_cast<CTreeCtrl*>(GetNavigationBarPage(4)), strName);
    return TRUE;
}

void CTechUnionDlg::OnSave()
{
    SaveCombination();
}

void CTechUnionDlg::OnAdd()
{
    CString strName = ComboText();
    strName.Trim();
    if (strName.IsEmpty())
    {
        strName = AskName("请输入指标组名称...");
        if (strName.IsEmpty())
            return;
        if (strName.CompareNoCase(DEFAULT_NAME) == 0)
        {
            MessageBox("不能使用:" + strName + " 作为指标组合名！", "提示", MB_OK | MB_ICONINFORMATION);
            return;
        }
        SelectOrAdd(strName);
        // This save records the new name before the formula window opens, so the name is kept even
        // if no formula is picked.
        SaveCombination();
    }
    CZizeDavDll* pDll = GetZizeDavDll();
    if (pDll != NULL && pDll->Load())
    {
        FormulaDllMessage message(2049);
        message.pOwner = (void*)m_hWnd;
        pDll->OpenExpress(2049, &message);
        CExpression* pFormula = (CExpression*)message.pData1;
        // The chosen formula comes back in pData1; with NULL no row is added.
        if (pFormula != NULL)
        {
            const int n = List()->AddString(EntryText(pFormula));
            List()->SetItemDataPtr(n, pFormula);
            List()->SetCurSel(n);
        }
    }
    SaveCombination();
    List()->SetFocus();
    UpdateButtons();
}

void CTechUnionDlg::OnRemove()
{
    const int nSel = List()->GetCurSel();
    if (nSel == LB_ERR)
        return;
    List()->DeleteString(nSel);
    // The row above the removed one is selected, or the new first row when the first was removed,
    // so repeated removing needs no new click.
    if (List()->GetCount() > 0)
        List()->SetCurSel(nSel > 0 ? nSel - 1 : 0);
    UpdateButtons();
}

void CTechUnionDlg::OnRemoveAll()
{
    FreeEntries();
    UpdateButtons();
}

void CTechUnionDlg::Swap(int nStep)
{
    const int nSel = List()->GetCurSel();
    const int nOther = nSel + nStep;
    // The missing selection needs its own test: LB_ERR is -1, and a step of 1 would make nOther a
    // valid 0.
    if (nSel == LB_ERR || nOther < 0 || nOther >= List()->GetCount())
        return;
    CString strText;
    List()->GetText(nSel, strText);
    // Text and pointer are read before DeleteString, which drops both. Inserting at nOther after
    // the deletion fits both directions: with A, B, C and B selected, step 1 leaves A, C and
    // inserts at 2 for A, C, B; step -1 inserts at 0 for B, A, C.
    void* p = List()->GetItemDataPtr(nSel);
    List()->DeleteString(nSel);
    List()->InsertString(nOther, strText);
    List()->SetItemDataPtr(nOther, p);
    List()->SetCurSel(nOther);
    UpdateButtons();
}

void CTechUnionDlg::OnUp()
{
    Swap(-1);
}

void CTechUnionDlg::OnDown()
{
    Swap(1);
}

void CTechUnionDlg::OnSaveAs()
{
    CString strName;
    for (;;)
    {
        strName = AskName("指标组合另存为...");
        // An empty name leaves the loop as well and is dealt with below; only "缺省" leads to the
        // question whether to try again.
        if (strName.CompareNoCase(DEFAULT_NAME) != 0)
            break;
        if (MessageBox("不能使用:" + strName + " 作为指标组合名!\n要重新输入吗？", "提示", MB_YESNO) != IDYES)
            return;
    }
    if (strName.IsEmpty())
        return;
    // SaveCombination takes its name from the combo, so the new name is selected first. The rows
    // are still those of the old combination, which makes this a copy.
    SelectOrAdd(strName);
    SaveCombination();
    LoadShown();
}

void CTechUnionDlg::OnDeleteCombination()
{
    const int nSel = Combo()->GetCurSel();
    const CString strName = ComboText();
    if (nSel == CB_ERR || strName.IsEmpty())
        return;
    if (strName.CompareNoCase(DEFAULT_NAME) == 0)
    {
        MessageBox("“缺省”组合图不能删除!", "提示", MB_OK | MB_ICONINFORMATION);
        return;
    }
    CString strAsk;
    strAsk.Format("你确定要删除命名为：“%s”的指标组合图？", (LPCSTR)strName);
    if (MessageBox(strAsk, "提示：", MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    // A NULL text removes the name from the profile; the name before it, or the new first one, is
    // shown next.
    SaveIndicatorCombination(strName, NULL);
    Combo()->DeleteString(nSel);
    Combo()->SetCurSel(nSel > 0 ? nSel - 1 : 0);
    LoadShown();
}

void CTechUnionDlg::OnOK()
{
    // A page whose window was not created has no combo to read and stores nothing.
    if (m_hWnd != NULL && !ComboText().IsEmpty())
        SaveCombination();
    CKqPropertyPageBase::OnOK();
}
