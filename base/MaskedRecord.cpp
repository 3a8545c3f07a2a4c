/*
 * Expands mask-compressed records into fixed slots: the masks are cut to their field counts, the
 * record's length is derived from the remaining bits, and only then are values copied in bit
 * order.
 */
#include "base/MaskedRecord.h"
#include <string.h>

namespace {

DWORD FieldBits(DWORD dwMask, int nFields)
{
    // nFields must stay below 32 for the shift to be defined; 28 gives 0x0FFFFFFF.
    return dwMask & ((1u << nFields) - 1);
}

int SetBitCount(DWORD dwBits)
{
    int n = 0;
    // Each pass clears the lowest set bit, so binary 1011 takes three passes.
    for (; dwBits != 0; dwBits &= dwBits - 1)
        n++;
    return n;
}

const BYTE* ReadValues(const BYTE* p, DWORD dwBits, int nFields, DWORD* pValues)
{
    for (int i = 0; i < nFields; i++)
    {
        if (dwBits & (1u << i))
        {
            // Copied bytewise because a value in the record need not be aligned.
            memcpy(&pValues[i], p, sizeof(DWORD));
            p += sizeof(DWORD);
        }
    }
    return p;
}

} // namespace

const BYTE* UnpackMaskedFields(const BYTE* pRecord, const BYTE* pEnd, DWORD dwMask1, DWORD dwMask2,
                               DWORD* pValues1, DWORD* pValues2, BYTE* pHeader)
{
    if (pRecord == NULL || pEnd == NULL || pValues1 == NULL || pValues2 == NULL || pEnd < pRecord)
        return NULL;
    DWORD dwBits1 = FieldBits(dwMask1, MASKED_FIELDS_FIRST);
    DWORD dwBits2 = FieldBits(dwMask2, MASKED_FIELDS_SECOND);
    // Three bits in the first mask and one in the second need 8 + 4 x 4 = 24 bytes.
    size_t nSize = MASKED_RECORD_HEADER_SIZE + sizeof(DWORD) * (SetBitCount(dwBits1) + SetBitCount(dwBits2));
    if ((size_t)(pEnd - pRecord) < nSize)
        return NULL;
    if (pHeader != NULL)
        memcpy(pHeader, pRecord, MASKED_RECORD_HEADER_SIZE);
    const BYTE* p = pRecord + MASKED_RECORD_HEADER_SIZE;
    p = ReadValues(p, dwBits1, MASKED_FIELDS_FIRST, pValues1);
    return ReadValues(p, dwBits2, MASKED_FIELDS_SECOND, pValues2);
}

int MaskedRecordSize(DWORD dwMask)
{
    return (int)sizeof(DWORD) * SetBitCount(dwMask);
}
