// The formula manager of the stand-in (PimOpenCompile from the page frame's
// 公式管理): one window, owned by the program's main window, that lists the
// formulas of the program's formula file by group (技术指标, 条件选股, 交易系统, 五彩K线, 其他),
// shows the text of the chosen one and changes it: 保存 compiles the edited
// text with the program's compiler into the program's formula and has the
// program write its formula file; a text with errors is refused and the
// formula compiled back from its old text.
#pragma once
#include <windows.h>
#include <string>
#include <vector>

// The program's routines for the manager (WINAPI): the formula at an index
// of its formula file's table (null past the last); a formula's kind (1
// technical, 2 screening, 4 trading system, 8 colour K-line), style, name
// and text into the buffers (nonzero when it is a formula); the formula
// file written (nonzero when written).
typedef void*(WINAPI* ZdFormulaAtFn)(int nIndex);
typedef int(WINAPI* ZdFormulaInfoFn)(void* pFormula, int* pKind, int* pStyle, char* pszName, int nNameSize,
                                     char* pszText, int nTextSize);
typedef int(WINAPI* ZdSaveFormulasFn)();

void SetManagerRoutines(ZdFormulaAtFn pfnFormulaAt, ZdFormulaInfoFn pfnInfo, ZdSaveFormulasFn pfnSave);

// One formula of the program's formula file: its name, kind, style and the
// program's object.
struct ZdFileFormula
{
    std::string strName;
    int nKind;
    int nStyle;
    void* pFormula;
};
// The formulas of the program's formula file in the manager's order
// (empty without the program's routines).
std::vector<ZdFileFormula> ProgramFileFormulas();

// Shows the manager (made on first use, then brought to the front) over the
// top-level window of hWnd; the manager's window, or NULL without the
// program's routines.
HWND OpenFormulaManager(HWND hWnd);
// The same with the formula (a pointer of the formula-at routine) chosen in
// its tree, so that its text shows.
HWND OpenFormulaManagerAt(HWND hWnd, void* pFormula);
void CloseFormulaManager();
