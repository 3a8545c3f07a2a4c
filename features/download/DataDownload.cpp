// The data download dialog: its link, the market tree, the request and the
// answers written to the local files.
#include "features/download/DataDownload.h"
#include "features/download/DayRecordUpload.h"
#include "features/download/UpdatePanHouData.h"
#include "features/download/LinkWaitPump.h"
#include "features/download/DataDownloadTempl.h"
#include "features/download/DataDownloadThread.h"
#include "features/download/DataToSrv.h"
#include "base/AddressField.h"
#include "base/CommEventRecord.h"
#include "base/DragDataParam.h"
#include "base/RegisteredMessages.h"
#include "base/StockEntry.h"
#include "base/SysPath.h"
#include "datastore/DownloadAnswer.h"
#include "datastore/DownloadStore.h"
#include "fw/DataExchange.h"
#include "info/popups/DlgPrompt.h"
#include "market/AnswerPacket.h"
#include "market/CommConnection.h"
#include "market/CommSiteConfig.h"
#include "market/CurrentServerAddress.h"
#include "market/FrameLinkSink.h"
#include "market/MarketTable.h"
#include "market/MarketTables.h"
#include "market/PacketHead.h"
#include "market/ServerKind.h"
#include "market/StockKeyHelpers.h"
#include "market/StockLookup.h"
#include "pages/KeyboardWizard.h"
#include "pages/PageCommandHooks.h"

#include <atomic>
#include <memory>
#include <string.h>

namespace {

// "全部完成主程序关闭。": remembered for every new dialog; nothing closes.
std::atomic<int> s_bCloseProgram(0);

const char ROOT_TEXT[] = "所有品种";
const char START_TEXT[] = "&B开始";
const char STOP_TEXT[] = "&S终止";

// Ties one entry of the kind list to the value kept as its item data and to the period sent in the
// request. OnInitDialog fills the list from these rows and PeriodOfKind searches them, so a new
// kind needs a row here to be both offered and accepted.
struct KindRow
{
    const char* pszText;
    int nItemData;
    long lPeriod;
};
const KindRow KINDS[] = {
    {"1分钟数据", DOWNLOAD_KIND_1MIN, DOWNLOAD_PERIOD_1MIN},
    {"5分钟数据", DOWNLOAD_KIND_5MIN, DOWNLOAD_PERIOD_5MIN},
    {"日线", DOWNLOAD_KIND_DAY, DOWNLOAD_PERIOD_DAY},
};

// Gives 0 for an item value without a row. StartDownload takes that 0 as "no usable kind" and
// sends nothing, so no real period may be 0.
long PeriodOfKind(int nItemData)
{
    for (const KindRow& row : KINDS)
        if (row.nItemData == nItemData)
            return row.lPeriod;
    return 0;
}

// Packs the date into decimal digits, so that plain integer comparison orders the dates:
// 2011-12-31 gives 20110000 + 1200 + 31 = 20111231.
long DateNumber(const SYSTEMTIME& time)
{
    return time.wYear * 10000L + time.wMonth * 100L + time.wDay;
}

// Copies bytes instead of writing through a cast pointer because packet fields such as the one at
// offset 22 are not aligned. The explicit T at the call fixes how many bytes are written, and the
// vector must already reach nOffset + sizeof(T), since nothing here grows it.
template <class T>
void PutAt(std::vector<BYTE>& b, size_t nOffset, T value)
{
    memcpy(&b[nOffset], &value, sizeof(T));
}

} // namespace

// Link events and dragged stocks arrive as registered messages, whose numbers are only known at
// run time. The record editor's commands use the data kind itself as the command number, so one
// range entry serves them all and OnRecordEditor passes the number straight on.
BEGIN_MESSAGE_MAP(CDataDownload, CPimBaseDialog)
    ON_REGISTERED_MESSAGE(g_nMsgCommData, OnCommEvent)
    ON_REGISTERED_MESSAGE(g_nMsgCompileDragData, OnDragData)
    ON_BN_CLICKED(IDC_DOWNLOAD_START, OnStart)
    ON_CBN_SELCHANGE(IDC_DOWNLOAD_KIND, OnKindChange)
    ON_BN_CLICKED(IDC_DOWNLOAD_ALL_HISTORY, OnAllHistory)
    ON_BN_CLICKED(IDC_DOWNLOAD_CLOSE_PROGRAM, OnCloseProgram)
    ON_BN_CLICKED(IDC_DOWNLOAD_COMM_SETTINGS, OnCommSettings)
    ON_BN_CLICKED(IDC_DOWNLOAD_RECONNECT, OnReconnect)
    ON_BN_CLICKED(IDC_DOWNLOAD_ADD_STOCK, OnAddStock)
    ON_BN_CLICKED(IDC_DOWNLOAD_NEW, OnNewDownload)
    ON_BN_CLICKED(IDC_DOWNLOAD_MAIN_WINDOW, OnMainWindow)
    ON_BN_CLICKED(IDC_DOWNLOAD_DATA_PATH, OnDataPath)
    ON_WM_DESTROY()
    ON_COMMAND_RANGE(DayRecordUpload::KIND_FIRST, DayRecordUpload::KIND_LAST, OnRecordEditor)
