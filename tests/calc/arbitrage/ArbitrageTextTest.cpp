// The arbitrage indicator's text made from the dialog's choices.
#include "calc/ArbitrageFormulaText.h"
#include <gtest/gtest.h>
#include <string>

namespace {

// Checks the formula text built from two codes, a price field number, an operator, two expressions
// and a method. Choice fills the input record from its arguments, and a table pairs such records
// with the expected result code, text and message. The loop makes the text for each row and
// compares all three; a separate call then covers field number 3. No state passes from one row to
// the next.
ArbitrageChoice Choice(const char* pszCode1, const char* pszCode2, int nField, const char* pszOperator,
                       const char* pszExpr1, const char* pszExpr2, int nMethod)
{
    ArbitrageChoice c;
    c.strCode1 = pszCode1;
    c.strCode2 = pszCode2;
    c.nField = nField;
    c.strOperator = pszOperator;
    c.strExpression1 = pszExpr1;
    c.strExpression2 = pszExpr2;
    c.nMethod = nMethod;
    return c;
}

} // namespace

TEST(ArbitrageText, ChoicesGiveTheLinesOrTheReason)
{
    const struct
    {
        const char* what;
        ArbitrageChoice choice;
        int result;
        // Filled only where the result is ARBITRAGE_TEXT_MADE. In the first row d1*2, the operator
        // - and d2 become 600000*2-000001: each variable gives way to the name of its price line.
        std::string text;
        // Only a refused choice has a message; ARBITRAGE_TEXT_NONE leaves both text and message
        // empty.
        std::string message;
    } cases[] = {
        {"spread: the suffix on the price lines",
         Choice("600000", "000001", 1, "-", "d1*2", "d2", ARBITRAGE_METHOD_SPREAD), ARBITRAGE_TEXT_MADE,
         "600000:\"600000$close\",1073807360;\r\n000001:\"000001$close\",1073807360;\r\n"
         "计算结果:600000*2-000001;\r\n",
         ""},
        {"overlay: the suffix on the result line",
         Choice("600000", "000001", 1, "-", "d1*2", "d2", ARBITRAGE_METHOD_OVERLAY), ARBITRAGE_TEXT_MADE,
         "600000:\"600000$close\";\r\n000001:\"000001$close\";\r\n计算结果:600000*2-000001,1073807360;\r\n", ""},
        {"fields and a code with '+' and blanks: cleaned only in the line name",
         Choice("+60 0000", "000001", 2, "/", "d1", "d2+d2", ARBITRAGE_METHOD_OVERLAY), ARBITRAGE_TEXT_MADE,
         "600000:\"+60 0000$HIGH\";\r\n000001:\"000001$HIGH\";\r\n计算结果:600000/000001+000001,1073807360;\r\n", ""},
        {"open", Choice("600000", "000001", 0, "+", "d1", "d2", ARBITRAGE_METHOD_OVERLAY),
         ARBITRAGE_TEXT_MADE,
         "600000:\"600000$open\";\r\n000001:\"000001$open\";\r\n计算结果:600000+000001,1073807360;\r\n", ""},
        {"expression 1 without d1", Choice("600000", "000001", 1, "-", "x", "d2", ARBITRAGE_METHOD_SPREAD),
         ARBITRAGE_TEXT_REFUSED, "", "请使用默认的变量名\" d1 \"！"},
        {"expression 2 without d2", Choice("600000", "000001", 1, "-", "d1", "x", ARBITRAGE_METHOD_SPREAD),
         ARBITRAGE_TEXT_REFUSED, "", "请使用默认的变量名\" d2 \"！"},
        {"no operator", Choice("600000", "000001", 1, "", "d1", "d2", ARBITRAGE_METHOD_SPREAD), ARBITRAGE_TEXT_NONE,
         "", ""},
        {"a code of blanks", Choice(" + ", "000001", 1, "-", "d1", "d2", ARBITRAGE_METHOD_SPREAD),
         ARBITRAGE_TEXT_NONE, "", ""},
    };
    for (const auto& c : cases)
    {
        // New strings for each row, so that output left by an earlier row cannot pass for this
        // one's.
        CString strText, strMessage;
        EXPECT_EQ(MakeArbitrageFormulaText(c.choice, strText, strMessage), c.result) << c.what;
        EXPECT_EQ(std::string((LPCSTR)strText), c.text) << c.what;
        EXPECT_EQ(std::string((LPCSTR)strMessage), c.message) << c.what;
    }
    // the low field
    CString strText, strMessage;
    MakeArbitrageFormulaText(Choice("600000", "000001", 3, "-", "d1", "d2", ARBITRAGE_METHOD_OVERLAY), strText,
                             strMessage);
    // The first line is 22 characters long: the name 6, colon 1, quote 1, code 6, $low 4, quote 1,
    // semicolon 1 and CRLF 2. The overlay method puts no suffix on it.
    EXPECT_EQ(std::string((LPCSTR)strText).substr(0, 22), "600000:\"600000$low\";\r\n");
}
