/*
 * Lets the user fill four lists with securities and writes them back to a strip object on OK.
 * OnInitDialog looks up each saved key and keeps the StockEntry pointer found as the row's item
 * data. Dropped data, the keyboard wizard and the Add button all lead to AddStock, which works on
 * the list that the focus handlers recorded in m_nCurrentList. OnOK rebuilds the strip's slots
 * from the rows, and RunIndexStripSettings converts the interval between milliseconds and seconds
 * around the modal run.
 */
#include "features/settings/DlgIndexUserDef.h"
#include "base/DragDataParam.h"
#include "base/IndexStripSettings.h"
#include "base/RegisteredMessages.h"
#include "base/StockEntry.h"
#include "features/blocks/DlgSelectStock.h"
#include "features/settings/SettingsRes.h"
#include "fw/DataExchange.h"
#include "market/StockOfKey.h"
#include "pages/KeyboardWizard.h"
#include "pages/PageFrames.h"

namespace {

// A position in these two tables is also the strip's index in m_lists, m_anShow and showIndex, so
// their order must stay the same.
const UINT LIST_IDS[INDEX_STRIP_TICKERS] = {IDC_INDEX_LIST1, IDC_INDEX_LIST2, IDC_INDEX_LIST3, IDC_INDEX_LIST4};
const UINT SHOW_IDS[INDEX_STRIP_TICKERS] = {IDC_INDEX_SHOW1, IDC_INDEX_SHOW2, IDC_INDEX_SHOW3, IDC_INDEX_SHOW4};

int ListIndexOf(UINT nID)
{
    for (int i = 0; i < INDEX_STRIP_TICKERS; i++)
        if (LIST_IDS[i] == nID)
            return i;
    return -1;
}

// Block and user-index market types, and the program's own types from
// 0xF000 on, are no securities a strip can ask quotes for.
bool IsRefusedMarketType(WORD wType)
{
    // The mask drops the low four bits, so 0x1400 to 0x140F are refused while 0x1410 passes. The
    // 0xF000 limit is tested on the full value.
    const WORD wBase = (WORD)(wType & 0xFFF0);
    return wBase == 0x1400 || wBase == 0x1800 || wType >= 0xF000;
}

CString EntryText(const StockEntry* pEntry)
{
    const CString strName = pEntry->GetName();
    return strName.IsEmpty() ? pEntry->GetCode() : strName;
}

} // namespace

IMPLEMENT_DYNAMIC(CDlgIndexUserDef, CPimBaseDialog)

BEGIN_MESSAGE_MAP(CDlgIndexUserDef, CPimBaseDialog)
    ON_REGISTERED_MESSAGE(g_nMsgCompileDragData, OnCompileDragData)
    ON_CONTROL_RANGE(LBN_SETFOCUS, IDC_INDEX_LIST1, IDC_INDEX_LIST4, OnListSetFocus)
    ON_EN_SETFOCUS(IDC_INDEX_INTERVAL, OnIntervalSetFocus)
    ON_WM_SETFOCUS()
    ON_BN_CLICKED(IDC_INDEX_ADD, OnAdd)
    ON_BN_CLICKED(IDC_INDEX_DELETE, OnDelete)
END_MESSAGE_MAP()

CDlgIndexUserDef::CDlgIndexUserDef(CWnd* pParent)
    : CPimBaseDialog(IDD_INDEX_STRIP, pParent), m_pStrip(NULL), m_pnInterval(NULL), m_nCurrentList(-1)
{
    for (int& n : m_anShow)
        n = 0;
}

void CDlgIndexUserDef::DoDataExchange(CDataExchange* pDX)
{
    CPimBaseDialog::DoDataExchange(pDX);
    for (int i = 0; i < INDEX_STRIP_TICKERS; i++)
    {
        DDX_Control(pDX, LIST_IDS[i], m_lists[i]);
        DDX_Check(pDX, SHOW_IDS[i], m_anShow[i]);
    }
    // The edit is exchanged directly with the caller's variable. Without a pointer the field is
    // left out, which also spares it the number check.
    if (m_pnInterval != NULL)
        DDX_Text(pDX, IDC_INDEX_INTERVAL, *m_pnInterval);
}

