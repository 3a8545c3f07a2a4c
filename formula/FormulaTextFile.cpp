/*
 * Turns a text list of formulas into expression objects in a CFormulaTable, and makes the stored
 * formula file from that list when the file is missing. ReadFormulaTexts walks the text line by
 * line: a header line opens a Section, ApplyKey collects the key lines into it, and Finish moves
 * the result into the table at the next header or the end of the text. InstallFormulaTable fills
 * the caller's table from the file, not from the text.
 */
#include "formula/FormulaTextFile.h"
#include "base/Expression.h"
#include "base/FormulaTable.h"
#include "formula/ExpValue.h"
#include "formula/NumericValue.h"
#include <memory>
#include <stdlib.h>
#include <string.h>
#include <string>
#include <vector>

namespace {

// Formula names longer than this are not taken.
const int MAX_NAME_LENGTH = 64;

// Goes through UTF-16, with both conversions run twice, first to measure and then to fill a buffer
// of that size. An empty or failed measurement gives an empty string, in which the reader finds no
// sections.
std::string ToCodePage936(const char* pText, int nLength)
{
    if (nLength <= 0)
        return std::string();
    const int nWide = ::MultiByteToWideChar(CP_UTF8, 0, pText, nLength, NULL, 0);
    if (nWide <= 0)
        return std::string();
    std::vector<WCHAR> wide((size_t)nWide);
    ::MultiByteToWideChar(CP_UTF8, 0, pText, nLength, wide.data(), nWide);
    const int nBytes = ::WideCharToMultiByte(936, 0, wide.data(), nWide, NULL, 0, NULL, NULL);
    if (nBytes <= 0)
        return std::string();
    std::string strOut((size_t)nBytes, '\0');
    ::WideCharToMultiByte(936, 0, wide.data(), nWide, &strOut[0], nBytes, NULL, NULL);
    return strOut;
}

// A whole number in decimal or with 0x; false when the text is not one.
bool ParseWhole(const CString& strText, long& lOut)
{
    if (strText.IsEmpty())
        return false;
    char* pEnd = NULL;
    // Base 0 lets the prefix choose the base: "0x10" gives 16, and a leading zero means octal, so
    // "010" gives 8.
    const long l = strtol(strText, &pEnd, 0);
    if (pEnd == NULL || *pEnd != '\0')
        return false;
    lOut = l;
    return true;
}

bool ParseNumber(const CString& strText, double& dOut)
{
    if (strText.IsEmpty())
        return false;
    char* pEnd = NULL;
    const double d = strtod(strText, &pEnd);
    // strtod also accepts "nan"; d != d is true for it alone and turns it away.
    if (pEnd == NULL || *pEnd != '\0' || d != d)
        return false;
    dOut = d;
    return true;
}

// One section while it is read.
struct Section
{
    CString strName;
    long lKind = FORMULA_KIND_TECH;
    long lStyle = FORMULA_STYLE_OWN_PANE;
    long lPeriods = 64;
    CString strFullName, strDescription, strComment;
    CString strText;
    // Made with the section, so that parameters can be added as their lines come; freed with it
    // unless Finish releases it.
    std::unique_ptr<CExpression> pFormula{new CExpression};
};

void AddParameter(Section& section, const CString& strValue)
{
    CString astrParts[4];
    int nParts = 0, nStart = 0;
    while (nParts < 4)
    {
        const int nComma = strValue.Find(',', nStart);
        astrParts[nParts++] = (nComma < 0 ? strValue.Mid(nStart) : strValue.Mid(nStart, nComma - nStart)).Trim();
        if (nComma < 0)
            break;
        nStart = nComma + 1;
    }
    double adNumbers[3] = {};
    // Everything is checked before the value is allocated, so a bad line adds nothing. "N,5,1,100"
    // gives the name N, value 5 and bounds 1 and 100; text after a fourth comma is ignored, as the
    // splitting stops at four parts.
    if (nParts != 4 || astrParts[0].IsEmpty() || !ParseNumber(astrParts[1], adNumbers[0]) ||
        !ParseNumber(astrParts[2], adNumbers[1]) || !ParseNumber(astrParts[3], adNumbers[2]))
        return;
    CNumericValue* pValue = new CNumericValue;
    pValue->SetValue(adNumbers[0]);
    pValue->SetLowerBound(adNumbers[1]);
    pValue->SetUpperBound(adNumbers[2]);
    section.pFormula->AddParameter(astrParts[0], pValue);
}

void ApplyKey(Section& section, const CString& strKey, const CString& strValue)
{
    long l = 0;
    // A value that fails its test matches no later branch either, so the default or earlier value
    // stays. The upper limit on periods keeps it within the short that Finish casts it to.
    if (strKey == "kind" && ParseWhole(strValue, l) && (l == 1 || l == 2 || l == 4 || l == 8))
        section.lKind = l;
    else if (strKey == "style" && ParseWhole(strValue, l))
        section.lStyle = l;
    else if (strKey == "periods" && ParseWhole(strValue, l) && l >= 0 && l <= 0x7FFF)
        section.lPeriods = l;
    else if (strKey == "fullname")
        section.strFullName = strValue;
    else if (strKey == "description")
        section.strDescription = strValue;
    else if (strKey == "comment")
        section.strComment = strValue;
    else if (strKey == "param")
        AddParameter(section, strValue);
    else if (strKey == "text")
    {
        // The break goes between lines, so "text=" lines that are empty leave no trace before the
        // first filled one.
        if (!section.strText.IsEmpty())
            section.strText += "\r\n";
        section.strText += strValue;
    }
}

// Adds the section's formula to the table; false when it has no name or text.
bool Finish(Section& section, CFormulaTable* pTable)
{
    if (section.strName.IsEmpty() || section.strText.IsEmpty())
        return false;
    CExpression* pFormula = section.pFormula.release();
    pFormula->SetName(section.strName);
    pFormula->SetKind((int)section.lKind);
    pFormula->SetStyle(section.lStyle);
    pFormula->SetSettings(0, (short)section.lPeriods);
    pFormula->SetFullName(section.strFullName);
    pFormula->SetDescription(section.strDescription);
    pFormula->SetComment(section.strComment);
    pFormula->SetSource(section.strText);
    CExpValue* pValue = new CExpValue;
    pValue->SetValuePtr(pFormula);
    const CString strKey = pFormula->GetKeyName();
    CValue* pOld = NULL;
    // The old value leaves the table before it is deleted, so the table keeps no dangling pointer.
    // A replacement returns true as well and so counts as an added formula.
    if (pTable->LookupNameMap(strKey, pOld))
    {
        pTable->RemoveValue(pOld);
        delete pOld;
    }
    pTable->SetAt(strKey, pValue);
    return true;
}

} // namespace

