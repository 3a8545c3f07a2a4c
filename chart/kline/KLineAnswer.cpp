/*
 * Turns a raw bar packet into records ready for merging. ParseKLineAnswer checks the lengths and
 * only points into the packet, so the packet must stay alive until CopyAnswerBars has made its own
 * records. The two correction functions then change those records in place, one for day bars and
 * one for minute bars.
 */
#include "chart/kline/KLineAnswer.h"
#include "chart/kline/KLineBarTime.h"
#include "chart/objects/BarTimeCodes.h"

bool ParseKLineAnswer(const BYTE* pPacket, int nLength, KLineAnswer& out)
{
    if (pPacket == NULL || nLength < 20)
        return false;
    memcpy(&out.wType, pPacket, sizeof(WORD));
    if (out.wType != 0x0402 && out.wType != 0x0400 && out.wType != 0x0409)
        return false;
    long lCount = 0;
    memcpy(&lCount, pPacket + 16, sizeof(lCount));
    int nOffset = 20;
    out.lServerTotal = -1;
    if (out.wType == 0x0409)
    {
        if (nLength < 24)
            return false;
        memcpy(&out.lServerTotal, pPacket + 20, sizeof(long));
        nOffset = 24;
    }
    // The product is taken in 64 bits so that a huge count cannot wrap past the test. A 0x0400
    // packet of 84 bytes leaves 64, so a count of 2 passes and 3 fails.
    if (lCount < 0 || (long long)lCount * KLINE_ANSWER_BAR_SIZE > (long long)(nLength - nOffset))
        return false;
    out.nCount = (int)lCount;
    out.pBars = pPacket + nOffset;
    return true;
}

std::vector<KLineRecord> CopyAnswerBars(const KLineAnswer& answer, bool bLocal)
{
    std::vector<KLineRecord> bars((size_t)answer.nCount);
    for (int i = 0; i < answer.nCount; ++i)
    {
        KLineRecord& bar = bars[(size_t)i];
        memset(&bar, 0, sizeof(bar));
        memcpy(&bar, answer.pBars + (size_t)i * KLINE_ANSWER_BAR_SIZE, KLINE_ANSWER_BAR_SIZE);
        if (bLocal)
            bar.wFlags |= 0x0800;
    }
    return bars;
}

void CorrectServerDayBars(std::vector<KLineRecord>& bars, WORD wMarketType)
{
    if (wMarketType == MARKET_TYPE_SHIFTED_DAYS)
    {
        for (KLineRecord& bar : bars)
        {
            BarCalendar cal;
            if (!BarNumberToCalendar(bar.dwTime, 6, 0, cal))
                continue;
            AddCalendarDays(cal, 1);
            bar.dwTime = EncodeBarTime(cal, 6, 0);
        }
    }
    // Runs after the shift above, so the weekday tests see the corrected dates.
    const size_t n = bars.size();
    if (n <= 1)
        return;
    const KLineRecord& last = bars[n - 1];
    if (last.dwTime == bars[n - 2].dwTime)
    {
        bars.pop_back();
        return;
    }
    BarCalendar cal;
    // A last bar numbered 0 leaves the calendar zeroed; DayOfWeek answers 0 for month 0, and the
    // bar goes like a Sunday one.
    BarNumberToCalendar(last.dwTime, 6, 0, cal);
    const int nWeekday = DayOfWeek(cal.nYear, cal.nMonth, cal.nDay);
    if (nWeekday == 0 || nWeekday == 6 ||
        (nWeekday == 1 && wMarketType == MARKET_TYPE_SHIFTED_DAYS && last.dwVolume == 0))
        bars.pop_back();
}

void CorrectServerMinuteBars(std::vector<KLineRecord>& bars, int nFirstHhmm)
{
    for (KLineRecord& bar : bars)
    {
        const int nHhmm = (int)(bar.dwTime % 10000u);
        // With a first minute of 900, code 1805200130 becomes 1805210130. Numbers of eight digits
        // or fewer are not treated as minute codes and stay.
        if (nHhmm == 0 || nHhmm >= nFirstHhmm || bar.dwTime <= 99999999u)
            continue;
        BarCalendar cal;
        BarNumberToCalendar(bar.dwTime, 1, 0, cal);
        AddCalendarDays(cal, 1);
        bar.dwTime = PackMinuteCode(cal.nYear, cal.nMonth, cal.nDay, cal.nHour, cal.nMinute);
    }
}
