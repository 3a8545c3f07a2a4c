// The program-wide market list: market types whose tables the login-result
// handling drops so that they are built afresh, and which decide whether a
// security belongs to the listed markets. Empty at start; lives for the
// whole process. Every function may be called from any thread.
#pragma once
#include "fw/FwDefs.h"

class StockEntry;

// Appends a market type (a type already listed is not added twice).
void AddToMarketList(WORD wMarketType);
void ClearMarketList();
int GetMarketListSize();

// Removes the market table of every listed type (RemoveMarketTable: the
// type with its kind cleared) and returns the number of tables removed.
// The list itself is kept.
int RemoveListedMarketTables();

// TRUE for NULL; FALSE while the list is empty; else TRUE when the entry's
// market type equals a listed type or differs from one only in the kind
// (low four bits).
BOOL IsInMarketList(const StockEntry* pEntry);
