// ReportValueCell: one calculated value of an analysis report, kept as the
// text it is shown with and a unit ("亿" 1e8, "万" 1e4, "千" 1e3 or none);
// sorting reads the number back from the two. Text-only cells count as 0.
#pragma once
#include "fw/afx.h"

// How a report column's numbers are formatted.
enum
{
    CELL_KIND_PLAIN = 0,       // "%.2f" with a unit
    CELL_KIND_PRICE = 1,       // signed against the security's reference
    CELL_KIND_INDICATOR = 2,   // signed against 0
    CELL_KIND_WHOLE = 3,       // a whole number without unit or sign (a count)
};

// The time column: its text is read without the ':'.
const long REPORT_TIME_COLUMN = 11000;

struct ReportValueCell
{
    long textOnly;
    CString text;
    CString unit;

    ReportValueCell() : textOnly(0) {}

    // Kind 0: "%.2f" of the value scaled to its unit; the invalid marker
    // gives an empty cell.
    void SetNumber(double dValue);
    // Kinds 1-3: the signed text of FormatQuoteValue with two decimals
    // (kind 3: whole, a blank instead of "+") and the unit; the reference applies to kind 1. The
    // invalid marker gives an empty cell.
    void SetFormatted(double dValue, int nKind, long nReference);
    CString GetDisplayText() const { return text + unit; }
    // The number the cell stands for (see the file comment); the time
    // column reads "hh:mm" as hhmm.
    double GetNumber(long nColumnId = 0) const;

    // The unit a magnitude takes and its scale (1 without unit).
    static LPCSTR UnitOf(double dValue, double* pScale);
    static double UnitScale(const CString& strUnit);
};
