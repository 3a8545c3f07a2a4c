// The Hong Kong broker queue dialog "经纪信息".
#include "features/hongkong/DlgBrokerList.h"
#include "features/hongkong/HongKongRes.h"
#include "features/hongkong/SeatQueueAnswer.h"
#include "base/AddressField.h"
#include "base/CommEventRecord.h"
#include "base/RegisteredMessages.h"
#include "base/RunLog.h"
#include "base/StockEntry.h"
#include "market/ServerKind.h"
#include "market/StockLookup.h"
#include "pages/CommDataListeners.h"
#include "pages/KqChildFrame.h"
#include "pages/PageFrames.h"

#include <cstring>
#include <new>

IMPLEMENT_DYNAMIC(CDlgBrokerList, CPimBaseDialog)

BEGIN_MESSAGE_MAP(CDlgBrokerList, CPimBaseDialog)
    ON_BN_CLICKED(IDC_BROKER_LOOKUP, OnLookup)
    ON_LBN_SELCHANGE(IDC_BROKER_SEATS, OnSeatChosen)
    ON_WM_SIZE()
    ON_WM_DESTROY()
    ON_REGISTERED_MESSAGE(g_nMsgCommData, OnCommData)
END_MESSAGE_MAP()

namespace {

enum
{
    REQUEST_OPTION = 2,
    SERVER_KIND_HONG_KONG = 5,
    // A four-character seat fills its field with no terminator, so seats are copied and compared
    // by this size, not as strings.
    SEAT_SIZE = 4,
    TABLE_GAP = 15,
    TABLE_MARGIN = 10,
};

// Returns a reference, so the constructor and destructor can change the single instance pointer
// through it.
CDlgBrokerList*& Instance()
{
    static CDlgBrokerList* s_pInstance = NULL;
    return s_pInstance;
}

// AddRow fills the cells by these positions, so the order here must match it.
const struct
{
    const char* pszHeading;
    int nWidth;
} kColumns[4] = {{"代码", 60}, {"名称", 120}, {"档数", 40}, {"个数", 40}};

} // namespace

CDlgBrokerList::CDlgBrokerList(CWnd* pParent)
    : CPimBaseDialog(IDD_BROKER_LIST, pParent), m_bySerial(0), m_bWholeBroker(0), m_pBroker(NULL), m_pAnswer(NULL),
      m_nAnswer(0)
{
    memset(m_szSeat, 0, sizeof(m_szSeat));
    CDlgBrokerList*& pInstance = Instance();
    pInstance = this;
    SetOwnerRef(&pInstance);
    Create(IDD_BROKER_LIST, pParent);
}

CDlgBrokerList::~CDlgBrokerList()
{
    delete[] m_pAnswer;
    ReleaseAddressField32(this);
    if (Instance() == this)
        Instance() = NULL;
}

CDlgBrokerList* CDlgBrokerList::GetInstance()
{
    return Instance();
}

// Reuses the open dialog if there is one. Only a new dialog is centred on pFrame, so an existing
// one keeps its place; the parent is the main window in either case.
CDlgBrokerList* CDlgBrokerList::Open(CWnd* pFrame)
{
    CDlgBrokerList* pDialog = Instance();
    if (pDialog == NULL)
    {
        pDialog = new CDlgBrokerList(AfxGetMainWnd());
        if (pDialog->m_hWnd == NULL)
        {
            // The destructor also clears the instance pointer, so the next call tries to create
            // the dialog afresh.
            delete pDialog;
            return NULL;
        }
        pDialog->CenterWindow(pFrame);
    }
    pDialog->ShowDialog(SW_SHOW);
    return pDialog;
}

// Returns NULL only when the window cannot be created. For an unknown seat the dialog is returned
// without being shown or moved.
CDlgBrokerList* CDlgBrokerList::OpenSeat(CWnd* pFrame, LPCSTR lpszSeat)
{
    CDlgBrokerList* pDialog = Instance();
    if (pDialog == NULL)
    {
        pDialog = new CDlgBrokerList(AfxGetMainWnd());
        if (pDialog->m_hWnd == NULL)
        {
            delete pDialog;
            return NULL;
        }
    }
    // SelectSeat reads four bytes whatever the length, so a shorter seat is padded with zeros:
    // "12" becomes '1', '2', 0, 0.
    char szSeat[SEAT_SIZE] = {0, 0, 0, 0};
    if (lpszSeat != NULL)
        memcpy(szSeat, lpszSeat, strnlen(lpszSeat, SEAT_SIZE));
    if (pDialog->SelectSeat(szSeat, FALSE))
    {
        pDialog->CenterWindow(pFrame);
        pDialog->ShowDialog(SW_SHOW);
    }
    return pDialog;
}

