// CExpression: one formula of the formula engine: its texts, kind and style
// word, its own name tables (variables and parameters), a link to an
// enclosing formula and the data source in force while it is evaluated.
// The compiler and evaluator add the syntax tree to this class.
#pragma once
#include "fw/afx.h"
#include "base/FormulaKind.h"

class FormulaLineMap;
class CKqDataSource;

// Style bits of a formula.
enum
{
    FORMULA_STYLE_FREQUENT = 0x01,      // on the list of frequently used indicators
    FORMULA_STYLE_MAIN_FIGURE = 0x08,   // shown in the main K-line figure
    FORMULA_STYLE_OWN_PANE = 0x10,      // shown in a pane of its own; new formulas
    FORMULA_STYLE_NOT_STORED = 0x8000,
    FORMULA_STYLE_ARGUMENT = 0x4000000,
    FORMULA_STYLE_FINANCE = 0x10000000,
};

class CExpression : public CObject
{
    DECLARE_DYNCREATE(CExpression)
public:
    CExpression();
    virtual ~CExpression();

    CString GetName() const { return m_strName; }
    CString GetFullName() const { return m_strFullName; }
    void SetName(LPCTSTR lpszName) { m_strName = lpszName; }
    void SetFullName(LPCTSTR lpszName) { m_strFullName = lpszName; }
    // Kind character + name (the name alone when the character is 0).
    CString GetKeyName() const { return MakeFormulaKey(m_strName, m_nKind); }

    int GetKind() const { return m_nKind; }
    void SetKind(int nKind) { m_nKind = (BYTE)nKind; }
    int GetStyle() const { return m_nStyle; }
    void SetStyle(int nStyle) { m_nStyle = nStyle; }
    int IsStyle(int nMask) const { return m_nStyle & nMask; }
    void AddStyle(int nMask) { m_nStyle |= nMask; }
    void RemoveStyle(int nMask) { m_nStyle &= ~nMask; }

    // The formula's own name tables; null until first used.
    FormulaLineMap* GetVariables() const { return m_pVariables; }
    FormulaLineMap* GetParameters() const { return m_pParameters; }
    // The parameters, or the enclosing formula's when this one has none.
    FormulaLineMap* GetParamTable() const;
    int GetParamCount() const;
    // Store a value under the name in key form (an older value under it is
    // deleted); an empty name or a null value is ignored.
    void AddParameter(LPCTSTR lpszName, CObject* pValue);
    void AddVariable(LPCTSTR lpszName, CObject* pValue);

    CKqDataSource* GetDataSource() const { return m_ppDataSource != NULL ? *m_ppDataSource : NULL; }
    void SetDataSourceHolder(CKqDataSource** ppHolder) { m_ppDataSource = ppHolder; }

    // A name in key form: trimmed and upper-cased.
    static CString MakeKeyForm(LPCTSTR lpszName);

protected:
    FormulaLineMap* m_pVariables;        // owned
    FormulaLineMap* m_pParameters;       // owned
    FormulaLineMap* m_pParentVariables;  // the enclosing formula's; not owned
    long m_nReserved;
    FormulaLineMap* m_pParentParameters; // not owned
    CExpression* m_pParent;
    CString m_strSource;
    long m_nPosition;                    // 0 idle, -1 after a successful compile
    CString m_strName;
    CString m_strFullName;
    CString m_strDescription;
    CString m_strComment;
    CString m_strFifthText;
    CString m_strSixthText;
    short m_nSettingA;                   // 0
    short m_nSettingB;                   // 64
    BYTE m_nKind;
    long m_nStyle;                       // FORMULA_STYLE_OWN_PANE for a new formula
    CKqDataSource** m_ppDataSource;

private:
    CExpression(const CExpression&) = delete;
    CExpression& operator=(const CExpression&) = delete;
};

// The object as a formula when it is one (found by class name at run time,
// so that code outside the formula library needs no link to it), else null.
inline CExpression* AsExpression(CObject* pObject)
{
    if (pObject == NULL)
        return NULL;
    CRuntimeClass* pClass = CRuntimeClass::FromName("CExpression");
    return pClass != NULL && pObject->IsKindOf(pClass) ? (CExpression*)pObject : NULL;
}
