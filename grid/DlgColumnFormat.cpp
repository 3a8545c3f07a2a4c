/*
 * Runs the dialog that edits the display properties of catalogue columns. Each list row carries a
 * column id: ShowField unpacks that column's entry into the controls, ApplyToProperty packs the
 * controls back into it, and ApplyField also writes it to the file. Edits are applied when the
 * selection or group changes and on OK, so columns visited earlier are already stored when the
 * dialog is cancelled. In all-fields mode one set of controls is applied to every listed column,
 * and a type, decoration or colour without a choice keeps each column's own.
 */
#include "grid/DlgColumnFormat.h"
#include "grid/DlgDisplayField.h"
#include "grid/ColumnCatalogue.h"
#include "grid/GridDialogsRes.h"
#include "grid/GridItemInfo.h"
#include "base/PublicData.h"
#include "fw/DataExchange.h"
#include <stdlib.h>
#include <string.h>

IMPLEMENT_DYNAMIC(CDlgColumnFormat, CPimBaseDialog)

BEGIN_MESSAGE_MAP(CDlgColumnFormat, CPimBaseDialog)
    ON_LBN_SELCHANGE(IDC_DF_AVAILABLE, OnFieldChange)
    ON_LBN_SELCANCEL(IDC_DF_AVAILABLE, OnFieldCancel)
    ON_CBN_SELCHANGE(IDC_DF_GROUP, OnGroupChange)
    ON_EN_CHANGE(IDC_CF_TITLE, OnTitleChange)
    ON_CBN_SELCHANGE(IDC_CF_TYPE, OnTypeChange)
    ON_BN_CLICKED(IDC_CF_ALL_FIELDS, OnAllFields)
    ON_MESSAGE(WM_KQDRAGLIST, OnDragListNotify)
END_MESSAGE_MAP()

namespace {

const char* const kTypeTexts[] = {"１、字符型", "２、数字或整型", "３、浮点型", "４、日期型",
                                  "５、备注型", "６、横向绘图", "７、纵向绘图", "８、图文结合"};
// Runs parallel to kTypeTexts: the row in the combo is the index here. The last three share
// 0x8000000, so that bit alone cannot tell them apart.
const DWORD kTypeBits[] = {0x10000, 0x20000, 0x40000, 0x80000, 0x100000, 0x2000000 | 0x8000000,
                           0x4000000 | 0x8000000, 0x8000000};
const char* const kDecorationTexts[] = {"１、自动", "２、上下箭头", "３、下划线（小数表达法）", "４、＋－符号",
                                        "５、上下箭头和下划线（小数）组合", "６、＋－符号和下划线（小数）组合"};
// Parallel to kDecorationTexts. The last two are combinations: 0x600 is 0x200 with 0x400, and
// 0xC00 is 0x400 with 0x800.
const DWORD kDecorationBits[] = {0x100, 0x200, 0x400, 0x800, 0x600, 0xC00};

// Alignment words: bit 0 centred, bit 1 right.
int AlignIndexOf(DWORD dwWord)
{
    // The right bit is tested first, so a word with both bits, such as 0x27, counts as right
    // aligned.
    return (dwWord & DT_RIGHT) ? 2 : (dwWord & DT_CENTER) ? 1 : 0;
}

// Centre and right each set their own bit and clear the other, so 0x26 with index 1 becomes 0x25.
// Left has no bit of its own. In all-fields mode an index of -1, no choice made, leaves the word
// as it is.
void ApplyAlign(DWORD& dwWord, int nIndex, BOOL bAllFields)
{
    if (nIndex == 1)
        dwWord = (dwWord | DT_CENTER) & ~(DWORD)DT_RIGHT;
    else if (nIndex == 2)
        dwWord = (dwWord | DT_RIGHT) & ~(DWORD)DT_CENTER;
    else if (!(bAllFields && dwWord != 0))
        dwWord &= ~(DWORD)(DT_CENTER | DT_RIGHT);
}

} // namespace

// The -1 values leave the radio groups and the decoration without a choice until ShowField sets
// them. A null m_pGridColumns means that the dialog works on the catalogue's groups, not on the
// columns of one grid.
CDlgColumnFormat::CDlgColumnFormat(CWnd* pParent)
    : CPimBaseDialog(IDD_COLUMN_FORMAT, pParent), m_pGridColumns(NULL), m_nWidthMode(-1), m_nTitleAlign(-1),
      m_nTextAlign(-1), m_bFixed(0), m_bSameColor(0), m_nDecoration(-1), m_bAbsolute(0), m_bAllFields(0),
      m_pColorEntries(NULL), m_nColorEntries(0)
{
    m_listFields.SetMode(2);
}

