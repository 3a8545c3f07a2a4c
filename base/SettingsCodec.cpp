/*
 * Converts passwords to and from a printable form for storage. Protecting encrypts with the
 * Windows data protection functions and writes the blob as letter pairs; unprotecting decodes the
 * pairs and decrypts. Both use the same entropy text and the same lazily loaded pair of functions.
 * Failures come back as an empty string, with no error code.
 */
#include "base/SettingsCodec.h"
#include <wincrypt.h>
#include <string.h>
#include <vector>

namespace
{
typedef BOOL(WINAPI* PFN_CryptProtectData)(DATA_BLOB*, LPCWSTR, DATA_BLOB*, PVOID, CRYPTPROTECT_PROMPTSTRUCT*,
                                           DWORD, DATA_BLOB*);
typedef BOOL(WINAPI* PFN_CryptUnprotectData)(DATA_BLOB*, LPWSTR*, DATA_BLOB*, PVOID, CRYPTPROTECT_PROMPTSTRUCT*,
                                             DWORD, DATA_BLOB*);

// crypt32 is loaded on first use; it stays loaded for the process.
struct DataProtection
{
    PFN_CryptProtectData pfnProtect = NULL;
    PFN_CryptUnprotectData pfnUnprotect = NULL;
    DataProtection()
    {
        HMODULE hModule = ::LoadLibraryA("crypt32.dll");
        if (hModule != NULL)
        {
            pfnProtect = (PFN_CryptProtectData)(void*)::GetProcAddress(hModule, "CryptProtectData");
            pfnUnprotect = (PFN_CryptUnprotectData)(void*)::GetProcAddress(hModule, "CryptUnprotectData");
        }
    }
};

// The static is built on the first call only, so a failed load is not retried and its pointers
// stay NULL for the process.
const DataProtection& Protection()
{
    static DataProtection s_protection;
    return s_protection;
}

// Texts already stored can be decrypted only with these same bytes; changing them makes those
// texts unreadable. Both callers leave out the terminator.
const char s_szEntropy[] = "Torqu communication settings";

// Longest stored text accepted: a protected blob of a 64-byte password is a
// few hundred bytes.
const int MAX_PROTECTED_BYTES = 2048;
} // namespace

// Writes two characters per byte, the low part first. Signed mode can go below 'A': 0xF0 is -16,
// remainder 0 and quotient -1, giving "A@". Unsigned mode gives "AP" for the same byte.
std::string EncodeLetterPairText(const void* pBytes, int nLength, bool bSigned)
{
    std::string strText;
    if (pBytes == NULL || nLength <= 0)
        return strText;
    const BYTE* p = static_cast<const BYTE*>(pBytes);
    strText.resize((size_t)nLength * 2);
    for (int i = 0; i < nLength; i++)
    {
        int nFirst, nSecond;
        if (bSigned)
        {
            int v = (signed char)p[i];
            nFirst = v % 16;    // C++ truncates toward zero
            nSecond = v / 16;
        }
        else
        {
            nFirst = p[i] & 0x0F;
            nSecond = p[i] >> 4;
        }
        strText[2 * i] = (char)('A' + nFirst);
        strText[2 * i + 1] = (char)('A' + nSecond);
    }
    return strText;
}

int DecodeLetterPairText(const char* lpszText, void* pBuffer, int nSize)
{
    if (lpszText == NULL || pBuffer == NULL)
        return 0;
    BYTE* pOut = static_cast<BYTE*>(pBuffer);
    int n = 0;
    const BYTE* p = reinterpret_cast<const BYTE*>(lpszText);
    while (n < nSize && p[0] != '\0' && p[1] != '\0')
    {
        // Reads both modes, since 'A' + 16 * 'A' - 81 is 1024, which is 0 in the low byte. "A@"
        // gives 65 + 1024 - 81 = 1008 and "AP" gives 1264; both end in 0xF0.
        pOut[n++] = (BYTE)((p[0] + 16 * p[1] - 81) & 0xFF);
        p += 2;
    }
    // A leftover single character is ignored, and decoding stops without an error once the buffer
    // is full.
    return n;
}

std::string ProtectPasswordText(const char* lpszPassword)
{
    if (lpszPassword == NULL || lpszPassword[0] == '\0' || Protection().pfnProtect == NULL)
        return std::string();
    DATA_BLOB in = { (DWORD)strlen(lpszPassword), (BYTE*)lpszPassword };
    DATA_BLOB entropy = { (DWORD)sizeof(s_szEntropy) - 1, (BYTE*)s_szEntropy };
    DATA_BLOB out = { 0, NULL };
    // With UI forbidden the call fails instead of showing a prompt.
    if (!Protection().pfnProtect(&in, NULL, &entropy, NULL, NULL, CRYPTPROTECT_UI_FORBIDDEN, &out))
        return std::string();
    // Encoded first, because the blob is then wiped and released with LocalFree, as the API
    // requires.
    std::string strText = EncodeLetterPairText(out.pbData, (int)out.cbData, true);
    ::SecureZeroMemory(out.pbData, out.cbData);
    ::LocalFree(out.pbData);
    return strText;
}

std::string UnprotectPasswordText(const char* lpszStored)
{
    if (lpszStored == NULL || lpszStored[0] == '\0' || Protection().pfnUnprotect == NULL)
        return std::string();
    std::vector<BYTE> blob(MAX_PROTECTED_BYTES);
    int n = DecodeLetterPairText(lpszStored, blob.data(), (int)blob.size());
    if (n <= 0)
        return std::string();
    DATA_BLOB in = { (DWORD)n, blob.data() };
    DATA_BLOB entropy = { (DWORD)sizeof(s_szEntropy) - 1, (BYTE*)s_szEntropy };
    DATA_BLOB out = { 0, NULL };
    if (!Protection().pfnUnprotect(&in, NULL, &entropy, NULL, NULL, CRYPTPROTECT_UI_FORBIDDEN, &out))
        return std::string();
    // The decrypted bytes carry no terminator, so the length comes from cbData. The copy must
    // precede the wipe.
    std::string strPassword((const char*)out.pbData, (size_t)out.cbData);
    ::SecureZeroMemory(out.pbData, out.cbData);
    ::LocalFree(out.pbData);
    return strPassword;
}
