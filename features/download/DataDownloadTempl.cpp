// The background link window: queued batches, its own link, relayed answers.
#include "features/download/DataDownloadTempl.h"
#include "pages/KqChildFrame.h"
#include "features/download/LinkWaitPump.h"
#include "features/download/DataDownloadThread.h"
#include "base/CommEventRecord.h"
#include "base/RegisteredMessages.h"
#include "base/StockKey.h"
#include "chart/requests/RequestSubmitter.h"
#include "fw/SingleLock.h"
#include "market/AnswerPacket.h"
#include "market/CommConnection.h"
#include "market/CommSiteConfig.h"
#include "market/CurrentServerAddress.h"
#include "market/PacketHead.h"
#include "market/ServerKind.h"

#include <memory>

namespace {

// Posted to the window when a batch was queued: the connect timer is the
// window thread's.
const UINT WM_DOWNLOAD_BATCH_QUEUED = WM_APP + 0x382;

// The constructor puts the window here and the destructor takes it out, so the plain function
// below can reach it. NULL means there is no window to queue on.
CDataDownloadTempl* s_pInstance = NULL;

} // namespace

BEGIN_MESSAGE_MAP(CDataDownloadTempl, CPimBaseDialog)
    ON_REGISTERED_MESSAGE(g_nMsgCommData, OnCommEvent)
    ON_MESSAGE(WM_DOWNLOAD_BATCH_QUEUED, OnBatchQueued)
    ON_WM_TIMER()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

namespace {

// The page frames' batches of information requests go to the one window.
BOOL QueueOnBackgroundLink(CPtrArray& packets, CDWordArray& lengths, int nOption)
{
    // Without a window the arrays are left as they came, so the packets still belong to the
    // caller; once QueueRequests is called they are consumed.
    CDataDownloadTempl* pWindow = CDataDownloadTempl::GetInstance();
    return pWindow != NULL && pWindow->QueueRequests(packets, lengths, nOption);
}

} // namespace

CDataDownloadTempl::CDataDownloadTempl(CWnd* pParent)
    : CPimBaseDialog(IDD_DOWNLOAD_BACKGROUND, pParent), m_nOption(0), m_nServerKind(SERVER_KIND_QUOTE),
      m_nConnectDelay(DOWNLOAD_CONNECT_DELAY_MS), m_nIdleDropDelay(DOWNLOAD_IDLE_DROP_MS)
{
    memset(&m_login, 0, sizeof(m_login));
    // The link opens only when a batch asks for it.
    m_connections.m_bAutoStart = 0;
    s_pInstance = this;
    // The hook stays set after the window is gone. QueueOnBackgroundLink then finds no instance
    // and answers FALSE.
    g_pfnQueueBackgroundRequests = &QueueOnBackgroundLink;
}

CDataDownloadTempl::~CDataDownloadTempl()
{
    // A window made later may have taken the slot; it must not be cleared by the older one.
    if (s_pInstance == this)
        s_pInstance = NULL;
    ::SecureZeroMemory(m_login.szPassword, sizeof(m_login.szPassword));
}

CDataDownloadTempl* CDataDownloadTempl::GetInstance()
{
    return s_pInstance;
}

// New delays count from the next SetTimer on; a timer already running keeps its old one.
void CDataDownloadTempl::SetDelays(UINT nConnectMs, UINT nIdleDropMs)
{
    m_nConnectDelay = nConnectMs;
    m_nIdleDropDelay = nIdleDropMs;
}

int CDataDownloadTempl::GetQueuedCount()
{
    CSingleLock lock(&m_queueLock, TRUE);
    return (int)m_queue.size();
}

int CDataDownloadTempl::CreateModeless()
{
    return Create(IDD_DOWNLOAD_BACKGROUND, NULL) ? 1 : 0;
}

BOOL CDataDownloadTempl::OnInitDialog()
{
    CPimBaseDialog::OnInitDialog();
    if (IsWindowVisible())
        CWnd::ShowWindow(SW_HIDE);
    CenterWindow(CWnd::GetDesktopWindow());
    m_connections.m_bAutoStart = 0;
    m_nServerKind = GetMainServerKind();
    // The comparisons turn the one server kind into the list of flags, so a link is asked for the
    // main server's kind alone. For SERVER_KIND_FUTURES just the third flag is TRUE.
    m_connections.CreateConnections(m_hWnd, g_nMsgCommData, m_nServerKind == SERVER_KIND_QUOTE,
                                    m_nServerKind == SERVER_KIND_INFO, m_nServerKind == SERVER_KIND_FUTURES,
                                    m_nServerKind == SERVER_KIND_FOREX, m_nServerKind == SERVER_KIND_HK,
                                    m_nServerKind == SERVER_KIND_OVERSEAS, FALSE, NULL);
    // FALSE keeps the dialog manager from giving the focus to this hidden window.
    return FALSE;
}

