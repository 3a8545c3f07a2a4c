// The block market (market type 0x1400): every block as a pseudo-stock
// "BK0001", "BK0002", ... (the number modulo 10000) whose long name is the
// block name, in the order of the block-file list (the watch list first).
// Built when the first page frame initialises the program data (not
// forced) and, forced, after the blocks were reloaded or replaced.
#pragma once
#include "fw/afx.h"

class MarketTable;

// Title of the block market's quote table (sub-market name 0).
#define BLOCK_MARKET_TITLE "热门板块报价表"

// 1 when the block market exists and was kept, completed or rebuilt; 0 when
// it does not exist or no block could be entered. Not forced, a table whose
// date equals block.def's modification date is only completed with new user
// blocks (AddUserBlockStocks); another date empties it first.
int BuildBlockStocks(bool bForce);
// Appends the user blocks that the table does not hold yet, numbered on
// from the table's count; true when blocks were added.
bool AddUserBlockStocks(MarketTable* pBlockMarket);
