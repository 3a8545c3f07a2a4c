// The function table: its 188 names in registration order, aliases, the
// variable-argument mark, argument-count checks, price data lent without
// copying and an entry without implementation.
#include "BuiltinFixture.h"

using namespace builtin_test;

// Registers the built-in functions into a table and pins down what the compiler and evaluator find
// there. The first two tests fill a bare local table and read its entries directly, by position or
// by name, and must free the entries themselves. The others use the fixture, which installs its
// own table and ten bars, and go through compiled text. Because the formula error list is shared,
// they clear it before each text whose errors they inspect.
TEST(FunctionTable, RegistersEveryNameOnceInOrder)
{
    CFormulaTable table;
    RegisterFormulaFunctions(&table);
    ASSERT_EQ(188, table.GetOrderedCount());
    ASSERT_EQ(188, GetFormulaFunctionCount());
    std::vector<CString> names;
    // The names are copied as strings because the second registration below replaces the entries
    // they come from.
    for (INT_PTR i = 0; i < table.GetOrderedCount(); i++)
        names.push_back(((CFunExpresion*)table.GetOrderedAt(i))->GetName());
    EXPECT_EQ(CString("NETVALUE"), names.front());
    EXPECT_EQ(CString("DISPSRVDATA"), names.back());

    int nCounts[7] = {0, 0, 0, 0, 0, 0, 0};
    int nWithId = 0;
    for (INT_PTR i = 0; i < table.GetOrderedCount(); i++)
    {
        CFunExpresion* pEntry = (CFunExpresion*)table.GetOrderedAt(i);
        // Has to stop the test here, since the parameter count is the index into the seven
        // counters on the next line.
        ASSERT_LT(pEntry->GetParamCount(), 7);
        nCounts[pEntry->GetParamCount()]++;
        // 65535 marks an entry without an id of its own; the fixture gives its test functions the
        // same number.
        nWithId += pEntry->GetId() != 65535 ? 1 : 0;
    }
    // Entries by parameter count, from none to six. They add up to the table: 94 + 30 + 38 + 14 +
    // 7 + 3 + 2 = 188, so a changed signature moves two of these numbers and a new function
    // changes one of them and the total.
    const int nExpected[7] = {94, 30, 38, 14, 7, 3, 2};
    for (int i = 0; i < 7; i++)
        EXPECT_EQ(nExpected[i], nCounts[i]) << i;
    EXPECT_EQ(145, nWithId);

    // A second registration replaces every entry and keeps the order.
    RegisterFormulaFunctions(&table);
    ASSERT_EQ(188, table.GetOrderedCount());
    for (INT_PTR i = 0; i < table.GetOrderedCount(); i++)
        EXPECT_EQ(names[(size_t)i], ((CFunExpresion*)table.GetOrderedAt(i))->GetName());
    FreeFormulaFunctions(&table);
    EXPECT_EQ(0, table.GetOrderedCount());
}

TEST(FunctionTable, AliasesAndMarks)
{
    CFormulaTable table;
    RegisterFormulaFunctions(&table);
    CValue* pValue = NULL;
    FormulaFunctionImpl pfnClose = NULL;
    for (LPCSTR lpszName : {"C", "CLOSE", "收盘价"})
    {
        ASSERT_TRUE(table.LookupNameMap(lpszName, pValue)) << lpszName;
        CFunExpresion* pEntry = (CFunExpresion*)pValue;
        EXPECT_EQ(210, pEntry->GetId());
        EXPECT_EQ(0, pEntry->GetParamCount());
        EXPECT_EQ(1, pEntry->GetFamily());
        // The first name sets the implementation that the other two must share.
        if (pfnClose == NULL)
            pfnClose = pEntry->GetImpl();
        EXPECT_TRUE(pEntry->GetImpl() == pfnClose && pfnClose != NULL);
    }
    for (LPCSTR lpszName : {"PROFFIN", "PROFFINON", "STROUT", "DATETOSTR", "BLOCKCALC", "DLLINPUT", "MAX", "ABS"})
    {
        ASSERT_TRUE(table.LookupNameMap(lpszName, pValue)) << lpszName;
        // The mark is expected on every name of the list except MAX and ABS, which stand for
        // functions without it.
        const bool bVariable = (pValue->GetValueFlags() & FORMULA_VALUE_VARARGS) != 0;
        EXPECT_EQ(strcmp(lpszName, "MAX") != 0 && strcmp(lpszName, "ABS") != 0, bVariable) << lpszName;
    }
    ASSERT_TRUE(table.LookupNameMap("COLORCYAN", pValue));
    EXPECT_EQ(13, ((CFunExpresion*)pValue)->GetFamily());
    ASSERT_TRUE(table.LookupNameMap("VERTLINE", pValue));
    EXPECT_EQ(0, ((CFunExpresion*)pValue)->GetFamily());
    FreeFormulaFunctions(&table);
}