BOOL CDataDownloadTempl::QueueRequests(CPtrArray& packets, CDWordArray& lengths, int nOption)
{
    BYTE* pComposite = NULL;
    int nLength = 0;
    const std::vector<StockKey> noStocks;
    if (BuildCompositeRequest(0, packets, lengths, noStocks, 0, 0, GetMainServerKind(), 0, &pComposite, &nLength) <= 0 ||
        pComposite == NULL || nLength <= 0)
    {
        // A failed merge may still have left a buffer; deleting NULL does nothing, so one path
        // serves both cases.
        delete[] pComposite;
        return FALSE;
    }
    {
        // The merging is done before the lock is taken, so the window's thread waits for no more
        // than a copy. One option word serves the whole queue: after batches with options 1 and 2
        // the link connects with 2.
        CSingleLock lock(&m_queueLock, TRUE);
        m_nOption = nOption;
        m_queue.emplace_back(pComposite, pComposite + nLength);
    }
    delete[] pComposite;
    // Posted after the batch is in the queue, and without waiting for the window's thread. Before
    // the window exists the batch just stays queued.
    if (m_hWnd != NULL)
        PostMessage(WM_DOWNLOAD_BATCH_QUEUED, 0, 0);
    return TRUE;
}

// With the default delay, batches queued at 0, 400 and 900 ms lead to one connect at about 1900
// ms.
LRESULT CDataDownloadTempl::OnBatchQueued(WPARAM, LPARAM)
{
    // Setting it again restarts the second.
    SetTimer(ConnectTimerId(), m_nConnectDelay, NULL);
    return 0;
}

// Windows timers repeat, so each is killed at its first tick to fire once. The two ids are the
// object's address and the address plus one.
void CDataDownloadTempl::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == ConnectTimerId())
    {
        KillTimer(nIDEvent);
        Connect();
        return;
    }
    if (nIDEvent == IdleTimerId())
    {
        KillTimer(nIDEvent);
        m_connections.SwitchConnection(-1, NULL);
        return;
    }
    CPimBaseDialog::OnTimer(nIDEvent);
}

void CDataDownloadTempl::Connect()
{
    // The queue is sent from the connected event, so a link still open from an earlier batch is
    // dropped and a new one made.
    m_connections.SwitchConnection(-1, NULL);
    // Read again for each connect, so a change of the current server is taken up here.
    ReadCurrentServerAddress(&m_login);
    CString strAddress(m_login.szAddress, (int)strnlen(m_login.szAddress, sizeof(m_login.szAddress)));
    strAddress.Trim();
    CString strTitle;
    strTitle.Format("%s:%i", (LPCSTR)strAddress, (int)m_login.wPort);
    SetWindowText(strTitle);
    int nOption;
    {
        // Just the copy is made under the lock; connecting can take long, and other threads must
        // be able to queue meanwhile.
        CSingleLock lock(&m_queueLock, TRUE);
        nOption = m_nOption;
    }
    m_connections.ConnectServer(m_nServerKind, TRUE, 0, &m_login, (WORD)nOption);
}

void CDataDownloadTempl::SendQueue()
{
    CCommConnection* pLink = m_connections.GetConnection(m_nServerKind);
    if (pLink == NULL)
        return;
    // An idle timer left from the previous batch would otherwise drop the link in the middle of
    // this one.
    KillTimer(IdleTimerId());
    std::vector<std::vector<BYTE>> batches;
    {
        CSingleLock lock(&m_queueLock, TRUE);
        // The swap empties the queue in one step and the sending runs outside the lock. A batch
        // queued meanwhile goes into the emptied queue, and its own message starts another
        // connect.
        batches.swap(m_queue);
    }
    for (const std::vector<BYTE>& batch : batches)
        if (!batch.empty())
            pLink->SendData(batch.data(), (int)batch.size());
    // The type fills the first two bytes and the rest stay zero: 05 19 00 00 in memory. The
    // server's answer to it makes OnData start the idle timer.
    BYTE end[END_OF_BATCH_LENGTH] = {};
    const WORD wType = PACKET_END_OF_BATCH;
    memcpy(end, &wType, sizeof(wType));
    pLink->SendData(end, sizeof(end));
}

