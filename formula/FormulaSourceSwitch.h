// FormulaSourceSwitch: the data-source holder of a data-source switch node:
// the data source made for another security or period (its first member,
// so the node's record is a cell holding a CKqDataSource*), and what the
// reference named: a security code and a period type, either may be
// missing. Evaluation makes the source from the data source of the
// evaluation that calls: a code replaces the caller's security, a period
// the caller's period.
#pragma once
#include "fw/afx.h"
#include "base/StockKey.h"
#include <vector>

class CKqDataSource;

class FormulaSourceSwitch
{
public:
    FormulaSourceSwitch(LPCSTR lpszCode, int nPeriodType);
    ~FormulaSourceSwitch();

    // (Re)loads the switched data source from the caller's source; null
    // without a caller.
    CKqDataSource* Prepare(CKqDataSource* pCaller);

    // The securities (with the period type asked for) whose bars a switch
    // of this thread found neither in the local files nor anywhere else
    // since the last call, each once, oldest first; the list is emptied.
    // The chart that evaluated asks for their bars and evaluates again
    // when they came.
    struct MissingBars
    {
        StockKey key;
        int periodType;
    };
    static void TakeMissingBars(std::vector<MissingBars>& missing);

    CKqDataSource* source;   // owned
    CString code;            // at most six characters; empty: the caller's security
    int periodType;          // 1..8; 0: the caller's period

private:
    FormulaSourceSwitch(const FormulaSourceSwitch&) = delete;
    FormulaSourceSwitch& operator=(const FormulaSourceSwitch&) = delete;
};
