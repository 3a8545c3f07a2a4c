/*
 * Owns the summaries of single securities and keeps one aggregate over them. Adding or clearing
 * children leaves the aggregate as it was, so Recompute has to follow before its figures are used.
 * CopyFrom and Serialize carry the aggregate as it stands instead of computing it again, and both
 * free the old children first.
 */
#include "calc/tradetest/TestSummarySet.h"
#include "calc/tradetest/TestResult.h"
#include "fw/Archive.h"
#include "fw/ListCtrl.h"
#include <new>

void TestSummarySet::AddChild(TestSummary* pChild)
{
    if (pChild != NULL)
        m_children.Add(pChild);
}

void TestSummarySet::ClearChildren()
{
    for (INT_PTR i = 0; i < m_children.GetSize(); i++)
        delete static_cast<TestSummary*>(m_children[i]);
    m_children.RemoveAll();
}

TestSummary* TestSummarySet::ChildAt(int n) const
{
    return n >= 0 && n < m_children.GetSize() ? static_cast<TestSummary*>(m_children[n]) : NULL;
}

void TestSummarySet::CopyFrom(const TestSummarySet& other)
{
    if (&other == this)
        return;
    ClearChildren();
    m_aggregate = other.m_aggregate;
    for (int i = 0; i < other.GetChildCount(); i++)
        if (TestSummary* pCopy = new (std::nothrow) TestSummary(*other.ChildAt(i)))
            AddChild(pCopy);
}

// Starts from a cleared aggregate, so repeated calls give the same figures. Add leaves sums in the
// fields that are means, and the divisions below must run exactly once after it.
int TestSummarySet::Recompute(BOOL bKeepPeakSum)
{
    TestSummary& a = m_aggregate;
    a.Clear();
    for (int i = 0; i < GetChildCount(); i++)
        a.Add(*ChildAt(i));
    // Peak costs of 100, 200 and 300 stay 600 when the sum is kept, else they become the mean of
    // 200.
    if (!bKeepPeakSum)
        a.dPeakCost /= GetChildCount() != 0 ? GetChildCount() : 1;
    long lMembers = a.GetMemberCount();
    // Without children the count is set to 1, in the key as well, so that the divisions below stay
    // defined.
    if (lMembers == 0)
    {
        lMembers = 1;
        memcpy(&a.key, &lMembers, sizeof(lMembers));
    }
    const double f = 1.0 / lMembers;
    a.dProfitRate *= f;
    a.dMeanBarsHeld *= f;
    a.dMeanBarsHeldWin *= f;
    a.dMeanBarsHeldLoss *= f;
    a.dAnnualReturn *= f;
    a.dAnnualEquityReturn *= f;
    a.dHoldingReturn *= f;
    a.dAnnualHoldingReturn *= f;
    // A whole-number division that drops the fraction: 250 and 253 days give 251.
    a.lDays /= lMembers;
    a.dMeanEntryPercent *= f;
    a.dMeanExitVolume *= f;
    a.dSuccessRate *= f;
    for (double& dRate : a.adRates)
        dRate *= f;
    // Add weighted this sum by trades, so it is divided by the trades and not by the members.
    a.dWinRate /= a.lTrades != 0 ? a.lTrades : 1;
    return 1;
}

void TestSummarySet::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
    {
        m_aggregate.Serialize(ar);
        ar << (LONG)m_children.GetSize();
        for (int i = 0; i < GetChildCount(); i++)
            ChildAt(i)->Serialize(ar);
        return;
    }
    ClearChildren();
    m_aggregate.Serialize(ar);
    LONG lCount = 0;
    ar >> lCount;
    // A child is archived as its raw bytes, so the size in memory is exactly its size in the file.
    CheckArchivedCount(ar, lCount, sizeof(TestSummary));
    for (LONG i = 0; i < lCount; i++)
    {
        TestSummary* pChild = new (std::nothrow) TestSummary;
        if (pChild == NULL)
            AfxThrowMemoryException();
        // Owned by the set before it is read, so a read that throws does not leak it.
        AddChild(pChild);
        pChild->Serialize(ar);
    }
}

void TestSummarySet::ShowInList(CListCtrl* pList) const
{
    if (pList == NULL || pList->m_hWnd == NULL)
        return;
    // Thousands of rows go in without a repaint each, into room made once.
    pList->SetRedraw(FALSE);
    pList->DeleteAllItems();
    // One row more than the children, for the aggregate.
    pList->SetItemCount(GetChildCount() + 1);
    m_aggregate.AddToList(pList);
    for (int i = 0; i < GetChildCount(); i++)
        ChildAt(i)->AddToList(pList);
    // Drawing was switched off above, so a return added between the two calls would leave the list
    // frozen.
    pList->SetRedraw(TRUE);
    pList->Invalidate();
    pList->SetFocus();
    // Row 0 is the aggregate, which was inserted first.
    pList->SetSelectionMark(0);
}
