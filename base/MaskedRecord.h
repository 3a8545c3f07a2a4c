// Field-masked data records, as the server sends them and the local data
// files keep them: an 8-byte header (usually the stock key), then one
// 32-bit value for each set bit of a 28-bit first mask (bit 0 first), then
// one for each set bit of a 6-bit second mask.
#pragma once
#include "fw/FwDefs.h"

enum
{
    MASKED_RECORD_HEADER_SIZE = 8,
    MASKED_FIELDS_FIRST = 28,   // bits 0..27 of the first mask
    MASKED_FIELDS_SECOND = 6,   // bits 0..5 of the second mask
};

// Reads one record that lies in [pRecord, pEnd): the header goes to pHeader
// (8 bytes; may be NULL), each value to the slot of its bit in pValues1 [28]
// or pValues2 [6]; slots of clear bits are left as they were. Bits above the
// field counts are ignored. Returns the position after the record; NULL,
// with nothing written, when the record or either array is missing or the
// record would run past pEnd.
const BYTE* UnpackMaskedFields(const BYTE* pRecord, const BYTE* pEnd, DWORD dwMask1, DWORD dwMask2,
                               DWORD* pValues1, DWORD* pValues2, BYTE* pHeader);

// Bytes taken by the values of one mask: 4 per set bit (the mask is not
// cut to a field count; callers pass the record's own masks). A record is
// MASKED_RECORD_HEADER_SIZE + MaskedRecordSize(first) + MaskedRecordSize(second)
// bytes long, exactly the bytes UnpackMaskedFields reads for masks within
// the field counts.
int MaskedRecordSize(DWORD dwMask);
