/*
 * Keeps one entry per server kind in a map and drives the links of these entries.
 * CreateConnections fills the map; ConnectServer, ConnectWithLogin and SwitchConnection open or
 * close links; OnCommNotify takes the events that come back, finds the entry by its handle,
 * updates its state and hands the event to the sink. Several managers can exist, but the connected
 * marks set through SetLinkConnected are changed only by the one from GetCommDataManager. The
 * manager owns its entries and deletes them in RemoveAllEntries.
 */
#include "market/CommDataManager.h"
#include "base/IniFile.h"
#include "base/RunLog.h"
#include "fw/WinApp.h"
#include "market/CommPaths.h"
#include "market/CommSiteConfig.h"
#include "market/ServerKind.h"

UINT g_nCommNotifyMessage = 0;

namespace
{
// The kinds of the entries in the order they are created, with their
// switch and prerequisite.
struct EntryRow
{
    int nKind;
    LPCSTR lpszSwitch;   // NULL: always
    // The kind whose link ConnectServer wants to be up first.
    WORD wPrerequisite;
};
// CreateConnections reads its asked[] flags with the same index, so a row added or moved here
// needs the same change there.
const EntryRow s_rows[] = {
    { SERVER_KIND_QUOTE, NULL, NO_PREREQUISITE_KIND },
    { SERVER_KIND_INFO, "资讯", NO_PREREQUISITE_KIND },
    { SERVER_KIND_FUTURES, "期货", SERVER_KIND_QUOTE },
    { SERVER_KIND_FOREX, "外汇", NO_PREREQUISITE_KIND },
    { SERVER_KIND_HK, "港股", NO_PREREQUISITE_KIND },
    { SERVER_KIND_OVERSEAS, "外盘", NO_PREREQUISITE_KIND },
};

// Stops at the first zero or at the field's size, so a field filled to its last byte without a
// terminator is not read beyond its end.
CString FieldText(const char* pField, int nSize)
{
    int n = 0;
    while (n < nSize && pField[n] != '\0')
        n++;
    return CString(pField, n);
}

BOOL IsLinkUp(CCommConnection* pLink)
{
    // The handle is tested first, so the library is not asked about a link that has none.
    return pLink != NULL && pLink->HasHandle() && pLink->IsConnected();
}
} // namespace

namespace {
// Lets HasCommDataManager answer without building the manager, which a call of GetCommDataManager
// would do.
bool s_bManagerBuilt = false;
}

// Built by the first call, from whichever part calls first; destroyed at the
// run-time exit before the start-up globals it uses (its entries kill their
// timers and delete their links).
CCommDataManager* GetCommDataManager()
{
    static CCommDataManager s_manager;
    s_bManagerBuilt = true;
    return &s_manager;
}

BOOL HasCommDataManager()
{
    return s_bManagerBuilt;
}

CCommDataManager::CCommDataManager()
    : m_bRelay(0), m_bAutoStart(1), m_bReportStatus(0), m_dwCreatorThread(::GetCurrentThreadId())
{
    // The size of the hash table has to be set while the map is still empty.
    m_mapEntries.InitHashTable(10);
    InitCommPaths();
}

CCommDataManager::~CCommDataManager()
{
    RemoveAllEntries();
}

BOOL CCommDataManager::IsUiThread() const
{
    // The application's main thread counts as the UI thread; without an application object the
    // thread that built this manager takes its place.
    CWinApp* pApp = AfxGetApp();
    DWORD dwUiThread = pApp != NULL ? pApp->m_nThreadID : m_dwCreatorThread;
    return ::GetCurrentThreadId() == dwUiThread;
}

BOOL CCommDataManager::IsSingletonOwner(const CommThreadData* pEntry)
{
    return pEntry != NULL && pEntry->m_pOwner == GetCommDataManager();
}

CommThreadData* CCommDataManager::GetEntry(int nKind) const
{
    void* pEntry = NULL;
    // The keys are 16 bits wide, so the range is checked before the cast; otherwise 65537 would be
    // cut to 1 and find the entry of another kind.
    if (nKind < 0 || nKind > 0xFFFF || !m_mapEntries.Lookup((WORD)nKind, pEntry))
        return NULL;
    return static_cast<CommThreadData*>(pEntry);
}

