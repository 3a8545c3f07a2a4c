/*
 * Fills the display settings' formula table at start-up and registers the routine that saves it
 * again. The writer is set before the load and looks the table up at each call instead of keeping
 * a pointer. Without a table nothing is registered or loaded, and the result is 0.
 */
#include "app/ProgramFormulas.h"
#include "app/Resource.h"
#include "base/FormulaLookups.h"
#include "base/PublicData.h"
#include "base/ZizeDavDll.h"
#include "formula/FormulaTableArchive.h"
#include "formula/FormulaNameTables.h"
#include "formula/FormulaTextFile.h"
#include "fw/afxwin.h"

namespace {

// The formula table written back to the compiled-formula file.
int WriteProgramFormulas()
{
    CFormulaTable* pTable = GetDisplaySettings()->GetFormulaTables(FORMULA_TABLE_FORMULAS);
    return pTable != NULL ? SerializeFormulaTable(TRUE, pTable) : 0;
}

} // namespace

int InstallProgramFormulas()
{
    CFormulaTable* pTable = GetDisplaySettings()->GetFormulaTables(FORMULA_TABLE_FORMULAS);
    if (pTable == NULL)
        return 0;
    SetFormulaFileWriter(&WriteProgramFormulas);
    const char* pText = NULL;
    int nLength = 0;
    HINSTANCE hInstance = AfxGetInstanceHandle();
    HRSRC hResource = ::FindResourceA(hInstance, MAKEINTRESOURCEA(IDR_PROGRAM_FORMULAS), (LPCSTR)RT_RCDATA);
    HGLOBAL hData = hResource != NULL ? ::LoadResource(hInstance, hResource) : NULL;
    // If the resource is missing, the text stays NULL with length 0, and the installation still
    // runs.
    if (hData != NULL)
    {
        pText = (const char*)::LockResource(hData);
        // Resource data has no terminating zero, so the length goes along with the pointer.
        nLength = (int)::SizeofResource(hInstance, hResource);
    }
    return InstallFormulaTable(pTable, pText, nLength, CP_UTF8, NULL, &UpdateBottomIndicatorList);
}
