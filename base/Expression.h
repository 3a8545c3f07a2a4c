// CExpression: one formula of the formula engine: its texts, kind and style
// word, its own name tables (variables and parameters), a link to an
// enclosing formula, the data source in force while it is evaluated, and
// its compiled syntax tree.
//
// The class is declared here so that the display settings can read a
// formula's names and style; everything that is not inline (life, compiler,
// evaluator) lives in the formula library, which alone makes formulas.
#pragma once
#include "fw/afx.h"
#include "base/ExpressionBase.h"
#include "base/FormulaKind.h"

class FormulaLineMap;
class FormulaLine;
class FormulaReferenceRecord;
class CKqDataSource;
class CStringArray;
class CPtrArray;
struct FormulaDefinition;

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

// What FindName found.
enum
{
    FORMULA_FOUND_NONE = 0,
    FORMULA_FOUND_FORMULA = 1,    // formula table
    FORMULA_FOUND_GLOBAL = 2,     // global value table
    FORMULA_FOUND_FUNCTION = 3,   // function table
    FORMULA_FOUND_VARIABLE = 4,
    FORMULA_FOUND_PARAMETER = 6,
};

// The result cache of a formula value: the range of the last line request
// and the data it produced (borrowed from the line).
struct FormulaResultCache
{
    struct FormulaCell* cacheData;
    long cacheStart;
    long cacheCount;
};

class CExpression : public CExpressionBase
{
    DECLARE_DYNCREATE(CExpression)
public:
    CExpression();
    // The three program-wide name tables are taken and ignored (the engine
    // keeps them, see InstallNameTables).
    CExpression(void* pFormulas, void* pGlobals, void* pFunctions);
    virtual ~CExpression();

    CString GetName() const { return m_strName; }
    CString GetFullName() const { return m_strFullName; }
    void SetName(LPCTSTR lpszName) { m_strName = lpszName; }
    void SetFullName(LPCTSTR lpszName) { m_strFullName = lpszName; }
    CString GetDescription() const { return m_strDescription; }
    void SetDescription(LPCTSTR lpszText) { m_strDescription = lpszText; }
    CString GetComment() const { return m_strComment; }
    void SetComment(LPCTSTR lpszText) { m_strComment = lpszText; }
    // Kind character + name (the name alone when the character is 0).
    CString GetKeyName() const { return MakeFormulaKey(m_strName, m_nKind); }

    int GetKind() const { return m_nKind; }
    void SetKind(int nKind) { m_nKind = (BYTE)nKind; }
    int GetStyle() const { return m_nStyle; }
    void SetStyle(int nStyle) { m_nStyle = nStyle; }
    int IsStyle(int nMask) const { return m_nStyle & nMask; }
    // The second stored setting, which charts read as the formula's period
    // mask (bit 1 << p allows period code p; 64 for a new formula).
    short GetPeriodMask() const { return m_nSettingB; }
    short GetSettingA() const { return m_nSettingA; }
    short GetSettingB() const { return m_nSettingB; }
    void SetSettings(short nSettingA, short nSettingB)
    {
        m_nSettingA = nSettingA;
        m_nSettingB = nSettingB;
    }
    // Two further texts that the engine only stores and copies.
    CString GetFifthText() const { return m_strFifthText; }
    CString GetSixthText() const { return m_strSixthText; }
    void SetFifthText(LPCTSTR lpszText) { m_strFifthText = lpszText; }
    void SetSixthText(LPCTSTR lpszText) { m_strSixthText = lpszText; }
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

    // The data source in the holder; a sub-formula without a holder of its
    // own reads its enclosing formula's.
    virtual CKqDataSource* GetDataSource() const;
    void SetDataSourceHolder(CKqDataSource** ppHolder) { m_ppDataSource = ppHolder; }
    CKqDataSource** GetDataSourceHolder() const { return m_ppDataSource; }

    // A name in key form: trimmed, upper-cased, full-width letters, digits
    // and points turned into ASCII.
    static CString MakeKeyForm(LPCTSTR lpszName);

    // --- Syntax tree and compiler ------------------------------------------
    CString GetSource() const { return m_strSource; }
    // The source as stored (no NUL characters added).
    void SetSource(LPCTSTR lpszText) { m_strSource = lpszText; }
    long GetPosition() const { return m_nPosition; }
    void SetPosition(long nPosition) { m_nPosition = nPosition; }
    FormulaNode* GetRoot() const { return m_pRoot; }
    // Takes the tree (owned from now on); the old one is freed.
    void SetRoot(FormulaNode* pRoot);
    CExpression* GetParent() const { return m_pParent; }
    // A tree exists, or the last compile succeeded.
    bool IsCompiled() const { return m_pRoot != NULL || m_nPosition == -1; }