// Moves pos on to the next entry, or to NULL after the last, so pos must not be NULL on entry. The
// order is that of the hash table, not of creation.
CommThreadData* CCommDataManager::GetNextEntry(POSITION& pos) const
{
    WORD wKind = 0;
    void* pEntry = NULL;
    m_mapEntries.GetNextAssoc(pos, wKind, pEntry);
    return static_cast<CommThreadData*>(pEntry);
}

int CCommDataManager::CreateConnections(HWND hNotifyWnd, UINT nMessage, BOOL bQuote, BOOL bInfo, BOOL bFutures,
                                        BOOL bForex, BOOL bHongKong, BOOL bOverseas, BOOL bRelay,
                                        const LoginRecord* pLogin)
{
    g_nCommNotifyMessage = nMessage;
    m_bRelay = bRelay ? 1 : 0;
    const BOOL asked[] = { bQuote, bInfo, bFutures, bForex, bHongKong, bOverseas };
    CString strOptions = GetMainOptionFilePath();
    for (int i = 0; i < (int)(sizeof(s_rows) / sizeof(s_rows[0])); i++)
    {
        const EntryRow& row = s_rows[i];
        if (!asked[i])
            continue;
        // The default of 1 means that a kind without a line in the options file is created; a
        // stored 0 turns it off.
        if (row.lpszSwitch != NULL && GetIniInt(COMM_SWITCH_SECTION, row.lpszSwitch, 1, strOptions) == 0)
            continue;
        AddEntry(row.nKind, hNotifyWnd, GetLoginTypeOfServerKind(row.nKind), row.wPrerequisite, pLogin);
    }
    // Counts the whole map, so entries from earlier calls are included.
    return GetEntryCount();
}

int CCommDataManager::AddEntry(int nKind, HWND hNotifyWnd, int nLoginType, WORD wPrerequisite,
                               const LoginRecord* pLogin)
{
    if (hNotifyWnd == NULL)
        return 0;
    // A kind keeps its first entry: a second one would open a link (and
    // take its login) only to be dropped.
    if (GetEntry(nKind) != NULL)
        return 1;
    m_mapEntries.SetAt((WORD)nKind, new CommThreadData(nKind, hNotifyWnd, nLoginType, wPrerequisite, pLogin, this));
    return 1;
}

int CCommDataManager::EnableConnectionTimer(BOOL bOn, int nKindOrLinkId, BOOL bByLinkId)
{
    // With -1 the call covers each entry that has a link and returns how many there were. With
    // another value it handles a single entry, found by kind or by link id, and returns 1 or 0.
    if (nKindOrLinkId == -1)
    {
        int nCount = 0;
        for (POSITION pos = GetFirstEntryPosition(); pos != NULL;)
        {
            CommThreadData* pEntry = GetNextEntry(pos);
            if (pEntry->m_pLink == NULL)
                continue;
            pEntry->SetTimer(bOn);
            // TakePendingKind later hands out the marked entries one at a time.
            pEntry->m_bPending = 1;
            nCount++;
        }
        return nCount;
    }
    CommThreadData* pEntry = NULL;
    if (bByLinkId)
        FindConnectionByLinkId(nKindOrLinkId, &pEntry);
    else
        pEntry = GetEntry(nKindOrLinkId);
    if (pEntry == NULL || pEntry->m_pLink == NULL)
        return 0;
    UINT_PTR nId = pEntry->SetTimer(bOn);
    // Switching on succeeds when the timer got an id; switching off reports 1 once the entry and
    // its link were found.
    return bOn ? (int)(nId != 0) : 1;
}

