/*
 * Hands out one shared set by reference; writes reach all callers.
 */
#include "calc/tradetest/TestWideValues.h"

TestWideValues& GetTestWideValues()
{
    static TestWideValues s_values = {0, 0.0, 0, 0.0, 0, 0, 0.0};
    return s_values;
}
