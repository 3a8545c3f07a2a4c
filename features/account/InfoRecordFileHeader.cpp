/*
 * Prepares a file header with a record count of zero, and recognises one by its mark byte.
 */
#include "features/account/InfoRecordFileHeader.h"

void InitHeader(InfoRecordFileHeader& header)
{
    memset(&header, 0, sizeof(header));
    memcpy(header.szMagic, "kqinfo", 6);
    header.cMark = 127;
    header.cVersion = 1;
}

BOOL IsValidHeader(const InfoRecordFileHeader& header)
{
    return header.cMark == 127;
}
