#include "formula/FormulaLine.h"
#include "base/MemHookPointers.h"
#include "formula/FormulaCellPool.h"
#include <math.h>

namespace {

// Spare cells beyond the size asked for.
const int SPARE_CELLS = 1000;

enum FormatKind
{
    FORMAT_NONE,
    FORMAT_INTEGER,
    FORMAT_DOUBLE,
};

// Moves up to two digits (a width or precision) from p to strConversion; false
// for a longer number, which no display needs.
bool TakeDigits(LPCSTR& p, CString& strConversion)
{
    for (int n = 0; *p >= '0' && *p <= '9'; n++)
    {
        if (n == 2)
            return false;
        strConversion += *p++;
    }
    return true;
}

// Checks a line's format text: literal text with "%%" escapes and exactly
// one conversion (flags, width and precision given as digits, an optional
// length modifier, then an integer or floating conversion). On success the
// text is rebuilt into strSafe with the length modifier the value needs.
FormatKind ParseFormat(const CString& strFormat, CString& strSafe)
{
    FormatKind kind = FORMAT_NONE;
    strSafe.Empty();
    LPCSTR p = strFormat;
    while (*p != '\0')
    {
        if (*p != '%')
        {
            strSafe += *p++;
            continue;
        }
        if (p[1] == '%')
        {
            strSafe += "%%";
            p += 2;
            continue;
        }
        if (kind != FORMAT_NONE)
            return FORMAT_NONE;   // a second conversion
        CString strConversion("%");
        p++;
        while (*p != '\0' && strchr("-+ 0#", *p) != NULL)
            strConversion += *p++;
        if (!TakeDigits(p, strConversion))
            return FORMAT_NONE;
        if (*p == '.')
        {
            strConversion += *p++;
            if (!TakeDigits(p, strConversion))
                return FORMAT_NONE;
        }
        // Length modifiers of the text are replaced by the value's own.
        if (strncmp(p, "I64", 3) == 0)
            p += 3;
        else
            while (*p == 'l' || *p == 'h' || *p == 'L')
                p++;
        const char c = *p;
        if (c == 'd' || c == 'i' || c == 'D' || c == 'I')
        {
            kind = FORMAT_INTEGER;
            strConversion += "I64d";
        }
        else if (c == 'u' || c == 'x' || c == 'X' || c == 'o')
        {
            kind = FORMAT_INTEGER;
            strConversion += "I64";
            strConversion += c;
        }
        else if (strchr("fFeEgG", c) != NULL && c != '\0')
        {
            kind = FORMAT_DOUBLE;
            strConversion += (c == 'F' ? 'f' : c);
        }
        else
            return FORMAT_NONE;
        p++;
        strSafe += strConversion;
    }
    return kind;
}

} // namespace

FormulaLine::FormulaLine()
    : reserved0(0), data(NULL), count(0), capacity(0), reserved1(0), styleFlags(0), owner(NULL), reserved2(NULL),
      reserved3(-1), formatText(NULL)
{
}

FormulaLine::~FormulaLine()
{
    FreeData();
    if (formatText != NULL)
    {
        HookFree(formatText, MEMHOOK_STRING);
        formatText = NULL;
    }
    minLimit.Free();
    maxLimit.Free();
}

void FormulaLine::Reset()
{
    ResetKeepingName();
    name.Empty();
}

void FormulaLine::ResetKeepingName()
{
    FreeData();
    if (formatText != NULL)
    {
        HookFree(formatText, MEMHOOK_STRING);
        formatText = NULL;
    }
    minLimit.Free();
    maxLimit.Free();
    minLimit.value = maxLimit.value = FORMULA_NO_VALUE;
    reserved0 = 0;
    reserved1 = 0;
    styleFlags = 0;
    // A new item's fields, copied from one made once: making one (and its
    // name) for every line of every calculation cost more than the copy.
    static const LineStyleItem s_newStyle;
    style = s_newStyle;
    owner = NULL;
    reserved2 = NULL;
    reserved3 = -1;
}

void FormulaLine::FreeData()
{
    if (data != NULL)
    {
        FormulaCell* p = data;
        data = NULL;
        FreeCellArray(p);
    }
    count = 0;
    capacity = 0;
}

