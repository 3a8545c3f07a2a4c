// TradeSystemRecordFile: the file of published trading-system records: a
// 12-byte header {int32 0x00010101, int32 0, int32 record count}, then
// records of 176 bytes whose first int32 is the record's own offset in the
// file (0: not stored yet). Every offset read from the file is checked to
// name a whole record inside it; file faults give 0.
#pragma once
#include "fw/afx.h"
#include "fw/File.h"

#pragma pack(push, 1)
struct TradeSystemRecord
{
    long lOffset;
    BYTE data[172];
};
#pragma pack(pop)
static_assert(sizeof(TradeSystemRecord) == 176, "a record is 176 bytes");

class TradeSystemRecordFile
{
public:
    enum
    {
        HEADER_SIZE = 12,
        MAGIC = 0x00010101,
    };

    // Opens (with bCreate: makes an empty file with its header); 0 on failure
    // or for a file without the header.
    int Open(LPCSTR lpszPath, BOOL bCreate);
    void Close();
    // The header's count plus nDelta written back; 0 on failure.
    int UpdateCount(int nDelta);
    // The record count of the header, -1 on failure.
    long GetCount();
    // Stores the record at its offset; one with offset 0 is appended and
    // takes its place. 0 for a failure or an offset that names no record.
    int Store(TradeSystemRecord& record);
    // The record after the last one read (from the first); 0 at the end.
    int ReadNext(TradeSystemRecord& record);
    // The record again from its offset; 0 when that names no record.
    int Reload(TradeSystemRecord& record);

private:
    bool IsRecordOffset(ULONGLONG nOffset, bool bInside);
    CFile m_file;
    ULONGLONG m_nNext = HEADER_SIZE;
    bool m_bOpen = false;
};
