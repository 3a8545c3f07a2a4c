/*
 * Runs one dialog class under several templates: choosing grid columns and named column sets,
 * ranking menu items, star-field axes and linked pages. An available list and a shown list are the
 * common core. MoveField copies entries between them, and a trailing star in the available list
 * marks what is already shown. Item data carries the column id or page number, so texts can change
 * freely. The control handlers and OnInitDialog branch on m_nTemplate, while the list and combo
 * fillers read a file-wide template id set by the constructor. OnOK hands the shown list to the
 * save routine of the template in use.
 */
#include "grid/DlgDisplayField.h"
#include "grid/DlgColumnFormat.h"
#include "grid/ColumnCatalogue.h"
#include "grid/ColumnRecord.h"
#include "grid/ColumnSetFile.h"
#include "grid/GridDialogsRes.h"
#include "grid/LinkedPagesSource.h"
#include "controls/DlgPublicInput.h"
#include "fw/DataExchange.h"
#include "fw/WinApp.h"
#include <stdio.h>
#include <string.h>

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
    ON_LBN_SELCHANGE(IDC_DF_SHOWN, OnShownChange)
    ON_BN_CLICKED(IDC_DF_X_AXIS, OnAxis)
    ON_BN_CLICKED(IDC_DF_Y_AXIS, OnAxis)
    ON_MESSAGE(WM_KQDRAGLIST, OnDragListNotify)
END_MESSAGE_MAP()

namespace {

// Template of the dialog constructed last. FillFieldList and FillColumnGroupCombo read this
// instead of a member, and the destructor does not reset it, so it outlives the dialog that set
// it.
UINT s_nCurrentTemplate = IDD_DISPLAY_FIELD;

const char kQuoteGroup[] = "股票行情字段";
const char kDetailGroup[] = "明细表";
const char kCustomGroup[] = "自定义";

// The star field offers the fields of these groups only, without these ids.
const char* const kStarGroups[] = {"股票行情字段", "股票扩展行情", "股本数据", "财务数据"};
const WORD kStarExcluded[] = {10047, 10058, 10068, 10073, 10074, 10075, 10125};
const char* const kStarSections[2] = {"星空图X", "星空图Y"};
// Slot i of an axis is stored under the key first + i in that axis's section; the third X field,
// for example, is under 29192.
const int kStarFirstKey[2] = {29190, 29211};
// Dropped from the ranking items on 确认.
const WORD kRankingExcluded[] = {10047, 10058, 10073, 10075, 10074, 11080, 11081, 10152, 10153, 10125};

bool IsStarExcluded(WORD wId)
{
    for (WORD w : kStarExcluded)
        if (w == wId)
            return true;
    return false;
}

// Fills a fixed 32-byte field. A text of 32 bytes or more leaves no terminating zero, so the field
// must be read back through FieldText and not as a plain C string.
void CopyText(char (&szField)[32], const CString& strText)
{
    // Cut to the field's 32 bytes, zero-padded.
    memset(szField, 0, sizeof(szField));
    const int nLength = strText.GetLength() < (int)sizeof(szField) ? strText.GetLength() : (int)sizeof(szField);
    memcpy(szField, (LPCSTR)strText, nLength);
}

CString FieldText(const char (&szField)[32])
{
    // strnlen stops at the end of the array, which matters for a field that CopyText filled
    // completely.
    return CString(szField, (int)strnlen(szField, sizeof(szField)));
}

// Turns a marked list text back into the title: "ABC*" gives "ABC", and a text without a star
// comes back unchanged. The argument is a copy, so the caller's string keeps its mark.
CString TextWithoutMark(CString strText)
{
    const int nMark = strText.Find('*');
    if (nMark >= 0)
        strText = strText.Left(strText.GetLength() - 1);
    return strText;
}

// Returns the first matching index or -1. Item data is cut to 16 bits before the comparison, as
// column ids are WORDs.
int FindIdInList(const CListBox& list, WORD wId)
{
    for (int i = 0; i < list.GetCount(); i++)
        if ((WORD)list.GetItemData(i) == wId)
            return i;
    return -1;
}

// A list box cannot change an entry's text in place, so the entry is deleted and inserted again at
// the same index. The item data is saved first because it goes with the deleted entry. The
// selection is lost when the replaced entry held it, so callers select again afterwards.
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

// Built-in sets may be neither deleted nor stored empty; the callers enforce both through this
// test. Case is ignored, and a null name counts as not built in.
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
    // DDX_Control needs the control to exist in the template, so each combo is bound only where it
    // is present. An unbound combo keeps a null m_hWnd, which GetComboText relies on.
    if (m_nTemplate == IDD_DISPLAY_FIELD)
        DDX_Control(pDX, IDC_DF_SET, m_comboSet);
    if (m_nTemplate != IDD_LINKED_PAGES)
        DDX_Control(pDX, IDC_DF_GROUP, m_comboGroup);
    DDX_Control(pDX, IDC_DF_SHOWN, m_listShown);
    DDX_Control(pDX, IDC_DF_AVAILABLE, m_listAvailable);
}

