/*
 * Classifies a market type by three of its nibbles, ignoring the 0x00F0 one: 0x110E passes, 0x1101
 * does not.
 */
#include "pages/PlainIndexMarket.h"

BOOL IsPlainIndexMarket(WORD wMarketType)
{
    const WORD wKind = wMarketType & 0x000F;
    return (wMarketType & 0xF000) == 0x1000 && (wMarketType & 0x0F00) != 0 && (wKind == 0 || wKind == 0xE);
}
