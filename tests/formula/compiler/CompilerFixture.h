// The compiler tests' world: the program's allocator pair, the engine's
// three name tables with a few test built-ins (price data, a moving
// average, fixed series) and global numbers, and a data source of bars.
#pragma once
#include "base/Expression.h"
#include "base/FormulaLineMap.h"
#include "base/FormulaTable.h"
#include "base/MemHookPointers.h"
#include "base/RegisteredMessages.h"
#include "formula/ExpValue.h"
#include "formula/FormulaCallSupport.h"
#include "formula/FormulaErrors.h"
#include "formula/FormulaLine.h"
#include "formula/FormulaLineSet.h"
#include "formula/FormulaNameTables.h"
#include "formula/FormulaNode.h"
#include "formula/FormulaOperand.h"
#include "formula/FormulaParamList.h"
#include "formula/FunExpresion.h"
#include "formula/KqDataSource.h"
#include "formula/MemoryHooks.h"
#include "formula/NumericValue.h"
#include <gtest/gtest.h>
#include <vector>

namespace compiler_test {

// Lends the data source's array of the id (the value at the bar for a
// per-bar request).
inline FormulaCell LendData(int nId, CExpressionBase* pExpr, FormulaParamList* pParams, FormulaOperand* pContext,
                            long* pStatus)
{
    // A missing source leaves pCells null too, so the test below covers three cases at once: no
    // source, no array for the id and no context.
    CKqDataSource* pSource = GetCallDataSource(pExpr, pParams, pContext, pStatus);
    FormulaCell* pCells = pSource != NULL ? pSource->GetDataArray(nId) : NULL;
    if (pCells == NULL || pContext == NULL)
    {
        *pStatus = 0;
        return FormulaCell();
    }
    const long nBars = pSource->GetBarCount();
    // A per-bar request gets a plain number and leaves the context's array alone. An index outside
    // 0..nBars-1 gives FORMULA_NO_VALUE: with 50 bars, index 49 is the last that reads a cell.
    if (pContext->TestFlags(FORMULA_OPERAND_PER_BAR))
        return FormulaCell(pContext->index >= 0 && pContext->index < nBars ? pCells[pContext->index].value
                                                                            : FORMULA_NO_VALUE);
    // The release must act on the array the context held before, so it comes ahead of the flag and
    // the new pointer. The borrowed flag records that these cells stay the data source's property.
    pContext->ReleaseArray();
    pContext->AddFlags(FORMULA_OPERAND_BORROWED);
    pContext->array = pCells;
    pContext->count = nBars;
    // The mark tells the caller that the result is the context's array and not this number; MaImpl
    // tests its own first argument the same way.
    return FormulaCell(FORMULA_ARRAY_MARK);
}

// Registered under both CLOSE and C, so the two names give the same series.
inline FormulaCell CloseImpl(CExpressionBase* e, FormulaParamList* p, FormulaOperand* c, long* s)
{
    return LendData(DATA_ID_CLOSE, e, p, c, s);
}

inline FormulaCell OpenImpl(CExpressionBase* e, FormulaParamList* p, FormulaOperand* c, long* s)
{
    return LendData(DATA_ID_OPEN, e, p, c, s);
}

// MA(X, N): the plain N-bar average of the series X.
inline FormulaCell MaImpl(CExpressionBase* pExpr, FormulaParamList* pParams, FormulaOperand* pContext, long* pStatus)
{
    if (pParams == NULL || pParams->GetCount() < 2 || pContext == NULL)
    {
        *pStatus = 0;
        return FormulaCell();
    }
    // Each argument gets an operand of its own, so the arrays they produce stay apart from the
    // result built in pContext.
    FormulaOperand series(pContext);
    FormulaOperand period(pContext);
    const double x = (double)pExpr->Evaluate(pParams->GetAt(0), &series);
    // A period that arrives as a series counts with its last cell: one ending in 5 averages 5
    // bars. The cast below drops fractions, so 2.9 becomes 2.
    double dPeriod = (double)pExpr->Evaluate(pParams->GetAt(1), &period);
    if (dPeriod == FORMULA_ARRAY_MARK && period.array != NULL && period.count > 0)
        dPeriod = period.array[period.count - 1].value;
    const int n = (int)dPeriod;
    // Only a series can be averaged. A plain number as X, or a period below 1, ends as a call
    // without a result.
    if (x != FORMULA_ARRAY_MARK || series.array == NULL || n <= 0)
    {
        *pStatus = 0;
        return FormulaCell();
    }
    // The first n-1 cells are not written again and keep the default cell's value, which the tests
    // expect to be FORMULA_NO_VALUE.
    pContext->SetArraySize((int)series.count, FormulaCell());
    double dSum = 0.0;
    // A running sum: each step adds the newest cell and drops the one that left the window. For
    // 1..6 with n = 2, the last step holds 5 + 6 = 11 and stores 5.5.
    for (int i = 0; i < series.count; i++)
    {
        dSum += series.array[i].value;
        if (i >= n)
            dSum -= series.array[i - n].value;
        if (i + 1 >= n)
            pContext->array[i].value = dSum / n;
    }
    return FormulaCell(FORMULA_ARRAY_MARK);
}

// SERIES(N): the series 1, 2, ... N.
inline FormulaCell SeriesImpl(CExpressionBase* pExpr, FormulaParamList* pParams, FormulaOperand* pContext,
                              long* pStatus)
{
    FormulaOperand argument(pContext);
    const int n = (int)pExpr->Evaluate(pParams->GetAt(0), &argument);
    if (pContext == NULL || n <= 0)
    {
        *pStatus = 0;
        return FormulaCell();
    }
    // Cell i holds i + 1, whatever bars are loaded, so tests can check series arithmetic by hand
    // without a data source.
    pContext->SetArraySize(n, FormulaCell());
    for (int i = 0; i < n; i++)
        pContext->array[i].value = i + 1;
    return FormulaCell(FORMULA_ARRAY_MARK);
}

// NOVALUE: a call without a result.
inline FormulaCell NoValueImpl(CExpressionBase*, FormulaParamList*, FormulaOperand*, long* pStatus)
{
    *pStatus = 0;
    return FormulaCell();
}

// Leaves the status as the caller set it, so the constant counts as a result. Tests recognise the
// colour item by its 255.
inline FormulaCell RedImpl(CExpressionBase*, FormulaParamList*, FormulaOperand*, long*)
{
    return FormulaCell(255.0);
}

// Answers with the number of arguments received and evaluates none of them; a null list counts as
// 0.
inline FormulaCell CountArgumentsImpl(CExpressionBase*, FormulaParamList* pParams, FormulaOperand*, long*)
{
    return FormulaCell((double)(pParams != NULL ? pParams->GetCount() : 0));
}

// SetUp fills and installs the three tables, and TearDown takes them out again. Tests compile into
// m_expr or into values of their own, and names in both resolve through the installed tables.
class CompilerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegisterProgramMessages();
        // Installed before any formula is compiled, so the engine's allocations in a test go
        // through this pair; TearDown takes it out last.
        SetMemoryHooks(MemAllocHook, MemFreeHook);
        // Error records live outside the fixture, so leftovers of an earlier test would be counted
        // in this one.
        ClearFormulaErrors();
        AddFunction(210, "CLOSE", 0, CloseImpl);
        AddFunction(210, "C", 0, CloseImpl);
        AddFunction(216, "O", 0, OpenImpl);
        AddFunction(246, "MA", 2, MaImpl);
        AddFunction(65535, "SERIES", 1, SeriesImpl);
        AddFunction(65535, "NOVALUE", 0, NoValueImpl);
        AddFunction(373, "COLORRED", 0, RedImpl);
        // The name resolves and compiles; the missing implementation shows only when the call is
        // evaluated, as error -1009.
        AddFunction(65535, "NOIMPL", 0, NULL);
        AddFunction(342, "STROUT", 1, CountArgumentsImpl)->AddValueFlags(FORMULA_VALUE_VARARGS);
        // The expected values in the tests rest on X = 3 and Y = 2, for example X+Y = 5.
        AddGlobal("X", 3.0);
        AddGlobal("Y", 2.0);
        // The position gives each table its role: formulas first, then globals, then functions.
        CPtrArray tables;
        tables.Add(&m_formulas);
        tables.Add(&m_globals);
        tables.Add(&m_functions);
        InstallNameTables(&tables);
    }

    void TearDown() override
    {
        // The tables come out before the values are deleted, so no name lookup can reach a deleted
        // value.
        InstallNameTables(NULL);
        ClearFormulaErrors();
        for (CValue* pValue : m_owned)
            delete pValue;
        SetMemoryHooks(NULL, NULL);
    }

    // Works after SetUp too, since the installed table is the member itself; the returned function
    // lets the caller add flags.
    CFunExpresion* AddFunction(WORD wId, LPCSTR lpszName, WORD wCount, FormulaFunctionImpl pfnImpl)
    {
        CFunExpresion* pFunction = new CFunExpresion(wId, lpszName, wCount, pfnImpl);
        m_functions.SetAt(lpszName, pFunction);
        m_owned.push_back(pFunction);
        return pFunction;
    }

    void AddGlobal(LPCSTR lpszName, double d)
    {
        CNumericValue* pValue = new CNumericValue;
        pValue->SetValue(d);
        m_globals.SetAt(lpszName, pValue);
        m_owned.push_back(pValue);
    }

    // A technical indicator in the formula table, compiled on first use.
    CExpValue* AddFormula(LPCSTR lpszName, LPCSTR lpszSource, LPCSTR lpszDescription = "")
    {
        CExpression* pFormula = new CExpression;
        pFormula->SetName(lpszName);
        pFormula->SetKind(FORMULA_KIND_TECH);
        pFormula->SetDescription(lpszDescription);
        pFormula->SetSource(lpszSource);
        CExpValue* pValue = new CExpValue;
        pValue->SetValuePtr(pFormula);
        // Filed under the key the formula gives for itself and not under lpszName directly. Only
        // the wrapping value goes into m_owned; the formula is reached through it.
        m_formulas.SetAt(pFormula->GetKeyName(), pValue);
        m_owned.push_back(pValue);
        return pValue;
    }

    // The first error record; the test fails without one.
    FormulaCompileError* FirstError()
    {
        // EXPECT_TRUE records the failure and goes on, so a caller can still receive null.
        FormulaCompileError* pError = GetFormulaError(0);
        EXPECT_TRUE(pError != NULL);
        return pError;
    }

    // The anonymous output of a one-statement formula (what its consumers
    // evaluate), or null.
    CExpression* AnonymousOutput()
    {
        FormulaLineMap* pVariables = m_expr.GetVariables();
        CExpValue* pValue = pVariables != NULL ? DYNAMIC_DOWNCAST(CExpValue, pVariables->LookupNameMap("NONE")) : NULL;
        return pValue != NULL ? pValue->GetFormula() : NULL;
    }

    // The value of a one-statement formula evaluated in a context of the
    // flags; the context keeps a series.
    double ValueOf(LPCSTR lpszText, DWORD dwFlags = 0, FormulaOperand* pContext = NULL)
    {
        // Compiling replaces what m_expr held, so a tree or variable map taken from it earlier
        // belongs to the old text.
        m_expr.CompileText(lpszText);
        // Checked before evaluation: it sees compile errors only, and also proves that records of
        // an earlier evaluation are gone. Errors added by the evaluation itself are left for the
        // test to inspect.
        EXPECT_EQ(0, GetFormulaErrorCount()) << lpszText;
        EXPECT_TRUE(AnonymousOutput() != NULL) << lpszText;
        // This context ends with the call. A test that wants to read the cells of a series must
        // pass its own.
        FormulaOperand context(dwFlags);
        double d = FORMULA_NO_VALUE;
        if (AnonymousOutput() != NULL)
            AnonymousOutput()->EvaluateRoot(&d, pContext != NULL ? pContext : &context);
        return d;
    }

    CFormulaTable m_formulas;
    CFormulaTable m_globals;
    CFormulaTable m_functions;
    std::vector<CValue*> m_owned;
    CExpression m_expr;
};

