// Index-like market types: the menus that need a single security (star
// field, finance graphics) are grey for them.
#pragma once
#include "fw/afx.h"

// A security market type (class 0x1000) of an exchange (a nonzero exchange
// nibble) whose kind is 0 or 0xE: an index or an index-like entry.
BOOL IsPlainIndexMarket(WORD wMarketType);
