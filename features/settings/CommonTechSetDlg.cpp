// The frequent indicators page.
#include "features/settings/CommonTechSetDlg.h"
#include "base/Expression.h"
#include "base/FormulaDllMessage.h"
#include "base/FormulaLookups.h"
#include "base/FormulaTable.h"
#include "base/PublicData.h"
#include "base/RegisteredMessages.h"
#include "base/ZizeDavDll.h"
#include "features/settings/SettingsRes.h"
#include "formula/ExpValue.h"
#include "fw/DataExchange.h"
#include <algorithm>
#include <string.h>
#include <vector>

// Lets the user pick and order a set of technical formulas in two list boxes and makes that set
// the frequent list on OK. FillLists builds both lists from the formula tables, and a trailing "*"
// in the list of all stands for membership in the chosen list. MoveIndicator and the button
// handlers change only the list boxes and keep mark and membership in step by comparing row texts.
// Rows carry a pointer to an Entry owned by the page, which leads OnOK from a row back to its
// formula. The formulas are changed in OnOK alone, so Cancel has nothing to undo.
IMPLEMENT_DYNAMIC(CCommonTechSetDlg, CKqPropertyPageBase)

BEGIN_MESSAGE_MAP(CCommonTechSetDlg, CKqPropertyPageBase)
    ON_BN_CLICKED(IDC_SET_IND_ADD, OnAdd)
    ON_BN_CLICKED(IDC_SET_IND_REMOVE, OnRemove)
    ON_BN_CLICKED(IDC_SET_IND_UP, OnUp)
    ON_BN_CLICKED(IDC_SET_IND_DOWN, OnDown)
    ON_BN_CLICKED(IDC_SET_IND_REMOVE_ALL, OnRemoveAll)
    ON_BN_CLICKED(IDC_SET_IND_ADD_ALL, OnAddAll)
    ON_LBN_SELCHANGE(IDC_SET_IND_CHOSEN, OnChosenSelChange)
    ON_LBN_SELCHANGE(IDC_SET_IND_ALL, OnAllSelChange)
    ON_MESSAGE(WM_KQDRAGLIST, OnDragListNotice)
END_MESSAGE_MAP()

namespace {

const char MARK[] = "*";

CExpression* FormulaOf(CValue* pItem)
{
    // The cast gives NULL for a NULL pointer as well as for a value of another class, so raw table
    // entries can be passed in and one test of the result is enough.
    CExpValue* pValue = dynamic_cast<CExpValue*>(pItem);
    return pValue != NULL ? pValue->GetFormula() : NULL;
}

// The text built here is also the identity of a row across both lists, so both have to be filled
// through it. Name "MACD" with full name "ABC" gives "MACD-ABC"; without a full name it is just
// "MACD".
CString EntryText(CExpression* pFormula)
{
    CString str;
    if (!pFormula->GetFullName().IsEmpty())
        str.Format("%s-%s", (LPCSTR)pFormula->GetName(), (LPCSTR)pFormula->GetFullName());
    else
        str = pFormula->GetName();
    return str;
}

CString ListText(CListBox& list, int n)
{
    CString str;
    // An index out of range, LB_ERR included, gives an empty text instead of a failed list box
    // call.
    if (n >= 0 && n < list.GetCount())
        list.GetText(n, str);
    return str;
}

// The formula-management library, when it is there.
CZizeDavDll* FormulaLibrary()
{
    CZizeDavDll* pDll = GetZizeDavDll();
    return pDll != NULL && pDll->IsLoaded() ? pDll : NULL;
}

} // namespace

CCommonTechSetDlg::CCommonTechSetDlg(CWnd* pOwner)
    : CKqPropertyPageBase(IDD_SET_INDICATORS, pOwner), m_nChosenSel(-1)
{
}

CCommonTechSetDlg::~CCommonTechSetDlg()
{
    // Rows are deleted and remade, and an Entry can pass from the chosen list to the list of all.
    // Entries are therefore freed here through m_entries, and not when a row goes away.
    for (INT_PTR i = 0; i < m_entries.GetSize(); i++)
        delete (Entry*)m_entries[i];
}