void FormulaLine::SetSize(int n, int nCurrentCount)
{
    if (n <= 0)
    {
        FreeData();
        return;
    }
    if (data != NULL && n == nCurrentCount)
        return;
    if (data != NULL && capacity >= n)
    {
        count = n;
        return;
    }
    FreeData();
    if (n > INT_MAX - SPARE_CELLS)
        return;
    // New cells are constructed as no value; an array the thread's cell
    // pool holds (a line emptied before, in a set kept from one security to
    // the next) serves as well once every cell is no value again.
    FormulaCellPool* pPool = FormulaCellPool::Current();
    FormulaCell* pPooled = pPool != NULL ? pPool->Take(n + SPARE_CELLS) : NULL;
    if (pPooled != NULL)
    {
        for (int i = 0; i < n + SPARE_CELLS; i++)
            pPooled[i].value = FORMULA_NO_VALUE;
        data = pPooled;
    }
    else
        data = (FormulaCell*)HookAlloc(n + SPARE_CELLS, MEMHOOK_CELLS);
    if (data != NULL)
    {
        capacity = n + SPARE_CELLS;
        count = n;
    }
}

double FormulaLine::GetValue(int i) const
{
    if (data == NULL || i < 0 || i >= count)
        return 0.0;
    const double d = data[i].value;
    return d == FORMULA_NO_VALUE ? 0.0 : d;
}

int FormulaLine::GetPercentRange(int nStart, int nEnd, double* pUp, double* pDown) const
{
    if (data == NULL)
        return 0;
    if (nStart < 0)
        nStart = 0;
    if (nEnd > count)
        nEnd = count;
    int i = nStart;
    while (i < nEnd && !IsFormulaValueValid(data[i].value))
        i++;
    if (i >= nEnd)
        return 0;
    const double c = data[i].value;
    if (fabs(c) < 0.001)
        return 0;
    double dMax = c, dMin = c;
    for (; i < nEnd; i++)
    {
        const double d = data[i].value;
        if (!IsFormulaValueValid(d))
            continue;
        if (d > dMax)
            dMax = d;
        if (d < dMin)
            dMin = d;
    }
    if (pUp != NULL)
        *pUp = (dMax - c) / c * 100.0;
    if (pDown != NULL)
        *pDown = (dMin - c) / c * 100.0;
    return 1;
}

void FormulaLine::ResetLimits()
{
    minLimit.value = FORMULA_NO_VALUE;
    maxLimit.value = FORMULA_NO_VALUE_LOW;
}

void FormulaLine::SetFormatText(const CString* fmt)
{
    if (formatText != NULL)
    {
        CString* p = formatText;
        formatText = NULL;
        HookFree(p, MEMHOOK_STRING);
    }
    formatText = (CString*)HookAlloc(0, MEMHOOK_STRING);
    if (formatText != NULL && fmt != NULL)
        formatText->Format("%s", (LPCTSTR)*fmt);
}

CString FormulaLine::FormatValue(const FormulaCell& cell) const
{
    CString strText;
    if (cell.extra != NULL && cell.extra->text != NULL)
    {
        strText.Format("%s", (LPCTSTR)*cell.extra->text);
        return strText;
    }
    if (cell.value == FORMULA_NO_VALUE)
        return strText;
    if (formatText != NULL && formatText->Find('%') >= 0)
    {
        CString strSafe;
        switch (ParseFormat(*formatText, strSafe))
        {
        case FORMAT_INTEGER:
        {
            // Truncated toward zero, kept within the 64-bit range.
            const double d = cell.value;
            const long long n = d != d ? 0 : d >= 9.2e18 ? LLONG_MAX : d <= -9.2e18 ? LLONG_MIN : (long long)d;
            strText.Format((LPCTSTR)strSafe, n);
            return strText;
        }
        case FORMAT_DOUBLE:
            strText.Format((LPCTSTR)strSafe, cell.value);
            return strText;
        case FORMAT_NONE:
            break;
        }
    }
    strText.Format("%.3f", cell.value);
    return strText;
}
