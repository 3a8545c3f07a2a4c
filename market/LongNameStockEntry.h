// LongNameStockEntry: the 84-byte entry of the block market (market type
// 0x1400): a stock entry whose name is a 32-byte long name (a block name);
// the 16-byte name field stays empty.
#pragma once
#include "base/StockEntry.h"

#pragma pack(push, 1)
class LongNameStockEntry : public StockEntry
{
public:
    LongNameStockEntry();

    // The long name up to its first NUL (at most 32 characters), trimmed.
    virtual CString GetName() const;
    // Also copies the long name when the other entry has one.
    virtual void CopyFrom(const StockEntry* pOther);
    // The stock entry's fields, then the long name as one more string (its
    // first 32 bytes on loading). A load that fails with an archive
    // exception leaves the entry unchanged.
    virtual void Serialize(CArchive& ar);

    // Sets the long name: at most 32 bytes, cut before a double-byte
    // character that would not fit whole.
    void SetLongName(LPCSTR lpszName);

    char m_szLongName[32];
};
#pragma pack(pop)
STATIC_ASSERT_SIZE32(sizeof(LongNameStockEntry) == 84, "a block entry's image is 84 bytes");
