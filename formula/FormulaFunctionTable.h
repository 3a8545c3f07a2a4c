// The built-in function table: the 188 names of the formula language, each
// a CFunExpresion with its id, declared argument count and implementation,
// in registration order. The table owns its entries.
#pragma once

class CFormulaTable;

// Adds the 188 entries in registration order; a name already present is
// replaced (its old entry deleted), so a second registration leaves 188.
void RegisterFormulaFunctions(CFormulaTable* pTable);
// Deletes every entry of a function table and empties it.
void FreeFormulaFunctions(CFormulaTable* pTable);
// The number of names registered (188).
int GetFormulaFunctionCount();
