/*
 * Evaluates one stored condition against one security after another, either on the lines of a
 * formula or on a single data field. Resolve or ResolveFormula must come first for a formula; they
 * make a private copy, so that a run does not compute on the shared definition. EvaluateFormula
 * then computes the lines the condition reads and passes them with the operands to
 * EvaluateFormulaCondition, while EvaluateField compares one fetched number. Both hand over
 * m_matches for the result, which the owning group takes and empties before the next security.
 */
#include "calc/ConditionCalcItem.h"
#include "base/Expression.h"
#include "base/FormulaLineMap.h"
#include "base/FormulaTable.h"
#include "base/SelectConditionItem.h"
#include "base/StockEntry.h"
#include "formula/ExpValue.h"
#include "formula/FormulaCellPool.h"
#include "formula/FormulaLine.h"
#include "formula/KqDataSource.h"
#include "formula/NumericValue.h"
#include <stdlib.h>

namespace {

const int FIELD_CONDITION = 18;
const int DAY_PERIOD = 6;
// Both bounds are inclusive: 10000 and 10151 are read from the finance record, 10152 from the
// quote.
const WORD FINANCE_FIRST = 10000;
const WORD FINANCE_LAST = 10151;

// A copy of the formula that only this run computes: name, kind, source
// and the current parameter values.
CExpValue* CopyFormula(const CExpression* pFrom)
{
    CExpression* pCopy = new CExpression;
    pCopy->SetName(pFrom->GetName());
    pCopy->SetFullName(pFrom->GetFullName());
    pCopy->SetKind(pFrom->GetKind());
    pCopy->SetStyle(pFrom->GetStyle());
    pCopy->SetSource(pFrom->GetSource());
    FormulaLineMap* pParams = pFrom->GetParameters();
    const CPtrArray* pOrder = pParams != NULL ? pParams->GetOrder() : NULL;
    for (INT_PTR i = 0; pOrder != NULL && i < pOrder->GetSize(); i++)
    {
        CNumericValue* pValue = DYNAMIC_DOWNCAST(CNumericValue, (CObject*)pOrder->GetAt(i));
        if (pValue == NULL)
            continue;
        // The copy gets value objects of its own, so a parameter changed later in the shared
        // formula does not reach a run in progress.
        CNumericValue* pParam = new CNumericValue;
        pParam->CopyFrom(pValue);
        pCopy->AddParameter(pParams->KeyOf(pValue), pParam);
    }
    CExpValue* pValue = new CExpValue;
    pValue->SetValuePtr(pCopy);
    return pValue;
}

} // namespace

ConditionCalcItem::ConditionCalcItem(SelectConditionItem* pCondition, bool bOwn)
    : m_nResult(0), m_pCondition(pCondition), m_bOwn(bOwn), m_bTried(false), m_pFormula(NULL), m_bWantedMade(false)
{
}

ConditionCalcItem::~ConditionCalcItem()
{
    // Emptied in the body, before any member is destroyed, so the release does not depend on the
    // order in which the members are declared.
    m_lines.RemoveAll();
    delete m_pFormula;
    if (m_bOwn)
        delete m_pCondition;
}

// Only the low byte of the kind is compared: 0x0112 gives 0x12, which is 18, a field condition.
bool ConditionCalcItem::IsFieldCondition() const
{
    return m_pCondition != NULL && (m_pCondition->m_nFormulaKind & 0xFF) == FIELD_CONDITION;
}

// Periods 1 to 9 pass unchanged; 0, 12 or a missing condition give the day period.
int ConditionCalcItem::GetPeriodType() const
{
    const int nPeriod = m_pCondition != NULL ? m_pCondition->m_nConditionPeriod : DAY_PERIOD;
    return nPeriod >= 1 && nPeriod <= 9 ? nPeriod : DAY_PERIOD;
}

bool ConditionCalcItem::Resolve(const CFormulaTable* pTable)
{
    // The first attempt decides, even a failed one: a later call with another table returns the
    // same answer without a lookup.
    if (m_bTried)
        return m_pFormula != NULL;
    m_bTried = true;
    m_bWantedMade = false;
    if (pTable == NULL || m_pCondition == NULL || IsFieldCondition())
        return false;
    CValue* pEntry = NULL;
    CString strName = m_pCondition->m_strFormulaName;
    strName.MakeUpper();
    if (!pTable->LookupFormula(strName, (int)(m_pCondition->m_nFormulaKind & 0xFF), pEntry))
        return false;
    CExpValue* pValue = DYNAMIC_DOWNCAST(CExpValue, pEntry);
    const CExpression* pFormula = pValue != NULL ? pValue->GetFormula() : NULL;
    if (pFormula == NULL)
        return false;
    m_pFormula = CopyFormula(pFormula);
    // A copy that does not compile is dropped, so a formula kept in m_pFormula has compiled.
    if (m_pFormula->GetCompiledExpression() == NULL)
    {
        delete m_pFormula;
        m_pFormula = NULL;
    }
    return m_pFormula != NULL;
}

