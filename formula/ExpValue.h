// CExpValue: a formula value: the value of a formula table entry, of a
// formula's variable or of a formula reference; it holds and owns its
// formula (CExpression) or, marked FORMULA_VALUE_CONDITIONS, a screening
// condition list. It keeps the series of its last line request (the
// result cache), through which later lines of the same formula read it,
// and the values that a comma list after an output line attaches to it.
#pragma once
#include "base/Value.h"
#include "base/Expression.h"
#include "fw/Array.h"

class ConditionGroupList;
class CFormulaTable;
class FormulaLineMap;
class FormulaLineSet;
struct TailRecursion;
class CStringArray;
struct FormulaDefinition;

class CExpValue : public CValue
{
    DECLARE_DYNCREATE(CExpValue)
public:
    CExpValue();
    virtual ~CExpValue();   // deletes the formula (or the condition list)

    // Reading: the condition list (marked FORMULA_VALUE_CONDITIONS) or the
    // formula reads itself; the caller has read the marker byte. Writing:
    // the marker byte (2 a condition list, 1 a formula, 0 nothing or a
    // formula that is not stored), then the object.
    virtual void Serialize(CArchive& ar);
    // Takes the formula (a CExpression, owned from now on); the formula held
    // before is deleted.
    virtual void SetValuePtr(void* pValue);
    // -1.0 for a condition list; the formula's value in the context, or no
    // value when it does not compile.
    virtual double GetValue(FormulaOperand* pContext);
    // The formula's line for bars [nFirst, nLast) (the whole series for an
    // empty line and 0, 0); the cache keeps the range and the line's data.
    // 0 for a condition list or without a compiled formula.
    virtual int GetLines(FormulaLine** ppLine, int nFirst, int nLast, FormulaOperand* pContext);
    // For an entry of a formula (one of its variables) while its formula's
    // line walk holds the formula's lock: an entry is reached only through
    // its formula, so its own lock is not taken again for every line of
    // every calculation. GetLines without the lock; and GetLines of the
    // whole series [0, nBars) in two halves (see
    // CExpression::EvaluateForLine): the formula evaluated into pResult
    // (flags 0), then its result put into the line. 0 for a condition list
    // or without a compiled formula (then nothing is evaluated).
    int GetEntryLines(FormulaLine** ppLine, int nFirst, int nLast);
    int BeginEntryLines(const FormulaLine* pLine, int nBars, FormulaOperand* pResult, double* pValue);
    int EndEntryLines(FormulaLine** ppLine, int nBars, FormulaOperand* pResult, double dValue);
    virtual void Compile();
    // The condition list, or the held formula.
    virtual CObject* GetObject();
    // The formula, compiled now when it is not yet; null when it does not
    // compile (or for a condition list).
    virtual CExpression* GetCompiledExpression();
    // Clears the formula's tree and variables, the cache and the arguments.
    virtual void Reset();
    // Deletes the formula (or condition list), the cache and the arguments.
    virtual void Clear();
    // The formula's key name (kind character and name); '5' and the name of
    // a condition list; empty without an object.
    virtual CString GetKeyText();
    virtual int Search(CString strText, CString* pOut, DWORD dwFlags);

    // Nothing for a condition list or a null argument; otherwise the held
    // formula (made when absent) copies the formula or is filled from the
    // definition (CExpression::CopyFrom, CopyFromDefinition).
    void CopyFormula(const CExpression* pFormula);
    void SetFromDefinition(const FormulaDefinition* pDefinition);

    CExpression* GetFormula() const
    {
        return (m_dwValueFlags & FORMULA_VALUE_CONDITIONS) != 0 ? NULL : (CExpression*)m_pValue;
    }

    // Attaches a value under "PARAM<n>" (n: the current number of
    // arguments), first in the arguments' insertion order. Owned.
    void AddArgument(CValue* pValue);
    FormulaLineMap* GetReference() const { return m_pArguments; }
    FormulaResultCache* GetCache() { return &m_cache; }
    void ClearCache();

    // Renames the formula in the table: 0 nothing to rename, 1 the same
    // name, 2 the table holds a formula of that kind and name, 4 the formula
    // is not in the table, else renamed: 3 when the program-wide formula
    // table already held the new name, 5 otherwise.
    int RenameFormula(CString strNewName, CFormulaTable* pTable);

