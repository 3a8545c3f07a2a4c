/*
 * Cuts and copies byte strings in which a character may take one or two bytes. WrapTextAtLength
 * sorts the characters of a text into a taken part and a rest, and the StringFromCounted pair
 * builds strings from length-prefixed records.
 */
#include "formula/FormulaTextUtils.h"
#include <string.h>

namespace {

bool IsKeptSingleByte(unsigned char c)
{
    return c >= 0x20 && c <= 0x7E;
}

} // namespace

CString WrapTextAtLength(CString strText, int* pMaxBytes, CString* pRest)
{
    const int nLimit = pMaxBytes != NULL ? *pMaxBytes : 0;
    // The text ends at its first NUL, as every text with NULs appended does.
    const CString strCopy = strText;
    const unsigned char* p = (const unsigned char*)(LPCSTR)strCopy;
    const size_t nLength = strlen((const char*)p);
    CString strTaken, strRest;
    int nTaken = 0;
    size_t i = 0;
    while (i < nLength)
    {
        int nChar = 1;
        bool bKeep = IsKeptSingleByte(p[i]);
        if (p[i] >= 0x80)
        {
            // A lead byte without its trail byte at the end is dropped.
            nChar = i + 1 < nLength ? 2 : 1;
            bKeep = nChar == 2;
        }
        if (bKeep)
        {
            const CString strChar((const char*)p + i, nChar);
            // The limit is tested before the character is added. With a limit of 3 and three
            // double-byte characters the count goes 0, 2, 4, so two are taken and the third goes
            // to the rest.
            if (nTaken < nLimit)
            {
                strTaken += strChar;
                nTaken += nChar;
            }
            else
                strRest += strChar;
        }
        i += (size_t)nChar;
    }
    if (pMaxBytes != NULL)
        *pMaxBytes = nTaken;
    if (pRest != NULL)
        *pRest = strRest;
    return strTaken;
}

CString StringFromCounted(const void* pCounted)
{
    if (pCounted == NULL)
        return CString();
    long nLength;
    // Copied out bytewise, as the record may lie at an unaligned address.
    memcpy(&nLength, pCounted, sizeof(nLength));
    if (nLength <= 0)
        return CString();
    return CString((const char*)pCounted + sizeof(nLength), (int)nLength);
}

CString StringFromCounted(const void* pCounted, size_t nAvailable)
{
    if (pCounted == NULL || nAvailable < sizeof(long))
        return CString();
    long nLength;
    memcpy(&nLength, pCounted, sizeof(nLength));
    if (nLength <= 0)
        return CString();
    const size_t nHeld = nAvailable - sizeof(long);
    // nLength is above 0 here, so the cast keeps its value. A length of 10 in an 8-byte record
    // leaves 4 held bytes, and 4 are taken.
    const size_t nTake = (size_t)nLength < nHeld ? (size_t)nLength : nHeld;
    return CString((const char*)pCounted + sizeof(nLength), (int)nTake);
}
