// The exports of the stand-in formula-management library.
#include "WizardPopup.h"
#include "FormulaWindows.h"
#include "FormulaTree.h"
#include "FormulaChooser.h"
#include "FormulaManager.h"
#include "IndicatorChooser.h"
#include <string>

namespace {

long s_lColorValue = 0;
// What the program told the library (for tests): "4106 <formula name>" per
// changed frequent indicator, "8192" for the closing notification.
std::string s_strNotices;
void* s_pColors = NULL;

} // namespace

extern "C" {

// Mode 0x500: the market-range list (param the ranges, data1 their count).
// Mode 5 with code 0x600: the keyboard wizard at the placement (owner) with
// the typed text (param). Mode 0 with 0x900, 0x910, 0x920, 0x930: the
// selection window; with 0x721, 0x731: the indicator chooser (no window);
// with 1024: a tree of formula names, a child of the owner (a window handle);
// with 0x401: the finance formula tree, a visible child of the owner; with
// 0x0701, 0x0704, 0x0708, 0x070E, 0x0711: the indicator choosers
// (IndicatorChooser.h), modal, no window returned.
// 0x100, 0x200, 0x300 (a chart pane's formula, param, to edit, explain or
// set): the formula manager over the owner (a window handle) with that
// formula chosen, with 0xF00 (a new formula) the manager.
// Mode 2049: the formula chooser; the chosen formula object goes to the
// message's first result pointer (null when nothing was chosen).
// Code 0x500 of another mode (a page hot key) and every other operation:
// null.
HWND WINAPI PimOpenExpress(int nMode, WizMessage* pMessage)
{
    if (pMessage == NULL)
        return NULL;
    if (nMode == 0x500)
    {
        int nCount = (int)(INT_PTR)pMessage->pData1;
        SetWizardRanges((const WizRange*)pMessage->pParam, nCount);
        return NULL;
    }
    if (nMode == 2049)
    {
        // the owner is the asking window's handle
        pMessage->pData1 = ChooseFormula((HWND)pMessage->pOwner);
        return NULL;
    }
    if (nMode == 5 && pMessage->wCode == 0x600)
        return OpenWizardPopup((const WizPlacement*)pMessage->pOwner, (const char*)pMessage->pParam);
    if (nMode == 0 && pMessage->wCode == 8192)
    {
        s_strNotices += "8192\n";
        return NULL;
    }
    if (nMode == 0)
    {
        switch (pMessage->wCode)
        {
        case 0x900:
        case 0x910:
        case 0x920:
        case 0x930:
            return OpenSelectionWindow(pMessage->wCode);
        case ZD_FORMULA_TREE_CODE:
            return OpenFormulaTree((HWND)pMessage->pOwner);
        case ZD_FINANCE_TREE_CODE:
            return OpenFinanceFormulaTree((HWND)pMessage->pOwner);
        case 0x721:
        case 0x731:
            OpenIndicatorChooser(pMessage->wCode);
            return NULL;
        case 0x100:
        case 0x200:
        case 0x300:
        case 0xF00:
            // A chart pane's formula: its text (usage, parameters, the
            // formula itself) in the manager; quick new: the manager.
            return OpenFormulaManagerAt((HWND)pMessage->pOwner, pMessage->wCode == 0xF00 ? NULL : pMessage->pParam);
        default:
            if (IsIndicatorChooser(pMessage->wCode))
                RunIndicatorChooser(pMessage->wCode, pMessage->pParam, (DWORD)(UINT_PTR)pMessage->pData1);
            break;
        }
    }
    return NULL;
}

// Mode 2 keeps the main window; mode 0 shows the formula manager over the
// window's top-level window (1 when shown).
int WINAPI PimOpenCompile(HWND hWnd, int /*nReserved*/, int nMode)
{
    if (nMode == 2)
    {
        SetFormulaMainWindow(hWnd);
        return 1;
    }
    if (nMode == 0)
        return OpenFormulaManager(hWnd) != NULL ? 1 : 0;
    return 0;
}

void WINAPI PimCloseCompile(int /*nValue*/)
{
    CloseWizardPopup();
    CloseSelectionWindow();
    CloseFormulaManager();
}

// "Compile Drag Data" (the registered message's id): the text (wParam, an
// address) compiled into the formula object (lParam); nonzero on success.
// Any other message: 0.
int WINAPI PimOnMessage(UINT nMessage, WPARAM wParam, LPARAM lParam)
{
    static const UINT s_nCompile = RegisterWindowMessageA("Compile Drag Data");
    if (nMessage != s_nCompile)
        return 0;
    // code 4106: the formula's frequent-indicator mark changed
    if (wParam == 4106)
    {
        char szName[128] = "";
        FormulaNameOf((void*)lParam, szName, (int)sizeof(szName));
        s_strNotices += std::string("4106 ") + szName + "\n";
        return 1;
    }
    return CompileFormula((const char*)wParam, (void*)lParam);
}

void WINAPI SetControlColor(long lValue, void* pColors)
{
    s_lColorValue = lValue;
    s_pColors = pColors;
}

int WINAPI KqShowExpression(int /*nValue*/)
{
    return 0;
}

int WINAPI KqFindExpression(const char* pszName)
{
    return FindTechnicalFormula(pszName);
}

// For tests only: the next wizard opening sends this choice at once.
void WINAPI ZizeDavScriptChoice(int nCode, const char* pszText, WORD wMarket, const char* pszCode)
{
    ScriptWizardChoice(nCode, pszText, wMarket, pszCode);
}

// For tests only: the next selection window sends this request (the
// program's own request block) with the code; null forgets it.
void WINAPI ZizeDavScriptSelection(UINT nCode, void* pRequest)
{
    ScriptSelection(nCode, pRequest);
}

// For tests only: the next indicator chooser answers with this formula (the
// program's own object of the name the test picked); null forgets it.
void WINAPI ZizeDavScriptIndicator(void* pFormula)
{
    ScriptIndicator(pFormula);
}

// Not an export of the real library: the program hands the stand-in its
// formula lookup, name list and compiler once it has loaded it.
void WINAPI ZizeDavSetProgramRoutines(ZdLookupFormulaFn pfnLookup, ZdFormulaNameFn pfnName,
                                      ZdCompileFormulaFn pfnCompile)
{
    SetProgramRoutines(pfnLookup, pfnName, pfnCompile);
}

// For tests only: the next formula chooser answers with this formula (the
// program's own object; null: cancelled) without a window.
void WINAPI ZizeDavScriptFormula(void* pFormula)
{
    ScriptFormulaChoice(pFormula);
}

// Not an export of the real library: the program's routine that names its
// formula objects, for the notices below.
void WINAPI ZizeDavSetNameRoutine(ZdNameOfFormulaFn pfnNameOf)
{
    SetNameOfFormulaRoutine(pfnNameOf);
}

// Not an export of the real library: the program's routines that give a
// formula file's formulas with their kinds, names and texts and write the
// file, for the manager.
void WINAPI ZizeDavSetManagerRoutines(ZdFormulaAtFn pfnFormulaAt, ZdFormulaInfoFn pfnInfo, ZdSaveFormulasFn pfnSave)
{
    SetManagerRoutines(pfnFormulaAt, pfnInfo, pfnSave);
}

// For tests only: what the program told the library since the last call,
// a line per notice; the log starts again empty.
const char* WINAPI ZizeDavTakeNotices()
{
    static std::string s_strTaken;
    s_strTaken = s_strNotices;
    s_strNotices.clear();
    return s_strTaken.c_str();
}

// For tests only: the last formula text the program asked to compile, as
// the program gave it.
const char* WINAPI ZizeDavLastCompiledText()
{
    return LastCompiledText();
}

} // extern "C"
