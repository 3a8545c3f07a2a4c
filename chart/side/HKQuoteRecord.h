// HKQuoteRecord: where the Hong Kong side-panel tables find a security's
// quote in an answer, and the Hong Kong static answer (0x0609) they ask for.
//
// Quote record (real-time 0x0201 and push 0x0A01): key, a 24-byte head from
// record offset 8 (uint16 minutes elapsed, int32 current volume at 12,
// 卖价差 at 16, 买价差 at 20, trades at 24, price/earnings x 100 at 28) and
// the 108-byte body (open, high, low, nominal, volume, float turnover, best
// bid, best ask, yield or premium at 32, five bid and five ask volumes at 36
// and 56, ask and bid order counts at 76 and 86, equilibrium price and
// volume at 96 and 100, trading unit at 104). Trend answers 0x0301 and
// 0x0305 hold the head at packet offset 20 / 16 and the body at 44 / 40.
#pragma once
#include "fw/afx.h"
#include "base/StockKey.h"

class CDrawRTable;
struct CommEventRecord;

enum
{
    HK_BODY_SIZE = 108,
    HK_STATIC_ANSWER = 0x0609,
    HK_STATIC_ANSWER_SIZE = 80,
    HK_STATIC_REQUEST_SIZE = 28,
};

// A quote found in an answer: the head (record offset 8 onward) and the
// body, both inside the packet.
struct HKQuoteParts
{
    const BYTE* pHead;
    const BYTE* pBody;
};

enum HKAnswerKind
{
    HK_ANSWER_NONE = 0,
    HK_ANSWER_QUOTE = 1,
    HK_ANSWER_STATIC = 2,
};

// Sorts a link event for a Hong Kong table: only complete events of the last
// request while the table has a stock; a push 0x0A01 through the table's
// record finder, other types for the table's own security. A quote is
// taken only with a 108-byte body that lies inside the packet; a static
// answer only whole. History mode (style 0x800000) takes nothing.
HKAnswerKind ReadHKAnswer(CDrawRTable* pTable, const CommEventRecord* pEvent, HKQuoteParts* pQuote,
                          const BYTE** ppStatic);

// Little-endian fields of a record.
long HKLong(const BYTE* p, int nOffset);
WORD HKWord(const BYTE* p, int nOffset);
float HKFloat(const BYTE* p, int nOffset);

// The trading unit of a body (1 when 0), recorded in the static-data store.
long TakeHKLotSize(const StockKey& key, const BYTE* pBody);

// Values above 1,000,000 as "1.23M", above 1000 as "1.23K", else whole; the
// leading colour character is a blank.
CString HKLargeNumberText(double dValue);

// The 28-byte 0x0609 request of a table's security (a new[] packet), or
// null without a stock.
BYTE* MakeHKStaticRequest(CDrawRTable* pTable, BYTE cIndex, int* pnLength);

// A float of the security's record in Setting\hkstatic.dat (the strike at
// 128, the implied volatility at 132); 0 without a record long enough.
float HKStaticRecordFloat(const StockKey& key, int nOffset);
