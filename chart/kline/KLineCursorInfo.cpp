/*
 * Builds the text lines describing one bar under the cursor and rearranges them into the values of
 * a box. FormatCursorInfo leaves out lines that do not apply to the market, so a line's position
 * depends on the market and the bar. CursorInfoBoxValues reads them back by position and therefore
 * needs the layout FormatCursorInfo returned and the same market type. A change in the order of
 * lines in one function must be matched in the other.
 */
#include "chart/kline/KLineCursorInfo.h"
#include "base/QuoteFormat.h"
#include "base/StockKey.h"

namespace {

CString Price(long lValue, long lReference, const CursorInfoContext& context)
{
    char sz[64] = "";
    FormatQuoteValue(lValue, lReference, context.nPriceUnit, (short)context.nPriceDecimals, sz, 0);
    return sz;
}

// A whole or decimal number with its size word ("万", "亿"...).
CString Scaled(double dValue, double dDivisor, int nDecimals, LPCSTR lpszWord)
{
    char sz[64] = "";
    FormatQuoteDouble(dValue / dDivisor, 0, 1, (short)nDecimals, sz, 0);
    return CString(sz) + lpszWord;
}

CString Percent(double dValue)
{
    char sz[64] = "";
    FormatQuoteDouble(dValue, 0, 1, 2, sz, QUOTE_PERCENT);
    return sz;
}

CString ZeroPercent()
{
    return "0.00%";
}

} // namespace

int FormatCursorInfo(const CursorBarRecord& bar, const CursorInfoContext& context, CStringArray& lines)
{
    lines.RemoveAll();
    const WORD wClass = MarketClassOf(context.wMarketType);
    const int nKind = MarketKindOf(context.wMarketType);
    const bool bForex = wClass == MARKET_CLASS_FOREX;
    const bool bFutures = wClass == MARKET_CLASS_FUTURES || wClass == MARKET_CLASS_OVERSEAS;
    const bool b5900 = (context.wMarketType & 0xFF00) == 0x5900;
    // Without a previous close the bar is compared with its own close, so the change comes out as
    // zero.
    const long lReference = bar.lPrevClose != 0 ? bar.lPrevClose : bar.lClose;

    CString strDate;
    // Keeps the last six digits: 20080520 gives 080520, while the minute code 1805201030 gives
    // 201030, day and time.
    strDate.Format("%06lu", (unsigned long)(bar.dwTime % 1000000));
    lines.Add(strDate);
    lines.Add(Price(bar.lOpen, lReference, context));
    lines.Add(Price(bar.lHigh, lReference, context));
    lines.Add(Price(bar.lLow, lReference, context));
    lines.Add(Price(bar.lClose, lReference, context));
    if (!bForex)
    {
        const double dVolume = bar.dVolume;
        // Each size word starts only where at least two whole digits remain, as no decimals are
        // shown: 1000000000 is 10亿 and 2000000 is 200万.
        if (dVolume >= 1000000000.0)
            lines.Add(Scaled(dVolume, 100000000.0, 0, "亿"));
        else if (dVolume >= 1000000.0)
            lines.Add(Scaled(dVolume, 10000.0, 0, "万"));
        else
            lines.Add(Scaled(dVolume, 1.0, 0, ""));
        // The divisors treat the amount as thousands: 10 is 1万, 100000 is 1亿 and 100000000 is 1千亿.
        // Futures skip the scaling and show the plain number.
        const double dAmount = (double)bar.lAmount;
        if (bFutures || dAmount < 10.0)
            lines.Add(Scaled(dAmount, 1.0, 0, ""));
        else if (dAmount >= 100000000.0)
            lines.Add(Scaled(dAmount, 100000000.0, context.nPriceDecimals, "千亿"));
        else if (dAmount >= 100000.0)
            lines.Add(Scaled(dAmount, 100000.0, context.nPriceDecimals, "亿"));
        else
            lines.Add(Scaled(dAmount, 10.0, 0, "万"));
    }
    // The change against the reference: a price for 0x5900, else percent.
    if (b5900)
        lines.Add(Price(bar.lClose - lReference, 0, context));
    else if (bar.lClose == 0 || lReference == 0)
        lines.Add(ZeroPercent());
    else
        lines.Add(Percent((double)(bar.lClose - lReference) * 100.0 / (double)lReference));
    int nLayout = CURSOR_INFO_PLAIN;
    if (wClass == MARKET_CLASS_SHSZ)
    {
        CString strTurnover = ZeroPercent();
        // The leading minus is not part of the value; CursorInfoBoxValues strips it. A volume of
        // 5000 on a capital of 200000 gives "-2.50%". A capital near zero keeps "0.00%" and avoids
        // the division.
        if (context.dTradableCapital > 0.0001)
            strTurnover.Format("-%.2f%%", bar.dVolume / context.dTradableCapital * 100.0);
        lines.Add(strTurnover);
        // Only these kinds get a further line, and the layout set here tells CursorInfoBoxValues
        // to read it.
        if (nKind == 4 || nKind == 8 || nKind == 3)
        {
            nLayout = nKind == 3 ? CURSOR_INFO_BOND : CURSOR_INFO_FUND;
            if (bar.lExtra == 0)
                lines.Add(ZeroPercent());
            else
            {
                char sz[64] = "";
                // The value is in thousandths, so 1234 shows as 1.234; a negative one shows as
                // zero.
                FormatQuoteDouble(bar.lExtra > 0 ? (double)bar.lExtra / 1000.0 : 0.0, 0, 1, 3, sz, 0);
                lines.Add(sz);
            }
        }
    }
    // The amplitude needs a previous close.
    if (bar.lPrevClose != 0)
        lines.Add(b5900 ? CString() : Percent((double)(bar.lHigh - bar.lLow) * 100.0 / (double)bar.lPrevClose));
    // This line moves up by one when the amplitude is missing. Both stand after everything
    // CursorInfoBoxValues reads, so its positions hold.
    lines.Add(" " + context.strValueBox);
    // Fund and bond layouts stay as they are; only the plain one takes the market bits.
    if (nLayout == CURSOR_INFO_PLAIN)
    {
        if (wClass == MARKET_CLASS_HK)
            nLayout = CURSOR_INFO_HONG_KONG;
        if (bForex)
            nLayout |= CURSOR_INFO_FOREX_BIT;
        if (bFutures)
            nLayout |= CURSOR_INFO_FUTURES_BIT;
    }
    return nLayout;
}

