/*
 * Turns the matches of single conditions into a group's result, and the results of several groups
 * into a count. CombineMatches works by date, whereas TakeFirstMatches only asks whether items
 * matched at all; both append to the group's results and empty the items' match lists.
 * CombineGroups then reads those results, so it has to run after one of them has filled every
 * group.
 */
#include "calc/CalcConditionGroup.h"
#include "calc/BarSearch.h"

namespace {

// A begin of 0 switches the test off, whatever the end is; otherwise both ends count as inside.
bool InDateRange(const ConditionMatch& match, long nBegin, long nEnd)
{
    return nBegin == 0 || (match.date >= nBegin && match.date <= nEnd);
}

// A match with date and index both -1 carries no date and therefore fits every date asked for.
bool HasDate(const ConditionMatchList& matches, long nDate)
{
    for (INT_PTR i = matches.GetSize() - 1; i >= 0; i--)
    {
        const ConditionMatch& m = matches[i];
        if (m.date == nDate || (m.date == -1 && m.index == -1))
            return true;
    }
    return false;
}

} // namespace

void CalcConditionGroup::CombineMatches(long nBegin, long nEnd)
{
    const int nItems = m_items.GetCount();
    // With one item or in any mode the matches are simply pooled, last item and last match first.
    // A date met by two items appears twice. Field conditions bypass the date range.
    if (nItems == 1 || !m_bAll)
    {
        for (int n = nItems - 1; n >= 0; n--)
        {
            ConditionCalcItem* pItem = m_items.GetAt(n);
            ConditionMatchList& matches = pItem->GetMatches();
            for (INT_PTR i = matches.GetSize() - 1; i >= 0; i--)
            {
                if (pItem->IsFieldCondition() || InDateRange(matches[i], nBegin, nEnd))
                    m_results.Add(matches[i]);
            }
            matches.RemoveAll();
        }
        return;
    }
    // All mode: the dates of a pivot item that every other item met. The
    // pivot is the dated item with the fewest matches (the first item when
    // none is dated).
    int nPivot = 0;
    bool bAllMet = true;
    for (int n = nItems - 1; n >= 0; n--)
    {
        const ConditionMatchList& matches = m_items.GetAt(n)->GetMatches();
        if (matches.GetSize() == 0)
            bAllMet = false;
        else if (matches[0].date != -1)
        {
            const ConditionMatchList& best = m_items.GetAt(nPivot)->GetMatches();
            // Dates {0102, 0105, 0109} and {0105, 0109} make the second item the pivot, and both
            // its dates survive. An equal size does not replace the pivot already chosen.
            if (best.GetSize() == 0 || best[0].date == -1 || matches.GetSize() < best.GetSize())
                nPivot = n;
        }
    }
    if (bAllMet)
    {
        const ConditionMatchList& pivot = m_items.GetAt(nPivot)->GetMatches();
        for (INT_PTR i = pivot.GetSize() - 1; i >= 0; i--)
        {
            bool bSurvives = true;
            for (int n = 0; n < nItems && bSurvives; n++)
                bSurvives = n == nPivot || HasDate(m_items.GetAt(n)->GetMatches(), pivot[i].date);
            // A pivot without a date has nothing to compare with the range, so it passes.
            if (bSurvives && (pivot[i].date == -1 || InDateRange(pivot[i], nBegin, nEnd)))
                m_results.Add(pivot[i]);
        }
    }
    for (int n = 0; n < nItems; n++)
        m_items.GetAt(n)->GetMatches().RemoveAll();
}

// A single item hands over all its matches. In any mode the first item with a match gives its
// first one; in all mode the last item does, provided that every item has a match. Dates are not
// compared.
void CalcConditionGroup::TakeFirstMatches()
{
    const int nItems = m_items.GetCount();
    if (nItems == 1)
        m_results.Append(m_items.GetAt(0)->GetMatches());
    else if (!m_bAll)
    {
        for (int n = 0; n < nItems; n++)
        {
            const ConditionMatchList& matches = m_items.GetAt(n)->GetMatches();
            if (matches.GetSize() > 0)
            {
                m_results.Add(matches[0]);
                break;
            }
        }
    }
    else if (nItems > 1)
    {
        bool bAllMet = true;
        for (int n = 0; n < nItems && bAllMet; n++)
            bAllMet = m_items.GetAt(n)->GetMatches().GetSize() > 0;
        if (bAllMet)
            m_results.Add(m_items.GetAt(nItems - 1)->GetMatches()[0]);
    }
    for (int n = 0; n < nItems; n++)
        m_items.GetAt(n)->GetMatches().RemoveAll();
}

// With a single group only its size is returned and pList stays untouched. Otherwise each pair of
// a first-group match and a match of a later group within that group's window counts. If one match
// pairs with two others, the count grows by 2 and the list gets it twice.
int CombineGroups(CalcConditionGroup* const* ppGroups, int nGroups, ConditionMatchList* pList)
{
    if (nGroups <= 0)
        return 0;
    if (nGroups == 1)
        return (int)ppGroups[0]->GetResults().GetSize();
    int nCount = 0;
    const ConditionMatchList& first = ppGroups[0]->GetResults();
    for (INT_PTR b = 0; b < first.GetSize(); b++)
    {
        for (int g = 1; g < nGroups; g++)
        {
            const ConditionMatchList& other = ppGroups[g]->GetResults();
            for (INT_PTR m = 0; m < other.GetSize(); m++)
            {
                if (!IsWithinDayWindow(ppGroups[g]->m_nFrom, ppGroups[g]->m_nTo, first[b], other[m]))
                    continue;
                nCount++;
                if (pList != NULL)
                    pList->Add(first[b]);
            }
        }
    }
    return nCount;
}
