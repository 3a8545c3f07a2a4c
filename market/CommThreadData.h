// CommThreadData: the connection entry of one server kind: its link, the
// one-second timer on the notify window that connects, keeps alive and
// reconnects the link, and what the page frame shows about it. It derives
// from the thread holder without ever starting a thread.
#pragma once
#include "fw/afx.h"
#include "market/CommConnection.h"
#include "market/LoginRecord.h"
#include "market/ThreadHolder.h"

class CCommDataManager;

enum : WORD
{
    NO_PREREQUISITE_KIND = 0xFFFF,
};

enum
{
    FIRST_CONNECT_WAIT_TICKS = 3,   // ticks left alone after the first connect call
    LATER_CONNECT_WAIT_TICKS = 10,  // after later connect calls, and between keep-alives
};

class CommThreadData : public CThreadHolder
{
public:
    // Prompt and pending flags 1, the rest 0; with a window and a login type
    // creates the link (Connect) and starts the timer unless the owner
    // relays or its auto-start flag is clear.
    CommThreadData(int nKind, HWND hNotifyWnd, int nLoginType, WORD wPrerequisite, const LoginRecord* pLogin,
                   CCommDataManager* pOwner);
    virtual ~CommThreadData();

    virtual void StopTimer();

    // Creates the link: 1 when one exists already, 0 without a window or
    // when the library cannot initialise it; else whether the kind's current
    // server was loaded into its block.
    int Connect(HWND hNotifyWnd, long lLinkId, const LoginRecord* pLogin, CCommDataManager* pOwner);
    // Restarts (on) or stops the 1000 ms timer; the timer id, 0 when off.
    UINT_PTR SetTimer(BOOL bOn);
    // One tick of the timer (what the timer procedure runs).
    void OnTimerTick();
    static void CALLBACK TimerProc(HWND hWnd, UINT nMsg, UINT_PTR nIdEvent, DWORD dwTime);

    BOOL IsKind(int nKind) const { return m_nServerKind == nKind; }
    // Whether the link has a server to connect to (an address and a port):
    // without one the timer never connects it.
    BOOL HasServer() const;
    // Whether the entry is alive (timer messages of destroyed entries are
    // ignored).
    static BOOL IsLiveEntry(const void* pEntry);

    HWND m_hNotifyWnd;
    BYTE m_nServerKind;
    long m_lLinkId;
    WORD m_wPrerequisite;       // NO_PREREQUISITE_KIND: none
    BYTE m_bPrompt;             // the page frame shows its wait prompt for this link
    BYTE m_bPending;            // waiting to connect; cleared by TakePendingKind
    CCommConnection* m_pLink;   // owned; NULL: no link
    UINT_PTR m_nTimerId;
    CString m_strServerName;    // server the entry last switched to
    BYTE m_bFirstPick;
    signed char m_nCountdown;   // ticks still to skip
    CCommDataManager* m_pOwner;
    CString m_strStatusText;    // last error text of the link
    short m_nStatusWord;        // from the login answer

private:
    BYTE m_bInTick;             // a tick is running (re-entered ticks are skipped)

    CommThreadData(const CommThreadData&) = delete;
    CommThreadData& operator=(const CommThreadData&) = delete;
};