int CCommDataManager::ConnectServer(int nKind, BOOL bForce, int /*nIgnored*/, const LoginRecord* pLogin,
                                    WORD wOptionBits)
{
    CommThreadData* pEntry = GetEntry(nKind);
    if (pEntry == NULL || pEntry->m_pLink == NULL)
        return 0;
    // The prerequisite holds the connection back only when its entry has a link that is not
    // connected; a missing entry or link does not. With the quote link created but down, futures
    // returns 0 here unless bForce is set.
    if (!bForce && pEntry->m_wPrerequisite != NO_PREREQUISITE_KIND)
    {
        CommThreadData* pFirst = GetCommDataManager()->GetEntry(pEntry->m_wPrerequisite);
        if (pFirst != NULL && pFirst->m_pLink != NULL && !pFirst->m_pLink->IsConnected())
            return 0;
    }
    CCommConnection* pLink = pEntry->m_pLink;
    // The old link is closed first, so it stays closed even when loading the settings below fails
    // and the method returns 0.
    if (pLink->HasHandle())
        pLink->Disconnect();
    ServerConfigBlock& block = pLink->GetBlock();
    if (pLogin != NULL)
    {
        // Each copy takes the full size of the block's field, so the fields of LoginRecord must be
        // at least that long. The last byte is then zeroed, because a source that fills the field
        // would leave it without an end.
        memcpy(block.szUserId, pLogin->szUserId, sizeof(block.szUserId));
        memcpy(block.szPassword, pLogin->szPassword, sizeof(block.szPassword));
        memcpy(block.szAddress, pLogin->szAddress, sizeof(block.szAddress));
        block.szUserId[sizeof(block.szUserId) - 1] = '\0';
        block.szPassword[sizeof(block.szPassword) - 1] = '\0';
        block.szAddress[sizeof(block.szAddress) - 1] = '\0';
        block.wPort = pLogin->wPort;
        GetProgramSiteInfo().cExplicitLogin = 1;
    }
    else
    {
        CCommSiteConfig config;
        if (!config.LoadServerConfig(&block, nKind, NULL))
            return 0;
    }
    // The bits are added to those already in the block: 0x01 with 0x04 gives 0x05.
    if (wOptionBits != 0)
        block.wOptionFlags |= wOptionBits;
    pEntry->m_nCountdown = FIRST_CONNECT_WAIT_TICKS;
    return pLink->Connect();
}

// Works on the link directly, without the prerequisite check and the countdown of ConnectServer. A
// NULL login reconnects with whatever the block already holds.
int CCommDataManager::ConnectWithLogin(CCommConnection* pLink, const LoginRecord* pLogin)
{
    if (pLink == NULL)
        return 0;
    if (pLink->HasHandle())
        pLink->Disconnect();
    if (pLogin != NULL)
    {
        ServerConfigBlock& block = pLink->GetBlock();
        memcpy(block.szUserId, pLogin->szUserId, sizeof(block.szUserId));
        memcpy(block.szPassword, pLogin->szPassword, sizeof(block.szPassword));
        memcpy(block.szAddress, pLogin->szAddress, sizeof(block.szAddress));
        block.szUserId[sizeof(block.szUserId) - 1] = '\0';
        block.szPassword[sizeof(block.szPassword) - 1] = '\0';
        block.szAddress[sizeof(block.szAddress) - 1] = '\0';
        // A port of 0 keeps the one in the block, whereas ConnectServer copies the port as it is.
        if (pLogin->wPort != 0)
            block.wPort = pLogin->wPort;
        GetProgramSiteInfo().cExplicitLogin = 1;
        // OnCommNotify saves the server record at the first connected or data event that finds
        // this marker, so a login that never gets that far is not stored.
        block.nSaveMarker = SAVE_MARKER_AFTER_CONNECT;
    }
    return pLink->Connect();
}

