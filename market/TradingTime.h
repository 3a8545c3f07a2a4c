// Trading time of a market: clock times (minutes since midnight) to minute
// offsets of the trading day and back, from the trading periods of the
// sub-market record of a full market-type word. 0 without a market table.
#pragma once
#include "fw/afx.h"

// Total trading minutes + 1.
int GetTrendPointCount(WORD wType);
// The record's second minute count.
int GetElapsedMinutes(WORD wType);
// Minute offset of a clock time using the first two periods.
short TimeToMinute(WORD wType, short nClock);
// Clock time of a minute offset; *pbOvernight set to 1 when the first
// period closes at 1440.
short MinuteToClockTime(WORD wType, short nOffset, BOOL* pbOvernight);
// Minute offset of an hhmm time through all 11 periods; 0 when outside.
short MinuteOffsetOfClock(WORD wType, int nHhmm);
// The time of a minute offset on the table's trading date; with bClamp an
// offset within the last 10 minutes or beyond becomes the total. 1 when a
// period reaches the offset.
int GetTimeOfMinute(CTime& time, WORD wType, int nOffset, BOOL bClamp);
// A time with a year outside 1970..2038 replaced by the current year and a
// month or day out of range replaced by 1.
CTime MakeClampedTime(int nYear, int nMonth, int nDay, int nHour, int nMinute, int nSecond);