void CDlgBrokerList::PostNcDestroy()
{
    CPimBaseDialog::PostNcDestroy();
}

BOOL CDlgBrokerList::OnInitDialog()
{
    CPimBaseDialog::OnInitDialog();
    m_buyTable.SubclassDlgItem(IDC_BROKER_BUY, this);
    m_sellTable.SubclassDlgItem(IDC_BROKER_SELL, this);
    m_seatList.SubclassDlgItem(IDC_BROKER_SEATS, this);
    for (int i = 0; i < 4; i++)
    {
        m_buyTable.InsertColumn(i, kColumns[i].pszHeading, LVCFMT_LEFT, kColumns[i].nWidth);
        m_sellTable.InsertColumn(i, kColumns[i].pszHeading, LVCFMT_LEFT, kColumns[i].nWidth);
    }
    CRect rcClient;
    GetClientRect(&rcClient);
    // The first layout has to come after the three controls are attached, because OnSize does
    // nothing to them until then.
    OnSize(SIZE_RESTORED, rcClient.Width(), rcClient.Height());
    // Answers reach the dialog with the other listeners of the page frames.
    AddCommDataListener(this, this);
    return TRUE;
}

void CDlgBrokerList::OnDestroy()
{
    // Leaves the listeners while the window still exists, so no answer is delivered to a destroyed
    // dialog.
    RemoveCommDataListener(this);
    CPimBaseDialog::OnDestroy();
}

void CDlgBrokerList::EmptyTables()
{
    if (m_buyTable.m_hWnd != NULL)
        m_buyTable.DeleteAllItems();
    if (m_sellTable.m_hWnd != NULL)
        m_sellTable.DeleteAllItems();
}

// Keeps at most four characters and pads with zeros: "12345" is stored as "1234".
void CDlgBrokerList::SetSeat(LPCSTR lpszText)
{
    memset(m_szSeat, 0, sizeof(m_szSeat));
    if (lpszText != NULL)
        memcpy(m_szSeat, lpszText, strnlen(lpszText, SEAT_SIZE));
}

// Keeps the pointer without owning the record, which must therefore outlive its use here. With
// NULL the names are blanked and the list holds just the all-seats row.
void CDlgBrokerList::ShowBroker(BrokerRecord* pBroker)
{
    m_pBroker = pBroker;
    EmptyTables();
    SetDlgItemText(IDC_BROKER_NAME, pBroker != NULL ? pBroker->szName : "");
    SetDlgItemText(IDC_BROKER_SECOND_NAME, pBroker != NULL ? pBroker->szSecondName : "");
    if (m_seatList.m_hWnd == NULL)
        return;
    m_seatList.ResetContent();
    // The all-seats row comes first, so seat i stands at row i + 1. OnSeatChosen relies on this,
    // which requires a list box that does not sort.
    m_seatList.AddString(BROKER_ALL_SEATS);
    if (pBroker == NULL)
        return;
    const CString strSeat = GetSeat();
    for (long i = 0; i < pBroker->nCodes; i++)
    {
        const CString strCode = pBroker->GetCode((int)i);
        const int nItem = m_seatList.AddString(strCode);
        // SetCurSel sends no LBN_SELCHANGE, so marking the seat does not start a request of its
        // own.
        if (strCode == strSeat)
            m_seatList.SetCurSel(nItem);
    }
}

void CDlgBrokerList::OnLookup()
{
    CString strText;
    GetDlgItemText(IDC_BROKER_SEAT, strText);
    // An unknown seat returns before any member changes, so the current broker, seat and tables
    // stay as they were.
    BrokerRecord* pBroker = FindBrokerInfo(strText);
    if (pBroker == NULL)
    {
        MessageBox(BROKER_UNKNOWN_SEAT, "提示", MB_ICONWARNING);
        return;
    }
    // The typed seat is the current one before the broker's seats are
    // listed, so that the list marks it.
    SetSeat(strText);
    m_bWholeBroker = 0;
    // For the same broker the list is already right and only the marked row moves.
    if (pBroker != m_pBroker)
        ShowBroker(pBroker);
    else if (m_seatList.m_hWnd != NULL)
        m_seatList.SelectString(0, GetSeat());
    Request();
}

