/*
 * Shows alarm hits in a virtual list and feeds received market packets to the alarm manager. The
 * page frame's packet parts pass through OnCommDataParts to OnCommData, which has the manager
 * check them and, with the popup switch on, refreshes or shows the window. The rows are not
 * copied: m_pHits points at the manager's own array, and the list asks for text and images while
 * it paints. RefreshList must therefore follow a change of the hits, so that the row count matches
 * the array. Closing the window merely hides it, which keeps the manager and its hits alive.
 */
#include <stdio.h>
#include "features/alarm/DlgHQAlarmList.h"
#include "features/alarm/AlarmFunctions.h"
#include "features/alarm/AlarmRes.h"
#include "base/DragDataParam.h"
#include "base/RegisteredMessages.h"
#include "base/RunLog.h"
#include "base/CommEventRecord.h"
#include "market/PacketHead.h"
#include "pages/KqChildFrame.h"
#include "pages/PageFrames.h"
#include "pages/WatchedStockRequests.h"

IMPLEMENT_DYNAMIC(CDlgHQAlarmList, CPimBaseDialog)

BEGIN_MESSAGE_MAP(CDlgHQAlarmList, CPimBaseDialog)
    ON_REGISTERED_MESSAGE(g_nMsgCompileData, OnCompileData)
    ON_REGISTERED_MESSAGE(g_nMsgCommData, OnCommData)
    ON_BN_CLICKED(IDC_ALARM_SETTINGS, OnSettings)
    ON_BN_CLICKED(IDC_ALARM_CLEAR, OnClear)
    ON_WM_SIZE()
    ON_WM_SHOWWINDOW()
    ON_NOTIFY(NM_DBLCLK, IDC_ALARM_LIST, OnListDoubleClick)
    ON_NOTIFY(LVN_GETDISPINFOA, IDC_ALARM_LIST, OnListGetDispInfo)
END_MESSAGE_MAP()

namespace {

enum
{
    IMAGE_SEEN = 0,
    IMAGE_NEW = 3,
    ALARM_DRAG_CODE_STOCK = 4096,
    BOTTOM_ROOM = 40,
    BUTTON_ROW = 32,
    BUTTON_GAP = 8,
};

struct Column
{
    const char* pszTitle;
    int nWidth;
};
const Column s_columns[] = {
    {"代  码", 60}, {"名  称", 60}, {"时  间", 50}, {"价  格", 50}, {"手  数", 50}, {"预警原因", 100},
};

} // namespace

// m_pHits points into m_manager, which is declared before it and so is built first. Create runs
// OnInitDialog before it returns, and that already reads the hits and the row counters, so these
// must be set in the initializer list.
CDlgHQAlarmList::CDlgHQAlarmList(CWnd* pParent)
    : CPimBaseDialog(IDD_ALARM_LIST, pParent), m_pHits(&m_manager.GetHitArray()), m_nShownRows(0),
      m_nFirstNewRow(0), m_nSelectedRow(-1)
{
    Create(IDD_ALARM_LIST, pParent);
}

CDlgHQAlarmList::~CDlgHQAlarmList()
{
    // The global pointer is cleared here and in PostNcDestroy, so it is dropped whether the object
    // is deleted or just its window is destroyed.
    if (g_pAlarmListWnd == this)
        g_pAlarmListWnd = NULL;
    if (m_hWnd != NULL)
        DestroyWindow();
}

void CDlgHQAlarmList::PostNcDestroy()
{
    if (g_pAlarmListWnd == this)
        g_pAlarmListWnd = NULL;
    CPimBaseDialog::PostNcDestroy();
}

void CDlgHQAlarmList::DoDataExchange(CDataExchange* pDX)
{
    CPimBaseDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_ALARM_LIST, m_list);
}

BOOL CDlgHQAlarmList::OnInitDialog()
{
    CPimBaseDialog::OnInitDialog();
    m_list.SetExtendedStyle(m_list.GetExtendedStyle() | LVS_EX_FULLROWSELECT | LVS_EX_FLATSB);
    if (m_images.Create(IDB_ALARM_ROW_IMAGES, 16, 3, RGB(255, 255, 255)))
        m_list.SetImageList(&m_images, LVSIL_SMALL);
    SetDlgItemText(IDC_ALARM_HINT, "注意:双击品种看走势或K线!");
    for (int i = 0; i < (int)(sizeof(s_columns) / sizeof(s_columns[0])); i++)
        m_list.InsertColumn(i, s_columns[i].pszTitle, LVCFMT_LEFT, s_columns[i].nWidth);
    RefreshList(FALSE);
    Layout();
    return TRUE;
}

