// DATE, DAY, MONTH, YEAR, WEEKDAY, HOUR, MINUTE and TIME: the calendar
// position of every bar, read from the data source's date series by digit
// position. Each works for the date encoding it understands (day or minute
// dates, told by the data source's flags) and gives 0 for the other.
#include "formula/BuiltinFunctions.h"
#include "formula/FormulaCallSupport.h"
#include "formula/KqDataSource.h"
#include "formula/SeriesArgument.h"
#include <math.h>
#include <string.h>
#include <time.h>

namespace {

enum DatePart
{
    PART_DATE,
    PART_DAY,
    PART_MONTH,
    PART_YEAR,
    PART_WEEKDAY,
    PART_HOUR,
    PART_MINUTE,
    PART_TIME,
};

// A date number as a 32-bit integer, truncated toward zero.
inline int DateInt(double d)
{
    // NaN is the one value unequal to itself. It and the two range tests must precede the cast,
    // since converting a double that does not fit an int is undefined.
    if (d != d)
        return 0;
    if (d >= 2147483647.0)
        return 2147483647;
    if (d <= -2147483648.0)
        return (int)-2147483647 - 1;
    return (int)trunc(d);
}

// The flag a part needs, for the data source's flags; 0 when it has none.
DWORD NeededFlag(DatePart part, DWORD dwFlags)
{
    switch (part)
    {
    // Month can be read from both encodings. With both flags set the minute layout wins, and
    // PartOf picks its divisor from the flag returned here.
    case PART_MONTH:
        if (dwFlags & DATA_SOURCE_MINUTE_DATES)
            return DATA_SOURCE_MINUTE_DATES;
        return dwFlags & DATA_SOURCE_DAY_DATES;
    case PART_HOUR:
    case PART_MINUTE:
    case PART_TIME:
        return dwFlags & DATA_SOURCE_MINUTE_DATES;
    default:
        return dwFlags & DATA_SOURCE_DAY_DATES;
    }
}

// The part of one date; false when the bar has no value (WEEKDAY of a date
// that is no calendar time).
bool PartOf(DatePart part, DWORD dwFlag, double dDate, double* pOut)
{
    const int v = DateInt(dDate);
    switch (part)
    {
    case PART_DATE:
        *pOut = dDate;
        return true;
    case PART_DAY:
        *pOut = v % 100;
        return true;
    // Minute dates hold the month above six lower digits, day dates above two: 1503120935 /
    // 1000000 = 1503 and 20240315 / 100 = 202403, both ending in 03.
    case PART_MONTH:
        *pOut = dwFlag == DATA_SOURCE_MINUTE_DATES ? (v / 1000000) % 100 : (v / 100) % 100;
        return true;
    case PART_YEAR:
        *pOut = v / 10000;
        return true;
    case PART_HOUR:
        *pOut = (v / 100) % 100;
        return true;
    case PART_MINUTE:
        *pOut = v % 100;
        return true;
    case PART_TIME:
        *pOut = v % 1000000;
        return true;
    case PART_WEEKDAY:
    {
        // Only day dates reach this case, because NeededFlag never gives WEEKDAY the minute flag.
        // Sunday counts as 0, so 20240315, a Friday, gives 5.
        const long long t = FormulaDateToTime(v);
        if (t == -1)
            return false;
        const time_t tt = (time_t)t;
        const struct tm* pTm = localtime(&tt);
        if (pTm == NULL)
            return false;
        *pOut = pTm->tm_wday;
        return true;
    }
    }
    return false;
}

// Settles once per call which encoding applies, then answers either the bar at the context's index
// or the whole series, with PartOf taking the digits in both.
FormulaCell DateFunction(DatePart part, CExpressionBase* pExpr, FormulaParamList* pParams, FormulaOperand* pContext,
                         long* pStatus)
{
    CKqDataSource* pSource = GetCallDataSource(pExpr, pParams, pContext, pStatus);
    if (pSource == NULL || pContext == NULL)
        return NoResult();
    const FormulaCell* pDates = pSource->GetDataArray(DATA_ID_DATE);
    const int n = (int)pSource->GetBarCount();
    if (pDates == NULL || n <= 0)
        return NoResult();
    const DWORD dwFlag = NeededFlag(part, pSource->GetFlags());
    double d = 0.0;
    if (pContext->TestFlags(FORMULA_OPERAND_PER_BAR))
    {
        const long i = pContext->index;
        if (i < 0 || i >= n || !HasValue(pDates[i].value))
            return NoResult();
        if (dwFlag == 0)
            return FormulaCell(0.0);
        return PartOf(part, dwFlag, pDates[i].value, &d) ? FormulaCell(d) : NoResult();
    }
    if (!SizeResult(pContext, n))
        return NoResult();
    FormulaCell* r = pContext->array;
    for (int i = 0; i < n; i++)
    {
        // The flag is tested before the bar's value, so every bar gets 0, dated or not, whereas
        // the per-bar path gives a bar without date no value. Bars failing the later tests keep
        // what SizeResult left.
        if (dwFlag == 0)
            r[i].value = 0.0;
        else if (HasValue(pDates[i].value) && PartOf(part, dwFlag, pDates[i].value, &d))
            r[i].value = d;
    }
    return SeriesResult();
}

// Zero counts as one digit and the sign is ignored. Negating in unsigned arithmetic keeps the
// lowest int from overflowing.
int DigitCount(int v)
{
    unsigned int u = v < 0 ? 0u - (unsigned int)v : (unsigned int)v;
    int nDigits = 1;
    while (u >= 10)
    {
        u /= 10;
        nDigits++;
    }
    return nDigits;
}

} // namespace