void CDataDownloadTempl::SetStatus(LPCSTR lpszText)
{
    SetDlgItemText(IDC_DOWNLOAD_BACKGROUND_STATUS, lpszText);
}

LRESULT CDataDownloadTempl::OnCommEvent(WPARAM wParam, LPARAM lParam)
{
    if (wParam != 0 || lParam == 0)
        return 0;
    CommEventRecord* pEvent = (CommEventRecord*)lParam;
    switch (pEvent->lEvent)
    {
    case COMM_EVENT_CONNECTING:
        SetStatus("正在尝试连接...");
        return 0;
    case COMM_EVENT_LOGIN_FAILED:
    {
        // For this event the detail holds a pointer to the server's reason, which may be NULL or
        // empty; at most 256 characters are read.
        const char* pszReason = (const char*)pEvent->lDetail;
        CString strText;
        if (pszReason != NULL && pszReason[0] != '\0')
            strText = CString("服务器无权访问，原因：") + CString(pszReason, (int)strnlen(pszReason, 256));
        else
            strText = "不能够连接到服务器,请确认地址、端口是否正确！";
        SetStatus(strText);
        return 0;
    }
    case COMM_EVENT_CONNECTED:
        SendQueue();
        return 0;
    case COMM_EVENT_DATA:
        OnData(pEvent);
        return 0;
    case COMM_EVENT_STATUS_TEXT:
        SetStatus("正在连接...");
        return 0;
    case COMM_EVENT_IDLE_PUMP:
        return PumpWhileLinkWaits();
    default:
        return 0;
    }
}

void CDataDownloadTempl::OnData(CommEventRecord* pEvent)
{
    CString strText;
    strText.Format("%i / %i", (int)pEvent->lReceived, (int)pEvent->lTotal);
    SetStatus(strText);
    if (pEvent->lValue != COMM_DATA_COMPLETE || pEvent->pPacket == NULL)
        return;
    // The smaller count bounds every read below: 10 received of a total of 4 gives 4.
    const int nLength = (int)(pEvent->lReceived < pEvent->lTotal ? pEvent->lReceived : pEvent->lTotal);
    if (nLength < (int)sizeof(WORD))
        return;
    WORD wType = 0;
    memcpy(&wType, pEvent->pPacket, sizeof(wType));
    if (nLength == END_OF_BATCH_LENGTH && pEvent->lTotal == END_OF_BATCH_LENGTH && wType == PACKET_END_OF_BATCH)
    {
        // The batch is done: the link may go in a minute. The marker is
        // this window's own and goes no further.
        SetTimer(IdleTimerId(), m_nIdleDropDelay, NULL);
        strText.Format("%hx,%i / %i", wType, (int)pEvent->lReceived, (int)pEvent->lTotal);
        SetStatus(strText);
        return;
    }
    // The copy lets the unpacked buffer and its length replace the packed ones while the link's
    // own record stays unchanged.
    CommEventRecord answer = *pEvent;
    std::unique_ptr<BYTE[]> unpacked;
    if (wType == PACKET_COMPRESSED)
    {
        int nUnpacked = 0;
        unpacked.reset(UnpackCompressedAnswer(pEvent->pPacket, nLength, &nUnpacked));
        if (unpacked == NULL)
            return;
        answer.pPacket = unpacked.get();
        answer.lTotal = answer.lReceived = nUnpacked;
        memcpy(&wType, answer.pPacket, sizeof(wType));
    }
    // The main thread handles the answer while this one waits; the copy
    // goes after it has returned.
    HWND hMain = GetDataDownloadMainWindow();
    // Without a main window the answer is dropped, but the status line is still updated.
    if (hMain != NULL && ::IsWindow(hMain))
        ::SendMessageA(hMain, g_nMsgCommData, 0, (LPARAM)&answer);
    strText.Format("%hx,%i / %i", wType, (int)answer.lReceived, (int)answer.lTotal);
    SetStatus(strText);
}

// Empty, so that Enter does not end the dialog.
void CDataDownloadTempl::OnOK()
{
}

// Hiding leaves the window, its link and its thread running; destroying it would end the thread.
void CDataDownloadTempl::OnCancel()
{
    CWnd::ShowWindow(SW_HIDE);
}

void CDataDownloadTempl::OnDestroy()
{
    // The link goes while the window that receives its events still exists.
    m_connections.SwitchConnection(-1, NULL);
    CPimBaseDialog::OnDestroy();
}
