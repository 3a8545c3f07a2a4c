// CKqDisk: the local data object. One per local link handle answers the
// requests that no server link takes from the local files; one program-wide
// instance (GetKqDisk) serves chart and formula code.
#pragma once
#include "fw/afx.h"
#include "datastore/KLineRecordBuffer.h"
#include "datastore/LocalDataSource.h"
#include "datastore/PeriodConverter.h"
#include "base/RealTimeRecord.h"

struct PacketHead;
class StockEntry;

// The chart period type of CKqDisk::LoadKLineData that asks for day bars
// without naming a period.
enum { PERIOD_TYPE_NONE = 0 };

class CKqDisk : public CLocalDataSource
{
public:
    CKqDisk();
    // Keeps the window and message number that receive its answers; makes
    // sure the local data folders are set up.
    CKqDisk(HWND hNotifyWnd, UINT nNotifyMessage);
    virtual ~CKqDisk();

    // As a bar source of the installer (a folder of bar files): opening
    // always succeeds (the path is not used); ReadBars reads all bars of the
    // file that GetLocalDataFilePath gives for the request's key and kind
    // under the bar source root, into one program-wide buffer that lives
    // until the program ends and is replaced by the next read. NULL when the
    // path is empty or the file is missing, empty or not whole bars. One
    // caller at a time.
    int OpenSource(CString strSource) override;
    KLineRecordBuffer* ReadBars(const BarSourceRequest* pRequest) override;

    // The bars of a K-line request from the security's local bar file, in
    // this reader's own converter's result buffer of the mode (valid until
    // the reader's next read), or NULL. Each reader converts apart: a
    // calculation worker's reader and the program's one read at the same
    // time without touching each other's bars.
    // - a request whose count is negative of magnitude below 20, or positive
    //   and below 3, is refused; mode 2 with bars already held gives NULL;
    // - futures keys are filed under their normalised code;
    // - mode 1 and 2 read the whole file; mode 0 the wanted bars that end
    //   the held ones before the end (from the start when the file is
    //   shorter);
    // - modes 0 and 2 take the file's bars as they are (the file has the
    //   period); mode 1 combines them by the request's period; day bars are
    //   adjusted by the ex-rights mode (0 none, 1 forward, else the flags).
    // The file's bars are read once, straight into the result buffer.
    KLineRecordBuffer* ReadStockDataForRequest(const PacketHead* pRequest, const PeriodRequest* pPeriod, int nMode,
                                               DWORD dwExRightsMode);
    // The bars of a security by a period multiplier and code (1 and 16: day
    // bars) in the reader's mode-1 buffer, read through a 44-byte K-line
    // request (type 0x0402, count 3); NULL when there are none.
    KLineRecordBuffer* LoadKLineData(const StockEntry* pEntry, WORD wMultiplier, WORD wPeriodCode);
    // The same by a chart period type (GetPeriodTypeInfo gives the
    // multiplier and code; PERIOD_TYPE_NONE means day bars); NULL for a type
    // that GetPeriodTypeInfo does not know.
    KLineRecordBuffer* LoadKLineData(const StockEntry* pEntry, int nPeriodType);

    // The local request service. ServeRequest splits a composite (0x8FFE)
    // and dispatches its parts in order: 0 (nothing answered) when the
    // composite is shorter than its length table claims, else 1. Without
    // bForced only family-5 requests and 0x0A08 are served.
    // DispatchRequest: -2 when the packet is shorter than its count asks,
    // else 0. Answers go to the notify window through SendAnswer.
    int ServeRequest(const void* pPacket, int nLength, BOOL bForced);
    int DispatchRequest(const void* pPacket, int nLength, BOOL bForced);
    // Delivers one answer: "PIM Comm Data" sent twice, data state 1 (0 bytes
    // received) then 4 (all received); the packet is a copy that lives until
    // the second message has been handled. Nothing for a length below 1.
    void SendAnswer(const void* pAnswer, int nLength);
    // The index snapshot (answer 0x0A02, 84 bytes): the two leading
    // exchange indexes with values of their stored records.
    void SendIndexSnapshot();
    // Information texts from the information folders that the request's
    // source text resolves to: an index file (0x0501, 0x0502; none for the
    // report key) or an item (0x0503: the item's own file, else the file of
    // its path read over the request's range). Sent with the source text,
    // the title and the byte count; nothing when no file can be read.
    void ServeInfoIndexRequest(const BYTE* pRequest, int nLength);
    void ServeInfoItemRequest(const BYTE* pRequest, int nLength);
    // The user-defined information (0x0504): the file of the request path's
    // file-name part (made valid) in InfoData\UsrDefInfo\, sent the same way.
    void ServeUserInfoRequest(const BYTE* pRequest, int nLength);
    // Stores a received answer where the service finds it again (the
    // history base, the dated and stored answer files, the finance file).
    void StoreAnswer(const void* pAnswer, int nLength, int nFlag);
    // The local link's disconnection: nothing to do.
    void OnDisconnect() {}

    HWND GetNotifyWnd() const { return m_hNotifyWnd; }
    UINT GetNotifyMessage() const { return m_nNotifyMessage; }

private:
    friend class CKqDiskReaders;
    CKqDisk(const CKqDisk&) = delete;
    CKqDisk& operator=(const CKqDisk&) = delete;

    HWND m_hNotifyWnd;
    UINT m_nNotifyMessage;
    CPeriodConverter m_converter;   // the result buffers of this reader's reads
};

// The live quote record of a security (valid until the next call; null for
// a null key): its stock entry, the entry head and real-time body last
// stored for it by the local service (zero when none is), its tradable
// shares and earnings per share from the finance data and the trading
// minutes of its market.
struct StockKey;
struct StockQuoteRecord;
const StockQuoteRecord* BuildQuoteRecord(const StockKey* pKey);

// The program-wide local data object, made on first use (null when it
// cannot be allocated); ReleaseKqDisk deletes and forgets it, and the next
// GetKqDisk makes a new one.
CKqDisk* GetKqDisk();
void ReleaseKqDisk();
// TRUE while GetKqDisk's object exists.
BOOL HasKqDisk();