END_MESSAGE_MAP()

CDataDownload::CDataDownload(CWnd* pParent)
    : CPimBaseDialog(IDD_DATA_DOWNLOAD, pParent), m_nServerKind(SERVER_KIND_QUOTE), m_hRoot(NULL), m_wKindWord(1),
      m_lPeriod(DOWNLOAD_PERIOD_DAY), m_lStart(0), m_lEnd(0), m_lPassword(0), m_nAnswers(0), m_nExpected(0),
      m_bRunning(FALSE), m_pDistribution(NULL)
{
    memset(&m_login, 0, sizeof(m_login));
    m_connections.m_bAutoStart = 0;
}

CDataDownload::~CDataDownload()
{
    ::SecureZeroMemory(m_login.szPassword, sizeof(m_login.szPassword));
}

// The flag is shared by the dialogs of the whole program, and each of those opened by
// OpenDataDownload runs in its own thread, which is why it is read and written as an atomic.
BOOL CDataDownload::GetCloseProgramFlag()
{
    return s_bCloseProgram.load() != 0;
}

// Creates the window without a parent. OnInitDialog runs inside Create, so the link has already
// been asked to connect by the time the window is shown. Gives 0 when the window could not be
// created.
int CDataDownload::CreateModeless()
{
    if (!Create(IDD_DATA_DOWNLOAD, NULL))
        return 0;
    CWnd::ShowWindow(SW_SHOW);
    return 1;
}

void CDataDownload::DoDataExchange(CDataExchange* pDX)
{
    CPimBaseDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_DOWNLOAD_TREE, m_tree);
    DDX_Control(pDX, IDC_DOWNLOAD_KIND, m_kind);
    DDX_Control(pDX, IDC_DOWNLOAD_FROM, m_from);
    DDX_Control(pDX, IDC_DOWNLOAD_TO, m_to);
    DDX_Control(pDX, IDC_DOWNLOAD_BAR, m_progress);
}

BOOL CDataDownload::OnInitDialog()
{
    // Must come first: the base call leads to DoDataExchange, which attaches m_kind, m_tree and
    // the other control members used below.
    CPimBaseDialog::OnInitDialog();
    for (const KindRow& row : KINDS)
    {
        // The item data goes to the index AddString returns, not to the row number, so the pairing
        // holds even if the list sorts its texts. The day row is the last one, so no later
        // insertion can move the selected entry.
        const int nIndex = m_kind.AddString(row.pszText);
        m_kind.SetItemData(nIndex, (DWORD_PTR)row.nItemData);
        if (row.nItemData == DOWNLOAD_KIND_DAY)
            m_kind.SetCurSel(nIndex);
    }
    if (CWnd* pPath = GetDlgItem(IDC_DOWNLOAD_DATA_PATH))
        pPath->ShowWindow(SW_HIDE);
    LockControls(TRUE);
    CheckDlgButton(IDC_DOWNLOAD_CLOSE_PROGRAM, s_bCloseProgram.load() ? BST_CHECKED : BST_UNCHECKED);
    UpdateMainWindowButton();

    // The dialog's own link to the main server.
    m_connections.m_bAutoStart = 0;
    m_nServerKind = GetMainServerKind();
    // Each flag compares the main server's kind with one kind, so at most one of the six is true
    // and the dialog asks for no links beyond the one it uses. Events come back to this window as
    // g_nMsgCommData and end in OnCommEvent.
    m_connections.CreateConnections(m_hWnd, g_nMsgCommData, m_nServerKind == SERVER_KIND_QUOTE,
                                    m_nServerKind == SERVER_KIND_INFO, m_nServerKind == SERVER_KIND_FUTURES,
                                    m_nServerKind == SERVER_KIND_FOREX, m_nServerKind == SERVER_KIND_HK,
                                    m_nServerKind == SERVER_KIND_OVERSEAS, FALSE, NULL);
    // Connect shows and uses m_login, so the address has to be read before it is called.
    ReadCurrentServerAddress(&m_login);
    Connect();

    m_strFolder = GetSysPath(SYSPATH_MODIFIEDDATA) + "时时数据路径\\";
    MakeDir(m_strFolder, TRUE);
    return TRUE;
}

