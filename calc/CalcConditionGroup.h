// CalcConditionGroup: one group of conditions during a run: its day window,
// whether all or any of its items must be met, the items and the combined
// matches of the current security.
#pragma once
#include "calc/ConditionCalcItem.h"
#include "base/OwnedPtrArray.h"

class CalcConditionGroup
{
public:
    CalcConditionGroup(long nFrom, long nTo, bool bAll) : m_nFrom(nFrom), m_nTo(nTo), m_bAll(bAll) {}

    // Takes the item.
    void Add(ConditionCalcItem* pItem) { m_items.Add(pItem); }
    int GetCount() const { return m_items.GetCount(); }
    ConditionCalcItem* GetAt(int i) const { return m_items.GetAt(i); }

    // Moves the items' matches of the current security into the results:
    // any mode keeps every match, all mode the dates every item met (an
    // undated field match meets every date); dated matches outside
    // [nBegin, nEnd] are dropped when nBegin is not 0. The items' lists are
    // emptied.
    void CombineMatches(long nBegin, long nEnd);
    // The alarm monitor's rule: one item gives all its matches; with more,
    // any mode takes the first match of the first item that has one, all
    // mode (every item met) the last item's first match. The items' lists
    // are emptied.
    void TakeFirstMatches();

    ConditionMatchList& GetResults() { return m_results; }
    long m_nFrom;
    long m_nTo;
    bool m_bAll;

private:
    CalcConditionGroup(const CalcConditionGroup&) = delete;
    CalcConditionGroup& operator=(const CalcConditionGroup&) = delete;

    OwnedPtrArray<ConditionCalcItem> m_items;
    ConditionMatchList m_results;
};

// Combines the results of several groups for one security: every result B
// of the first group counts once (and is added to pList) for each result m
// of a later group g within g's day window of B. The count.
int CombineGroups(CalcConditionGroup* const* ppGroups, int nGroups, ConditionMatchList* pList);
