// The lines of the K-line page's information window for the bar under the
// cross-hair: date, open, high, low, close, volume, amount, change,
// turnover, the extra value of funds and bonds, amplitude and the value of
// the value tip, each as the information window shows it.
#pragma once
#include "fw/afx.h"
#include "fw/afxcoll.h"

// The cursor bar as the window shows it.
struct CursorBarRecord
{
    DWORD dwTime;
    long lOpen;
    long lHigh;
    long lLow;
    long lClose;
    long lAmount;       // in thousands
    double dVolume;     // already divided by the page's volume unit
    long lExtra;        // the bar's further value
    long lPrevClose;    // 0 for the first bar
};

// What the lines depend on besides the bar.
struct CursorInfoContext
{
    WORD wMarketType;
    int nPriceUnit;
    int nPriceDecimals;
    double dTradableCapital;   // 0 when unknown
    CString strValueBox;       // the value tip's text
};

// Information window layouts (the window's layout word).
enum
{
    CURSOR_INFO_PLAIN = 4,
    CURSOR_INFO_HONG_KONG = 516,
    CURSOR_INFO_FUND = 16,
    CURSOR_INFO_BOND = 32,
    CURSOR_INFO_FOREX_BIT = 0x40,
    CURSOR_INFO_FUTURES_BIT = 0x100,
};

// Fills the lines (the array is emptied first) and returns the layout word.
int FormatCursorInfo(const CursorBarRecord& bar, const CursorInfoContext& context, CStringArray& lines);

// The value texts of the chart's data window (CCutPageBox) from the lines
// and layout word of FormatCursorInfo: time (the bar's date yyyymmdd, or
// MMDDhhmm of a minute bar), open, high, low, close, volume, amount,
// change, turnover and the fund's or bond's further value, each in its
// place (empty when the security has none); turnover and further value
// without their sign, as the box draws them whole. The box's data kind.
int CursorInfoBoxValues(const CStringArray& lines, int nLayout, WORD wMarketType, DWORD dwTime, bool bMinuteBar,
                        CStringArray& values);
