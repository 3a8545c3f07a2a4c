// The engine's three program-wide name tables: the formula table (formulas
// under their kind character and name), the global value table and the
// function table (built-in functions). The engine's owner installs them
// once, before the first compile; after that they are only read.
#pragma once
#include "fw/afx.h"
#include "fw/afxcoll.h"

class CFormulaTable;

enum
{
    FORMULA_TABLE_FORMULAS = 0,
    FORMULA_TABLE_GLOBALS = 1,
    FORMULA_TABLE_FUNCTIONS = 2,
};

// Takes up to three CFormulaTable pointers in the order above; fewer
// entries leave the rest as they are. Null forgets all three.
void InstallNameTables(const CPtrArray* pTables);
// Installs the display settings' three formula tables (made when the
// shared objects are registered) as the engine's tables; false, and
// nothing changed, while they are not made yet.
bool InstallProgramNameTables();
// Table n of the three, or null.
CFormulaTable* GetFormulaNameTable(int n);
