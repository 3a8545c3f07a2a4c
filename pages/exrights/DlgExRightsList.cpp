/*
 * Shows and edits the ex-rights events of one security, either in a modal dialog with a list of
 * securities or in one shared modeless window without it. ShowStock fills the event rows, and each
 * row's item data points at the live ExRightsRecord, not at a copy. Adding, modifying, deleting
 * and ticking therefore change the stored events themselves and then tell the active chart frame
 * through NotifyFrame. Because of these pointers, a row has to go before its record is freed.
 * Ticks, double clicks and keyboard wizard choices arrive in one registered message handler.
 */
#include "pages/exrights/DlgExRightsList.h"
#include "pages/exrights/DlgExRightsRecord.h"
#include "pages/exrights/ExRightsRes.h"
#include "base/RegisteredMessages.h"
#include "base/StockEntry.h"
#include "base/DragDataParam.h"
#include "market/StockOfKey.h"
#include "controls/PimFileDialogBase.h"
#include "datastore/ExRightsMap.h"
#include "datastore/FinanceMap.h"
#include "market/MarketTables.h"
#include "pages/KeyboardWizard.h"
#include "pages/KqChildFrame.h"
#include "pages/PageFrames.h"

namespace {

struct Column
{
    const char* pszTitle;
    int nWidth;
};
const WPARAM WIZARD_CHOICE_STOCK = 4096;

const Column COLUMNS[] = {{"除权日", 87}, {"送股", 48}, {"配股", 48}, {"配股价", 48}, {"红利", 48}};

// The open or save dialog of a data file ("引入数据" / "输出数据"): the path
// gives the proposed name and takes the chosen one. IDOK or IDCANCEL.
int AskDataFileName(CWnd* pParent, BOOL bOpen, CString& strPath, LPCSTR lpszFilter, LPCSTR lpszExtension)
{
    CPimFileDialogBase dialog(bOpen, lpszExtension, strPath, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, lpszFilter,
                              pParent);
    dialog.m_ofn.lpstrTitle = bOpen ? "引入数据" : "输出数据";
    const int nResult = (int)dialog.DoModal();
    if (nResult == IDOK)
        strPath = dialog.GetPathName();
    return nResult;
}

// The securities of the list of mode 1: the stock entries of the
// Shanghai and Shenzhen tables, without the exchange groups of kind 0
// and 0xE.
bool IsListedStock(const StockEntry* pEntry)
{
    const WORD w = pEntry->m_key.wMarketType;
    // For example, 0x1101 passes, 0x2101 fails on the first digit, and 0x1100 and 0x110E fail on
    // the last, while 0x1000 passes because its second digit is 0.
    if ((w & 0xF000) != 0x1000)
        return false;
    const WORD wKind = w & 0x000F;
    return !((w & 0x0F00) != 0 && (wKind == 0 || wKind == 0xE));
}

} // namespace

// The one modeless window: null until it is first created, then kept and reused, since closing it
// only hides it.
CDlgExRightsList* CDlgExRightsList::s_pAdvanced = NULL;

BEGIN_MESSAGE_MAP(CDlgExRightsList, CPimBaseDialog)
    ON_BN_CLICKED(IDC_EXRIGHTS_ADD, OnAdd)
    ON_BN_CLICKED(IDC_EXRIGHTS_MODIFY, OnModify)
    ON_BN_CLICKED(IDC_EXRIGHTS_DELETE, OnDelete)
    ON_BN_CLICKED(IDC_EXRIGHTS_IMPORT, OnImportExRights)
    ON_BN_CLICKED(IDC_EXRIGHTS_FINANCE_IMPORT, OnImportFinance)
    ON_NOTIFY(LVN_ITEMCHANGED, IDC_EXRIGHTS_STOCKS, OnStockChanged)
    ON_REGISTERED_MESSAGE(g_nMsgCompileDragData, OnCompileDragData)
END_MESSAGE_MAP()

CDlgExRightsList::CDlgExRightsList(CWnd* pParent, int nMode, StockEntry* pStock)
    : CPimBaseDialog(IDD_EXRIGHTS_LIST, pParent), m_nMode(nMode), m_pStock(pStock), m_bControlsMade(FALSE)
{
}

