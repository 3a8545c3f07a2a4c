// InfoItem: the 256-byte record of one information title as the
// information server sends it, information files hold it and favourites
// keep it. It is the same record as InfoIndexRecord (base/InfoConfig.h),
// which names the fields the index readers use; InfoItem names those of a
// full information item (kind 127: author, source, service, grade,
// attachments, state). Both are copied from each other byte for byte.
//
// Byte 255 is the state of a kind-127 item and at the same time the high
// byte of InfoIndexRecord's connection id (254): it is read as the state
// only for kind 127.
#pragma once
#include "fw/afx.h"
#include "base/InfoConfig.h"

enum
{
    INFO_ITEM_FULL_KIND = 127,
    INFO_ITEM_STATE_HTML = 0,
    INFO_ITEM_STATE_WEB_ARCHIVE = 2,
    INFO_ITEM_SLOTS = 5,
    INFO_ITEM_TITLE_SIZE = 64,
};

#pragma pack(push, 1)
struct InfoItem
{
    BYTE cKind;                 // 0: 127 a full item, else a plain index title
    BYTE reserved1[2];          // 1
    long lDate;                 // 3: yyyymmdd, 0 none
    long lTime;                 // 7: hhmmss, 0 none
    char szTitle[64];           // 11: GBK, NUL-terminated unless full
    char szPath[80];            // 75: the content's path on the server
    BYTE reserved155[8];        // 155
    char szAuthor[8];           // 163: no terminator
    char szSource[12];          // 171: no terminator
    BYTE reserved183[16];       // 183
    long lService;              // 199: service number (kind 127); a BIG5 mark in plain titles
    long lStatus;               // 203: publishing status, 1 lists a group-restricted item
    long lGrade;                // 207: grade bits
    long lSlots[INFO_ITEM_SLOTS];   // 211: attachment numbers, 0 empty
    long lGroup;                // 231: user group, -1 unrestricted; the department of a published item
    long lOperator;             // 235: the entry operator of a published item
    long lValue239;             // 239: carried unchanged
    long lReviewer;             // 243: the reviewer of a published item
    long lIndexNumber;          // 247: 0 none
    BYTE reserved251[4];        // 251
    BYTE cState;                // 255: 0 html, 2 web archive, other not readable

    bool IsFull() const { return cKind == INFO_ITEM_FULL_KIND; }
    // Kind 127 with state 0 or 2.
    bool IsReadable() const;
    bool IsWebArchive() const;
    // The non-zero slots of a readable full item; 0 otherwise.
    int GetAttachmentCount() const;
    // A plain index title whose text is in BIG5 (first byte of the service field).
    bool IsBig5() const { return !IsFull() && (lService & 0xFF) != 0; }
    // The title as text (at most 64 bytes).
    CString GetTitle() const;
    // The title as the program shows it: a BIG5-marked title converted to
    // GBK (characters GBK lacks become "?"); the record keeps its bytes.
    CString GetDisplayTitle() const;

    static InfoItem FromRecord(const InfoIndexRecord& record);
    InfoIndexRecord ToRecord() const;
};
#pragma pack(pop)
static_assert(sizeof(InfoItem) == INFO_INDEX_RECORD_SIZE, "information item");
static_assert(sizeof(InfoItem) == sizeof(InfoIndexRecord), "one record, two views");

// BIG5 text converted to GBK (what GBK lacks becomes "?").
CString Big5ToGbk(const CString& strBig5);

// The caption of an item, the key of read marks and favourites lists:
// "%04d年%02d月%02d日" of the date (none for 0), "%02d:%02d:%02d" of the
// time (0 is written 00:00:01), two spaces, the title.
CString FormatInfoItemCaption(const InfoItem& item);
// The grade shown for grade bits: the highest of 0x8000000 .. 0x1000000
// set, else 0x800000 when set, else 0.
long GetStarKey(long lGrade);