// Only starts the connection; success is reported later by COMM_EVENT_CONNECTED, which then asks
// for the market list. The title is set from m_login here, so it changes with a new address only
// when connecting again.
void CDataDownload::Connect()
{
    CString strTitle;
    strTitle.Format("从 %s:%i 下载", m_login.szAddress, (int)m_login.wPort);
    SetWindowText(strTitle);
    if (!m_connections.ConnectServer(m_nServerKind, TRUE, 0, &m_login, DOWNLOAD_LINK_OPTION_WORD))
        SetStatus(1, "不能够连接到服务器,请确认地址、端口是否正确！");
}

BOOL CDataDownload::PreTranslateMessage(MSG* pMsg)
{
    // Keys typed in the tree open the keyboard wizard (the space still
    // toggles a box).
    if (pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST && pMsg->hwnd == m_tree.GetSafeHwnd() &&
        !(pMsg->wParam == VK_SPACE || pMsg->wParam == ' ') && OpenKeyboardWizardForKey(this, pMsg) != NULL)
        return TRUE;
    return CPimBaseDialog::PreTranslateMessage(pMsg);
}

void CDataDownload::SetStatus(int nLine, LPCSTR lpszText)
{
    SetDlgItemText(nLine == 1 ? IDC_DOWNLOAD_STATUS1 : IDC_DOWNLOAD_STATUS2, lpszText);
}

// Called with TRUE when idle and FALSE while a download runs. It also recomputes the state of the
// date pickers from the whole-history box, so it has to run again whenever that box changes.
void CDataDownload::LockControls(BOOL bEnable)
{
    m_kind.EnableWindow(bEnable);
    m_tree.EnableWindow(bEnable);
    for (int nId : {IDC_DOWNLOAD_DATA_PATH, IDC_DOWNLOAD_ALL_HISTORY, IDC_DOWNLOAD_FROM, IDC_DOWNLOAD_TO})
        if (CWnd* pWnd = GetDlgItem(nId))
            pWnd->EnableWindow(bEnable);
    // Every kind of this dialog takes dates: the pickers follow 全部补充.
    const BOOL bAll = IsDlgButtonChecked(IDC_DOWNLOAD_ALL_HISTORY) == BST_CHECKED;
    // The loop above has just set this box along with the others; it is enabled again so that it
    // can be switched in both states.
    if (CWnd* pAll = GetDlgItem(IDC_DOWNLOAD_ALL_HISTORY))
        pAll->EnableWindow(TRUE);
    m_from.EnableWindow(!bAll);
    m_to.EnableWindow(!bAll);
}

// The button text names what the next click will do, not the present state: a visible main window
// gives the text for hiding it. Without a main window the button is disabled.
void CDataDownload::UpdateMainWindowButton()
{
    HWND hMain = GetDataDownloadMainWindow();
    const BOOL bVisible = hMain != NULL && ::IsWindowVisible(hMain);
    SetDlgItemText(IDC_DOWNLOAD_MAIN_WINDOW, bVisible ? "隐藏背后窗口" : "显示背后窗口");
    if (CWnd* pButton = GetDlgItem(IDC_DOWNLOAD_MAIN_WINDOW))
        pButton->EnableWindow(hMain != NULL);
}

// OnOK and OnCancel are overridden because the dialog is modeless: the base versions call
// EndDialog, which would only hide the window and leave it and its link alive.
void CDataDownload::OnOK()
{
    DestroyWindow();
}

void CDataDownload::OnCancel()
{
    DestroyWindow();
}

// Handles only events with wParam 0 and a record in lParam. The result matters for the idle pump,
// whose value goes back to the link; the other events answer 0.
LRESULT CDataDownload::OnCommEvent(WPARAM wParam, LPARAM lParam)
{
    if (wParam != 0 || lParam == 0)
        return 0;
    const CommEventRecord* pEvent = (const CommEventRecord*)lParam;
    switch (pEvent->lEvent)
    {
    case COMM_EVENT_CONNECTING:
        SetStatus(1, "正在尝试连接...");
        return 0;
    case COMM_EVENT_LOGIN_FAILED:
    {
        // For a failed login lDetail carries a pointer to the server's text. At most 256
        // characters are taken, so a text without a terminator cannot run on; a missing or empty
        // text gives the general message.
        const char* pszReason = (const char*)pEvent->lDetail;
        if (pszReason != NULL && pszReason[0] != '\0')
            SetStatus(1, CString("服务器无权访问，原因：") + CString(pszReason, (int)strnlen(pszReason, 256)));
        else
            SetStatus(1, "不能够连接到服务器,请确认地址、端口是否正确！");
        return 0;
    }
    case COMM_EVENT_CONNECTED:
    {
        SetStatus(1, "请求可下载数据列表...");
        CCommConnection* pLink = m_connections.GetConnection(m_nServerKind);
        if (pLink != NULL)
        {
            // The market list request has the size of a download request with no keys, 62 bytes.
            // The 5 at offset 16 matches what BuildRequest computes for that size with a 20-byte
            // head: (62 - 20) / 8 = 5 in whole numbers.
            std::vector<BYTE> request(62, 0);
            PutAt<WORD>(request, 0, PACKET_DATA_DOWNLOAD);
            PutAt<DWORD>(request, 4, AddressToField32(this));
            PutAt<short>(request, 16, 5);
            PutAt<WORD>(request, 20, DOWNLOAD_SUB_MARKETS);
            pLink->SendData(request.data(), (int)request.size());
        }
        return 0;
    }
    case COMM_EVENT_DATA:
        OnData(pEvent);
        return 0;
    case COMM_EVENT_STATUS_TEXT:
        SetStatus(1, "正在连接...");
        return 0;
    case COMM_EVENT_IDLE_PUMP:
        return PumpWhileLinkWaits();
    default:
        return 0;
    }
}

