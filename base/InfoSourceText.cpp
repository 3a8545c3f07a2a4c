/*
 * Joins the four parts of a source text with ';' and splits them again, the join writing a blank
 * for an empty part and the split trimming it away.
 */
#include "base/InfoSourceText.h"
#include "base/TextField.h"
#include "base/InfoConfig.h"
#include "base/SysPath.h"
#include <string.h>

namespace {

CString PartText(LPCSTR lpszPart)
{
    return lpszPart != NULL && *lpszPart != '\0' ? CString(lpszPart) : CString(" ");
}

} // namespace

CString JoinInfoSourceText(LPCSTR lpszKeyFormat, LPCSTR lpszProvider, LPCSTR lpszPathKey, LPCSTR lpszFileName)
{
    return PartText(lpszKeyFormat) + ";" + PartText(lpszProvider) + ";" + PartText(lpszPathKey) + ";"
           + PartText(lpszFileName);
}

int ParseInfoSourceText(LPCSTR lpszSource, CString& strKeyFormat, CString& strProvider, CString& strPathKey,
                        CString& strFileName)
{
    CStringArray arrParts;
    // A null source is handled as an empty text.
    int nCount = SplitString(lpszSource != NULL ? lpszSource : "", ";", arrParts);
    CString* parts[4] = {&strKeyFormat, &strProvider, &strPathKey, &strFileName};
    for (int i = 0; i < 4; i++)
    {
        *parts[i] = i < nCount ? arrParts[i] : CString();
        parts[i]->Trim(' ');
    }
    // The default applies only to a short text: "a;b" gives 2, an empty path key and the default
    // file name, while a blank fourth part stays empty.
    if (nCount < 4)
        strFileName = INFO_PATH_FILE;
    return nCount < 4 ? nCount : 4;
}

int ParseInfoSourceField(const void* pField, int nSize, CString& strKeyFormat, CString& strProvider,
                         CString& strPathKey, CString& strFileName)
{
    CString strSource;
    // TextOfField bounds the read by the field size; a null field parses as empty.
    if (pField != NULL && nSize > 0)
        strSource = TextOfField((const char*)pField, nSize);
    return ParseInfoSourceText(strSource, strKeyFormat, strProvider, strPathKey, strFileName);
}