// Tells three digit layouts apart; the result is local time in seconds, or -1.
long long FormulaDateToTime(int v)
{
    struct tm parts;
    memset(&parts, 0, sizeof(parts));
    int nYear = 0, nMonth = 0, nDay = 0, nHour = 0, nMinute = 0;
    // A leading part of 1900 or more is a year. A valid month-first number cannot pass for one,
    // since its leading part reaches 1231 at most.
    if (DigitCount(v) <= 8 && v / 10000 >= 1900)
    {
        nYear = v / 10000;
        nMonth = (v % 10000) / 100;
        nDay = v % 100;
    }
    else if (DigitCount(v) <= 8)
    {
        // This layout stores no year, so the current one is assumed: 3120935 becomes 12 March,
        // 09:35, this year.
        const time_t now = time(NULL);
        const struct tm* pNow = localtime(&now);
        nYear = pNow != NULL ? pNow->tm_year + 1900 : 1970;
        nMonth = v / 1000000;
        nDay = (v / 10000) % 100;
        nHour = (v % 10000) / 100;
        nMinute = v % 100;
    }
    else
    {
        // Nine or ten digits carry the years since 1990 in front: 1503120935 gives 12 March 2005,
        // 09:35.
        nYear = 1990 + v / 100000000;
        nMonth = (v / 1000000) % 100;
        nDay = (v / 10000) % 100;
        nHour = (v % 10000) / 100;
        nMinute = v % 100;
    }
    // Negative numbers leave a day at or below zero and fail here too. The day is checked only
    // against 31, so 20230230 passes and mktime rolls it over to 2 March.
    if (nDay < 1 || nDay > 31 || nMonth < 1 || nMonth > 12 || nHour < 0 || nHour > 23 || nMinute < 0 || nMinute > 59)
        return -1;
    parts.tm_year = nYear - 1900;
    parts.tm_mon = nMonth - 1;
    parts.tm_mday = nDay;
    parts.tm_hour = nHour;
    parts.tm_min = nMinute;
    parts.tm_sec = 0;
    parts.tm_isdst = 0;
    return (long long)mktime(&parts);
}

FORMULA_BUILTIN(FnDate)
{
    return DateFunction(PART_DATE, pExpr, pParams, pContext, pStatus);
}

FORMULA_BUILTIN(FnDay)
{
    return DateFunction(PART_DAY, pExpr, pParams, pContext, pStatus);
}

FORMULA_BUILTIN(FnHour)
{
    return DateFunction(PART_HOUR, pExpr, pParams, pContext, pStatus);
}

FORMULA_BUILTIN(FnMinute)
{
    return DateFunction(PART_MINUTE, pExpr, pParams, pContext, pStatus);
}

FORMULA_BUILTIN(FnMonth)
{
    return DateFunction(PART_MONTH, pExpr, pParams, pContext, pStatus);
}

FORMULA_BUILTIN(FnTime)
{
    return DateFunction(PART_TIME, pExpr, pParams, pContext, pStatus);
}

FORMULA_BUILTIN(FnWeekday)
{
    return DateFunction(PART_WEEKDAY, pExpr, pParams, pContext, pStatus);
}

FORMULA_BUILTIN(FnYear)
{
    return DateFunction(PART_YEAR, pExpr, pParams, pContext, pStatus);
}
