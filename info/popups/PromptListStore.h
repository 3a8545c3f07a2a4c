// The express items the information service pushed to the user (answer
// 0x0906, one 340-byte record each) and the user's store of the last ones,
// PrompList.dat: an ini file whose section "PROMP" holds the ring's
// capacity ("LISTCOUNT"), the slot the next record overwrites ("LIST") and
// each slot's record in the letter encoding (680 letters).
#pragma once
#include "fw/afx.h"
#include "base/InfoItem.h"
#include <vector>

enum
{
    INFO_EXPRESS_RECORD_SIZE = 340,
    INFO_EXPRESS_TYPE = 0x0906,
    PROMPT_LIST_CAPACITY = 20,
    PROMPT_LIST_SERVICE = 2,
};

#pragma pack(push, 1)
struct InfoExpressRecord
{
    WORD wType;              // 0: 0x0906
    BYTE head[14];           // 2: the rest of the packet head, unused
    long lExpressIndex;      // 16: the item's place in its column's title list
    char szPath[64];         // 20: the item's file; its name is the item name
    InfoItem item;           // 84
};
#pragma pack(pop)
static_assert(sizeof(InfoExpressRecord) == INFO_EXPRESS_RECORD_SIZE, "pushed express record");

// Temp\<user>\2\PrompList.dat; empty without a user id or for one that is
// not a plain number.
CString GetPromptListPath(const CString& strUserId);
// Writes the record into the slot "LIST" names and advances it (a new file
// gets LISTCOUNT 20 and LIST 0 first): 1 stored, 0 when the file cannot be
// made; 1 without storing for an empty path.
int SavePromptRecord(const CString& strPath, const InfoExpressRecord& record);
// The stored records newest first: slots LIST - 1 down to 0, then
// LISTCOUNT - 1 down to LIST + 1. A slot that is empty or decodes to fewer
// than 340 bytes is skipped.
void LoadPromptRecords(const CString& strPath, std::vector<InfoExpressRecord>& records);
// The caption and body of an express title: the caption between the first
// "[" and the first "]" (when both are there), the body after the first
// "]" (the whole trimmed title without one).
void SplitExpressTitle(const CString& strTitle, CString& strCaption, CString& strBody);
