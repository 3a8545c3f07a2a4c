/*
 * Holds the three table pointers that name lookups go through, without owning the tables.
 * InstallProgramNameTables gathers them from the display settings, fills the function table if it
 * is empty and hands them to InstallNameTables, which takes a new name stamp on each call, also
 * when it forgets the tables.
 */
#include "formula/FormulaNameTables.h"
#include "base/FormulaNameStamp.h"
#include "base/FormulaTable.h"
#include "base/PublicData.h"
#include "formula/FormulaFunctionTable.h"

namespace {

CFormulaTable* g_apTables[3] = {NULL, NULL, NULL};

} // namespace

void InstallNameTables(const CPtrArray* pTables)
{
    // Names may find other entries from now on.
    TakeFormulaNameStamp();
    if (pTables == NULL)
    {
        for (CFormulaTable*& pTable : g_apTables)
            pTable = NULL;
        return;
    }
    for (INT_PTR i = 0; i < pTables->GetSize() && i < 3; i++)
        g_apTables[i] = (CFormulaTable*)pTables->GetAt(i);
}

CFormulaTable* GetFormulaNameTable(int n)
{
    return n >= 0 && n < 3 ? g_apTables[n] : NULL;
}

bool InstallProgramNameTables()
{
    CPublicData* pData = GetDisplaySettings();
    CPtrArray tables;
    for (int i = 0; i < 3; i++)
    {
        // A missing table ends the attempt before anything is registered or installed, so a later
        // call can simply try again.
        if (pData->GetFormulaTables(i) == NULL)
            return false;
        tables.Add(pData->GetFormulaTables(i));
    }
    // The built-ins go into the function table once, before the first compile.
    CFormulaTable* pFunctions = pData->GetFormulaTables(FORMULA_TABLE_FUNCTIONS);
    if (pFunctions->GetOrderedCount() == 0)
        RegisterFormulaFunctions(pFunctions);
    // The pointers are copied out, so the local array may end with this method.
    InstallNameTables(&tables);
    return true;
}
