// GBK-safe cuts of texts.
#include "controls/GbkText.h"

// Finds character-safe cut points by stepping from the start of the text, since a byte in the
// middle cannot be told apart as lead or trail byte on its own. GbkCopy relies on this for its
// length.
int GbkCutLength(LPCSTR psz, int nMax, int nLength)
{
    if (psz == NULL || nMax <= 0)
        return 0;
    if (nLength < 0)
        nLength = (int)strlen(psz);
    if (nLength <= nMax)
        return nLength;
    int i = 0;
    while (i < nMax)
    {
        // A lead byte that is the last byte of the text counts as a single byte, so its missing
        // partner is not read.
        const int nStep = (::IsDBCSLeadByte((BYTE)psz[i]) && i + 1 < nLength) ? 2 : 1;
        if (i + nStep > nMax)
            break;
        i += nStep;
    }
    return i;
}

void GbkCopy(LPSTR pszDest, int nSize, LPCSTR psz)
{
    if (pszDest == NULL || nSize <= 0)
        return;
    const int nLen = GbkCutLength(psz, nSize - 1);
    if (nLen > 0)
        memcpy(pszDest, psz, nLen);
    pszDest[nLen] = '\0';
}
