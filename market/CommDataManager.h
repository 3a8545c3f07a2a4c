// CCommDataManager: one link per server kind through the communication
// library. It creates the connection entries, routes the library's link
// events ("PIM Comm Data") to their receiver, answers which link carries a
// request of a kind, and switches and retires links. The program-wide
// instance (GetCommDataManager) serves the page frames; windows with links
// of their own embed private instances, some in relay mode.
#pragma once
#include "fw/afx.h"
#include "fw/afxcoll.h"
#include "fw/Menu.h"
#include "market/CommSink.h"
#include "market/CommThreadData.h"
#include "market/LoginRecord.h"

// Link requests of OnCommNotify (wParam; lParam the CCommConnection).
enum
{
    COMM_REQUEST_CONNECT = 1024,
    COMM_REQUEST_IS_CONNECTED = 1025,
    COMM_REQUEST_DISCONNECT = 1026,
};

// Commands of the connection menu.
enum
{
    COMM_MENU_DISCONNECT_ALL = 100,
    COMM_MENU_SETTINGS = 110,
    COMM_MENU_RECONNECT_ALL = 200,
    COMM_MENU_SERVER_FIRST = 4096,   // + 16 x index + kind
};

// The message number given to the last CreateConnections.
extern UINT g_nCommNotifyMessage;

#define COMM_SWITCH_SECTION "通讯设置-市场分类开关"

class CCommDataManager
{
public:
    // The program-wide instance also fills in the settings paths that are
    // still empty (Communication.ini, Torquelin.ini).
    CCommDataManager();
    virtual ~CCommDataManager();   // removes all entries

    // wParam COMM_REQUEST_*: lParam a link; otherwise lParam the event
    // record of a link, handed to the sink. 0 from another thread than the
    // program's UI thread unless the manager relays.
    virtual int OnCommNotify(CCommSink* pSink, WPARAM wParam, LPARAM lParam);

    // Stores the message number and the relay flag, then adds the entries
    // that are asked for and switched on in section "通讯设置-市场分类开关"
    // of the main option file (quotes always), in the order quotes,
    // information, futures (after quotes), foreign exchange, Hong Kong,
    // overseas. Returns the number of entries.
    int CreateConnections(HWND hNotifyWnd, UINT nMessage, BOOL bQuote, BOOL bInfo, BOOL bFutures, BOOL bForex,
                          BOOL bHongKong, BOOL bOverseas, BOOL bRelay, const LoginRecord* pLogin);
    // 0 for a NULL window; a kind that has an entry keeps it; else 1.
    int AddEntry(int nKind, HWND hNotifyWnd, int nLoginType, WORD wPrerequisite, const LoginRecord* pLogin);
    // Kind -1: every entry with a link (pending set again); else the entry
    // of the link id or kind. 0 when there is no such entry with a link.
    int EnableConnectionTimer(BOOL bOn, int nKindOrLinkId, BOOL bByLinkId);
    // Connects the kind with the login record or its current server; 0
    // without entry or link, or (unless forced) while the prerequisite link
    // is down.
    int ConnectServer(int nKind, BOOL bForce, int nIgnored, const LoginRecord* pLogin, WORD wOptionBits);
    static int ConnectWithLogin(CCommConnection* pLink, const LoginRecord* pLogin);
    // -1: every link down. Otherwise the kind's link (kind AND 0x0F) is
    // switched to the named server when the name does not contain the
    // current one, then toggled.
    void SwitchConnection(int nKind, LPCSTR lpszServerName);
    // Tells the library and forgets the entry's handle.
    void RetireEntry(CommThreadData* pEntry);
    // At exit: stops, disconnects and destroys every entry.
    void RemoveAllEntries();

    CommThreadData* GetEntry(int nKind) const;
    CCommConnection* GetConnection(int nKind, CommThreadData** ppEntry = NULL) const;
    CCommConnection* FindConnectionByLinkId(long lLinkId, CommThreadData** ppEntry = NULL) const;
    CCommConnection* FindConnectionByHandle(long lHandle, int* pnKind = NULL, CommThreadData** ppEntry = NULL) const;
    // The kind's own connected link, else another connected link whose
    // server status covers the kind.
    CCommConnection* FindConnectedLink(int nKind, CommThreadData** ppEntry = NULL) const;
    // The kind of the first pending entry without a handle (its flag
    // cleared); 0xFFFF when none.
    WORD TakePendingKind();
    // As TakePendingKind, passing over (and clearing) the pending entries
    // that have no server to connect to: they wait for nothing.
    WORD TakeWaitingKind();
    int CountConnectedLinks(int* pnConfiguredUnconnected) const;
    int GetPromptFlagOfKind(int nKind) const;
    int GetPromptFlagOfHandle(long lHandle) const;
    static BOOL IsSingletonOwner(const CommThreadData* pEntry);
    int GetEntryCount() const { return (int)m_mapEntries.GetCount(); }

    CString GetConnectionStatusText();
    void BuildConnectionMenu(CMenu* pMenu, BOOL bWithCommands);
    BOOL BuildServerMenu(CMenu* pMenu, int nKind, LPCSTR lpszCurrentServer, LPCSTR lpszAction);

    // The entries in map order.
    POSITION GetFirstEntryPosition() const { return m_mapEntries.GetStartPosition(); }
    CommThreadData* GetNextEntry(POSITION& pos) const;

    CMapWordToPtr m_mapEntries;   // kind -> CommThreadData
    CPtrList m_listRetired;
    CString m_strName;
    BYTE m_bRelay;
    BYTE m_bAutoStart;            // timers start when entries are created
    BYTE m_bReportStatus;         // the next login failure shows every link's status

private:
    BOOL IsUiThread() const;
    DWORD m_dwCreatorThread;

    CCommDataManager(const CCommDataManager&) = delete;
    CCommDataManager& operator=(const CCommDataManager&) = delete;
};

// The program-wide manager, created on first use.
CCommDataManager* GetCommDataManager();
// TRUE once GetCommDataManager has built the manager.
BOOL HasCommDataManager();
