// Name lookup through tables and enclosing formulas, key forms, formula
// values (arguments, renaming, keys) and the calling convention's support
// functions and fixed-result built-ins.
#include "CompilerFixture.h"
#include "formula/FormulaCallRecord.h"
#include "formula/FormulaNames.h"
#include "base/ConditionGroupList.h"
#include "fw/Archive.h"
#include "fw/MemFile.h"
#include "formula/OwnedObjectHolder.h"
#include <vector>

using namespace compiler_test;

// Checks name lookup, key spelling, formula values, support functions, archive markers and
// name-table stamps, mostly by calling the classes directly and otherwise by evaluating short
// formula texts. The fixture supplies the state the tests work on: the expression m_expr, the
// global names in m_globals and the formula table m_formulas. A value a test puts into m_globals
// is also pushed onto m_owned. Several checks depend on the steps before them, such as the renames
// of one formula or the growing list of stamps, so the statements inside a test cannot be
// reordered freely.
TEST_F(CompilerTest, FindNameThroughTablesAndParents)
{
    ASSERT_EQ(0, m_expr.CompileText("A:=1;B:A+1;"));
    CExpValue* pB = DYNAMIC_DOWNCAST(CExpValue, m_expr.GetVariables()->LookupNameMap("B"));
    ASSERT_TRUE(pB != NULL && pB->GetFormula() != NULL);
    short nKind = -1;
    // The formula of B is only A+1 and defines no A itself, so the name has to come from the
    // enclosing expression, and the lower-case spelling has to match.
    EXPECT_TRUE(pB->GetFormula()->FindName("a", &nKind, -1) != NULL);
    EXPECT_EQ(FORMULA_FOUND_VARIABLE, nKind);
    // Surrounding blanks, a full-width letter and lower case must not keep the name from reaching
    // the global.
    EXPECT_TRUE(m_expr.FindName(" ｘ ", &nKind, -1) != NULL);
    EXPECT_EQ(FORMULA_FOUND_GLOBAL, nKind);
    EXPECT_TRUE(m_expr.FindName("ma", &nKind, -1) != NULL);
    EXPECT_EQ(FORMULA_FOUND_FUNCTION, nKind);
    // A failed lookup also writes the kind, so the value left by the previous call does not
    // survive.
    EXPECT_TRUE(m_expr.FindName("NOSUCH", &nKind, -1) == NULL);
    EXPECT_EQ(FORMULA_FOUND_NONE, nKind);

    // A parameter of the formula; a sub-formula counts its parent's.
    CNumericValue* pN = new CNumericValue;
    pN->SetValue(7.0);
    m_expr.AddParameter("n", pN);
    EXPECT_EQ(pN, m_expr.FindName("N", &nKind, -1));
    EXPECT_EQ(FORMULA_FOUND_PARAMETER, nKind);
    CExpression child;
    child.AttachAsChild(&m_expr, NULL);
    EXPECT_EQ(1, child.GetParamCount());

    // Formula kinds: a trading system is keyed '2', an indicator '1'.
    CExpValue* pMacd = AddFormula("MACD", "DIF:C;");
    EXPECT_EQ(pMacd, m_expr.FindName("macd", &nKind, FORMULA_KIND_TECH));
    EXPECT_EQ(FORMULA_FOUND_FORMULA, nKind);
    EXPECT_TRUE(m_expr.FindName("MACD", &nKind, FORMULA_KIND_SYSTEM) == NULL);

    CExpression plain;
    plain.SetName("Plain");
    // With just a name set, the key name is that name with its case kept and no kind digit in
    // front.
    EXPECT_STREQ("Plain", plain.GetKeyName());
}