// Refills the target list from a stored set, a catalogue group or a grid's columns, and returns
// the number of entries. The list is emptied before the source is checked, so an unknown group, a
// null source or an unknown mode returns 0 and leaves it empty.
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
        // Ids without a catalogue entry are skipped. Saving the set later writes just the listed
        // ids, so such columns drop out of it.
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
            if (s_nCurrentTemplate == IDD_STAR_FIELD_OPTIONS && IsStarExcluded(pGroup->m_ids[i]))
                continue;
            // The mark goes on a copy of the title, so the catalogue entry keeps its plain text
            // and the id in the item data is unaffected.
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
    // A null or empty selection text picks the first entry, and so does a text that is not found.
    const int nSelect = lpszSelect != NULL && *lpszSelect != '\0' ? target.FindStringExact(-1, lpszSelect) : 0;
    if (target.GetCount() > 0)
        target.SetCurSel(nSelect >= 0 ? nSelect : 0);
    return target.GetCount();
}

// Lists the group names, leaving out internal groups and the excluded names, which are compared
// without regard to case. A selection text that is not in the combo leaves it with nothing
// selected, because FindStringExact then gives -1.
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
        // For the star field the fixed group list decides alone: the result of the exclusion loop
        // is overwritten, so the caller's names have no effect here.
        if (s_nCurrentTemplate == IDD_STAR_FIELD_OPTIONS)
        {
            bExcluded = true;
            for (const char* psz : kStarGroups)
                if (names[i] == psz)
                    bExcluded = false;
        }
        if (!bExcluded)
            combo.AddString(names[i]);
    }
    if (lpszSelect != NULL)
        combo.SetCurSel(combo.FindStringExact(-1, lpszSelect));
}

BOOL CDlgDisplayField::OnInitDialog()
{
    CPimBaseDialog::OnInitDialog();
    // The catalogue has to be built before any list is filled, since groups, titles and ids are
    // all looked up in it.
    BuildColumnCatalogue();
    if (m_nTemplate == IDD_LINKED_PAGES)
    {
        FillLinkedPages();
        return TRUE;
    }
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
    // The shown list is still empty at this point, so no entry gets a star. The marks come with
    // the later RefreshMarks, reached through OnSetSelected, the ranking branch or SwitchStarAxis.
    FillFieldList(FIELDLIST_GROUP, m_listAvailable, kQuoteGroup, &m_listShown, NULL);
    if (m_nTemplate == IDD_DISPLAY_FIELD)
    {
        const int nSet = m_strInitialSet.IsEmpty() ? -1 : m_comboSet.FindStringExact(-1, m_strInitialSet);
        if (nSet >= 0)
            m_comboSet.SetCurSel(nSet);
        // Called even when no initial set was found, because it also disables the delete and save
        // buttons when no set is selected.
        OnSetSelected();
    }
    if (m_nTemplate == IDD_RANKING_FIELDS)
    {
        FillRankingItems();
        RefreshMarks();
    }
    UpdateFieldButtons();
    if (m_nTemplate == IDD_RANKING_FIELDS)
        OnShownChange();
    if (m_nTemplate == IDD_STAR_FIELD_OPTIONS)
        SwitchStarAxis();
    return TRUE;
}

