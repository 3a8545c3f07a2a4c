// CDrawRHKBrokerQueue: the brokers queuing on one side of a Hong Kong
// security's book (0x0A05), grouped by spread level under coloured level
// headers, page by page: broker numbers in four columns (mode 0) or broker
// names in two (mode 1 Chinese, mode 2 English). A click on a broker shows
// its names and numbers in the data tip; a double click posts its number.
#pragma once
#include "chart/side/DrawRHKPagedTable.h"
#include "base/StockKey.h"
#include <vector>

struct CommEventRecord;

enum
{
    BROKER_SIDE_SELL = 0,
    BROKER_SIDE_BUY = 1,
    BROKER_MODE_NUMBERS = 0,
    BROKER_MODE_CHINESE = 1,
    BROKER_MODE_ENGLISH = 2,
    BROKER_QUEUE_ANSWER = 0x0A05,
    BROKER_QUEUE_MAX_ENTRIES = 80,
    BROKER_DRAG_CODE = 4109,
};

#pragma pack(push, 1)
struct BrokerQueueEntry
{
    char number[4];         // no terminator; a first byte of 0 marks an empty entry
    short nSide;            // 1 buying, 0 selling
    short nLevel;           // spread level, negative on the buying side
};
#pragma pack(pop)
static_assert(sizeof(BrokerQueueEntry) == 8, "wire entry");

class CDrawRHKBrokerQueue : public CDrawRHKPagedTable
{
public:
    explicit CDrawRHKBrokerQueue(int nSide);

    int BuildFields(CKqView* pView, int nMode);
    // The base's; then an empty list of one page.
    virtual void SetStocks(const StockEntry* pStocks, int nCount, CKqView* pView);
    // The 28-byte 0x0A05 request (new[]), or null without a stock.
    BYTE* MakeQueueRequest(BYTE cIndex, int* pnLength);
    virtual void OnQuoteData(CommEventRecord* pEvent, CKqView* pHost);
    // The table's record of an answer (count at 16, records of 20 + 8n
    // bytes from 20): a record of 1 to 80 entries is kept and listed, one
    // of 0 or more empties the list; none of this stock changes nothing.
    void TakeQueue(const BYTE* pPacket, int nLength);
    // Takes the other table's record when it is of this table's security.
    void CopyQueue(const CDrawRHKBrokerQueue* pOther);
    void BuildList();
    void SetMode(int nMode) { m_nMode = nMode; }
    int GetMode() const { return m_nMode; }
    int GetSide() const { return m_nSide; }
    BOOL HasQueue() const { return !m_record.empty(); }

    // A press: the page arrows, or the data tip of a broker cell; 1 when
    // taken.
    int OnLButtonDown(int nFlags, POINT point);
    // A double click on a broker posts its number ("Compile Drag Data"
    // 4109, a block the receiver frees) to the main window; 1 when posted
    // or in mode 1 on the title row's right cell.
    virtual int OnMouseButton(int nA, int x, int y, int nB);
    // Hides the data tip; 1.
    int OnLButtonUp(int nFlags, POINT point);
    virtual void Draw(CDC* pDC, int nA, int nB);

    // The broker a cell text names ("" for a level header, the no-value
    // text and texts of three characters or fewer).
    static CString BrokerOfText(const CString& strText);
    // The tip text of a broker text (names, or "无", and its numbers).
    static CString TipText(const CString& strBroker);
    // The program-wide rows of a page (10 on the small page styles, else 7).
    static int GetRowsPerPageSetting();

private:
    short m_nSide;
    short m_nMode;
    std::vector<BYTE> m_record;     // the last record, 20 + 8n bytes
};
