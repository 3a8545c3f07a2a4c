// ReportColumnParams: the parameter list of one report column definition:
// a single number node (the interval length in bars), which the technical
// sort worker overwrites with the bar count of the run's interval when a
// begin date is set. The definition's user data points at the list; the
// report owns this object and frees it with its definitions.
#pragma once
#include "formula/FormulaNode.h"
#include "formula/FormulaParamList.h"

class ReportColumnParams
{
public:
    explicit ReportColumnParams(double dValue);

    FormulaParamList* GetList() { return &m_list; }
    // The number of the list's first number node truncated toward zero, or
    // nDefault when the list, its first node or its number is missing.
    static long ReadLength(const void* pList, long nDefault);

private:
    ReportColumnParams(const ReportColumnParams&) = delete;
    ReportColumnParams& operator=(const ReportColumnParams&) = delete;

    FormulaNode m_node;
    FormulaParamList m_list;
};
