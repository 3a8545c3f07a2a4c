// Formula lookups, the bottom indicator list and the help texts of the
// display settings.
#include "base/PublicData.h"
#include "base/FormulaLookups.h"
#include "base/IniFile.h"
#include "base/SysPath.h"
#include "base/Expression.h"
#include "base/FormulaTable.h"
#include "base/StringTokens.h"
#include "base/Value.h"
#include "fw/WinApp.h"

namespace {

// The formula an entry of a formula table stands for, or null.
CExpression* FormulaOfEntry(CValue* pEntry)
{
    // Accepts a null entry, so callers can pass on the result of a table lookup without testing
    // it.
    return pEntry != NULL ? AsExpression(pEntry->GetObject()) : NULL;
}

// An entry that is null or holds no formula gives an empty name.
CString FormulaNameOfEntry(CValue* pEntry)
{
    CExpression* pFormula = FormulaOfEntry(pEntry);
    CString strName;
    if (pFormula != NULL)
        strName.Format("%s", (LPCSTR)pFormula->GetName());
    return strName;
}

// '&': the list rebuilt without the name (case ignored), the name last.
void MoveNameLast(const CString& strName)
{
    CWinApp* pApp = AfxGetApp();
    if (pApp == NULL)
        return;
    CString strList = pApp->GetProfileString(BOTTOM_INDICATOR_SECTION, BOTTOM_INDICATOR_KEY, "");
    CStringArray arrNames;
    if (!strList.IsEmpty())
        TokenizeString(strList, ";", arrNames);
    CString strNew;
    // Each entry equal to the name is dropped, so duplicates shrink to one, and the spelling
    // passed in replaces the stored one: "MA;KDJ;MACD;" with "kdj" becomes "MA;MACD;kdj;".
    for (INT_PTR i = 0; i < arrNames.GetSize(); i++)
    {
        if (arrNames[i].CompareNoCase(strName) != 0)
            strNew += arrNames[i] + ";";
    }
    strNew += strName + ";";
    pApp->WriteProfileString(BOTTOM_INDICATOR_SECTION, BOTTOM_INDICATOR_KEY, strNew);
}

} // namespace

// Searches only the first formula table, with the name in upper case. strName is a copy, so the
// caller's string keeps its spelling. NULL can mean no table, no such name and kind, or an entry
// without a formula.
CExpression* CPublicData::FindExpression(CString strName, int nKind)
{
    CFormulaTable* pTable = m_apFormulaTables[0];
    if (pTable == NULL)
        return NULL;
    strName.MakeUpper();
    CValue* pEntry = NULL;
    if (!pTable->LookupFormula(strName, nKind, pEntry))
        return NULL;
    return FormulaOfEntry(pEntry);
}

FormulaLineMap* CPublicData::FindExpressionVars(CString strName, int nKind)
{
    CExpression* pFormula = FindExpression(strName, nKind);
    return pFormula != NULL ? pFormula->GetParameters() : NULL;
}

CString CPublicData::GetFormulaNameAt(int n)
{
    CFormulaTable* pTable = GetFormulaTable();
    return pTable != NULL ? FormulaNameOfEntry(pTable->GetOrderedAt(n)) : CString();
}

// Positions follow the table's order. NULL is returned for an index out of range and also for an
// entry that holds no formula, so loops up to GetFormulaCount still have to test the result.
CExpression* CPublicData::GetFormulaAt(int n)
{
    CFormulaTable* pTable = GetFormulaTable();
    return pTable != NULL && n >= 0 && n < pTable->GetOrderedCount() ? FormulaOfEntry(pTable->GetOrderedAt(n)) : NULL;
}

int CPublicData::GetFormulaCount()
{
    CFormulaTable* pTable = GetFormulaTable();
    return pTable != NULL ? (int)pTable->GetOrderedCount() : 0;
}

// The returned reference is the caller's own strText, so it is valid only as long as that
// variable.
CString& CPublicData::GetHelpText(CString& strText, CString strKey)
{
    strText = GetWhatsThisText(GetSysPath(SYSPATH_SETTING) + "HelpID.cfg", strKey);
    return strText;
}

