// CFunExpresion: one built-in function of the formula language in the
// function table: its id, family, name, parameter count and
// implementation; its description, help text and call template come from
// Setting\FunctionHelp.cfg on demand.
//
// FunctionHelp.cfg holds one section per function, named by the function's
// name: key <name>0 the description, key <name> the help text, key <name>1
// the call template (what the formula editor inserts).
#pragma once
#include "base/Value.h"
#include "formula/FormulaFunctionImpl.h"

// Search flags of CFunExpresion::Search.
enum : DWORD
{
    FUNCTION_SEARCH_NAME = 0x200,
    FUNCTION_SEARCH_HELP = 0x400,
    FUNCTION_SEARCH_DESCRIPTION = 0x800,
};

class CFunExpresion : public CValue
{
    DECLARE_DYNCREATE(CFunExpresion)
public:
    CFunExpresion();
    CFunExpresion(WORD wId, LPCSTR lpszName, WORD wParamCount, FormulaFunctionImpl pfnImpl);
    virtual ~CFunExpresion();

    virtual void Serialize(CArchive& ar);   // nothing: built-ins are not stored
    virtual void SetValuePtr(void* pValue); // nothing
    virtual void Compile();                 // nothing
    // The description, read from the help file when not yet known.
    virtual CString GetDescription();
    // flags FUNCTION_SEARCH_*: searches the upper-cased name, then help and
    // description for strText (which the caller upper-cases); *pOut gets
    // "name-help-description" on a name match. 1 on a match.
    virtual int Search(CString strText, CString* pOut, DWORD dwFlags);

    virtual double GetFunctionValue();   // 0.0
    virtual void SetParamCount(WORD wCount);
    // A copy of the text; nothing for null.
    virtual void SetName(const CString* pName);
    // Reads key <name>0 of the help file into the description.
    virtual void LoadDescription();

    CString GetName() const { return m_pName != NULL ? *m_pName : CString(); }
    WORD GetId() const { return m_wId; }
    long GetFamily() const { return m_nFamily; }
    void SetFamily(long nFamily) { m_nFamily = nFamily; }
    WORD GetParamCount() const { return m_wParamCount; }
    FormulaFunctionImpl GetImpl() const { return m_pfnImpl; }
    void SetImpl(FormulaFunctionImpl pfnImpl) { m_pfnImpl = pfnImpl; }

    // Reads key <name> of the help file into the help text.
    void LoadHelp();
    // The help text, read when not yet known.
    CString GetHelp();
    // Key <name>1 of the help file, read at every call.
    CString GetCallTemplate();
    // The text the formula editor inserts for a call and the caret position
    // in it: the call template when the help file has one (caret after the
    // name), else the name with "( " and a blank and comma per further
    // parameter ("MA( , )", caret after "( "), or the name alone. 0 for a
    // function without a name.
    int BuildCallText(CString* pOut);

    // Runs the implementation: 0 without one (the value at pOut untouched),
    // else the status it left, with its number stored at pOut. Every call
    // node of every evaluation comes here: inline.
    long Call(CExpressionBase* pExpr, FormulaParamList* pParams, FormulaOperand* pContext, double* pOut)
    {
        if (m_pfnImpl == NULL)
            return 0;
        long nStatus = -1;
        const FormulaCell result = m_pfnImpl(pExpr, pParams, pContext, &nStatus);
        if (pOut != NULL)
            *pOut = result.value;
        return nStatus;
    }

    // The family of a function id (1..13, 0 outside every range).
    static long FamilyOfId(WORD wId);
    // Setting\FunctionHelp.cfg.
    static CString GetHelpFilePath();

private:
    CString ReadHelpKey(LPCSTR lpszSuffix) const;
    static void ReplaceText(CString*& pSlot, const CString& strText);

    WORD m_wId;
    long m_nFamily;
    CString* m_pName;          // null when the name is empty
    WORD m_wParamCount;
    CString* m_pDescription;   // read from the help file on demand
    CString* m_pHelp;          // read from the help file on demand
    FormulaFunctionImpl m_pfnImpl;
};
