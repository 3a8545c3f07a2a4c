// CKqDisk: the local data object. One per local link handle answers the
// requests that no server link takes from the local files; one program-wide
// instance (GetKqDisk) serves chart and formula code.
#pragma once
#include "fw/afx.h"
#include "datastore/KLineRecordBuffer.h"

struct PacketHead;
class StockEntry;

class CKqDisk
{
public:
    CKqDisk();
    // Keeps the window and message number that receive its answers; makes
    // sure the local data folders are set up.
    CKqDisk(HWND hNotifyWnd, UINT nNotifyMessage);
    virtual ~CKqDisk();

    // The bars of a K-line request from the security's local bar file, in
    // the converter's result buffer of the mode, or NULL:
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
    // bars) in the converter's mode-1 buffer, read through a 44-byte K-line
    // request (type 0x0402, count 3); NULL when there are none.
    KLineRecordBuffer* LoadKLineData(const StockEntry* pEntry, WORD wMultiplier, WORD wPeriodCode);

    HWND GetNotifyWnd() const { return m_hNotifyWnd; }
    UINT GetNotifyMessage() const { return m_nNotifyMessage; }

private:
    CKqDisk(const CKqDisk&) = delete;
    CKqDisk& operator=(const CKqDisk&) = delete;

    HWND m_hNotifyWnd;
    UINT m_nNotifyMessage;
};

// The program-wide local data object, made on first use (null when it
// cannot be allocated); ReleaseKqDisk deletes and forgets it, and the next
// GetKqDisk makes a new one.
CKqDisk* GetKqDisk();
void ReleaseKqDisk();