CDlgColumnFormat::~CDlgColumnFormat()
{
    delete[] m_pColorEntries;
}

int CDlgColumnFormat::TypeIndexOf(DWORD dwFlags)
{
    // The five plain types have a bit each, and the lowest one set wins.
    for (int i = 0; i < 5; i++)
        if (dwFlags & kTypeBits[i])
            return i;
    // Tested by the drawing bit alone, as 0x8000000 also belongs to the other two: 0xA000000 gives
    // 5, 0xC000000 gives 6, and 0x8000000 by itself gives 7.
    if (dwFlags & 0x2000000)
        return 5;
    if (dwFlags & 0x4000000)
        return 6;
    return 7;
}

DWORD CDlgColumnFormat::TypeBitsOf(int nIndex)
{
    // An index without a choice, such as -1, gives no bits.
    return nIndex >= 0 && nIndex < 8 ? kTypeBits[nIndex] : 0;
}

// Turns the decoration bits back into a row of kDecorationTexts. 0x100 outranks the others; after
// that single bits are tested before combinations.
int CDlgColumnFormat::DecorationIndexOf(DWORD dwFlags)
{
    const bool b2 = (dwFlags & 0x200) != 0, b4 = (dwFlags & 0x400) != 0, b8 = (dwFlags & 0x800) != 0;
    if (dwFlags & 0x100)
        return 0;
    if (b2 && !b4 && !b8)
        return 1;
    if (b4 && !b2 && !b8)
        return 2;
    if (b8 && !b2 && !b4)
        return 3;
    // Single bits have returned above, so this is 0x200 together with 0x400.
    if ((b2 || b4) && !b8)
        return 4;
    return 5;
}

DWORD CDlgColumnFormat::DecorationBitsOf(int nIndex)
{
    return nIndex >= 0 && nIndex < 6 ? kDecorationBits[nIndex] : 0;
}

// The type and colour combos are bound as controls only. Their choices are not carried by
// UpdateData: ShowField sets them and ApplyToProperty reads them directly.
void CDlgColumnFormat::DoDataExchange(CDataExchange* pDX)
{
    CPimBaseDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_CF_ABSOLUTE, m_checkAbsolute);
    DDX_Control(pDX, IDC_CF_TYPE, m_comboType);
    DDX_Control(pDX, IDC_CF_COLOR, m_comboColor);
    DDX_Control(pDX, IDC_DF_GROUP, m_comboGroup);
    DDX_Control(pDX, IDC_DF_AVAILABLE, m_listFields);
    DDX_Text(pDX, IDC_CF_TITLE, m_strTitle);
    DDX_Text(pDX, IDC_CF_WIDTH, m_strWidth);
    DDX_Radio(pDX, IDC_CF_WIDTH_CHARS, m_nWidthMode);
    DDX_Radio(pDX, IDC_CF_TITLE_LEFT, m_nTitleAlign);
    DDX_Radio(pDX, IDC_CF_TEXT_LEFT, m_nTextAlign);
    DDX_Check(pDX, IDC_CF_FIXED, m_bFixed);
    DDX_Check(pDX, IDC_CF_SAME_COLOR, m_bSameColor);
    DDX_CBIndex(pDX, IDC_CF_DECORATION, m_nDecoration);
    DDX_Check(pDX, IDC_CF_ABSOLUTE, m_bAbsolute);
    DDX_Check(pDX, IDC_CF_ALL_FIELDS, m_bAllFields);
}

