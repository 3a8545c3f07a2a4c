/*
 * Edits the manager's condition mask, thresholds and stock list through tables that tie a control
 * to a mask bit or a manager field. ShowData carries values from the manager to the members and on
 * to the controls; OnOK carries them back and saves the file. Checks and thresholds wait for OnOK,
 * while adding, modifying, deleting or clearing stocks changes the manager at once, so OnCancel
 * does not undo those. OK and Cancel only hide the window, which is filled again when it is next
 * shown.
 */
#include "features/alarm/DlgHQAlarmSetting.h"
#include "features/alarm/AlarmFunctions.h"
#include "features/alarm/AlarmRes.h"
#include "features/alarm/AlarmStockRecord.h"
#include "features/alarm/DlgHQAlarmList.h"
#include "features/alarm/DlgHQAlarmParam.h"
#include "features/alarm/HQAlarmManager.h"
#include "base/DragDataParam.h"
#include "base/RegisteredMessages.h"
#include "base/StockEntry.h"
#include "market/StockLookup.h"
#include "pages/AlarmWindowHooks.h"
#include "pages/KqChildFrame.h"
#include "pages/PageFrames.h"
#include <stdlib.h>

IMPLEMENT_DYNAMIC(CDlgHQAlarmSetting, CPimBaseDialog)

BEGIN_MESSAGE_MAP(CDlgHQAlarmSetting, CPimBaseDialog)
    ON_REGISTERED_MESSAGE(g_nMsgCompileData, OnCompileData)
    ON_REGISTERED_MESSAGE(g_nMsgCommData, OnCommData)
    ON_REGISTERED_MESSAGE(g_nMsgCompileDragData, OnCompileDragData)
    ON_BN_CLICKED(IDC_ALARM_SHOW_LIST, OnShowList)
    ON_BN_CLICKED(IDC_ALARM_ADD, OnAdd)
    ON_BN_CLICKED(IDC_ALARM_DELETE, OnDelete)
    ON_BN_CLICKED(IDC_ALARM_MODIFY, OnModify)
    ON_BN_CLICKED(IDC_ALARM_CLEAR, OnClear)
    ON_BN_CLICKED(IDC_ALARM_DEFAULTS, OnDefaults)
    ON_NOTIFY(NM_DBLCLK, IDC_ALARM_LIST, OnListDoubleClick)
END_MESSAGE_MAP()

namespace {

// One value shared by all instances, so it outlives the window. OnOK offers a start while it is
// below zero.
int s_nOwnState = ALARM_STOPPED;

// Parallel to s_checkBits and m_aChecks: index i must mean the same condition in all three, so a
// new check needs an entry at the same place in both tables.
const UINT s_checkIds[ALARM_SETTING_CHECKS] = {
    IDC_ALARM_CHECK_HIGH, IDC_ALARM_CHECK_LOW, IDC_ALARM_CHECK_HALT, IDC_ALARM_CHECK_RISE,
    IDC_ALARM_CHECK_FALL, IDC_ALARM_CHECK_VOLUME_RATIO, IDC_ALARM_CHECK_SINGLE_TRADE,
    IDC_ALARM_CHECK_BIG_AMOUNT, IDC_ALARM_CHECK_BIG_SHARE, IDC_ALARM_CHECK_ORDER_RATIO,
    IDC_ALARM_CHECK_ORDER_DIFFERENCE,
};
const long s_checkBits[ALARM_SETTING_CHECKS] = {
    ALARM_NEW_HIGH, ALARM_NEW_LOW, ALARM_HALT, ALARM_RISE, ALARM_FALL, ALARM_VOLUME_RATIO,
    ALARM_SINGLE_TRADE, ALARM_BIG_AMOUNT, ALARM_BIG_SHARE, ALARM_ORDER_RATIO, ALARM_ORDER_DIFFERENCE,
};
// Each edit's manager field and the fallback of a text that is no number.
struct Threshold
{
    UINT nEditId;
    // A pointer to member lets one loop read and write the different threshold fields through
    // m_pManager->*pField.
    double CHQAlarmManager::*pField;
    double dFallback;
};
// The order here is the order of m_aTexts. It differs from the order in which the manager stores
// its thresholds in the file, so the two must not be mixed.
const Threshold s_thresholds[ALARM_SETTING_TEXTS] = {
    {IDC_ALARM_EDIT_RISE, &CHQAlarmManager::m_dRise, ALARM_DEFAULT_RISE},
    {IDC_ALARM_EDIT_FALL, &CHQAlarmManager::m_dFall, ALARM_DEFAULT_FALL},
    {IDC_ALARM_EDIT_VOLUME_RATIO, &CHQAlarmManager::m_dVolumeRatio, ALARM_DEFAULT_VOLUME_RATIO},
    {IDC_ALARM_EDIT_ORDER_RATIO, &CHQAlarmManager::m_dOrderRatio, ALARM_DEFAULT_ORDER_RATIO},
    {IDC_ALARM_EDIT_ORDER_DIFFERENCE, &CHQAlarmManager::m_dOrderDifference, ALARM_DEFAULT_ORDER_DIFFERENCE},
    {IDC_ALARM_EDIT_SINGLE_TRADE, &CHQAlarmManager::m_dSingleTrade, ALARM_DEFAULT_SINGLE_TRADE},
    {IDC_ALARM_EDIT_BIG_AMOUNT, &CHQAlarmManager::m_dBigAmount, ALARM_DEFAULT_BIG_AMOUNT},
    {IDC_ALARM_EDIT_BIG_SHARE, &CHQAlarmManager::m_dBigShare, ALARM_DEFAULT_BIG_SHARE},
};

CString FormatThreshold(double d)
{
    CString s;
    s.Format("%.2f", d);
    return s;
}

bool IsThresholdEdit(HWND hWnd)
{
    const int nId = ::GetDlgCtrlID(hWnd);
    for (const Threshold& t : s_thresholds)
        if ((int)t.nEditId == nId)
            return true;
    return false;
}

} // namespace