namespace {

// Removes a single leading character at most, and leaves an empty text alone.
CString WithoutSign(const CString& str)
{
    return !str.IsEmpty() && (str[0] == '+' || str[0] == '-' || str[0] == ' ') ? str.Mid(1) : str;
}

} // namespace

int CursorInfoBoxValues(const CStringArray& lines, int nLayout, WORD wMarketType, DWORD dwTime, bool bMinuteBar,
                        CStringArray& values)
{
    values.RemoveAll();
    // Date, four prices and the change are the least that FormatCursorInfo writes, even for
    // foreign exchange, so a shorter list holds no usable bar.
    if (lines.GetSize() < 6)
        return 0;
    CString strTime;
    // Drops the year from a minute code: 1805201030 becomes 05201030. The full number replaces the
    // shortened date in lines[0], which is not read.
    if (bMinuteBar)
        strTime.Format("%08lu", (unsigned long)(dwTime % 100000000));
    else
        strTime.Format("%lu", (unsigned long)dwTime);
    values.Add(strTime);
    for (int i = 1; i <= 4; i++)
        values.Add(lines[i]);
    // The lines after the prices: volume and amount (none for foreign
    // exchange), the change, the turnover (Shanghai/Shenzhen only) and the
    // further value (funds and bonds).
    INT_PTR n = 5;
    const bool bForex = (nLayout & CURSOR_INFO_FOREX_BIT) != 0;
    const bool bExtra = nLayout == CURSOR_INFO_FUND || nLayout == CURSOR_INFO_BOND;
    values.Add(bForex ? CString() : lines[n++]);
    values.Add(bForex || n >= lines.GetSize() ? CString() : lines[n++]);
    values.Add(n < lines.GetSize() ? lines[n++] : CString());
    const bool bTurnover = MarketClassOf(wMarketType) == MARKET_CLASS_SHSZ && n < lines.GetSize();
    values.Add(bTurnover ? WithoutSign(lines[n++]) : CString());
    if (bExtra)
        values.Add(n < lines.GetSize() ? WithoutSign(lines[n++]) : CString());
    return nLayout & 0x77;
}