void CDlgColumnFormat::FillColorCombo()
{
    CPtrArray* pColors = GetDisplaySettings()->GetColorList();
    delete[] m_pColorEntries;
    // One more than the settings hold, for the automatic entry at index 0.
    m_nColorEntries = (int)pColors->GetSize() + 1;
    m_pColorEntries = new ColorEntry[m_nColorEntries];
    // Zeroing ends every name that strncpy cuts short and leaves the automatic entry without an
    // item, which is how ApplyToProperty recognises it.
    memset(m_pColorEntries, 0, sizeof(ColorEntry) * m_nColorEntries);
    m_pColorEntries[0].nId = -1;
    strncpy(m_pColorEntries[0].szName, "自动", sizeof(m_pColorEntries[0].szName) - 1);
    m_comboColor.ResetContent();
    // The combo's rows point into the array, so it has to live until the combo is filled again or
    // the dialog object goes. AddString returns the row used, so the pointer lands on the right
    // one even in a sorted combo.
    m_comboColor.SetItemDataPtr(m_comboColor.AddString(m_pColorEntries[0].szName), &m_pColorEntries[0]);
    int n = 1;
    for (INT_PTR i = 0; i < pColors->GetSize(); i++)
    {
        LineStyleItem* pItem = (LineStyleItem*)pColors->GetAt(i);
        if (pItem == NULL)
            continue;
        // Null items are skipped, so n can fall behind i and the filled entries stay together.
        ColorEntry& entry = m_pColorEntries[n++];
        entry.nId = pItem->m_nKind;
        strncpy(entry.szName, pItem->m_strName, sizeof(entry.szName) - 1);
        entry.pItem = pItem;
        m_comboColor.SetItemDataPtr(m_comboColor.AddString(entry.szName), &entry);
    }
}

BOOL CDlgColumnFormat::OnInitDialog()
{
    CPimBaseDialog::OnInitDialog();
    // The lists below take their columns from the catalogue; if it is already built this does
    // nothing.
    BuildColumnCatalogue();
    for (const char* psz : kTypeTexts)
        m_comboType.AddString(psz);
    if (CComboBox* pDecoration = (CComboBox*)GetDlgItem(IDC_CF_DECORATION))
        for (const char* psz : kDecorationTexts)
            ::SendMessageA(pDecoration->m_hWnd, CB_ADDSTRING, 0, (LPARAM)psz);
    FillColorCombo();
    // With a grid's columns given, the list shows those and the group choice is locked; otherwise
    // the chosen group fills it.
    if (m_pGridColumns != NULL)
    {
        m_comboGroup.EnableWindow(FALSE);
        CDlgDisplayField::FillFieldList(FIELDLIST_GRID, m_listFields, NULL, NULL, m_strField, m_pGridColumns);
    }
    else
    {
        m_comboGroup.EnableWindow(TRUE);
        CDlgDisplayField::FillColumnGroupCombo(CStringArray(), m_comboGroup, m_strGroup);
        CDlgDisplayField::FillFieldList(FIELDLIST_GROUP, m_listFields, m_strGroup, NULL, m_strField);
    }
    if (m_listFields.GetCount() > 0)
        ShowField(-1);
    return TRUE;
}

// An index of -1 means the selected row, or in all-fields mode no single column, in which case the
// choices are blanked.
void CDlgColumnFormat::ShowField(int nIndex)
{
    if (m_bAllFields && nIndex == -1)
    {
        m_strTitle.Empty();
        m_nWidthMode = m_nTitleAlign = m_nTextAlign = -1;
        m_bFixed = m_bSameColor = m_bAbsolute = 0;
        m_nDecoration = -1;
        UpdateData(FALSE);
        m_comboType.SetCurSel(-1);
        m_comboColor.SetCurSel(-1);
        return;
    }
    const int n = nIndex >= 0 ? nIndex : m_listFields.GetCurSel();
    ColProperty* pProperty = n >= 0 ? GetColProperty((WORD)m_listFields.GetItemData(n)) : NULL;
    if (pProperty == NULL)
        return;
    m_strTitle = pProperty->m_strTitle;
    const DWORD dwFlags = pProperty->m_dwColumnMask;
    int nType = -1;
    // An unset word has every bit on and would read as all options chosen, so it is shown as no
    // options, automatic decoration and no type.
    if (dwFlags == (DWORD)-1)
    {
        m_bFixed = m_bSameColor = m_bAbsolute = 0;
        m_checkAbsolute.EnableWindow(TRUE);
        m_nDecoration = 0;
    }
    else
    {
        m_bSameColor = (dwFlags & COLFMT_SAME_COLOR) != 0;
        m_bFixed = (dwFlags & COLFMT_FIXED) != 0;
        m_bAbsolute = (dwFlags & COLFMT_ABSOLUTE_SORT) != 0;
        m_nWidthMode = (dwFlags & COLFMT_BEST_FIT) ? 1 : 0;
        // Enabled for the two number types, and also when the option is already on, so that it can
        // be switched off.
        m_checkAbsolute.EnableWindow((dwFlags & (COLFMT_ABSOLUTE_SORT | 0x20000 | 0x40000)) != 0);
        nType = TypeIndexOf(dwFlags);
        m_nDecoration = DecorationIndexOf(dwFlags);
    }
    m_strWidth.Format("%i", (int)pProperty->m_cSavedWidth);
    m_nTitleAlign = AlignIndexOf((DWORD)pProperty->m_nColumnFormat);
    m_nTextAlign = AlignIndexOf(pProperty->m_dwCellFormat);
    UpdateData(FALSE);
    // Set by hand, as UpdateData does not carry this combo.
    m_comboType.SetCurSel(nType);
    int nColor = 0;
    // Starts at 1, past the automatic entry. The row is then found by name, because the combo's
    // order need not match the array's; without a match row 0 is chosen.
    for (int i = 1; i < m_nColorEntries; i++)
        if (m_pColorEntries[i].nId == (short)pProperty->m_nColorId)
        {
            nColor = m_comboColor.FindStringExact(-1, m_pColorEntries[i].szName);
            break;
        }
    m_comboColor.SetCurSel(nColor >= 0 ? nColor : 0);
}