BOOL CDlgIndexUserDef::OnInitDialog()
{
    if (m_pStrip == NULL)
        m_pStrip = g_pIndexStripSettings;
    CPimBaseDialog::OnInitDialog();
    if (GetActiveChildFrame() == NULL || m_pStrip == NULL)
        return TRUE;
    // Row by row, so that each list holds its strip's entries in order.
    for (int nRow = 0; nRow < INDEX_STRIP_ROWS; nRow++)
        for (int nTicker = 0; nTicker < INDEX_STRIP_TICKERS; nTicker++)
        {
            IndexStripEntry* pSlot = m_pStrip->GetEntry(nTicker, nRow);
            if (pSlot->IsEmpty())
                continue;
            // The slot supplies only the key. The row gets the entry found for it, whose address
            // AddStock later compares to detect duplicates.
            StockEntry* pFound = FindStockByKeyOrCurrent(&pSlot->stock.m_key, FALSE);
            if (pFound != NULL)
                AppendEntry(m_lists[nTicker], pFound);
            else
                pSlot->stock.m_key.wMarketType = 0;
        }
    return TRUE;
}

void CDlgIndexUserDef::AppendEntry(CListBox& list, StockEntry* pEntry)
{
    const int nItem = list.AddString(EntryText(pEntry));
    // The pointer is attached at the index AddString returned, so it stays with its text even in a
    // sorted list. The row only refers to the entry and does not own it.
    if (nItem >= 0)
        list.SetItemDataPtr(nItem, pEntry);
}

// All checks come before a row is given up, so a refused or repeated security never costs the list
// an entry.
BOOL CDlgIndexUserDef::AddStock(const StockKey& key)
{
    if (m_nCurrentList < 0 || GetActiveChildFrame() == NULL)
        return FALSE;
    StockEntry* pEntry = FindStockByKeyOrCurrent(&key, FALSE);
    if (pEntry == NULL)
        return FALSE;
    if (IsRefusedMarketType(pEntry->m_key.wMarketType))
    {
        MessageBox("不是有效的代码，请重新选择！", "提示", MB_OK | MB_ICONINFORMATION);
        return FALSE;
    }
    CListBox& list = m_lists[m_nCurrentList];
    // Only the current list is searched, so the same security may stand in several strips.
    for (int i = 0; i < list.GetCount(); i++)
        if (list.GetItemDataPtr(i) == pEntry)
        {
            list.SetCurSel(i);
            return FALSE;
        }
    if (list.GetCount() >= INDEX_STRIP_ROWS)
    {
        const int nSel = list.GetCurSel();
        // With six rows and row 2 selected, row 2 goes; with no selection, row 5 goes.
        list.DeleteString(nSel >= 0 ? nSel : list.GetCount() - 1);
    }
    AppendEntry(list, pEntry);
    return TRUE;
}

LRESULT CDlgIndexUserDef::OnCompileDragData(WPARAM, LPARAM lParam)
{
    if (lParam == 0)
        return 0;
    AddStock(((const DragDataParam*)lParam)->key);
    return 0;
}

// Moving on to the Add or Delete button does not reset the index, so those buttons still act on
// the list used last. Only the interval edit and the dialog window itself clear it.
void CDlgIndexUserDef::OnListSetFocus(UINT nID)
{
    const int nList = ListIndexOf(nID);
    if (nList >= 0)
        m_nCurrentList = nList;
}

void CDlgIndexUserDef::OnIntervalSetFocus()
{
    m_nCurrentList = -1;
}

void CDlgIndexUserDef::OnSetFocus(CWnd* pOldWnd)
{
    m_nCurrentList = -1;
    CPimBaseDialog::OnSetFocus(pOldWnd);
}

BOOL CDlgIndexUserDef::PreTranslateMessage(MSG* pMsg)
{
    // A code typed into a list opens the keyboard wizard, whose choice
    // comes back as "Compile Drag Data".
    if ((pMsg->message == WM_KEYDOWN || pMsg->message == WM_CHAR) && m_hWnd != NULL)
    {
        CWnd* pFocus = GetFocus();
        // The parent test limits this to the dialog's own lists, since a control elsewhere may
        // have the same id. If no wizard opens, the key goes on to the normal handling.
        if (pFocus != NULL && ListIndexOf((UINT)pFocus->GetDlgCtrlID()) >= 0 && ::GetParent(pFocus->m_hWnd) == m_hWnd &&
            OpenKeyboardWizardForKey(this, pMsg) != NULL)
            return TRUE;
    }
    return CPimBaseDialog::PreTranslateMessage(pMsg);
}

