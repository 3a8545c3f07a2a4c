/*
 * Describes a built-in function of the formula language and supplies the texts shown for it.
 * Description and help are read from an ini file through ReadHelpKey and kept, while the call
 * template is read afresh. BuildCallText and Search draw on these getters, so they can cause file
 * reads. The overrides for storing and compiling do nothing.
 */
#include "formula/FunExpresion.h"
#include "base/IniFile.h"
#include "base/SysPath.h"

IMPLEMENT_DYNCREATE(CFunExpresion, CValue)

namespace {
// Id ranges of the function families.
struct FamilyRange
{
    WORD wFirst, wLast;
    long nFamily;
};
// The ranges do not overlap, so their order does not affect the lookup. An id between them, such
// as 222, belongs to no family and gives 0.
const FamilyRange s_aFamilies[] = {
    {203, 221, 1}, {224, 232, 2},  {235, 253, 3},  {256, 264, 4},  {267, 275, 5},  {278, 291, 6},  {294, 302, 7},
    {305, 313, 8}, {316, 324, 9}, {327, 355, 10}, {102, 200, 12}, {358, 391, 13}, {394, 422, 11},
};
} // namespace

CFunExpresion::CFunExpresion()
    : m_wId(0), m_nFamily(0), m_pName(NULL), m_wParamCount(0), m_pDescription(NULL), m_pHelp(NULL), m_pfnImpl(NULL)
{
    m_dwValueFlags |= FORMULA_VALUE_FUNCTION;
}

CFunExpresion::CFunExpresion(WORD wId, LPCSTR lpszName, WORD wParamCount, FormulaFunctionImpl pfnImpl)
    : m_wId(wId), m_nFamily(FamilyOfId(wId)), m_pName(NULL), m_wParamCount(wParamCount), m_pDescription(NULL),
      m_pHelp(NULL), m_pfnImpl(pfnImpl)
{
    m_dwValueFlags |= FORMULA_VALUE_FUNCTION;
    // An empty name stays null; GetName then returns an empty string, and ReadHelpKey skips the
    // file.
    if (lpszName != NULL && lpszName[0] != '\0')
        m_pName = new CString(lpszName);
}

CFunExpresion::~CFunExpresion()
{
    delete m_pName;
    delete m_pDescription;
    delete m_pHelp;
}

long CFunExpresion::FamilyOfId(WORD wId)
{
    for (const FamilyRange& range : s_aFamilies)
    {
        if (wId >= range.wFirst && wId <= range.wLast)
            return range.nFamily;
    }
    return 0;
}

CString CFunExpresion::GetHelpFilePath()
{
    return GetSysPath(SYSPATH_SETTING) + "FunctionHelp.cfg";
}

void CFunExpresion::Serialize(CArchive&)
{
}

void CFunExpresion::SetValuePtr(void*)
{
}

void CFunExpresion::Compile()
{
}

double CFunExpresion::GetFunctionValue()
{
    return 0.0;
}

void CFunExpresion::SetParamCount(WORD wCount)
{
    m_wParamCount = wCount;
}

void CFunExpresion::SetName(const CString* pName)
{
    if (pName == NULL)
        return;
    delete m_pName;
    m_pName = new CString(*pName);
}

// Takes the pointer by reference so that the member itself changes; a null slot is fine, as
// deleting null does nothing.
void CFunExpresion::ReplaceText(CString*& pSlot, const CString& strText)
{
    delete pSlot;
    pSlot = new CString(strText);
}

CString CFunExpresion::ReadHelpKey(LPCSTR lpszSuffix) const
{
    CString strName = GetName();
    if (strName.IsEmpty())
        return CString();
    return ReadIniValue(strName, strName + lpszSuffix, "", GetHelpFilePath());
}

void CFunExpresion::LoadDescription()
{
    ReplaceText(m_pDescription, ReadHelpKey("0"));
}

CString CFunExpresion::GetDescription()
{
    // An empty description is looked up again at each call, unlike the help text, which is read
    // once even when it comes back empty.
    if (m_pDescription == NULL || m_pDescription->IsEmpty())
        LoadDescription();
    return m_pDescription != NULL ? *m_pDescription : CString();
}

void CFunExpresion::LoadHelp()
{
    ReplaceText(m_pHelp, ReadHelpKey(""));
}

CString CFunExpresion::GetHelp()
{
    if (m_pHelp == NULL)
        LoadHelp();
    return m_pHelp != NULL ? *m_pHelp : CString();
}

CString CFunExpresion::GetCallTemplate()
{
    return ReadHelpKey("1");
}

int CFunExpresion::BuildCallText(CString* pOut)
{
    CString strName = GetName();
    if (pOut != NULL)
        *pOut = strName;
    if (strName.IsEmpty())
        return 0;
    const int nNameLength = strName.GetLength();
    CString strTemplate = GetCallTemplate();
    if (!strTemplate.IsEmpty())
    {
        if (pOut != NULL)
            *pOut = strTemplate;
        // For "MA" this is 3, just past the bracket in a template such as "MA(X)".
        return nNameLength + 1;
    }
    if (m_wParamCount == 0)
        return nNameLength + 1;
    CString strText = strName + "( ";
    if (m_wParamCount == 1)
        strText += " )";
    else
    {
        // One separator fewer than parameters: with two, "MA" becomes "MA( , )" and the returned
        // caret is 4, after the bracket and the blank.
        for (int i = 1; i < m_wParamCount; i++)
            strText += ", ";
        strText += ")";
    }
    if (pOut != NULL)
        *pOut = strText;
    return nNameLength + 2;
}

int CFunExpresion::Search(CString strText, CString* pOut, DWORD dwFlags)
{
    if (pOut != NULL)
        pOut->Empty();
    int nResult = 0;
    // Zero stands for a name that was not asked for or that begins with the text. The loop below
    // searches help and description in that case alone; with another value it just appends them to
    // pOut. Looking for "MA" in "EMA" gives 1: a match, but the other texts are not searched.
    int nMatch = 0;
    if (dwFlags & FUNCTION_SEARCH_NAME)
    {
        CString strName = GetName();
        CString strUpper = strName;
        strUpper.MakeUpper();
        nMatch = strUpper.Find(strText);
        if (nMatch >= 0)
        {
            CString strHelp = GetHelp();
            CString strDescription = GetDescription();
            if (pOut != NULL)
            {
                *pOut = strName;
                if (!strHelp.IsEmpty())
                    *pOut += "-" + strHelp;
                if (!strDescription.IsEmpty())
                    *pOut += "-" + strDescription;
            }
            nResult = 1;
        }
        else
            nMatch = -1;
    }
    const DWORD adwFlags[] = {FUNCTION_SEARCH_HELP, FUNCTION_SEARCH_DESCRIPTION};
    for (DWORD dwFlag : adwFlags)
    {
        if (!(dwFlags & dwFlag))
            continue;
        CString strPart = dwFlag == FUNCTION_SEARCH_HELP ? GetHelp() : GetDescription();
        if (nMatch != 0)
        {
            if (pOut != NULL)
                *pOut += strPart;
            continue;
        }
        // Upper-cased before it is appended, so pOut receives this text in capitals.
        strPart.MakeUpper();
        if (pOut != NULL)
            *pOut += strPart;
        if (strPart.Find(strText) >= 0)
            nResult = 1;
    }
    return nResult;
}
