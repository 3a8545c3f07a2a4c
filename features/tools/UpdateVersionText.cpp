#include "features/tools/UpdateVersionText.h"
#include <string.h>

namespace {

// The field starting at psz: its length up to the next dot or the end.
size_t FieldLength(const char* psz)
{
    return strcspn(psz, ".");
}

bool AllDigits(const char* psz, size_t nLength)
{
    if (nLength == 0)
        return false;
    for (size_t i = 0; i < nLength; i++)
        if (psz[i] < '0' || psz[i] > '9')
            return false;
    return true;
}

// <0, 0, >0 as field a sorts before, with or after field b.
int CompareFields(const char* pszA, size_t nA, const char* pszB, size_t nB)
{
    if (AllDigits(pszA, nA) && AllDigits(pszB, nB))
    {
        // Numbers of any length: leading zeros dropped, then the longer is
        // the greater, else the digits decide.
        while (nA > 1 && *pszA == '0')
            pszA++, nA--;
        while (nB > 1 && *pszB == '0')
            pszB++, nB--;
        if (nA != nB)
            return nA < nB ? -1 : 1;
        return memcmp(pszA, pszB, nA);
    }
    const size_t nCommon = nA < nB ? nA : nB;
    for (size_t i = 0; i < nCommon; i++)
    {
        const unsigned char a = (unsigned char)pszA[i], b = (unsigned char)pszB[i];
        if (a != b)
            return a < b ? -1 : 1;
    }
    return nA == nB ? 0 : (nA < nB ? -1 : 1);
}

} // namespace

bool IsNewerVersionText(const char* pszLocal, const char* pszServer)
{
    if (pszServer == NULL || *pszServer == '\0')
        return false;
    if (pszLocal == NULL)
        pszLocal = "";
    const char* pLocal = pszLocal;
    const char* pServer = pszServer;
    for (;;)
    {
        if (*pLocal == '\0')
            return *pServer != '\0';
        if (*pServer == '\0')
            return false;
        const size_t nLocal = FieldLength(pLocal), nServer = FieldLength(pServer);
        const int nOrder = CompareFields(pLocal, nLocal, pServer, nServer);
        if (nOrder != 0)
            return nOrder < 0;
        pLocal += nLocal;
        pServer += nServer;
        // The dots after equal fields: a text that ends here is the shorter.
        if (*pLocal == '.' && *pServer == '.')
        {
            pLocal++;
            pServer++;
        }
        else if (*pLocal == '.' || *pServer == '.')
            return *pServer == '.';
    }
}
