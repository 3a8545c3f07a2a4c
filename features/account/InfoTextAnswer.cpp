/*
 * Reads values out of text answers, using the splitters of InfoServiceText. FindKeyInt and
 * FindKeyText both build on FindKeyValue, which leaves the found value in the caller's buffer.
 */
#include "features/account/InfoTextAnswer.h"
#include "datastore/DataBuffer.h"
#include "features/account/InfoServiceText.h"
#include <stdlib.h>

int FindKeyValue(LPCSTR lpszKey, CDataBuffer& buffer, const CStringArray& arrLines)
{
    const CString strKey(lpszKey != NULL ? lpszKey : "");
    for (INT_PTR i = 0; i < arrLines.GetSize(); i++)
    {
        CStringArray pieces;
        // A line "Key=" yields one piece once empty ones are dropped, so a key without a value
        // counts as absent and the search goes on.
        if (SplitFields(arrLines[i], '=', pieces, true) < 2 || pieces[0].CompareNoCase(strKey) != 0)
            continue;
        const CString& strValue = pieces[1];
        const int nSize = strValue.GetLength() + 1;
        if (buffer.Allocate(nSize) == NULL)
            return 0;
        memcpy(buffer.m_pData, (LPCSTR)strValue, (size_t)nSize);
        return 1;
    }
    return 0;
}

int FindKeyInt(LPCSTR lpszKey, CDataBuffer& buffer, const CStringArray& arrLines)
{
    if (!FindKeyValue(lpszKey, buffer, arrLines))
        return 0;
    // A result of 0 can mean an absent key or a stored 0.
    return (int)strtol((LPCSTR)buffer.m_pData, NULL, 10);
}

LPCSTR FindKeyText(LPCSTR lpszKey, CDataBuffer& buffer, const CStringArray& arrLines)
{
    // The pointer refers to the caller's buffer and lasts only as long as its contents.
    return FindKeyValue(lpszKey, buffer, arrLines) ? (LPCSTR)buffer.m_pData : NULL;
}

int ParseActionAnswer(const CString& strLine, CString& strAction, CStringArray& arrKeys, CStringArray& arrValues)
{
    CString strVerb;
    CString strBody;
    if (!SplitOnce(strLine, strVerb, strBody, "="))
        return 0;
    // strAction is set before the body is tested, so it changes even when an empty body returns 0.
    strAction = "Action=" + strVerb + "\r\n";
    if (strBody.IsEmpty())
        return 0;
    arrKeys.RemoveAll();
    arrValues.RemoveAll();
    CStringArray pairs;
    SplitFields(strBody, '\x02', pairs, true);
    for (INT_PTR i = 0; i < pairs.GetSize(); i++)
    {
        CString strKey;
        CString strValue;
        SplitOnce(pairs[i], strKey, strValue, "|");
        arrKeys.Add(strKey);
        arrValues.Add(strValue);
    }
    return arrValues.GetSize() > 0 ? 1 : 0;
}