CString CDlgHQAlarmList::GetRowText(int nRow, int nColumn) const
{
    if (nRow < 0 || nRow >= (int)m_pHits->GetSize())
        return CString();
    const AlarmHitRecord* pHit = (const AlarmHitRecord*)m_pHits->GetAt(nRow);
    CString strText;
    switch (nColumn)
    {
    case 0:
    {
        // Room for six code characters and the closing zero.
        char szCode[7];
        StockCodeText(pHit->key, szCode);
        strText = szCode;
        break;
    }
    case 1:
        strText = GetStockName(pHit->key);
        break;
    case 2:
        strText = pHit->GetTimeText();
        break;
    case 3:
        strText.Format("%.3f", pHit->dPrice);
        break;
    case 4:
        strText.Format("%d", (int)pHit->lVolume);
        break;
    case 5:
        strText = pHit->strReason;
        break;
    default:
        break;
    }
    return strText;
}

int CDlgHQAlarmList::GetRowImage(int nRow) const
{
    // The new rows form the range from m_nFirstNewRow up to but not including m_nShownRows; when
    // both are equal no row is marked.
    return nRow >= m_nFirstNewRow && nRow < m_nShownRows ? IMAGE_NEW : IMAGE_SEEN;
}

void CDlgHQAlarmList::RefreshList(BOOL bNewRows)
{
    if (m_list.m_hWnd == NULL)
        return;
    const int nHits = (int)m_pHits->GetSize();
    if (nHits < m_nShownRows || m_list.GetItemCount() != m_nShownRows)
    {
        // The hits were cleared: the rows start again.
        m_nShownRows = m_nFirstNewRow = 0;
    }
    // The rows marked new before are seen now; only the rows added are new.
    const int nBefore = m_nShownRows;
    // With 5 rows shown and 7 hits, a refresh for new rows marks rows 5 and 6. With bNewRows FALSE
    // the first new row becomes 7, so no mark is left.
    m_nShownRows = nHits;
    m_nFirstNewRow = bNewRows ? nBefore : nHits;
    // The new count, selection and scroll position are drawn once, after
    // all of them. The list control keeps scrolling its picture and its
    // scroll bars on screen while its own redraw switch is off; the
    // window's switch (the default WM_SETREDRAW, which the control does
    // not pass on) stops all drawing.
    const DWORD dwStyle = m_list.GetStyle();
    // Switching redraw back on through the default procedure also sets WS_VISIBLE, so both calls
    // are skipped for a list without that style, which would otherwise become visible.
    if (dwStyle & WS_VISIBLE)
        ::DefWindowProc(m_list.m_hWnd, WM_SETREDRAW, FALSE, 0);
    // The flags keep the control from repainting and scrolling by itself; the RedrawWindow call at
    // the end paints the result.
    m_list.SetItemCountEx(nHits, LVSICF_NOINVALIDATEALL | LVSICF_NOSCROLL);
    // Picks the first added row, or the last row when nothing was added. Without hits this is -1
    // and no row is selected.
    const int nSelect = bNewRows && nBefore < nHits ? nBefore : nHits - 1;
    if (nSelect >= 0)
    {
        SelectRow(nSelect);
        m_list.EnsureVisible(nSelect, FALSE);
    }
    if (dwStyle & WS_VISIBLE)
        ::DefWindowProc(m_list.m_hWnd, WM_SETREDRAW, TRUE, 0);
    if (bNewRows)
        PlayAlarmSound();
    CWnd* pClear = GetDlgItem(IDC_ALARM_CLEAR);
    if (pClear != NULL)
        pClear->EnableWindow(nHits > 0);
    // A scroll bar that came or went moved the header too.
    const BOOL bBarsChanged = ((m_list.GetStyle() ^ dwStyle) & (WS_VSCROLL | WS_HSCROLL)) != 0;
    m_list.RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | (bBarsChanged ? RDW_ALLCHILDREN : 0));
}