    // Computes every line of the formula over the data source: walks the
    // formula's variables in insertion order, so that later lines read the
    // series of earlier ones, and adds a line for every output (named or
    // anonymous) to the set, named by its variable. The number of lines
    // added; -1 when the formula does not compile. Safe to call from
    // several threads on one value: they take turns.
    // With pWanted, only the outputs of those names (any case) are added,
    // and only the lines they read, directly or through other lines, are
    // computed; their values are those of the whole walk. Without pWanted
    // the set keeps the accumulators of the formula's recursive averages
    // (for ComputeLinesFrom).
    int ComputeLines(CKqDataSource* pDataSource, FormulaLineSet& lines, const CStringArray* pWanted = NULL);

    // Brings a set of lines that ComputeLines made (every output, over the
    // same data source and this formula) up to date after the source's bars
    // from nFirst on changed or bars were appended, the bars before nFirst
    // and the source's units being as they were. When GetTailLookback
    // bounds the formula, only the bars from nFirst on are computed (over a
    // window of the source that starts the look-back before them, moved
    // back to a multiple of the running sums' stride) and replace the
    // set's values there; the values are those a full computation gives:
    // the recursive averages go on from the accumulators the set keeps
    // (ComputeLines records them). Otherwise (and when the window would
    // pass a quarter of the bars, the set is not this formula's lines or
    // holds no accumulators of its averages) the set is emptied and
    // computed afresh by ComputeLines. *pbTail (when given) tells which
    // way was taken. The number of lines in the set; -1 when the formula
    // does not compile.
    int ComputeLinesFrom(CKqDataSource* pDataSource, FormulaLineSet& lines, int nFirst, bool* pbTail = NULL);
    // How many bars before a bar every line's value at that bar may read,
    // or -1 when that is not bounded. Bounded are numbers, parameters,
    // prices, volume and amount, the formula's earlier lines (an output
    // line's kept values are right at every bar; an assignment adds its own
    // look-back), operators, IF, MAX, MIN and ABS (the same bar), REF(X, N)
    // with N >= 0, HHV and LLV(X, N) with N >= 1 and COUNT(X, N) with N >= 2
    // (X's look-back plus N); MA(X, N) with N >= 1, SUM(X, N) with N >= 2,
    // STD, STDP, VAR, VARP, AVEDEV and DEVSQ(X, N) with N >= 1 (X's
    // look-back plus N plus up to one stride of the running sums' restarts,
    // WINDOW_SUMS_STRIDE); EMA(X, N) and SMA(X, N, M), anywhere in a tree,
    // whose recursion goes on from the kept accumulator (X's look-back). N
    // and M are numbers or parameters. Everything else is not: running
    // totals (SUM and COUNT over the whole series), whole-series and future
    // looks, and any other function.
    int GetTailLookback();

private:
    void FreeArguments();
    // The look-back of GetTailLookback, with the data ids read (bit n for
    // id n); the lock is held.
    // With pRecursions, every recursive average met, with the window bar it
    // goes on from.
    static int TailLookbackOf(CExpression* pFormula, DWORD* pdwDataIds, CArray<TailRecursion>* pRecursions);
    // The tail walk of ComputeLinesFrom over the window of bars [nStart,
    // end); false (the set untouched) when the set is not this formula's
    // outputs, the window's series differ from the source's or the set
    // kept no accumulator of an average.
    static bool ComputeTail(CExpression* pFormula, CKqDataSource* pDataSource, FormulaLineSet& lines, int nFirst,
                            int nStart, DWORD dwDataIds, const CArray<TailRecursion>& recursions);

    FormulaResultCache m_cache;
    FormulaLineMap* m_pArguments;   // created by the first AddArgument
    // GetLines without the lock (in the context).
    int LinesOf(FormulaLine** ppLine, int nFirst, int nLast, FormulaOperand* pContext);
    CRITICAL_SECTION m_lock;        // compiles and line computations take turns
};

// The technical indicator of the name (any letter case): on the list of
// frequent formulas, else in the display settings' whole formula table;
// null in neither.
CExpression* FindTechFormula(const CString& strName);