// Unlike Resolve it replaces the formula on each call, and a null pointer just drops the old one.
// Marking the attempt as made keeps a later Resolve from looking the name up. The wanted list is
// made again because its default, the last output, depends on the formula.
bool ConditionCalcItem::ResolveFormula(const CExpression* pFormula)
{
    m_bTried = true;
    m_bWantedMade = false;
    delete m_pFormula;
    m_pFormula = NULL;
    if (pFormula == NULL)
        return false;
    m_pFormula = CopyFormula(pFormula);
    if (m_pFormula->GetCompiledExpression() == NULL)
    {
        delete m_pFormula;
        m_pFormula = NULL;
    }
    return m_pFormula != NULL;
}

// Without a name this looks for the last output. The line belongs to m_lines, so the pointer must
// not be kept across the next ComputeLines or EvaluateFormula.
const FormulaLine* ConditionCalcItem::FindLine(LPCSTR lpszName) const
{
    if (lpszName != NULL && *lpszName != 0)
        return m_lines.Find(CExpression::MakeKeyForm(lpszName));
    CStringArray names;
    if (GetOutputNames(names) == 0)
        return NULL;
    return m_lines.Find(CExpression::MakeKeyForm(names[names.GetSize() - 1]));
}

double ConditionCalcItem::LastValueOf(LPCSTR lpszName) const
{
    const FormulaLine* pLine = FindLine(lpszName);
    if (pLine == NULL || pLine->IsEmpty() || pLine->count < 1)
        return CALC_NO_VALUE;
    const double d = pLine->data[pLine->count - 1].value;
    return IsFormulaValueValid(d) ? d : CALC_NO_VALUE;
}

int ConditionCalcItem::GetOutputNames(CStringArray& names) const
{
    return OutputNamesOf(m_pFormula != NULL ? m_pFormula->GetFormula() : NULL, names);
}

// Variables flagged neither as output nor as anonymous are left out; the others keep the formula's
// order, on which "last output" rests.
int ConditionCalcItem::OutputNamesOf(const CExpression* pFormula, CStringArray& names)
{
    names.RemoveAll();
    const FormulaLineMap* pVariables = pFormula != NULL ? pFormula->GetVariables() : NULL;
    const CPtrArray* pOrder = pVariables != NULL ? pVariables->GetOrder() : NULL;
    for (INT_PTR i = 0; pOrder != NULL && i < pOrder->GetSize(); i++)
    {
        CExpValue* pEntry = DYNAMIC_DOWNCAST(CExpValue, (CObject*)pOrder->GetAt(i));
        if (pEntry != NULL && (pEntry->GetValueFlags() & (FORMULA_VALUE_OUTPUT | FORMULA_VALUE_ANONYMOUS)) != 0)
            names.Add(pVariables->KeyOf(pEntry));
    }
    return (int)names.GetSize();
}

// Computes without a wanted list, whereas EvaluateFormula restricts the lines; after that one
// FindLine can return null for an output the condition does not read.
int ConditionCalcItem::ComputeLines(CKqDataSource* pSource)
{
    FormulaCellPoolScope pool(&m_pool);
    m_lines.RemoveAll();
    if (m_pFormula == NULL || pSource == NULL)
        return 0;
    return m_pFormula->ComputeLines(pSource, m_lines);
}

// A line shorter than nCount is refused, because the evaluation gets one count for bars and lines
// together. Null also tells the caller that an operand text names no line.
const FormulaCell* ConditionCalcItem::LineCells(const CString& strName, const CString& strKey, int nCount) const
{
    if (strName.IsEmpty())
        return NULL;
    const FormulaLine* pLine = m_lines.Find(strKey);
    return pLine != NULL && !pLine->IsEmpty() && pLine->count >= nCount ? pLine->data : NULL;
}

