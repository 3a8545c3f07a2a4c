#include "grid/DlgDisplayField.h"
#include "grid/DlgColumnFormat.h"
#include "grid/ColumnCatalogue.h"
#include "grid/ColumnRecord.h"
#include "grid/ColumnSetFile.h"
#include "grid/GridDialogsRes.h"
#include "controls/DlgPublicInput.h"
#include "fw/DataExchange.h"
#include "fw/WinApp.h"

IMPLEMENT_DYNAMIC(CDlgDisplayField, CPimBaseDialog)

BEGIN_MESSAGE_MAP(CDlgDisplayField, CPimBaseDialog)
    ON_BN_CLICKED(IDC_DF_ADD, OnAdd)
    ON_BN_CLICKED(IDC_DF_ADD_ALL, OnAddAll)
    ON_BN_CLICKED(IDC_DF_REMOVE, OnRemove)
    ON_BN_CLICKED(IDC_DF_REMOVE_ALL, OnRemoveAll)
    ON_BN_CLICKED(IDC_DF_UP, OnUp)
    ON_BN_CLICKED(IDC_DF_DOWN, OnDown)
    ON_BN_CLICKED(IDC_DF_PROPERTIES, OnProperties)
    ON_BN_CLICKED(IDC_DF_SAVE_AS, OnSaveAs)
    ON_BN_CLICKED(IDC_DF_DELETE_SET, OnDeleteSet)
    ON_BN_CLICKED(IDC_DF_SAVE, OnSave)
    ON_BN_CLICKED(IDC_DF_DELETE_FIELD, OnDeleteField)
    ON_CBN_SELCHANGE(IDC_DF_GROUP, OnGroupChange)
    ON_CBN_SELCHANGE(IDC_DF_SET, OnSetChange)
    ON_LBN_SELCHANGE(IDC_DF_AVAILABLE, OnAvailableChange)
    ON_MESSAGE(WM_KQDRAGLIST, OnDragListNotify)
END_MESSAGE_MAP()

namespace {

UINT s_nCurrentTemplate = IDD_DISPLAY_FIELD;

const char kQuoteGroup[] = "股票行情字段";
const char kDetailGroup[] = "明细表";
const char kCustomGroup[] = "自定义";

CString TextWithoutMark(CString strText)
{
    const int nMark = strText.Find('*');
    if (nMark >= 0)
        strText = strText.Left(strText.GetLength() - 1);
    return strText;
}

int FindIdInList(const CListBox& list, WORD wId)
{
    for (int i = 0; i < list.GetCount(); i++)
        if ((WORD)list.GetItemData(i) == wId)
            return i;
    return -1;
}

void ReplaceEntry(CListBox& list, int nIndex, LPCSTR lpszText)
{
    const DWORD_PTR dwData = list.GetItemData(nIndex);
    list.DeleteString(nIndex);
    nIndex = list.InsertString(nIndex, lpszText);
    list.SetItemData(nIndex, dwData);
}

} // namespace

CDlgDisplayField::CDlgDisplayField(CWnd* pParent, UINT nTemplateId)
    : CPimBaseDialog(nTemplateId, pParent), m_nTemplate(nTemplateId)
{
    s_nCurrentTemplate = nTemplateId;
    m_listShown.SetMode(1);
    m_listAvailable.SetMode(1);
}

CDlgDisplayField::~CDlgDisplayField()
{
}

UINT CDlgDisplayField::GetCurrentTemplate()
{
    return s_nCurrentTemplate;
}

BOOL CDlgDisplayField::IsSystemSet(LPCSTR lpszName)
{
    static const char* const kSystemSets[] = {"股票", "期货", "财务"};
    for (const char* psz : kSystemSets)
        if (lpszName != NULL && _stricmp(lpszName, psz) == 0)
            return TRUE;
    return FALSE;
}

