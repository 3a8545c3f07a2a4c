// The smallest and largest of a few values given as a null-terminated list
// of pointers, as the drawing code asks for them. A value equal to either
// no-value marker of the formula engine (FORMULA_NO_VALUE,
// FORMULA_NO_VALUE_LOW) makes the result 0, and so does an empty or NULL
// list.
#pragma once
#include "fw/FwDefs.h"

double MinOfValues(const double* const* ppValues);
double MaxOfValues(const double* const* ppValues);
long MinOfValues(const long* const* ppValues);
long MaxOfValues(const long* const* ppValues);
short MinOfValues(const short* const* ppValues);
short MaxOfValues(const short* const* ppValues);
