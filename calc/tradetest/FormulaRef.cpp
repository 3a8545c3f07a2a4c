/*
 * Ties a test to a formula in the program's table and describes it for display. Only the name and
 * kind are archived, never the pointer, so loading has to find the formula again through
 * FindFormula. The text methods read the live formula, so they show its current parameters.
 */
#include "calc/tradetest/FormulaRef.h"
#include "base/Expression.h"
#include "base/FormulaLineMap.h"
#include "base/FormulaTable.h"
#include "base/PublicData.h"
#include "calc/tradetest/FormulaKindName.h"
#include "formula/NumericValue.h"
#include "fw/Archive.h"

namespace {

CString ParamValueText(double dValue)
{
    CString str;
    str.Format("%.2f", dValue);
    if (str.Right(1) == "0")
    {
        // Two decimals are printed, so a "0" still at the end after this cut stands right behind
        // the point, and two characters go: "10.00" becomes "10.0", then "10".
        str = str.Left(str.GetLength() - 1);
        if (str.Right(1) == "0")
            str = str.Left(str.GetLength() - 2);
    }
    return str;
}

} // namespace

CString FormulaRef::GetKindName() const
{
    return m_pFormula != NULL ? FormulaKindName(m_pFormula->GetKind()) : CString();
}

CString FormulaRef::GetParamText() const
{
    if (m_pFormula == NULL)
        return CString();
    CString strText = "(";
    FormulaLineMap* pTable = m_pFormula->GetParamTable();
    const CPtrArray* pOrder = pTable != NULL ? pTable->GetOrder() : NULL;
    const INT_PTR nCount = pOrder != NULL ? pOrder->GetSize() : 0;
    for (INT_PTR i = 0; i < nCount; i++)
    {
        // Only a numeric parameter holds a value of its own.
        CNumericValue* pNumber = dynamic_cast<CNumericValue*>((CObject*)pOrder->GetAt(i));
        // A parameter of another type is shown as 0, which keeps the later values in their places.
        strText += ParamValueText(pNumber != NULL ? pNumber->GetValue(NULL) : 0.0);
        strText += i + 1 < nCount ? "," : ")";
    }
    return strText;
}

void FormulaRef::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
    {
        ar << (m_pFormula != NULL ? m_pFormula->GetName() : CString());
        ar << (BYTE)(m_pFormula != NULL ? m_pFormula->GetKind() : 0);
        ar << (LONG)m_lB << (LONG)m_lA;
        return;
    }
    CString strName;
    BYTE nKind = 0;
    LONG lB = 0, lA = 0;
    // The same order as in storing, with b before a.
    ar >> strName >> nKind >> lB >> lA;
    m_lB = lB;
    m_lA = lA;
    m_pFormula = FindFormula(strName, nKind);
}

CExpression* FormulaRef::FindFormula(CString strName, int nKind)
{
    CFormulaTable* pTable = CPublicData::GetFormulaTable();
    CValue* pEntry = NULL;
    // The name came by value, so upper-casing it leaves the caller's string alone.
    strName.MakeUpper();
    if (!strName.IsEmpty() && pTable != NULL && pTable->LookupFormula(strName, nKind, pEntry) && pEntry != NULL)
        return AsExpression(pEntry->GetObject());
    return NULL;
}
