/*
 * Counts name-table changes; the interlocked increment gives concurrent callers different stamps.
 */
#include "base/FormulaNameStamp.h"

namespace {

volatile LONG g_nLastStamp = 0;

} // namespace

LONG TakeFormulaNameStamp()
{
    return ::InterlockedIncrement(&g_nLastStamp);
}

LONG LastFormulaNameStamp()
{
    return g_nLastStamp;
}