// pSeat, unless NULL, must have four readable bytes. Returns 1 when the broker was found and the
// request was made, 0 for an unknown seat; bMessage decides whether the user is told.
int CDlgBrokerList::SelectSeat(const char* pSeat, BOOL bMessage)
{
    memset(m_szSeat, 0, sizeof(m_szSeat));
    if (pSeat != NULL)
        memcpy(m_szSeat, pSeat, SEAT_SIZE);
    m_bWholeBroker = 0;
    BrokerRecord* pBroker = FindBrokerInfo(GetSeat());
    if (pBroker == NULL)
    {
        if (bMessage)
            MessageBox(BROKER_UNKNOWN_SEAT, "提示", MB_ICONWARNING);
        return 0;
    }
    if (pBroker != m_pBroker)
        ShowBroker(pBroker);
    Request();
    return 1;
}

void CDlgBrokerList::OnSeatChosen()
{
    const int nItem = m_seatList.GetCurSel();
    // Row numbers run from 0 to nCodes inclusive because of the all-seats row: with 3 seats, row 3
    // is the last seat.
    if (m_pBroker == NULL || nItem < 0 || nItem > m_pBroker->nCodes)
        return;
    if (nItem == 0)
    {
        m_bWholeBroker = 1;
    }
    else
    {
        memcpy(m_szSeat, m_pBroker->codes[nItem - 1], SEAT_SIZE);
        m_bWholeBroker = 0;
    }
    // The old rows belong to the previous choice, so they go now and do not stand beside the new
    // one while the answer is awaited.
    EmptyTables();
    Request();
}

void CDlgBrokerList::Request()
{
    if (m_pBroker == NULL)
        return;
    // Raised before anything can fail, so answers to earlier requests no longer match in
    // TakeAnswer. The byte wraps from 255 to 0.
    m_bySerial++;
    const int nSeats = m_bWholeBroker ? (int)m_pBroker->nCodes : 1;
    // Each seat adds four bytes: a broker with 3 seats needs the head plus 12.
    const int nLength = SEAT_QUEUE_HEAD + SEAT_SIZE * nSeats;
    BYTE* pPacket = new (std::nothrow) BYTE[nLength];
    if (pPacket == NULL)
    {
        WriteRunLog(FormatErrorReport(RUNLOG_MODULE_VELMORAN, "DlgBrokerList", __LINE__, "Momery Alloc Error"));
        return;
    }
    memset(pPacket, 0, nLength);
    const WORD wType = SEAT_QUEUE_ANSWER;
    memcpy(pPacket, &wType, sizeof(wType));
    pPacket[2] = m_bySerial;
    // The packet has only 32 bits for the requester. The answer must bring back the same value,
    // which TakeAnswer compares.
    const DWORD dwRequester = AddressToField32(this);
    memcpy(pPacket + 4, &dwRequester, sizeof(dwRequester));
    const short nCount = (short)nSeats;
    memcpy(pPacket + 16, &nCount, sizeof(nCount));
    // The broker's codes lie one after another in four-byte fields, the packet's own layout, so
    // one copy takes them all.
    if (m_bWholeBroker)
        memcpy(pPacket + SEAT_QUEUE_HEAD, m_pBroker->codes, (size_t)SEAT_SIZE * nSeats);
    else
        memcpy(pPacket + SEAT_QUEUE_HEAD, m_szSeat, SEAT_SIZE);
    if (CKqChildFrame* pFrame = GetActiveChildFrame())
        pFrame->SendPacket(pPacket, nLength, REQUEST_OPTION, SERVER_KIND_HONG_KONG);
    // The buffer goes at once, also when there was no active frame to send it, so SendPacket must
    // be done with it on return.
    delete[] pPacket;
}

// Returns 1 for a packet of the seat queue types, even when it is ignored, and 0 for events that
// are not this dialog's concern.
int CDlgBrokerList::TakeAnswer(const CommEventRecord* pEvent)
{
    if (pEvent == NULL || pEvent->lValue != COMM_DATA_COMPLETE || pEvent->pPacket == NULL ||
        pEvent->lReceived < (long)sizeof(WORD))
        return 0;
    WORD wType;
    memcpy(&wType, pEvent->pPacket, sizeof(wType));
    // Pushes are claimed but not shown; the tables change only with answers to requests.
    if (wType == SEAT_QUEUE_PUSH)
        return 1;
    if (wType != SEAT_QUEUE_ANSWER)
        return 0;
    // Takes the smaller length so that no byte beyond the received ones is read: a total of 500
    // with 420 received gives 420.
    const int nLength = (int)(pEvent->lTotal < pEvent->lReceived ? pEvent->lTotal : pEvent->lReceived);
    if (nLength < SEAT_QUEUE_HEAD)
        return 1;
    // Only the answer to this dialog's latest request is shown.
    DWORD dwRequester;
    memcpy(&dwRequester, pEvent->pPacket + 4, sizeof(dwRequester));
    if (pEvent->pPacket[2] != m_bySerial || dwRequester != AddressToField32(this))
        return 1;
    // The answer is copied because ShowAnswer works from m_pAnswer, not from the event. The
    // previous copy is freed only after this allocation succeeds.
    BYTE* pCopy = new (std::nothrow) BYTE[nLength];
    if (pCopy == NULL)
        return 1;
    memcpy(pCopy, pEvent->pPacket, nLength);
    delete[] m_pAnswer;
    m_pAnswer = pCopy;
    m_nAnswer = nLength;
    ShowAnswer();
    return 1;
}