// Runs for partial data too: those events only move the byte counter in the second status line.
// The packet is looked at only once it is complete.
void CDataDownload::OnData(const CommEventRecord* pEvent)
{
    CString strText;
    strText.Format("%i / %i", (int)pEvent->lReceived, (int)pEvent->lTotal);
    SetStatus(2, strText);
    if (pEvent->lValue != COMM_DATA_COMPLETE || pEvent->pPacket == NULL)
        return;
    // The smaller of the two counts is used, so the parser is never told of more bytes than were
    // received or than the packet announces. Fewer than 2 bytes cannot even hold the type word.
    const int nLength = (int)(pEvent->lReceived < pEvent->lTotal ? pEvent->lReceived : pEvent->lTotal);
    if (nLength < 2)
        return;
    WORD wType = 0;
    memcpy(&wType, pEvent->pPacket, sizeof(wType));
    if (wType != PACKET_COMPRESSED)
    {
        TakeAnswer(pEvent->pPacket, nLength);
        return;
    }
    int nUnpacked = 0;
    // The unpacked copy belongs to this block and is released with delete[] after TakeAnswer
    // returns, so nothing reached from there may keep a pointer into it.
    std::unique_ptr<BYTE[]> unpacked(UnpackCompressedAnswer(pEvent->pPacket, nLength, &nUnpacked));
    if (unpacked != NULL)
        TakeAnswer(unpacked.get(), nUnpacked);
}

// Splits the answers by kind. The parsed answer may refer to the bytes of pPacket, so it is used
// up before returning. Bars and deletions count as progress, while a file answer resets the bar in
// StoreFile.
void CDataDownload::TakeAnswer(const BYTE* pPacket, int nLength)
{
    // The distribution tool copies every answer of a running download.
    if (m_pDistribution != NULL && m_bRunning)
        m_pDistribution->CopyAnswer(pPacket, nLength, m_wKindWord);
    const DownloadAnswer answer = ParseDownloadAnswer(pPacket, nLength);
    switch (answer.kind)
    {
    case DOWNLOAD_ANSWER_NOTICE:
        if (!answer.strText.IsEmpty())
        {
            CDlgPrompt* pPrompt = new CDlgPrompt(NULL, answer.strText, NULL);
            if (pPrompt->GetSafeHwnd() != NULL)
            {
                pPrompt->CenterWindow(this);
                pPrompt->ShowWindow(SW_SHOW);
            }
        }
        return;
    case DOWNLOAD_ANSWER_MARKETS:
        ShowMarkets(answer);
        return;
    case DOWNLOAD_ANSWER_BARS:
        // The position is the count before this answer, so the first answer shows 0 and the tenth
        // shows 9; FinishDownload sets the final position.
        m_progress.SetPos(m_nAnswers++);
        StoreBars(answer);
        return;
    case DOWNLOAD_ANSWER_DELETED:
    {
        m_progress.SetPos(m_nAnswers++);
        const CString strCode(answer.key.szCode, (int)strnlen(answer.key.szCode, sizeof(answer.key.szCode)));
        SetStatus(1, "正在删除： " + strCode);
        return;
    }
    case DOWNLOAD_ANSWER_FILE:
        StoreFile(answer);
        return;
    case DOWNLOAD_ANSWER_END:
        FinishDownload();
        return;
    default:
        return;
    }
}

