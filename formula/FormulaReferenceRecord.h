// FormulaReferenceRecord: what a reference node of the syntax tree holds:
// the referenced formula while the reference is bound, then the bound
// instance (a formula value made for this call, owned), the line name and,
// while binding, the call's argument list (not owned).
#pragma once
#include "fw/afx.h"

class CExpression;
class CExpValue;
class FormulaParamList;

class FormulaReferenceRecord
{
public:
    FormulaReferenceRecord() : referenced(NULL), instance(NULL), params(NULL) {}
    virtual ~FormulaReferenceRecord();

    CExpression* referenced;    // not owned; set while binding
    CExpValue* instance;        // owned
    CString lineName;           // key form; empty: the formula's last line
    FormulaParamList* params;   // not owned; null after binding

private:
    FormulaReferenceRecord(const FormulaReferenceRecord&) = delete;
    FormulaReferenceRecord& operator=(const FormulaReferenceRecord&) = delete;
};
