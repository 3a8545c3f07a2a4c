// ConditionCalcItem: one screening condition during a run: the condition,
// a private copy of its formula (the run's own instance: charts evaluate
// the table's formula on the UI thread meanwhile), the lines of the current
// security and its matches.
#pragma once
#include "calc/ConditionEvaluators.h"
#include "formula/FormulaCellPool.h"
#include "formula/FormulaLineSet.h"

class SelectConditionItem;
class CExpValue;
class CExpression;
class FormulaLine;
class CFormulaTable;
class CKqDataSource;
class StockEntry;

class ConditionCalcItem
{
public:
    // The condition is the caller's; bOwn makes the item delete it.
    explicit ConditionCalcItem(SelectConditionItem* pCondition, bool bOwn = false);
    ~ConditionCalcItem();

    SelectConditionItem* GetCondition() const { return m_pCondition; }
    bool IsFieldCondition() const;
    // The chart period type of the bars the condition reads.
    int GetPeriodType() const;

    // Finds the condition's formula in the table by name and kind and
    // makes the private copy; once per run. False when there is no such
    // formula (the item is then never met).
    bool Resolve(const CFormulaTable* pTable);
    bool IsResolved() const { return m_pFormula != NULL; }
    // Makes the private copy of the given formula (no table look-up).
    bool ResolveFormula(const CExpression* pFormula);

    // Computes the lines the condition reads (and the lines they read) over
    // the source's bars and tests the condition: the number of matches, 0
    // when not met. Those lines stay until the next call; the cell arrays
    // of one call serve the next (the item's pool).
    int EvaluateFormula(CKqDataSource* pSource, const KLineRecord* pBars, int nCount, bool bAllBars);
    // A data-field condition of the security (type 18): finance fields by
    // their id, others realtime quote fields.
    int EvaluateField(CKqDataSource* pSource, const StockEntry* pEntry);

    // The names of the formula's output lines in order ("NONE" for an
    // unnamed one); 0 before Resolve succeeded.
    int GetOutputNames(CStringArray& names) const;
    // The same names of any formula; 0 for null.
    static int OutputNamesOf(const CExpression* pFormula, CStringArray& names);
    // Computes every output line over the source's bars; the line count.
    int ComputeLines(CKqDataSource* pSource);

    const FormulaLineSet& GetLines() const { return m_lines; }
    // A computed output line by name, the formula's last output for an
    // empty name; null when it was not computed.
    const FormulaLine* FindLine(LPCSTR lpszName) const;
    // The value of the named line (see FindLine) at its last cell, or
    // CALC_NO_VALUE when the line is missing, empty or has no valid value
    // there.
    double LastValueOf(LPCSTR lpszName) const;
    ConditionMatchList& GetMatches() { return m_matches; }
    long m_nResult;

private:
    ConditionCalcItem(const ConditionCalcItem&) = delete;
    ConditionCalcItem& operator=(const ConditionCalcItem&) = delete;

    const FormulaCell* LineCells(const CString& strName, const CString& strKey, int nCount) const;
    // Works out again what the condition reads when its texts changed
    // since the last time: every security of a run asks the same.
    void UpdateWanted();

    SelectConditionItem* m_pCondition;
    bool m_bOwn;
    bool m_bTried;
    CExpValue* m_pFormula;
    FormulaCellPool m_pool;   // arrays of the lines and steps of the last evaluation
    FormulaLineSet m_lines;
    ConditionMatchList m_matches;
    // What the condition reads, as worked out from its texts (the three
    // kept as they were then): the lines to compute, and the key forms of
    // the tested line and of the two operands.
    bool m_bWantedMade;
    CString m_strWantedFrom[3];
    CStringArray m_wanted;
    CString m_strLineKey;
    CString m_strKey1;
    CString m_strKey2;
};