void ConditionCalcItem::UpdateWanted()
{
    const CString& strLine = m_pCondition->m_strLine;
    const CString& strText1 = m_pCondition->m_operand.strText1;
    const CString& strText2 = m_pCondition->m_operand.strText2;
    // The texts are compared on every call, so a condition edited between two securities gets a
    // new list while an unchanged one costs three comparisons.
    if (m_bWantedMade && strLine == m_strWantedFrom[0] && strText1 == m_strWantedFrom[1] &&
        strText2 == m_strWantedFrom[2])
        return;
    // Only the lines the condition reads (and the lines they read) are
    // computed: the tested line, or the last output, and the two operand
    // texts when they name lines.
    m_wanted.RemoveAll();
    // Without a tested line, outputs A, B and C are cut down to C by removing the first two.
    if (!strLine.IsEmpty())
        m_wanted.Add(strLine);
    else if (GetOutputNames(m_wanted) > 1)
        m_wanted.RemoveAt(0, m_wanted.GetSize() - 1);
    m_wanted.Add(strText1);
    m_wanted.Add(strText2);
    m_strLineKey = CExpression::MakeKeyForm(strLine);
    m_strKey1 = CExpression::MakeKeyForm(strText1);
    m_strKey2 = CExpression::MakeKeyForm(strText2);
    m_strWantedFrom[0] = strLine;
    m_strWantedFrom[1] = strText1;
    m_strWantedFrom[2] = strText2;
    m_bWantedMade = true;
}

int ConditionCalcItem::EvaluateFormula(CKqDataSource* pSource, const KLineRecord* pBars, int nCount, bool bAllBars)
{
    // The arrays of one security's lines serve the next security.
    FormulaCellPoolScope pool(&m_pool);
    // Emptied before the checks, so an early return leaves no lines of the previous security
    // behind.
    m_lines.RemoveAll();
    if (m_pFormula == NULL || pSource == NULL || nCount < 2)
        return 0;
    const int nKind = m_pCondition->m_operand.nKind;
    // The default names have to be in the condition before UpdateWanted runs, as it builds the
    // list and the keys from these texts.
    if (nKind == CONDITION_TRADE_SIGNALS)
    {
        // Trade signals read the formula's entry and exit lines; the
        // stored condition keeps the names it was tested on.
        if (m_pCondition->m_strLine.IsEmpty())
            m_pCondition->m_strLine = "ENTERLONG";
        if (m_pCondition->m_operand.strText1.IsEmpty())
            m_pCondition->m_operand.strText1 = "EXITLONG";
    }
    UpdateWanted();
    if (m_pFormula->ComputeLines(pSource, m_lines, &m_wanted) <= 0)
        return 0;
    ConditionSeries series;
    series.count = nCount;
    series.bars = pBars;
    if (!m_pCondition->m_strLine.IsEmpty())
        series.line = LineCells(m_strWantedFrom[0], m_strLineKey, nCount);
    else
    {
        const FormulaLine* pLast = m_lines.GetAt(m_lines.GetCount() - 1);
        series.line = pLast != NULL && !pLast->IsEmpty() && pLast->count >= nCount ? pLast->data : NULL;
    }
    if (series.line == NULL)
        return 0;
    // Each operand is passed in both forms: "20" gives no line and the number 20, while the name
    // of a line gives its cells and, if it does not start with a number, 0.
    series.line1 = LineCells(m_strWantedFrom[1], m_strKey1, nCount);
    series.line2 = LineCells(m_strWantedFrom[2], m_strKey2, nCount);
    series.number1 = atof(m_pCondition->m_operand.strText1);
    series.number2 = atof(m_pCondition->m_operand.strText2);
    // Trade signals need the exit line itself; a number cannot stand in for it.
    if (nKind == CONDITION_TRADE_SIGNALS && series.line1 == NULL)
        return 0;
    return EvaluateFormulaCondition(nKind, series, bAllBars, &m_matches);
}

int ConditionCalcItem::EvaluateField(CKqDataSource* pSource, const StockEntry* pEntry)
{
    if (pSource == NULL || pEntry == NULL || m_pCondition == NULL)
        return 0;
    // Field ids pass through unchanged: finance ids to the finance record,
    // the others to the realtime quote.
    const int nField = atoi(m_pCondition->m_strLine);
    FormulaCell value;
    if (nField >= FINANCE_FIRST && nField <= FINANCE_LAST)
    {
        // The source is shared between securities, so this one's record is fetched before the
        // field is read.
        pSource->FetchFinanceRecord(&pEntry->m_key);
        value = pSource->GetFinanceField((WORD)nField);
    }
    else
    {
        // The seventh byte stays 0 and ends the six-character code.
        char szCode[7] = {0};
        memcpy(szCode, pEntry->m_key.szCode, 6);
        value = pSource->GetQuoteField(nField, 0, szCode);
    }
    if (!IsFormulaValueValid(value.value))
        return 0;
    CString strValue;
    // Rounding to three decimals and reading the text back lets equality work: 12.3400001 becomes
    // "12.340" and then the same double as an operand typed as 12.34.
    strValue.Format("%.3f", value.value);
    return EvaluateFieldCondition(m_pCondition->m_operand.nKind, atof(strValue),
                                  atof(m_pCondition->m_operand.strText1), atof(m_pCondition->m_operand.strText2),
                                  &m_matches);
}
