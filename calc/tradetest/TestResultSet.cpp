/*
 * Owns the results of a test and shows their trades as list rows. Add takes over the pointer and
 * Clear deletes it, so a result handed in must come from new and must not be freed by the caller.
 * Copying duplicates each result with its trades, and both copying and loading empty the set
 * first.
 */
#include "calc/tradetest/TestResultSet.h"
#include "fw/Archive.h"
#include "fw/ListCtrl.h"
#include <new>
#include <string.h>

namespace {

int CALLBACK CompareDates(LPARAM a, LPARAM b, LPARAM)
{
    // Compared rather than subtracted, since the difference of two LPARAM values may not fit the
    // int result.
    return a > b ? 1 : a < b ? -1 : 0;
}

} // namespace

void TestResultSet::Add(TestResult* pResult)
{
    if (pResult != NULL)
        m_results.Add(pResult);
}

void TestResultSet::Clear()
{
    for (INT_PTR i = 0; i < m_results.GetSize(); i++)
        delete static_cast<TestResult*>(m_results[i]);
    m_results.RemoveAll();
}

TestResult* TestResultSet::At(int n) const
{
    return n >= 0 && n < m_results.GetSize() ? static_cast<TestResult*>(m_results[n]) : NULL;
}

TestResult* TestResultSet::FindByCode(const StockKey& key) const
{
    // The whole array is compared, bytes after a terminator included, so shorter codes match only
    // with equal padding.
    for (int i = 0; i < GetCount(); i++)
        if (memcmp(At(i)->m_key.szCode, key.szCode, sizeof(key.szCode)) == 0)
            return At(i);
    return NULL;
}

void TestResultSet::CopyFrom(const TestResultSet& other)
{
    if (&other == this)
        return;
    Clear();
    for (int i = 0; i < other.GetCount(); i++)
        if (TestResult* pCopy = new (std::nothrow) TestResult)
        {
            pCopy->CopyFrom(*other.At(i));
            Add(pCopy);
        }
}

void TestResultSet::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
    {
        ar << (LONG)m_results.GetSize();
        for (int i = 0; i < GetCount(); i++)
            At(i)->Serialize(ar);
        return;
    }
    Clear();
    LONG lCount = 0;
    ar >> lCount;
    // A result holds its fixed fields: more than 112 bytes even with empty texts.
    CheckArchivedCount(ar, lCount, 112);
    for (LONG i = 0; i < lCount; i++)
    {
        TestResult* pResult = new (std::nothrow) TestResult;
        if (pResult == NULL)
            AfxThrowMemoryException();
        // Added before it is read, so the set already owns the result if Serialize throws.
        Add(pResult);
        pResult->Serialize(ar);
    }
}

void TestResultSet::ShowInList(CListCtrl* pList, int n) const
{
    if (pList == NULL || pList->m_hWnd == NULL)
        return;
    pList->DeleteAllItems();
    if (const TestResult* pOne = At(n))
        pOne->AddToList(pList);
    else
    {
        for (int i = 0; i < GetCount(); i++)
            At(i)->AddToList(pList);
        pList->SortItems(&CompareDates, 0);
    }
    pList->SetSelectionMark(0);
}