// Replaces the whole tree, so earlier check marks and stocks added by hand are lost. Each market
// item points to a key whose code is left zeroed; the empty code is how StartDownload later tells
// a whole market from a single stock.
void CDataDownload::ShowMarkets(const DownloadAnswer& answer)
{
    ClearMarkets();
    // The root's item data is -1, not a key pointer. Code that reads keys must therefore start at
    // the root's children, as BuildRequest and OnDragData do.
    m_hRoot = m_tree.InsertItem(TVIF_TEXT | TVIF_PARAM, ROOT_TEXT, 0, 0, 0, 0, (LPARAM)-1, TVI_ROOT, TVI_LAST);
    for (const DownloadMarket& market : answer.markets)
    {
        std::unique_ptr<StockKey> key(new StockKey());
        key->wMarketType = market.wMarketType;
        const HTREEITEM hItem = m_tree.InsertItem(TVIF_TEXT | TVIF_PARAM, market.strName, 0, 0, 0, 0,
                                                  (LPARAM)key.get(), m_hRoot, TVI_LAST);
        // The tree holds only the raw pointer, so the key moves into m_markets to stay alive as
        // long as the item. If the insertion failed, the key is freed at the end of this pass.
        if (hItem != NULL)
            m_markets.push_back(std::move(key));
    }
    m_tree.Expand(m_hRoot, TVE_EXPAND);
    SetStatus(1, "");
}

// The items go before the keys, so no tree item is left pointing at a freed key. The window check
// allows a call when the tree control does not exist. A NULL m_hRoot afterwards means that no
// market list is loaded, and starting or adding stocks is refused.
void CDataDownload::ClearMarkets()
{
    m_hRoot = NULL;
    if (m_tree.GetSafeHwnd() != NULL)
        m_tree.DeleteAllItems();
    m_markets.clear();
}

// The sub kind of the answer decides whether the bars replace the local file's content or are
// merged into it. The path is shown for stored bars and also for a refused merge; other results
// leave the status lines as they were.
void CDataDownload::StoreBars(const DownloadAnswer& answer)
{
    CString strPath;
    const DownloadStoreResult result = StoreDownloadedBars(answer.key, answer.lPeriod,
                                                           answer.nSubKind == DOWNLOAD_SUB_REPLACE, answer.pData,
                                                           answer.nDataLength, strPath);
    if (result != DOWNLOAD_STORED && result != DOWNLOAD_MERGE_REFUSED)
        return;
    SetStatus(1, strPath);
    SetStatus(2, CString(answer.key.szCode, (int)strnlen(answer.key.szCode, sizeof(answer.key.szCode))));
}

void CDataDownload::StoreFile(const DownloadAnswer& answer)
{
    m_progress.SetPos(0);
    if (answer.nDataLength <= 0)
        return;
    CString strPath;
    if (StoreDownloadedFile(m_strFolder, answer.strText, answer.pData, answer.nDataLength, strPath) == DOWNLOAD_STORED)
        SetStatus(1, strPath);
}

// Reached by the server's end answer, not by counting answers, so a wrong estimate in m_nExpected
// does not affect when a download ends.
void CDataDownload::FinishDownload()
{
    if (IsDlgButtonChecked(IDC_DOWNLOAD_AUTO_CLOSE) == BST_CHECKED)
    {
        // Nothing may follow this but the return: the controls set below go away with the window.
        DestroyWindow();
        return;
    }
    m_bRunning = FALSE;
    SetDlgItemText(IDC_DOWNLOAD_START, START_TEXT);
    SetStatus(1, "顺利完成");
    SetStatus(2, "");
    m_progress.SetPos(m_nExpected);
    LockControls(TRUE);
}

// Collects the checked children of the root and lays them out as a 46-byte head, 8 bytes for each
// key and a 16-byte zero tail. Two keys give 62 + 16 = 78 bytes, with the keys at offsets 46 and
// 54. An empty vector means nothing was checked.
std::vector<BYTE> CDataDownload::BuildRequest(long lPeriod, long lStart, long lEnd, long lPassword) const
{
    std::vector<const StockKey*> keys;
    if (m_hRoot != NULL)
        for (HTREEITEM hItem = m_tree.GetChildItem(m_hRoot); hItem != NULL; hItem = m_tree.GetNextSiblingItem(hItem))
        {
            const StockKey* pKey = (const StockKey*)m_tree.GetItemData(hItem);
            if (m_tree.GetCheck(hItem) && pKey != NULL)
                keys.push_back(pKey);
        }
    if (keys.empty())
        return std::vector<BYTE>();
    const size_t n = keys.size();
    std::vector<BYTE> request(62 + 8 * n, 0);
    PutAt<WORD>(request, 0, PACKET_DATA_DOWNLOAD);
    PutAt<DWORD>(request, 4, AddressToField32(this));
    // Counts the bytes after the packet head in units of 8, rounded down. With a 20-byte head and
    // two keys this is (78 - 20) / 8 = 7.
    PutAt<short>(request, 16, (short)((request.size() - sizeof(PacketHead)) / 8));
    PutAt<WORD>(request, 20, 1);
    PutAt<long>(request, 22, lPeriod);
    PutAt<long>(request, 26, lStart);
    PutAt<long>(request, 30, lEnd);
    PutAt<long>(request, 34, lPassword);
    request[38] = 3;
    PutAt<long>(request, 42, (long)n);
    // The keys lie 8 bytes apart and sizeof(StockKey) bytes are copied for each, so this layout
    // relies on the structure being 8 bytes long.
    for (size_t i = 0; i < n; i++)
        memcpy(&request[DOWNLOAD_REQUEST_HEAD + 8 * i], keys[i], sizeof(StockKey));
    return request;
}