void CCommDataManager::SwitchConnection(int nKind, LPCSTR lpszServerName)
{
    BOOL bGlobal = this == GetCommDataManager();
    // Has to be tested before the mask below, which would turn -1 into kind 15.
    if (nKind == -1)
    {
        for (POSITION pos = GetFirstEntryPosition(); pos != NULL;)
        {
            CommThreadData* pEntry = GetNextEntry(pos);
            if (pEntry->m_pLink == NULL)
                continue;
            pEntry->m_bFirstPick = 0;
            // FindConnectedLink uses the status word to let one link serve other kinds, so a
            // closed link must not keep its old value.
            pEntry->m_nStatusWord = 0;
            pEntry->m_pLink->Disconnect();
            if (bGlobal)
                SetLinkConnected(pEntry->m_nServerKind, 0);
        }
        return;
    }
    // The low four bits are the kind, so 0x23 gives 3. BuildServerMenu likewise leaves 16 ids for
    // each server.
    int nOwnKind = nKind & 0x0F;
    CommThreadData* pEntry = GetEntry(nOwnKind);
    if (pEntry == NULL || pEntry->m_pLink == NULL)
        return;
    CCommConnection* pLink = pEntry->m_pLink;
    ServerConfigBlock& block = pLink->GetBlock();
    CString strCurrent = FieldText(block.szServerName, sizeof(block.szServerName));
    if (lpszServerName != NULL && strstr(lpszServerName, strCurrent) == NULL)
    {
        // Disconnect also clears the handle, so the IsLinkUp test further down fails and the else
        // branch connects. It uses the new server when its record was loaded, else the block as it
        // was.
        pLink->Disconnect();
        CCommSiteConfig config;
        ServerRecord record = {};
        if (config.LoadServerRecord(lpszServerName, &record, nOwnKind))
        {
            pEntry->m_strServerName = lpszServerName;
            CopyServerRecord(&block, &record, &GetProgramSiteInfo());
            config.SetCurrentServerName(lpszServerName, nOwnKind);
        }
        ::SecureZeroMemory(&record, sizeof(record));
    }
    // When the server was not changed above, this works as a toggle: a link that is up gets
    // closed, one that is down gets connected.
    if (IsLinkUp(pLink))
    {
        pLink->Disconnect();
        pEntry->m_bFirstPick = 0;
        pEntry->m_nStatusWord = 0;
        if (bGlobal)
            SetLinkConnected(nOwnKind, 0);
    }
    else
    {
        pEntry->m_nCountdown = FIRST_CONNECT_WAIT_TICKS;
        pLink->Connect();
        GetCommDataManager()->EnableConnectionTimer(TRUE, nOwnKind, FALSE);
    }
}

// Sends while the handle is still there, then forgets the handle without a Disconnect. The entry
// and its link object stay in the map, but a search by the old handle no longer finds them.
void CCommDataManager::RetireEntry(CommThreadData* pEntry)
{
    if (pEntry == NULL || pEntry->m_pLink == NULL)
        return;
    pEntry->m_pLink->SendFile(0);
    pEntry->m_pLink->SetHandle(0);
}

void CCommDataManager::RemoveAllEntries()
{
    while (!m_mapEntries.IsEmpty())
    {
        // The position is fetched anew in each round, because RemoveKey makes an earlier one
        // unusable.
        POSITION pos = m_mapEntries.GetStartPosition();
        WORD wKind = 0;
        void* pValue = NULL;
        m_mapEntries.GetNextAssoc(pos, wKind, pValue);
        CommThreadData* pEntry = static_cast<CommThreadData*>(pValue);
        pEntry->StopTimer();
        if (pEntry->m_pLink != NULL && pEntry->m_pLink->HasHandle())
        {
            // A nonzero result is only logged with the server name; the entry is removed all the
            // same.
            if (pEntry->m_pLink->Disconnect() != 0)
                WriteRunLog(FormatErrorReport(RUNLOG_MODULE_VAVIRER, "CommDataManager", 1226,
                                              FieldText(pEntry->m_pLink->GetBlock().szServerName, 128)));
        }
        m_mapEntries.RemoveKey(wKind);
        m_listRetired.AddTail(pEntry);
    }
    // Deletion waits until the map is empty, so a lookup made while an entry is being destroyed
    // cannot return a deleted one.
    while (!m_listRetired.IsEmpty())
        delete static_cast<CommThreadData*>(m_listRetired.RemoveHead());
}

CCommConnection* CCommDataManager::GetConnection(int nKind, CommThreadData** ppEntry) const
{
    CommThreadData* pEntry = GetEntry(nKind);
    // The entry is handed out even when it has no link, so *ppEntry can be set while the result is
    // NULL.
    if (ppEntry != NULL)
        *ppEntry = pEntry;
    return pEntry != NULL ? pEntry->m_pLink : NULL;
}

CCommConnection* CCommDataManager::FindConnectionByLinkId(long lLinkId, CommThreadData** ppEntry) const
{
    if (ppEntry != NULL)
        *ppEntry = NULL;
    for (POSITION pos = GetFirstEntryPosition(); pos != NULL;)
    {
        CommThreadData* pEntry = GetNextEntry(pos);
        // An entry without a link is passed over even when its id matches, so a found entry always
        // comes with a usable link pointer.
        if (pEntry->m_lLinkId == lLinkId && pEntry->m_pLink != NULL)
        {
            if (ppEntry != NULL)
                *ppEntry = pEntry;
            return pEntry->m_pLink;
        }
    }
    return NULL;
}

