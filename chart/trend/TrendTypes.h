// Records shared by the trend page and its figures: the minute point, the
// update handed to every figure, the header data of one trading day, the
// page's mode bits and sub-indicator codes, and the buffers of the per-point
// arrays (movable global memory, zeroed, locked for their whole life).
#pragma once
#include "fw/afx.h"
#include "fw/FwDefs.h"

#pragma pack(push, 1)
// One point of the day (a minute, or a tick in tick mode).
struct TrendPoint
{
    long lPrice;         // server price units; 0 = no price yet
    short nFlags;        // bit 0: the minute carries information items
    long lExtra;         // tick mode: the minute of the tick; else item group
};

// What a figure is given on every update.
struct TrendSeriesUpdate
{
    long lCount;         // points valid in the arrays
    long lFirstIndex;    // first point that changed (0 on full loads)
    long lBasePrice;     // previous close
    long lHigh;          // day high, 0 when not delivered
    long lLow;           // day low, 0 when not delivered
    long lArrayCount;    // array pointers in ppArrays
    void** ppArrays;
};

// Header data of one trading day; the first 124 bytes are a copy of a
// history answer from its byte 16 on.
struct TrendDataHolder
{
    long lDate;          // yyyymmdd; negative: days back
    long lPrevClose;
    BYTE abRealtime[112];
    short nPointCount;
    short nUnused;
    long alHeader[6];    // the answer's header block; [1] the last trade's volume
    void* apBuffers[6];
};
#pragma pack(pop)
static_assert(sizeof(TrendPoint) == 10, "packed point");
STATIC_ASSERT_SIZE32(sizeof(TrendSeriesUpdate) == 28, "seven 32-bit words");
STATIC_ASSERT_SIZE32(sizeof(TrendDataHolder) == 172, "the day holder");

// Mode bits of the page's style word.
enum : DWORD
{
    TREND_STYLE_HISTORY_DAY = 0x4000,
    TREND_STYLE_RECALLED = 0x80000,
    TREND_STYLE_MULTI_DAY = 0x200000,
    TREND_STYLE_TICK = 0x400000,
    TREND_STYLE_HELD_DATE = 0x800000,
};

// Sub-indicator codes.
enum
{
    TREND_SUB_NONE = 48,          // trend and volume
    TREND_SUB_BUY_SELL = 49,
    TREND_SUB_VOLUME_RATIO = 50,
    TREND_SUB_OPEN_INTEREST = 51,
    TREND_SUB_ETF = 52,
    TREND_SUB_TREND_ALONE = 53,
};

const long TREND_NO_VALUE = 0x7FFFFFFF;

// The scale record a trend figure fills or takes (ExchangeScale): step,
// deviation and base of a price pane; a volume pane keeps its top in lBase.
#pragma pack(push, 1)
struct TrendScaleRecord
{
    double dStep;
    long lDeviation;
    long lBase;
};
#pragma pack(pop)

// A zeroed movable global block, locked; null for 0 bytes or on failure.
void* AllocTrendBuffer(size_t nBytes);
// Unlocks and frees a block of AllocTrendBuffer; null is ignored.
void FreeTrendBuffer(void* pBuffer);
// A new block of nNewBytes holding the first nKeepBytes of the old one
// (which is freed); null when the new block cannot be made (the old one is
// kept then).
void* ResizeTrendBuffer(void* pOld, size_t nKeepBytes, size_t nNewBytes);
// Frees the six buffers of a day holder.
void FreeHolderBuffers(TrendDataHolder& holder);
