// AttachmentRecord: one attachment of an information item in memory: a
// 118-byte head (size, id, flags, name) and the data, followed by one zero
// byte, in one block. Size 0 while only the name is known.
#pragma once
#include "fw/afx.h"
#include "fw/afxtempl.h"

enum
{
    ATTACHMENT_HEAD_SIZE = 118,
    ATTACHMENT_NAME_SIZE = 80,
    ATTACHMENT_NOT_FETCHED = 0x80,
    ATTACHMENT_NUMBER_MASK = 0x7F,
    // What the publishing dialog may hold in all.
    ATTACHMENT_SPACE = 0x400000,
};

#pragma pack(push, 1)
struct AttachmentRecord
{
    DWORD dwSize;           // 0: bytes of data held, 0 while not fetched
    DWORD dwId;             // 4: seconds since 1970
    BYTE cFlags;            // 8: bits 0-6 number 1-5 in its item, bit 7 not fetched
    BYTE reserved9[29];
    char szName[ATTACHMENT_NAME_SIZE];  // 38: zero-padded, not always terminated
    BYTE data[1];           // 118: the data, then one zero byte

    // A zeroed record for dwDataSize bytes with a copy of the data (may be
    // null: zeros); null when the size cannot be allocated.
    static AttachmentRecord* Create(DWORD dwDataSize, const void* pData);
    // A record with this one's head and new data; the not-fetched flag cleared.
    AttachmentRecord* WithData(const void* pData, DWORD dwDataSize) const;
    static void Free(AttachmentRecord* pRecord);

    CString GetName() const;
    void SetName(const CString& strName);
    bool IsFetched() const { return (cFlags & ATTACHMENT_NOT_FETCHED) == 0; }
    int GetNumber() const { return cFlags & ATTACHMENT_NUMBER_MASK; }
    // "%s    [%.3f KB]", or with the id's local date and time first.
    CString FormatLine(bool bWithTime) const;
};
#pragma pack(pop)
static_assert(sizeof(AttachmentRecord) == ATTACHMENT_HEAD_SIZE + 1, "attachment record head");

typedef CArray<AttachmentRecord*, AttachmentRecord*> AttachmentRecordArray;

// Frees every record and empties the array.
void FreeAttachmentRecords(AttachmentRecordArray& arr);
// The name of the reviewers' return note ("资讯退回信息.TXT", letter case ignored).
bool IsReturnNoteName(const CString& strName);
