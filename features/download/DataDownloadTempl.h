// CDataDownloadTempl: the background link window. A hidden dialog
// (template 30882, one status edit) in a thread of its own with its own
// link to the main quote server. The page frame hands it batches of
// request packets; a second after the latest batch it reconnects, sends
// every queued batch as one composite each, in order, then a 4-byte
// end-of-batch packet 0x1905. Every complete answer goes to the main
// window as "PIM Comm Data" (SendMessage: the main thread handles it while
// this thread waits), as if it had come over the program's own link. The
// link drops a minute after the server has answered the end of a batch.
// One instance per process; Esc hides it, command 29930 shows it.
//
// Batches reach the window's thread through a lock around the queue (the
// caller appends, the window's thread drains on its connected event) and a
// posted message that restarts the connect timer on the window's thread.
#pragma once
#include "fw/afxwin.h"
#include "fw/CriticalSection.h"
#include "controls/PimBaseDialog.h"
#include "market/CommDataManager.h"
#include "market/LoginRecord.h"

#include <vector>

struct CommEventRecord;

enum
{
    IDD_DOWNLOAD_BACKGROUND = 30882,
    IDC_DOWNLOAD_BACKGROUND_STATUS = 10036,
    // The end-of-batch packet and its answer.
    PACKET_END_OF_BATCH = 0x1905,
    END_OF_BATCH_LENGTH = 4,
    // Connect a second after the latest batch; drop the link a minute after
    // the end of a batch was answered.
    DOWNLOAD_CONNECT_DELAY_MS = 1000,
    DOWNLOAD_IDLE_DROP_MS = 60000,
};

class CDataDownloadTempl : public CPimBaseDialog
{
public:
    explicit CDataDownloadTempl(CWnd* pParent = NULL);
    virtual ~CDataDownloadTempl();

    // Creates the window from template 30882, hidden.
    virtual int CreateModeless();
    virtual BOOL OnInitDialog();

    // Any thread: merges the packets (made with new BYTE[]) into one
    // composite, freeing them and emptying both arrays, queues it with the
    // option word for the link and (re)starts the one-second connect timer
    // on the window's thread. FALSE (the batch dropped) when they cannot be
    // merged.
    BOOL QueueRequests(CPtrArray& packets, CDWordArray& lengths, int nOption);

    // The single instance (NULL when none).
    static CDataDownloadTempl* GetInstance();

    // For tests: the delays of the connect and idle-drop timers.
    void SetDelays(UINT nConnectMs, UINT nIdleDropMs);
    int GetQueuedCount();
    CCommDataManager& GetConnections() { return m_connections; }

protected:
    virtual void OnOK();
    virtual void OnCancel();

    afx_msg LRESULT OnCommEvent(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnBatchQueued(WPARAM wParam, LPARAM lParam);
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

private:
    UINT_PTR ConnectTimerId() const { return (UINT_PTR)this; }
    UINT_PTR IdleTimerId() const { return (UINT_PTR)this + 1; }
    void Connect();
    void SendQueue();
    void OnData(CommEventRecord* pEvent);
    void SetStatus(LPCSTR lpszText);

    CCommDataManager m_connections;
    LoginRecord m_login;
    int m_nOption;
    int m_nServerKind;
    CCriticalSection m_queueLock;
    std::vector<std::vector<BYTE>> m_queue;
    UINT m_nConnectDelay;
    UINT m_nIdleDropDelay;
};
