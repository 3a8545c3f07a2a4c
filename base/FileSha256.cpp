/*
 * Hashes an open file piece by piece through the system's SHA-256 provider, and converts digests
 * between 32 bytes and hexadecimal text. Hashing and parsing zero the caller's digest on entry and
 * leave it zero on failure, so a partial result never gets out.
 */
#include "base/FileSha256.h"
#include <bcrypt.h>
#include <string.h>

bool Sha256OfOpenFile(HANDLE hFile, BYTE (&digest)[32])
{
    memset(digest, 0, sizeof(digest));
    if (hFile == NULL || hFile == INVALID_HANDLE_VALUE)
        return false;
    // INVALID_SET_FILE_POINTER can also be the low half of a valid position, so the last error
    // decides.
    if (::SetFilePointer(hFile, 0, NULL, FILE_BEGIN) == INVALID_SET_FILE_POINTER && ::GetLastError() != NO_ERROR)
        return false;
    BCRYPT_ALG_HANDLE hAlgorithm = NULL;
    if (BCryptOpenAlgorithmProvider(&hAlgorithm, BCRYPT_SHA256_ALGORITHM, NULL, 0) != 0)
        return false;
    BCRYPT_HASH_HANDLE hHash = NULL;
    bool bDone = BCryptCreateHash(hAlgorithm, &hHash, NULL, 0, NULL, 0, 0) == 0;
    const DWORD BUFFER_SIZE = 64 * 1024;
    BYTE* pBuffer = new BYTE[BUFFER_SIZE];
    // A successful read of zero bytes ends the loop with bDone still true, so an empty file gets a
    // digest too.
    while (bDone)
    {
        DWORD dwRead = 0;
        if (!::ReadFile(hFile, pBuffer, BUFFER_SIZE, &dwRead, NULL))
            bDone = false;
        else if (dwRead == 0)
            break;
        else
            bDone = BCryptHashData(hHash, pBuffer, dwRead, 0) == 0;
    }
    delete[] pBuffer;
    if (bDone)
        bDone = BCryptFinishHash(hHash, digest, sizeof(digest), 0) == 0;
    // The hash object is destroyed before the provider it was created from.
    if (hHash != NULL)
        BCryptDestroyHash(hHash);
    BCryptCloseAlgorithmProvider(hAlgorithm, 0);
    if (!bDone)
        memset(digest, 0, sizeof(digest));
    return bDone;
}

namespace {

int HexValue(char ch)
{
    if (ch >= '0' && ch <= '9')
        return ch - '0';
    if (ch >= 'a' && ch <= 'f')
        return ch - 'a' + 10;
    if (ch >= 'A' && ch <= 'F')
        return ch - 'A' + 10;
    return -1;
}

} // namespace

bool ParseSha256Text(const char* pszText, BYTE (&digest)[32])
{
    memset(digest, 0, sizeof(digest));
    if (pszText == NULL)
        return false;
    const char* p = pszText;
    while (*p == ' ' || *p == '\t')
        ++p;
    // Digits are gathered here so that a bad digit further on leaves the caller's digest zero.
    BYTE parsed[32];
    for (int i = 0; i < 32; ++i)
    {
        const int nHigh = HexValue(p[0]);
        if (nHigh < 0)
            return false;
        // Reached only when p[0] is a digit, so a text that ends early is not read past its
        // terminator.
        const int nLow = HexValue(p[1]);
        if (nLow < 0)
            return false;
        // For example, "a7" gives 10 * 16 + 7 = 167.
        parsed[i] = (BYTE)(nHigh * 16 + nLow);
        p += 2;
    }
    while (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n')
        ++p;
    // A 65th digit or other trailing text stops here.
    if (*p != '\0')
        return false;
    memcpy(digest, parsed, sizeof(digest));
    return true;
}

void FormatSha256Text(const BYTE (&digest)[32], char (&szText)[65])
{
    static const char HEX[] = "0123456789abcdef";
    for (int i = 0; i < 32; ++i)
    {
        szText[i * 2] = HEX[digest[i] >> 4];
        szText[i * 2 + 1] = HEX[digest[i] & 15];
    }
    szText[64] = '\0';
}