TEST_F(CompilerTest, KeyFormsAndPeriods)
{
    // Full-width letters, the full-width digit and the ideographic full stop fold to upper-case
    // ASCII. The Trim form below also drops plain and full-width blanks, while Chinese characters
    // pass through unchanged.
    EXPECT_STREQ("MA5.X", NormalizeFormulaName("ｍａ５。x"));
    EXPECT_STREQ("TECH", NormalizeFormulaNameTrim(" 　tech　 "));
    EXPECT_STREQ("收盘价", NormalizeFormulaName("收盘价"));
    EXPECT_EQ(7, GetPeriodCode("week"));
    EXPECT_EQ(1, GetPeriodCode("Min1"));
    EXPECT_EQ(9, GetPeriodCode("WEAK"));
    // Position 8 is the final 2; the nearest semicolon before it is at 4, so the statement starts
    // at 5. Without an earlier semicolon the start is 0.
    EXPECT_EQ(5, FindStatementStart("A:=1;B:=2", 8));
    EXPECT_EQ(0, FindStatementStart("A:=1", 3));
    CString strText = "A:C";
    EnsureStatementEnd(strText);
    EXPECT_STREQ("A:C;", strText);
    // A full-width semicolon already counts as an end, so no second one is appended.
    strText = "A:C；";
    EnsureStatementEnd(strText);
    EXPECT_STREQ("A:C；", strText);
    // A name steps over whole characters: the second byte of 「凚」 is a
    // letter's code, and the name goes on after it.
    CNumericValue* pValue = new CNumericValue;
    pValue->SetValue(4.0);
    m_globals.SetAt("凚A", pValue);
    m_owned.push_back(pValue);
    EXPECT_DOUBLE_EQ(5.0, ValueOf("凚A+1"));
}

TEST_F(CompilerTest, ValuesKeepArgumentsAndRename)
{
    CExpValue holder;
    holder.SetValuePtr(new CExpression);
    for (int i = 0; i < 3; i++)
        holder.AddArgument(new CExpValue);
    FormulaLineMap* pArguments = holder.GetReference();
    ASSERT_TRUE(pArguments != NULL);
    const CPtrArray* pOrder = pArguments->GetOrder();
    ASSERT_EQ(3, pOrder->GetSize());
    // The order list runs against the numbering: with three arguments, index 0 holds PARAM2 and
    // index 2 holds PARAM0. An index must not be taken for the parameter number.
    EXPECT_EQ(pArguments->LookupNameMap("PARAM2"), pOrder->GetAt(0));
    EXPECT_EQ(pArguments->LookupNameMap("PARAM0"), pOrder->GetAt(2));

    CExpValue* pA = AddFormula("AAA", "X:C;");
    AddFormula("BBB", "X:C;");
    // The result tells the cases apart: 1 for the same name in another case, 2 for a name another
    // formula holds, 4 for a table that does not contain this formula, 5 for a rename carried out.
    EXPECT_EQ(1, pA->RenameFormula("aaa", &m_formulas));
    EXPECT_EQ(2, pA->RenameFormula("BBB", &m_formulas));
    CFormulaTable other;
    EXPECT_EQ(4, pA->RenameFormula("CCC", &other));
    EXPECT_EQ(5, pA->RenameFormula("CCC", &m_formulas));
    EXPECT_STREQ("1CCC", pA->GetKeyText());
    // A rename must move the entry, not add a second one, so the formula may appear just once in
    // the order.
    int nInOrder = 0;
    for (INT_PTR i = 0; i < m_formulas.GetOrderedCount(); i++)
        nInOrder += m_formulas.GetOrderedAt(i) == pA ? 1 : 0;
    EXPECT_EQ(1, nInOrder);
    CValue* pFound = NULL;
    EXPECT_TRUE(m_formulas.LookupNameMap("1CCC", pFound));
    EXPECT_FALSE(m_formulas.LookupNameMap("1AAA", pFound));

    // A formula that does not compile has no value and no lines.
    CExpValue* pBad = AddFormula("BROKEN", "1+");
    EXPECT_EQ(FORMULA_NO_VALUE, pBad->GetValue(NULL));
    FormulaLine line;
    FormulaLine* pLine = &line;
    EXPECT_EQ(0, pBad->GetLines(&pLine, 0, 0, NULL));
    EXPECT_TRUE(pBad->GetCompiledExpression() == NULL);
    pBad->Reset();
    EXPECT_EQ(0u, pBad->GetValueFlags() & FORMULA_VALUE_CONDITIONS);
}

