/*
 * Decodes the first record of a real-time packet and lays it out as a table of text.
 * ReadTestRecord copies the raw integers into TestRecordFigures without scaling them.
 * FormatTestRecordText derives order ratio, difference, average and change from them, and passes
 * the price unit or hand size along with each figure to the quote formatters. TestOrderRatio and
 * TestChangePercent work on the decoded figures alone.
 */
#include "features/account/TestRecordText.h"
#include "base/QuoteFormat.h"
#include "base/RealTimeRecord.h"
#include <math.h>

namespace {

enum
{
    HEAD_SIZE = 20,
    CURRENT_AT = 12,      // in the entry: the entry head's last-trade volume
    BODY_AT = REALTIME_ENTRY_HEAD,
    // The last field read is the hand size, four bytes at 104, so a body needs at least 104 + 4 =
    // 108 bytes.
    BOOK_BODY_MIN = 108,  // open to the hand size
};

long ReadLong(const BYTE* p)
{
    // memcpy is used because the fields may lie at addresses not aligned for a 32-bit read.
    INT32 n = 0;
    memcpy(&n, p, sizeof(n));
    return (long)n;
}

long HandOf(const TestRecordFigures& figures)
{
    // The hand size divides volumes into hands, so a record that gives 0 is treated as 100 per
    // hand.
    return figures.lHand != 0 ? figures.lHand : 100;
}

CString Value(long lValue, long lReference, long lUnit, short nDecimals)
{
    char szText[64];
    FormatQuoteValue(lValue, lReference, lUnit, nDecimals, szText, 0);
    return szText;
}

CString DoubleValue(double dValue, long lReference, long lUnit, short nDecimals)
{
    char szText[64];
    FormatQuoteDouble(dValue, lReference, lUnit, nDecimals, szText, 0);
    return szText;
}

void AddLine(CString& strText, LPCSTR lpszFirst, const CString& strFirst, LPCSTR lpszSecond = NULL,
             const CString& strSecond = CString())
{
    // Labels are appended and not used as a format string, so the percent sign in "委比%" needs no
    // doubling.
    strText += lpszFirst;
    strText += strFirst;
    if (lpszSecond != NULL)
    {
        strText += lpszSecond;
        strText += strSecond;
    }
    strText += "\r\n";
}

} // namespace

bool ReadTestRecord(const BYTE* pPacket, long lLength, TestRecordFigures& figures)
{
    // After a false return the figures are zero, but the key may already be filled in, since it is
    // needed to find the body size. The memset requires TestRecordFigures to stay a plain
    // structure.
    memset(&figures, 0, sizeof(figures));
    if (pPacket == NULL || lLength < HEAD_SIZE + REALTIME_ENTRY_HEAD)
        return false;
    const BYTE* pEntry = pPacket + HEAD_SIZE;
    memcpy(&figures.key, pEntry, sizeof(figures.key));
    const int nBody = GetRealTimeBodySize(figures.key.wMarketType);
    // The body size depends on the market type. A layout too small for the five-level book is
    // refused, and so is a packet cut off before the end of the body.
    if (nBody < BOOK_BODY_MIN || lLength - HEAD_SIZE - REALTIME_ENTRY_HEAD < nBody)
        return false;
    const BYTE* pBody = pEntry + BODY_AT;
    figures.lCurrent = ReadLong(pEntry + CURRENT_AT);
    figures.lOpen = ReadLong(pBody);
    figures.lHigh = ReadLong(pBody + 4);
    figures.lLow = ReadLong(pBody + 8);
    figures.lLatest = ReadLong(pBody + 12);
    // The cast through DWORD keeps large volumes positive: the bits 0x80000000 give 2147483648,
    // not a negative number.
    figures.ulVolume = (unsigned long)(DWORD)ReadLong(pBody + 16);
    memcpy(&figures.fAmount, pBody + 20, sizeof(figures.fAmount));
    for (int i = 0; i < 5; i++)
    {
        // Price and volume alternate in steps of 8 bytes. Bids fill 24 to 63 and asks 64 to 103;
        // for i = 4 the bid price is at 56 and its volume at 60.
        figures.lBid[i] = ReadLong(pBody + 24 + 8 * i);
        figures.lBidVolume[i] = ReadLong(pBody + 28 + 8 * i);
        figures.lAsk[i] = ReadLong(pBody + 64 + 8 * i);
        figures.lAskVolume[i] = ReadLong(pBody + 68 + 8 * i);
    }
    figures.lHand = ReadLong(pBody + 104);
    return true;
}

long TestOrderRatio(const TestRecordFigures& figures)
{
    double dBid = 0, dAsk = 0;
    for (int i = 0; i < 5; i++)
    {
        dBid += figures.lBidVolume[i];
        dAsk += figures.lAskVolume[i];
    }
    // Without any orders the division below would be by zero; equal sides give 0 as well.
    if (dBid + dAsk == 0 || dBid - dAsk == 0)
        return 0;
    // The result is the percentage times 100: bids of 300 and asks of 100 give 200 * 10000 / 400 =
    // 5000, which is shown with unit 100 as 50.00.
    const double dRatio = (dBid - dAsk) * 10000.0 / (dBid + dAsk);
    // Halves are rounded away from zero on both sides, so swapping bids and asks changes just the
    // sign.
    return (long)(dRatio < 0 ? -floor(-dRatio + 0.5) : floor(dRatio + 0.5));
}

