/*
 * Keeps one static integer, so all returned pointers share it.
 */
#include "pages/StaticIntPtr.h"

namespace {

INT32 s_nStaticInt = 0;

} // namespace

INT32* StaticIntPtr(INT32 nValue)
{
    s_nStaticInt = nValue;
    return &s_nStaticInt;
}
