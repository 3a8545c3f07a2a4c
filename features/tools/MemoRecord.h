// A note of the memo book: the record of the index file and of the list.
#pragma once
#include <windows.h>
#include <stdint.h>

enum
{
    MEMO_RECORD_SIZE = 335,
    MEMO_TITLE_MAX = 64,       // bytes of the title
};

// Note states (in memory only; the file holds 0).
enum : BYTE
{
    MEMO_STATE_SAVED = 0,
    MEMO_STATE_CHANGED = 1,
    MEMO_STATE_NEW = 255,      // its content was never written
};

#pragma pack(push, 1)
struct MemoRecord
{
    BYTE reserved0[2];
    BYTE nState;
    BYTE reserved1[2];
    char szTitle[190];         // GBK, at most 64 bytes, zero-filled
    int32_t nDate;             // yyyymmdd
    int32_t nCreateTime;       // seconds since 1970 (low 32 bits)
    BYTE reserved2[132];
};
#pragma pack(pop)
static_assert(sizeof(MemoRecord) == MEMO_RECORD_SIZE, "index record");
