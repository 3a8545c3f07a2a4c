/*
 * Turns bytes into text, two characters a byte with the low half first, so that binary blocks can
 * be kept as ini file values. The two profile functions join this coding to the Windows ini calls.
 * Writing uses the signed form; the decoder reads both forms without being told which.
 */
#include "market/LetterPairs.h"

CString EncodeLetterPairs(const void* pBytes, int nLength, BOOL bSigned)
{
    CString strText;
    if (pBytes == NULL || nLength <= 0)
        return strText;
    const BYTE* p = static_cast<const BYTE*>(pBytes);
    LPSTR pOut = strText.GetBuffer(nLength * 2);
    for (int i = 0; i < nLength; i++)
    {
        int nFirst, nSecond;
        if (bSigned)
        {
            // Byte 0xFF is -1 here and gives -1 and 0, so "@A"; the unsigned form gives 15 and 15,
            // so "PP".
            int v = (signed char)p[i];
            nFirst = v % 16;    // C++ truncates toward zero
            nSecond = v / 16;
        }
        else
        {
            nFirst = p[i] & 0x0F;
            nSecond = p[i] >> 4;
        }
        pOut[2 * i] = (char)('A' + nFirst);
        pOut[2 * i + 1] = (char)('A' + nSecond);
    }
    strText.ReleaseBuffer(nLength * 2);
    return strText;
}

int DecodeLetterPairs(LPCSTR lpszText, void* pBuffer, int nSize)
{
    if (lpszText == NULL || pBuffer == NULL)
        return 0;
    BYTE* pOut = static_cast<BYTE*>(pBuffer);
    int n = 0;
    const BYTE* p = reinterpret_cast<const BYTE*>(lpszText);
    while (n < nSize && p[0] != '\0' && p[1] != '\0')
    {
        // 81 is 'A' + 16 * 'A' (1105) modulo 256. The mask brings both forms back: "@A" gives 1023
        // and "PP" 1279, both 0xFF.
        pOut[n++] = (BYTE)((p[0] + 16 * p[1] - 81) & 0xFF);
        p += 2;
    }
    return n;
}

int GetPrivateProfileBlock(LPCSTR lpszSection, LPCSTR lpszKey, void* pBuffer, int nLength, LPCSTR lpszFile)
{
    if (pBuffer == NULL || nLength <= 0)
        return 0;
    memset(pBuffer, 0, nLength);
    if (lpszSection == NULL || lpszKey == NULL || lpszFile == NULL)
        return 0;
    char szValue[4096];
    DWORD dwRead = ::GetPrivateProfileStringA(lpszSection, lpszKey, "", szValue, sizeof(szValue), lpszFile);
    if (dwRead == 0)
        return 0;
    DecodeLetterPairs(szValue, pBuffer, nLength);
    // The result counts characters, not bytes: 4 stored bytes return 8. At most 4095 characters
    // are read, so 2047 whole bytes.
    return (int)dwRead;
}

BOOL WritePrivateProfileBlock(LPCSTR lpszSection, LPCSTR lpszKey, const void* pBytes, int nLength, LPCSTR lpszFile)
{
    // A NULL key would make Windows delete the whole section.
    if (lpszSection == NULL || lpszKey == NULL || lpszFile == NULL)
        return FALSE;
    CString strText = EncodeLetterPairs(pBytes, nLength, TRUE);
    return ::WritePrivateProfileStringA(lpszSection, lpszKey, strText, lpszFile);
}
