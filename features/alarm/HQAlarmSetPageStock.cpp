/*
 * Lets the user edit the list of alarm stocks on a private copy of the manager's records.
 * LoadFromManager fills the copy, the buttons and the keyboard wizard change it, and
 * ApplyToManager replaces the manager's list with copies of it, so leaving without OK changes
 * nothing there. The list control is redrawn from m_work after each change, and its row number is
 * the index in m_work. The popup switch travels the same way, through m_nPopup to g_nAlarmPopup.
 */
#include "features/alarm/HQAlarmSetPageStock.h"
#include "features/alarm/AlarmFunctions.h"
#include "features/alarm/AlarmRes.h"
#include "features/alarm/DlgHQAlarmList.h"
#include "features/alarm/DlgHQAlarmParam.h"
#include "features/alarm/HQAlarmManager.h"
#include "base/DragDataParam.h"
#include "base/RegisteredMessages.h"
#include "base/RunLog.h"
#include "base/StockEntry.h"
#include "market/StockLookup.h"
#include "pages/AlarmWindowHooks.h"
#include "pages/KqChildFrame.h"
#include "pages/PageFrames.h"
#include <new>

IMPLEMENT_DYNCREATE(CHQAlarmSetPageStock, CPimPropertyPage)

BEGIN_MESSAGE_MAP(CHQAlarmSetPageStock, CPimPropertyPage)
    ON_BN_CLICKED(IDC_ALARM_ADD, OnAdd)
    ON_BN_CLICKED(IDC_ALARM_DELETE, OnDelete)
    ON_BN_CLICKED(IDC_ALARM_MODIFY, OnModify)
    ON_BN_CLICKED(IDC_ALARM_CLEAR, OnClear)
    ON_BN_CLICKED(IDC_ALARM_POPUP, OnPopup)
    ON_NOTIFY(NM_DBLCLK, IDC_ALARM_LIST, OnListDoubleClick)
    ON_REGISTERED_MESSAGE(g_nMsgCompileDragData, OnCompileDragData)
END_MESSAGE_MAP()

namespace {

// OnInitDialog makes one list column for each title, and FillList writes the cells in this order.
const char* const s_columns[] = {"代  码", "名  称", "上破价", "下破价"};

// The callers pass their own __LINE__, since here it would name this helper.
void ReportError(int nLine, LPCSTR lpszText)
{
    WriteRunLog(FormatErrorReport(RUNLOG_MODULE_VELMORAN, __FILE__, nLine, lpszText));
}

} // namespace

CHQAlarmSetPageStock::CHQAlarmSetPageStock()
    : CPimPropertyPage(IDD_ALARM_STOCK_PAGE), m_pManager(NULL), m_nPopup(0)
{
}

CHQAlarmSetPageStock::~CHQAlarmSetPageStock()
{
    RemoveWork();
}

// The array holds bare pointers, so the records are deleted before it is emptied.
void CHQAlarmSetPageStock::RemoveWork()
{
    for (int i = 0; i < GetWorkCount(); i++)
        delete GetWorkAt(i);
    m_work.RemoveAll();
}

void CHQAlarmSetPageStock::DoDataExchange(CDataExchange* pDX)
{
    CPimPropertyPage::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_ALARM_LIST, m_list);
}

// Safe to call again, as the old copy is dropped first; without a manager the working list ends up
// empty.
void CHQAlarmSetPageStock::LoadFromManager()
{
    RemoveWork();
    if (m_pManager == NULL)
        return;
    for (int i = 0; i < m_pManager->GetStockCount(); i++)
    {
        AlarmStockRecord* pCopy = new (std::nothrow) AlarmStockRecord(*m_pManager->GetStockAt(i));
        if (pCopy == NULL)
        {
            ReportError(__LINE__, "分配内存错误");
            // The records copied so far stay in the working list.
            break;
        }
        m_work.Add(pCopy);
    }
    m_nPopup = g_nAlarmPopup;
}

// Needs a manager; without one the fault is logged and the popup switch stays as it was.
void CHQAlarmSetPageStock::ApplyToManager()
{
    if (m_pManager == NULL)
    {
        ReportError(__LINE__, "设置数据错误");
        return;
    }
    // The manager's old records go first, because AppendStock only adds and would otherwise double
    // the list.
    m_pManager->RemoveAllStocks();
    for (int i = 0; i < GetWorkCount(); i++)
    {
        // The manager owns what it is given, so it gets a second copy and m_work keeps its own
        // records for the page to delete.
        AlarmStockRecord* pCopy = new (std::nothrow) AlarmStockRecord(*GetWorkAt(i));
        if (pCopy == NULL)
        {
            ReportError(__LINE__, "分配内存错误");
            break;
        }
        m_pManager->AppendStock(pCopy);
    }
    g_nAlarmPopup = m_nPopup;
}

void CHQAlarmSetPageStock::OnOK()
{
    ApplyToManager();
    CPimPropertyPage::OnOK();
}

