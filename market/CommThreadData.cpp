/*
 * Drives the link of one server kind from a window timer. The constructor registers the entry,
 * creates its link and may start the timer; each tick then waits, sends a keep-alive, or chooses a
 * server and connects. Ticks arrive through a static procedure with the entry's address as timer
 * id, so the registry of live entries decides whether that address may still be used. The link's
 * config block carries the chosen server and login, and must be filled before the link connects.
 */
#include "market/CommThreadData.h"
#include "market/IENetSettings.h"
#include "base/RunLog.h"
#include "market/CommDataManager.h"
#include "market/CommPaths.h"
#include "market/CommSiteConfig.h"
#include "market/LinkReceiver.h"
#include "market/ServerKind.h"
#include <mutex>
#include <set>

namespace
{
// The registry of live entries lives to the end of the process (never
// destroyed): the connection manager's own exit routine deletes its entries,
// and each entry leaves the registry then, whenever the registry was built.
std::mutex& LiveLock()
{
    static std::mutex* s_pLock = new std::mutex;
    return *s_pLock;
}
// The set is read and changed only while LiveLock is held.
std::set<const void*>& LiveEntries()
{
    static std::set<const void*>* s_pEntries = new std::set<const void*>;
    return *s_pEntries;
}

// Copies as many bytes as the block's fields hold, so the login's fields must be at least as
// large. The last byte of each is then set to zero, which cuts text that fills the field. The port
// is left to the caller.
void CopyLogin(ServerConfigBlock& block, const LoginRecord& login)
{
    memcpy(block.szUserId, login.szUserId, sizeof(block.szUserId));
    memcpy(block.szPassword, login.szPassword, sizeof(block.szPassword));
    memcpy(block.szAddress, login.szAddress, sizeof(block.szAddress));
    block.szUserId[sizeof(block.szUserId) - 1] = '\0';
    block.szPassword[sizeof(block.szPassword) - 1] = '\0';
    block.szAddress[sizeof(block.szAddress) - 1] = '\0';
}
} // namespace

CommThreadData::CommThreadData(int nKind, HWND hNotifyWnd, int nLoginType, WORD wPrerequisite,
                               const LoginRecord* pLogin, CCommDataManager* pOwner)
    : m_hNotifyWnd(hNotifyWnd), m_nServerKind((BYTE)nKind), m_lLinkId(nLoginType), m_wPrerequisite(wPrerequisite),
      m_bPrompt(1), m_bPending(1), m_pLink(NULL), m_nTimerId(0), m_bFirstPick(0), m_nCountdown(0),
      m_pOwner(pOwner), m_nStatusWord(0), m_bInTick(0)
{
    {
        // Registered before the timer can start, or the first ticks would be dropped as those of a
        // dead entry. The inner scope releases the lock before the link is created.
        std::lock_guard<std::mutex> lock(LiveLock());
        LiveEntries().insert(this);
    }
    if (hNotifyWnd != NULL && nLoginType != 0)
    {
        Connect(hNotifyWnd, nLoginType, pLogin, pOwner);
        if (pOwner != NULL && !pOwner->m_bRelay && pOwner->m_bAutoStart)
            SetTimer(TRUE);
    }
}

CommThreadData::~CommThreadData()
{
    {
        // Leaving the registry comes first: KillTimer does not remove timer messages already
        // posted, and TimerProc must ignore those once the entry is going away.
        std::lock_guard<std::mutex> lock(LiveLock());
        LiveEntries().erase(this);
    }
    StopTimer();
    delete m_pLink;
    m_pLink = NULL;
}

BOOL CommThreadData::IsLiveEntry(const void* pEntry)
{
    std::lock_guard<std::mutex> lock(LiveLock());
    return LiveEntries().count(pEntry) != 0;
}

void CommThreadData::StopTimer()
{
    if (m_nTimerId != 0)
    {
        ::KillTimer(m_hNotifyWnd, m_nTimerId);
        m_nTimerId = 0;
    }
}

