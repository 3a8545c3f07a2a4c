// The condition-selection window and the indicator chooser of the stand-in.
// Neither lists formulas of its own: a test scripts the choice (the program's
// own request block or formula object, passed through as an address), and
// the window hands it back with "Compile Data" the way the program expects.
#pragma once
#include <windows.h>
#include <commctrl.h>

// "Compile Data" codes of the choices.
enum
{
    ZD_SELECT_RESULT_GRID = 37,    // to the page frame: make the result grid in this window
    ZD_FIRST_SELECTION = 29864,    // 29864-29868: a selection request
    ZD_LAST_SELECTION = 29868,
    ZD_CHANGE_INDICATOR = 29870,
    ZD_ADD_INDICATOR = 29871,
    ZD_RESULT_GRID_ID = 1001,
};

// The main window the program gave the library; choices are sent there and
// it passes them on to its active page frame.
void SetFormulaMainWindow(HWND hMain);
HWND GetFormulaMainWindow();

// Operations 0x900, 0x910, 0x920, 0x930: shows the selection window (one,
// reused) and asks the page frame for its result grid; a scripted choice
// follows once the caller's message loop runs. The window.
HWND OpenSelectionWindow(WORD wOperation);
void CloseSelectionWindow();
// The next selection window sends this request (a block laid out like the
// program's calculation request) with code nCode; a null block forgets it.
void ScriptSelection(UINT nCode, void* pRequest);

// Operations 0x721 (change) and 0x731 (add): a scripted formula goes to the
// main window as "Compile Data" 29870 or 29871, posted; null otherwise.
void OpenIndicatorChooser(WORD wOperation);
void ScriptIndicator(void* pFormula);

// Operation 1024 (mode 0): a child tree of formula names (root "公式")
// under the owner window, hidden until the owner shows it; null without an
// owner window.
HWND OpenFormulaTree(HWND hOwner);
