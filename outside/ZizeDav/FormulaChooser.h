// The formula chooser of the stand-in (operation 2049) and its compile
// service ("Compile Drag Data" through PimOnMessage). Having no formula
// engine of its own, the stand-in works with routines the program hands it
// after loading: the formula of a name, the names in the program's order
// and the compiler of a formula text into a formula object.
#pragma once
#include <windows.h>
#include <string>
#include <utility>
#include <vector>

// The program's routines (all WINAPI): the formula object of a name or
// null; the name at an index into the buffer (0 past the last); nonzero
// when the text was compiled into the formula object.
typedef void*(WINAPI* ZdLookupFormulaFn)(const char* pszName);
typedef int(WINAPI* ZdFormulaNameFn)(int nIndex, char* pszBuffer, int nSize);
typedef int(WINAPI* ZdCompileFormulaFn)(const char* pszText, void* pFormula);

void SetProgramRoutines(ZdLookupFormulaFn pfnLookup, ZdFormulaNameFn pfnName, ZdCompileFormulaFn pfnCompile);
// The program's compiler as the program handed it (null before).
ZdCompileFormulaFn ProgramCompileRoutine();

// The chosen formula object, or null: a scripted answer when a test gave
// one, else a modal list of the program's formula names over the owner.
void* ChooseFormula(HWND hOwner);
// The next chooser answers with this formula of the program (null: as if
// the user cancelled) without showing a window.
void ScriptFormulaChoice(void* pFormula);

// A name and the program's formula object of that name.
typedef std::pair<std::string, void*> ZdListedFormula;
// A modal list of the formulas, captioned so, over the owner (disabled
// meanwhile); the chosen formula, or null when the user cancelled.
void* ChooseFromFormulas(HWND hOwner, const char* pszCaption, const std::vector<ZdListedFormula>& formulas);

// Compiles the text of the library's dialect (FormulaDialect.h) into the
// formula with the program's compiler; 0 without one.
int CompileFormula(const char* pszText, void* pFormula);
// The last text given to CompileFormula, as it was given ("" before any).
const char* LastCompiledText();

// The program's routine that writes the name of one of its formula
// objects into the buffer (nonzero when it did), and the name it gives ("",
// without the routine).
typedef int(WINAPI* ZdNameOfFormulaFn)(void* pFormula, char* pszBuffer, int nSize);
void SetNameOfFormulaRoutine(ZdNameOfFormulaFn pfnNameOf);
void FormulaNameOf(void* pFormula, char* pszBuffer, int nSize);
