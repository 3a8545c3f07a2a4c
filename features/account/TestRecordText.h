// The text of the quote record test window: one security's real-time
// record, as the answer to a request or a push carries it, laid out line by
// line with its labels and the signs of the quote formatter.
#pragma once
#include "fw/afx.h"
#include "base/StockKey.h"

// The figures the window reads from the first entry of a real-time answer
// (prices in the price unit, volumes in shares).
struct TestRecordFigures
{
    StockKey key;
    long lCurrent;       // the last trade's volume
    long lOpen, lHigh, lLow, lLatest;
    unsigned long ulVolume;
    float fAmount;
    long lBid[5], lBidVolume[5];
    long lAsk[5], lAskVolume[5];
    long lHand;          // shares per hand as the record gives it (0: not stated)
};

// Reads the first entry of a real-time answer (0x0201 or 0x0A01: 20-byte
// head, then the entry); false when the packet is too short, has no entry,
// or the entry's market body has no book (fewer than 108 bytes).
bool ReadTestRecord(const BYTE* pPacket, long lLength, TestRecordFigures& figures);

// The order ratio in hundredths of a percent: (B - S) x 10000 / (B + S)
// rounded half away from zero, 0 when B + S or B - S is 0.
long TestOrderRatio(const TestRecordFigures& figures);
// The change in percent of the latest price against the previous close; 0
// when either is 0.
double TestChangePercent(const TestRecordFigures& figures, long lPrevClose);

// The whole text: heading with name, code and state word, the 18 lines and
// the closing note.
CString FormatTestRecordText(const TestRecordFigures& figures, LPCSTR lpszName, LPCSTR lpszCode, LPCSTR lpszState,
                             long lPrevClose, long lPriceUnit, short nDecimals);