void CDlgDisplayField::DoDataExchange(CDataExchange* pDX)
{
    CPimBaseDialog::DoDataExchange(pDX);
    if (m_nTemplate == IDD_DISPLAY_FIELD)
        DDX_Control(pDX, IDC_DF_SET, m_comboSet);
    DDX_Control(pDX, IDC_DF_GROUP, m_comboGroup);
    DDX_Control(pDX, IDC_DF_SHOWN, m_listShown);
    DDX_Control(pDX, IDC_DF_AVAILABLE, m_listAvailable);
}

int CDlgDisplayField::FillFieldList(int nMode, CListBox& target, LPCSTR lpszName, CListBox* pOther,
                                    LPCSTR lpszSelect, const CPtrArray* pSource)
{
    target.ResetContent();
    switch (nMode)
    {
    case FIELDLIST_COLUMN_SET:
    {
        CWordArray ids;
        ReadColumnSet(lpszName, ids);
        for (INT_PTR i = 0; i < ids.GetSize(); i++)
            if (ColProperty* pProperty = GetColProperty(ids[i]))
                target.SetItemData(target.AddString(pProperty->m_strTitle), ids[i]);
        break;
    }
    case FIELDLIST_GROUP:
    {
        ColGroup* pGroup = FindColGroup(lpszName);
        if (pGroup == NULL)
            return 0;
        for (INT_PTR i = 0; i < pGroup->m_ids.GetSize(); i++)
        {
            ColProperty* pProperty = pGroup->Lookup(pGroup->m_ids[i]);
            if (pProperty == NULL)
                continue;
            CString strText = pProperty->m_strTitle;
            if (pOther != NULL && pOther->FindString(-1, strText) >= 0)
                strText += '*';
            target.SetItemData(target.AddString(strText), pGroup->m_ids[i]);
        }
        break;
    }
    case FIELDLIST_GRID:
        if (pSource == NULL)
            return 0;
        for (INT_PTR i = 0; i < pSource->GetSize(); i++)
            if (ColumnRecord* pRecord = (ColumnRecord*)pSource->GetAt(i))
                target.SetItemData(target.AddString(pRecord->text), pRecord->m_wColumnId);
        break;
    default:
        return 0;
    }
    const int nSelect = lpszSelect != NULL && *lpszSelect != '\0' ? target.FindStringExact(-1, lpszSelect) : 0;
    if (target.GetCount() > 0)
        target.SetCurSel(nSelect >= 0 ? nSelect : 0);
    return target.GetCount();
}

void CDlgDisplayField::FillColumnGroupCombo(const CStringArray& excluded, CComboBox& combo, LPCSTR lpszSelect)
{
    combo.ResetContent();
    CStringArray names;
    GetColGroupNames(names);
    for (INT_PTR i = 0; i < names.GetSize(); i++)
    {
        ColGroup* pGroup = FindColGroup(names[i]);
        if (pGroup == NULL || pGroup->m_nKind == COLGROUP_INTERNAL)
            continue;
        bool bExcluded = false;
        for (INT_PTR j = 0; j < excluded.GetSize() && !bExcluded; j++)
            bExcluded = names[i].CompareNoCase(excluded[j]) == 0;
        if (!bExcluded)
            combo.AddString(names[i]);
    }
    if (lpszSelect != NULL)
        combo.SetCurSel(combo.FindStringExact(-1, lpszSelect));
}

BOOL CDlgDisplayField::OnInitDialog()
{
    CPimBaseDialog::OnInitDialog();
    BuildColumnCatalogue();
    CStringArray excluded;
    excluded.Add(kDetailGroup);
    FillColumnGroupCombo(excluded, m_comboGroup, kQuoteGroup);
    if (m_nTemplate == IDD_DISPLAY_FIELD)
    {
        CStringArray sets;
        ReadColumnSetNames(sets);
        for (INT_PTR i = 0; i < sets.GetSize(); i++)
            m_comboSet.AddString(sets[i]);
    }
    FillFieldList(FIELDLIST_GROUP, m_listAvailable, kQuoteGroup, &m_listShown, NULL);
    if (m_nTemplate == IDD_DISPLAY_FIELD)
    {
        const int nSet = m_strInitialSet.IsEmpty() ? -1 : m_comboSet.FindStringExact(-1, m_strInitialSet);
        if (nSet >= 0)
            m_comboSet.SetCurSel(nSet);
        OnSetSelected();
    }
    UpdateFieldButtons();
    return TRUE;
}