// When nothing matches, *ppEntry becomes NULL but *pnKind keeps its value, so callers set the kind
// beforehand, as OnCommNotify does.
CCommConnection* CCommDataManager::FindConnectionByHandle(long lHandle, int* pnKind, CommThreadData** ppEntry) const
{
    if (ppEntry != NULL)
        *ppEntry = NULL;
    for (POSITION pos = GetFirstEntryPosition(); pos != NULL;)
    {
        CommThreadData* pEntry = GetNextEntry(pos);
        if (pEntry->m_pLink != NULL && pEntry->m_pLink->OwnsHandle(lHandle))
        {
            if (pnKind != NULL)
                *pnKind = pEntry->m_nServerKind;
            if (ppEntry != NULL)
                *ppEntry = pEntry;
            return pEntry->m_pLink;
        }
    }
    return NULL;
}

CCommConnection* CCommDataManager::FindConnectedLink(int nKind, CommThreadData** ppEntry) const
{
    if (ppEntry != NULL)
        *ppEntry = NULL;
    // The kind's own link is preferred. If it is not up, another live link is taken when its
    // status word says that its server covers the kind too.
    CommThreadData* pOwn = GetEntry(nKind);
    if (pOwn != NULL && IsLinkUp(pOwn->m_pLink))
    {
        if (ppEntry != NULL)
            *ppEntry = pOwn;
        return pOwn->m_pLink;
    }
    for (POSITION pos = GetFirstEntryPosition(); pos != NULL;)
    {
        CommThreadData* pEntry = GetNextEntry(pos);
        if (pEntry == pOwn || !IsLinkUp(pEntry->m_pLink))
            continue;
        if (ServerStatusCoversKind(nKind, (WORD)pEntry->m_nStatusWord) != 0)
        {
            if (ppEntry != NULL)
                *ppEntry = pEntry;
            return pEntry->m_pLink;
        }
    }
    return NULL;
}

// Taking an entry clears its mark, so repeated calls walk through the pending entries until 0xFFFF
// reports that none is left. Marked entries that already have a handle are passed over and keep
// the mark.
WORD CCommDataManager::TakePendingKind()
{
    for (POSITION pos = GetFirstEntryPosition(); pos != NULL;)
    {
        CommThreadData* pEntry = GetNextEntry(pos);
        if (pEntry->m_bPending && (pEntry->m_pLink == NULL || !pEntry->m_pLink->HasHandle()))
        {
            pEntry->m_bPending = 0;
            return pEntry->m_nServerKind;
        }
    }
    return 0xFFFF;
}

WORD CCommDataManager::TakeWaitingKind()
{
    WORD wKind;
    // Kinds without a server lose their mark here as well, so the loop comes to an end and they
    // are not offered again until they are marked anew.
    while ((wKind = TakePendingKind()) != 0xFFFF)
    {
        CommThreadData* pEntry = GetEntry(wKind);
        if (pEntry != NULL && pEntry->HasServer())
            return wKind;
    }
    return 0xFFFF;
}

int CCommDataManager::CountConnectedLinks(int* pnConfiguredUnconnected) const
{
    int nConnected = 0;
    int nWaiting = 0;
    for (POSITION pos = GetFirstEntryPosition(); pos != NULL;)
    {
        CommThreadData* pEntry = GetNextEntry(pos);
        // Connected links are counted by their mark, without asking the library. The others count
        // as waiting only with a port and a server name: of three entries, one marked, one
        // configured and one with port 0, the result is 1 and the waiting count 1.
        if (IsLinkConnected(pEntry->m_nServerKind))
            nConnected++;
        else if (pEntry->m_pLink != NULL && pEntry->m_pLink->GetBlock().wPort != 0 &&
                 pEntry->m_pLink->GetBlock().szServerName[0] != '\0')
            nWaiting++;
    }
    if (pnConfiguredUnconnected != NULL)
        *pnConfiguredUnconnected = nWaiting;
    return nConnected;
}

int CCommDataManager::GetPromptFlagOfKind(int nKind) const
{
    CommThreadData* pEntry = GetEntry(nKind);
    return pEntry != NULL && pEntry->m_pLink != NULL ? pEntry->m_bPrompt : 0;
}

// An unknown handle gives 0, the same as an entry whose flag is off.
int CCommDataManager::GetPromptFlagOfHandle(long lHandle) const
{
    CommThreadData* pEntry = NULL;
    FindConnectionByHandle(lHandle, NULL, &pEntry);
    return pEntry != NULL ? pEntry->m_bPrompt : 0;
}

