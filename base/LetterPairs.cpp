/*
 * Stores binary blocks in ini files as letter pairs; the conversion itself is delegated to the
 * settings codec, and the profile functions add the ini access and the argument checks.
 */
#include "base/LetterPairs.h"
#include "base/IniFile.h"
#include "base/SettingsCodec.h"

CString EncodeLetterPairs(const void* pBytes, int nLength, BOOL bSigned)
{
    std::string strText = EncodeLetterPairText(pBytes, nLength, bSigned != FALSE);
    return CString(strText.c_str());
}

int DecodeLetterPairs(LPCSTR lpszText, void* pBuffer, int nSize)
{
    return DecodeLetterPairText(lpszText, pBuffer, nSize);
}

int GetPrivateProfileBlock(LPCSTR lpszSection, LPCSTR lpszKey, void* pBuffer, int nLength, LPCSTR lpszFile)
{
    if (pBuffer == NULL || nLength <= 0)
        return 0;
    // Cleared before the other checks, so a missing key or a short value leaves zeros rather than
    // old content.
    memset(pBuffer, 0, nLength);
    if (lpszSection == NULL || lpszKey == NULL || lpszFile == NULL)
        return 0;
    const CString strValue = ReadIniValue(lpszSection, lpszKey, "", lpszFile);
    if (strValue.IsEmpty())
        return 0;
    DecodeLetterPairs(strValue, pBuffer, nLength);
    return strValue.GetLength();
}

BOOL WritePrivateProfileBlock(LPCSTR lpszSection, LPCSTR lpszKey, const void* pBytes, int nLength, LPCSTR lpszFile)
{
    if (lpszSection == NULL || lpszKey == NULL || lpszFile == NULL)
        return FALSE;
    // In the signed form byte 0xFF is -1 and gives "@A"; decoding yields 64 + 16 x 65 - 81 = 1023,
    // which is 255 mod 256.
    CString strText = EncodeLetterPairs(pBytes, nLength, TRUE);
    return WriteIniString(lpszSection, lpszKey, strText, lpszFile);
}
