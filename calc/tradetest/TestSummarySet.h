// TestSummarySet: the summaries of a test over many securities (owned
// children) and their aggregate, shown as "全市场".
#pragma once
#include "calc/tradetest/TestSummary.h"
#include "fw/afxcoll.h"

class TestSummarySet
{
public:
    TestSummarySet() {}
    ~TestSummarySet() { ClearChildren(); }

    // Takes the child (null is skipped).
    void AddChild(TestSummary* pChild);
    void ClearChildren();
    int GetChildCount() const { return (int)m_children.GetSize(); }
    TestSummary* ChildAt(int n) const;
    void CopyFrom(const TestSummarySet& other);
    // The aggregate made again from the children; the peak cost is their
    // mean unless bKeepPeakSum. 1.
    int Recompute(BOOL bKeepPeakSum = FALSE);
    // The aggregate, the child count, each child (288 bytes each); loading
    // drops the content first and throws on a count the file cannot hold.
    void Serialize(CArchive& ar);
    // The aggregate's row, then one per child; the list takes the focus and
    // its selection mark goes to the first row.
    void ShowInList(CListCtrl* pList) const;

    TestSummary m_aggregate;

private:
    TestSummarySet(const TestSummarySet&) = delete;
    void operator=(const TestSummarySet&) = delete;
    CPtrArray m_children;   // TestSummary*
};