// Gives an empty string both for a combo with no selection and for one the template does not have.
// Handlers shared by several templates can therefore ask for the set name without testing the
// template first.
CString CDlgDisplayField::GetComboText(CComboBox& combo) const
{
    CString strText;
    const int nSel = combo.m_hWnd != NULL ? combo.GetCurSel() : -1;
    if (nSel >= 0)
        combo.GetLBText(nSel, strText);
    return strText;
}

// Brings the stars in line with the shown list after that list was changed as a whole. MoveField
// updates its single entry itself and does not need this.
void CDlgDisplayField::RefreshMarks()
{
    if (m_nTemplate == IDD_LINKED_PAGES)
    {
        // No groups: the pages are marked where they stand.
        for (int i = 0; i < m_listAvailable.GetCount(); i++)
        {
            CString strText;
            m_listAvailable.GetText(i, strText);
            strText = TextWithoutMark(strText);
            if (FindIdInList(m_listShown, (WORD)m_listAvailable.GetItemData(i)) >= 0)
                strText += '*';
            // ReplaceEntry drops the selection when it reaches the selected page, so it is read
            // before each replacement and set again after it.
            const int nSel = m_listAvailable.GetCurSel();
            ReplaceEntry(m_listAvailable, i, strText);
            if (nSel >= 0)
                m_listAvailable.SetCurSel(nSel);
        }
        return;
    }
    const int nSel = m_listAvailable.GetCurSel();
    CString strSelected;
    if (nSel >= 0)
        m_listAvailable.GetText(nSel, strSelected);
    // Filling the group again rebuilds titles and stars together but selects the first entry, so
    // the old index is restored afterwards.
    FillFieldList(FIELDLIST_GROUP, m_listAvailable, GetComboText(m_comboGroup), &m_listShown, NULL);
    if (nSel >= 0 && nSel < m_listAvailable.GetCount())
        m_listAvailable.SetCurSel(nSel);
}

// Deleting a column is possible only in the custom group with an entry selected; OnDeleteField
// tests the same condition again. Call this whenever the group or the available selection changes.
void CDlgDisplayField::UpdateFieldButtons()
{
    const bool bCustom = GetComboText(m_comboGroup) == kCustomGroup;
    // New columns come from formulas, which the formula manager gives.
    if (CWnd* pNew = GetDlgItem(IDC_DF_NEW_FIELD))
        pNew->EnableWindow(FALSE);
    if (CWnd* pDelete = GetDlgItem(IDC_DF_DELETE_FIELD))
        pDelete->EnableWindow(bCustom && m_listAvailable.GetCurSel() >= 0);
}