void CDataDownload::OnStart()
{
    if (IsRunning())
        StopDownload();
    else
        StartDownload();
}

// Checks the link, kind, dates and selection in that order, and each failure returns before
// anything is sent, with the button and controls unchanged. Only after SendData is the dialog
// marked as running and locked.
void CDataDownload::StartDownload()
{
    CCommConnection* pLink = m_connections.GetConnection(m_nServerKind);
    if (pLink == NULL)
    {
        SetStatus(1, "没有连接服务器，请关闭重新打开!");
        return;
    }
    if (!pLink->IsConnected())
    {
        SetStatus(1, "没有连接服务器，请重新连接!");
        return;
    }
    m_progress.SetPos(0);
    const int nSel = m_kind.GetCurSel();
    const int nKind = nSel >= 0 ? (int)m_kind.GetItemData(nSel) : 0;
    if (nKind <= 0 || PeriodOfKind(nKind) == 0)
    {
        m_kind.SetFocus();
        return;
    }
    const BOOL bAll = IsDlgButtonChecked(IDC_DOWNLOAD_ALL_HISTORY) == BST_CHECKED;
    // Both limits stay -1 when the whole history is wanted; the date checks below are then skipped
    // and -1 is sent in both fields.
    long lStart = -1, lEnd = -1;
    if (!bAll)
    {
        SYSTEMTIME from = {}, to = {};
        m_from.GetTime(&from);
        m_to.GetTime(&to);
        if (nKind == DOWNLOAD_KIND_DAY)
        {
            lStart = DateNumber(from);
            lEnd = DateNumber(to);
        }
        else
        {
            // The last four digits of a minute stamp are cleared for the start and set to 2400 for
            // the end, so the last day is included whole. A stamp of 0 gives 0 / 10000 * 10000 +
            // 2400 = 2400, which is why the check below compares the end with 2400 and not with 0.
            from.wHour = from.wMinute = 0;
            to.wHour = to.wMinute = 0;
            lStart = DateToMinuteStamp(from) / 10000 * 10000;
            lEnd = DateToMinuteStamp(to) / 10000 * 10000 + 2400;
            // A day the stamps cannot express is said, never sent as 0.
            if (lStart == 0 || lEnd == 2400)
            {
                SetStatus(1, "分钟数据的日期只能在1990-01-01至2011-12-31之间");
                m_from.SetFocus();
                return;
            }
        }
        if (lEnd < lStart)
        {
            MessageBox("起始终止日期不对");
            m_from.SetFocus();
            return;
        }
    }
    m_wKindWord = 1;
    m_lPeriod = PeriodOfKind(nKind);
    if (m_hRoot == NULL)
    {
        SetStatus(1, "没有选中要下载的项,同时确认是否连接到服务器!");
        m_tree.SetFocus();
        return;
    }
    CString strPassword;
    GetDlgItemText(IDC_DOWNLOAD_PASSWORD, strPassword);
    // The number has to be taken before the text is overwritten with zeros, and ReleaseBuffer(0)
    // then makes the string empty.
    m_lPassword = atol(strPassword);
    ::SecureZeroMemory(strPassword.GetBuffer(), (size_t)strPassword.GetLength());
    strPassword.ReleaseBuffer(0);
    const std::vector<BYTE> request = BuildRequest(m_lPeriod, lStart, lEnd, m_lPassword);
    if (request.empty())
    {
        SetStatus(1, "没有选中要下载的项!");
        m_tree.SetFocus();
        return;
    }
    m_lStart = lStart;
    m_lEnd = lEnd;
    // The expected answers: one per stock, a market's stock count.
    m_nExpected = 0;
    long lCount = 0;
    // The count and keys are read back from the finished request, so the estimate covers exactly
    // what will be sent. One market of 1500 stocks and two single stocks give 1502; a market
    // without a table adds nothing.
    memcpy(&lCount, &request[42], sizeof(lCount));
    for (long i = 0; i < lCount; i++)
    {
        StockKey key;
        memcpy(&key, &request[DOWNLOAD_REQUEST_HEAD + 8 * i], sizeof(key));
        if (key.szCode[0] != '\0')
            m_nExpected++;
        else if (MarketTable* pTable = FindMarketTable((WORD)(key.wMarketType & 0xFFF0)))
            m_nExpected += pTable->GetStockCount();
    }
    m_progress.SetRange32(0, m_nExpected & 0xFFFF);
    m_progress.SetPos(0);
    m_nAnswers = 0;
    pLink->SendData(request.data(), (int)request.size());
    m_bRunning = TRUE;
    SetDlgItemText(IDC_DOWNLOAD_START, STOP_TEXT);
    LockControls(FALSE);
}

