// TestResultSet: the results of a test, one per security (owned).
#pragma once
#include "calc/tradetest/TestResult.h"

class TestResultSet
{
public:
    TestResultSet() {}
    ~TestResultSet() { Clear(); }

    // Takes the result (null is skipped).
    void Add(TestResult* pResult);
    void Clear();
    int GetCount() const { return (int)m_results.GetSize(); }
    TestResult* At(int n) const;
    // The first result whose six code characters equal the key's (the
    // market is not compared), else null.
    TestResult* FindByCode(const StockKey& key) const;
    void CopyFrom(const TestResultSet& other);
    // The count, then each result; loading drops the content first.
    void Serialize(CArchive& ar);
    // The trade rows of result n; of every result, sorted by date, when n is
    // outside the set. The selection mark goes to the first row.
    void ShowInList(CListCtrl* pList, int n) const;

private:
    TestResultSet(const TestResultSet&) = delete;
    void operator=(const TestResultSet&) = delete;
    CPtrArray m_results;   // TestResult*
};