int CDlgHQAlarmSetting::GetOwnState()
{
    return s_nOwnState;
}

void CDlgHQAlarmSetting::SetOwnState(int nState)
{
    s_nOwnState = nState;
}

CDlgHQAlarmSetting::CDlgHQAlarmSetting(CWnd* pParent, CHQAlarmManager* pManager, CDlgHQAlarmSetting** ppHolder)
    : CPimBaseDialog(IDD_ALARM_SETTING, pParent), m_pManager(pManager), m_nPopup(1), m_ppHolder(ppHolder)
{
    // The checks are cleared ahead of Create because Create runs OnInitDialog, whose ShowData
    // already fills them from the manager. Clearing them afterwards would wipe those values.
    for (int& n : m_aChecks)
        n = 0;
    Create(IDD_ALARM_SETTING, pParent);
}

CDlgHQAlarmSetting::~CDlgHQAlarmSetting()
{
    // The holder is cleared only while it still points here, so a pointer to another dialog stored
    // there meanwhile is kept. The holder variable itself must outlive this dialog.
    if (m_ppHolder != NULL && *m_ppHolder == this)
        *m_ppHolder = NULL;
}

void CDlgHQAlarmSetting::DoDataExchange(CDataExchange* pDX)
{
    CPimBaseDialog::DoDataExchange(pDX);
    // This binds m_list to its window on the first transfer; the columns and rows can be set only
    // after that.
    DDX_Control(pDX, IDC_ALARM_LIST, m_list);
    for (int i = 0; i < ALARM_SETTING_CHECKS; i++)
        DDX_Check(pDX, s_checkIds[i], m_aChecks[i]);
    for (int i = 0; i < ALARM_SETTING_TEXTS; i++)
        DDX_Text(pDX, s_thresholds[i].nEditId, m_aTexts[i]);
    DDX_Check(pDX, IDC_ALARM_POPUP, m_nPopup);
}

