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
    // Copies at most 32 characters of the text into the name (no
    // terminator when the text has 32 characters or more).
    void SetName(LPCSTR lpszName)
    {
        memset(szName, 0, sizeof(szName));
        for (int i = 0; lpszName != NULL && i < (int)sizeof(szName) && lpszName[i] != '\0'; i++)
            szName[i] = lpszName[i];
    }
    // The code of the key: at most six characters, cut at the first NUL.
    CString GetCode() const
    {
        char szCode[7];
        return CString(StockCodeText(key, szCode));
    }
    // Copies all 72 bytes; nothing for null.
    void CopyFrom(const StockInfoRecord* pFrom)
    {
        if (pFrom != NULL && pFrom != this)
            memcpy(this, pFrom, sizeof(*this));
    }

    // Archive form: int32 value, int32 kind word, int16 market type, the
    // code as a text, the 32 name bytes and, for versions above 0, the
    // twelve 16-bit values (base/StockInfoRecordArchive.cpp).
    void Serialize(CArchive& ar, int nVersion = 1);
};
#pragma pack(pop)
static_assert(sizeof(StockInfoRecord) == 72, "a record of fixed layout");