// Mode 1 returns null after the modal dialog has closed, so null is no failure there; for another
// mode it means that the window could not be created.
CDlgExRightsList* CDlgExRightsList::Open(CWnd* pParent, StockEntry* pStock, int nMode)
{
    if (nMode == 1)
    {
        CDlgExRightsList dialog(pParent, 1, pStock);
        dialog.DoModal();
        return NULL;
    }
    if (s_pAdvanced == NULL)
    {
        // Owned by the main window: it stays over the charts it changes.
        CWnd* pOwner = pParent != NULL ? pParent->GetTopLevelParent() : NULL;
        if (pOwner == NULL)
            pOwner = pParent;
        CDlgExRightsList* pDialog = new CDlgExRightsList(pOwner, 0, pStock);
        if (!pDialog->Create(IDD_EXRIGHTS_LIST, pOwner))
        {
            delete pDialog;
            return NULL;
        }
        pDialog->SetWindowText("高级复权");
        s_pAdvanced = pDialog;
    }
    s_pAdvanced->ShowStock(pStock);
    s_pAdvanced->ShowWindow(SW_SHOW);
    s_pAdvanced->SetForegroundWindow();
    return s_pAdvanced;
}

CString CDlgExRightsList::ValueText(double dValue)
{
    return CDlgExRightsRecord::FormatValue(dValue);
}

void CDlgExRightsList::DoDataExchange(CDataExchange* pDX)
{
    CPimBaseDialog::DoDataExchange(pDX);
    // The exchange can run more than once, but a control may be attached to its member only once.
    if (!m_bControlsMade)
    {
        DDX_Control(pDX, IDC_EXRIGHTS_EVENTS, m_events);
        DDX_Control(pDX, IDC_EXRIGHTS_STOCKS, m_stocks);
        m_bControlsMade = TRUE;
    }
}

