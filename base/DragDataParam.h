// DragDataParam: the record that travels as lParam of the registered
// message "Compile Drag Data" (wParam the choice code, 4096 for a security):
// a kind, a text, a stock key and a stock record. The sender owns it for the
// duration of the SendMessage call; it holds no heap memory.
#pragma once
#include "fw/afx.h"
#include "base/StockKey.h"
#include "base/StockInfoRecord.h"

// The kind of a record posted (not sent) with "Compile Drag Data": it was
// made with new, and the receiver deletes it once it has used it.
enum : long
{
    DRAG_KIND_POSTED = 0x54534F50,
};

#pragma pack(push, 1)
struct DragDataParam
{
    long lKind;            // -1 when empty
    char szText[256];      // at most 255 characters and a terminating zero
    StockKey key;
    StockInfoRecord record;

    DragDataParam() : lKind(-1)
    {
        Clear();
    }
    // Empties text, key and record; the kind stays.
    void Clear()
    {
        memset(szText, 0, sizeof(szText));
        memset(&key, 0, sizeof(key));
        record = StockInfoRecord();
    }
    // Clears the block and copies at most 255 characters of the text.
    void SetText(LPCSTR lpszText)
    {
        Clear();
        if (lpszText != NULL)
            strncpy(szText, lpszText, sizeof(szText) - 1);
    }
    // Clears the block and copies the key (a null key leaves it empty).
    void SetCode(const StockKey* pKey)
    {
        Clear();
        if (pKey != NULL)
            key = *pKey;
    }
    // Clears the block and copies the stock record when given.
    void SetRecord(const StockInfoRecord* pRecord)
    {
        Clear();
        record.CopyFrom(pRecord);
    }
    // Copies text, key and record from the other block, or clears them for
    // null; the kind stays in both cases.
    void CopyFrom(const DragDataParam* pFrom)
    {
        if (pFrom == this)
            return;
        if (pFrom == NULL)
        {
            Clear();
            return;
        }
        memcpy(szText, pFrom->szText, sizeof(szText));
        szText[sizeof(szText) - 1] = '\0';
        key = pFrom->key;
        record = pFrom->record;
    }
    bool HasText() const { return szText[0] != '\0'; }
    // The keyboard wizard's shortcut entry (its text a positive number): a
    // hot key, no security.
    bool IsShortcutChoice() const { return HasText() && atoi(szText) > 0; }
    bool IsEmpty() const
    {
        return szText[0] == '\0' && key.wMarketType == 0 && key.szCode[0] == '\0';
    }
    StockKey* GetKey() { return &key; }
    // The text when there is one, else the code of the key.
    CString GetKeyText() const
    {
        if (HasText())
            return CString(szText);
        char szCode[7];
        return CString(StockCodeText(key, szCode));
    }
    // No text, a key of the Shanghai/Shenzhen class and a market type
    // (kind left out) above 0x1200.
    bool HasMarketTypeAbove1200() const
    {
        return !HasText() && MarketClassOf(key.wMarketType) == MARKET_CLASS_SHSZ &&
               MarketTypeOf(key.wMarketType) > MARKET_TYPE_SZ;
    }
};
#pragma pack(pop)
static_assert(sizeof(DragDataParam) == 340, "the record of the keyboard wizard");
static_assert(offsetof(DragDataParam, key) == 260 && offsetof(DragDataParam, record) == 268, "fixed layout");
