// The restricted-market set: markets the user may not view, filled from the
// user's rights after login. The server lists a market type by its
// hexadecimal digits (1101 for 0x1101); the set holds the number those
// digits form read as a decimal number. Read and refilled from any thread:
// every operation holds the set's lock, and a refill replaces the whole set
// at once, so a reader sees either the old or the new set.
#pragma once
#include "fw/FwDefs.h"
#include <set>

// 1 when the market type is in the set: the type printed as lower-case
// hexadecimal digits ("%hx"), its leading decimal digits read as a number
// (0x110A looks up 110), that number looked up.
BOOL IsMarketRestricted(WORD wMarketType);
void AddRestrictedMarket(long lNumber);
void ClearRestrictedMarkets();
// Replaces the whole set in one step.
void ReplaceRestrictedMarkets(const std::set<long>& setNumbers);
