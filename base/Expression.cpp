/*
 * Handles the life of a formula and its own name tables. These are made when the first value is
 * stored and cleared by the destructor, while the enclosing formula's tables are only borrowed.
 */
#include "base/Expression.h"
#include "base/FormulaLineMap.h"

IMPLEMENT_DYNCREATE(CExpression, CObject)

CExpression::CExpression()
    : m_pVariables(NULL), m_pParameters(NULL), m_pParentVariables(NULL), m_nReserved(0), m_pParentParameters(NULL),
      m_pParent(NULL), m_nPosition(0), m_nSettingA(0), m_nSettingB(64), m_nKind(0),
      m_nStyle(FORMULA_STYLE_OWN_PANE), m_ppDataSource(NULL)
{
}

CExpression::~CExpression()
{
    if (m_pVariables != NULL)
        m_pVariables = m_pVariables->Clear(true);
    if (m_pParameters != NULL)
        m_pParameters = m_pParameters->Clear(true);
}

FormulaLineMap* CExpression::GetParamTable() const
{
    // An own table wins even when it is empty; the enclosing formula's is used only while this
    // pointer is null.
    return m_pParameters != NULL ? m_pParameters : m_pParentParameters;
}

int CExpression::GetParamCount() const
{
    FormulaLineMap* pTable = GetParamTable();
    return pTable != NULL ? (int)pTable->GetCount() : 0;
}

CString CExpression::MakeKeyForm(LPCTSTR lpszName)
{
    // Both Add methods pass names through here, so " ma5 " and "MA5" share one entry.
    CString strKey(lpszName);
    strKey.Trim();
    strKey.MakeUpper();
    return strKey;
}

void CExpression::AddParameter(LPCTSTR lpszName, CObject* pValue)
{
    if (lpszName == NULL || *lpszName == '\0' || pValue == NULL)
        return;
    // Made only on demand, since an existing table would stop GetParamTable from falling back to
    // the enclosing formula's.
    if (m_pParameters == NULL)
        m_pParameters = new FormulaLineMap;
    m_pParameters->SetAt(MakeKeyForm(lpszName), pValue);
}

void CExpression::AddVariable(LPCTSTR lpszName, CObject* pValue)
{
    if (lpszName == NULL || *lpszName == '\0' || pValue == NULL)
        return;
    if (m_pVariables == NULL)
        m_pVariables = new FormulaLineMap;
    m_pVariables->SetAt(MakeKeyForm(lpszName), pValue);
}