int ReadFormulaTexts(const char* pText, int nLength, UINT nCodePage, CFormulaTable* pTable)
{
    if (pText == NULL || nLength <= 0 || pTable == NULL)
        return 0;
    const std::string strText = nCodePage == CP_UTF8 ? ToCodePage936(pText, nLength) : std::string(pText, (size_t)nLength);
    int nAdded = 0;
    std::unique_ptr<Section> pSection;
    size_t nStart = 0;
    while (nStart < strText.size())
    {
        size_t nEnd = strText.find('\n', nStart);
        if (nEnd == std::string::npos)
            nEnd = strText.size();
        const char* pLine = strText.data() + nStart;
        size_t nLine = nEnd - nStart;
        nStart = nEnd + 1;
        // A NUL ends a line's text.
        const void* pNul = memchr(pLine, '\0', nLine);
        if (pNul != NULL)
            nLine = (size_t)((const char*)pNul - pLine);
        CString strTrimmed(pLine, (int)nLine);
        // Also removes the CR of a CR LF line end, since lines are cut at LF alone.
        strTrimmed.Trim();
        if (strTrimmed.IsEmpty() || strTrimmed[0] == ';')
            continue;
        if (strTrimmed[0] == '[')
        {
            // A header closes the section before it, even when its own name is then refused; in
            // that case no section is open, and key lines up to the next header are passed over.
            if (pSection && Finish(*pSection, pTable))
                nAdded++;
            pSection.reset();
            const int nClose = strTrimmed.Find(']');
            CString strName = nClose > 0 ? strTrimmed.Mid(1, nClose - 1).Trim() : CString();
            if (!strName.IsEmpty() && strName.GetLength() <= MAX_NAME_LENGTH)
            {
                pSection.reset(new Section);
                pSection->strName = strName;
            }
            continue;
        }
        const int nEqual = strTrimmed.Find('=');
        // The first equals sign splits the line, so a formula text may hold more of them:
        // "text=A:=B" gives the value "A:=B".
        if (!pSection || nEqual <= 0)
            continue;
        CString strKey = strTrimmed.Left(nEqual).Trim();
        strKey.MakeLower();
        ApplyKey(*pSection, strKey, strTrimmed.Mid(nEqual + 1).Trim());
    }
    if (pSection && Finish(*pSection, pTable))
        nAdded++;
    return nAdded;
}

int InstallFormulaTable(CFormulaTable* pTable, const char* pText, int nLength, UINT nCodePage, LPCSTR lpszFile,
                        FormulaLoadedHook onLoaded)
{
    if (pTable == NULL)
        return 0;
    const CString strPath = GetFormulaTableFilePath(lpszFile);
    if (::GetFileAttributesA(strPath) == INVALID_FILE_ATTRIBUTES)
    {
        // A separate table, so that formulas from the text reach pTable through the file alone, on
        // a first start as on later ones. Its items are freed once written.
        CFormulaTable list;
        ReadFormulaTexts(pText, nLength, nCodePage, &list);
        SerializeFormulaTable(TRUE, &list, NULL, strPath);
        FreeFormulaTableItems(&list);
    }
    return SerializeFormulaTable(FALSE, pTable, NULL, strPath, onLoaded);
}
