// InfoRecordFileHeader: the 16-byte head of the information record backup
// files ("kqinfo", mark 127, version 1, the record count), followed by
// 256-byte records.
#pragma once
#include "fw/afx.h"

#pragma pack(push, 1)
struct InfoRecordFileHeader
{
    char szMagic[8];     // "kqinfo" and two zero bytes
    BYTE cMark;          // 127
    BYTE cVersion;       // 1
    WORD wReserved;
    long lRecordCount;   // written by the writer
};
#pragma pack(pop)
static_assert(sizeof(InfoRecordFileHeader) == 16, "file record");

void InitHeader(InfoRecordFileHeader& header);
// True exactly when the mark byte is 127 (the magic is not compared).
BOOL IsValidHeader(const InfoRecordFileHeader& header);
