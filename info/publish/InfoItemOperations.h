// Operations shared by the information publishing and maintenance dialogs:
// the packets of the information-maintenance server (publish 3078, state
// change 3080), splitting a received content block, the texts of an item's
// states and grade, the column file, and whether the system opens a file.
#pragma once
#include "fw/afx.h"
#include "fw/afxtempl.h"
#include "base/IdNameItem.h"
#include "base/InfoItem.h"
#include "info/publish/AttachmentRecord.h"
#include "info/publish/InfoRequestHeader.h"
#include <vector>

typedef CMap<int, int, IdNameItem, IdNameItem&> IdNameItemMap;

enum
{
    INFO_PACKET_PUBLISH = 3078,
    INFO_PACKET_STATE = 3080,
    INFO_PACKET_HEAD_SIZE = 20,
    INFO_STATE_PAYLOAD_SIZE = 264,
    INFO_NAME_ENTRY_SIZE = 82,
    INFO_MAX_ATTACHMENTS = 5,

    INFO_FLAG_REVIEWED = 1,
    INFO_FLAG_DELETED = 2,
    INFO_FLAG_VOIDED = 4,
    INFO_FLAG_RETURNED = 8,

    INFO_GRADE_MASK = 0x0F800000,
    RIGHT_MAINTAIN_ALL = 0x10000000,
    RIGHT_REVIEW = 0x20000000,
    RIGHT_PUBLISH = 0x40000000,
    RIGHT_DELETE = (int)0x80000000,
};

// The packet of SendInfoPacket: the 20-byte head (type, index 0, payload
// length at 4, count -1 at 16) and the payload padded with zeros to a
// multiple of 8. Empty for no payload or a length that is not positive.
std::vector<BYTE> BuildInfoPacket(short nType, const void* pPayload, int nLength);
// Sends that packet through the active page frame (flags 0, server kind 1):
// 1 when handed on.
int SendInfoPacket(short nType, const void* pPayload, int nLength);
// The 264-byte state change {value, answer index, record}; empty for a
// negative index or no record.
std::vector<BYTE> BuildInfoStateChange(const InfoItem* pItem, int nIndex, int nValue);
int SendInfoStateChange(const InfoItem* pItem, int nIndex, int nValue);

// Splits a content block: the text, the attachment records named at its end
// (with a shown item; counted as its first slot when the switch at 247 is
// set, else its attachment count, and taken only as 0 to 5) and the kind-1
// and kind-2 headers before the CR LF (when both outputs are given). 0 for
// no content, else 1.
int ParseInfoContent(const InfoItem* pShown, const BYTE* pContent, int nLength, CString& strText,
                     AttachmentRecordArray& arrAttachments, InfoRequestHeader* pCredit, InfoRequestHeader* pEditor);

// "yyyy年mm月dd日hh:mm:ss  title" (no date text for date 0, 00:00:01 for time 0).
CString FormatInfoTitleLine(const InfoItem& item);
CString GetReviewStateText(long lFlags);
CString GetValidityStateText(long lFlags);
CString GetReturnStateText(long lFlags);
// The highest star bit set in the word (the user's rights word for 0).
long PickStarGrade(long lWord);
// The highest of the bits 0x00400000 down to 1 set in the value, else 0.
long HighestLowBit(long lValue);
CString GetStarGradeName(long lGrade, const IdNameItemMap& grades);
CString GetIdName(int nId, const IdNameItemMap& map);
// Rewrites [资讯类别] of Setting\ServiceTree.ini from the column map (by
// item id): key the column id, value "id\id;id\%s". Nothing for an empty map.
void WriteServiceTreeIni(const IdNameItemMap& columns);
// 1 when the registry names a program that opens files of the name's extension.
int HasOpenCommandForFile(const CString& strName);