int CommThreadData::Connect(HWND hNotifyWnd, long lLinkId, const LoginRecord* pLogin, CCommDataManager* pOwner)
{
    // A second call keeps the existing link and its block; the login passed with it is not used.
    if (m_pLink != NULL)
        return 1;
    if (hNotifyWnd == NULL)
        return 0;
    CCommConnection* pLink = new CCommConnection;
    ServerConfigBlock& block = pLink->GetBlock();
    // The library reports to the window's receiver, which inflates what
    // comes compressed off the window's thread and hands everything on.
    SetBlockNotifyWindow(block, CLinkReceiver::ReceiverFor(hNotifyWnd));
    block.wOptionFlags = LINK_OPTION_FLAGS_DEFAULT;
    SetBlockHandleAddress(block, (long*)pLink);
    block.nSaveMarker = 0;
    block.wPort = 0;
    block.lLinkId = lLinkId;
    m_pLink = pLink;
    // A relaying owner's link stops here, with neither the library initialised nor a server
    // loaded.
    if (pOwner != NULL && pOwner->m_bRelay)
        return 1;
    if (pLink->CommInit(GetCommIniPath()) == 0)
    {
        // Clearing the member as well lets a later call try again instead of returning 1 for a
        // deleted link.
        delete pLink;
        m_pLink = NULL;
        return 0;
    }
    CCommSiteConfig config;
    // The result tells only whether the settings supplied a server. A login given below replaces
    // address, user id, password and port without changing it.
    int nResult = config.LoadServerConfig(&block, m_nServerKind, NULL) ? 1 : 0;
    if (pLogin != NULL)
    {
        CopyLogin(block, *pLogin);
        block.wPort = pLogin->wPort;
        GetProgramSiteInfo().cExplicitLogin = 1;
    }
    return nResult;
}

UINT_PTR CommThreadData::SetTimer(BOOL bOn)
{
    StopTimer();
    // The entry's own address as id keeps the timers of entries sharing one window apart and lets
    // TimerProc find its entry.
    if (bOn && m_hNotifyWnd != NULL)
        m_nTimerId = ::SetTimer(m_hNotifyWnd, (UINT_PTR)this, 1000, TimerProc);
    if (CCommDataManager::IsSingletonOwner(this))
        SetLinkConnected(m_nServerKind, m_pLink != NULL && m_pLink->HasHandle() && m_pLink->IsConnected() ? 1 : 0);
    return m_nTimerId;
}

void CALLBACK CommThreadData::TimerProc(HWND hWnd, UINT /*nMsg*/, UINT_PTR nIdEvent, DWORD /*dwTime*/)
{
    if (hWnd == NULL || nIdEvent == 0 || !IsLiveEntry((const void*)nIdEvent))
        return;
    CommThreadData* pEntry = reinterpret_cast<CommThreadData*>(nIdEvent);
    // If a call inside a tick pumps messages, the next timer message can arrive before that tick
    // ends; it is dropped, not queued.
    if (pEntry->m_bInTick)
        return;
    pEntry->m_bInTick = 1;
    // Exceptions end here so that none passes through the system code that calls this procedure.
    // The running flag is cleared afterwards in either case, so one failed tick does not block the
    // later ones.
    try
    {
        pEntry->OnTimerTick();
    }
    catch (CException* e)
    {
        WriteRunLog(FormatErrorReport(RUNLOG_MODULE_VAVIRER, "CommDataManager", 426,
                                      "CommThreadData::TimerProc->这里出错了"));
        e->Delete();
    }
    catch (...)
    {
        WriteRunLog(FormatErrorReport(RUNLOG_MODULE_VAVIRER, "CommDataManager", 426,
                                      "CommThreadData::TimerProc->这里出错了"));
    }
    // The tick may have retired the entry.
    if (IsLiveEntry((const void*)nIdEvent))
        pEntry->m_bInTick = 0;
}

BOOL CommThreadData::HasServer() const
{
    if (m_pLink == NULL)
        return FALSE;
    const ServerConfigBlock& block = m_pLink->GetBlock();
    return block.wPort != 0 && block.szAddress[0] != '\0';
}

