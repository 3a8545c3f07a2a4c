/*
 * Turns axis values into label text and rounds a value axis, both steered by the same type number.
 * FormatAxisValue picks a unit table, a time format or plain text, and RoundAxisRange adjusts the
 * two limits in place. Neither keeps state between calls.
 */
#include "features/dormant/ChartAxisType.h"
#include <time.h>

namespace {

// Takes the first factor whose product exceeds 1, so the tables must run from the largest unit to
// the smallest. With the binary table 1536 gives "1.5K", while exactly 1024 gives 1.0, fails the
// test and prints as "1024". Zero and negative values also fall through to the plain integer.
CString Scaled(double dValue, const double* pFactors, const char* const* ppFormats, int nCount)
{
    CString strText;
    for (int i = 0; i < nCount; i++)
        if (dValue * pFactors[i] > 1)
        {
            strText.Format(ppFormats[i], dValue * pFactors[i]);
            return strText;
        }
    strText.Format("%d", (int)dValue);
    return strText;
}

CString LocalTime(double dValue, int nType)
{
    const time_t t = (time_t)dValue;
    // A negative time, or one localtime refuses, yields an empty label.
    const struct tm* p = dValue >= 0 ? localtime(&t) : NULL;
    CString strText;
    if (p == NULL)
        return strText;
    if (nType == 4)
        strText.Format("%d-%02d-%02d", p->tm_year + 1900, p->tm_mon + 1, p->tm_mday);
    else if (nType == 5)
        strText.Format("%2d日%02d:%02d", p->tm_mday, p->tm_hour, p->tm_min);
    else
        strText.Format("%02d:%02d:%02d", p->tm_hour, p->tm_min, p->tm_sec);
    return strText;
}

} // namespace

CString FormatAxisValue(int nType, double dValue)
{
    static const double CHINESE[] = {1e-8, 1e-4};
    static const char* const CHINESE_TEXT[] = {"%.1f亿", "%.1f万"};
    static const double DECIMAL[] = {1e-9, 1e-6, 1e-3};
    static const double BINARY[] = {1.0 / (1 << 30), 1.0 / (1 << 20), 1.0 / (1 << 10)};
    static const char* const UNIT_TEXT[] = {"%.1fG", "%.1fM", "%.1fK"};
    CString strText;
    switch (nType)
    {
    case 1:
        return Scaled(dValue, CHINESE, CHINESE_TEXT, 2);
    case 2:
        return Scaled(dValue, DECIMAL, UNIT_TEXT, 3);
    case 3:
        return strText;
    case 4:
    case 5:
    case 6:
        return LocalTime(dValue, nType);
    case 7:
        strText.Format("%d%%", (int)dValue);
        return strText;
    case 8:
        return Scaled(dValue, BINARY, UNIT_TEXT, 3);
    default:
        strText.Format("%d", (int)dValue);
        return strText;
    }
}

void RoundAxisRange(int nType, long& lMax, long& lMin)
{
    switch (nType)
    {
    case 0:
    case 1:
    case 2:
        lMin = 0;
        lMax = (long)(lMax * 1.1);
        break;
    case 7:
        lMin = 0;
        // Moves up to the next multiple of 10, even from an exact one: 95 becomes 100 and 100
        // becomes 110.
        lMax = lMax - lMax % 10 + 10;
        break;
    case 8:
    case 9:
        lMin = 0;
        lMax = lMax - lMax % 64 + 64;
        break;
    default:
        break;
    }
    // A negative maximum can fall below the minimum just set to 0.
    if (lMax < lMin)
        lMax = lMin;
}
