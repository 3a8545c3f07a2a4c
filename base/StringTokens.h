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

// A number's text without the zeros after its decimal point: trailing '0's
// go, and the '.' too when nothing is left behind it ("12.500" -> "12.5",
// "10.00" -> "10"); a leading '0' goes where only one digit stood before
// the point or the text is two digits ("05" -> "5"). Zero stays "0"
// ("0.000" -> "0"). A text without '.' keeps its trailing zeros.
CString StripTrailingZeros(LPCSTR lpszNumber);
