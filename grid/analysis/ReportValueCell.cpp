// Value cells of the analysis reports.
#include "grid/analysis/ReportValueCell.h"
#include "base/QuoteFormat.h"
#include "calc/CalcRecords.h"

#include <climits>
#include <cmath>
#include <cstdlib>

namespace {

// A scaled value as the formatter's 32-bit integer; values beyond its range
// are held at its ends.
long ToLong(double d)
{
    if (d >= (double)LONG_MAX)
        return LONG_MAX;
    if (d <= (double)LONG_MIN)
        return LONG_MIN;
    return (long)d;
}

// The same, rounded to the nearest integer (halves away from zero): the
// last decimal shown is rounded, not cut.
long RoundToLong(double d)
{
    return ToLong(d < 0.0 ? d - 0.5 : d + 0.5);
}

} // namespace

LPCSTR ReportValueCell::UnitOf(double dValue, double* pScale)
{
    const double dAbs = std::fabs(dValue);
    if (dAbs >= 1e8)
    {
        *pScale = 1e-8;
        return "亿";
    }
    if (dAbs >= 1e4)
    {
        *pScale = 1e-4;
        return "万";
    }
    if (dAbs >= 1000.0)
    {
        *pScale = 1e-3;
        return "千";
    }
    *pScale = 1.0;
    return "";
}

double ReportValueCell::UnitScale(const CString& strUnit)
{
    if (strUnit.IsEmpty())
        return 1.0;
    if (strUnit.CompareNoCase("亿") == 0)
        return 1e8;
    if (strUnit.CompareNoCase("万") == 0)
        return 1e4;
    if (strUnit.CompareNoCase("千") == 0)
        return 1e3;
    return 0.0;
}

void ReportValueCell::SetNumber(double dValue)
{
    textOnly = 0;
    if (dValue == CALC_NO_VALUE)
    {
        text.Empty();
        unit.Empty();
        return;
    }
    double dScale = 1.0;
    unit = UnitOf(dValue, &dScale);
    text.Format("%.2f", dValue * dScale);
}

void ReportValueCell::SetFormatted(double dValue, int nKind, long nReference)
{
    textOnly = 0;
    if (dValue == CALC_NO_VALUE)
    {
        text.Empty();
        unit.Empty();
        return;
    }
    char szText[64];
    if (nKind == CELL_KIND_WHOLE)
    {
        // A count has no rise or fall: a blank leads it, never "+", so it
        // is drawn in the plain colour and the column's sign stripping
        // shows the bare number.
        unit.Empty();
        FormatQuoteValue(ToLong(dValue), 0, 1, 0, szText, QUOTE_NO_PLUS);
        text = szText;
        return;
    }
    double dScale = 1.0;
    unit = UnitOf(dValue, &dScale);
    long nRef = 0;
    if (nKind == CELL_KIND_PRICE)
    {
        // The reference follows the value's unit (integer divisions).
        const long nDivisor = dScale == 1e-8 ? 1000000000L : dScale == 1e-4 ? 100000L : dScale == 1e-3 ? 10000L : 10L;
        nRef = nReference / nDivisor;
    }
    FormatQuoteValue(RoundToLong(dValue * dScale * 100.0), nRef, 100, 2, szText, 0);
    text = szText;
}

double ReportValueCell::GetNumber(long nColumnId) const
{
    if (textOnly)
        return 0.0;
    if (nColumnId == REPORT_TIME_COLUMN)
    {
        CString strDigits = text;
        strDigits.Remove(':');
        return atof(strDigits);
    }
    return atof(text) * UnitScale(unit);
}
