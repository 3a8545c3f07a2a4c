// The program-wide drag-data block: the DragDataParam that the keyboard
// wizard's choice and dragged securities travel in ("Compile Drag Data").
#pragma once
#include "base/DragDataParam.h"

// The one block; its kind starts at -1 and is never changed here.
DragDataParam* GetDragData();

// Copies at most 255 characters of the text (null: empty) into the block;
// the block's record is cleared.
void SetDragDataText(const char* lpszText);
// Sets the block's stock key (null: an empty key); the record is cleared.
void SetDragDataCode(const StockKey* pKey);
// Copies text, stock key and stock record of the source into the block, or
// clears them for null; returns the source.
DragDataParam* CopyDragData(DragDataParam* pSource);
