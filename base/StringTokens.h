// Splitting a text into tokens at any of a set of delimiter characters.
#pragma once
#include "fw/afx.h"
#include "fw/afxcoll.h"

// Empties the array, splits the text at any of the delimiters (empty pieces
// skipped) and returns the number of pieces.
inline int TokenizeString(LPCSTR lpszText, LPCSTR lpszDelimiters, CStringArray& arrPieces)
{
    arrPieces.RemoveAll();
    if (lpszText == NULL)
        return 0;
    CString strText(lpszText);
    int nPos = 0;
    CString strToken = strText.Tokenize(lpszDelimiters != NULL ? lpszDelimiters : "", nPos);
    while (nPos >= 0)
    {
        if (!strToken.IsEmpty())
            arrPieces.Add(strToken);
        strToken = strText.Tokenize(lpszDelimiters != NULL ? lpszDelimiters : "", nPos);
    }
    return (int)arrPieces.GetSize();
}