void CCommonTechSetDlg::DoDataExchange(CDataExchange* pDX)
{
    CKqPropertyPageBase::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_SET_IND_CHOSEN, m_listChosen);
    DDX_Control(pDX, IDC_SET_IND_ALL, m_listAll);
}

BOOL CCommonTechSetDlg::OnInitDialog()
{
    CKqPropertyPageBase::OnInitDialog();
    m_listChosen.SetMode(3);
    m_listAll.SetMode(3);
    FillLists();
    return TRUE;
}

// The Entry is recorded in m_entries before the row is made, so it is freed with the page even if
// the list box refuses the row. The result is the row's index, or a negative list box error.
int CCommonTechSetDlg::AddEntry(CListBox& list, CValue* pItem, const CString& strText, int nAt)
{
    Entry* pEntry = new Entry{pItem, strText};
    m_entries.Add(pEntry);
    const int n = nAt < 0 ? list.AddString(strText) : list.InsertString(nAt, strText);
    if (n >= 0)
        list.SetItemDataPtr(n, pEntry);
    return n;
}

// Compares whole texts with case, unlike the list box's own LB_FINDSTRINGEXACT, which ignores case
// and would take "Ma" for "MA".
int CCommonTechSetDlg::FindExact(CListBox& list, const CString& strText)
{
    for (int i = 0; i < list.GetCount(); i++)
        if (ListText(list, i) == strText)
            return i;
    return LB_ERR;
}

void CCommonTechSetDlg::FillLists()
{
    // This drops the rows only. Entries of an earlier fill stay in m_entries until the page is
    // destroyed.
    m_listChosen.ResetContent();
    m_listAll.ResetContent();
    const CPtrArray* pOrder = CPublicData::GetFormulaTable()->GetOrdered();
    for (INT_PTR i = 0; pOrder != NULL && i < pOrder->GetSize(); i++)
    {
        CValue* pItem = (CValue*)pOrder->GetAt(i);
        if (CExpression* pFormula = FormulaOf(pItem))
            AddEntry(m_listChosen, pItem, EntryText(pFormula));
    }
    if (m_listChosen.GetCount() > 0)
        m_listChosen.SetCurSel(0);

    struct Row
    {
        CString strText;
        CValue* pItem;
    };
    std::vector<Row> rows;
    CFormulaTable* pAll = GetDisplaySettings()->GetFormulaTables(0);
    if (pAll != NULL)
    {
        // GetNextAssoc promises no useful order, so the rows are collected and sorted before the
        // list box gets them. The chosen list above keeps the order of its table instead, because
        // that order is what the user edits.
        POSITION pos = pAll->GetStartPosition();
        while (pos != NULL)
        {
            CString strKey;
            void* p = NULL;
            pAll->GetNextAssoc(pos, strKey, p);
            CExpression* pFormula = FormulaOf((CValue*)p);
            if (pFormula == NULL || pFormula->GetKind() != FORMULA_KIND_TECH)
                continue;
            CString strText = EntryText(pFormula);
            if (pFormula->GetStyle() & FORMULA_STYLE_FREQUENT)
                strText += MARK;
            rows.push_back({strText.Left(63), (CValue*)p});
        }
    }
    // Plain byte order puts "Z" before "a", and Chinese text after ASCII.
    std::sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) {
        return strcmp((LPCSTR)a.strText, (LPCSTR)b.strText) < 0;   // bytes, unsigned by strcmp
    });
    for (const Row& row : rows)
        AddEntry(m_listAll, row.pItem, row.strText);
    UpdateButtons();
}