// What pObject must be depends on the operation: add and remove expect a table entry holding a
// formula, move-last the formula itself. Returns 0 only when move-last gets something else; a
// missing table, a rejected entry and an unknown operation all return 1.
int UpdateBottomIndicatorList(CObject* pObject, int nReserved1, int nReserved2, char chOperation)
{
    UNUSED(nReserved1);
    UNUSED(nReserved2);
    CFormulaTable* pTable = CPublicData::GetFormulaTable();
    // This also ends the operations that touch only the saved profile list, so they do nothing
    // without a table.
    if (pTable == NULL)
        return 1;

    switch (chOperation)
    {
    case BOTTOM_LIST_ADD:
    {
        CValue* pEntry = AsFormulaValue(pObject);
        CExpression* pFormula = FormulaOfEntry(pEntry);
        if (pFormula == NULL || pFormula->GetKind() != FORMULA_KIND_TECH)
            break;
        // The style is set even if the key is already in the table; the lookup below only keeps an
        // existing entry from being replaced.
        pFormula->AddStyle(FORMULA_STYLE_FREQUENT);
        CString strKey = pFormula->GetKeyName();
        CValue* pFound = NULL;
        if (!pTable->LookupNameMap(strKey, pFound))
            pTable->SetAt(strKey, pEntry);
        break;
    }
    case BOTTOM_LIST_REMOVE:
    {
        CExpression* pFormula = FormulaOfEntry(AsFormulaValue(pObject));
        if (pFormula == NULL)
            break;
        CValue* pFound = NULL;
        // The lookup runs before RemoveFormula because the entry it finds is still needed for
        // RemoveValue. If nothing is found, the style stays as it is.
        if (pTable->LookupFormula(pFormula->GetName(), pFormula->GetKind(), pFound))
        {
            pFormula->RemoveStyle(FORMULA_STYLE_FREQUENT);
            pTable->RemoveFormula(pFormula->GetName(), pFormula->GetKind());
            pTable->RemoveValue(pFound);
        }
        break;
    }
    // Empties the table in memory without writing to the saved list; forgetting, below, does the
    // reverse.
    case BOTTOM_LIST_CLEAR:
        pTable->RemoveAll();
        break;
    case BOTTOM_LIST_FORGET:
        // A null key makes WriteProfileString delete the whole section.
        if (AfxGetApp() != NULL)
            AfxGetApp()->WriteProfileString(BOTTOM_INDICATOR_SECTION, NULL, NULL);
        break;
    case BOTTOM_LIST_MOVE_LAST:
    {
        CExpression* pFormula = AsExpression(pObject);
        if (pFormula == NULL)
            return 0;
        MoveNameLast(pFormula->GetName());
        break;
    }
    default:
        break;
    }
    return 1;
}

CString GetAdjacentFormulaName(CString strName, int bForward)
{
    CFormulaTable* pTable = CPublicData::GetFormulaTable();
    const INT_PTR nCount = pTable != NULL ? pTable->GetOrderedCount() : 0;
    // Besides having no name to return, an empty table would make the remainder below divide by
    // zero.
    if (nCount == 0)
        return CString();

    INT_PTR nChosen = -1;
    for (INT_PTR i = 0; i < nCount; i++)
    {
        CExpression* pFormula = FormulaOfEntry(pTable->GetOrderedAt(i));
        if (pFormula != NULL && pFormula->GetName().CompareNoCase(strName) == 0)
        {
            // Wraps round at both ends: of five formulas, forward from 4 gives 5 % 5 = 0 and back
            // from 0 gives 4 % 5 = 4. Adding nCount keeps the value from going negative. The first
            // entry with the name counts, whatever its kind.
            nChosen = bForward ? (i + 1) % nCount : (i + nCount - 1) % nCount;
            break;
        }
    }
    if (nChosen >= 0 && FormulaOfEntry(pTable->GetOrderedAt(nChosen)) != NULL)
        return FormulaNameOfEntry(pTable->GetOrderedAt(nChosen));
    // Not found (or the neighbour has no formula): the first going back, the
    // last going forward.
    return FormulaNameOfEntry(pTable->GetOrderedAt(bForward ? nCount - 1 : 0));
}