BOOL CDlgHQAlarmSetting::OnInitDialog()
{
    CPimBaseDialog::OnInitDialog();
    m_list.InsertColumn(0, "代  码", LVCFMT_CENTER, 60);
    m_list.InsertColumn(1, "名  称", LVCFMT_CENTER, 60);
    m_list.InsertColumn(2, "上破价", LVCFMT_CENTER, 50);
    m_list.InsertColumn(3, "下破价", LVCFMT_CENTER, 50);
    m_list.SetExtendedStyle(m_list.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
    ShowData();
    return TRUE;
}

// Without a manager the members keep their values and the list ends up empty. Before the window
// exists only the members are set.
void CDlgHQAlarmSetting::ShowData()
{
    if (m_pManager != NULL)
    {
        for (int i = 0; i < ALARM_SETTING_CHECKS; i++)
            m_aChecks[i] = (m_pManager->m_nMask & s_checkBits[i]) != 0;
        for (int i = 0; i < ALARM_SETTING_TEXTS; i++)
            m_aTexts[i] = FormatThreshold(m_pManager->*s_thresholds[i].pField);
    }
    if (m_hWnd != NULL)
    {
        UpdateData(FALSE);
        FillList();
    }
}

// Rows are inserted in the manager's order, so a row number doubles as a stock index. SelectedRow,
// OnDelete and OnModify rely on that, so the list must not be sorted on its own.
void CDlgHQAlarmSetting::FillList()
{
    m_list.DeleteAllItems();
    if (m_pManager == NULL)
        return;
    for (int i = 0; i < m_pManager->GetStockCount(); i++)
    {
        const AlarmStockRecord* pRecord = m_pManager->GetStockAt(i);
        char szCode[7];
        const int nRow = m_list.InsertItem(i, StockCodeText(pRecord->key, szCode));
        m_list.SetItemText(nRow, 1, GetStockName(pRecord->key));
        CString strText;
        strText.Format("%.3f", pRecord->dUpper);
        m_list.SetItemText(nRow, 2, strText);
        strText.Format("%.3f", pRecord->dLower);
        m_list.SetItemText(nRow, 3, strText);
    }
}

// Gives -1 for no selection, a row beyond the stocks or a missing manager, so callers that have
// checked for a negative row may use m_pManager without a test of their own.
int CDlgHQAlarmSetting::SelectedRow() const
{
    const int nRow = m_list.GetNextItem(-1, LVNI_SELECTED);
    return m_pManager != NULL && nRow >= 0 && nRow < m_pManager->GetStockCount() ? nRow : -1;
}

// Keys go first to the active child frame, unless a threshold edit has the focus and needs them
// for typing. A nonzero answer swallows the key; otherwise the usual dialog handling follows.
// SendMessage returns only when the frame is done, so the request can live on the stack.
BOOL CDlgHQAlarmSetting::PreTranslateMessage(MSG* pMsg)
{
    if ((pMsg->message == WM_KEYDOWN || pMsg->message == WM_CHAR) && !IsThresholdEdit(::GetFocus()))
    {
        CKqChildFrame* pFrame = GetActiveChildFrame();
        if (pFrame != NULL && pFrame->m_hWnd != NULL)
        {
            DialogKeyRequest request;
            request.pDialog = this;
            request.msg = *pMsg;
            // The focus may be in a child control, so the copied message is readdressed to the
            // dialog itself.
            request.msg.hwnd = m_hWnd;
            if (pFrame->SendMessage(g_nMsgCompileData, FRAME_CODE_KEYBOARD_WIZARD, (LPARAM)&request) != 0)
                return TRUE;
        }
    }
    return CPimBaseDialog::PreTranslateMessage(pMsg);
}

LRESULT CDlgHQAlarmSetting::OnCompileData(WPARAM wParam, LPARAM lParam)
{
    switch (wParam)
    {
    case 0:
        s_nOwnState = ALARM_RUNNING;
        return 0;
    case 2:
        if (lParam == 1)
        {
            // The manager is read again before showing, so changes made to it while the window was
            // hidden appear.
            ShowData();
            ShowWindow(SW_SHOW);
        }
        else
            ShowWindow(SW_HIDE);
        return 0;
    case ALARM_CODE_START:
        // Its request step never succeeds: the start fails.
        return -1;
    case ALARM_CODE_STOP:
        s_nOwnState = ALARM_STOPPED;
        return 1;
    default:
        return 0;
    }
}

LRESULT CDlgHQAlarmSetting::OnCommData(WPARAM, LPARAM)
{
    return -1;
}

LRESULT CDlgHQAlarmSetting::OnCompileDragData(WPARAM, LPARAM lParam)
{
    return AddChosenStock((const DragDataParam*)lParam);
}

// Looks the chosen key up, refuses a stock that is already listed, adds it and selects its row.
// The duplicate test has to be here because CHQAlarmManager::AddStock appends without one.
int CDlgHQAlarmSetting::AddChosenStock(const DragDataParam* pChoice)
{
    if (pChoice == NULL || m_pManager == NULL)
        return 0;
    const StockEntry* pEntry = FindStockByKey(&pChoice->key, TRUE);
    if (pEntry == NULL)
        return 0;
    const StockKey key = pEntry->m_key;
    char szCode[7];
    CString strText;
    for (int i = 0; i < m_pManager->GetStockCount(); i++)
    {
        if (m_pManager->GetStockAt(i)->IsStock(key))
        {
            strText.Format("加入股票%s(%s)不成功:已经存在!", (LPCSTR)GetStockName(key), StockCodeText(key, szCode));
            MessageBox(strText, NULL, MB_OK);
            return 0;
        }
    }
    if (!m_pManager->AddStock(pEntry))
    {
        strText.Format("加入股票%s(%s)不成功:未知的原因!", (LPCSTR)GetStockName(key), StockCodeText(key, szCode));
        MessageBox(strText, NULL, MB_OK);
        return 0;
    }
    FillList();
    // The manager appends new stocks at the end, so the last row is the new one.
    const int nRow = m_list.GetItemCount() - 1;
    m_list.SetItemState(nRow, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    m_list.EnsureVisible(nRow, FALSE);
    m_list.SetFocus();
    return 1;
}

void CDlgHQAlarmSetting::OnShowList()
{
    CKqChildFrame* pFrame = GetActiveChildFrame();
    if (pFrame != NULL && pFrame->m_hWnd != NULL)
        pFrame->SendMessage(g_nMsgCompileData, FRAME_CODE_ALARM_LIST, (LPARAM)this);
}

// Sends an empty WM_CHAR down the same path as a typed key, so the button reaches the frame's
// keyboard handling. Nothing is added here; that is left to AddChosenStock.
void CDlgHQAlarmSetting::OnAdd()
{
    MSG msg;
    memset(&msg, 0, sizeof(msg));
    msg.hwnd = m_hWnd;
    msg.message = WM_CHAR;
    PreTranslateMessage(&msg);
}

void CDlgHQAlarmSetting::OnDelete()
{
    const int nRow = SelectedRow();
    if (nRow < 0)
    {
        MessageBox("请先选择一支商品!", "提示...", MB_OK);
        return;
    }
    m_pManager->RemoveStockAt(nRow);
    // Later stocks move down by one: after deleting row 1 of three, the former row 2 is row 1.
    // Refilling keeps rows and indexes equal.
    FillList();
}

void CDlgHQAlarmSetting::OnModify()
{
    const int nRow = SelectedRow();
    if (nRow < 0)
    {
        MessageBox("请先选择一支商品!", "提示...", MB_OK);
        return;
    }
    CDlgHQAlarmParam dialog(this, m_pManager->GetStockAt(nRow));
    if (dialog.DoModal() != IDOK)
        return;
    FillList();
    // FillList has removed the rows and the selection with them. The stock count is unchanged, so
    // nRow still names the edited stock.
    m_list.SetItemState(nRow, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    m_list.SetFocus();
}

void CDlgHQAlarmSetting::OnClear()
{
    if (MessageBox("真的清空所有股票吗?", "确认...", MB_YESNO) != IDYES || m_pManager == NULL)
        return;
    m_pManager->RemoveAllStocks();
    m_list.DeleteAllItems();
}

// Ticks the conditions except the halt one and fills in the fallback thresholds. Only members and
// controls change; the manager gets them in OnOK, and OnCancel drops them.
void CDlgHQAlarmSetting::OnDefaults()
{
    for (int i = 0; i < ALARM_SETTING_CHECKS; i++)
        m_aChecks[i] = s_checkBits[i] != ALARM_HALT;
    for (int i = 0; i < ALARM_SETTING_TEXTS; i++)
        m_aTexts[i] = FormatThreshold(s_thresholds[i].dFallback);
    UpdateData(FALSE);
    FillList();
}

void CDlgHQAlarmSetting::OnListDoubleClick(NMHDR*, LRESULT* pResult)
{
    *pResult = 0;
    OnModify();
}

void CDlgHQAlarmSetting::OnOK()
{
    if (m_pManager == NULL || !UpdateData(TRUE))
        return;
    // The mask is built from zero, so a bit without an entry in s_checkBits is dropped.
    long nMask = 0;
    for (int i = 0; i < ALARM_SETTING_CHECKS; i++)
        if (m_aChecks[i])
            nMask |= s_checkBits[i];
    m_pManager->m_nMask = nMask;
    // Every text, its test on or not; one that is no number takes its
    // fallback without a word.
    for (int i = 0; i < ALARM_SETTING_TEXTS; i++)
    {
        CString strText = m_aTexts[i];
        strText.Trim();
        m_pManager->*s_thresholds[i].pField = IsNumberText(strText) ? atof(strText) : s_thresholds[i].dFallback;
    }
    m_pManager->Save(GetAlarmFilePath());
    ShowWindow(SW_HIDE);
    if (s_nOwnState < 0 && MessageBox("要启动预警吗!", "预警报告", MB_YESNO) == IDYES)
        SendMessage(g_nMsgCompileData, ALARM_CODE_START, 0);
}

void CDlgHQAlarmSetting::OnCancel()
{
    // Puts the manager's values back over the unsaved checks and texts.
    ShowData();
    ShowWindow(SW_HIDE);
}
