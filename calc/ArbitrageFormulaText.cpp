/*
 * Builds the formula source for a pair of securities. The codes are cleaned into line names, the
 * chosen field becomes a word inside the quoted price reference, and the operator joins the two
 * expressions into the result line. Both outputs are emptied first and the text is assigned only
 * at the end, so an early return leaves it empty.
 */
#include "calc/ArbitrageFormulaText.h"

namespace {

const long ARBITRAGE_LINE_FLAGS = 1073807360;

// The code as a line name: without '+' and blanks.
CString CleanCode(const CString& strCode)
{
    CString strClean = strCode;
    strClean.Remove('+');
    strClean.Remove(' ');
    return strClean;
}

// Value 1 has no case of its own: it and every number other than 0, 2 and 3 give "close".
LPCSTR FieldWord(int nField)
{
    switch (nField)
    {
    case 0: return "open";
    case 2: return "HIGH";
    case 3: return "low";
    default: return "close";
    }
}

} // namespace

int MakeArbitrageFormulaText(const ArbitrageChoice& choice, CString& strText, CString& strMessage)
{
    strText.Empty();
    strMessage.Empty();
    const CString strCode1 = CleanCode(choice.strCode1);
    const CString strCode2 = CleanCode(choice.strCode2);
    if (strCode1.IsEmpty() || strCode2.IsEmpty())
        return ARBITRAGE_TEXT_NONE;
    CString strSuffix;
    if (choice.nMethod == ARBITRAGE_METHOD_SPREAD)
        strSuffix.Format(",%i", (int)ARBITRAGE_LINE_FLAGS);
    const LPCSTR lpszField = FieldWord(choice.nField);
    CString strLine1, strLine2;
    // The cleaned code names the line while the quotes keep the code as given: "60 0000" with
    // field 1 under method 0 gives 600000:"60 0000$close",1073807360;
    strLine1.Format("%s:\"%s$%s\"%s;\r\n", (LPCSTR)strCode1, (LPCSTR)choice.strCode1, lpszField, (LPCSTR)strSuffix);
    strLine2.Format("%s:\"%s$%s\"%s;\r\n", (LPCSTR)strCode2, (LPCSTR)choice.strCode2, lpszField, (LPCSTR)strSuffix);
    if (choice.strOperator.IsEmpty())
        return ARBITRAGE_TEXT_NONE;
    CString strExpression1 = choice.strExpression1;
    CString strExpression2 = choice.strExpression2;
    if (strExpression1.Find("d1") < 0)
    {
        strMessage = "请使用默认的变量名\" d1 \"！";
        return ARBITRAGE_TEXT_REFUSED;
    }
    if (strExpression2.Find("d2") < 0)
    {
        strMessage = "请使用默认的变量名\" d2 \"！";
        return ARBITRAGE_TEXT_REFUSED;
    }
    // The variable becomes the cleaned code, because that is the name the price line above was
    // given.
    strExpression1.Replace("d1", strCode1);
    strExpression2.Replace("d2", strCode2);
    CString strResult;
    if (choice.nMethod == ARBITRAGE_METHOD_SPREAD)
        strResult.Format("计算结果:%s%s%s;\r\n", (LPCSTR)strExpression1, (LPCSTR)choice.strOperator,
                         (LPCSTR)strExpression2);
    else
        strResult.Format("计算结果:%s%s%s,%i;\r\n", (LPCSTR)strExpression1, (LPCSTR)choice.strOperator,
                         (LPCSTR)strExpression2, (int)ARBITRAGE_LINE_FLAGS);
    strText = strLine1 + strLine2 + strResult;
    return ARBITRAGE_TEXT_MADE;
}