// Works from the dialog's members, so UpdateData(TRUE) must come before it; type and colour are
// read from their combos. Changes the entry only, and ApplyField does the writing.
void CDlgColumnFormat::ApplyToProperty(ColProperty* pProperty)
{
    // One title is not spread over all columns, and an empty one keeps the old title.
    if (!m_bAllFields && !m_strTitle.IsEmpty())
        pProperty->m_strTitle = m_strTitle;
    // A word never set starts from its item-mask bits only, which the
    // heading items read from the same word.
    DWORD dwFlags = pProperty->m_dwColumnMask == (DWORD)-1 ? (DWORD)GVIF_DEFAULT : pProperty->m_dwColumnMask;
    if (m_nWidthMode != 0)
        dwFlags |= COLFMT_BEST_FIT;
    else
        dwFlags &= ~(DWORD)COLFMT_BEST_FIT;
    if (!m_strWidth.IsEmpty())
        pProperty->m_cWidth = (signed char)atoi(m_strWidth);
    dwFlags = m_bFixed ? dwFlags | COLFMT_FIXED : dwFlags & ~(DWORD)COLFMT_FIXED;
    dwFlags = m_bSameColor ? dwFlags | COLFMT_SAME_COLOR : dwFlags & ~(DWORD)COLFMT_SAME_COLOR;
    dwFlags = m_bAbsolute ? dwFlags | COLFMT_ABSOLUTE_SORT : dwFlags & ~(DWORD)COLFMT_ABSOLUTE_SORT;
    const int nType = m_comboType.GetCurSel();
    // The old type bits are cleared first so that only the new type remains. Without a choice the
    // column keeps its type; the decoration below works the same way.
    if (nType >= 0)
        dwFlags = (dwFlags & ~(DWORD)COLFMT_TYPE_BITS) | TypeBitsOf(nType);
    if (m_nDecoration >= 0)
        dwFlags = (dwFlags & ~(DWORD)COLFMT_DECORATION_BITS) | DecorationBitsOf(m_nDecoration);
    pProperty->m_dwColumnMask = dwFlags;
    const int nColor = m_comboColor.GetCurSel();
    if (nColor >= 0)
    {
        const ColorEntry* pEntry = (const ColorEntry*)m_comboColor.GetItemDataPtr(nColor);
        // The automatic entry has no item, so for a single column it is stored as colour id -1.
        if (pEntry != NULL && pEntry->pItem != NULL)
            pProperty->m_nColorId = pEntry->nId;
        else if (!m_bAllFields)
            pProperty->m_nColorId = -1;
    }
    // ApplyAlign takes a DWORD by reference while this word is a long, hence the copy there and
    // back. The cell format is a DWORD and is changed in place.
    DWORD dwTitle = (DWORD)pProperty->m_nColumnFormat;
    ApplyAlign(dwTitle, m_nTitleAlign, m_bAllFields);
    pProperty->m_nColumnFormat = (long)dwTitle;
    ApplyAlign(pProperty->m_dwCellFormat, m_nTextAlign, m_bAllFields);
}

