// A number as the program shows it ("5.55", "+0.18", "-3.20%", "205.3万",
// "1.02亿") read back, and whether it shows a figure of the model.
#pragma once
#include <string>

namespace road {

struct ShownNumber
{
    bool bNumber = false;   // false for "—", "?" and other texts; the no-value text "－" is zero
    double dValue = 0;
    double dStep = 1;       // the value of one unit in the last digit shown

    static ShownNumber Read(const std::string& strText);
    // Whether the shown number is the value rounded to the digits shown.
    bool Shows(double dExpected) const;
};

} // namespace road