// Moves the selected entry out of the given list and returns 1, or 0 when nothing is selected or
// the star axis is full. Adding leaves the entry in the available list with a star; removing
// deletes it from the shown list and takes the star off.
int CDlgDisplayField::MoveField(CListBox& from)
{
    if (&from == &m_listAvailable)
    {
        const int nSel = m_listAvailable.GetCurSel();
        if (nSel < 0)
            return 0;
        // An axis has exactly STAR_AXIS_FIELDS stored slots, so a further entry would have no
        // place when StoreStarAxis copies the list.
        if (m_nTemplate == IDD_STAR_FIELD_OPTIONS && m_listShown.GetCount() >= STAR_AXIS_FIELDS)
        {
            AfxMessageBox("已超过可设置选项的最大数目，建议您删除一些不常用的选项", MB_ICONWARNING);
            return 0;
        }
        CString strText;
        m_listAvailable.GetText(nSel, strText);
        strText = TextWithoutMark(strText);
        const DWORD_PTR dwId = m_listAvailable.GetItemData(nSel);
        ReplaceEntry(m_listAvailable, nSel, strText + "*");
        // The selection steps to the next entry so that repeated clicks on Add work down the list;
        // on the last entry it stays put.
        m_listAvailable.SetCurSel(nSel + 1 < m_listAvailable.GetCount() ? nSel + 1 : nSel);
        // A field already shown is not added twice; its existing entry is selected instead.
        int nShown = m_listShown.FindString(-1, strText);
        if (nShown < 0)
        {
            nShown = m_listShown.AddString(strText);
            m_listShown.SetItemData(nShown, dwId);
        }
        m_listShown.SetCurSel(nShown);
        // Setting the selection from code sends no LBN_SELCHANGE, so the handler is called
        // directly to let the ranking texts follow the new selection.
        OnShownChange();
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
        // The entry that moved up into the gap is selected, or the new last one if the end was
        // removed. With five entries, removing index 1 selects 1 again, while removing index 4
        // selects 3.
        if (m_listShown.GetCount() > 0)
            m_listShown.SetCurSel(nSel < m_listShown.GetCount() ? nSel : nSel - 1);
        // FindString compares beginnings, so the plain title finds its starred entry, and
        // replacing that with the plain text removes the star. Nothing is found when the field
        // belongs to a group not listed at the moment.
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
    // nOther is right in both directions although the entry is already out. Moving index 2 down,
    // the old entry 3 slides to 2 and the insertion at 3 lands behind it; moving up, entry 1 has
    // not shifted and the insertion goes before it.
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

// Puts the leading columns in a fixed order before a set is saved under a new name: the head
// column if there is one, then 10058, then 10047, then the rest in their old order. For example A,
// 10047, 10075, 10058 becomes 10075, 10058, 10047, A.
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
    // Returns the index after the inserted entry, so nAt keeps pointing to where the next leading
    // column belongs.
    auto putEntry = [this](int nAt, LPCSTR lpszText, WORD wId) {
        const int n = m_listShown.InsertString(nAt, lpszText);
        m_listShown.SetItemData(n, wId);
        return n + 1;
    };
    int nAt = 0;
    // 序 or 雷 heads the list (the one found last when both are there).
    const int nOrder = FindIdInList(m_listShown, 10073);
    const int nMark = FindIdInList(m_listShown, 10075);
    // A missing id has index -1. With 10073 at 4 and 10075 at 2 the head is 10073, and 10075 keeps
    // its place among the rest; with only 10075 at 3, 3 > -1 picks it; with neither, the result is
    // 0 and no head is placed.
    const WORD wHead = nMark > nOrder ? 10075 : nOrder >= 0 ? 10073 : 0;
    CString strText;
    if (wHead != 0 && takeEntry(wHead, strText))
        nAt = putEntry(0, strText, wHead);
    const bool bCode = FindIdInList(m_listShown, 10058) >= 0;
    const bool bName = FindIdInList(m_listShown, 10047) >= 0;
    // Both columns are added only when the list has neither. If one is present, it is just moved
    // forward and the other is not added.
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

// Reads the chosen set back from storage, replacing what the shown list held, then updates marks
// and buttons. Without a chosen set the shown list stays as it is, which the templates without a
// set combo depend on.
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
    // An empty list never overwrites a built-in set, whereas other sets may be stored empty.
    if (IsSystemSet(strSet) && m_listShown.GetCount() == 0)
        return;
    CWordArray ids;
    GetShownIds(ids);
    WriteColumnSet(strSet, ids);
}

// Cancelling and confirming an empty name both give an empty string, which OnSaveAs takes as a
// request to stop.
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
    // MoveField moves the selection itself, so each index is selected explicitly. Entries are
    // replaced one for one, so the count holds during the loop. A return of 0 ends it, so a full
    // star axis shows its message once.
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
    // The stored set is emptied right here and not on OK, so Cancel does not bring it back.
    // Built-in sets are cleared only in the list.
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
    // The format dialog may have changed titles, so both lists are filled again from the
    // catalogue.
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
    // A name that differs only in case selects the existing combo entry instead of adding a second
    // one.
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
    // The set must be written before OnSetSelected, which fills the shown list again from storage.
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
    // The set before the deleted one is selected, or the first when the deleted one was at the
    // top. When no set is left, OnSetSelected finds an empty name and disables both set buttons.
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
    // A null value makes WriteProfileString delete the key, so the stored definition goes along
    // with the catalogue entry removed next.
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

// The low word of wParam is the notification and the high word the control id. A double-click does
// the same as the Add or Remove button, depending on the list.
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
    if (m_nTemplate == IDD_RANKING_FIELDS)
        SaveRankingItems();
    else if (m_nTemplate == IDD_STAR_FIELD_OPTIONS)
        SaveStarAxes();
    else if (m_nTemplate == IDD_LINKED_PAGES)
        SaveLinkedPages();
    else if (m_nTemplate == IDD_DISPLAY_FIELD)
    {
        const CString strSet = GetComboText(m_comboSet);
        // Returning without calling the base class keeps the dialog open, so the user can add
        // fields or choose another set.
        if (IsSystemSet(strSet) && m_listShown.GetCount() == 0)
        {
            AfxMessageBox("系统字段分组不允许为空！", MB_ICONWARNING);
            return;
        }
        SaveSet();
    }
    CPimBaseDialog::OnOK();
}