// No cancel packet is sent: the link is dropped and opened again with the same login. Once it is
// connected, OnCommEvent asks for the markets anew, and that answer rebuilds the tree without the
// old check marks.
void CDataDownload::StopDownload()
{
    m_connections.SwitchConnection(-1, NULL);
    m_connections.ConnectServer(m_nServerKind, TRUE, 0, &m_login, DOWNLOAD_LINK_OPTION_WORD);
    m_bRunning = FALSE;
    SetDlgItemText(IDC_DOWNLOAD_START, START_TEXT);
    SetStatus(1, "用户终止");
    SetStatus(2, "");
    LockControls(TRUE);
}

// The kind list is disabled during a download, so a change by the user comes only when idle and
// the controls can be unlocked without asking IsRunning.
void CDataDownload::OnKindChange()
{
    LockControls(TRUE);
    BoundDatesOfKind();
}

void CDataDownload::BoundDatesOfKind()
{
    // Minute requests carry minute stamps, which express the days from
    // 1990 to 2011 only: the pickers of a minute kind offer those days.
    const int nSel = m_kind.GetCurSel();
    const int nKind = nSel >= 0 ? (int)m_kind.GetItemData(nSel) : 0;
    const BOOL bMinutes = nKind == DOWNLOAD_KIND_1MIN || nKind == DOWNLOAD_KIND_5MIN;
    SYSTEMTIME range[2] = {FirstMinuteStampDay(), LastMinuteStampDay()};
    // The flags tell the picker which elements of the array are valid limits. For the day kind
    // they are 0, so neither day in the array counts as a limit.
    for (CDateTimeCtrl* pPicker : {&m_from, &m_to})
        pPicker->SendMessage(DTM_SETRANGE, bMinutes ? (GDTR_MIN | GDTR_MAX) : 0, (LPARAM)range);
}

void CDataDownload::OnAllHistory()
{
    LockControls(!IsRunning());
}

void CDataDownload::OnCloseProgram()
{
    s_bCloseProgram = IsDlgButtonChecked(IDC_DOWNLOAD_CLOSE_PROGRAM) == BST_CHECKED ? 1 : 0;
}

// Drops the link and reads the address again but does not connect; the new address takes effect
// with the reconnect button.
void CDataDownload::OnCommSettings()
{
    m_connections.SwitchConnection(-1, NULL);
    ReloadCommSettings();
    ReadCurrentServerAddress(&m_login);
}

// The tree is emptied at once, because its markets belong to the old link; it fills again when the
// new link delivers its list. A running download is given up, so the flag, controls and button
// text return to the idle state.
void CDataDownload::OnReconnect()
{
    ClearMarkets();
    m_connections.SwitchConnection(-1, NULL);
    m_bRunning = FALSE;
    Connect();
    LockControls(TRUE);
    SetDlgItemText(IDC_DOWNLOAD_START, START_TEXT);
}

// Builds a character message with code 0, so the keyboard wizard opens through the same call as
// for a typed key but without a first character.
void CDataDownload::OnAddStock()
{
    MSG msg = {};
    msg.hwnd = m_hWnd;
    msg.message = WM_CHAR;
    msg.wParam = 0;
    OpenKeyboardWizardForKey(this, &msg);
}

// Adds a dropped stock as a checked item below the root. It needs a loaded market list and a stock
// known to the tables. Gives 1 only when an item was added; a stock already in the tree gives 0
// and its check mark is left alone.
LRESULT CDataDownload::OnDragData(WPARAM wParam, LPARAM lParam)
{
    if (m_hRoot == NULL || (HWND)wParam == m_hWnd || wParam == 515 || lParam == 0)
        return 0;
    const DragDataParam* pParam = (const DragDataParam*)lParam;
    StockEntry* pEntry = FindStockByKey(&pParam->key, FALSE);
    if (pEntry == NULL)
        return 0;
    for (HTREEITEM hItem = m_tree.GetChildItem(m_hRoot); hItem != NULL; hItem = m_tree.GetNextSiblingItem(hItem))
    {
        const StockKey* pKey = (const StockKey*)m_tree.GetItemData(hItem);
        if (pKey != NULL && pKey->wMarketType == pParam->key.wMarketType && IsSameCode(pKey, &pParam->key))
            return 0;
    }
    // The key is copied because the tree item needs one that outlives this message. It moves into
    // m_markets only after the insertion has succeeded, as in ShowMarkets.
    std::unique_ptr<StockKey> key(new StockKey(pParam->key));
    const CString strCode(key->szCode, (int)strnlen(key->szCode, sizeof(key->szCode)));
    const HTREEITEM hItem = m_tree.InsertItem(TVIF_TEXT | TVIF_PARAM, strCode, 0, 0, 0, 0, (LPARAM)key.get(), m_hRoot,
                                              TVI_LAST);
    if (hItem == NULL)
        return 0;
    m_markets.push_back(std::move(key));
    m_tree.SetCheck(hItem, TRUE);
    m_tree.Expand(m_hRoot, TVE_EXPAND);
    return 1;
}

