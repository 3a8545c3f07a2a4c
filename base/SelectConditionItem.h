// One condition line of a screening condition: a formula (indicator) by
// name and kind, the chart period it is computed in, the formula line it
// tests and the right-hand side of the test (ConditionOperand).
#pragma once
#include "fw/afx.h"

// The right-hand side of a condition line: the operator kind (the index of
// ConditionOperatorNames, base/ConditionTexts.h; 6 and 7 a crossing after
// a number of periods) and its one or two numbers as texts.
struct ConditionOperand
{
    BYTE nKind;        // 255: none
    CString strText1;
    CString strText2;

    ConditionOperand() : nKind(255) {}
    // Copies every field; nothing for null.
    void CopyFrom(const ConditionOperand* pFrom);
    // Both directions: BYTE kind, text1, text2.
    void Serialize(CArchive& ar);
};

class SelectConditionItem
{
public:
    SelectConditionItem();
    virtual ~SelectConditionItem() {}

    // The condition as the screening dialogs list it, with the label in
    // front; empty for the kinds that need a label when none is given.
    virtual CString GetDescription(CString* pLabel);
    virtual int GetReserved() { return 0; }

    // Copies every field; nothing for null.
    void CopyFrom(const SelectConditionItem* pFrom);
    // Both directions: formula name, LONG kind, SHORT period, line name,
    // then the operand.
    void Serialize(CArchive& ar);

    CString m_strFormulaName;
    long m_nFormulaKind;        // low byte: the formula kind; 1, 2, 4, 8 and 18 choose the description
    short m_nConditionPeriod;   // 1..9 a chart period; 64 at construction
    CString m_strLine;          // the formula line tested
    ConditionOperand m_operand;

private:
    SelectConditionItem(const SelectConditionItem&) = delete;
    SelectConditionItem& operator=(const SelectConditionItem&) = delete;
};