double TestChangePercent(const TestRecordFigures& figures, long lPrevClose)
{
    // A zero previous close cannot be divided by, and a latest price of 0 means no trade to
    // compare, not a fall of 100 percent.
    if (lPrevClose == 0 || figures.lLatest == 0)
        return 0;
    return ((double)figures.lLatest - (double)lPrevClose) * 100.0 / (double)lPrevClose;
}

CString FormatTestRecordText(const TestRecordFigures& figures, LPCSTR lpszName, LPCSTR lpszCode, LPCSTR lpszState,
                             long lPrevClose, long lPriceUnit, short nDecimals)
{
    static const char* const ASK_PRICE[] = {"卖价①\t", "卖价②\t", "卖价③\t", "卖价④\t", "卖价⑤\t"};
    static const char* const ASK_VOLUME[] = {"\t卖量①\t", "\t卖量②\t", "\t卖量③\t", "\t卖量④\t", "\t卖量⑤\t"};
    static const char* const BID_PRICE[] = {"买价①\t", "买价②\t", "买价③\t", "买价④\t", "买价⑤\t"};
    static const char* const BID_VOLUME[] = {"\t买量①\t", "\t买量②\t", "\t买量③\t", "\t买量④\t", "\t买量⑤\t"};
    const long lHand = HandOf(figures);
    // A price unit of zero or less is replaced by 1, as it serves as a scale for the prices below.
    const long lUnit = lPriceUnit > 0 ? lPriceUnit : 1;
    double dBid = 0, dAsk = 0;
    for (int i = 0; i < 5; i++)
    {
        dBid += figures.lBidVolume[i];
        dAsk += figures.lAskVolume[i];
    }
    const double dDifference = dBid - dAsk;
    // Figures of a damaged record may not fit 32 bits: they are worked out
    // in double and the average kept within range.
    double dAverage = figures.ulVolume != 0 ? (double)figures.fAmount * (double)lUnit / (double)figures.ulVolume : 0;
    // The negated test also catches NaN, for which both comparisons are false. In range, an amount
    // of 10500 with unit 100 and volume 1000 gives 1050, an average on the same scale as the
    // prices.
    if (!(dAverage > -2147483647.0 && dAverage < 2147483647.0))
        dAverage = 0;
    const long lAverage = (long)dAverage;
    const double dChange = figures.lLatest != 0 ? (double)figures.lLatest - (double)lPrevClose : 0;

    CString strText;
    strText.Format("名称：%s 代码：%s 状态：%s\r\n\r\n", lpszName, lpszCode, lpszState);
    AddLine(strText, "委比%\t", Value(TestOrderRatio(figures), 0, 100, 2), "\t委差\t",
            DoubleValue(dDifference, 0, lHand, 0));
    // Asks run from the fifth level down to the first and bids from the first to the fifth, so the
    // two first levels meet in the middle of the table.
    for (int i = 4; i >= 0; i--)
        AddLine(strText, ASK_PRICE[i], Value(figures.lAsk[i], lPrevClose, lUnit, nDecimals), ASK_VOLUME[i],
                Value(figures.lAskVolume[i], lPrevClose, lHand, 0));
    for (int i = 0; i < 5; i++)
        AddLine(strText, BID_PRICE[i], Value(figures.lBid[i], lPrevClose, lUnit, nDecimals), BID_VOLUME[i],
                Value(figures.lBidVolume[i], lPrevClose, lHand, 0));
    AddLine(strText, "成交价\t", Value(figures.lLatest, lPrevClose, lUnit, nDecimals), "\t均价\t",
            Value(lAverage, lPrevClose, lUnit, nDecimals));
    // The change is already a difference, so its reference is 0 and not the previous close.
    AddLine(strText, "涨跌\t", DoubleValue(dChange, 0, lUnit, nDecimals), "\t开盘\t",
            Value(figures.lOpen, lPrevClose, lUnit, nDecimals));
    // The percentage is not scaled by the price unit, hence unit 1: a latest price of 1100 against
    // 1000 gives 10.
    AddLine(strText, "涨幅%\t", DoubleValue(TestChangePercent(figures, lPrevClose), 0, 1, nDecimals), "\t最高\t",
            Value(figures.lHigh, lPrevClose, lUnit, nDecimals));
    AddLine(strText, "总手\t", DoubleValue((double)figures.ulVolume, lPrevClose, lHand, nDecimals), "\t最低\t",
            Value(figures.lLow, lPrevClose, lUnit, nDecimals));
    AddLine(strText, "现手\t", Value(figures.lCurrent, lPrevClose, lHand, nDecimals), "\t总金额\t",
            DoubleValue((double)figures.fAmount, 0, 10000, 2));
    AddLine(strText, "昨收\t", Value(lPrevClose, lPrevClose, lUnit, nDecimals));
    strText += "\r\n注：-号表示跌，+号表示涨\r\n";
    return strText;
}
