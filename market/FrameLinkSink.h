// CFrameLinkSink: what the page frame does with the events of its links as
// far as the links themselves go: wait-prompt texts, login failures (with
// the final flag the link's timer stops), the login answer (server status
// words and server number, login data cleared), complete data answers
// (unpacked and split; market-initialisation answers queued for the worker,
// timer restarts), and the idle pump. The page frame derives from it and
// shows the texts and fans the answers out through the virtual hooks.
#pragma once
#include "fw/afx.h"
#include "market/CommDataManager.h"
#include "market/CommSink.h"

// Program-wide values from the login answers.
extern long g_lMainServerIdentity;   // identity value of the main quote link's server

enum
{
    LINK_ID_MAIN_QUOTE = 0x0102,
    LOGIN_STATUS_NOTHING_TO_DO = 0x20,
    LOGIN_STATUS_INTERVAL = 0x80,
    PACKET_TIMER_RESTART = 0x0206,
};

#pragma pack(push, 1)
// The head of a login answer (types 0x0102, 0x0107 to 0x010A).
struct LoginAnswerHead
{
    WORD wType;
    BYTE cRequestIndex;
    BYTE cRouting;        // for 0x0107 also the Hong Kong detail block / 10
    long lIdentity;       // the server's identity value
    WORD wLinkId;
    WORD wStatus;         // LOGIN_STATUS_* and the status bits of the server kinds
    BYTE reserved[4];
    short nResult;        // 0 or more: accepted
    short nReserved;
    long lTextLength;     // the text that follows
};
#pragma pack(pop)
static_assert(sizeof(LoginAnswerHead) == 24, "wire record");

class CFrameLinkSink : public CCommSink
{
public:
    CFrameLinkSink();
    virtual ~CFrameLinkSink();

    // wParam not 0 or no record: 0. Else by event kind (see above); 1 for an
    // idle pump that dispatched a message or an ignored login answer.
    virtual int OnMarketLinkEvent(WPARAM wParam, CommEventRecord* pRecord);
    // The information link's events are ignored.
    virtual int OnInfoLinkEvent(WPARAM wParam, CommEventRecord* pRecord);

    // A login answer: 1 when it carries LOGIN_STATUS_NOTHING_TO_DO (only the
    // identity values change), else 0.
    virtual int OnLoginAnswer(CommThreadData* pEntry, const BYTE* pAnswer, int nLength, long lLinkId);
    // The idle pump: the application's idle work while no message waits;
    // then one message is dispatched (1) or none waits (0).
    virtual int OnIdlePump();

protected:
    // Hooks of the frame's windows; they do nothing here.
    virtual void ShowWaitPrompt(CommThreadData* pEntry, LPCSTR lpszText);
    virtual void ShowWaitStatus(CommThreadData* pEntry, LPCSTR lpszText);
    virtual void ShowLoginFailure(CommThreadData* pEntry, LPCSTR lpszMessage);
    virtual void ShowPrompt(LPCSTR lpszText);
    virtual void ShowLinkStatus(LPCSTR lpszStatusText);
    virtual void OnLinkClosed(CommThreadData* pEntry, const CommEventRecord& record);
    virtual void OnLinkNotice(const CommEventRecord& record);
    // A login that the server accepted (the answer's text goes to the
    // login-answer worker of the frame) or refused (text shown).
    virtual void OnLoginAccepted(CommThreadData* pEntry, const BYTE* pAnswer, int nLength);
    // Every complete data answer that is not a login answer or a timer
    // restart, market-initialisation answers included (after queueing).
    virtual void OnLinkAnswer(CommThreadData* pEntry, const CommEventRecord& answer);
    // A run of complete data answers that follow one another in a packet
    // (see DispatchAnswerRuns): by default each as a complete answer, in
    // order (timer restarts and login answers taken here, the others to
    // OnLinkAnswer).
    virtual void OnLinkAnswerRun(CommThreadData* pEntry, const CommEventRecord* pParts, int nParts);
    // Takes one complete answer as said at OnLinkAnswerRun.
    void OnCompleteAnswer(CommThreadData* pEntry, const CommEventRecord& answer);
    // Whether the answer is one that OnCompleteAnswer takes itself or
    // queues before OnLinkAnswer (timer restarts, login and
    // market-initialisation answers, answers without a type).
    static bool IsTakenBySink(const CommEventRecord& answer);
    // The answers handed to OnLinkAnswer so far stop being valid: called
    // before an inflated answer's bytes are freed and when the received
    // packet is done.
    virtual void OnLinkAnswersEnd();

private:
    struct AnswerContext;
    static void ReceiveAnswerRun(const CommEventRecord* pParts, int nParts, void* pContext);
    static void EndAnswerBytes(void* pContext);

    LONG m_lIdleCount;
};

// Start-up of the program-wide links by the first page frame: the
// manager's auto-start flag cleared, then one entry per server kind that
// is switched on, notifying the frame window with "PIM Comm Data". Returns
// the number of entries.
int StartProgramConnections(HWND hFrameWnd);
// Loads the program-wide site block; when that works and its auto-connect
// switch is set, starts the timers of all links (TRUE); otherwise posts
// WM_COMMAND COMM_SETTINGS_COMMAND to the frame (FALSE).
BOOL StartConnectionTimers(HWND hFrameWnd);
// StartConnectionTimers on the first call of the program run only.
BOOL StartConnectionsOnce(HWND hFrameWnd);
// Tells the main server's link that the settings are re-read
// (PimSetCommOptions option 2, timers not auto-started meanwhile) and
// re-reads the program-wide site block.
void ReloadCommSettings();

enum
{
    COMM_SETTINGS_COMMAND = 30046,
};
