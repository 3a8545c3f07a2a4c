// Finding securities in the market tables by code, name or pinyin initials.
// Flags: TEXT_SEARCH_CODE, TEXT_SEARCH_NAME, TEXT_SEARCH_PINYIN (MarketTable.h).
#pragma once
#include "fw/afx.h"
#include "market/MarketTable.h"

// Visits the tables in map order (those of the type's market, kind aside;
// type 0: all) and returns the first index found, with its table;
// STOCK_NOT_FOUND and NULL when none.
WORD FindStockInMarkets(MarketTable** ppTable, LPCSTR lpszText, WORD wMarketType, int nFlags);
// The entry of FindStockInMarkets; when absent the default entry if
// bUseDefault is set and TEXT_SEARCH_NO_DEFAULT is not in the flags, else NULL.
StockEntry* FindStock(LPCSTR lpszText, WORD wMarketType, int nFlags, BOOL bUseDefault);
StockEntry* LookupStock(void* pIgnored, LPCSTR lpszText, WORD wMarketType, int nFlags, BOOL bUseDefault);
// The entry of the key's code within the key's table.
StockEntry* FindStockByKey(const StockKey* pKey, BOOL bUseDefault);
// Every table but 0x1400 and 0xF000; no default entry.
StockEntry* FindStockAnyMarket(LPCSTR lpszText, WORD wMarketType, int nFlags);
// The block table 0x1400 only.
StockEntry* FindBlockStock(LPCSTR lpszText, int nFlags);
// The index of the key's entry, -1 for NULL or when absent.
int GetStockIndexOfKey(const StockKey* pKey);
// Steps through the sub-market of the type's kind from the code's entry,
// wrapping, to the next (previous) entry with a code; NULL when none.
StockEntry* NextStockInSubMarket(LPCSTR lpszCode, WORD wMarketType, int nFlags);
StockEntry* PrevStockInSubMarket(LPCSTR lpszCode, WORD wMarketType, int nFlags);