TEST_F(CompilerTest, CallingConventionSupport)
{
    // A negative exponent gives the reciprocal, here 1/8, an odd one keeps the sign of the base,
    // and exponent 0 gives 1.
    EXPECT_DOUBLE_EQ(0.125, (double)IntPower(2.0, -3));
    EXPECT_DOUBLE_EQ(-8.0, (double)IntPower(-2.0, 3));
    EXPECT_DOUBLE_EQ(1.0, (double)IntPower(5.0, 0));
    FormulaParamList empty;
    EXPECT_EQ(0, empty.GetCount());
    EXPECT_TRUE(empty.GetAt(0) == NULL);
    int nSlot = 0;
    SetIfZero(&nSlot, 4);
    // The slot already holds 4, so the second call must leave it alone.
    SetIfZero(&nSlot, 9);
    EXPECT_EQ(4, nSlot);
    float fHigh = 0.0f, fLow = 1e9f;
    FormulaCell highs[2] = {FormulaCell(5.0), FormulaCell(300000.0)};
    FormulaCell lows[2] = {FormulaCell(0.0), FormulaCell(2.0)};
    // The results are held within bounds: the high of 300000 comes back as 200000 and the low of 0
    // as 0.001.
    GetHighLowRange(highs, lows, 2, &fHigh, &fLow);
    EXPECT_EQ(200000.0f, fHigh);
    EXPECT_EQ(0.001f, fLow);

    // Fixed results: the status tells whether the call has a result.
    FormulaNode argument;
    FormulaParamList one;
    one.Add(&argument);
    long nStatus = -1;
    // With no argument the status becomes 0; with one argument it keeps the -1 set beforehand,
    // although the returned value is the same.
    EXPECT_EQ(FORMULA_NO_VALUE, FixedNoValueFrom1(NULL, &empty, NULL, &nStatus).value);
    EXPECT_EQ(0, nStatus);
    nStatus = -1;
    EXPECT_EQ(FORMULA_NO_VALUE, FixedNoValueFrom1(NULL, &one, NULL, &nStatus).value);
    EXPECT_EQ(-1, nStatus);
    EXPECT_EQ(0.0, FixedZero(NULL, &one, NULL, &nStatus).value);
    EXPECT_EQ(FORMULA_ARRAY_MARK, FixedArrayMark(NULL, NULL, NULL, &nStatus).value);
    // Inserting NULL adds nothing, so the count stays at 1.
    one.InsertAt(0, NULL);
    EXPECT_EQ(1, one.GetCount());

    // The default data source stands in when neither context nor formula
    // names one; its secondary source comes first.
    CKqDataSource first(NULL, 0), second(NULL, 0);
    CKqDataSource* pOld = SwapDefaultDataSource(&first);
    EXPECT_EQ(&first, GetCallDataSource(NULL, NULL, NULL, NULL));
    first.SetSubSource1(&second);
    EXPECT_EQ(&second, GetCallDataSource(&m_expr, NULL, NULL, NULL));
    FormulaOperand context((DWORD)0);
    context.dataSource = &first;
    // A source named by the context is used as it is, even though its secondary source is still
    // set.
    EXPECT_EQ(&first, GetCallDataSource(&m_expr, NULL, &context, NULL));
    // Locals are destroyed in reverse order, so second goes before first. The link is cut and the
    // old default put back so that neither pointer outlives its object.
    first.SetSubSource1(NULL);
    SwapDefaultDataSource(pOld);
}

TEST_F(CompilerTest, NumbersFollowedByNamesAndWordOperators)
{
    // Word operators are whole words: 「AND」 inside a name is a name.
    CNumericValue* pValue = new CNumericValue;
    pValue->SetValue(1.0);
    m_globals.SetAt("BAND", pValue);
    m_owned.push_back(pValue);
    EXPECT_DOUBLE_EQ(1.0, ValueOf("BAND"));
    EXPECT_DOUBLE_EQ(1.0, ValueOf("X 并且 Y"));
    EXPECT_DOUBLE_EQ(1.0, ValueOf("0 或 Y"));
    EXPECT_DOUBLE_EQ(2.0, ValueOf("STROUT(1,2)"));
    // The right side of OR is 1, so the result is 1 however the text compares with 0.
    EXPECT_DOUBLE_EQ(1.0, ValueOf("'text'=0 OR 1"));
}

TEST_F(CompilerTest, ValueArchiveMarkers)
{
    CMemFile file;
    {
        // The inner scope ends the storing archive, whose destructor flushes its buffer into the
        // file before the file is rewound and read.
        CArchive ar(&file, CArchive::store);
        CExpValue formula;
        CExpression* pFormula = new CExpression;
        // With this style only the marker 0 is written, so the next byte read is already the
        // marker of the second value.
        pFormula->AddStyle(FORMULA_STYLE_NOT_STORED);
        formula.SetValuePtr(pFormula);
        formula.Serialize(ar);
        CExpValue conditions;
        conditions.SetValueFlags(FORMULA_VALUE_EXPVALUE | FORMULA_VALUE_CONDITIONS);
        ConditionGroupList* pList = new ConditionGroupList;
        pList->m_strName = "LIST";
        conditions.SetValuePtr(pList);
        conditions.Serialize(ar);
        EXPECT_DOUBLE_EQ(-1.0, conditions.GetValue(NULL));
    }
    file.SeekToBegin();
    CArchive ar(&file, CArchive::load);
    BYTE bMarker = 9;
    ar >> bMarker;
    EXPECT_EQ(0, bMarker);   // a formula that is not stored
    ar >> bMarker;
    EXPECT_EQ(2, bMarker);
    CExpValue read;
    // The marker has been read by hand, and Serialize continues with the bytes after it. The flags
    // are therefore set first, to say that a condition list follows.
    read.SetValueFlags(FORMULA_VALUE_EXPVALUE | FORMULA_VALUE_CONDITIONS);
    read.Serialize(ar);
    EXPECT_STREQ("5LIST", read.GetKeyText());
}

