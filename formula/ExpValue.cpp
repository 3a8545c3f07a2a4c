#include "formula/ExpValue.h"
#include "base/ConditionGroupList.h"
#include "base/FormulaLineMap.h"
#include "base/FormulaTable.h"
#include "formula/FormulaErrors.h"
#include "formula/FormulaLine.h"
#include "formula/FormulaLineSet.h"
#include "formula/FormulaNameTables.h"
#include "formula/FormulaOperand.h"
#include "formula/KqDataSource.h"

IMPLEMENT_DYNCREATE(CExpValue, CValue)

namespace {

// Holds the value's lock for one scope.
class ValueLock
{
public:
    explicit ValueLock(CRITICAL_SECTION* pLock) : m_pLock(pLock) { ::EnterCriticalSection(m_pLock); }
    ~ValueLock() { ::LeaveCriticalSection(m_pLock); }

private:
    CRITICAL_SECTION* m_pLock;
};

} // namespace

CExpValue::CExpValue() : m_pArguments(NULL)
{
    ::InitializeCriticalSection(&m_lock);
    m_dwValueFlags |= FORMULA_VALUE_EXPVALUE;
    ClearCache();
}

CExpValue::~CExpValue()
{
    if ((m_dwValueFlags & FORMULA_VALUE_CONDITIONS) != 0)
        delete (ConditionGroupList*)m_pValue;
    else
        delete (CExpression*)m_pValue;
    m_pValue = NULL;
    ClearCache();
    FreeArguments();
    ::DeleteCriticalSection(&m_lock);
}

void CExpValue::Serialize(CArchive& ar)
{
    const bool bConditions = (m_dwValueFlags & FORMULA_VALUE_CONDITIONS) != 0;
    if (ar.IsLoading())
    {
        if (bConditions)
        {
            if (m_pValue == NULL)
                m_pValue = new ConditionGroupList;
            ((ConditionGroupList*)m_pValue)->Serialize(ar);
        }
        else
        {
            if (m_pValue == NULL)
                m_pValue = new CExpression;
            ((CExpression*)m_pValue)->Serialize(ar);
        }
        return;
    }
    if (bConditions)
    {
        ar << (BYTE)(m_pValue != NULL ? 2 : 0);
        if (m_pValue != NULL)
            ((ConditionGroupList*)m_pValue)->Serialize(ar);
        return;
    }
    CExpression* pFormula = GetFormula();
    const bool bStored = pFormula != NULL && pFormula->IsStyle(FORMULA_STYLE_NOT_STORED) == 0;
    ar << (BYTE)(bStored ? 1 : 0);
    if (bStored)
        pFormula->Serialize(ar);
}

void CExpValue::SetValuePtr(void* pValue)
{
    if (pValue != m_pValue)
    {
        if ((m_dwValueFlags & FORMULA_VALUE_CONDITIONS) != 0)
            delete (ConditionGroupList*)m_pValue;
        else
            delete (CExpression*)m_pValue;
    }
    m_pValue = pValue;
}

double CExpValue::GetValue(FormulaOperand* pContext)
{
    if ((m_dwValueFlags & FORMULA_VALUE_CONDITIONS) != 0)
        return -1.0;
    CExpression* pFormula = GetCompiledExpression();
    double dValue = FORMULA_NO_VALUE;
    if (pFormula != NULL)
        pFormula->EvaluateRoot(&dValue, pContext);
    return dValue;
}

int CExpValue::GetLines(FormulaLine** ppLine, int nFirst, int nLast, FormulaOperand* pContext)
{
    if ((m_dwValueFlags & FORMULA_VALUE_CONDITIONS) != 0)
        return 0;
    CExpression* pFormula = GetCompiledExpression();
    if (pFormula == NULL)
        return 0;
    ValueLock lock(&m_lock);
    m_cache.cacheStart = nFirst;
    m_cache.cacheCount = nLast;
    int nResult = pFormula->EvaluateToLine(ppLine, nFirst, nLast, pContext, &m_cache);
    m_cache.cacheData = ppLine != NULL && *ppLine != NULL ? (*ppLine)->data : NULL;
    return nResult;
}

void CExpValue::Compile()
{
    CExpression* pFormula = GetFormula();
    if (pFormula == NULL)
        return;
    ValueLock lock(&m_lock);
    pFormula->Recompile();
}

CObject* CExpValue::GetObject()
{
    if ((m_dwValueFlags & FORMULA_VALUE_CONDITIONS) != 0)
        return NULL;
    return AsExpression((CObject*)m_pValue);
}

CExpression* CExpValue::GetCompiledExpression()
{
    CExpression* pFormula = GetFormula();
    if (pFormula == NULL)
        return NULL;
    if (pFormula->IsCompiled())
        return pFormula;
    ValueLock lock(&m_lock);
    if (pFormula->IsCompiled())
        return pFormula;
    return pFormula->Recompile() == 0 ? pFormula : NULL;
}

void CExpValue::Reset()
{
    CExpression* pFormula = GetFormula();
    if (pFormula == NULL)
        return;
    ValueLock lock(&m_lock);
    pFormula->ClearTree();
    ClearCache();
    FreeArguments();
}

void CExpValue::Clear()
{
    if ((m_dwValueFlags & FORMULA_VALUE_CONDITIONS) != 0)
    {
        delete (ConditionGroupList*)m_pValue;
        m_pValue = NULL;
        m_dwValueFlags = FORMULA_VALUE_CONDITIONS;
        return;
    }
    delete (CExpression*)m_pValue;
    m_pValue = NULL;
    ClearCache();
    FreeArguments();
    m_dwValueFlags = FORMULA_VALUE_EXPVALUE;
}

