// CExpression's parameter texts: the prompt list of a parameter dialog, the
// value text of the first line and the line records of a report. The lists
// are kept per thread, since calculation workers evaluate formulas on their
// own threads.
#include "base/Expression.h"
#include "base/FormulaLineMap.h"
#include "base/FormulaLineRecord.h"
#include "base/StringTokens.h"
#include "base/Value.h"
#include "formula/ExpValue.h"
#include "formula/FormulaParamTexts.h"
#include "formula/NumericValue.h"
#include "fw/afxcoll.h"
#include <math.h>
#include <string.h>

namespace {

// A number as "%d" of its truncated value (0 for none or out of range).
long TruncatedInt(double d)
{
    // Only NaN differs from itself. The range is tested before the cast because converting a
    // double that doesn't fit is undefined. -3.7 gives -3.
    if (d != d || fabs(d) >= 2147483648.0)
        return 0;
    return (long)trunc(d);
}

CString BoundText(double d)
{
    CString strNumber;
    // "%f" writes six decimals, 2.5 as 2.500000, which is why the zeros are stripped.
    strNumber.Format("%f", d);
    return StripTrailingZeros(strNumber);
}

bool IsOutputEntry(const CObject* pEntry)
{
    // The cast yields NULL for a NULL entry or one that is no CValue, so both simply count as no
    // output.
    const CValue* pValue = dynamic_cast<const CValue*>(pEntry);
    return pValue != NULL && pValue->TestValueFlags(FORMULA_VALUE_OUTPUT) != 0;
}

int CountOutputEntries(const CPtrArray* pOrder)
{
    int n = 0;
    for (INT_PTR i = 0; pOrder != NULL && i < pOrder->GetSize(); i++)
        if (IsOutputEntry((CObject*)pOrder->GetAt(i)))
            n++;
    return n;
}

// The formula of the first variable's value, or null.
const CExpression* FirstLineFormula(const CPtrArray* pOrder)
{
    if (pOrder == NULL || pOrder->GetSize() == 0)
        return NULL;
    // First means first inserted, whether or not that entry is an output.
    const CExpValue* pValue = dynamic_cast<const CExpValue*>((CObject*)pOrder->GetAt(0));
    return pValue != NULL ? pValue->GetFormula() : NULL;
}

} // namespace

CString FormatParamValues(const CExpression* pFormula)
{
    CString strText;
    FormulaLineMap* pTable = pFormula != NULL ? pFormula->GetParamTable() : NULL;
    const CPtrArray* pOrder = pTable != NULL ? pTable->GetOrder() : NULL;
    if (pOrder == NULL)
        return strText;
    const INT_PTR nLast = pOrder->GetSize() - 1;
    for (INT_PTR i = 0; i <= nLast; i++)
    {
        CValue* pEntry = dynamic_cast<CValue*>((CObject*)pOrder->GetAt(i));
        if (pEntry == NULL)
            continue;
        // Only a numeric parameter holds a value of its own; a bound
        // argument would need a data source to be evaluated.
        CNumericValue* pNumber = dynamic_cast<CNumericValue*>(pEntry);
        CString strValue;
        // A bound argument keeps its place as 0, so positions still match the parameters: 5, a
        // bound argument and 2.9 give "5,0,2".
        strValue.Format("%d", (int)TruncatedInt(pNumber != NULL ? pNumber->GetValue(NULL) : 0.0));
        strText += strValue;
        if (i != nLast)
            strText += ",";
    }
    return strText;
}

CStringArray* CExpression::GetParamDescriptions()
{
    // The caller gets a pointer to this thread's list and must not delete it. The next call on the
    // same thread empties and refills it, so copy what has to last.
    static thread_local CStringArray t_descriptions;
    t_descriptions.RemoveAll();
    FormulaLineMap* pTable = GetParamTable();
    // Without a table the list is empty; with one it has at least the heading, even if no numeric
    // parameter follows.
    if (pTable == NULL)
        return &t_descriptions;
    t_descriptions.Add(" 请设置计算参数：");
    const CPtrArray* pOrder = pTable->GetOrder();
    for (INT_PTR i = 0; pOrder != NULL && i < pOrder->GetSize(); i++)
    {
        CObject* pObject = (CObject*)pOrder->GetAt(i);
        CNumericValue* pNumber = dynamic_cast<CNumericValue*>(pObject);
        if (pNumber == NULL || pNumber->TestValueFlags(FORMULA_VALUE_NUMERIC) == 0)
            continue;
        CString strName;
        strName.Format("%s:", (LPCSTR)pTable->KeyOf(pObject));
        CString strLine;
        // The number is the entry's place in the table, not in this list: if the first parameter
        // is a bound argument, the next one is shown as Param#2.
        strLine.Format("%sParam#%i(%s-%s)", (LPCSTR)strName, (int)(i + 1), (LPCSTR)BoundText(pNumber->GetLowerBound()),
                       (LPCSTR)BoundText(pNumber->GetUpperBound()));
        t_descriptions.Add(strLine);
    }
    return &t_descriptions;
}

