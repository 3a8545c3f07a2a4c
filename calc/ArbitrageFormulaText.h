// The text of the arbitrage indicator "TLFX" made from the choices of the
// arbitrage dialog: one price line per security ("code:\"code$field\"" with
// the suffix ",1073807360" under method 0) and the result line
// "计算结果:" expression 1, operator, expression 2 (the suffix there under
// method 1), each ending in CR LF. In the expressions d1 and d2 stand for
// the two securities' codes.
#pragma once
#include "fw/afx.h"

enum
{
    ARBITRAGE_METHOD_SPREAD = 0,    // 套利分析
    ARBITRAGE_METHOD_OVERLAY = 1,   // 叠加显示
};

// The choices; the codes as the stock entries give them.
struct ArbitrageChoice
{
    CString strCode1;
    CString strCode2;
    int nField;          // 0 开盘, 1 收盘, 2 最高, 3 最低
    CString strOperator; // empty: no operator chosen
    CString strExpression1;
    CString strExpression2;
    int nMethod;

    ArbitrageChoice() : nField(1), nMethod(ARBITRAGE_METHOD_SPREAD) {}
};

enum
{
    ARBITRAGE_TEXT_MADE = 1,
    ARBITRAGE_TEXT_NONE = 0,        // a code cleans to nothing, or no operator
    ARBITRAGE_TEXT_REFUSED = -1,    // an expression lacks its variable: strMessage says which
};

// ARBITRAGE_TEXT_MADE and the text, or why not.
int MakeArbitrageFormulaText(const ArbitrageChoice& choice, CString& strText, CString& strMessage);
