// Ex-rights events and the adjustment of K-line bars for them: forward
// (prices before an event brought to the level after it) and backward
// (prices on and after an event brought to the level before it).
#pragma once
#include "fw/afx.h"
#include "base/KLineRecord.h"
#include "base/AddressField.h"
#include "base/NodeList.h"

#pragma pack(push, 1)
// One event of a security, as kept in memory.
struct ExRightsRecord
{
    BYTE bKind;         // 1 for events read from a file
    long lDate;         // event date yyyymmdd
    float fMultiplier;  // M = 1 + f1 + f2 (1 when that sum is 0)
    float fCash;        // C = f3 x f2 - f4
    float fBonus;       // f1: bonus shares per share
    float fRights;      // f2: rights-issue shares per share
    float fRightsPrice; // f3: price of a rights share
    float fDividend;    // f4: cash dividend per share
};

// One event of an ex-rights file (default.PWR).
struct ExRightsFileEvent
{
    long lTime;         // seconds since 1970; its local date is the event date
    float f1, f2, f3, f4;
};

// The 16-byte stock header of an ex-rights file.
struct ExRightsFileStockHead
{
    WORD wMarket;       // class and exchange of the security; 0 in files that name none
    char szCode[7];     // NUL-terminated
    char reserved[7];
};
#pragma pack(pop)
static_assert(sizeof(ExRightsRecord) == 29, "the in-memory event record");
static_assert(sizeof(ExRightsFileEvent) == 20, "file record");
static_assert(sizeof(ExRightsFileStockHead) == 16, "file record");

// Fills an event from the four file values: kind 1, M, C, f1..f4. Every
// path that makes an event (files, answers, the dialogs) goes through it.
void MakeExRightsRecord(ExRightsRecord& rec, long lDate, float f1, float f2, float f3, float f4);

enum : DWORD
{
    EXRIGHTS_FORWARD  = 0x20000,
    EXRIGHTS_BACKWARD = 0x40000,
};

// The bar's event link (a node list whose node 1 holds the event that falls
// on the bar), or null. The link lives in the bar's in-memory link field.
inline CNodeList* GetBarLink(const KLineRecord& bar)
{
    return (CNodeList*)Field32ToAddress(bar.dwLink);
}
// The event linked to the bar, or null.
const ExRightsRecord* GetBarEvent(const KLineRecord& bar);

// Adjusts one bar for the events (array order) by the flags:
// EXRIGHTS_FORWARD applies every kind-1 event dated after the bar's date;
// EXRIGHTS_BACKWARD (without FORWARD) every kind-1 event dated on or before
// it. Results are truncated toward zero. With a link allocator, an event
// dated exactly the bar's time marks the bar (flags 0x2080) and goes into
// node 1 of the bar's link, which the allocator makes (Add) when the bar has
// none; under a flag the last such event stays, without one the first. A
// bar without an event gets bit 0x80 cleared and node 1 of its link, if
// any, emptied. Without an allocator no bar is marked. Returns 1.
int ApplyExRightsToBar(KLineRecord& bar, const ExRightsRecord* const* ppEvents, int nEvents, DWORD dwFlags,
                       int nPriceUnit, CNodeListArray* pLinks);
// The same over nEvents records laid out back to back.
int ApplyExRightsToBarRecords(KLineRecord& bar, const ExRightsRecord* pEvents, int nEvents, DWORD dwFlags,
                              int nPriceUnit, CNodeListArray* pLinks);

// Adjusts a series of bars for the events as ApplyExRightsToBar does each
// bar, without marking: every bar takes its events in array order, each
// with the same truncation. Consecutive bars that take the same events go
// chunk by chunk, each event over a whole chunk at a time.
void ApplyExRightsToSeries(KLineRecord* pBars, int nCount, const ExRightsRecord* const* ppEvents, int nEvents,
                           DWORD dwFlags, int nPriceUnit);

// The vector instructions ApplyExRightsToSeries runs on: SSE2 everywhere;
// AVX2 (with FMA) and AVX-512 (F and DQ) where the processor has them and
// the system keeps their registers. The bars come out the same on each.
enum ExRightsVectors
{
    EXRIGHTS_SSE2,
    EXRIGHTS_AVX2,
    EXRIGHTS_AVX512,
};
// The widest this processor and system have.
ExRightsVectors ExRightsVectorsAvailable();
// The widest ApplyExRightsToSeries may take (EXRIGHTS_AVX512 at start: the
// widest there is); it takes the widest available up to that. Returns the
// one it now takes.
ExRightsVectors LimitExRightsVectors(ExRightsVectors eWidest);

// Adjusts bars for the security's events of the program-wide ex-rights
// table: nMode 1 means forward (0x20000), other non-zero values are the
// flags. -1 for NULL bars or key, mode 0 or no table; else nCount.
int ApplyExRightsToBars(KLineRecord* pBars, int nCount, const StockKey* pKey, DWORD dwMode);
