// What the block dialogs hand to the active page frame and ask of its active
// page view: the block-change notice, a chosen security, a block's quotes,
// the page view and its current security.
#pragma once
#include "fw/afxwin.h"
#include "base/StockKey.h"
#include "base/RegisteredMessages.h"

class StockEntry;

// The page frame's registered-message codes used by the block dialogs
// (a chosen security travels with DRAG_CODE_STOCK).
enum
{
    BLOCKS_CHANGED_CODE = 2,       // "DOWNLOAD_KQ_MESSAGE": rebuild the block securities
    DRAG_CODE_BLOCK_QUOTES = 4101, // "Compile Drag Data": the quote board of the block
    COMPILE_DATA_BLOCK_CHOICE = 2, // "Compile Data": lParam a CString* block name
};

// "DOWNLOAD_KQ_MESSAGE" wParam 2 to the active page frame; FALSE without one.
BOOL NotifyFrameBlocksChanged();
// The security's key to the active page frame as a keyboard-wizard choice;
// FALSE without a frame.
BOOL SendStockChoiceToFrame(const StockKey& key);
// The block name to the active page frame for its quote board.
BOOL SendBlockQuotesToFrame(LPCSTR lpszBlock);
// The active page frame's active page view, or null.
CWnd* GetActiveFramePageView();
// The current security of that page view, or null.
StockEntry* GetActiveFramePageStock();