BOOL CHQAlarmSetPageStock::OnInitDialog()
{
    // Runs DoDataExchange, which attaches m_list; the list calls below need that.
    CPimPropertyPage::OnInitDialog();
    // The buttons' row sits 30 pixels above the page's bottom edge.
    CWnd* pAdd = GetDlgItem(IDC_ALARM_ADD);
    if (pAdd != NULL)
    {
        CRect rcPage, rcAdd;
        GetClientRect(&rcPage);
        pAdd->GetWindowRect(&rcAdd);
        ScreenToClient(&rcAdd);
        // Measured on the Add button and used for the whole row, so the buttons keep their places
        // relative to each other. Page bottom 300 and button bottom 240 give 30; a negative result
        // moves the row up.
        const int nMove = (rcPage.bottom - 30) - rcAdd.bottom;
        const UINT ids[] = {IDC_ALARM_ADD, IDC_ALARM_DELETE, IDC_ALARM_MODIFY, IDC_ALARM_CLEAR, IDC_ALARM_POPUP};
        for (UINT nId : ids)
        {
            CWnd* p = GetDlgItem(nId);
            if (p == NULL)
                continue;
            CRect rc;
            p->GetWindowRect(&rc);
            ScreenToClient(&rc);
            p->SetWindowPos(NULL, rc.left, rc.top + nMove, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        }
        CRect rcList;
        m_list.GetWindowRect(&rcList);
        ScreenToClient(&rcList);
        // The list grows or shrinks by the same distance, so the gap between it and the buttons
        // stays.
        m_list.SetWindowPos(NULL, 0, 0, rcList.Width(), rcList.Height() + nMove, SWP_NOMOVE | SWP_NOZORDER);
    }
    for (int i = 0; i < 4; i++)
        m_list.InsertColumn(i, s_columns[i], LVCFMT_CENTER, 80);
    m_list.SetExtendedStyle(m_list.GetExtendedStyle() | LVS_EX_FULLROWSELECT | LVS_EX_FLATSB);
    if (m_images.Create(IDB_ALARM_ROW_IMAGES, 16, 3, RGB(255, 255, 255)))
        m_list.SetImageList(&m_images, LVSIL_SMALL);
    FillList();
    EnableButtons();
    return TRUE;
}

// Rebuilds every row, which also drops the selection; callers that want a row selected set it
// afterwards.
void CHQAlarmSetPageStock::FillList()
{
    // There is nothing to fill before the page's window exists; OnInitDialog calls this again.
    if (m_list.m_hWnd == NULL)
        return;
    m_list.DeleteAllItems();
    for (int i = 0; i < GetWorkCount(); i++)
    {
        const AlarmStockRecord* pRecord = GetWorkAt(i);
        // Six characters of code and the ending zero.
        char szCode[7];
        StockCodeText(pRecord->key, szCode);
        const StockEntry* pEntry = FindStockByKey(&pRecord->key, TRUE);
        // The stock table's code text is preferred; a stock not found there still gets a row, with
        // the code from its key.
        int nRow = m_list.InsertItem(i, pEntry != NULL ? (LPCSTR)pEntry->GetCode() : szCode, 0);
        m_list.SetItemText(nRow, 1, GetStockName(pRecord->key));
        CString strText;
        strText.Format("%.3f", pRecord->dUpper);
        m_list.SetItemText(nRow, 2, strText);
        strText.Format("%.3f", pRecord->dLower);
        m_list.SetItemText(nRow, 3, strText);
    }
    CheckDlgButton(IDC_ALARM_POPUP, m_nPopup ? BST_CHECKED : BST_UNCHECKED);
}

// To be called after each change in the number of records, as these three buttons make no sense on
// an empty list.
void CHQAlarmSetPageStock::EnableButtons()
{
    const BOOL bAny = GetWorkCount() > 0;
    const UINT ids[] = {IDC_ALARM_DELETE, IDC_ALARM_MODIFY, IDC_ALARM_CLEAR};
    for (UINT nId : ids)
        if (CWnd* p = GetDlgItem(nId))
            p->EnableWindow(bAny);
}

BOOL CHQAlarmSetPageStock::AskKeyboardWizard(const MSG& msg)
{
    CKqChildFrame* pFrame = GetActiveChildFrame();
    if (pFrame == NULL || pFrame->m_hWnd == NULL)
        return FALSE;
    DialogKeyRequest request;
    // The request may live on the stack because SendMessage returns only after the frame has
    // handled it.
    request.pDialog = this;
    request.msg = msg;
    // The key was meant for the control with the focus; the page's own window is put in its place.
    request.msg.hwnd = m_hWnd;
    return pFrame->SendMessage(g_nMsgCompileData, FRAME_CODE_KEYBOARD_WIZARD, (LPARAM)&request) != 0;
}

// Typed keys go to the wizard first. When the frame answers nonzero the key is used up and does
// not reach the list or a button.
BOOL CHQAlarmSetPageStock::PreTranslateMessage(MSG* pMsg)
{
    if ((pMsg->message == WM_KEYDOWN || pMsg->message == WM_CHAR) && AskKeyboardWizard(*pMsg))
        return TRUE;
    return CPimPropertyPage::PreTranslateMessage(pMsg);
}

// Opens the wizard as a key press would, with a made-up WM_CHAR that carries no character. The
// chosen stock comes back through OnCompileDragData.
void CHQAlarmSetPageStock::OnAdd()
{
    MSG msg;
    memset(&msg, 0, sizeof(msg));
    msg.hwnd = m_hWnd;
    msg.message = WM_CHAR;
    msg.wParam = 0;
    AskKeyboardWizard(msg);
}

LRESULT CHQAlarmSetPageStock::OnCompileDragData(WPARAM, LPARAM lParam)
{
    return AddChosenStock((const DragDataParam*)lParam);
}

int CHQAlarmSetPageStock::AddChosenStock(const DragDataParam* pChoice)
{
    if (pChoice == NULL)
        return -1;
    const StockEntry* pEntry = FindStockByKey(&pChoice->key, TRUE);
    if (pEntry == NULL)
        return -1;
    // The table entry's own key is used from here on, not the one handed in, so the duplicate
    // check and the new record agree with the table.
    const StockKey key = pEntry->m_key;
    // A stock may stand in the working list once; a second try is refused with a message.
    for (int i = 0; i < GetWorkCount(); i++)
    {
        if (GetWorkAt(i)->IsStock(key))
        {
            char szCode[7];
            CString strText;
            strText.Format("加入股票%s(%s)不成功:已经存在!", (LPCSTR)GetStockName(key), StockCodeText(key, szCode));
            MessageBox(strText, "提示", MB_OK | MB_ICONWARNING);
            return 0;
        }
    }
    AlarmStockRecord* pRecord = new (std::nothrow) AlarmStockRecord;
    if (pRecord == NULL)
    {
        char szCode[7];
        CString strText;
        strText.Format("加入股票%s(%s)不成功:未知的原因!", (LPCSTR)GetStockName(key), StockCodeText(key, szCode));
        MessageBox(strText, "提示", MB_OK | MB_ICONWARNING);
        return 0;
    }
    const long lClose = GetPreviousClose(key);
    // -1 means that no previous close is known and is passed on as -1.0, undivided. Otherwise the
    // whole number is scaled: 1234 with a scale of 100 gives 12.34.
    const double dPrice = lClose == -1 ? -1.0 : (double)lClose / (double)GetMarketPriceScale(key.wMarketType);
    pRecord->Init(key, dPrice, 0.05, lClose);
    m_work.Add(pRecord);
    FillList();
    // The new record was appended, so its row is the last one; it is selected after FillList has
    // rebuilt the rows.
    const int nRow = GetWorkCount() - 1;
    m_list.SetItemState(nRow, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    m_list.EnsureVisible(nRow, FALSE);
    EnableButtons();
    m_list.SetFocus();
    return 1;
}

void CHQAlarmSetPageStock::OnDelete()
{
    // Gives the first selected row, or -1 when none is selected.
    int nRow = m_list.GetNextItem(-1, LVNI_SELECTED);
    if (nRow < 0 || nRow >= GetWorkCount())
    {
        MessageBox("请先选择一支商品!", "提示", MB_OK | MB_ICONWARNING);
        return;
    }
    // The record is freed before its pointer leaves the array, as the array does not delete it.
    delete GetWorkAt(nRow);
    m_work.RemoveAt(nRow);
    FillList();
    EnableButtons();
}

void CHQAlarmSetPageStock::OnModify()
{
    int nRow = m_list.GetNextItem(-1, LVNI_SELECTED);
    if (nRow < 0 || nRow >= GetWorkCount())
    {
        MessageBox("请先选择一支商品!", "提示", MB_OK | MB_ICONWARNING);
        return;
    }
    // The dialog is handed the working record itself, not the manager's, so an edit still waits
    // for OK on the sheet.
    CDlgHQAlarmParam dialog(this, GetWorkAt(nRow));
    if (dialog.DoModal() != IDOK)
        return;
    FillList();
    m_list.SetItemState(nRow, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    m_list.SetFocus();
}

// Empties the working list only; the manager's stocks stay until the sheet is confirmed.
void CHQAlarmSetPageStock::OnClear()
{
    if (MessageBox("真的清空所有商品吗?", "确认", MB_YESNO | MB_ICONEXCLAMATION) != IDYES)
        return;
    RemoveWork();
    FillList();
    EnableButtons();
}

// Only remembered here; g_nAlarmPopup changes in ApplyToManager.
void CHQAlarmSetPageStock::OnPopup()
{
    m_nPopup = IsDlgButtonChecked(IDC_ALARM_POPUP) == BST_CHECKED ? 1 : 0;
}

void CHQAlarmSetPageStock::OnListDoubleClick(NMHDR*, LRESULT* pResult)
{
    *pResult = 0;
    // Works on the selected row, so a double click with nothing selected ends in the same message
    // as the button.
    OnModify();
}
