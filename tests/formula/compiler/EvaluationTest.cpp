// Values of formulas: operators and their rules, signs, the forms of the
// language (full-width characters, comments, word operators), trees,
// lists, calls and the lines of a formula over a data source.
#include "CompilerFixture.h"
#include "base/ExpressionBase.h"
#include "formula/FormulaEvaluator.h"
#include <cmath>
#include <thread>

using namespace compiler_test;

// Each text is compiled and evaluated on its own with X = 3 and Y = 2, in a quiet context.
TEST_F(CompilerTest, ScalarValues)
{
    struct Case
    {
        const char* text;
        double value;
    };
    // Powers group from the left: 2^3^2 is (2^3)^2 = 64, not 2^9 = 512. A leading sign binds
    // weaker than the power, so -2^2 is -(2^2) = -4, while a sign after an operator belongs to its
    // operand: 2--3 is 5. A division by zero, or an operand without value, gives 0.0 and not "no
    // value".
    const Case cases[] = {
        {"2^3^2", 64.0},
        {"3/0", 0.0},
        {"1.5.2", 1.5},
        {"１２", 12.0},
        {"1=1.0", 1.0},
        {"X>>Y", 1.0},
        {"X=>Y", 0.0},
        {"X ＋ Y", 5.0},
        {"X+Y", 5.0},
        {"-2+3", 1.0},
        {"2*-3", -6.0},
        {"2-3", -1.0},
        {"2--3", 5.0},
        {"  -2", -2.0},
        {"-2^2", -4.0},
        {"(X-Y)*-(X+Y)", -5.0},
        {"X and Y", 1.0},
        {"X AND(Y-2)", 0.0},
        {"0 or Y", 1.0},
        {"X<>Y", 1.0},
        {"X!=X", 0.0},
        {"|2-X|", 1.0},
        {"!X", 0.0},
        {"SQRT(16)", 4.0},
        {"{note}X", 3.0},
        {"//note\r\nX", 3.0},
        {"/* a */ X /* b */", 3.0},
        {"NOVALUE+1", 0.0},
        {"COLORRED", 255.0},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(c.value, ValueOf(c.text)) << c.text;
    // Kept out of the table because NaN compares unequal even to itself. The exponent 1/3 is no
    // whole number, so a negative base has no real power here.
    EXPECT_TRUE(std::isnan(ValueOf("(-8)^(1/3)")));
}

// Where the modes differ, the returned value is the same in both; a strict context only adds an
// error record. Each pair below checks the value first and then the record count.
TEST_F(CompilerTest, StrictAndQuietEvaluationErrors)
{
    // Division by zero is quiet in every mode.
    EXPECT_DOUBLE_EQ(0.0, ValueOf("3/0", FORMULA_OPERAND_STRICT));
    EXPECT_EQ(0, GetFormulaErrorCount());

    // The argument is a constant outside the logarithm's domain, yet the text compiles cleanly:
    // the error arises only in the evaluation, and the value is still 0.0.
    EXPECT_DOUBLE_EQ(0.0, ValueOf("LOGX(0)", FORMULA_OPERAND_STRICT));
    ASSERT_EQ(1, GetFormulaErrorCount());
    EXPECT_EQ(-1004, FirstError()->code);
    EXPECT_STREQ("log 参数错", GetFormulaErrorText(FirstError()->code));
    // The LOGX record does not linger: ValueOf expects an empty error list right after compiling,
    // so the record read next comes from SQRT.
    EXPECT_DOUBLE_EQ(0.0, ValueOf("SQRT(-1)", FORMULA_OPERAND_STRICT));
    EXPECT_EQ(-1004, FirstError()->code);
    EXPECT_DOUBLE_EQ(0.0, ValueOf("LOGX(0)"));
    EXPECT_EQ(0, GetFormulaErrorCount());

    // "!" between two operands: an operator error, found when evaluated.
    EXPECT_EQ(FORMULA_NO_VALUE, ValueOf("X!Y", FORMULA_OPERAND_STRICT));
    ASSERT_EQ(1, GetFormulaErrorCount());
    EXPECT_EQ(-1032, FirstError()->code);
    EXPECT_EQ(FORMULA_NO_VALUE, ValueOf("X!Y"));
    EXPECT_EQ(0, GetFormulaErrorCount());

    // A function without implementation, in every mode.
    for (DWORD dwFlags : {(DWORD)0, (DWORD)FORMULA_OPERAND_STRICT})
    {
        // Unlike the domain errors above, this one is recorded in a quiet context as well.
        EXPECT_EQ(FORMULA_NO_VALUE, ValueOf("NOIMPL", dwFlags));
        ASSERT_EQ(1, GetFormulaErrorCount());
        EXPECT_EQ(-1009, FirstError()->code);
    }

    // A missing node: reported without a context or with a strict one.
    ClearFormulaErrors();
    // The cast is needed: a bare 0 would fit both the constructor taking flags and the one taking
    // a context pointer, and the call would be ambiguous.
    FormulaOperand quiet((DWORD)0);
    // The quiet call comes first, so the count of 0 can be checked before the call without a
    // context leaves its record.
    EXPECT_EQ(FORMULA_NO_VALUE, (double)m_expr.Evaluate(NULL, &quiet));
    EXPECT_EQ(0, GetFormulaErrorCount());
    EXPECT_EQ(FORMULA_NO_VALUE, (double)m_expr.Evaluate(NULL, NULL));
    EXPECT_EQ(-1000, FirstError()->code);
}

// Walks the compiled tree node by node. For this text, 166 joins statements, 168 is the node of
// ":=", 169 that of ":", 96 a name and 64 a number.
TEST_F(CompilerTest, DefinitionsBuildTheTreeAndTheirNames)
{
    ASSERT_EQ(0, m_expr.CompileText("A:=1;B:A+1;"));
    FormulaNode* pRoot = m_expr.GetRoot();
    ASSERT_TRUE(pRoot != NULL);
    EXPECT_TRUE(TreeContainsCode(pRoot, g_assignmentCodes, 2));
    EXPECT_EQ(166, pRoot->code);
    // The last semicolon adds an outer joining node whose right side is empty; the two statements
    // hang together under its left side.
    EXPECT_TRUE(pRoot->right == NULL);
    FormulaNode* pPair = pRoot->left;
    ASSERT_EQ(166, pPair->code);
    ASSERT_EQ(168, pPair->left->code);
    EXPECT_STREQ("A", pPair->left->left->GetText());
    EXPECT_EQ(64, pPair->left->right->code);
    EXPECT_EQ(1.0, pPair->left->right->value.number);
    ASSERT_EQ(169, pPair->right->code);
    EXPECT_STREQ("B", pPair->right->left->GetText());
    // B's right side is the sum A+1. The A in it is a name node, resolved when evaluated, and not
    // a copy of the number 1.
    ASSERT_EQ(43, pPair->right->right->code);
    EXPECT_EQ(96, pPair->right->right->left->code);
    EXPECT_STREQ("A", pPair->right->right->left->GetText());
    EXPECT_EQ(64, pPair->right->right->right->code);

    FormulaLineMap* pVariables = m_expr.GetVariables();
    ASSERT_TRUE(pVariables != NULL);
    CValue* pA = DYNAMIC_DOWNCAST(CValue, pVariables->LookupNameMap("A"));
    CValue* pB = DYNAMIC_DOWNCAST(CValue, pVariables->LookupNameMap("B"));
    ASSERT_TRUE(pA != NULL && pB != NULL);
    // Only ":" makes an output. A, defined with ":=", is in the variable map for other statements
    // to read, but without the output flag.
    EXPECT_EQ(0u, pA->GetValueFlags() & FORMULA_VALUE_OUTPUT);
    EXPECT_NE(0u, pB->GetValueFlags() & FORMULA_VALUE_OUTPUT);

    // A name that already resolves cannot be defined again.
    EXPECT_GT(m_expr.CompileText("A:=1;A:=2;"), 0);
    EXPECT_EQ(-1031, FirstError()->code);
    EXPECT_STREQ("A", FirstError()->GetText());
    // The start is a zero-based offset into the text: in "A:=1;A:=2;" the second A stands at 5.
    EXPECT_EQ(5, FirstError()->start);
    // A failed compile leaves the expression uncompiled, even though its first statement was
    // valid.
    EXPECT_FALSE(m_expr.IsCompiled());
    // C is taken by a built-in function, so the rule covers names in the installed tables as well
    // as the formula's own.
    EXPECT_GT(m_expr.CompileText("C:1;"), 0);
    EXPECT_EQ(-1031, FirstError()->code);

    // Definitions take blanks and comments; signs follow ":".
    EXPECT_EQ(0, m_expr.CompileText("A : {x} = 1;B:-1;"));
    // After a semicolon the minus is a sign that opens a new anonymous statement, not a
    // subtraction from the line before.
    EXPECT_EQ(0, m_expr.CompileText("A:=1;\n-2;"));
}

TEST_F(CompilerTest, AnonymousOutputsAndLists)
{
    ASSERT_EQ(0, m_expr.CompileText("MA(C,5);MA(C,10);"));
    FormulaLineMap* pVariables = m_expr.GetVariables();
    ASSERT_TRUE(pVariables != NULL);
    ASSERT_EQ(2, pVariables->GetCount());
    // The first output without a name is NONE; later ones take a number in brackets, starting with
    // 1.
    const char* const names[] = {"NONE", "NONE(1)"};
    for (int i = 0; i < 2; i++)
    {
        CValue* pValue = DYNAMIC_DOWNCAST(CValue, pVariables->LookupNameMap(names[i]));
        ASSERT_TRUE(pValue != NULL) << names[i];
        // Comparing with the whole mask requires both bits; a test for nonzero would pass with
        // only one of them set.
        EXPECT_EQ(0x600000u, pValue->GetValueFlags() & 0x600000u);
        EXPECT_EQ(pValue, pVariables->GetOrder()->GetAt(i));
    }

    // Items after an output are attached to it, the newest first.
    ASSERT_EQ(0, m_expr.CompileText("M5:MA(C,5),COLORRED,X;"));
    CExpValue* pM5 = DYNAMIC_DOWNCAST(CExpValue, m_expr.GetVariables()->LookupNameMap("M5"));
    ASSERT_TRUE(pM5 != NULL && pM5->GetReference() != NULL);
    // MA(C,5) is the output itself, so only the two items after it are counted.
    EXPECT_EQ(2, pM5->GetReference()->GetCount());
    CExpValue* pFirst = DYNAMIC_DOWNCAST(CExpValue, (CObject*)pM5->GetReference()->GetOrder()->GetAt(0));
    ASSERT_TRUE(pFirst != NULL);
    EXPECT_EQ(pFirst, pM5->GetReference()->LookupNameMap("PARAM1"));
    // The items were taken from the right: PARAM0 is X, PARAM1 the colour.
    EXPECT_DOUBLE_EQ(3.0, DYNAMIC_DOWNCAST(CExpValue, pM5->GetReference()->LookupNameMap("PARAM0"))->GetValue(NULL));
    EXPECT_DOUBLE_EQ(255.0, pFirst->GetValue(NULL));
}

TEST_F(CompilerTest, SeriesOperationsAndLists)
{
    FormulaOperand context((DWORD)0);
    double d = 0.0;

    // A series and a scalar without value: every cell 0.0.
    ASSERT_EQ(0, m_expr.CompileText("SERIES(5)+NOVALUE"));
    // For a series, d receives only the mark; the cells are in the context passed in.
    m_expr.EvaluateRoot(&d, &context);
    ASSERT_EQ(FORMULA_ARRAY_MARK, d);
    ASSERT_EQ(5, context.count);
    for (int i = 0; i < 5; i++)
        EXPECT_EQ(0.0, context.array[i].value);

    // Two series of different lengths: missing cells count as no value.
    FormulaOperand sum((DWORD)0);
    // The result takes the longer length, 4. Cell 0 is 1*2 + 1 = 3 and cell 2 is 3*2 + 3 = 9. Cell
    // 3 has no left operand, so it is 0.0 and not the right side's 4.
    ASSERT_EQ(0, m_expr.CompileText("SERIES(3)*2+SERIES(4)"));
    m_expr.EvaluateRoot(&d, &sum);
    ASSERT_EQ(4, sum.count);
    EXPECT_EQ(3.0, sum.array[0].value);
    EXPECT_EQ(9.0, sum.array[2].value);
    EXPECT_EQ(0.0, sum.array[3].value);

    // A list of a 10-cell and a 20-cell series gives 20 cells, the last 10
    // without value.
    FormulaOperand list((DWORD)0);
    ASSERT_EQ(FORMULA_ARRAY_MARK, ValueOf("(SERIES(10),SERIES(20))", 0, &list));
    ASSERT_EQ(20, list.count);
    // Cell 9 is 10 in both series, so it does not tell which side was taken. From cell 10 on, the
    // right series holds 11 to 20, yet the list has no value there.
    EXPECT_EQ(10.0, list.array[9].value);
    for (int i = 10; i < 20; i++)
        EXPECT_EQ(FORMULA_NO_VALUE, list.array[i].value);
    // Two scalars: the right one when the left has no value.
    EXPECT_DOUBLE_EQ(2.0, ValueOf("(NOVALUE,Y)"));
}

TEST_F(CompilerTest, CopiedTreesShareCallRecords)
{
    ASSERT_EQ(0, m_expr.CompileText("MA(SERIES(6),2)"));
    FormulaNode* pRoot = m_expr.GetRoot();
    ASSERT_EQ(170, pRoot->code);
    // The copy points to the same call record but lacks bit 0x04, so the flags tell the original
    // node from a copy.
    EXPECT_EQ(0x05, pRoot->flags);
    FormulaNode* pCopy = CopyTree(pRoot);
    ASSERT_TRUE(pCopy != NULL);
    EXPECT_EQ(pRoot->data, pCopy->data);
    EXPECT_EQ(0x01, pCopy->flags);
    // The original is evaluated after this, so freeing a copy must leave the shared call record
    // intact.
    FreeTree(pCopy);

    FormulaOperand context((DWORD)0);
    double d = 0.0;
    m_expr.EvaluateRoot(&d, &context);
    ASSERT_EQ(6, context.count);
    EXPECT_EQ(FORMULA_NO_VALUE, context.array[0].value);
    // The average of the last two cells of 1..6: (5 + 6) / 2.
    EXPECT_DOUBLE_EQ(5.5, context.array[5].value);

    const BYTE codes[] = {168};
    EXPECT_FALSE(TreeContainsCode(pRoot, codes, 1));
    // A code without an operator gives null, so the result must be checked before it is called;
    // 43, the node code of "+", has a handler.
    EXPECT_TRUE(GetOperatorHandler(255) == NULL);
    EXPECT_TRUE(GetOperatorHandler(43) != NULL);
    FormulaParamList arguments;
    // The arguments hang under the call node's left side. The nested SERIES(6) counts as one
    // argument, and its own 6 is not collected.
    CollectArguments(pRoot->left, &arguments);
    EXPECT_EQ(2, arguments.GetCount());
}

// The built-ins' arguments are evaluated as the formula's Evaluate gives
// them: a compiled formula's node by its evaluator, any other formula
// object by its own Evaluate (the base object's gives no value).
TEST_F(CompilerTest, ArgumentValuesAreWhatTheFormulasEvaluateGives)
{
    ASSERT_EQ(0, m_expr.CompileText("3+4*2"));
    FormulaNode* pRoot = m_expr.GetRoot();
    FormulaOperand context((DWORD)0);
    EXPECT_EQ(11.0, EvaluateNodeValue(&m_expr, pRoot, &context));
    // The same node goes through both routes, so a change that makes the helper differ from
    // Evaluate shows here, whatever the value is.
    EXPECT_EQ((double)m_expr.Evaluate(pRoot, &context), EvaluateNodeValue(&m_expr, pRoot, &context));
    CExpressionBase base;
    EXPECT_EQ(FORMULA_NO_VALUE, EvaluateNodeValue(&base, pRoot, &context));
}

TEST_F(CompilerTest, LinesOverADataSource)
{
    LoadedSource loaded(50);
    // A copy, because Load further down overwrites loaded.bars.
    const std::vector<KLineRecord> bars = loaded.bars;
    CExpValue value;
    SetFormulaText(value, "N:=5; R:(C-O)/O*100; M:MA(R,N); K:N; (C-O)/O*100, COLORRED;");
    FormulaLineSet lines;
    // Four lines: R, M, K and the anonymous NONE. N is defined with ":=" and gives no line, and
    // COLORRED is an item of NONE.
    ASSERT_EQ(4, value.ComputeLines(&loaded.source, lines)) << GetFormulaErrorCount();
    ASSERT_TRUE(lines.Find("R") != NULL && lines.Find("M") != NULL && lines.Find("K") != NULL);
    FormulaLine* pR = lines.Find("R");
    FormulaLine* pM = lines.Find("M");
    FormulaLine* pNone = lines.Find("NONE");
    ASSERT_TRUE(pNone != NULL);
    ASSERT_EQ(50, pR->count);
    for (int i = 0; i < 50; i++)
    {
        // Bar 0 gives (1100 - 1000) * 100 / 1000 = 10. The formula divides before multiplying, so
        // the last digits may differ, which EXPECT_DOUBLE_EQ tolerates.
        const double dHand = (bars[(size_t)i].lClose - bars[(size_t)i].lOpen) * 100.0 / bars[(size_t)i].lOpen;
        EXPECT_DOUBLE_EQ(dHand, pR->data[i].value) << i;
        EXPECT_DOUBLE_EQ(dHand, pNone->data[i].value) << i;
        // K is a plain number, but its line still has a cell for every bar.
        EXPECT_EQ(5.0, lines.Find("K")->data[i].value);
    }
    // With a period of 5, bars 0 to 3 have no value and bar 4 is the first average, over bars 0 to
    // 4.
    EXPECT_EQ(FORMULA_NO_VALUE, pM->data[3].value);
    EXPECT_DOUBLE_EQ((pR->data[0].value + pR->data[1].value + pR->data[2].value + pR->data[3].value +
                      pR->data[4].value) / 5,
                     pM->data[4].value);

    // A second calculation over more bars gives the same lines again.
    loaded.Load(MakeBars(60));
    FormulaLineSet again;
    ASSERT_EQ(4, value.ComputeLines(&loaded.source, again));
    EXPECT_EQ(60, again.Find("R")->count);
    // MakeBars derives a bar from its index alone, so the first 50 bars are equal in both loads.
    // Reading pR here also requires that the second calculation left the first set untouched.
    EXPECT_DOUBLE_EQ(pR->data[49].value, again.Find("R")->data[49].value);
}

TEST_F(CompilerTest, WantedLinesAloneHaveTheValuesOfTheWholeWalk)
{
    LoadedSource loaded(120);
    struct Case
    {
        LPCSTR formula;
        std::vector<CString> wanted;
        std::vector<CString> lines;   // what the set holds, in order
    };
    // REFERENCE reads this formula by its quoted name, so the cases also cover a wanted line that
    // depends on another formula.
    AddFormula("TWICE", "A:C*2; B:A+1;");
    const LPCSTR MACD = "DIF:MA(CLOSE,12)-MA(CLOSE,26);DEA:MA(DIF,9);MACD:(DIF-DEA)*2;";
    const LPCSTR REFERENCE = "P:C*3; Q:“TWICE”+P; Z:Q*2;";
    const LPCSTR MIXED = "N:=5; R:(C-O)/O*100; M:MA(R,N); K:N; (C-O)/O*100, COLORRED;";
    // Names match without regard to case, and names the formula lacks, such as "20", "" or "X",
    // are passed over. The result follows the formula's order, not the request's: asking for Z and
    // P gives P, Z. An empty list asks for nothing, unlike a null one. Lines computed only as
    // inputs, such as DIF for DEA, are not in the set.
    const Case cases[] = {
        {MACD, {"dea"}, {"DEA"}},
        {MACD, {"DIF", "Dea", "20"}, {"DIF", "DEA"}},
        {MACD, {"MACD", ""}, {"MACD"}},
        {MACD, {"X"}, {}},
        {MACD, {}, {}},
        {MIXED, {"M"}, {"M"}},
        {MIXED, {"none", "K"}, {"K", "NONE"}},
        {REFERENCE, {"Q"}, {"Q"}},
        {REFERENCE, {"Z", "P"}, {"P", "Z"}},
    };
    for (const Case& c : cases)
    {
        CExpValue value;
        SetFormulaText(value, c.formula);
        FormulaLineSet all;
        ASSERT_GT(value.ComputeLines(&loaded.source, all), 0) << c.formula;
        CStringArray wanted;
        for (const CString& strName : c.wanted)
            wanted.Add(strName);
        FormulaLineSet lines;
        ASSERT_EQ((int)c.lines.size(), value.ComputeLines(&loaded.source, lines, &wanted)) << c.formula;
        for (int i = 0; i < (int)c.lines.size(); i++)
        {
            const FormulaLine* pLine = lines.GetAt(i);
            const FormulaLine* pWhole = all.Find(c.lines[(size_t)i]);
            ASSERT_TRUE(pWhole != NULL);
            EXPECT_STREQ(pLine->name, c.lines[(size_t)i]);
            // Lengths first, then the cells by their bytes: no rounding difference is tolerated,
            // and two NaN cells with the same bits count as equal.
            ASSERT_EQ(pWhole->count, pLine->count);
            for (int j = 0; j < pLine->count; j++)
                EXPECT_EQ(0, memcmp(&pWhole->data[j].value, &pLine->data[j].value, sizeof(double)))
                    << c.formula << " " << (LPCSTR)c.lines[(size_t)i] << " " << j;
        }
    }
}

TEST_F(CompilerTest, LinesNoWantedLineReadsAreNotComputed)
{
    LoadedSource loaded(20);
    // Static because the lambda below must convert to a plain function pointer and so cannot
    // capture a local. It is reset on the next line for when the test runs more than once in one
    // process.
    static int s_nCalls;
    s_nCalls = 0;
    AddFunction(65535, "COUNTED", 0, [](CExpressionBase*, FormulaParamList*, FormulaOperand*, long*) {
        s_nCalls++;
        return FormulaCell(1.0);
    });
    CExpValue value;
    SetFormulaText(value, "A:COUNTED; B:C; D:A+B;");
    CStringArray wanted;
    wanted.Add("B");
    FormulaLineSet lines;
    ASSERT_EQ(1, value.ComputeLines(&loaded.source, lines, &wanted));
    // B reads only C, so neither A nor D may be evaluated.
    EXPECT_EQ(0, s_nCalls);
    wanted.Add("D");
    FormulaLineSet more;
    // D needs A, which is computed but not listed, so the set holds B and D.
    ASSERT_EQ(2, value.ComputeLines(&loaded.source, more, &wanted));
    // One call for the whole calculation, not one for each of the 20 bars.
    EXPECT_EQ(1, s_nCalls);
}

TEST_F(CompilerTest, ThreadsComputeOneFormulaInTurn)
{
    LoadedSource loaded(200);
    CKqDataSource& source = loaded.source;
    CExpValue value;
    SetFormulaText(value, "A:=C-O; B:A*2; D:MA(B,3)+A;");

    FormulaLineSet reference;
    // Computed before any thread starts, so the first compile happens here, and the threads have
    // fixed values to compare with. A is defined with ":=", leaving the two lines B and D.
    ASSERT_EQ(2, value.ComputeLines(&source, reference));
    bool bSame[4] = {false, false, false, false};
    std::vector<std::thread> workers;
    for (int t = 0; t < 4; t++)
    {
        // The index t is captured by value because the loop goes on changing it. Everything else
        // is captured by reference and must outlive the threads, which the joins below ensure.
        workers.emplace_back([&, t] {
            bool bAll = true;
            for (int round = 0; round < 50; round++)
            {
                FormulaLineSet lines;
                if (value.ComputeLines(&source, lines) != 2)
                    bAll = false;
                // A wrong line count has already cleared bAll, so the loop is skipped and Find is
                // not used on a set that may lack D.
                for (int i = 0; bAll && i < 200; i++)
                    bAll = lines.Find("D")->data[i].value == reference.Find("D")->data[i].value;
            }
            // Each thread writes only its own element, and the main thread reads them after the
            // joins, so no lock is needed.
            bSame[t] = bAll;
        });
    }
    for (std::thread& worker : workers)
        worker.join();
    for (bool b : bSame)
        EXPECT_TRUE(b);
}
