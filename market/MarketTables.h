// The program-wide market tables: finding, adding and removing tables,
// sub-market records and their menu command ids. The functions take the
// market tables lock themselves; pointers they return stay valid until the
// table is removed (tables are never removed by a rebuild), but a caller
// that reads several fields together should hold a CMarketTablesLock.
#pragma once
#include "fw/afx.h"
#include "fw/afxcoll.h"
#include "market/MarketTable.h"
#include "market/MarketTableMap.h"
#include "market/MarketTablesLock.h"

// NULL for type 0; the table of the exact type, else of the type's class.
MarketTable* FindMarketTable(WORD wType);
// FindMarketTable of the type with its kind cleared.
MarketTable* GetMarketTableOfType(WORD wType);
// Enters a table under its market type; an existing table stays. 0 for NULL
// or type 0 (and when a table of the type exists), else 1.
int AddMarketTable(MarketTable* pTable);
// Removes, clears and frees the table of the type; 1 when there was one.
int RemoveMarketTable(WORD wType);
void FreeMarketTables();
// Creates the block table 0x1400 and the former-names table 0xF000.
void CreateFixedMarketTables();
// Tables (types) of a class, ascending by market type; returns the size.
INT_PTR GetMarketTablesOfClass(WORD wClass, CPtrArray& tables);
INT_PTR GetMarketTypesOfClass(WORD wClass, CDWordArray& types);
// Entries of every stock table (not 0x1400, 0xF000) of the class (0: all)
// in map order; without an array only their number.
INT_PTR GetStocksOfClass(CPtrArray* pStocks, WORD wClass);

// Sub-markets of a full market-type word; a kind at or beyond the table's
// sub-market count uses record 0.
SubMarketInfo* GetSubMarketInfo(WORD wType);
int GetSubMarketStockCount(WORD wType);
int GetFirstStockIndex(WORD wType);
TradingPeriod* GetTradingPeriods(WORD wType, int* pnCount);
int GetSubMarketCommandId(WORD wType, int nKind);
int GetSubMarketOfCommand(int nCommandId);
// Numbers the sub-markets of every table of the type's class, in map order.
void AssignSubMarketCommandIds(WORD wType);
// Slots 30..35 of the Shanghai table become the program-made "all" groups.
void AddAllKindGroups(WORD wFirstGroup = 0x1140);

// Told (i, total, i == 0, text) per stock while a table is built; 0 ends
// the build early.
typedef int (*MarketBuildProgressFn)(void* pContext, int nIndex, int nTotal, BOOL bFirst, LPCSTR lpszText);

// Builds or refreshes the table of a market block of nLength bytes with at
// most nStockCount stocks. The new stock entries (with their pinyin
// initials) are prepared outside the tables lock and put in place under it.
// Returns 1 on success (ppTable receives the table), 0 for a block whose
// header is implausible or whose records do not fit in nLength.
int BuildMarketTable(const void* pBlock, int nLength, int nStockCount, MarketTable** ppTable,
                     MarketBuildProgressFn pfnProgress, void* pProgressContext, BOOL bKeepSecondValue);
