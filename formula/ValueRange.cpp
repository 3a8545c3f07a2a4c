/*
 * Six typed overloads pass their list to one template, which keeps a running extreme in a single
 * pass and gives up at the first no-value marker.
 */
#include "formula/ValueRange.h"
#include "formula/FormulaCell.h"

namespace {

template <class T> T Extreme(const T* const* ppValues, bool bMax)
{
    if (ppValues == NULL || ppValues[0] == NULL)
        return 0;
    T result = *ppValues[0];
    // Starts at 0 although the result already holds that value, so that the first one is tested
    // for the markers too.
    for (int i = 0; ppValues[i] != NULL; i++)
    {
        const T value = *ppValues[i];
        if (!IsFormulaValueValid((double)value))
            return 0;
        // For 3, 7, 5 with bMax the result goes 3, 7, 7.
        if (bMax ? result < value : value < result)
            result = value;
    }
    return result;
}

} // namespace

double MinOfValues(const double* const* ppValues) { return Extreme(ppValues, false); }
double MaxOfValues(const double* const* ppValues) { return Extreme(ppValues, true); }
long MinOfValues(const long* const* ppValues) { return Extreme(ppValues, false); }
long MaxOfValues(const long* const* ppValues) { return Extreme(ppValues, true); }
short MinOfValues(const short* const* ppValues) { return Extreme(ppValues, false); }
short MaxOfValues(const short* const* ppValues) { return Extreme(ppValues, true); }