TEST_F(BuiltinTest, ArgumentCountsAreChecked)
{
    struct Case
    {
        const char* text;
        int error;
    };
    // CLOSE has no parameters and refuses one, and MAX and SMA refuse too few. ABS carries no
    // variable-argument mark, yet its second argument is expected to raise no error.
    const Case cases[] = {
        {"STROUT(1,2)", 0},
        {"MAX(1)", FORMULA_ERR_ARGUMENTS},
        {"CLOSE(1)", FORMULA_ERR_ARGUMENTS},
        {"ABS(1,2)", 0},
        {"SMA(C,3)", FORMULA_ERR_ARGUMENTS},
        {"收盘价+开盘价", 0},
    };
    for (const Case& c : cases)
    {
        ClearFormulaErrors();
        // The return value is ignored because some texts are meant to fail; the error list
        // decides.
        m_expr.CompileText(c.text);
        if (c.error == 0)
        {
            EXPECT_EQ(0, GetFormulaErrorCount()) << c.text;
        }
        else
        {
            ASSERT_TRUE(GetFormulaError(0) != NULL && GetFormulaError(0)->code == c.error) << c.text;
        }
    }
}

TEST_F(BuiltinTest, PriceDataIsLent)
{
    // Taken before any evaluation, so that comparing addresses below shows the context points at
    // the data source's own cells and not at a copy.
    FormulaCell* pClose = m_pSource->GetDataArray(DATA_ID_CLOSE);
    for (LPCSTR lpszText : {"C", "CLOSE", "收盘价"})
    {
        ASSERT_EQ(0, m_expr.CompileText(lpszText));
        FormulaOperand context((DWORD)0);
        context.dataSource = m_pSource;
        double d = 0.0;
        m_expr.EvaluateRoot(&d, &context);
        EXPECT_EQ(FORMULA_ARRAY_MARK, d);
        EXPECT_TRUE(context.array == pClose) << lpszText;
        EXPECT_TRUE(context.TestFlags(FORMULA_OPERAND_BORROWED));
        EXPECT_EQ(m_pSource->GetBarCount(), context.count);
    }
    // The data source's array outlives the contexts that borrowed it.
    EXPECT_EQ(11.0, pClose[0].value);
    // Bar 1 is odd: 11 + 1 / 100 + 0.5 = 11.51.
    EXPECT_EQ(11.51, pClose[1].value);

    // A per-bar request reads one bar; outside the bars there is no value.
    EXPECT_EQ(12.0, Evaluate("HIGH", FORMULA_OPERAND_PER_BAR, 0).value);
    EXPECT_EQ(NV, Evaluate("HIGH", FORMULA_OPERAND_PER_BAR, -1).value);
    // The fixture loads ten bars, so 9 is the last index and 10 is the first one past the end.
    EXPECT_EQ(NV, Evaluate("HIGH", FORMULA_OPERAND_PER_BAR, 10).value);
}

TEST_F(BuiltinTest, AnEntryWithoutImplementationReportsIt)
{
    // The engine's own table leaves no entry of these families without
    // an implementation: an entry made without one stands for them.
    AddTestFunction("NOIMPL", NULL);
    ClearFormulaErrors();
    // Evaluate also expects the text to compile, so a missing implementation shows up as no value
    // plus an error, not as a failed compilation.
    EXPECT_EQ(NV, Evaluate("NOIMPL").value);
    ASSERT_TRUE(GetFormulaError(0) != NULL);
    EXPECT_EQ(FORMULA_ERR_NO_FUNCTION, GetFormulaError(0)->code);
    // Only the absence of errors matters here; the values are dropped.
    for (LPCSTR lpszText : {"SLOPE(C,5)", "TAN(1)", "STICKLINE(C>O,H,L,5,0)", "ADVANCE", "COST(10)"})
    {
        ClearFormulaErrors();
        Evaluate(lpszText);
        EXPECT_EQ(0, GetFormulaErrorCount()) << lpszText;
    }
}

TEST_F(BuiltinTest, FixedResults)
{
    struct Case
    {
        const char* text;
        double value;
    };
    const Case cases[] = {
        {"HLTCH(1,2,3,4)", NV},        {"FILTER(C,2)", NV},      {"DLLINPUT(1,2)", FORMULA_ARRAY_MARK},
        {"REFX(C,1)", FORMULA_ARRAY_MARK}, {"PKLINE(1,2,3,4)", 0.0}, {"DISPSRVDATA(1,2,3,4,5,6)", 0.0},
        {"VERTLINE(1)", NV},           {"DRAWNUMBER(1,2,3,4)", NV},
    };
    // Compares the returned number alone: for DLLINPUT and REFX that is the array mark, and the
    // bars of their series are not looked at.
    for (const Case& c : cases)
        EXPECT_EQ(c.value, Evaluate(c.text).value) << c.text;
}
