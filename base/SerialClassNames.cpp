/*
 * Keeps the fixed list of class names and answers lookups in it by a linear, exact comparison.
 */
#include "base/SerialClassNames.h"

namespace {
const char* const s_aNames[] = {
    "CKqBase", "CKqDrawObj", "CKqMinuteFigure", "CKqGraphicFinanceFigure", "CDrawList", "CDrawRTable",
    "CDrawTitle", "CDrawGannBase", "CDrawGannSquare", "CDrawGannHexagon", "CDrawTechKLine", "CDrawTVolume",
    "CDrawTStockTrend", "CDrawTStarField", "CCutBase", "CCutGannAnalysis", "CCutMajorIndexADLBBI",
    "CCutMajorIndexTrend", "CCutMulIndex", "CCutRBottom", "CCutRMainManager", "CCutSHSZIndex",
    "CCutStarField", "CCutStockTrend", "CCutTechAnalysis", "CTechAnalysisObj", "CTechAnalysisKLine",
    "CTechAnalysisMIKE", "AllindicatorSave", "CKqPalColorCellObj", "CKqPalDropColorPaletteControl",
};
// Adding or removing a name stops the build until this count is changed too.
static_assert(_countof(s_aNames) == 31, "the serialisable classes");
} // namespace

// The array is static and stays owned here; callers must not free it. A null pnCount is allowed.
const char* const* GetSerialClassNames(int* pnCount)
{
    if (pnCount != NULL)
        *pnCount = (int)_countof(s_aNames);
    return s_aNames;
}

// Null gives FALSE; "ckqbase" does not match "CKqBase".
BOOL IsSerialClassName(LPCSTR lpszClassName)
{
    if (lpszClassName == NULL)
        return FALSE;
    for (const char* pszName : s_aNames)
        if (strcmp(pszName, lpszClassName) == 0)
            return TRUE;
    return FALSE;
}