CString CCommDataManager::GetConnectionStatusText()
{
    CString strText;
    CCommSiteConfig config;
    for (POSITION pos = GetFirstEntryPosition(); pos != NULL;)
    {
        CommThreadData* pEntry = GetNextEntry(pos);
        CCommConnection* pLink = pEntry->m_pLink;
        // This reads the stored settings into the link's own block, not into a copy. Entries whose
        // settings cannot be loaded get no line.
        if (pLink == NULL || !config.LoadServerConfig(&pLink->GetBlock(), pEntry->m_nServerKind, NULL))
            continue;
        const ServerConfigBlock& block = pLink->GetBlock();
        CString strLine = FieldText(block.szServerName, sizeof(block.szServerName)) + "：";
        if (pLink->IsConnected())
        {
            strLine += "连接";
            // Server number 3 gives "连接 3"; with 0 the number is left out.
            if (block.nServerNumber != 0)
                strLine.AppendFormat(" %i", (int)block.nServerNumber);
        }
        else
            strLine += pEntry->m_strStatusText.IsEmpty() ? CString("断开") : pEntry->m_strStatusText;
        // The break goes before each line but the first, so the text does not end with an empty
        // line.
        if (!strText.IsEmpty())
            strText += "\r\n";
        strText += strLine;
    }
    return strText;
}

BOOL CCommDataManager::BuildServerMenu(CMenu* pMenu, int nKind, LPCSTR lpszCurrentServer, LPCSTR lpszAction)
{
    if (pMenu == NULL)
        return FALSE;
    CCommSiteConfig config;
    CStringArray arrNames;
    int nCount = config.ListServersOfKind(arrNames, nKind);
    // With a single server there is nothing to choose, and FALSE makes BuildConnectionMenu add a
    // plain item instead.
    if (nCount <= 1)
        return FALSE;
    if (pMenu->GetSafeHmenu() == NULL)
        pMenu->CreatePopupMenu();
    for (int i = 0; i < nCount; i++)
    {
        if (arrNames[i].IsEmpty())
            continue;
        // The id holds the list index in steps of 16 plus the kind: index 1 with kind 2 lies 18
        // above the first id. Kinds therefore have to stay below 16. Skipped empty names still use
        // up their index, so an id leads back to the same place in the list.
        UINT nId = COMM_MENU_SERVER_FIRST + 16 * i + nKind;
        BOOL bCurrent = lpszCurrentServer != NULL && arrNames[i].CompareNoCase(lpszCurrentServer) == 0;
        CString strText = bCurrent ? CString(lpszAction) + arrNames[i] : arrNames[i];
        pMenu->AppendMenu(MF_STRING | (bCurrent ? MF_CHECKED : MF_UNCHECKED), nId, strText);
    }
    return TRUE;
}

void CCommDataManager::BuildConnectionMenu(CMenu* pMenu, BOOL bWithCommands)
{
    if (pMenu == NULL)
        return;
    if (pMenu->GetSafeHmenu() == NULL)
        pMenu->CreatePopupMenu();
    CCommSiteConfig config;
    int nConnected = 0;
    for (POSITION pos = GetFirstEntryPosition(); pos != NULL;)
    {
        CommThreadData* pEntry = GetNextEntry(pos);
        CCommConnection* pLink = pEntry->m_pLink;
        if (pLink == NULL || !config.LoadServerConfig(&pLink->GetBlock(), pEntry->m_nServerKind, NULL))
            continue;
        CString strName = FieldText(pLink->GetBlock().szServerName, 128);
        BOOL bUp = pLink->IsConnected();
        if (bUp)
            nConnected++;
        LPCSTR lpszAction = bUp ? "断开" : "连接";
        CMenu menuServers;
        // A kind with several servers becomes a submenu. Otherwise a plain item is added whose id
        // is the kind itself.
        if (BuildServerMenu(&menuServers, pEntry->m_nServerKind, strName, lpszAction))
        {
            CString strText = strName + (bUp ? " 已连接" : " 没有连接");
            // Detach hands the popup over to the parent menu; otherwise the destructor of
            // menuServers would destroy it at the end of this round.
            pMenu->AppendMenu(MF_POPUP | MF_STRING, (UINT_PTR)menuServers.Detach(), strText);
        }
        else
            pMenu->AppendMenu(MF_STRING, pEntry->m_nServerKind, CString(lpszAction) + strName);
    }
    if (!bWithCommands)
        return;
    // No separator at the top of a menu that has no connection items.
    if (pMenu->GetMenuItemCount() > 0)
        pMenu->AppendMenu(MF_SEPARATOR);
    if (nConnected > 1)
        pMenu->AppendMenu(MF_STRING, COMM_MENU_DISCONNECT_ALL, "断开所有");
    pMenu->AppendMenu(MF_STRING, COMM_MENU_SETTINGS, "通讯设置...");
    pMenu->AppendMenu(MF_STRING, COMM_MENU_RECONNECT_ALL, "全部重新连接...");
}

