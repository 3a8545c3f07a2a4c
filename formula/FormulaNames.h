// Text helpers of the formula language: the key form of names, period
// names, the start of a statement and the statement end of a stored text.
// Texts are GBK; double-byte characters are stepped over whole.
#pragma once
#include "fw/afx.h"

// Upper case; full-width capital (and small) letters, digits and the
// points "．" and "。" turned into their ASCII forms.
CString NormalizeFormulaName(LPCSTR lpszName);
// The same with blanks trimmed at both ends.
CString NormalizeFormulaNameTrim(LPCSTR lpszName);
// Whether the name is its own key form for certain: not empty, printable
// ASCII without blanks or small letters (false says nothing).
bool IsFormulaKeyForm(LPCSTR lpszName);

// Period words of references: MIN1 1, MIN5 2, MIN15 3, MIN30 4, MIN60 5,
// DAY 6, WEEK 7, MONTH 8 (any case); 9 for anything else.
int GetPeriodCode(LPCSTR lpszName);
inline bool IsPeriodName(LPCSTR lpszName)
{
    return GetPeriodCode(lpszName) != 9;
}

// The position after the nearest ";", "；", ",", "，", CR, LF or "/" before
// nPosition; 0 when there is none.
int FindStatementStart(const CString& strSource, int nPosition);
// Appends ";" to a text of more than one character that ends neither in
// ";" nor in "；".
void EnsureStatementEnd(CString& strText);

// Length of the double-byte character at p (2), or 1; 0 at the end. A lead
// byte without its second byte counts as one character.
inline int FormulaCharWidth(const char* p)
{
    const unsigned char c = (unsigned char)p[0];
    if (c == 0)
        return 0;
    if (c >= 0x81 && c <= 0xFE)
    {
        const unsigned char t = (unsigned char)p[1];
        if (t >= 0x40 && t <= 0xFE && t != 0x7F)
            return 2;
    }
    return 1;
}
