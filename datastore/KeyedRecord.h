// Records of a keyed record file: one fixed index of the securities of a
// market, each with a small inline area, and one data block per security
// appended at the end of the file.
//
// File: header (16) | count x index entry (318) | data blocks.
#pragma once
#include "fw/FwDefs.h"
#include "base/StockKey.h"

enum
{
    RECORD_FILE_MAGIC = 12344321,
    RECORD_FILE_FIXED = 4000,
    RECORD_FILE_MAX_ENTRIES = 10000,
    KEY_INLINE_SIZE = 294,
    KEY_BLOCK_HEAD_SIZE = 432,       // the part of a block rewritten on its own
};

#pragma pack(push, 1)
struct RecordFileHeader
{
    long lMagic;        // RECORD_FILE_MAGIC
    long lStamp;        // the snapshot file: the market's trading date yyyymmdd
    long lFixed;        // RECORD_FILE_FIXED
    long lCount;        // index entries, at most RECORD_FILE_MAX_ENTRIES
};

// The first 16 bytes of an entry header, rewritten whenever a block is
// placed or its length changes.
struct KeyEntryHead
{
    long lReserved;     // 0
    long lEntryOffset;  // file offset of this entry header itself
    long lDataOffset;   // file offset of the data block, 0 for none
    long lDataLength;   // bytes of the block in use
};

struct KeyEntryHeader
{
    KeyEntryHead head;
    BYTE inlineArea[KEY_INLINE_SIZE];
};

struct KeyIndexEntry
{
    StockKey key;
    KeyEntryHeader header;
};
#pragma pack(pop)
static_assert(sizeof(RecordFileHeader) == 16, "file record");
static_assert(sizeof(KeyEntryHead) == 16, "file record");
static_assert(sizeof(KeyEntryHeader) == 310, "file record");
static_assert(sizeof(KeyIndexEntry) == 318, "file record");

// A security's entry as the file object keeps it.
struct KeyEntry
{
    long lEntryOffset;
    long lDataOffset;
    long lDataLength;
};
