// A named list of screening condition groups; it owns the groups.
#pragma once
#include "base/ConditionGroup.h"

class ConditionGroupList
{
public:
    ConditionGroupList() {}

    // Deletes every group.
    void RemoveAll() { m_groups.RemoveAll(); }
    // Nothing for null; else the name and deep copies of the groups.
    void CopyFrom(const ConditionGroupList* pFrom);
    // Name, LONG group count, the groups.
    void Serialize(CArchive& ar);

    int GetCount() const { return m_groups.GetCount(); }
    ConditionGroup* GetAt(int i) const { return m_groups.GetAt(i); }
    // Takes ownership of the group.
    void Add(ConditionGroup* pGroup) { m_groups.Add(pGroup); }

    CString m_strName;

private:
    ConditionGroupList(const ConditionGroupList&) = delete;
    ConditionGroupList& operator=(const ConditionGroupList&) = delete;

    OwnedPtrArray<ConditionGroup> m_groups;
};
