// The block dialogs seen from the page frame: they live in a library above
// the frame, which reaches them through this hook; the program fills it at
// start-up. Without it the commands go on to the frame's other handlers.
#pragma once
#include "fw/afxwin.h"

class CKqChildFrame;
struct StockInfoRecord;

// Menu commands of the block dialogs.
enum
{
    ID_BLOCK_ADD_TO = 29998,       // "加入到板块...\tCtrl+Z"
    ID_BLOCK_SETTINGS = 30023,     // "设置自选(&B)..."
    ID_BLOCK_ARITHMETIC = 29810,   // "板块组合计算(&U)..."
    ID_BLOCK_OWNERS = 30045,       // "所属板块...\tCtrl+R"
    ID_SELECT_STOCK = 29878,       // "选择股票...\tCtrl+S"
    ID_OVERLAY_STOCK = 29879,      // "叠加股票"
    ID_BLOCK_BATCH_ADD = 30039,    // "批量加入板块..."
};

// Runs the command's dialog for the frame; FALSE when it is not a block
// command.
typedef BOOL (*RunBlockCommandFn)(CKqChildFrame* pFrame, UINT nID);
extern RunBlockCommandFn g_pfnRunBlockCommand;

// The stock-selection dialog over the frame in the mode (the dialog's mode
// word), filling the record on OK: the dialog's result (IDOK after a
// choice). Without it nothing can be chosen.
typedef int (*PickStockRecordFn)(CKqChildFrame* pFrame, StockInfoRecord* pRecord, WORD wMode);
extern PickStockRecordFn g_pfnPickStockRecord;