void CDataDownload::OnNewDownload()
{
    OpenDataDownload(NULL);
}

void CDataDownload::OnMainWindow()
{
    HWND hMain = GetDataDownloadMainWindow();
    if (hMain == NULL)
        return;
    ::ShowWindow(hMain, ::IsWindowVisible(hMain) ? SW_HIDE : SW_SHOW);
    UpdateMainWindowButton();
}

void CDataDownload::OnDataPath()
{
    // The button stays hidden: the distribution tool is an administrator's.
    OpenDistribution();
}

// Keeps one tool for each dialog and returns the open one on later calls. The tool receives the
// addresses of m_login and m_pDistribution, so it must not outlive this dialog; OnDestroy closes
// it for that reason.
CDataToSrv* CDataDownload::OpenDistribution()
{
    if (m_pDistribution == NULL)
    {
        CDataToSrv* pTool = new CDataToSrv(this, &m_login, &m_pDistribution);
        m_pDistribution = pTool;
        if (!pTool->CreateAndShow())
        {
            // The pointer is cleared before the tool is deleted, so TakeAnswer and a later call
            // never see a deleted tool. The caller receives NULL.
            m_pDistribution = NULL;
            delete pTool;
        }
    }
    return m_pDistribution;
}

// Refuses kinds for which DayRecordUpload has no flag, and also a dialog without a window. While
// an editor is open it is given the focus and returned, whatever kind was asked for.
CUpdatePanHouData* CDataDownload::OpenRecordEditor(int nKind)
{
    if (DayRecordUpload::FlagOfKind(nKind) == 0 || m_hWnd == NULL)
        return NULL;
    if (m_pEditor != NULL)
    {
        m_pEditor->SetFocus();
        return m_pEditor;
    }
    // The editor puts itself into m_pEditor and clears it when it goes.
    new CUpdatePanHouData(this, &m_pEditor, nKind);
    return m_pEditor;
}

void CDataDownload::OnRecordEditor(UINT nID)
{
    OpenRecordEditor((int)nID);
}

int CDataDownload::SendModifiedData(int nKind, const StockKey* pKey, const BYTE* pRecords, int nCount)
{
    CCommConnection* pLink = m_connections.GetConnection(m_nServerKind);
    if (pLink == NULL || !pLink->IsConnected())
    {
        SetStatus(1, "没有连接服务器，请关闭重新打开!");
        return 0;
    }
    if (MessageBox("您执行了修改服务器数据的操作，确认是否继续?", NULL, MB_YESNO | MB_ICONSTOP | MB_DEFBUTTON2) != IDYES ||
        pKey == NULL)
        return 0;
    // The packet is built only after the question was answered with Yes. An empty result means
    // that nothing can be sent for these arguments, and 0 is returned.
    const std::vector<BYTE> packet =
        DayRecordUpload::BuildPacket(nKind, *pKey, pRecords, nCount, AddressToField32(this));
    if (packet.empty())
        return 0;
    pLink->SendData(packet.data(), (int)packet.size());
    return 1;
}

// The editor and the distribution tool hold pointers into this object, so their windows are
// destroyed while it still exists and before the base class handles the message.
void CDataDownload::OnDestroy()
{
    if (m_pEditor != NULL && m_pEditor->GetSafeHwnd() != NULL)
        m_pEditor->DestroyWindow();
    if (m_pDistribution != NULL && m_pDistribution->GetSafeHwnd() != NULL)
        m_pDistribution->DestroyWindow();
    CPimBaseDialog::OnDestroy();
}

// The frame argument is not used: the new dialog has no parent and is handed to a thread of its
// own, so each call opens a further independent dialog.
void OpenDataDownload(CWnd*)
{
    StartDataDownloadThread(new CDataDownload(NULL));
}

namespace {

// Shows the link window only if it already exists; without an instance or a window the command
// does nothing.
void ShowBackgroundLink(CWnd*)
{
    if (CDataDownloadTempl* pWindow = CDataDownloadTempl::GetInstance())
        if (pWindow->GetSafeHwnd() != NULL)
            ::ShowWindow(pWindow->GetSafeHwnd(), SW_SHOW);
}

} // namespace

// Until this has run, the two hooks do not lead to the functions here, so it has to be called
// before the page frame's commands are used.
void InstallDataDownloadCommands()
{
    g_frameWindowHooks.pfnOpenDataDownload = &OpenDataDownload;
    g_frameWindowHooks.pfnShowBackgroundLink = &ShowBackgroundLink;
}
