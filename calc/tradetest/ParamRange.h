// ParamRange: the values one formula parameter takes in an optimisation
// run: an 88-byte record of its name (63 characters and a NUL) and min,
// max and step.
#pragma once
#include "fw/afx.h"

class CNumericValue;

#pragma pack(push, 1)
struct ParamRange
{
    char szName[64];
    double dMin;
    double dMax;
    double dStep;

    // trunc((max - min) / step) + 1; a step of 0 counts as one step.
    long StepCount() const;
    // min for i < 0, else the smaller of min + i * step and max.
    double ValueAt(long i) const;
    // The range of a formula parameter (name, its min, max, current value
    // and step): with bVary and an integer range of 6 or more, five steps of
    // 1 either side of the value inside min and max; else the whole range in
    // the parameter's step (max - min without one, 1 when that is 0).
    // Sets the parameter's maximum, minimum and step from the range.
    void ApplyTo(CNumericValue* pParameter) const;
    static ParamRange FromParameter(LPCSTR lpszName, double dMin, double dMax, double dValue, double dStep,
                                    bool bVary);
};
#pragma pack(pop)
static_assert(sizeof(ParamRange) == 88, "a parameter range is 88 bytes");
