// Small keyed records that dialogs, grids and the formula engine pass
// around: a text with an id, an id with a number, and a coded text.
#pragma once
#include "fw/afx.h"

struct TextIdPair
{
    CString strText;
    long nId;

    TextIdPair() : nId(0) {}
};

struct KeyedValue
{
    long nId;        // -1: none
    double dValue;

    KeyedValue() : nId(-1), dValue(-1.0) {}
};

struct CodeTextRecord
{
    long nValue1;
    long nValue2;
    CString strText;
    short nValue3;
    long nValue4;

    CodeTextRecord() : nValue1(0), nValue2(0), nValue3(0), nValue4(0) {}
    CodeTextRecord(long n1, long n2, long n4, LPCSTR lpszText, short n3)
        : nValue1(n1), nValue2(n2), strText(lpszText != NULL ? lpszText : ""), nValue3(n3), nValue4(n4)
    {
    }
    // The four numbers, not the text; nothing for null.
    void CopyValues(const CodeTextRecord* pFrom)
    {
        if (pFrom == NULL)
            return;
        nValue1 = pFrom->nValue1;
        nValue2 = pFrom->nValue2;
        nValue3 = pFrom->nValue3;
        nValue4 = pFrom->nValue4;
    }
};