CString CExpValue::GetKeyText()
{
    if ((m_dwValueFlags & FORMULA_VALUE_CONDITIONS) != 0)
    {
        ConditionGroupList* pList = (ConditionGroupList*)m_pValue;
        return pList != NULL ? CString('5') + pList->m_strName : CString();
    }
    CExpression* pFormula = GetFormula();
    return pFormula != NULL ? pFormula->GetKeyName() : CString();
}

int CExpValue::Search(CString strText, CString* pOut, DWORD dwFlags)
{
    CExpression* pFormula = GetFormula();
    if (pFormula == NULL || pOut == NULL)
        return 0;
    return pFormula->DescribeForSearch(strText, *pOut, (int)dwFlags);
}

void CExpValue::AddArgument(CValue* pValue)
{
    if ((m_dwValueFlags & FORMULA_VALUE_CONDITIONS) != 0 || pValue == NULL)
        return;
    if (m_pArguments == NULL)
        m_pArguments = new FormulaLineMap;
    CString strName;
    strName.Format("Param%i", (int)m_pArguments->GetCount());
    strName.MakeUpper();
    m_pArguments->SetAt(strName, pValue);
    // The newest argument comes first in the order.
    m_pArguments->RemoveFromOrder(pValue);
    CPtrArray* pOrder = const_cast<CPtrArray*>(m_pArguments->GetOrder());
    if (pOrder != NULL)
        pOrder->InsertAt(0, pValue);
}

void CExpValue::ClearCache()
{
    m_cache.cacheData = NULL;
    m_cache.cacheStart = 0;
    m_cache.cacheCount = 0;
}

void CExpValue::FreeArguments()
{
    if (m_pArguments != NULL)
        m_pArguments = m_pArguments->Clear(true);
}

int CExpValue::RenameFormula(CString strNewName, CFormulaTable* pTable)
{
    CExpression* pFormula = GetFormula();
    if (pFormula == NULL || strNewName.IsEmpty() || pTable == NULL)
        return 0;
    if (strNewName.CompareNoCase(pFormula->GetName()) == 0)
        return 1;
    const int nKind = pFormula->GetKind();
    const CString strNewKey = CExpression::MakeKeyForm(strNewName);
    CValue* pFound = NULL;
    if (pTable->LookupFormula(strNewKey, nKind, pFound))
        return 2;
    const CString strOldKey = CExpression::MakeKeyForm(pFormula->GetName());
    if (!pTable->LookupFormula(strOldKey, nKind, pFound) || pFound != this)
        return 4;
    CFormulaTable* pProgramTable = GetFormulaNameTable(FORMULA_TABLE_FORMULAS);
    const bool bHeldElsewhere =
        pProgramTable != NULL && pProgramTable != pTable && pProgramTable->LookupFormula(strNewKey, nKind, pFound);
    // Out of the map and the order, then stored once under the new key.
    pTable->RemoveFormula(strOldKey, nKind);
    pTable->RemoveValue(this);
    pFormula->SetName(strNewName);
    pTable->SetAt(MakeFormulaKey(strNewKey, nKind), this);
    return bHeldElsewhere ? 3 : 5;
}

int CExpValue::ComputeLines(CKqDataSource* pDataSource, FormulaLineSet& lines)
{
    CExpression* pFormula = GetCompiledExpression();
    if (pFormula == NULL)
        return -1;
    ValueLock lock(&m_lock);
    FormulaLineMap* pVariables = pFormula->GetVariables();
    const CPtrArray* pOrder = pVariables != NULL ? pVariables->GetOrder() : NULL;
    if (pOrder == NULL)
        return 0;

    // The formula's own data source while its lines are computed.
    CKqDataSource** ppOldHolder = pFormula->GetDataSourceHolder();
    CKqDataSource* pHolder = pDataSource;
    if (pDataSource != NULL)
        pFormula->SetDataSourceHolder(&pHolder);

    // Every entry is computed in order (assignments too: later lines read
    // them through their caches); outputs go to the set, the other lines
    // live until the walk is done.
    // Every line spans the source's bars, so that a scalar line (a
    // constant, a parameter) is a series that later lines read too.
    const int nBars = pDataSource != NULL ? (int)pDataSource->GetBarCount() : 0;
    CPtrArray walked;
    CPtrArray scratch;
    int nAdded = 0;
    const INT_PTR nEntries = pOrder->GetSize();
    for (INT_PTR i = 0; i < nEntries; i++)
    {
        CExpValue* pEntry = DYNAMIC_DOWNCAST(CExpValue, (CObject*)pOrder->GetAt(i));
        if (pEntry == NULL)
            continue;
        FormulaLine* pLine = new FormulaLine;
        pLine->owner = pDataSource;
        FormulaLine* pTarget = pLine;
        pEntry->GetLines(&pTarget, 0, nBars, NULL);
        walked.Add(pEntry);
        if ((pEntry->GetValueFlags() & (FORMULA_VALUE_OUTPUT | FORMULA_VALUE_ANONYMOUS)) != 0)
        {
            CString strName = pVariables->KeyOf(pEntry);
            pLine->name = strName;
            lines.Add(pLine);
            nAdded++;
        }
        else
            scratch.Add(pLine);
    }
    // The caches lend the lines' data: forget them before the scratch lines go.
    for (INT_PTR i = 0; i < walked.GetSize(); i++)
        ((CExpValue*)walked.GetAt(i))->ClearCache();
    for (INT_PTR i = 0; i < scratch.GetSize(); i++)
        delete (FormulaLine*)scratch.GetAt(i);
    pFormula->SetDataSourceHolder(ppOldHolder);
    return nAdded;
}
