// DragDataParam: the record that travels as lParam of the registered
// message "Compile Drag Data" (wParam the choice code, 4096 for a security):
// a kind, a text, a stock key and a stock record. The sender owns it for the
// duration of the SendMessage call; it holds no heap memory.
#pragma once
#include "fw/afx.h"
#include "base/StockKey.h"
#include "base/StockInfoRecord.h"

#pragma pack(push, 1)
struct DragDataParam
{
    long lKind;            // -1 when empty
    char szText[256];      // at most 255 characters and a terminating zero
    StockKey key;
    StockInfoRecord record;

    DragDataParam() : lKind(-1)
    {
        szText[0] = '\0';
        memset(&key, 0, sizeof(key));
    }
    // Empties text, key and record; the kind stays.
    void Clear()
    {
        memset(szText, 0, sizeof(szText));
        memset(&key, 0, sizeof(key));
        record = StockInfoRecord();
    }
    // Clears the record and copies at most 255 characters of the text.
    void SetText(LPCSTR lpszText)
    {
        record = StockInfoRecord();
        memset(szText, 0, sizeof(szText));
        if (lpszText != NULL)
            strncpy(szText, lpszText, sizeof(szText) - 1);
    }
    // Clears the record and copies the key (a null key leaves it empty).
    void SetCode(const StockKey* pKey)
    {
        record = StockInfoRecord();
        if (pKey != NULL)
            key = *pKey;
        else
            memset(&key, 0, sizeof(key));
    }
    bool IsEmpty() const
    {
        if (szText[0] != '\0' || key.wMarketType != 0)
            return false;
        for (int i = 0; i < 6; i++)
            if (key.szCode[i] != '\0')
                return false;
        return true;
    }
};
#pragma pack(pop)
static_assert(sizeof(DragDataParam) == 340, "the record of the keyboard wizard");
static_assert(offsetof(DragDataParam, key) == 260 && offsetof(DragDataParam, record) == 268, "fixed layout");