// --- Ranking menu items (template 30842) ---------------------------------------------------------------

void CDlgDisplayField::FillRankingItems()
{
    // Loads the stored items into the shown list and their texts into m_rankingItems, keyed by
    // column id. Items that cannot be read or have no catalogue entry are left out of both, so
    // SaveRankingItems does not write them again.
    m_listShown.ResetContent();
    m_rankingItems.clear();
    CStringArray keys;
    ReadRankingMenuKeys(keys);
    for (INT_PTR i = 0; i < keys.GetSize(); i++)
    {
        RankingMenuItem item;
        if (!ReadRankingMenuItem(keys[i], item))
            continue;
        ColProperty* pProperty = GetColProperty((WORD)item.columnId);
        if (pProperty == NULL)
            continue;
        m_listShown.SetItemData(m_listShown.AddString(pProperty->m_strTitle), (WORD)item.columnId);
        m_rankingItems.insert(std::make_pair(item.columnId, item));
    }
    if (m_listShown.GetCount() > 0)
        m_listShown.SetCurSel(0);
}

// Copies the two edit texts into the record of the given entry, creating a zeroed record for a
// column that has none, and then clears the edits. An index out of range does nothing and leaves
// the edits alone.
void CDlgDisplayField::StoreRankingTexts(int nShown)
{
    if (nShown < 0 || nShown >= m_listShown.GetCount())
        return;
    const long lId = (long)(WORD)m_listShown.GetItemData(nShown);
    auto it = m_rankingItems.find(lId);
    if (it == m_rankingItems.end())
    {
        RankingMenuItem item;
        memset(&item, 0, sizeof(item));
        item.columnId = lId;
        it = m_rankingItems.insert(std::make_pair(lId, item)).first;
    }
    CString strText;
    GetDlgItemText(IDC_DF_FIRST_TEXT, strText);
    CopyText(it->second.text1, strText);
    GetDlgItemText(IDC_DF_SECOND_TEXT, strText);
    CopyText(it->second.text2, strText);
    SetDlgItemText(IDC_DF_FIRST_TEXT, "");
    SetDlgItemText(IDC_DF_SECOND_TEXT, "");
}

// An invalid index or a column without a record clears both edits, so texts of another entry never
// stay visible.
void CDlgDisplayField::LoadRankingTexts(int nShown)
{
    CString strFirst, strSecond;
    if (nShown >= 0 && nShown < m_listShown.GetCount())
    {
        auto it = m_rankingItems.find((long)(WORD)m_listShown.GetItemData(nShown));
        if (it != m_rankingItems.end())
            strFirst = FieldText(it->second.text1), strSecond = FieldText(it->second.text2);
    }
    SetDlgItemText(IDC_DF_FIRST_TEXT, strFirst);
    SetDlgItemText(IDC_DF_SECOND_TEXT, strSecond);
}

void CDlgDisplayField::OnShownChange()
{
    if (m_nTemplate != IDD_RANKING_FIELDS)
        return;
    // The entry left keeps what its edits held; the list may have moved
    // under it, so it is found again by its column id.
    StoreRankingTexts(m_nLastShown < m_listShown.GetCount() ? m_nLastShown : -1);
    m_nLastShown = m_listShown.GetCurSel();
    LoadRankingTexts(m_nLastShown);
}

