// FormulaCallRecord: what a call node of the syntax tree holds: the
// built-in function (an entry of the function table) and the call's
// argument nodes (owned by the tree; the list itself by the record).
#pragma once
#include "formula/FormulaParamList.h"

class CFunExpresion;

class FormulaCallRecord
{
public:
    explicit FormulaCallRecord(CFunExpresion* pFunction = NULL)
        : function(pFunction), params(new FormulaParamList)
    {
    }
    virtual ~FormulaCallRecord() { delete params; }

    CFunExpresion* function;    // not owned: the function table's entry
    FormulaParamList* params;   // owned

private:
    FormulaCallRecord(const FormulaCallRecord&) = delete;
    FormulaCallRecord& operator=(const FormulaCallRecord&) = delete;
};
