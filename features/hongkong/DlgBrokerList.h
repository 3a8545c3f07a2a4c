// CDlgBrokerList: the modeless "经纪信息" dialog that tracks a Hong Kong
// broker: for one seat, or for all seats of the broker, it asks the Hong
// Kong server (0x0805) in which securities' bid and ask queues the seats
// stand and lists them in a buy-queue and a sell-queue table. Only answers
// that carry this dialog's latest serial and its requester are shown: an
// answer for an earlier seat that comes late is left alone.
#pragma once
#include "controls/PimBaseDialog.h"
#include "fw/ListCtrl.h"
#include "market/BrokerTable.h"
#include "pages/CommDataListeners.h"

struct CommEventRecord;

#define BROKER_ALL_SEATS "All"
#define BROKER_UNKNOWN_SEAT "无此经纪席位号，请校对后重新输入!"

class CDlgBrokerList : public CPimBaseDialog, public ICommDataBatchListener
{
    DECLARE_DYNAMIC(CDlgBrokerList)
public:
    // Creates the window at once (modeless) and becomes the program's one
    // broker dialog until its window is gone.
    explicit CDlgBrokerList(CWnd* pParent);
    virtual ~CDlgBrokerList();

    // The page frame's command: the one dialog shown, or made, centred on
    // the frame and shown.
    static CDlgBrokerList* Open(CWnd* pFrame);
    // A broker seat chosen in the keyboard wizard: the dialog made when
    // needed and the seat selected without a message box; shown (centred)
    // when the seat is known.
    static CDlgBrokerList* OpenSeat(CWnd* pFrame, LPCSTR lpszSeat);
    static CDlgBrokerList* GetInstance();

    virtual BOOL OnInitDialog();

    // The seat (four characters) becomes the current one; 0 (and the
    // message box with bMessage) when no broker has it, else the broker is
    // shown, the seat asked for and 1 returned.
    int SelectSeat(const char* pSeat, BOOL bMessage);
    // A complete answer: 0x0805 of this dialog shown (1), 0x0A05 claimed (1),
    // anything else 0.
    int TakeAnswer(const CommEventRecord* pEvent);

    BYTE GetSerial() const { return m_bySerial; }
    CString GetSeat() const { return CString(m_szSeat, (int)strnlen(m_szSeat, sizeof(m_szSeat))); }
    BOOL IsWholeBroker() const { return m_bWholeBroker != 0; }
    BrokerRecord* GetBroker() const { return m_pBroker; }
    CListCtrl& GetBuyTable() { return m_buyTable; }
    CListCtrl& GetSellTable() { return m_sellTable; }

protected:
    BYTE m_bySerial;
    char m_szSeat[4];
    long m_bWholeBroker;
    BrokerRecord* m_pBroker;
    BYTE* m_pAnswer;
    int m_nAnswer;
    CListCtrl m_buyTable;
    CListCtrl m_sellTable;
    CListBox m_seatList;

    void ShowBroker(BrokerRecord* pBroker);
    void Request();
    void ShowAnswer();
    void EmptyTables();
    void SetSeat(LPCSTR lpszText);
    void AddRow(CListCtrl& table, const struct SeatQueueEntry& entry);

    virtual void PostNcDestroy();

    afx_msg void OnLookup();
    afx_msg void OnSeatChosen();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnDestroy();
    afx_msg LRESULT OnCommData(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

public:
    // The page frames hand it the parts of a received packet together, each
    // as "PIM Comm Data" while it is listed.
    void OnCommDataParts(const CommEventRecord* pParts, int nParts) override
    {
        TakeCommDataParts(this, pParts, nParts);
    }
};
