/*
 * Turns a kind number into its display name; the kinds are single bits, so a combination such as 3
 * gives an empty text.
 */
#include "calc/tradetest/FormulaKindName.h"

CString FormulaKindName(int nKind)
{
    switch (nKind)
    {
    case 1:
        return "技术指标";
    case 2:
        return "条件选股";
    case 4:
        return "交易系统";
    case 8:
        return "五彩Ｋ线";
    default:
        return CString();
    }
}
