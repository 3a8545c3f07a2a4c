/*
 * Computes limit prices, matches a code against a record's three code fields and compares two
 * fields by type code. The functions keep no state; CompareTypedFields sends texts to CompareBytes
 * and numbers to CompareFieldNumbers.
 */
#include "base/RecordHelpers.h"
#include <string.h>

void CalcPriceLimits(double dBase, double dPercent1, double dPercent2, double& dPrice1, double& dPrice2)
{
    // The percents are signed: a base of 10 with 10 and -10 gives 11 and 9.
    dPrice1 = dBase * (1.0 + dPercent1 * 0.01);
    dPrice2 = dBase * (1.0 + dPercent2 * 0.01);
}

BOOL MatchRecordCode(LPCSTR lpszCode, const char* pRecord)
{
    if (lpszCode == NULL || pRecord == NULL)
        return FALSE;
    // A short code matches only a padded field: "700" equals "700" plus a NUL, not "7001".
    return strncmp(lpszCode, pRecord, 6) == 0 || strncmp(lpszCode, pRecord + 6, 8) == 0 ||
           strncmp(lpszCode, pRecord + 14, 4) == 0;
}

namespace {

int CompareBytes(const BYTE* p1, const BYTE* p2, int nLength)
{
    for (int i = 0; i < nLength; i++)
    {
        if (p1[i] != p2[i])
            return p1[i] < p2[i] ? -1 : 1;
        // Both bytes are equal here, so a zero ends both texts and the bytes behind it do not
        // count.
        if (p1[i] == 0)
            break;
    }
    return 0;
}

} // namespace

int CompareTypedFields(const void* pField1, const void* pField2, int nTypeCode)
{
    if (pField1 == NULL || pField2 == NULL)
        return 0;
    if (nTypeCode > 0)
        return CompareBytes(static_cast<const BYTE*>(pField1), static_cast<const BYTE*>(pField2), nTypeCode);
    switch (nTypeCode)
    {
    case FIELD_TYPE_DOUBLE: return CompareFieldNumbers<double>(pField1, pField2);
    case FIELD_TYPE_FLOAT: return CompareFieldNumbers<float>(pField1, pField2);
    case FIELD_TYPE_WORD: return CompareFieldNumbers<WORD>(pField1, pField2);
    case FIELD_TYPE_SHORT: return CompareFieldNumbers<short>(pField1, pField2);
    case -4: case -3: case -2: case -1: return CompareFieldNumbers<long>(pField1, pField2);
    default: return 0;
    }
}
