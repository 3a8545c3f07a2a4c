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

void SetDragDataCode(const StockKey* pKey)
{
    GetDragData()->SetCode(pKey);
}

DragDataParam* CopyDragData(DragDataParam* pSource)
{
    DragDataParam* pData = GetDragData();
    if (pSource == NULL)
    {
        pData->Clear();
        return NULL;
    }
    if (pSource != pData)
    {
        memcpy(pData->szText, pSource->szText, sizeof(pData->szText));
        pData->szText[sizeof(pData->szText) - 1] = '\0';
        pData->key = pSource->key;
        pData->record = pSource->record;
    }
    return pSource;
}
