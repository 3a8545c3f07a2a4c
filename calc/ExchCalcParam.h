// ExchCalcParam: the parameter block of the exchange calculation
// (QovExchCalc): the security, the formula and up to three output lines,
// the date window, the period, and on return the window's first bar and
// the copied series. The block owns its three line names and its series
// holder; a bar buffer made by AllocateBars is owned too.
#pragma once
#include "calc/SeriesHolder.h"
#include "base/KLineRecord.h"

struct StockKey;
class CExpression;

class ExchCalcParam
{
public:
    // Empty names, zero key, formula, dates, bars and holder; load
    // argument 1, period 1. The name pointers point to the block's names.
    ExchCalcParam();
    // Every field and name of pFrom; a holder of pFrom's pass-through
    // capacity with a copy of its series, and a bar buffer of that many bars
    // holding a copy of pFrom's window (series-0 count bars).
    ExchCalcParam(const ExchCalcParam& from);
    ~ExchCalcParam();

    // A new zeroed holder with the pass-through value as capacity; with
    // n > 0 a buffer of n bars becomes the block's bars. The bar count
    // becomes n (0 when the buffer could not be made).
    void AllocateBars(int n);
    // Forgets the window (first bar and bar count) and clears the holder;
    // the block's own buffer stays until FreeHolder or the end.
    void Reset();
    // Clears and frees the holder; with bFreeBars also the block's own bar
    // buffer. The bar count becomes 0.
    void FreeHolder(bool bFreeBars);

    // The fields the calculation reads and writes, in this order.
    const StockKey* key;
    const CExpression* formula;
    CString* line;            // the main line (empty: the formula's last line)
    CString* value1;          // a second line; a number names none
    CString* value2;          // a third line
    long endDate;             // yyyymmdd
    long beginDate;           // yyyymmdd
    long passThrough;         // given to the bar searches; the holder's capacity here
    long barCount;            // bars of the block's own buffer
    long loadArgument;
    long period;              // chart period type
    const KLineRecord* firstBar;   // out: the window's first bar
    SeriesHolder* holder;
    long readFlag;

    CString m_strLine;
    CString m_strValue1;
    CString m_strValue2;

private:
    ExchCalcParam& operator=(const ExchCalcParam&) = delete;

    KLineRecord* m_pOwnBars;
};
