// StockEntry: the record of one security in the stock arrays of the market
// tables: key, name, pinyin initials and two values of the server's code list.
#pragma once
#include "fw/afx.h"
#include "base/StockKey.h"

#pragma pack(push, 1)
class StockEntry
{
public:
    StockEntry();
    virtual ~StockEntry();

    // The 16 name bytes up to the first NUL, trimmed at both ends.
    virtual CString GetName() const;
    // Copies key, name, pinyin initials and both values; nothing for NULL.
    virtual void CopyFrom(const StockEntry* pOther);
    // int16 market type, code, trimmed name, pinyin initials, int32 values.
    virtual void Serialize(CArchive& ar);

    // The pinyin-initials field up to its first NUL.
    CString GetPinyinInitials() const;
    // The code up to its first NUL (at most six characters).
    CString GetCode() const;
    // Market type 0, no code, name or initials, zero values.
    void MakeBlank();
    bool IsBlank() const { return m_key.wMarketType == 0; }

    // Copies a text into a fixed field: at most nSize bytes, the rest NUL.
    static void CopyTextField(char* pField, int nSize, LPCSTR lpszText);

    StockKey m_key;
    char m_szName[16];        // GBK, NUL-padded, not necessarily terminated
    char m_szPinyin[16];      // up to four 4-letter variants, NUL-padded
    long m_lRefPrice;         // first value: reference price in the price unit
    long m_lAvgVolume5;       // second value: five-day average volume, or 0
};
#pragma pack(pop)
STATIC_ASSERT_SIZE32(sizeof(StockEntry) == 52, "a stock entry's image is 52 bytes");

// The file image of an entry: the in-memory layout whose first word (the
// table pointer of the object) readers ignore.
#pragma pack(push, 1)
struct StockEntryImage
{
    DWORD dwIgnored;
    StockKey key;
    char szName[16];
    char szPinyin[16];
    long lRefPrice;
    long lAvgVolume5;
};
#pragma pack(pop)
static_assert(sizeof(StockEntryImage) == 52, "file record");

// The default entry (market type 0x1101, code 000001), filled from the
// current security when the current-stock hook is installed.
StockEntry* GetDefaultStockEntry();

// Copies the security of the active page into the entry; leaves it unchanged
// when there is none. Installed once by the display settings.
typedef void (*CurrentStockHookFn)(StockEntry* pEntry);
extern CurrentStockHookFn CurrentStockHook;
