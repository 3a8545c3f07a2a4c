#include "base/DragData.h"

DragDataParam* GetDragData()
{
    static DragDataParam s_dragData;
    return &s_dragData;
}

void SetDragDataText(const char* lpszText)
{
    GetDragData()->SetText(lpszText);
}

// Only the key (and the stock record that went with the old key) changes:
// the text of the block stays.
void SetDragDataCode(const StockKey* pKey)
{
    DragDataParam* pData = GetDragData();
    pData->record = StockInfoRecord();
    if (pKey != NULL)
        pData->key = *pKey;
    else
        memset(&pData->key, 0, sizeof(pData->key));
}

DragDataParam* CopyDragData(DragDataParam* pSource)
{
    DragDataParam* pData = GetDragData();
    if (pSource == NULL)
    {
        pData->Clear();
        return NULL;
    }
    pData->CopyFrom(pSource);
    return pSource;
}
