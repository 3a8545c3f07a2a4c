// A group of screening condition lines. It owns its lines: deleting the
// group deletes them.
#pragma once
#include "base/OwnedPtrArray.h"
#include "base/SelectConditionItem.h"

class ConditionGroup
{
public:
    ConditionGroup();

    // Deletes every condition line.
    void RemoveAll() { m_items.RemoveAll(); }
    // Nothing for null; else replaces the lines by deep copies of the
    // other group's and copies name, value1, value2 and flag (value3 and
    // value4 keep their own values).
    void CopyFrom(const ConditionGroup* pFrom);
    // Name, SHORT value1..3, LONG value4, BYTE flag, LONG count, the lines.
    void Serialize(CArchive& ar);

    int GetCount() const { return m_items.GetCount(); }
    SelectConditionItem* GetAt(int i) const { return m_items.GetAt(i); }
    // Takes ownership of the line.
    void Add(SelectConditionItem* pItem) { m_items.Add(pItem); }

    CString m_strName;
    short m_nValue1;
    short m_nValue2;
    short m_nValue3;
    long m_nValue4;
    BYTE m_nFlag;

private:
    ConditionGroup(const ConditionGroup&) = delete;
    ConditionGroup& operator=(const ConditionGroup&) = delete;

    OwnedPtrArray<SelectConditionItem> m_items;
};
