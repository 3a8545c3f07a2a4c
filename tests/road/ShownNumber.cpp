/*
 * Turns a displayed figure back into a value plus the size of its last shown digit, so that a more
 * precise figure can be tested against it. Read strips one unit tail, checks what is left
 * character by character and scales value and step alike. Text failing a check returns with
 * bNumber false, which Shows never matches.
 */
#include "road/ShownNumber.h"
#include <cmath>
#include <cstdlib>

namespace road {

ShownNumber ShownNumber::Read(const std::string& strText)
{
    ShownNumber number;
    // The no-value text: the program writes it for a zero value.
    if (strText == "－")
    {
        number.bNumber = true;
        number.dStep = 0;   // zero exactly
        return number;
    }
    std::string strDigits = strText;
    double dScale = 1;
    auto endsWith = [&](const char* pszTail) {
        const std::string strTail = pszTail;   // GBK at run time
        if (strDigits.size() >= strTail.size() &&
            strDigits.compare(strDigits.size() - strTail.size(), strTail.size(), strTail) == 0)
        {
            strDigits.erase(strDigits.size() - strTail.size());
            return true;
        }
        return false;
    };
    // At most one tail comes off. A percent sign leaves the scale at 1, so "-3.20%" reads as -3.2.
    if (endsWith("万"))
        dScale = 1e4;
    else if (endsWith("亿"))
        dScale = 1e8;
    else
        endsWith("%");
    if (strDigits.empty())
        return number;
    size_t i = 0;
    if (strDigits[0] == '+' || strDigits[0] == '-')
        i = 1;
    int nDecimals = -1;
    bool bDigit = false;
    for (; i < strDigits.size(); i++)
    {
        const char c = strDigits[i];
        if (c >= '0' && c <= '9')
        {
            bDigit = true;
            if (nDecimals >= 0)
                nDecimals++;
        }
        else if (c == '.' && nDecimals < 0)
            nDecimals = 0;
        else
            return number;
    }
    if (!bDigit)
        return number;
    number.bNumber = true;
    number.dValue = atof(strDigits.c_str()) * dScale;
    // "205.3万" has one decimal: 0.1 * 1e4 gives a step of 1000, so Shows accepts about 500 either
    // side of 2053000.
    number.dStep = std::pow(10.0, -(nDecimals < 0 ? 0 : nDecimals)) * dScale;
    return number;
}

bool ShownNumber::Shows(double dExpected) const
{
    // The relative term absorbs floating-point error at the half-step edge. With a step of 0 only
    // an expected zero passes.
    return bNumber && std::fabs(dValue - dExpected) <= dStep * 0.5 + 1e-9 * std::fabs(dExpected);
}

} // namespace road