// What a caller worked out from a table's names holds while the table's
// stamp is the one it saw: every change gives a stamp no table has had.
TEST_F(CompilerTest, EveryChangeOfANameTableGivesItANewStamp)
{
    std::vector<LONG> seen;
    // Each stamp is compared with the whole history of both tables, so going back to an earlier
    // stamp fails just as an unchanged one does.
    auto expectNew = [&seen](LONG nStamp, const char* pszAfter) {
        for (LONG nSeen : seen)
            EXPECT_NE(nSeen, nStamp) << pszAfter;
        seen.push_back(nStamp);
    };
    FormulaLineMap table;
    expectNew(table.GetStamp(), "made");
    FormulaLineMap other;
    expectNew(other.GetStamp(), "another made");
    const LONG nUnchanged = table.GetStamp();
    table.LookupNameMap("A");
    table.KeyOf(NULL);
    EXPECT_EQ(nUnchanged, table.GetStamp()) << "reads";
    CNumericValue* pA = new CNumericValue;
    table.SetAt("A", pA);
    expectNew(table.GetStamp(), "SetAt");
    table.SetAt("A", new CNumericValue);
    expectNew(table.GetStamp(), "SetAt over a key");
    CNumericValue* pB = new CNumericValue;
    table.AddIfAbsent("B", pB);
    expectNew(table.GetStamp(), "AddIfAbsent");
    table.RemoveFromOrder(pB);
    expectNew(table.GetStamp(), "RemoveFromOrder");
    // Removing the key does not delete the value, so the test deletes pB itself.
    table.RemoveKey("B");
    delete pB;
    expectNew(table.GetStamp(), "RemoveKey");
    CNumericValue* pD = new CNumericValue;
    table.SetAt("D", pD);
    expectNew(table.GetStamp(), "SetAt of another key");
    table.RemoveFormula("D", NULL);
    expectNew(table.GetStamp(), "RemoveFormula");
    table.RemoveFromOrder(pD);
    delete pD;
    // This stamp is recorded without being checked; it is there so that Clear is compared with it.
    seen.push_back(table.GetStamp());
    table.Clear(false);
    expectNew(table.GetStamp(), "Clear");
}

TEST_F(CompilerTest, TablesAddOnlyWhatIsAbsentAndHoldersRelease)
{
    FormulaLineMap table;
    CExpValue* pValue = new CExpValue;
    CExpression* pFormula = new CExpression;
    pFormula->SetName("KDJ");
    pFormula->SetKind(FORMULA_KIND_TECH);
    pValue->SetValuePtr(pFormula);
    // The key passed in is not used for a formula: the entry is filed under its kind digit and
    // name, 1KDJ.
    EXPECT_EQ(pValue, table.AddIfAbsent("anything", pValue));
    EXPECT_EQ(pValue, table.LookupNameMap("1KDJ"));
    CExpValue other;
    other.SetValuePtr(new CExpression);
    ((CExpression*)other.GetObject())->SetName("KDJ");
    ((CExpression*)other.GetObject())->SetKind(FORMULA_KIND_TECH);
    // The name x is free, but this formula also builds the key 1KDJ, so it is refused.
    EXPECT_TRUE(table.AddIfAbsent("x", &other) == NULL);
    EXPECT_TRUE(table.GetOrder() == NULL);
    table.Clear(false);

    OwnedObjectHolder holder(new CNumericValue);
    EXPECT_TRUE(holder.Get() != NULL);
    holder.Release();
    EXPECT_TRUE(holder.Get() == NULL);
    CExpression withTables(NULL, NULL, NULL);
    EXPECT_EQ(FORMULA_STYLE_OWN_PANE, withTables.GetStyle());
}