CString& CExpression::GetFirstLineParamValues()
{
    // The reference returned is to this thread's string, which the next call on the thread
    // overwrites.
    static thread_local CString t_values;
    t_values.Empty();
    const CPtrArray* pOrder = m_pVariables != NULL ? m_pVariables->GetOrder() : NULL;
    // One output anywhere among the variables is enough, though the values then come from the
    // first variable's formula.
    if (CountOutputEntries(pOrder) == 0)
        return t_values;
    const CExpression* pFormula = FirstLineFormula(pOrder);
    if (pFormula != NULL)
        t_values = FormatParamValues(pFormula);
    return t_values;
}

// Adds one record per output variable and returns the size of the whole list, including records it
// held before the call.
int CExpression::FillFormulaLineRecords(CString* pParamText, CPtrArray* pRecords)
{
    if (m_pVariables == NULL || pRecords == NULL)
        return 0;
    const CPtrArray* pOrder = m_pVariables->GetOrder();
    if (pOrder == NULL)
        return (int)pRecords->GetSize();
    if (CountOutputEntries(pOrder) == 0)
        return 0;
    try
    {
        for (INT_PTR i = 0; i < pOrder->GetSize(); i++)
        {
            CObject* pObject = (CObject*)pOrder->GetAt(i);
            // Done before the output test below, because the first variable supplies the parameter
            // text even when it is no output itself. Without a formula there, *pParamText is left
            // as it was.
            if (i == 0 && pParamText != NULL)
            {
                const CExpression* pFormula = FirstLineFormula(pOrder);
                if (pFormula != NULL)
                    *pParamText = FormatParamValues(pFormula);
            }
            if (!IsOutputEntry(pObject))
                continue;
            CValue* pEntry = (CValue*)pObject;
            // The record is handed to the list as a raw pointer, so whoever holds the list has to
            // delete it. Zeroing it leaves an empty name for anonymous lines and 0 for values not
            // listed.
            FormulaLineRecord* pRecord = new FormulaLineRecord;
            memset(pRecord, 0, sizeof(*pRecord));
            pRecord->dwFlags = FORMULA_VALUE_OUTPUT;
            if (pEntry->TestValueFlags(FORMULA_VALUE_ANONYMOUS) == 0)
            {
                const CString strName = m_pVariables->KeyOf(pObject);
                // One byte is reserved for the closing NUL; longer names are cut.
                const int nLength = strName.GetLength() < FORMULA_LINE_RECORD_NAME - 1 ? strName.GetLength()
                                                                                          : FORMULA_LINE_RECORD_NAME - 1;
                memcpy(pRecord->szName, (LPCSTR)strName, (size_t)nLength);
                pRecord->szName[nLength] = '\0';
            }
            CExpValue* pLine = dynamic_cast<CExpValue*>(pEntry);
            FormulaLineMap* pListed = pLine != NULL ? pLine->GetReference() : NULL;
            const CPtrArray* pValues = pListed != NULL ? pListed->GetOrder() : NULL;
            // At most four values are used. A list of 4, 10, 20, 30 adds 4 to dwFlags by OR and
            // puts 10, 20 and 30 in alValues[0] to [2].
            for (INT_PTR k = 0; pValues != NULL && k < pValues->GetSize() && k < 4; k++)
            {
                CValue* pValue = dynamic_cast<CValue*>((CObject*)pValues->GetAt(k));
                const long lValue = pValue != NULL ? TruncatedInt(pValue->GetValue(NULL)) : 0;
                if (k == 0)
                    pRecord->dwFlags |= (DWORD)lValue;
                else
                    pRecord->alValues[k - 1] = lValue;
            }
            pRecords->Add(pRecord);
        }
    }
    catch (...)
    {
        // Records added before the exception stay in the list although 0 is returned.
        return 0;
    }
    return (int)pRecords->GetSize();
}
