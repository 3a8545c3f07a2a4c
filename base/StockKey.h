// The stock key: the market-type word and the six code characters that name
// a security in every packet, table and file; and the bits of the word.
#pragma once
#include "fw/FwDefs.h"
#include <string.h>

class StockEntry;

#pragma pack(push, 1)
struct StockKey
{
    WORD wMarketType;   // 0: no security
    char szCode[6];     // not terminated; a short code is padded with NULs or blanks

    // The key of the entry; all zero for NULL (market/StockKeyHelpers.cpp).
    void SetFromStock(const StockEntry* pEntry);
    // The stock tables' entry of the key, or the default stock entry when no
    // entry has the key.
    StockEntry* FindStock() const;
};
#pragma pack(pop)
static_assert(sizeof(StockKey) == 8, "StockKey is a wire and file record");

// Bits of the market-type word.
enum : WORD
{
    MARKET_CLASS_MASK    = 0xF000,
    MARKET_EXCHANGE_MASK = 0x0F00,
    MARKET_GROUP_MASK    = 0x00F0,
    MARKET_KIND_MASK     = 0x000F,
    MARKET_TYPE_MASK     = 0xFFF0,  // the market type of a table: the word without its kind

    MARKET_CLASS_SHSZ     = 0x1000, // Shanghai and Shenzhen securities
    MARKET_CLASS_HK       = 0x2000, // Hong Kong
    MARKET_CLASS_FUTURES  = 0x4000, // domestic futures
    MARKET_CLASS_OVERSEAS = 0x5000, // overseas markets and international indexes
    MARKET_CLASS_FOREX    = 0x8000, // foreign exchange

    MARKET_EXCHANGE_SH    = 0x0100,
    MARKET_EXCHANGE_SZ    = 0x0200,

    MARKET_TYPE_SH        = 0x1100,
    MARKET_TYPE_SZ        = 0x1200,
    MARKET_TYPE_BLOCK     = 0x1400, // sector and user blocks shown as securities
    MARKET_TYPE_ALL_GROUP = 0x1140, // first of the program-made "all" groups
    MARKET_TYPE_SH_WARRANT = 0x110A,
    MARKET_TYPE_FORMER_NAMES = 0xF000,

    MARKET_KIND_INDEX     = 0x0,
    MARKET_KIND_A         = 0x1,
    MARKET_KIND_B         = 0x2,
    MARKET_KIND_GOV_BOND  = 0x3,
    MARKET_KIND_FUND      = 0x4,
    MARKET_KIND_WARRANT   = 0xA,
    MARKET_KIND_INDEX_EX  = 0xE,
};

inline WORD MarketClassOf(WORD wType) { return (WORD)(wType & MARKET_CLASS_MASK); }
inline WORD MarketTypeOf(WORD wType) { return (WORD)(wType & MARKET_TYPE_MASK); }
inline int MarketKindOf(WORD wType) { return wType & MARKET_KIND_MASK; }

// True when the two words are of the same market class (top four bits).
inline bool IsSameMarketClass(WORD wTypeA, WORD wTypeB)
{
    return MarketClassOf(wTypeA) == MarketClassOf(wTypeB);
}

// A word of class 0x1000 with exchange bits whose kind is 0 or 0xE.
inline bool IsExchangeIndex(WORD wType)
{
    return MarketClassOf(wType) == MARKET_CLASS_SHSZ && (wType & MARKET_EXCHANGE_MASK) != 0 &&
           (MarketKindOf(wType) == MARKET_KIND_INDEX || MarketKindOf(wType) == MARKET_KIND_INDEX_EX);
}

// The code of a key as a terminated text: up to six characters, cut at the
// first NUL, not trimmed. szOut must hold 7 bytes.
inline LPSTR StockCodeText(const StockKey& key, char (&szOut)[7])
{
    int n = 0;
    while (n < 6 && key.szCode[n] != '\0')
    {
        szOut[n] = key.szCode[n];
        n++;
    }
    szOut[n] = '\0';
    return szOut;
}

// Sets the code of a key from a text: its first six characters, the rest NUL.
inline void SetStockCode(StockKey& key, LPCSTR lpszCode)
{
    int n = 0;
    for (; lpszCode != NULL && n < 6 && lpszCode[n] != '\0'; n++)
        key.szCode[n] = lpszCode[n];
    for (; n < 6; n++)
        key.szCode[n] = '\0';
}

inline bool operator==(const StockKey& a, const StockKey& b)
{
    return a.wMarketType == b.wMarketType && memcmp(a.szCode, b.szCode, 6) == 0;
}
inline bool operator!=(const StockKey& a, const StockKey& b) { return !(a == b); }
