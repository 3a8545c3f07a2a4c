// The formula name tables of a calculation benchmark: the program formulas,
// the globals and the built-in functions, installed while the object lives;
// program formulas of kind 1 are added from their texts.
#pragma once
#include "base/Expression.h"
#include "base/FormulaTable.h"
#include "formula/ExpValue.h"
#include "formula/FormulaFunctionTable.h"
#include "formula/FormulaNameTables.h"

class BenchFormulaTables
{
public:
    BenchFormulaTables()
    {
        RegisterFormulaFunctions(&m_functions);
        m_tables.Add(&m_formulas);
        m_tables.Add(&m_globals);
        m_tables.Add(&m_functions);
        InstallNameTables(&m_tables);
    }
    ~BenchFormulaTables()
    {
        InstallNameTables(NULL);
        FreeFormulaFunctions(&m_functions);
    }
    BenchFormulaTables(const BenchFormulaTables&) = delete;
    BenchFormulaTables& operator=(const BenchFormulaTables&) = delete;

    CFormulaTable& Formulas() { return m_formulas; }

    // A program formula of kind 1 (the table owns it); its table value in
    // *ppValue when asked.
    CExpression* AddFormula(LPCSTR lpszName, LPCSTR lpszSource, CExpValue** ppValue = NULL)
    {
        CExpression* pFormula = new CExpression;
        pFormula->SetName(lpszName);
        pFormula->SetKind(1);
        pFormula->SetSource(lpszSource);
        CExpValue* pValue = new CExpValue;
        pValue->SetValuePtr(pFormula);
        m_formulas.SetAt(pFormula->GetKeyName(), pValue);
        if (ppValue != NULL)
            *ppValue = pValue;
        return pFormula;
    }

private:
    CFormulaTable m_formulas, m_globals, m_functions;
    CPtrArray m_tables;
};
