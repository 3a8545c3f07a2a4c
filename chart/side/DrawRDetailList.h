// CDrawRDetailList: the tick list of the side panel ("[个股-右小图明]"): a
// table whose columns follow a column kind (0 share ticks, 1 with a trade
// count, 2 futures, 3 overseas, 4 foreign exchange, 5 an index's related
// securities). Full tick answers rebuild it, pushed ticks and real-time
// records append rows; a tick that repeats or runs back the cumulative
// volume adds none.
#pragma once
#include "chart/side/DrawRTable.h"

struct CommEventRecord;

#pragma pack(push, 1)
struct TickRecord
{
    short nMinute;
    BYTE cAtBid;
    BYTE cSeconds;
    long lPrice;
    DWORD dwVolume;     // cumulative (Hong Kong: the trade's own)
    long lBid;
    long lAsk;
    long lTrade;        // trade count, open interest or trade marker
};
#pragma pack(pop)
static_assert(sizeof(TickRecord) == 24, "a tick record is 24 bytes");

class CDrawRDetailList : public CDrawRTable
{
public:
    CDrawRDetailList();

    // Builds the columns of a kind; 0 when the kind is already built.
    virtual int BuildColumns(CKqView* pView, int nColumnKind);
    int BuildList(int nColumnKind, CKqView* pView) { return BuildColumns(pView, nColumnKind); }
    int GetColumnKind() const { return m_nColumnKind; }
    virtual void SetStocks(const StockEntry* pStocks, int nCount, CKqView* pView);
    virtual void OnQuoteData(CommEventRecord* pEvent, CKqView* pHost);
    // Lays out, then shows the last rows.
    virtual int SetRect(const RECT* pRect, CKqView* pNotifyTarget);
    // Up and Down move the first shown row; 1 when taken.
    virtual int OnKeyDown(UINT nKey, UINT nRepeat, UINT nFlags, CKqView* pViewHost);
    // A double click does nothing in a list.
    virtual void OnHandleDoubleClick(int nHandle, CKqView* pViewHost) {}
    // Each notch of 120 inside the list is an Up (positive) or Down key.
    int OnMouseWheel(int nDelta, POINT point);
    int GetFirstRow() const { return m_nFirstRow; }
    // Appends (nRow -1) or writes a row for the tick; 1 when a row was added.
    int AppendTickRow(const TickRecord& tick, int nRow, long lReference, BOOL bFirst);
    // Takes the ticks of a full answer: the list starts again.
    void TakeTicks(const TickRecord* pTicks, int nCount);
    // Takes the ticks of a recalled day (0x0604) against the day's
    // previous close.
    void TakeHistoryTicks(const TickRecord* pTicks, int nCount);

    // An index's list: writes the row of a related security (the row whose
    // name matches, else a new one; nRow >= 0 names the row). The record is
    // the 32-byte header and its body. Returns the row, -1 for nothing.
    int UpdateRelatedRow(const BYTE* pRecord, int nBodySize, int nRow, const StockEntry* pEntry);
    // The real-time request (0x0201) of up to 20 securities related to the
    // list's index, as the main data object lists them; null for other
    // securities or an empty list. pKeys (optional) gets the StockEntry*
    // of each security asked for.
    BYTE* MakeRelatedRequest(BYTE cIndex, short nCount, int* pnLength, CPtrArray* pKeys);

protected:
    void ResetTicks(const TickRecord* pFirst);
    void ScrollToEnd();
    void OnRealTimePush(const BYTE* pPacket, int nLength);
    void OnTickPush(const BYTE* pPacket, int nLength);
    // A Shanghai/Shenzhen tick pushed before the day's ticks are known
    // sets the running volume and adds no row: TRUE when it was taken so.
    BOOL TakeRunningVolume(const TickRecord& tick);
    // The records of a real-time answer that update related rows: pushed
    // ones of the index's market group, or answered ones with a price.
    int TakeRelatedRecords(const BYTE* pPacket, int nLength, BOOL bPushed);

public:
    DWORD m_dwLastVolume;
    long m_lLastPrice;
    long m_lPriceUnit;
    int m_nDecimals;
    long m_lVolumeUnit;
    long m_lLastTrade;
    long m_lLastBid;
    long m_lLastAsk;
    int m_nLastMinute;
    int m_nColumnKind;
    // The list knows its security's running volume (a tick answer or a
    // pushed quote came): until then a pushed quote only gives that volume.
    BOOL m_bTicksKnown;
};

// The minute offset (as GetTimeOfMinute reads it) of a pushed quote's last
// trade from the quote's trend point (minutes begun since the open: point
// p holds the trades after minute p - 1 up to minute p) and the seconds of
// the trade's clock time.
int TickMinuteOfPoint(int nPoint, int nSeconds);
