// The program-wide 16-bit server flag word: the page frame stores it from
// the quote server's login answer; 0 until then.
#pragma once
#include "fw/FwDefs.h"

extern WORD g_wServerFlags;

enum : WORD
{
    SERVER_FLAG_PERIOD_MULTIPLES = 0x2000,  // the standard period multipliers are allowed
};
