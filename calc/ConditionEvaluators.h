// The comparisons of screening conditions: a condition line against a
// second line or a number, on the last bar or on every bar, and a data
// field of a security against numbers.
#pragma once
#include "calc/CalcRecords.h"
#include "base/KLineRecord.h"

struct FormulaCell;

// Comparison kinds (the operator index of a condition line).
enum
{
    CONDITION_GREATER = 0,      // 大于
    CONDITION_LESS = 1,         // 小于
    CONDITION_EQUAL = 2,        // 等于, exact
    CONDITION_BETWEEN = 3,      // 介于, strictly, bounds in either order
    CONDITION_CROSS_ABOVE = 4,  // 上穿
    CONDITION_CROSS_BELOW = 5,  // 下破
    CONDITION_NON_ZERO = 8,
    CONDITION_TRADE_SIGNALS = 9,   // ENTERLONG and EXITLONG each count
    CONDITION_NON_ZERO_DATED = 10,
};

typedef CArray<ConditionMatch, const ConditionMatch&> ConditionMatchList;

// What a formula condition is tested on: the condition line, the lines
// named by value1 and value2 when they exist (else the numbers), and the
// bars that give each bar's date (null: no dates).
struct ConditionSeries
{
    const FormulaCell* line;       // v
    const FormulaCell* line1;      // w, or null for the number c
    const FormulaCell* line2;      // u, or null for the number d
    double number1;                // c
    double number2;                // d
    int count;                     // cells of every line given
    const KLineRecord* bars;       // count bars, or null

    ConditionSeries()
        : line(NULL), line1(NULL), line2(NULL), number1(0), number2(0), count(0), bars(NULL) {}
};

// The number of matches (0 not met) of a formula condition; every match is
// appended to pMatches (when given). Fewer than two bars never meet a
// condition; a kind outside the table never does.
int EvaluateFormulaCondition(int nKind, const ConditionSeries& series, bool bAllBars, ConditionMatchList* pMatches);

// A data-field condition: kinds 0 to 3 compare the field value with the
// numbers and add the undated match {-1, -1}; every other kind is not met.
int EvaluateFieldCondition(int nKind, double dValue, double dNumber1, double dNumber2, ConditionMatchList* pMatches);
