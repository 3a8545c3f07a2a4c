/*
 * Hands out a writable reference to one zero-initialised static.
 */
#include "base/HKDetailBlock.h"

long& HKDetailBlock()
{
    static long s_lBlock = 0;
    return s_lBlock;
}
