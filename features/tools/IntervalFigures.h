// The figures of the interval statistics: the volume and amount texts, the
// bar pass over a range of K-line bars with its date pickers' limits, the
// intraday pass over a day of ticks (active buying and selling, big and
// small orders), the tick request and answers, and the share pie.
#pragma once
#include "fw/afx.h"
#include "fw/afxwin.h"
#include "base/StockKey.h"
#include <stdint.h>
#include <string>
#include <vector>

// A volume or amount shown in 亿/万 (千亿 for amounts); the text, and the
// shown value in base units.
double FormatVolumeOrAmount(int32_t nValue, int nUnit, BOOL bAmount, CString& strText);

#pragma pack(push, 1)
struct IntervalBar
{
    int32_t nDate;
    int32_t nOpen, nHigh, nLow, nClose;
    int32_t nAmount;       // units of 1000
    uint32_t nVolume;      // hands
    BYTE reserved[12];
};
struct IntervalTick
{
    int16_t nMinute;       // trading minute, 0 the first
    BYTE reserved0[2];
    int32_t nPrice;
    int32_t nVolume;       // shares: cumulative over the day, a tick's own in Hong Kong
    int32_t nReference;    // the price of active buying
    BYTE reserved1[8];
};
#pragma pack(pop)
static_assert(sizeof(IntervalBar) == 40, "bar record");
static_assert(sizeof(IntervalTick) == 24, "tick record");

struct BarRangeFigures
{
    int nFirst, nEnd;        // bars nFirst .. nEnd - 1
    int nCount;              // "%d个"
    int32_t nVolume, nAmount;
    BOOL bVolumeThousands, bAmountThousands;
    CString texts[10];       // start, high, low, end, volume, amount, average, change, amplitude, turnover
    BOOL bShown[10];         // an index shows no average price and no turnover
};

// The bar pass over the range (dates of the bars' kind); lTradable the
// tradable shares (0 or the invalid value: none), bHaveFinance whether the
// security has a finance record.
BarRangeFigures CalculateBarRange(const IntervalBar* pBars, int nBars, int nStart, int nEnd, WORD wMarketType,
                                  float fPriceUnit, int nDecimals, int nHand, BOOL bHaveFinance, long lTradable);
// The date pickers: a start after the end goes to the end, before the first
// bar to the first bar's date; an end before the start goes to the start,
// after the last bar to the last bar's date.
int ClampRangeStart(int nStart, int nEnd, int nFirstBarDate);
int ClampRangeEnd(int nStart, int nEnd, int nLastBarDate);

// The clock minute (hh × 60 + mm) of a trading minute of the day.
int ClockMinuteOfTick(int nMinute);
// The minutes of a range of clock minutes s..t (the lunch break left out).
int RangeMinutes(int s, int t);

struct BigOrder
{
    BOOL bBuy;
    int32_t nPrice;          // the tick's reference price
    int32_t nHands;
    int nClock;              // clock minute
};

struct IntradayFigures
{
    int nTicks;
    int32_t nStart, nHigh, nLow, nEnd;
    long long nVolume;       // hands
    double dAmount;
    long long nSmallBuy, nBigBuy, nSmallSell, nBigSell;
    int nBigBuys, nBigSells;
    int shares[5];           // big buy, small buy, big sell, small sell, unknown (percent)
    std::vector<BigOrder> bigOrders;
};

// The intraday pass over the ticks; a range of clock minutes s..t when
// nRangeStart > 0 (hhmm), else the whole day. With a range, the first
// counted tick's volume is its difference from the tick before it.
IntradayFigures CalculateIntraday(const IntervalTick* pTicks, int nTicks, int nRangeStart, int nRangeEnd,
                                  BOOL bHongKong, int nHand, int nThreshold);

// The 36-byte 0x0601 request of a day's ticks, and the server kind it goes
// to (5 for Hong Kong, else 1).
std::string MakeTickRequest(const StockKey& key, BYTE cSerial, long lRequester, int* pnServerKind);
// The ticks of a 0x0601 (24-byte) or 0x0602/0x0607 (96-byte, first 24 read)
// answer: 1 taken, 0 ignored (no count, or a count past the bytes: ignored
// whole; a 0x0602/0x0607 with its flag set empties the list).
int ReadTickAnswer(const BYTE* pPacket, size_t nSize, std::vector<IntervalTick>& ticks);

// The share pie: slices from the line to the right of the centre,
// counter-clockwise, 2π/100 per percent, so the last slice closes on the
// start line; a share of 50 or more is always labelled, a thinner one only
// when its chord is at least twice the label width.
enum
{
    PIE_COLOURS = 6,
};
extern const COLORREF g_pieColours[PIE_COLOURS];
struct PieSlice
{
    int nShare;
    POINT ptStart, ptEnd;
    BOOL bLabel;
    POINT ptLabel;
};
std::vector<PieSlice> LayoutPercentPie(const RECT& rc, const int* pShares, int nShares, SIZE labelSize);
void DrawPercentPie(CDC* pDC, const RECT& rc, const int* pShares, int nShares);