CString CDlgDisplayField::GetComboText(CComboBox& combo) const
{
    CString strText;
    const int nSel = combo.m_hWnd != NULL ? combo.GetCurSel() : -1;
    if (nSel >= 0)
        combo.GetLBText(nSel, strText);
    return strText;
}

void CDlgDisplayField::RefreshMarks()
{
    const int nSel = m_listAvailable.GetCurSel();
    CString strSelected;
    if (nSel >= 0)
        m_listAvailable.GetText(nSel, strSelected);
    FillFieldList(FIELDLIST_GROUP, m_listAvailable, GetComboText(m_comboGroup), &m_listShown, NULL);
    if (nSel >= 0 && nSel < m_listAvailable.GetCount())
        m_listAvailable.SetCurSel(nSel);
}

void CDlgDisplayField::UpdateFieldButtons()
{
    const bool bCustom = GetComboText(m_comboGroup) == kCustomGroup;
    // New columns come from formulas, which the formula manager gives.
    if (CWnd* pNew = GetDlgItem(IDC_DF_NEW_FIELD))
        pNew->EnableWindow(FALSE);
    if (CWnd* pDelete = GetDlgItem(IDC_DF_DELETE_FIELD))
        pDelete->EnableWindow(bCustom && m_listAvailable.GetCurSel() >= 0);
}

int CDlgDisplayField::MoveField(CListBox& from)
{
    if (&from == &m_listAvailable)
    {
        const int nSel = m_listAvailable.GetCurSel();
        if (nSel < 0)
            return 0;
        CString strText;
        m_listAvailable.GetText(nSel, strText);
        strText = TextWithoutMark(strText);
        const DWORD_PTR dwId = m_listAvailable.GetItemData(nSel);
        ReplaceEntry(m_listAvailable, nSel, strText + "*");
        m_listAvailable.SetCurSel(nSel + 1 < m_listAvailable.GetCount() ? nSel + 1 : nSel);
        int nShown = m_listShown.FindString(-1, strText);
        if (nShown < 0)
        {
            nShown = m_listShown.AddString(strText);
            m_listShown.SetItemData(nShown, dwId);
        }
        m_listShown.SetCurSel(nShown);
        return 1;
    }
    if (&from == &m_listShown)
    {
        const int nSel = m_listShown.GetCurSel();
        if (nSel < 0)
            return 0;
        CString strText;
        m_listShown.GetText(nSel, strText);
        m_listShown.DeleteString(nSel);
        if (m_listShown.GetCount() > 0)
            m_listShown.SetCurSel(nSel < m_listShown.GetCount() ? nSel : nSel - 1);
        const int nAvailable = m_listAvailable.FindString(-1, strText);
        if (nAvailable >= 0)
        {
            ReplaceEntry(m_listAvailable, nAvailable, strText);
            m_listAvailable.SetCurSel(nAvailable);
        }
        return 1;
    }
    return 0;
}

void CDlgDisplayField::SwapWithNeighbour(CListBox& list, BOOL bUp)
{
    const int nSel = list.GetCurSel();
    const int nOther = bUp ? nSel - 1 : nSel + 1;
    if (nSel < 0 || nOther < 0 || nOther >= list.GetCount())
        return;
    CString strText;
    list.GetText(nSel, strText);
    const DWORD_PTR dwData = list.GetItemData(nSel);
    list.DeleteString(nSel);
    const int nNew = list.InsertString(nOther, strText);
    list.SetItemData(nNew, dwData);
    list.SetCurSel(nNew);
}

void CDlgDisplayField::GetShownIds(CWordArray& ids) const
{
    ids.RemoveAll();
    for (int i = 0; i < m_listShown.GetCount(); i++)
        ids.Add((WORD)m_listShown.GetItemData(i));
}