void CDlgDisplayField::SaveRankingItems()
{
    DeleteRankingMenuItems();
    // Edits are otherwise stored only when the selection changes, so the current entry's texts are
    // taken now. This has to come before the deletions below, which shift the indexes.
    StoreRankingTexts(m_listShown.GetCurSel());
    // The list is walked from its end so that deleting an entry does not move those still to be
    // checked.
    for (WORD wId : kRankingExcluded)
        for (int i = m_listShown.GetCount() - 1; i >= 0; i--)
            if ((WORD)m_listShown.GetItemData(i) == wId)
                m_listShown.DeleteString(i);
    // Only the message is given here; the cut itself comes from the loop limit lEnd. As an entry
    // can take two numbers, the range may run out with fewer entries than the maximum.
    if (m_listShown.GetCount() > RANKING_COMMAND_COUNT)
    {
        CString strText;
        strText.Format("自定义排名项目超过最大数(%i项),超过的将自动删除", (int)RANKING_COMMAND_COUNT);
        AfxMessageBox(strText, MB_ICONWARNING);
    }
    // Each entry takes its menu commands from 27221 up: one with a first
    // text takes two (the second set only with a second text); one without
    // takes one, for its second entry when that has a text, else for its
    // first, titled with the column.
    long lNext = RANKING_FIRST_COMMAND;
    const long lEnd = RANKING_FIRST_COMMAND + RANKING_COMMAND_COUNT;
    for (int i = 0; i < m_listShown.GetCount() && lNext < lEnd; i++)
    {
        const long lId = (long)(WORD)m_listShown.GetItemData(i);
        ColProperty* pProperty = GetColProperty((WORD)lId);
        if (pProperty == NULL)
        {
            // A column without a catalogue entry writes nothing but still uses up a number.
            lNext++;
            continue;
        }
        RankingMenuItem item;
        auto it = m_rankingItems.find(lId);
        if (it != m_rankingItems.end())
            item = it->second;
        else
        {
            // A column whose texts were never stored gets its title as first text, and therefore
            // takes the two-number branch.
            memset(&item, 0, sizeof(item));
            CopyText(item.text1, pProperty->m_strTitle);
        }
        item.columnId = lId;
        item.command1 = item.command2 = 0;
        const bool bSecond = item.text2[0] != '\0';
        // Starting at 27221: an entry with both texts gets 27221 and 27222; one with only a first
        // text gets 27223 and leaves 27224 unused; one with only a second text gets 27225; one
        // with neither gets 27226 and the column title. If the first text takes the last number,
        // the second command stays 0.
        if (item.text1[0] != '\0')
        {
            item.command1 = lNext++;
            if (bSecond && lNext < lEnd)
                item.command2 = lNext;
            lNext++;
        }
        else if (bSecond)
            item.command2 = lNext++;
        else
        {
            item.command1 = lNext++;
            CopyText(item.text1, pProperty->m_strTitle);
        }
        WriteRankingMenuItem(item);
    }
    m_rankingItems.clear();
}

// --- Star-field axes (template 10138) ------------------------------------------------------------------

void CDlgDisplayField::ReadStarAxis(int nAxis, long ids[STAR_AXIS_FIELDS])
{
    CWinApp* pApp = AfxGetApp();
    for (int i = 0; i < STAR_AXIS_FIELDS; i++)
    {
        char szKey[16];
        sprintf(szKey, "%i", kStarFirstKey[nAxis] + i);
        // A missing key reads as 0, which stands for an empty slot throughout the axis code.
        ids[i] = pApp != NULL ? (long)pApp->GetProfileInt(kStarSections[nAxis], szKey, 0) : 0;
    }
}

// Copies the shown list into the current axis's slots and fills the rest with 0. Outside axis 0
// and 1 it does nothing, which covers both the state before loading (-1) and the one after saving
// (-2).
void CDlgDisplayField::StoreStarAxis()
{
    if (m_nAxis != 0 && m_nAxis != 1)
        return;
    long* pIds = m_axisIds[m_nAxis];
    for (int i = 0; i < STAR_AXIS_FIELDS; i++)
        pIds[i] = i < m_listShown.GetCount() ? (long)(WORD)m_listShown.GetItemData(i) : 0;
}