void CDlgBrokerList::AddRow(CListCtrl& table, const SeatQueueEntry& entry)
{
    // Room for a six-character code and its terminator.
    char szCode[7];
    StockCodeText(entry.key, szCode);
    StockEntry* pStock = FindStockByKey(&entry.key, FALSE);
    const int nRow = table.InsertItem(table.GetItemCount(), szCode);
    if (nRow < 0)
        return;
    // A security that is not found still gets its row, with the name left blank.
    table.SetItemText(nRow, 1, pStock != NULL ? pStock->GetName() : CString());
    CString strValue;
    // The byte is shown as signed: 0xFF appears as -1.
    strValue.Format("%d", (int)(signed char)entry.byLevel);
    table.SetItemText(nRow, 2, strValue);
    strValue.Format("%d", (int)(signed char)entry.byCount);
    table.SetItemText(nRow, 3, strValue);
}

void CDlgBrokerList::ShowAnswer()
{
    EmptyTables();
    if (m_pAnswer == NULL || m_pBroker == NULL)
        return;
    SeatQueueAnswer::Walk(m_pAnswer, m_nAnswer, [this](const char* pSeat, const SeatQueueEntry* pEntries, int nEntries) {
        // With one seat chosen, blocks of other seats are skipped. For the whole broker the rows
        // of its seats are appended to the same two tables.
        if (!m_bWholeBroker && memcmp(pSeat, m_szSeat, SEAT_SIZE) != 0)
            return;
        for (int i = 0; i < nEntries; i++)
        {
            // An entry with an empty code names no security and gets no row.
            if (pEntries[i].key.szCode[0] == 0)
                continue;
            AddRow(pEntries[i].bySide != 0 ? m_buyTable : m_sellTable, pEntries[i]);
        }
    });
}

LRESULT CDlgBrokerList::OnCommData(WPARAM, LPARAM lParam)
{
    return TakeAnswer((const CommEventRecord*)lParam);
}

void CDlgBrokerList::OnSize(UINT nType, int cx, int cy)
{
    // A zero width or height is kept from the base class.
    if (cx != 0 && cy != 0)
        CPimBaseDialog::OnSize(nType, cx, cy);
    // WM_SIZE can arrive while the window is being created, before OnInitDialog has attached the
    // controls.
    if (m_seatList.m_hWnd == NULL || m_buyTable.m_hWnd == NULL || m_sellTable.m_hWnd == NULL)
        return;
    CRect rcClient;
    GetClientRect(&rcClient);
    CRect rcSeats;
    m_seatList.GetWindowRect(&rcSeats);
    ScreenToClient(&rcSeats);
    // The seat list keeps its place and width; only its height follows the window.
    m_seatList.MoveWindow(rcSeats.left, rcSeats.top, rcSeats.Width(), rcClient.bottom - rcSeats.top - TABLE_MARGIN);
    CRect rcBuy;
    m_buyTable.GetWindowRect(&rcBuy);
    ScreenToClient(&rcBuy);
    const int nLeft = rcSeats.right + TABLE_GAP;
    // The tables share what is left beside the seat list. With a client width of 700 and nLeft 150
    // each gets (700 - 150 - 28) / 2 = 261: buy spans 150 to 411, sell 426 to 687, leaving 13 at
    // the right.
    const int nWidth = (rcClient.right - nLeft - 28) / 2;
    const int nHeight = rcClient.bottom - TABLE_MARGIN - rcBuy.top;
    m_buyTable.MoveWindow(nLeft, rcBuy.top, nWidth, nHeight);
    m_sellTable.MoveWindow(nLeft + nWidth + TABLE_GAP, rcBuy.top, nWidth, nHeight);
    if (CWnd* pLabel = GetDlgItem(IDC_BROKER_SELL_LABEL))
    {
        CRect rcLabel;
        pLabel->GetWindowRect(&rcLabel);
        ScreenToClient(&rcLabel);
        // The label starts at the sell table's left edge, so it must be moved with the same
        // expression as the table above.
        pLabel->MoveWindow(nLeft + nWidth + TABLE_GAP, rcLabel.top, rcLabel.Width(), rcLabel.Height());
        pLabel->Invalidate();
    }
}
