/*
 * Stores and loads the name before the groups, an order both directions must share; copying a list
 * onto itself changes nothing.
 */
#include "base/ConditionGroupList.h"

void ConditionGroupList::CopyFrom(const ConditionGroupList* pFrom)
{
    if (pFrom == NULL || pFrom == this)
        return;
    m_groups.CopyFrom(pFrom->m_groups);
    m_strName = pFrom->m_strName;
}

void ConditionGroupList::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
        ar << m_strName;
    else
        ar >> m_strName;
    m_groups.Serialize(ar);
}
