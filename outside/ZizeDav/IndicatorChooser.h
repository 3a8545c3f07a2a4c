// The indicator choosers of the page frame's chart commands: 选择指标
// (operations 0x0701 and 0x0711; with the flag 0x10000000 of the message's
// first data field the finance indicators), 交易系统指示 (0x0704), 五彩K线指示
// (0x0708) and 系统指示 (0x070E, both). Each lists the formulas of those
// kinds of the program's formula file, captioned with the operation's text;
// the chosen one goes to the program's main window with "Compile Drag Data"
// 4098 (the formula for the chart), which the program hands to its active
// page frame.
#pragma once
#include <windows.h>

enum
{
    ZD_FINANCE_FORMULAS = 0x10000000,   // the message's flag: finance indicators
    ZD_DRAG_FORMULA = 4098,             // "Compile Drag Data": a formula for the chart
};

// Whether the operation is one of the choosers.
bool IsIndicatorChooser(WORD wOperation);
// Shows the chooser of the operation (the caption the program's text, a
// CString of the program, else the operation's own) over the main window
// and hands the choice on; the formula chosen, or null.
void* RunIndicatorChooser(WORD wOperation, const void* pProgramText, DWORD dwFlags);