BOOL CDlgExRightsList::OnInitDialog()
{
    CPimBaseDialog::OnInitDialog();
    m_events.SetListType(LISTKIND_CHECK_ICON);
    m_events.SetExtendedStyle(m_events.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
    for (int i = 0; i < (int)(sizeof(COLUMNS) / sizeof(COLUMNS[0])); ++i)
        m_events.InsertColumn(i, COLUMNS[i].pszTitle, LVCFMT_RIGHT, COLUMNS[i].nWidth);
    if (m_nMode == 1)
    {
        m_stocks.InsertColumn(0, "", LVCFMT_LEFT, 100);
        CPtrArray stocks;
        GetStocksOfClass(&stocks, 0x1000);
        int nRow = 0;
        for (INT_PTR i = 0; i < stocks.GetSize(); ++i)
        {
            StockEntry* pEntry = (StockEntry*)stocks[i];
            if (pEntry == NULL || !IsListedStock(pEntry))
                continue;
            const int nAt = m_stocks.InsertItem(nRow++, pEntry->GetName());
            // The pointer in the item data links rows and securities both ways: ShowStock searches
            // by it, and OnStockChanged reads it.
            m_stocks.SetItemData(nAt, (DWORD_PTR)pEntry);
        }
        if (m_pStock == NULL && m_stocks.GetItemCount() > 0)
            m_pStock = (StockEntry*)m_stocks.GetItemData(0);
    }
    else
    {
        // The events take the room of both lists.
        CRect events, stocks;
        m_events.GetWindowRect(&events);
        m_stocks.GetWindowRect(&stocks);
        events.UnionRect(&events, &stocks);
        ScreenToClient(&events);
        m_events.MoveWindow(&events);
        m_stocks.ShowWindow(SW_HIDE);
    }
    ShowStock(m_pStock);
    CenterWindow();
    return TRUE;
}

void CDlgExRightsList::FillRow(int nRow, const ExRightsRecord* pRecord)
{
    CString strDate;
    // The date is one decimal number, year first: 20240615 gives 2024 from the division by 10000,
    // 6 from 202406 % 100 and 15 from the last two digits, shown as 2024/06/15.
    strDate.Format("%04d/%02d/%02d", (int)(pRecord->lDate / 10000), (int)(pRecord->lDate / 100 % 100),
                   (int)(pRecord->lDate % 100));
    m_events.SetItemText(nRow, 0, strDate);
    // Bonus, rights and dividend are shown at ten times the stored value, the rights price as
    // stored: a stored bonus of 0.5 is formatted as 5.
    m_events.SetItemText(nRow, 1, ValueText((double)pRecord->fBonus * 10));
    m_events.SetItemText(nRow, 2, ValueText((double)pRecord->fRights * 10));
    m_events.SetItemText(nRow, 3, ValueText((double)pRecord->fRightsPrice));
    m_events.SetItemText(nRow, 4, ValueText((double)pRecord->fDividend * 10));
    LVITEM item = {};
    item.mask = LVIF_IMAGE;
    item.iItem = nRow;
    // The image is the tick: 1 for an event whose bKind is 1, otherwise 0. OnCompileDragData turns
    // it back into bKind.
    item.iImage = pRecord->bKind == 1 ? 1 : 0;
    m_events.SetItem(&item);
}

void CDlgExRightsList::InsertRow(int nRow, ExRightsRecord* pRecord)
{
    const int nAt = m_events.InsertItem(nRow, "");
    m_events.SetItemData(nAt, (DWORD_PTR)pRecord);
    FillRow(nAt, pRecord);
}

void CDlgExRightsList::ShowStock(StockEntry* pStock)
{
    m_events.DeleteAllItems();
    // Must be set before a row is selected below. That selection raises OnStockChanged, which
    // ignores an entry equal to m_pStock and would otherwise call ShowStock again from inside this
    // call.
    m_pStock = pStock;
    if (pStock == NULL)
        return;
    SetDlgItemText(IDC_EXRIGHTS_NAME, pStock->GetName());
    if (m_nMode == 1)
        for (int i = 0; i < m_stocks.GetItemCount(); ++i)
            if ((StockEntry*)m_stocks.GetItemData(i) == pStock)
            {
                m_stocks.SetItemState(i, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
                m_stocks.EnsureVisible(i, FALSE);
                break;
            }
    CPtrArray events;
    GetExRightsRecords(&pStock->m_key, events);
    for (INT_PTR i = 0; i < events.GetSize(); ++i)
        InsertRow((int)i, (ExRightsRecord*)events[i]);
}

int CDlgExRightsList::SelectedRow() const
{
    return m_events.m_hWnd != NULL ? m_events.GetNextItem(-1, LVNI_SELECTED) : -1;
}

CPtrArray* CDlgExRightsList::EventArray() const
{
    return m_pStock != NULL ? GetOrAddExRightsArray(&m_pStock->m_key) : NULL;
}

void CDlgExRightsList::NotifyFrame(LPARAM lParam)
{
    CKqChildFrame* pFrame = GetActiveChildFrame();
    // SendMessage returns only when the frame has handled the message, so lParam may point at a
    // local variable of the caller, as it does after an import. It carries the record for an
    // added, changed or ticked event and the array after a deletion. Without an active frame
    // nothing is sent.
    if (pFrame != NULL && pFrame->m_hWnd != NULL)
        pFrame->SendMessage(g_nMsgCompileUpdateData, g_nMsgCompileUpdateData, lParam);
}

void CDlgExRightsList::OnAdd()
{
    CPtrArray* pEvents = EventArray();
    if (pEvents == NULL)
        return;
    CDlgExRightsRecord editor(this, EXRIGHTS_EDIT_ADD);
    editor.m_record.bKind = 1;
    if (editor.DoModal() != IDOK || editor.m_record.lDate == 0)
        return;
    // nAt starts at the end and moves once, to the first later event, while the loop runs on to
    // look for the same date. With events 20200110 and 20220110, adding 20210110 gives 1, and
    // adding 20230110 gives 2, an append.
    INT_PTR nAt = pEvents->GetSize();
    for (INT_PTR i = 0; i < pEvents->GetSize(); ++i)
    {
        const ExRightsRecord* pEvent = (const ExRightsRecord*)pEvents->GetAt(i);
        if (pEvent->lDate == editor.m_record.lDate)
            return;   // one event a day
        if (pEvent->lDate > editor.m_record.lDate && nAt == pEvents->GetSize())
            nAt = i;
    }
    ExRightsRecord* pRecord = new ExRightsRecord(editor.m_record);
    MakeExRightsRecord(*pRecord, pRecord->lDate, pRecord->fBonus, pRecord->fRights, pRecord->fRightsPrice,
                       pRecord->fDividend);
    // bKind is not among the arguments above, so it is set again afterwards.
    pRecord->bKind = editor.m_record.bKind;
    pEvents->InsertAt(nAt, pRecord);
    const int nRows = m_events.GetItemCount();
    InsertRow(nAt < nRows ? (int)nAt : nRows, pRecord);
    NotifyFrame((LPARAM)pRecord);
}

void CDlgExRightsList::ModifyRow(int nRow)
{
    if (nRow < 0 || nRow >= m_events.GetItemCount())
        return;
    ExRightsRecord* pRecord = (ExRightsRecord*)m_events.GetItemData(nRow);
    if (pRecord == NULL)
        return;
    CDlgExRightsRecord editor(this, EXRIGHTS_EDIT_MODIFY);
    editor.m_record = *pRecord;
    if (editor.DoModal() != IDOK)
        return;
    // The event keeps its date.
    ExRightsRecord changed = editor.m_record;
    MakeExRightsRecord(changed, pRecord->lDate, changed.fBonus, changed.fRights, changed.fRightsPrice,
                       changed.fDividend);
    changed.bKind = pRecord->bKind;
    // An edit that changes nothing ends here, and the frame is not told.
    if (memcmp(&changed, pRecord, sizeof(ExRightsRecord)) == 0)
        return;
    *pRecord = changed;
    FillRow(nRow, pRecord);
    NotifyFrame((LPARAM)pRecord);
}

void CDlgExRightsList::OnModify()
{
    ModifyRow(SelectedRow());
}

void CDlgExRightsList::OnDelete()
{
    CPtrArray* pEvents = EventArray();
    const int nRow = SelectedRow();
    if (pEvents == NULL || nRow < 0)
        return;
    if (MessageBox("您确认要删除该项数据吗(Y/N)？", "警告", MB_OKCANCEL | MB_ICONWARNING) != IDOK)
        return;
    // The order matters: the row goes first, then the record leaves the array, and only then is it
    // freed, so neither keeps a pointer to freed memory. The record is found by its pointer, not
    // by the row number.
    ExRightsRecord* pRecord = (ExRightsRecord*)m_events.GetItemData(nRow);
    m_events.DeleteItem(nRow);
    for (INT_PTR i = 0; i < pEvents->GetSize(); ++i)
        if (pEvents->GetAt(i) == pRecord)
        {
            pEvents->RemoveAt(i);
            delete pRecord;
            break;
        }
    // The record no longer exists, so the frame gets the array in its place.
    NotifyFrame((LPARAM)pEvents);
}

void CDlgExRightsList::OnImportExRights()
{
    CString strPath;
    if (AskDataFileName(this, TRUE, strPath, "除权数据 (*.PWR)|*.PWR||", "PWR") != IDOK)
        return;
    // The rows point into the table, which an install makes anew: they go
    // first. The file is read and checked before anything changes; a file
    // that installs nothing leaves every event as it was.
    m_events.DeleteAllItems();
    const int nCount = InstallExRightsFile(strPath);
    // Runs after an install of nothing too, and so brings the cleared rows back.
    ShowStock(m_pStock);
    CString strText;
    strText.Format("导入了 %i 组除权数据!", nCount);
    MessageBox(strText, "提示", MB_OK | MB_ICONINFORMATION);
    if (nCount != 0)
        NotifyFrame((LPARAM)&nCount);
}

void CDlgExRightsList::OnImportFinance()
{
    CString strPath;
    if (AskDataFileName(this, TRUE, strPath, "财务数据 (*.FIN)|*.FIN||", "FIN") != IDOK)
        return;
    CString strText;
    // Finance data is no part of the event rows, so there is neither a refill nor a notice to the
    // frame.
    strText.Format("导入了 %i 组财务数据!", InstallFinanceFile(strPath));
    MessageBox(strText, "提示", MB_OK | MB_ICONINFORMATION);
}

void CDlgExRightsList::OnStockChanged(NMHDR* pNMHDR, LRESULT* pResult)
{
    const NMLISTVIEW* pView = (const NMLISTVIEW*)pNMHDR;
    *pResult = 0;
    if ((pView->uChanged & LVIF_STATE) != 0 && (pView->uNewState & (LVIS_SELECTED | LVIS_FOCUSED)) ==
                                                   (LVIS_SELECTED | LVIS_FOCUSED))
    {
        StockEntry* pEntry = (StockEntry*)m_stocks.GetItemData(pView->iItem);
        if (pEntry != NULL && pEntry != m_pStock)
            ShowStock(pEntry);
    }
}

LRESULT CDlgExRightsList::OnCompileDragData(WPARAM wParam, LPARAM lParam)
{
    // lParam is read as a list item only in the first two branches; for a wizard choice it is a
    // DragDataParam. wParam tells them apart: this dialog's address for a tick, WM_LBUTTONDBLCLK
    // for a double click, WIZARD_CHOICE_STOCK for a chosen security.
    const LVITEM* pItem = (const LVITEM*)lParam;
    if (wParam == (WPARAM)this && pItem != NULL)
    {
        // A ticked or cleared event: it takes part in the adjustment or not.
        ExRightsRecord* pRecord = (ExRightsRecord*)m_events.GetItemData(pItem->iItem);
        if (pRecord != NULL)
        {
            pRecord->bKind = pItem->iImage == 1 ? 1 : 0;
            NotifyFrame((LPARAM)pRecord);
        }
        return 1;
    }
    if (wParam == WM_LBUTTONDBLCLK && pItem != NULL)
    {
        ModifyRow(pItem->iItem);
        return 1;
    }
    // The keyboard wizard's choice of a security (the wizard the window's
    // keys opened): the window shows its events and answers with its handle.
    if (GetActiveChildFrame() == NULL)
        return 1;
    if (lParam == 0)
        return 0;
    if (wParam == WIZARD_CHOICE_STOCK)
    {
        const DragDataParam* pChoice = (const DragDataParam*)lParam;
        // A choice that carries text is not looked up; the window then keeps its events but still
        // answers with its handle.
        StockEntry* pEntry = pChoice->HasText() ? NULL : FindStockByKeyOrCurrent(&pChoice->key, FALSE);
        if (pEntry != NULL)
            ShowStock(pEntry);
        return (LRESULT)m_hWnd;
    }
    return 0;
}

BOOL CDlgExRightsList::PreTranslateMessage(MSG* pMsg)
{
    // Enter edits the selected event. Both messages are consumed, since Enter would otherwise go
    // on to the dialog and press its default button; acting only on WM_KEYDOWN keeps one key press
    // from opening the editor twice.
    if ((pMsg->message == WM_KEYDOWN || pMsg->message == WM_CHAR) && pMsg->wParam == VK_RETURN)
    {
        if (pMsg->message == WM_KEYDOWN)
            OnModify();
        return TRUE;
    }
    // Other printable keys open the keyboard wizard for the window.
    if (pMsg->message == WM_CHAR && pMsg->wParam > ' ' && pMsg->wParam < 0x7F)
    {
        // The range is 0x21 to 0x7E, so space and control characters go on to the dialog. When no
        // wizard opens, the key goes there too.
        if (OpenKeyboardWizardForKey(this, pMsg) != NULL)
            return TRUE;
    }
    return CPimBaseDialog::PreTranslateMessage(pMsg);
}

void CDlgExRightsList::OnOK()
{
    // 关闭: the modal window ends; the modeless one hides and stays.
    if (this == s_pAdvanced)
    {
        ShowWindow(SW_HIDE);
        return;
    }
    CPimBaseDialog::OnOK();
}

void CDlgExRightsList::OnCancel()
{
    // Escape and the close box lead here as well, so hiding the shared window instead of ending it
    // keeps s_pAdvanced usable for the next Open.
    if (this == s_pAdvanced)
    {
        ShowWindow(SW_HIDE);
        return;
    }
    CPimBaseDialog::OnCancel();
}
