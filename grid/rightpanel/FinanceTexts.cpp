// Finance labels and value texts.
#include "grid/rightpanel/FinanceTexts.h"
#include "grid/ColumnCatalogue.h"
#include <math.h>
#include <stdio.h>

// Gives the finance table its row order, labels and value texts. The rows appear in the order of
// g_awFinanceRows. FinanceValueText drops missing and zero figures, lets UnitOf choose a divisor
// and a unit from the column id and the size of the value, then prints five decimals and trims the
// result as a string.
const WORD g_awFinanceRows[37] = {11151, 11157, 11199, 11182, 11183, 11190, 11194, 11152, 11153, 11154,
                                  11155, 11156, 11158, 11159, 11172, 11173, 11174, 11175, 11176, 11177,
                                  11178, 11179, 11180, 11181, 11184, 11185, 11186, 11187, 11188, 11189,
                                  11191, 11192, 11193, 11195, 11196, 11197, 11198};

CString FinanceLabel(WORD wId)
{
    switch (wId)
    {
    case 11151: return "总股本";
    case 11172: return "总资产";
    case 11180: return "每股公积金";
    default: return GetColName(wId);
    }
}

namespace {

// The id ranges differ in the scale of their figures. Ids 11151 to 11159 come in 万, so 12345 is
// divided by 10000 and shown in 亿; an id such as 11172 comes in tenths of 万, so 50000 becomes 5000
// with 万.
void UnitOf(WORD wId, double dValue, double& dDivisor, const char*& pszUnit)
{
    dDivisor = 1;
    pszUnit = "元";
    if (wId >= 11151 && wId <= 11159)
    {
        if (fabs(dValue) < 10000)
            pszUnit = "万";
        else
            dDivisor = 10000, pszUnit = "亿";
    }
    else if ((wId >= 11172 && wId <= 11179) || (wId >= 11181 && wId <= 11193))
    {
        if (fabs(dValue) < 100000)
            dDivisor = 10, pszUnit = "万";
        else
            dDivisor = 100000, pszUnit = "亿";
    }
    else if (wId == 11198 || wId == 11199)
        pszUnit = "％";
}

// A value whose int32 conversion is out of range (the missing marks among them).
bool IsInvalid(double d)
{
    return d != d || d >= 2147483647.0 || d <= -2147483648.0;
}

} // namespace

CString FinanceValueText(WORD wId, double dValue)
{
    if (IsInvalid(dValue) || dValue == 0)
        return CString();
    double dDivisor = 1;
    const char* pszUnit = "";
    UnitOf(wId, dValue, dDivisor, pszUnit);
    const double x = dValue / dDivisor;
    char szText[64];
    snprintf(szText, sizeof(szText), "%16.5f", x);
    CString strText(szText);
    strText.TrimLeft();
    if (strText.Find('.') >= 0)
        strText.TrimRight('0');
    if (strText == "0." || strText == "-0.")
        strText.Empty();
    if (!strText.IsEmpty() && strText[strText.GetLength() - 1] == '.')
        strText = strText.Left(strText.GetLength() - 1);
    const int nPoint = strText.Find('.');
    // Figures above 0.01 are cut to two decimals, not rounded: 1.2345 gives 1.23, while 1.002
    // gives 1.00 and then 1. Smaller ones keep up to five decimals, as the cut would leave only
    // 0.00 of 0.005.
    if (fabs(x) > 0.01 && nPoint >= 0)
    {
        strText = strText.Left(nPoint + 3);
        if (strText.Right(3) == ".00")
            strText = strText.Left(strText.GetLength() - 3);
        else if (strText.GetLength() == nPoint + 1)
            strText = strText.Left(nPoint);
    }
    if (strText.IsEmpty())
        return strText;
    if (dValue < 0)
        strText = " " + strText;
    return strText + pszUnit;
}
