/*
 * Copies and serializes a group of condition lines, leaving the lines themselves to the owning
 * array.
 */
#include "base/ConditionGroup.h"

ConditionGroup::ConditionGroup() : m_nValue1(0), m_nValue2(0), m_nValue3(0), m_nValue4(0), m_nFlag(0)
{
}

void ConditionGroup::CopyFrom(const ConditionGroup* pFrom)
{
    if (pFrom == NULL || pFrom == this)
        return;
    m_items.CopyFrom(pFrom->m_items);
    m_strName = pFrom->m_strName;
    m_nValue1 = pFrom->m_nValue1;
    m_nValue2 = pFrom->m_nValue2;
    m_nFlag = pFrom->m_nFlag;
}

void ConditionGroup::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
    {
        ar << m_strName << m_nValue1 << m_nValue2 << m_nValue3 << (LONG)m_nValue4 << m_nFlag;
    }
    else
    {
        // Matches the LONG cast of the storing branch, so that value4 takes 4 bytes in both
        // directions.
        LONG nValue4 = 0;
        ar >> m_strName >> m_nValue1 >> m_nValue2 >> m_nValue3 >> nValue4 >> m_nFlag;
        m_nValue4 = nValue4;
    }
    // The lines follow the fields in both directions.
    m_items.Serialize(ar);
}