int CCommDataManager::OnCommNotify(CCommSink* pSink, WPARAM wParam, LPARAM lParam)
{
    // Without relay, calls from other threads are ignored; a relaying manager accepts them from
    // whichever thread they come.
    if (!m_bRelay && !IsUiThread())
        return 0;
    if (lParam == 0)
        return 0;
    // For the three request codes lParam is the link itself, for other codes an event record, so
    // the requests must be dealt with before the cast below.
    switch (wParam)
    {
    case COMM_REQUEST_CONNECT:
        return reinterpret_cast<CCommConnection*>(lParam)->Connect();
    case COMM_REQUEST_IS_CONNECTED:
        return IsLinkUp(reinterpret_cast<CCommConnection*>(lParam)) ? 1 : 0;
    case COMM_REQUEST_DISCONNECT:
        return reinterpret_cast<CCommConnection*>(lParam)->Disconnect();
    default:
        break;
    }

    CommEventRecord* pRecord = reinterpret_cast<CommEventRecord*>(lParam);
    // In relay mode lLinkId arrives holding a server kind. It serves to find the entry and is then
    // replaced by the entry's own link id. The handle is stored now so that the search by handle
    // below can find this link.
    if (m_bRelay && pRecord->lEvent == COMM_EVENT_CONNECTED)
    {
        CommThreadData* pEntry = GetEntry(pRecord->lLinkId);
        if (pEntry != NULL && pEntry->m_pLink != NULL)
        {
            pRecord->lLinkId = pEntry->m_lLinkId;
            pEntry->m_pLink->SetHandle(pRecord->lLink);
        }
    }
    if (pSink == NULL)
        return 0;

    int nKind = 0;
    CommThreadData* pEntry = NULL;
    CCommConnection* pLink = FindConnectionByHandle(pRecord->lLink, &nKind, &pEntry);
    // The handle belongs to no entry, so the kind is unknown and both sink methods get the event.
    if (pLink == NULL)
    {
        pSink->OnMarketLinkEvent(wParam, pRecord);
        pSink->OnInfoLinkEvent(wParam, pRecord);
        return 0;
    }
    // Retiring forgets only the handle; pEntry and pLink stay valid, and the event still reaches
    // the sink below.
    if (pRecord->lEvent == COMM_EVENT_CLOSED && pRecord->lValue != 0)
        RetireEntry(pEntry);
    if (pRecord->lEvent == COMM_EVENT_CONNECTED && this == GetCommDataManager())
        SetLinkConnected(nKind, 1);
    if ((pRecord->lEvent == COMM_EVENT_CONNECTED || pRecord->lEvent == COMM_EVENT_DATA) &&
        pLink->GetBlock().nSaveMarker == SAVE_MARKER_AFTER_CONNECT)
    {
        // Reset before saving, so that later data events do not write the record again.
        pLink->GetBlock().nSaveMarker = 0;
        CCommSiteConfig config;
        config.SaveServerRecord(&pLink->GetBlock());
    }
    // Information events have a sink method of their own; the quote, futures, forex, Hong Kong and
    // overseas kinds share the market one, and its result is returned.
    switch (nKind)
    {
    case SERVER_KIND_QUOTE:
    case SERVER_KIND_FUTURES:
    case SERVER_KIND_FOREX:
    case SERVER_KIND_HK:
    case SERVER_KIND_OVERSEAS:
        return pSink->OnMarketLinkEvent(wParam, pRecord);
    case SERVER_KIND_INFO:
        return pSink->OnInfoLinkEvent(wParam, pRecord);
    default:
        return 0;
    }
}
