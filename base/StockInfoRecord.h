// StockInfoRecord: the 72-byte stock record that travels in drag-data
// records and selections: two 32-bit values (the second carries a selection
// kind in bits 8 to 11), the stock key, a 32-character name (not terminated
// when full) and twelve 16-bit values.
#pragma once
#include "fw/afx.h"
#include "base/StockKey.h"

#pragma pack(push, 1)
struct StockInfoRecord
{
    long lValue;
    long lKindWord;       // bits 8-11: the selection kind
    StockKey key;
    char szName[32];
    WORD awValues[12];

    StockInfoRecord() { memset(this, 0, sizeof(*this)); }

    // The name, at most 32 characters.
    CString GetName() const
    {
        int n = 0;
        while (n < (int)sizeof(szName) && szName[n] != '\0')
            n++;
        return CString(szName, n);
    }
    int GetSelectionKind() const { return (lKindWord >> 8) & 0xF; }
};
#pragma pack(pop)
static_assert(sizeof(StockInfoRecord) == 72, "a record of fixed layout");