// The source list decides the direction. From the list of all, the row stays and gets the mark
// while its formula is appended to the chosen list. From the chosen list, the row is removed and
// the mark in the list of all comes off.
void CCommonTechSetDlg::MoveIndicator(CListBox* pList, LPCSTR lpszText)
{
    if (lpszText != NULL && *lpszText != '\0')
        return;
    if (pList == &m_listAll)
    {
        const int nSel = m_listAll.GetCurSel();
        if (nSel == LB_ERR)
            return;
        Entry* pEntry = (Entry*)m_listAll.GetItemDataPtr(nSel);
        CString strText = ListText(m_listAll, nSel);
        // A marked row gives up its mark first. It is then not marked twice, and its text can be
        // compared with the chosen list, whose rows have no mark.
        if (strText.Find('*') >= 0)
            strText = strText.Left(strText.GetLength() - 1);
        // A list box cannot change the text of a row in place. The row is deleted and inserted at
        // the same index, which loses its item data, so the pointer is set again.
        m_listAll.DeleteString(nSel);
        m_listAll.InsertString(nSel, strText + MARK);
        m_listAll.SetItemDataPtr(nSel, pEntry);
        // The selection steps on so that repeated adding walks down the list: with 5 rows, row 2
        // leads to row 3, while row 4 stays selected.
        m_listAll.SetCurSel(nSel + 1 < m_listAll.GetCount() ? nSel + 1 : nSel);
        // The search keeps a formula from being chosen twice; a row found there is only selected.
        int nChosen = FindExact(m_listChosen, strText);
        if (nChosen == LB_ERR)
            nChosen = AddEntry(m_listChosen, pEntry->pItem, strText);
        m_listChosen.SetCurSel(nChosen);
        UpdateButtons();
        return;
    }
    const int nSel = m_listChosen.GetCurSel();
    if (nSel == LB_ERR)
        return;
    const CString strText = ListText(m_listChosen, nSel);
    Entry* pRemoved = (Entry*)m_listChosen.GetItemDataPtr(nSel);
    m_listChosen.DeleteString(nSel);
    const int nCount = m_listChosen.GetCount();
    // nCount is the count after the deletion. With 3 rows, removing row 2 leaves 2 and selects row
    // 1; removing the only row gives -1, which clears the selection.
    m_listChosen.SetCurSel(nSel < nCount ? nSel : nCount - 1);
    const int nAll = FindExact(m_listAll, strText + MARK);
    if (nAll != LB_ERR)
    {
        m_listAll.DeleteString(nAll);
        m_listAll.InsertString(nAll, strText);
        m_listAll.SetItemDataPtr(nAll, pRemoved);
        m_listAll.SetCurSel(nAll);
    }
    UpdateButtons();
}

void CCommonTechSetDlg::UpdateButtons()
{
    const int nSel = m_listChosen.GetCurSel();
    const int nCount = m_listChosen.GetCount();
    GetDlgItem(IDC_SET_IND_DOWN)->EnableWindow(nSel != LB_ERR && nSel < nCount - 1);
    GetDlgItem(IDC_SET_IND_UP)->EnableWindow(nSel != LB_ERR && nSel > 0);
    GetDlgItem(IDC_SET_IND_REMOVE)->EnableWindow(nSel != LB_ERR);
    // A move may have changed marks too, so the state of the add button is worked out again here.
    OnAllSelChange();
}

void CCommonTechSetDlg::OnChosenSelChange()
{
    m_nChosenSel = m_listChosen.GetCurSel();
    UpdateButtons();
}

void CCommonTechSetDlg::OnAllSelChange()
{
    const int nSel = m_listAll.GetCurSel();
    GetDlgItem(IDC_SET_IND_ADD)->EnableWindow(nSel == LB_ERR || ListText(m_listAll, nSel).Find('*') < 0);
}

void CCommonTechSetDlg::OnAdd()
{
    MoveIndicator(&m_listAll);
}

void CCommonTechSetDlg::OnRemove()
{
    MoveIndicator(&m_listChosen);
}

void CCommonTechSetDlg::Swap(int nStep)
{
    const int nSel = m_listChosen.GetCurSel();
    const int nOther = nSel + nStep;
    // LB_ERR is -1, so without a selection a step of 1 would give the valid row 0. That is why the
    // selection has its own test.
    if (nSel == LB_ERR || nOther < 0 || nOther >= m_listChosen.GetCount())
        return;
    const CString strText = ListText(m_listChosen, nSel);
    void* pEntry = m_listChosen.GetItemDataPtr(nSel);
    // Inserting at nOther after the deletion is right in both directions: in A B C, moving A down
    // leaves B C, and inserting at 1 gives B A C.
    m_listChosen.DeleteString(nSel);
    m_listChosen.InsertString(nOther, strText);
    m_listChosen.SetItemDataPtr(nOther, pEntry);
    m_listChosen.SetCurSel(nOther);
    UpdateButtons();
}