void CDlgIndexUserDef::OnAdd()
{
    if (m_nCurrentList < 0)
        return;
    const int nList = m_nCurrentList;
    StockInfoRecord record;
    CDlgSelectStock dialog(this);
    dialog.m_wMode = SELECTSTOCK_MODE_ONE;
    dialog.m_pRecord = &record;
    if (dialog.DoModal() != IDOK)
        return;
    // The selection dialog took the focus: the list it was opened for.
    m_nCurrentList = nList;
    AddStock(record.key);
}

// Removes only the row; the strip object keeps the security until OK. Deleting the selected row
// leaves no selection, so a second click does nothing until another row is chosen.
void CDlgIndexUserDef::OnDelete()
{
    if (m_nCurrentList < 0)
        return;
    CListBox& list = m_lists[m_nCurrentList];
    const int nSel = list.GetCurSel();
    if (nSel >= 0)
        list.DeleteString(nSel);
}

void CDlgIndexUserDef::OnOK()
{
    // An interval that is not a number fails the exchange, and the dialog stays open with the
    // strip unchanged.
    if (!UpdateData(TRUE))
        return;
    if (m_pStrip != NULL)
    {
        for (int nTicker = 0; nTicker < INDEX_STRIP_TICKERS; nTicker++)
        {
            m_pStrip->showIndex[nTicker] = (BYTE)(m_anShow[nTicker] != 0);
            // All rows are cleared first, so a list that became shorter leaves no old securities
            // behind.
            for (int nRow = 0; nRow < INDEX_STRIP_ROWS; nRow++)
                m_pStrip->GetEntry(nTicker, nRow)->Clear();
            CListBox& list = m_lists[nTicker];
            int nRow = 0;
            // nRow advances only for rows with an entry, so the slots fill without gaps: if the
            // second of three rows is skipped, the others take slots 0 and 1.
            for (int i = 0; i < list.GetCount() && nRow < INDEX_STRIP_ROWS; i++)
            {
                const StockEntry* pEntry = (const StockEntry*)list.GetItemDataPtr(i);
                // GetItemDataPtr reports an error as -1, which must not be used as a pointer.
                if (pEntry == NULL || pEntry == (const StockEntry*)(INT_PTR)-1)
                    continue;
                IndexStripEntry* pSlot = m_pStrip->GetEntry(nTicker, nRow++);
                pSlot->stock.CopyFrom(pEntry);
                memset(pSlot->values, 0, sizeof(pSlot->values));
            }
        }
    }
    // Ends the dialog directly because CDialog::OnOK would run the data exchange again.
    EndDialog(IDOK);
}

int RunIndexStripSettings(CWnd* pParent, IndexStripSettings* pStrip)
{
    if (pStrip == NULL)
        return IDCANCEL;
    CDlgIndexUserDef dialog(pParent);
    dialog.m_pStrip = pStrip;
    // The division drops part seconds: 5500 ms shows as 5, and OK then stores 5000.
    int nSeconds = pStrip->rotateMs / 1000;
    dialog.m_pnInterval = &nSeconds;
    for (int i = 0; i < INDEX_STRIP_TICKERS; i++)
        dialog.m_anShow[i] = pStrip->showIndex[i] != 0;
    const int nResult = (int)dialog.DoModal();
    // Seconds that the milliseconds cannot hold are the longest interval.
    const int nMaxSeconds = 0x7FFFFFFF / 1000;
    // The limit is 2147483 seconds, since one more times 1000 would overflow an int. An entry of
    // 3000000 becomes 2147483000 ms, and a negative one becomes 0.
    if (nResult == IDOK)
        pStrip->rotateMs = (nSeconds < 0 ? 0 : (nSeconds > nMaxSeconds ? nMaxSeconds : nSeconds)) * 1000;
    return nResult;
}