void CDlgHQAlarmList::SelectRow(int nRow)
{
    // The selected row is let go first: selecting a row while another one
    // is selected makes the list visit all its rows. The row is mostly the
    // one selected here last; one the user chose is searched for.
    if (m_list.GetSelectedCount() > 0)
    {
        int nOld = m_nSelectedRow;
        // The remembered row is just a hint: it may lie beyond a shortened list or have lost its
        // selection to a click, so it is tested before use.
        if (nOld < 0 || nOld >= m_list.GetItemCount() || !(m_list.GetItemState(nOld, LVIS_SELECTED) & LVIS_SELECTED))
            nOld = m_list.GetNextItem(-1, LVNI_SELECTED);
        if (nOld >= 0 && nOld != nRow)
            m_list.SetItemState(nOld, 0, LVIS_SELECTED);
    }
    m_list.SetItemState(nRow, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    m_nSelectedRow = nRow;
}

LRESULT CDlgHQAlarmList::OnCompileData(WPARAM wParam, LPARAM lParam)
{
    switch ((int)wParam)
    {
    case ALARM_CODE_START:
    case ALARM_CODE_STOP:
    {
        CKqChildFrame* pFrame = GetActiveChildFrame();
        // Without an active page frame the switch is refused with -1 and the alarm state stays as
        // it was.
        if (pFrame == NULL || pFrame->m_hWnd == NULL)
            return -1;
        // The state is set before the message because SendMessage runs the frame's handler at
        // once, and a state query from there should see the new value.
        SetAlarmState(wParam == ALARM_CODE_START ? ALARM_RUNNING : ALARM_STOPPED);
        pFrame->SendMessage(g_nMsgCompileData, FRAME_CODE_ALARM_REQUEST, -1);
        return 1;
    }
    case ALARM_CODE_QUERY:
        return GetAlarmState();
    case ALARM_CODE_SET_STATE:
        SetAlarmState(lParam == 1 ? ALARM_RUNNING : ALARM_STOPPED);
        return 0;
    case ALARM_CODE_COLLECT:
    {
        // The watched-stock road asks with a word array: four words a key.
        CWordArray* pKeys = (CWordArray*)lParam;
        if (pKeys == NULL)
            return 0;
        // Each key is copied as four words, eight bytes, holding the market word and the six code
        // characters. The return value counts keys, so the array grows by four times that number.
        CPtrArray stocks;
        int n = m_manager.CollectAlarmStocks(&stocks);
        for (int i = 0; i < n; i++)
        {
            WORD words[4];
            memcpy(words, stocks[i], sizeof(words));
            for (WORD w : words)
                pKeys->Add(w);
        }
        return n;
    }
    default:
        return 0;
    }
}

void CDlgHQAlarmList::OnCommDataParts(const CommEventRecord* pParts, int nParts)
{
    // Only the address is compared once the window may be gone.
    const HWND hWnd = m_hWnd;
    for (int i = 0; i < nParts && hWnd != NULL; i++)
    {
        // Handling a part may destroy this window or replace it as the alarm list, so this is
        // tested again before each part. The handle is looked up in the permanent map without
        // reading any member of this object, and a handle reused by another window fails the
        // comparison.
        if (CWnd::FromHandlePermanent(hWnd) != this || !::IsWindow(hWnd) || g_pAlarmListWnd != this)
            return;
        // Asking before each part lets a stop that happens during one part keep the remaining
        // parts from being checked.
        if (AfxCallWndProc(this, hWnd, g_nMsgCompileData, ALARM_CODE_QUERY, 0) == 1)
            AfxCallWndProc(this, hWnd, g_nMsgCommData, 0, (LPARAM)&pParts[i]);
    }
}

LRESULT CDlgHQAlarmList::OnCommData(WPARAM, LPARAM lParam)
{
    const CommEventRecord* pEvent = (const CommEventRecord*)lParam;
    // The size test makes sure a whole packet head is there before the type is read from its first
    // two bytes.
    if (pEvent == NULL || pEvent->lValue != COMM_DATA_COMPLETE || pEvent->pPacket == NULL ||
        pEvent->lReceived < (long)sizeof(PacketHead))
        return 0;
    WORD wType;
    memcpy(&wType, pEvent->pPacket, sizeof(wType));
    if (wType != ALARM_ANSWER_PUSH && wType != ALARM_ANSWER_REALTIME)
        return 0;
    // OnCommDataParts has already asked for the state, but a message sent to the window directly
    // has not, so it is tested here too.
    if (GetAlarmState() != ALARM_RUNNING)
    {
        WriteRunLog(FormatErrorReport(RUNLOG_MODULE_VELMORAN, __FILE__, __LINE__, "没运行预警"));
        return 0;
    }
    int nResult = m_manager.OnRealtimeData(pEvent->pPacket, (int)pEvent->lReceived);
    // A result of -1 is reported to the user and passed on to the sender. A result of 1 leads to a
    // refresh here just when the popup switch is on; otherwise the list stays as it is until a
    // later refresh.
    if (nResult == -1)
    {
        ShowAlarmErrorNotice("预警计算发生异常!");
        return -1;
    }
    if (nResult == 1 && g_nAlarmPopup != 0)
    {
        // Showing the window refreshes it with the new rows and the sound.
        if (IsWindowVisible())
            RefreshList(TRUE);
        else
            CPimBaseDialog::ShowWindow(SW_SHOW);
    }
    return 1;
}

void CDlgHQAlarmList::OnSettings()
{
    CKqChildFrame* pFrame = GetActiveChildFrame();
    if (pFrame != NULL && pFrame->m_hWnd != NULL)
        pFrame->SendMessage(g_nMsgCompileData, FRAME_CODE_ALARM_SETTINGS, (LPARAM)this);
}

void CDlgHQAlarmList::OnClear()
{
    if (MessageBox("确实在清空所有预警信息吗？", "提示", MB_YESNO | MB_ICONEXCLAMATION) != IDYES)
        return;
    // The hits go first; the refresh then finds fewer hits than shown rows, restarts the counters
    // at 0 and disables the clear button.
    m_manager.RemoveAllHits();
    RefreshList(FALSE);
}

// Hides the window instead of ending the dialog, so packets are still checked and a later hit can
// show it again.
void CDlgHQAlarmList::OnCancel()
{
    ::ShowWindow(m_hWnd, SW_HIDE);
}

void CDlgHQAlarmList::OnOK()
{
    // Enter in the list does not close the window.
}

void CDlgHQAlarmList::OnSize(UINT nType, int cx, int cy)
{
    CPimBaseDialog::OnSize(nType, cx, cy);
    Layout();
}

void CDlgHQAlarmList::Layout()
{
    // WM_SIZE can arrive before the list control is attached in OnInitDialog, which calls Layout
    // itself once everything is there.
    if (m_list.m_hWnd == NULL)
        return;
    CRect rc;
    GetClientRect(&rc);
    m_list.MoveWindow(rc.left, rc.top, rc.Width(), rc.Height() - BOTTOM_ROOM);
    CWnd* pHint = GetDlgItem(IDC_ALARM_HINT);
    if (pHint != NULL)
        pHint->SetWindowPos(NULL, rc.left + 8, rc.bottom - BUTTON_ROW, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    CWnd* pClear = GetDlgItem(IDC_ALARM_CLEAR);
    if (pClear == NULL)
        return;
    CRect rcButton;
    pClear->GetWindowRect(&rcButton);
    // All three buttons are placed by the clear button's width, so they should be equally wide. At
    // a width of 75 their left edges lie 249, 166 and 83 pixels from the right border.
    const int w = rcButton.Width();
    const UINT ids[3] = {IDC_ALARM_CLEAR, IDC_ALARM_SETTINGS, IDCANCEL};
    for (int i = 0; i < 3; i++)
    {
        CWnd* pButton = GetDlgItem(ids[i]);
        if (pButton != NULL)
            pButton->SetWindowPos(NULL, rc.right - (3 - i) * (w + BUTTON_GAP), rc.bottom - BUTTON_ROW, 0, 0,
                                  SWP_NOSIZE | SWP_NOZORDER);
    }
}

// Any showing of the window comes through here, so rows added while it was hidden are marked new
// at that moment.
void CDlgHQAlarmList::OnShowWindow(BOOL bShow, UINT nStatus)
{
    CPimBaseDialog::OnShowWindow(bShow, nStatus);
    if (bShow)
        RefreshList(TRUE);
}

void CDlgHQAlarmList::OnListDoubleClick(NMHDR* pNotify, LRESULT* pResult)
{
    *pResult = 0;
    const NMITEMACTIVATE* pItem = (const NMITEMACTIVATE*)pNotify;
    int nIndex = pItem != NULL ? pItem->iItem : -1;
    // The index is -1 for a double click on empty space, and it is also checked against the hits
    // themselves because they are read directly.
    if (nIndex < 0 || nIndex >= (int)m_pHits->GetSize())
        return;
    CKqChildFrame* pFrame = GetActiveChildFrame();
    if (pFrame == NULL || pFrame->m_hWnd == NULL)
        return;
    DragDataParam param;
    param.SetCode(&((const AlarmHitRecord*)m_pHits->GetAt(nIndex))->key);
    param.lKind = -1;
    // SendMessage returns after the frame has handled the request, so passing the address of a
    // local object works here.
    pFrame->SendMessage(g_nMsgCompileDragData, ALARM_DRAG_CODE_STOCK, (LPARAM)&param);
}

void CDlgHQAlarmList::OnListGetDispInfo(NMHDR* pNotify, LRESULT* pResult)
{
    *pResult = 0;
    LVITEMA& item = ((NMLVDISPINFOA*)pNotify)->item;
    // The control sets a mask bit for each value it wants, so image and text are answered
    // separately.
    if (item.mask & LVIF_IMAGE)
        item.iImage = GetRowImage(item.iItem);
    // The text goes into the control's own buffer; lstrcpynA cuts it to cchTextMax, closing zero
    // included, so a long reason text may appear shortened.
    if ((item.mask & LVIF_TEXT) && item.pszText != NULL && item.cchTextMax > 0)
        lstrcpynA(item.pszText, GetRowText(item.iItem, item.iSubItem), item.cchTextMax);
}
