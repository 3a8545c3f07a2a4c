// The names that compute nothing: each gives its fixed result at every bar
// and leaves the status as its table says, whatever its arguments; the
// words that the parser reads as mathematics compute it in formula text
// and never reach their placeholders.
#include "BuiltinFixture.h"
#include "formula/FormulaNode.h"
#include "formula/FormulaParamList.h"
#include <math.h>

using namespace builtin_test;

namespace {

const long UNTOUCHED = 7;   // a status no implementation writes

} // namespace

TEST_F(BuiltinTest, PlaceholdersGiveTheirFixedResults)
{
    struct Case
    {
        const char* name;
        double value;
        long status;   // after the call, preset to UNTOUCHED
    };
    const Case cases[] = {
        {"ADVANCE", 0.0, -1},    {"DECLINE", 0.0, -1},     {"EXTDATA", 0.0, -1},   {"ISBUYORDER", 0.0, -1},
        {"ACOS", 0.0, -1},       {"ASIN", 0.0, -1},        {"ATAN", 0.0, -1},      {"COS", 0.0, -1},
        {"EXP", 0.0, -1},        {"SIN", 0.0, -1},         {"SQRT", 0.0, -1},      {"TAN", 0.0, -1},
        {"COST", 0.0, -1},       {"PEAK", 0.0, -1},        {"SAR", 0.0, -1},       {"SARTURN", 0.0, -1},
        {"TROUGH", 0.0, -1},     {"TROUGHBARS", 0.0, -1},  {"WINNER", 0.0, -1},    {"ZIG", 0.0, -1},
        {"INDEXADV", 0.0, -1},   {"INDEXDEC", 0.0, -1},    {"VOLUNIT", 0.0, -1},
        {"PEAKBARS", NV, UNTOUCHED},   // no series to give: no value
        {"STICKLINE", NV, UNTOUCHED},
        {"CENTERPRICE", NV, UNTOUCHED},
        {"PROFFIN", NV, 0},
    };
    // Arguments of any kind are not read: a number node and none.
    FormulaNode number;
    number.code = FNODE_NUMBER;
    number.value.number = 3.0;
    FormulaParamList withArgument;
    withArgument.Add(&number);
    for (const Case& c : cases)
    {
        CValue* pValue = NULL;
        ASSERT_TRUE(m_functions.LookupNameMap(c.name, pValue)) << c.name;
        FormulaFunctionImpl pfnImpl = ((CFunExpresion*)pValue)->GetImpl();
        ASSERT_TRUE(pfnImpl != NULL) << c.name;
        for (FormulaParamList* pParams : {(FormulaParamList*)NULL, &withArgument})
        {
            FormulaOperand context((DWORD)0);
            long nStatus = UNTOUCHED;
            FormulaCell result = pfnImpl(&m_expr, pParams, &context, &nStatus);
            EXPECT_EQ(c.value, result.value) << c.name;
            EXPECT_EQ(c.status, nStatus) << c.name;
            EXPECT_TRUE(result.extra == NULL) << c.name;
            EXPECT_TRUE(context.array == NULL) << c.name;
        }
    }
}

TEST_F(BuiltinTest, PlaceholdersInFormulas)
{
    struct Case
    {
        const char* text;
        double value;   // at every bar, and for the whole evaluation
    };
    const Case cases[] = {
        {"SAR(10,2,20)", 0.0}, {"ZIG(3,5)", 0.0},  {"COST(50)", 0.0},    {"WINNER(C)", 0.0},
        {"TAN(1)", 0.0},       {"ADVANCE", 0.0},   {"PROFFIN(1,2)", NV}, {"STICKLINE(C>O,O,C,8,0)", NV},
        {"PEAKBARS(1,2,3)", NV},
        // Words of the parser: their mathematics.
        {"SIN(1)", sin(1.0)},  {"TG(1)", tan(1.0)}, {"SQRT(16)", 4.0},
    };
    for (const Case& c : cases)
    {
        ClearFormulaErrors();
        EXPECT_NEAR(c.value, Evaluate(c.text).value, 1e-12) << c.text;
        EXPECT_EQ(0, GetFormulaErrorCount()) << c.text;
        for (long i = 0; i < m_pSource->GetBarCount(); i++)
            EXPECT_NEAR(c.value, Evaluate(c.text, FORMULA_OPERAND_PER_BAR, i).value, 1e-12) << c.text << " bar " << i;
    }
    // A line of a placeholder is a flat zero.
    EXPECT_TRUE(SeriesNear(std::vector<double>(10, 0.0), SeriesOf("C*0+COST(50)")));
}
