// Readers of block files for the local data, the formula data source and
// the information tables: a block's keys or its stocks, whether a block
// holds a security, the blocks that hold it and the stocks of the first.
//
// Block names go through CleanBlockName (a name that could leave the block
// folder reads as nothing) and files through CBlockFile. The stock readers
// turn a file of the old format (the 16-bit 165, two bytes, then 12-byte
// records {16-bit market type, 6 code characters, 4 bytes}) into the
// current one on the spot, written whole through a temporary file: each
// record becomes the key of the security its code names in any market, or
// its own market type and code when no table lists it, so no code is lost.
// A key the stock tables lack is passed over by the stock readers (it is
// no stock of the block), as the display settings' block reader does.
#pragma once
#include "fw/afx.h"
#include "fw/afxcoll.h"
#include "base/StockKey.h"
#include <vector>

class GlobalBlock;

enum
{
    OLD_BLOCK_FILE_MAGIC = 165,
    OLD_BLOCK_RECORD = 12,
};

// The keys of a current block file copied into the memory block (which is
// replaced); their number, 0 for a missing, empty, old or damaged file or
// one without keys. The file is never converted here.
int ReadBlockKeys(GlobalBlock& block, LPCSTR lpszName);
// Appends the block's stocks to the array (when given); their number.
int ReadBlockStocks(CPtrArray* pStocks, LPCSTR lpszName);
// With bFind: 1 when the block holds the key (all 8 bytes), else 0.
// Otherwise as ReadBlockStocks, also appending each stock's name and code
// to the lists given.
int ReadBlockStocksEx(CPtrArray* pStocks, LPCSTR lpszName, BOOL bFind, const StockKey* pKey,
                      CStringArray* pNames, CStringArray* pCodes);
// The keys that the stock readers take from a block file of these bytes: a
// current file's keys, or an old file's records converted (*pbOld then
// true: the readers write the file anew with these keys); false when the
// bytes read as nothing (empty, damaged or foreign).
bool BlockKeysForStocks(const BYTE* pData, size_t nSize, std::vector<StockKey>& keys, bool* pbOld);
// The stocks of those keys as ReadBlockStocksEx gives them.
int ListBlockStocks(const std::vector<StockKey>& keys, CPtrArray* pStocks, BOOL bFind, const StockKey* pKey,
                    CStringArray* pNames, CStringArray* pCodes);
// Appends the names of the blocks that hold the key: with a category, of
// that section of block.def, then of UsrDefblock.def; without, every
// "<name>.blk" file of the block folder but 条件选股 (a folder or a name
// with more dots is no block). The size of the list.
int FindBlocksContainingStock(const StockKey& key, CStringArray& arrNames, LPCSTR lpszCategory);
// The stocks of the first block that holds the key, in an array kept for
// the run (emptied by the next call); NULL when no block holds it.
CPtrArray* GetFirstBlockStocksContaining(LPCSTR lpszCategory, const StockKey* pKey);