void CDlgDisplayField::NormaliseShownList()
{
    auto takeEntry = [this](WORD wId, CString& strText) {
        const int n = FindIdInList(m_listShown, wId);
        if (n < 0)
            return false;
        m_listShown.GetText(n, strText);
        m_listShown.DeleteString(n);
        return true;
    };
    auto putEntry = [this](int nAt, LPCSTR lpszText, WORD wId) {
        const int n = m_listShown.InsertString(nAt, lpszText);
        m_listShown.SetItemData(n, wId);
        return n + 1;
    };
    int nAt = 0;
    // 序 or 雷 heads the list (the one found last when both are there).
    const int nOrder = FindIdInList(m_listShown, 10073);
    const int nMark = FindIdInList(m_listShown, 10075);
    const WORD wHead = nMark > nOrder ? 10075 : nOrder >= 0 ? 10073 : 0;
    CString strText;
    if (wHead != 0 && takeEntry(wHead, strText))
        nAt = putEntry(0, strText, wHead);
    const bool bCode = FindIdInList(m_listShown, 10058) >= 0;
    const bool bName = FindIdInList(m_listShown, 10047) >= 0;
    if (!bCode && !bName)
    {
        ColGroup* pGroup = FindColGroup(kQuoteGroup);
        for (WORD wId : {(WORD)10058, (WORD)10047})
        {
            ColProperty* pProperty = pGroup != NULL ? pGroup->Lookup(wId) : NULL;
            nAt = putEntry(nAt, pProperty != NULL ? (LPCSTR)pProperty->m_strTitle : (LPCSTR)GetColName(wId), wId);
        }
        return;
    }
    for (WORD wId : {(WORD)10058, (WORD)10047})
        if (takeEntry(wId, strText))
            nAt = putEntry(nAt, strText, wId);
}

void CDlgDisplayField::OnSetSelected()
{
    const CString strSet = GetComboText(m_comboSet);
    if (!strSet.IsEmpty())
        FillFieldList(FIELDLIST_COLUMN_SET, m_listShown, strSet, NULL, NULL);
    RefreshMarks();
    if (CWnd* pDelete = GetDlgItem(IDC_DF_DELETE_SET))
        pDelete->EnableWindow(!strSet.IsEmpty() && !IsSystemSet(strSet));
    if (CWnd* pSave = GetDlgItem(IDC_DF_SAVE))
        pSave->EnableWindow(!strSet.IsEmpty());
}

void CDlgDisplayField::SaveSet()
{
    const CString strSet = GetComboText(m_comboSet);
    if (strSet.IsEmpty())
        return;
    if (IsSystemSet(strSet) && m_listShown.GetCount() == 0)
        return;
    CWordArray ids;
    GetShownIds(ids);
    WriteColumnSet(strSet, ids);
}

CString CDlgDisplayField::AskSetName()
{
    CDlgPublicInput input(this);
    if (input.InputText("字段分组另存为...", "输入字段分组名称:", "", NULL, 0) != IDOK)
        return CString();
    return input.GetText();
}

void CDlgDisplayField::OnAdd()
{
    MoveField(m_listAvailable);
}

void CDlgDisplayField::OnAddAll()
{
    const int nKeep = m_listAvailable.GetCurSel();
    for (int i = 0; i < m_listAvailable.GetCount(); i++)
    {
        m_listAvailable.SetCurSel(i);
        if (!MoveField(m_listAvailable))
            break;
    }
    m_listAvailable.SetCurSel(nKeep);
}

void CDlgDisplayField::OnRemove()
{
    MoveField(m_listShown);
}

void CDlgDisplayField::OnRemoveAll()
{
    m_listShown.ResetContent();
    RefreshMarks();
    const CString strSet = GetComboText(m_comboSet);
    if (m_nTemplate == IDD_DISPLAY_FIELD && !strSet.IsEmpty() && !IsSystemSet(strSet))
        EmptyColumnSet(strSet);
}

void CDlgDisplayField::OnUp()
{
    SwapWithNeighbour(m_listShown, TRUE);
}