void CDlgColumnFormat::ApplyField(int nIndex)
{
    // Calls itself once per row with a real index, so it goes no deeper than one level. Each of
    // those calls writes its own column to the file.
    if (m_bAllFields && nIndex == -1)
    {
        for (int i = 0; i < m_listFields.GetCount(); i++)
            ApplyField(i);
        return;
    }
    // Without a selection, or when the id has no entry, nothing is changed or written.
    const int n = nIndex >= 0 ? nIndex : m_listFields.GetCurSel();
    const WORD wId = n >= 0 ? (WORD)m_listFields.GetItemData(n) : 0;
    ColProperty* pProperty = n >= 0 ? GetColProperty(wId) : NULL;
    if (pProperty == NULL)
        return;
    ApplyToProperty(pProperty);
    WriteColProperty(wId, pProperty);
}

// Only loads the newly chosen column; the edits of the row being left are applied in
// OnDragListNotify. OnAllFields calls it too, to blank or refill the controls and lock the title
// and group.
void CDlgColumnFormat::OnFieldChange()
{
    UpdateData(TRUE);
    if (CWnd* pTitle = GetDlgItem(IDC_CF_TITLE))
        pTitle->EnableWindow(!m_bAllFields);
    m_comboGroup.EnableWindow(!m_bAllFields && m_pGridColumns == NULL);
    ShowField(-1);
}

// Losing the selection stores the edits as a change of row would.
void CDlgColumnFormat::OnFieldCancel()
{
    UpdateData(TRUE);
    ApplyField(-1);
}

void CDlgColumnFormat::OnGroupChange()
{
    UpdateData(TRUE);
    // Must come before the list is refilled, because the selected row still holds the id of the
    // column that was edited.
    ApplyField(-1);
    CString strGroup;
    const int nSel = m_comboGroup.GetCurSel();
    if (nSel >= 0)
        m_comboGroup.GetLBText(nSel, strGroup);
    m_strGroup = strGroup;
    CDlgDisplayField::FillFieldList(FIELDLIST_GROUP, m_listFields, strGroup, NULL, NULL);
    ShowField(-1);
}

// Keeps the list row in step with the typed title. The entry itself gets the title only when the
// edits are applied.
void CDlgColumnFormat::OnTitleChange()
{
    UpdateData(TRUE);
    const int nSel = m_listFields.GetCurSel();
    if (nSel < 0 || m_bAllFields)
        return;
    // The row is replaced, since a list box cannot change a row's text in place. Its id is read
    // first because it goes with the old row.
    const DWORD_PTR dwData = m_listFields.GetItemData(nSel);
    m_listFields.DeleteString(nSel);
    const int n = m_listFields.InsertString(nSel, m_strTitle);
    m_listFields.SetItemData(n, dwData);
    m_listFields.SetCurSel(n);
}

void CDlgColumnFormat::OnTypeChange()
{
    const int nType = m_comboType.GetCurSel();
    // Off without a choice and for the text and date types, rows 0 and 3.
    m_checkAbsolute.EnableWindow(nType >= 0 && nType != 0 && nType != 3);
}

void CDlgColumnFormat::OnAllFields()
{
    UpdateData(TRUE);
    m_listFields.EnableWindow(!m_bAllFields);
    // The captions change because OK then saves without closing, which leaves the other button to
    // close the dialog.
    if (CWnd* pOk = GetDlgItem(IDOK))
        pOk->SetWindowText(m_bAllFields ? "保存" : "确定");
    if (CWnd* pCancel = GetDlgItem(IDCANCEL))
        pCancel->SetWindowText(m_bAllFields ? "关闭" : "取消");
    OnFieldChange();
}

LRESULT CDlgColumnFormat::OnDragListNotify(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(wParam) == KQDRAGLIST_SELCHANGING)
    {
        UpdateData(TRUE);
        // The controls still hold the edits of the row given in lParam, so they are stored before
        // ShowField overwrites them.
        ApplyField((int)lParam);
    }
    return 0;
}

void CDlgColumnFormat::OnOK()
{
    UpdateData(TRUE);
    ApplyField(-1);
    // In all-fields mode the dialog stays open after saving.
    if (!m_bAllFields)
        CPimBaseDialog::OnOK();
}

void CDlgColumnFormat::OnCancel()
{
    // In all-fields mode closing also saves. For a single column the pending edits are dropped,
    // while columns applied earlier keep their new values.
    if (m_bAllFields)
    {
        UpdateData(TRUE);
        ApplyField(-1);
    }
    CPimBaseDialog::OnCancel();
}
