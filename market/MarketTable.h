// MarketTable: one market type's exchange header, sub-markets, stock array
// and text indexes. Fields 1 to 8 (6272 bytes) are the block of the
// stock-list file; the first five (32 bytes) are the table header.
// Tables are owned by the program-wide MarketTableMap; read and change them
// under CMarketTablesLock.
#pragma once
#include "fw/afx.h"
#include "fw/afxcoll.h"
#include "market/MarketBlock.h"
#include "base/StockEntry.h"
#include "market/TextIndexTable.h"

enum : WORD
{
    TEXT_SEARCH_CODE   = 0x01,
    TEXT_SEARCH_NAME   = 0x02,
    TEXT_SEARCH_PINYIN = 0x04,
    TEXT_SEARCH_NO_DEFAULT = 0x10,   // FindStock: no default entry when absent
};
enum : WORD { STOCK_NOT_FOUND = 0xFFFF };

#pragma pack(push, 1)
class MarketTable
{
public:
    enum { HEADER_SIZE = 32, FILE_BLOCK_SIZE = 6272, SUB_MARKET_NAME_SIZE = 20 };

    MarketTable();
    ~MarketTable();

    // The index of the entry of a text, or STOCK_NOT_FOUND. Flags: code,
    // name, pinyin; the highest chooses the index, the text is cut to the
    // largest of their lengths (6, 32, 4) and tried lower case, lower case
    // right-trimmed, upper case trimmed and trimmed at both ends.
    WORD FindText(LPCSTR lpszText, WORD wMarketType, int nFlags) const;

    int GetStockCount() const;
    StockEntry* GetStockAt(int nIndex) const;

    // Copies the header and sub-market records of a market block of
    // nLength bytes. Returns the offset of the block's stock count
    // (32 + 80 x the sub-market count as sent), or 0 when the block is too
    // short for its header and records.
    int SetHeader(const void* pBlock, int nLength);
    // Re-makes the 60 sub-market name copies from the records: cut at 19,
    // trimmed, at most 18 characters; empty names leave their copy.
    void RemakeSubMarketNames();

    // Empties the three text indexes (the entries stay).
    void ClearIndexes();
    // Frees every entry and the array, empties the indexes and frees the
    // blocks of the auxiliary block map.
    void ClearStocks();
    // Re-creates the indexes for nTotal entries and grows the array with
    // blank entries to at least nTotal.
    void ResizeStocks(int nTotal);
    // Enters an index cell under the code; under the name and the pinyin
    // initials only when the code was new.
    void AddToIndexes(LPCSTR lpszCode, LPCSTR lpszName, LPCSTR lpszPinyin, int nIndex);
    // Enters a stock of the array under its code, name and initials.
    void AddEntryToIndexes(const StockEntry* pEntry, int nIndex);
    // Puts the entries of newEntries (nCount, contents only) in front of the
    // array: each takes the old entry of its key, else a blank one, else a
    // new one; old entries not taken follow. Indexes the non-blank ones.
    void ReplaceStocks(StockEntry* const* ppNewEntries, int nCount);

    // 84 for the block table, 52 for the others.
    int GetEntryImageSize() const;
    bool IsBlockTable() const { return m_wMarketType == 0x1400; }

    // Fields 1-5: the header.
    char m_szName[20];
    WORD m_wHeadType;
    long m_lCrc;
    long m_lDate;
    short m_nSubMarketCount;
    // Fields 6-8.
    SubMarketInfo m_subMarkets[MAX_SUB_MARKETS];
    char m_szSubMarketNames[MAX_SUB_MARKETS][SUB_MARKET_NAME_SIZE];
    long m_lCommandIds[MAX_SUB_MARKETS];
    // Fields 9-17.
    WORD m_wMarketType;               // the key in the map (kind cleared)
    CPtrArray* m_pStocks;             // StockEntry*; NULL until first filled
    long m_lStockCount;
    CMapStringToString m_mapText;     // text attributes of the table
    long m_lReserved;
    CTextIndexTable m_codeIndex;      // owns the int16 index cells
    CTextIndexTable m_nameIndex;      // shares them
    CTextIndexTable m_pinyinIndex;    // shares them
    CMapStringToPtr m_mapBlocks;      // heap blocks freed with the stocks

private:
    MarketTable(const MarketTable&) = delete;
    MarketTable& operator=(const MarketTable&) = delete;
};
#pragma pack(pop)
STATIC_ASSERT_SIZE32(sizeof(MarketTable) == 6381, "the market table's layout");
static_assert(offsetof(MarketTable, m_wMarketType) == MarketTable::FILE_BLOCK_SIZE, "file block");