void CDlgDisplayField::OnDown()
{
    SwapWithNeighbour(m_listShown, FALSE);
}

void CDlgDisplayField::OnProperties()
{
    const int nSel = m_listAvailable.GetCurSel();
    if (nSel < 0)
        return;
    CString strField;
    m_listAvailable.GetText(nSel, strField);
    CDlgColumnFormat format(this);
    format.m_strGroup = GetComboText(m_comboGroup);
    format.m_strField = TextWithoutMark(strField);
    if (format.DoModal() == IDOK)
    {
        RefreshMarks();
        OnSetSelected();
    }
}

void CDlgDisplayField::OnSaveAs()
{
    NormaliseShownList();
    const CString strName = AskSetName();
    if (strName.IsEmpty())
        return;
    int nSet = -1;
    for (int i = 0; i < m_comboSet.GetCount() && nSet < 0; i++)
    {
        CString strEntry;
        m_comboSet.GetLBText(i, strEntry);
        if (strEntry.CompareNoCase(strName) == 0)
            nSet = i;
    }
    if (nSet < 0)
        nSet = m_comboSet.AddString(strName);
    m_comboSet.SetCurSel(nSet);
    CWordArray ids;
    GetShownIds(ids);
    WriteColumnSet(strName, ids);
    OnSetSelected();
}

void CDlgDisplayField::OnDeleteSet()
{
    const int nSel = m_comboSet.GetCurSel();
    const CString strSet = GetComboText(m_comboSet);
    if (nSel < 0 || IsSystemSet(strSet))
        return;
    if (AfxMessageBox("您确定删除命名为:\"" + strSet + "\"的字段分组吗？", MB_YESNO) != IDYES)
        return;
    m_comboSet.DeleteString(nSel);
    if (m_comboSet.GetCount() > 0)
        m_comboSet.SetCurSel(nSel > 0 ? nSel - 1 : 0);
    DeleteColumnSet(strSet);
    OnSetSelected();
}

void CDlgDisplayField::OnSave()
{
    SaveSet();
}

void CDlgDisplayField::OnDeleteField()
{
    const int nSel = m_listAvailable.GetCurSel();
    if (GetComboText(m_comboGroup) != kCustomGroup || nSel < 0)
        return;
    if (AfxMessageBox(" 您确定要删除该列吗？ ", MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    const WORD wId = (WORD)m_listAvailable.GetItemData(nSel);
    CString strKey;
    strKey.Format("%d", (int)wId);
    AfxGetApp()->WriteProfileString(kCustomGroup, strKey, NULL);
    RemoveColProperty(wId);
    m_listAvailable.DeleteString(nSel);
    UpdateFieldButtons();
}

void CDlgDisplayField::OnGroupChange()
{
    FillFieldList(FIELDLIST_GROUP, m_listAvailable, GetComboText(m_comboGroup), &m_listShown, NULL);
    UpdateFieldButtons();
}

void CDlgDisplayField::OnSetChange()
{
    OnSetSelected();
}

void CDlgDisplayField::OnAvailableChange()
{
    UpdateFieldButtons();
}

LRESULT CDlgDisplayField::OnDragListNotify(WPARAM wParam, LPARAM)
{
    if (LOWORD(wParam) != KQDRAGLIST_DBLCLK)
        return 0;
    if (HIWORD(wParam) == IDC_DF_AVAILABLE)
        return MoveField(m_listAvailable);
    if (HIWORD(wParam) == IDC_DF_SHOWN)
        return MoveField(m_listShown);
    return 0;
}

void CDlgDisplayField::OnOK()
{
    if (m_nTemplate == IDD_DISPLAY_FIELD)
    {
        const CString strSet = GetComboText(m_comboSet);
        if (IsSystemSet(strSet) && m_listShown.GetCount() == 0)
        {
            AfxMessageBox("系统字段分组不允许为空！", MB_ICONWARNING);
            return;
        }
        SaveSet();
    }
    CPimBaseDialog::OnOK();
}