void CommThreadData::OnTimerTick()
{
    CCommDataManager* pGlobal = GetCommDataManager();
    BOOL bGlobalOwner = m_pOwner == pGlobal;
    if (m_wPrerequisite != NO_PREREQUISITE_KIND)
    {
        // The prerequisite is looked up in the program-wide manager, even for an entry of another
        // owner. It holds this entry back only while its link exists and is not connected; a
        // missing entry or link does not.
        CommThreadData* pFirst = pGlobal->GetEntry(m_wPrerequisite);
        if (pFirst != NULL && pFirst->m_pLink != NULL && !pFirst->m_pLink->IsConnected())
            return;
    }
    if (!HasServer())
        return;
    ServerConfigBlock& block = m_pLink->GetBlock();
    // With a countdown of 3, three ticks only count down to 0 and the fourth goes on, about four
    // seconds after it was set.
    if (m_nCountdown > 0)
    {
        m_nCountdown--;
        return;
    }
    int nStatus = m_pLink->GetConnectStatus(0);
    // The countdown stays at 0 here, so the status is asked again on the very next tick.
    if (nStatus == 1 || nStatus == 2)
        return;

    if (m_pLink->HasHandle() && m_pLink->IsConnected())
    {
        m_nCountdown = LATER_CONNECT_WAIT_TICKS;
        if (m_pLink->SendData(NULL, -1))
        {
            if (bGlobalOwner)
                SetLinkConnected(m_nServerKind, 1);
            return;
        }
        // After a failed keep-alive the same tick goes on to choose a server. With the countdown
        // back at 0, a path that returns without connecting is retried on the next tick, not ten
        // ticks later.
        m_nCountdown = 0;
        m_pLink->Disconnect();
    }
    if (bGlobalOwner)
        SetLinkConnected(m_nServerKind, 0);

    SiteInfoBlock& site = GetProgramSiteInfo();
    CCommSiteConfig config;
    // A pick can bring a stored password into this record, so it is wiped after use, with a call
    // the compiler may not optimise away.
    ServerRecord record = {};
    // A dial-up connection the settings name is the one the link goes through.
    SiteDialUpSettings dialUp;
    if (config.ReadDialUpSettings(&dialUp) == 1)
        WriteRunLog("拨号连接:" + dialUp.strConnection);
    if (!m_bFirstPick && site.cAutoConnect != 0)
    {
        // Set before the server is chosen: if loading fails below, the next attempt moves on to
        // PickNextServer instead of repeating this branch.
        m_bFirstPick = 1;
        // The site's own choice, or 自动选择站点: a server picked by itself.
        if (GetSitePickFlag(&site, m_nServerKind) != 0 || IsAutoSelectSite())
        {
            // When no server can be picked, the block keeps the one it had and the link connects
            // to that.
            if (config.PickRandomServer(&record, m_nServerKind))
            {
                CopyServerRecord(&block, &record, &site);
                config.SetCurrentServerName(record.block.szServerName, m_nServerKind);
            }
        }
        else if (!config.LoadServerConfig(&block, m_nServerKind, NULL))
            return;
        m_nCountdown = FIRST_CONNECT_WAIT_TICKS;
        m_pLink->Connect();
        ::SecureZeroMemory(&record, sizeof(record));
        return;
    }

    // The first switch starts from the site's current server, later ones from the server this
    // entry last switched to. If no next server is found, the block is unchanged and the same
    // server is tried again.
    if (m_strServerName.IsEmpty())
        m_strServerName = GetCurrentServerName(&site, m_nServerKind);
    if (config.PickNextServer(m_strServerName, &record, m_nServerKind))
    {
        m_strServerName = record.block.szServerName;
        CopyServerRecord(&block, &record, &site);
        config.SetCurrentServerName(m_strServerName, m_nServerKind);
    }
    ::SecureZeroMemory(&record, sizeof(record));
    m_nCountdown = LATER_CONNECT_WAIT_TICKS;
    m_pLink->Connect();
    m_bPrompt = 0;
}
