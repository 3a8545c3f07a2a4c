// CPeriodConverter: turns K-line records of a base period into bars of a
// longer one: one- or five-minute records into n-minute bars that respect
// the market's trading sessions, day records into multi-day, weekly,
// monthly, quarterly and yearly bars. One converter serves the program
// (GetPeriodConverter); its two result buffers (result mode 0 or 2, and
// mode 1) let a caller hold two converted series at once. Not for use from
// two threads at a time.
#pragma once
#include "fw/afx.h"
#include "datastore/KLineRecordBuffer.h"
#include "market/MarketBlock.h"

class CPeriodConverter
{
public:
    CPeriodConverter();
    ~CPeriodConverter();

    // The result buffer of a result mode (0 and 2 share one, 1 has its
    // own); NULL for any other mode. A reader may fill it and then call
    // ConvertInPlace, so that the records are not copied again.
    KLineRecordBuffer* GetResultBuffer(int nMode);

    // Copies the records into the mode's result buffer (the caller's records
    // are not changed) and converts them there; see ConvertInPlace.
    KLineRecordBuffer* Convert(const KLineRecord* pRecords, int nCount, const PeriodRequest* pPeriod, int nMode,
                               DWORD dwExRightsMode);
    // Converts the records of the mode's result buffer in place:
    // 1. NULL without a request, for an empty buffer or a bad mode;
    // 2. day records (period code 16) are adjusted for ex-rights events when
    //    an ex-rights mode is given (1 forward, else the flags);
    // 3. multiplier 0 or 1, or period files that exist per standard
    //    multiple (server flag 0x2000), leave the records as they are;
    // 4. period code 224, or a code other than day (16), five-minute (48)
    //    and one-minute (192), gives NULL;
    // 5. else the records are combined into bars.
    KLineRecordBuffer* ConvertInPlace(int nMode, const PeriodRequest* pPeriod, DWORD dwExRightsMode);

    // The trading sessions the minute rule uses: the sub-market's periods
    // (minutes since midnight), or the default day 09:30-11:30, 13:00-15:00.
    struct Sessions
    {
        int nCount;                               // 0: the default day
        short nOpen[TRADING_PERIOD_COUNT];
        short nClose[TRADING_PERIOD_COUNT];
        short nBefore[TRADING_PERIOD_COUNT];      // lengths of the earlier periods
    };
    static void MakeSessions(const TradingPeriod* pPeriods, int nPeriods, Sessions& sessions);
    // The minute of the trading day of an HHMM time, -1 outside the sessions.
    static int SessionMinute(const Sessions& sessions, int nHhmm);

    // How many records from p[0] (nLeft of them) the next bar takes; at
    // least 1.
    static int CountDayBar(const KLineRecord* p, int nLeft, int nMultiplier);
    static int CountMinuteBar(const KLineRecord* p, int nLeft, int nBarMinutes, const Sessions& sessions);
    // One bar of n records: open of the first, high and low over all,
    // amount and volume summed, time, close and value of the last, the
    // flags and link of the first record with an event.
    static void CombineRecords(const KLineRecord* p, int n, KLineRecord& bar);

private:
    CPeriodConverter(const CPeriodConverter&) = delete;
    CPeriodConverter& operator=(const CPeriodConverter&) = delete;

    KLineRecordBuffer m_buffers[2];
};

// The program-wide converter, made on first use.
CPeriodConverter& GetPeriodConverter();

// The converter's Convert: the entry the local data files use.
KLineRecordBuffer* CombinePeriodData(const KLineRecord* pRecords, int nCount, const PeriodRequest* pPeriod,
                                     int nMode, DWORD dwExRightsMode);
