// The stock-list files InitDat\<type>.int (type in decimal): int32 version
// 1000, the 6272-byte block of table fields 1-8, int32 entry count, one
// entry image per entry (52 bytes, 84 in the block table); and the stale
// check of the intraday cache FenshiDat\<type>.fen.
#pragma once
#include "fw/afx.h"

class MarketTable;

enum { STOCK_LIST_FILE_VERSION = 1000, INTRADAY_FILE_MAGIC = 12344321 };

// The path of a table's stock-list file in a folder (NULL: InitDat\).
CString GetStockListFilePath(WORD wMarketType, LPCSTR lpszFolder = NULL);
// Loads every "*.int" of the folder (NULL or empty: InitDat\), numbers the
// sub-markets and adds the "all" groups.
void ReadStockByFile(LPCSTR lpszFolder = NULL);
// 1 when the table was loaded; a file too short or of another version is
// emptied and gives 0. Counts are checked against the file's length.
int LoadMarketTableFile(MarketTable* pTable, LPCSTR lpszFolder = NULL);
// The same from an open file (a memory file too), which a damaged content
// empties.
int ReadMarketTableFile(MarketTable* pTable, CFile& file);
// Writes the file anew; 1 when written.
int SaveMarketTableFile(MarketTable* pTable, LPCSTR lpszFolder = NULL);
int SaveMarketTableFileOfType(WORD wMarketType);
// Deletes FenshiDat\<type>.fen when its date is not the table's date.
void RemoveStaleIntradayFile(MarketTable* pTable);
