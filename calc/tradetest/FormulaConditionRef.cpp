/*
 * Writes and reads the record in one fixed order; a field added to one branch must be added to the
 * other.
 */
#include "calc/tradetest/FormulaConditionRef.h"
#include "fw/Archive.h"

void FormulaConditionRef::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
        ar << m_strName << (LONG)m_lValue << m_nValue << m_strText;
    else
    {
        LONG lValue = 0;
        ar >> m_strName >> lValue >> m_nValue >> m_strText;
        m_lValue = lValue;
    }
    m_condition.Serialize(ar);
}
