// Formula kinds and the character that stands for a kind in the key of a
// formula: the key of a formula in a formula table is its kind character
// followed by its name (only the name when the character is 0).
#pragma once
#include "fw/afx.h"

enum
{
    FORMULA_KIND_TECH = 1,        // technical indicator
    FORMULA_KIND_EXPLORER = 2,    // screening
    FORMULA_KIND_SYSTEM = 4,      // trading system
    FORMULA_KIND_KCOLOR = 8,      // colour K-line
    FORMULA_KIND_FURTHER = 16,
    FORMULA_KIND_CONDITIONS = 17, // screening-condition list
};

// '1' for 1, '3' for 2, '2' for 4, '4' for 8, '6' for 16, '5' for 17, the
// kind's low byte for any other kind.
inline char GetFormulaKindChar(int nKind)
{
    switch (nKind)
    {
    case FORMULA_KIND_TECH: return '1';
    case FORMULA_KIND_EXPLORER: return '3';
    case FORMULA_KIND_SYSTEM: return '2';
    case FORMULA_KIND_KCOLOR: return '4';
    case FORMULA_KIND_FURTHER: return '6';
    case FORMULA_KIND_CONDITIONS: return '5';
    default: return (char)(nKind & 0xFF);
    }
}

// The key of a formula: kind character + name.
inline CString MakeFormulaKey(LPCSTR lpszName, int nKind)
{
    CString strKey;
    char chKind = GetFormulaKindChar(nKind);
    if (chKind != '\0')
        strKey += chKind;
    strKey += lpszName;
    return strKey;
}