void CDlgDisplayField::SwitchStarAxis()
{
    // On the first call both axes are read from the profile. Later calls store the list first,
    // since it still holds the axis being left and m_nAxis must name that axis until then.
    if (m_nAxis == -1)
    {
        ReadStarAxis(0, m_axisIds[0]);
        ReadStarAxis(1, m_axisIds[1]);
    }
    else
        StoreStarAxis();
    // X unless the Y button is checked.
    m_nAxis = IsDlgButtonChecked(IDC_DF_Y_AXIS) ? 1 : 0;
    CheckRadioButton(IDC_DF_X_AXIS, IDC_DF_Y_AXIS, m_nAxis == 0 ? IDC_DF_X_AXIS : IDC_DF_Y_AXIS);
    m_listShown.ResetContent();
    // Ids without a catalogue entry are not listed, so the next StoreStarAxis drops them and
    // closes the gap.
    for (long lId : m_axisIds[m_nAxis])
        if (lId != 0)
            if (ColProperty* pProperty = GetColProperty((WORD)lId))
                m_listShown.SetItemData(m_listShown.AddString(pProperty->m_strTitle), (WORD)lId);
    if (m_listShown.GetCount() > 0)
        m_listShown.SetCurSel(0);
    RefreshMarks();
}

void CDlgDisplayField::OnAxis()
{
    if (m_nTemplate == IDD_STAR_FIELD_OPTIONS)
        SwitchStarAxis();
}

void CDlgDisplayField::SaveStarAxes()
{
    StoreStarAxis();
    // Marks the axes as saved, so a later StoreStarAxis cannot overwrite them from the list.
    m_nAxis = -2;
    CWinApp* pApp = AfxGetApp();
    if (pApp == NULL)
        return;
    for (int nAxis = 0; nAxis < 2; nAxis++)
        for (int i = 0; i < STAR_AXIS_FIELDS; i++)
        {
            char szKey[16];
            sprintf(szKey, "%i", kStarFirstKey[nAxis] + i);
            // An empty slot deletes its key, so a shorter axis leaves no old fields behind in the
            // profile.
            if (m_axisIds[nAxis][i] != 0)
                pApp->WriteProfileInt(kStarSections[nAxis], szKey, (int)m_axisIds[nAxis][i]);
            else
                pApp->WriteProfileString(kStarSections[nAxis], szKey, NULL);
        }
}

// --- Linked pages (template 30850) ---------------------------------------------------------------------

void CDlgDisplayField::FillLinkedPages()
{
    m_listAvailable.ResetContent();
    m_listShown.ResetContent();
    if (m_pPages == NULL)
        return;
    CString strCaption;
    GetWindowText(strCaption);
    // The template's caption doubles as a format string and is filled with the owner's name; a
    // caption without %s stays as it is.
    if (strCaption.Find("%s") >= 0)
    {
        CString strTitle;
        strTitle.Format(strCaption, (LPCSTR)m_pPages->GetOwnerName());
        SetWindowText(strTitle);
    }
    CStringArray names;
    CDWordArray numbers, links;
    m_pPages->GetPages(names, numbers);
    m_pPages->GetLinks(links);
    for (INT_PTR i = 0; i < names.GetSize() && i < numbers.GetSize(); i++)
    {
        CString strText;
        // The visible number is the position in the page list, counted from 1, while the item data
        // holds the page number used for links.
        strText.Format("%i、%s", (int)(i + 1), (LPCSTR)names[i]);
        m_listAvailable.SetItemData(m_listAvailable.AddString(strText), numbers[i]);
        // Linked pages enter the shown list in page order, not in the order of the links, and the
        // break keeps a repeated link from being listed twice.
        for (INT_PTR j = 0; j < links.GetSize(); j++)
            if (links[j] == numbers[i])
            {
                m_listShown.SetItemData(m_listShown.AddString(strText), numbers[i]);
                break;
            }
    }
    RefreshMarks();
}

void CDlgDisplayField::SaveLinkedPages()
{
    if (m_pPages == NULL)
        return;
    CDWordArray links;
    // Hands over the page numbers in the order of the shown list, so moving entries up or down
    // changes the order passed to SetLinks.
    for (int i = 0; i < m_listShown.GetCount(); i++)
        links.Add((DWORD)m_listShown.GetItemData(i));
    m_pPages->SetLinks(links);
}