    // Clears the error list, stores the text and two NUL characters as the
    // source and compiles it; the number of errors reported.
    int CompileText(LPCTSTR lpszText);
    // Stores the text as it is, then as Recompile.
    int CompileSource(LPCTSTR lpszText);
    int CompileFormatted(CString strText);
    // Clears the error list and compiles the current source; the number of
    // errors reported.
    int Recompile();
    // Frees the tree, clears and deletes the variables; position 0.
    void ClearTree();
    // Makes this formula a sub-formula of the parent evaluating the tree
    // (owned from now on) in the parent's scope.
    void AttachAsChild(CExpression* pParent, FormulaNode* pTree);

    // --- Names --------------------------------------------------------------
    // nMode -1: the global value table, the function table, the variables,
    // the parameters, then the parent chain. Any other mode: the formula of
    // that kind in the formula table. *pFoundKind: FORMULA_FOUND_*.
    CObject* FindName(LPCTSTR lpszName, short* pFoundKind, int nMode);
    // FindName for a name held as a string: one already in key form is
    // looked up as it is (no copy is made).
    CObject* FindName(const CString& strName, short* pFoundKind, int nMode);

    // --- Evaluation ---------------------------------------------------------
    virtual long double Evaluate(FormulaNode* pNode, FormulaOperand* pContext);
    // -1 without a tree; else *pOut = the root's value and 0.
    int EvaluateRoot(double* pOut, FormulaOperand* pContext);
    // Evaluates the tree into the line for bars [nFirst, nLast) (see the
    // definition); 1 when evaluated, 0 without line or tree or for nFirst < 0.
    int EvaluateToLine(FormulaLine** ppLine, int nFirst, int nLast, FormulaOperand* pTarget,
                       FormulaResultCache* pRangeOut);
    // EvaluateToLine in two halves, so that work an evaluation left waiting
    // (the recursive averages of several lines, run side by side) runs
    // between them: the root evaluated into the context (flags 0) for the
    // line's data source, then, with what it returned, the result put
    // into the line. The line must not be read in between.
    long double EvaluateForLine(const FormulaLine* pLine, FormulaOperand* pContext);
    int PutIntoLine(FormulaLine** ppLine, int nFirst, int nLast, FormulaOperand* pTarget,
                    FormulaResultCache* pRangeOut, FormulaOperand* pContext, double dValue);

    // --- Archive form and copies -------------------------------------------
    // The formula's archive form: version (2), kind, name, fifth text,
    // source, full name, description, comment, sixth text, both settings,
    // style, then the numeric parameters (count, then name and value each).
    // The tree is never stored. Storing gives the source its statement end
    // (kept by the object); loading reads any version (version 1: the
    // settings of a new formula), drops the tree, variables, parameters and
    // data-source holder, and appends two NUL characters to the source.
    // Archive exceptions pass to the caller.
    virtual void Serialize(CArchive& ar);
    // A copy of the other formula (nothing for null or a formula without a
    // name): kind, style, texts, settings and numeric parameters; the name
    // only when this one has none. The tree is not copied.
    virtual void CopyFrom(const CExpression* pSource);
    // Filled from an outside definition record (nothing for null or a record
    // without its type): kind and style from the definition type, the four
    // texts it carries, its parameters.
    virtual void CopyFromDefinition(const FormulaDefinition* pDefinition);
    // Binds this formula as the instance of a referenced formula for one
    // call of the caller (parameters from the call's arguments).
    virtual void Instantiate(CExpression* pCaller, FormulaReferenceRecord* pReference);

    // --- Parameter texts (kept per thread: a result stays valid until the
    // next call of the same operation on the same thread) -------------------
    // The prompt list of a parameter dialog: the heading " 请设置计算参数："
    // and one "name:Param#n(low-high)" line per numeric parameter (n its
    // position in the table from 1); empty without a parameter table.
    CStringArray* GetParamDescriptions();
    // The parameter values of the formula of the first variable
    // ("12,26"); empty without an output line.
    CString& GetFirstLineParamValues();
    // One new FormulaLineRecord per output line appended to the array (the
    // caller deletes them); *pParamText gets the first variable's parameter
    // values. The array's count; 0 without variables or output lines.
    int FillFormulaLineRecords(CString* pParamText, CPtrArray* pRecords);

    // 1 when the search text occurs in a text the flags choose; out lists
    // the formula's texts.
    int DescribeForSearch(CString strSearch, CString& strOut, int nFlags);

protected:
    FormulaLineMap* m_pVariables;        // owned
    FormulaLineMap* m_pParameters;       // owned
    FormulaLineMap* m_pParentVariables;  // the enclosing formula's; not owned
    long m_nReserved;
    FormulaLineMap* m_pParentParameters; // not owned
    CExpression* m_pParent;
    CString m_strSource;
    long m_nPosition;                    // 0 idle, -1 after a successful compile
    FormulaNode* m_pRoot;                // owned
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
    // The lookup of FindName by a name in key form.
    CObject* FindKey(const CString& strKey, short* pFoundKind, int nMode);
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