void CCommonTechSetDlg::OnUp()
{
    Swap(-1);
}

void CCommonTechSetDlg::OnDown()
{
    Swap(1);
}

void CCommonTechSetDlg::OnRemoveAll()
{
    for (int i = 0; i < m_listChosen.GetCount(); i++)
    {
        const CString strText = ListText(m_listChosen, i);
        // The marks come off while the chosen rows still exist, because their texts are the search
        // keys. Emptying the chosen list first would leave the marks behind.
        const int nAll = FindExact(m_listAll, strText + MARK);
        if (nAll == LB_ERR)
            continue;
        void* pEntry = m_listAll.GetItemDataPtr(nAll);
        m_listAll.DeleteString(nAll);
        m_listAll.InsertString(nAll, strText);
        m_listAll.SetItemDataPtr(nAll, pEntry);
    }
    m_listChosen.ResetContent();
    UpdateButtons();
}

void CCommonTechSetDlg::OnAddAll()
{
    const int nKept = m_listAll.GetCurSel();
    for (int i = 0; i < m_listAll.GetCount(); i++)
    {
        // MoveIndicator works on the selected row and then moves the selection, so it is set anew
        // in each round. Rows already marked keep a single mark.
        m_listAll.SetCurSel(i);
        MoveIndicator(&m_listAll);
    }
    m_listAll.SetCurSel(nKept == LB_ERR ? 0 : nKept);
    UpdateButtons();
}

LRESULT CCommonTechSetDlg::OnDragListNotice(WPARAM wParam, LPARAM)
{
    // The low word of wParam is the kind of notice and the high word the id of the list. A double
    // click does the same as the add or remove button.
    if (LOWORD(wParam) != KQDRAGLIST_DBLCLK)
        return 0;
    const UINT nID = HIWORD(wParam);
    if (nID == IDC_SET_IND_ALL)
        MoveIndicator(&m_listAll);
    else if (nID == IDC_SET_IND_CHOSEN)
        MoveIndicator(&m_listChosen);
    return 0;
}

void CCommonTechSetDlg::OnOK()
{
    if (m_hWnd != NULL)
    {
        CZizeDavDll* pDll = FormulaLibrary();
        CFormulaTable* pCommon = CPublicData::GetFormulaTable();
        const CPtrArray* pOrder = pCommon->GetOrdered();
        for (INT_PTR i = 0; pOrder != NULL && i < pOrder->GetSize(); i++)
        {
            CExpression* pFormula = FormulaOf((CValue*)pOrder->GetAt(i));
            if (pFormula == NULL || pFormula->GetKind() != FORMULA_KIND_TECH)
                continue;
            // The bit comes off the formulas of the old list before the chosen ones get it, so a
            // formula taken out on the page ends up without it.
            pFormula->RemoveStyle(FORMULA_STYLE_FREQUENT);
            if (pDll != NULL)
                pDll->OnMessage(g_nMsgCompileDragData, 4106, (LPARAM)pFormula);
        }
        // The list is emptied first and then refilled row by row, which makes the order on the
        // page the order of the frequent list.
        UpdateBottomIndicatorList(NULL, 0, 0, BOTTOM_LIST_CLEAR);
        for (int i = 0; i < m_listChosen.GetCount(); i++)
        {
            Entry* pEntry = (Entry*)m_listChosen.GetItemDataPtr(i);
            CExpression* pFormula = pEntry != NULL ? FormulaOf(pEntry->pItem) : NULL;
            if (pFormula == NULL)
                continue;
            pFormula->AddStyle(FORMULA_STYLE_FREQUENT);
            if (pDll != NULL)
                pDll->OnMessage(g_nMsgCompileDragData, 4106, (LPARAM)pFormula);
            UpdateBottomIndicatorList(pEntry->pItem, 0, 0, BOTTOM_LIST_ADD);
        }
        if (pDll != NULL)
        {
            FormulaDllMessage message;
            message.Clear();
            message.wCode = 8192;
            pDll->OpenExpress(0, &message);
        }
    }
    CKqPropertyPageBase::OnOK();
}

void CCommonTechSetDlg::OnCancel()
{
    CKqPropertyPageBase::OnCancel();
}
