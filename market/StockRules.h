// Rules over stock keys and market-type words: the code and text hashes,
// shares per volume unit, price divisor and decimals, and the index kinds of
// the exchange indexes. A NULL key is accepted everywhere.
#pragma once
#include "fw/afx.h"
#include "base/StockKey.h"

class StockEntry;

// The six code bytes (signed) as a base-33 number, 32-bit wrapping, modulo
// 999999: the slot of a key in a direct-mapped index of 999999 slots.
UINT HashStockCode(const StockKey* pKey);
// h = h*33 + byte (signed) over the text, modulo nSlots.
UINT HashText(LPCSTR lpszText, UINT nSlots);

// The three volume-unit fields of a security's realtime quote record that
// the volume-unit rule reads; the quote module fills them from its record.
struct QuoteVolumeUnits
{
    long lIndexUnit;    // exchange indexes of class 0x1000
    long lStockUnit;    // other kinds of class 0x1000
    long lFuturesUnit;  // classes 0x4000 and 0x5000
};

// Shares per volume unit.
int GetVolumeUnitOfType(WORD wType, int nConfiguredUnit);
int GetVolumeUnit(const StockKey* pKey, int nConfiguredUnit);
int GetVolumeUnitOfQuote(const StockKey* pKey, const QuoteVolumeUnits* pQuote);

// Price divisor: the sub-market record's divisor, 1 when 0 or without table.
int GetPriceUnitOfType(WORD wType);
int GetPriceUnit(const StockKey* pKey);

// Decimals shown for prices.
short GetPriceDecimals(const StockKey* pKey);
short GetPriceDecimalsOfEntry(const StockEntry* pEntry);
// 3 for codes beginning "13", "20", "18", "500", "58" or "03"; else -1.
short GetPriceDecimalsOfCode(const StockKey* pKey);
short GetPriceDecimalsOfType(WORD wType);

// Index kinds 16..34 -> market type and code; FALSE (type 0xFFFF, empty
// code) outside.
BOOL GetIndexCodeOfKind(int nKind, WORD& wType, CString& strCode);
// The index kind of a code text (case-blind, cut to six, trailing blanks
// removed); -1 for other codes.
int IndexKindOfCode(LPCSTR lpszCode);
// 96 for keys that are not exchange indexes; 40 for another index.
int GetIndexKind(const StockKey* pKey);
int GetIndexKindOfStock(const StockKey* pKey);
// The entry of an index kind's code, NULL outside 16..34 or when absent.
StockEntry* FindIndexStock(int nKind);

// First menu command of the sub-market report commands of a class; -1.
int GetSubMarketCommandBase(WORD wType);
