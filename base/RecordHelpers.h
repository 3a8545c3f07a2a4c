// Small helpers over prices and fixed-layout records: the two limit prices
// of a base price, the code match of code records and the comparison of two
// record fields by a type code.
#pragma once
#include "fw/FwDefs.h"
#include <string.h>

// dPrice1 = dBase * (1 + dPercent1 * 0.01), dPrice2 = dBase * (1 + dPercent2 * 0.01).
void CalcPriceLimits(double dBase, double dPercent1, double dPercent2, double& dPrice1, double& dPrice2);

// A code record: the code (6 characters) at 0, a longer code (8) at 6 and a
// short code (4) at 14, each NUL-padded.
enum { CODE_RECORD_SIZE = 18 };
// TRUE when the code (a terminated text of up to 6 characters) equals the
// record's first 6, its 8 at offset 6 or its 4 at offset 14 characters,
// compared as by strncmp (a comparison ends at a NUL in both). FALSE when
// either is NULL.
BOOL MatchRecordCode(LPCSTR lpszCode, const char* pRecord);

// Type codes of CompareTypedFields; a positive code is a text of that many
// bytes.
enum
{
    FIELD_TYPE_DOUBLE = -8,
    FIELD_TYPE_FLOAT = -7,
    FIELD_TYPE_WORD = -6,    // unsigned 16-bit
    FIELD_TYPE_SHORT = -5,   // signed 16-bit
    FIELD_TYPE_LONG = -4,    // signed 32-bit; so are -3 to -1
};
// -1, 0 or 1 as the number of type T at p1 is below, equal to or above the
// one at p2; the fields need no alignment. Record sorts and typed field
// comparisons share it.
template <class T> int CompareFieldNumbers(const void* p1, const void* p2)
{
    T a, b;
    memcpy(&a, p1, sizeof(T));
    memcpy(&b, p2, sizeof(T));
    return a < b ? -1 : (b < a ? 1 : 0);
}

// -1, 0 or 1 as the first field is below, equal to or above the second.
// Codes -8 to -1 compare numbers (above); a positive code compares at most
// that many bytes, unsigned, ending at a zero byte. 0 for code 0, codes
// below -8 and NULL fields. The fields need no alignment.
int CompareTypedFields(const void* pField1, const void* pField2, int nTypeCode);
