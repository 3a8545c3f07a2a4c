// TestCombination: one combination of an optimisation run: its index, its
// parameter values and the summary of the test with them.
#pragma once
#include "calc/tradetest/TestSummary.h"
#include <vector>

class CListCtrl;

class TestCombination
{
public:
    long m_lIndex = 0;
    long m_lUnused = 0;
    std::vector<double> m_values;
    TestSummary m_summary;

    // "无参数" without values, else "(5,5.5)": each value "%.2f" without its
    // trailing zeros and point.
    CString GetParamText() const;
    // Column 0 the index, else the summary's column.
    double GetSortValue(int nColumn) const;
    // The summary's row with the parameter text first; the index as item
    // data. The row, -1 when it could not be added.
    int AddToList(CListCtrl* pList) const;
};
