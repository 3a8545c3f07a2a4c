#include "market/StoredPassword.h"
#include "market/LetterPairs.h"
#include <wincrypt.h>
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

const DataProtection& Protection()
{
    static DataProtection s_protection;
    return s_protection;
}

const char s_szEntropy[] = "Torqu communication settings";

// Longest stored text accepted: a protected blob of a 64-byte password is a
// few hundred bytes.
const int MAX_PROTECTED_BYTES = 2048;
} // namespace

CString ProtectStoredPassword(LPCSTR lpszPassword)
{
    if (lpszPassword == NULL || lpszPassword[0] == '\0' || Protection().pfnProtect == NULL)
        return CString();
    DATA_BLOB in = { (DWORD)strlen(lpszPassword), (BYTE*)lpszPassword };
    DATA_BLOB entropy = { (DWORD)sizeof(s_szEntropy) - 1, (BYTE*)s_szEntropy };
    DATA_BLOB out = { 0, NULL };
    if (!Protection().pfnProtect(&in, NULL, &entropy, NULL, NULL, CRYPTPROTECT_UI_FORBIDDEN, &out))
        return CString();
    CString strText = EncodeLetterPairs(out.pbData, (int)out.cbData, TRUE);
    ::SecureZeroMemory(out.pbData, out.cbData);
    ::LocalFree(out.pbData);
    return strText;
}

CString UnprotectStoredPassword(LPCSTR lpszStored)
{
    if (lpszStored == NULL || lpszStored[0] == '\0' || Protection().pfnUnprotect == NULL)
        return CString();
    std::vector<BYTE> blob(MAX_PROTECTED_BYTES);
    int n = DecodeLetterPairs(lpszStored, blob.data(), (int)blob.size());
    if (n <= 0)
        return CString();
    DATA_BLOB in = { (DWORD)n, blob.data() };
    DATA_BLOB entropy = { (DWORD)sizeof(s_szEntropy) - 1, (BYTE*)s_szEntropy };
    DATA_BLOB out = { 0, NULL };
    if (!Protection().pfnUnprotect(&in, NULL, &entropy, NULL, NULL, CRYPTPROTECT_UI_FORBIDDEN, &out))
        return CString();
    CString strPassword((LPCSTR)out.pbData, (int)out.cbData);
    ::SecureZeroMemory(out.pbData, out.cbData);
    ::LocalFree(out.pbData);
    return strPassword;
}