// Bars of one security: open 10 + i, close 11 + i (+ 0.5 on odd bars).
inline std::vector<KLineRecord> MakeBars(int n, DWORD dwFirstDate = 20260101)
{
    std::vector<KLineRecord> bars((size_t)n);
    for (int i = 0; i < n; i++)
    {
        KLineRecord& bar = bars[(size_t)i];
        memset(&bar, 0, sizeof(bar));
        // Times only count up by one and do not follow the calendar: bar 31 holds 20260132.
        bar.dwTime = dwFirstDate + (DWORD)i;
        bar.lOpen = 1000 + i;
        bar.lHigh = 1200 + i;
        bar.lLow = 900 + i;
        // In raw units, bar 3 has open 1003 and close 1100 + 3 + 50 = 1153. High and low enclose
        // both prices on every bar.
        bar.lClose = 1100 + i + (i % 2) * 50;
        bar.dwVolume = 100 + (DWORD)i;
    }
    return bars;
}

inline DataRequestRecord MakeRequest(LPCSTR lpszCode, WORD wMarket, WORD wPeriod)
{
    DataRequestRecord request;
    // Clearing first matters for the code below: at most 6 characters are copied without a
    // terminator, and a shorter code is followed by zero bytes.
    memset(&request, 0, sizeof(request));
    request.wPeriodType = wPeriod;
    request.key.wMarketType = wMarket;
    memcpy(request.key.szCode, lpszCode, strlen(lpszCode) < 6 ? strlen(lpszCode) : 6);
    return request;
}

// One security's bars loaded into a data source (prices in unit 1).
struct LoadedSource
{
    // The order of these members counts: source is constructed from the address of request, so
    // request must be initialised before it.
    std::vector<KLineRecord> bars;
    DataRequestRecord request;
    CKqDataSource source;

    explicit LoadedSource(int nBars)
        : bars(MakeBars(nBars)), request(MakeRequest("600000", 0x1101, 6)), source(&request, DATA_SOURCE_DEFAULT_FLAGS)
    {
        Load(bars);
    }
    void Load(const std::vector<KLineRecord>& newBars)
    {
        // The constructor passes the member itself, a self-assignment that leaves the vector
        // unchanged. Keeping a copy means the caller's vector may go away after the call.
        bars = newBars;
        source.LoadData(bars.data(), (int)bars.size(), 1, 0, 0, 1, 0, 0, 0);
    }
};

// Gives the value a new formula of the source text (compiled on first use).
inline void SetFormulaText(CExpValue& value, LPCSTR lpszSource)
{
    // Nothing is compiled here, so an error in the text shows only when the value is first
    // computed.
    CExpression* pFormula = new CExpression;
    value.SetValuePtr(pFormula);
    pFormula->SetSource(lpszSource);
}

} // namespace compiler_test
