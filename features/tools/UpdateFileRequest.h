// The update prompt's file requests and answers over the server link.
//
// Request (type 0x0401, 288 bytes): the packet head with the requester key
// at 4 and 268 (what follows the head) at 16, the file name from 32 (at
// most 256 bytes, NUL-padded).
// Answer (type 0x0401): requester key at 4; from 32 the server may declare
// the SHA-256 of the update's setup program as 64 hexadecimal digits; the
// data length (unsigned 32-bit) at 276; the file's bytes from 280.
#pragma once
#include "fw/afx.h"
#include "fw/afxcoll.h"
#include <vector>

enum
{
    UPDATE_FILE_PACKET = 0x0401,
    UPDATE_FILE_REQUEST_SIZE = 288,
    UPDATE_FILE_NAME_AT = 32,
    UPDATE_FILE_NAME_SIZE = 256,
    UPDATE_FILE_DIGEST_AT = 32,
    UPDATE_FILE_DIGEST_SIZE = 64,
    UPDATE_FILE_LENGTH_AT = 276,
    UPDATE_FILE_DATA_AT = 280,
};

// The 288-byte request of a file.
void BuildUpdateFileRequest(const CString& strName, DWORD dwRequesterKey, BYTE (&request)[UPDATE_FILE_REQUEST_SIZE]);
// The composite request (type 0x8FFE, 1 at byte 3, the number of parts at
// 16, their 16-bit lengths from 18, then the parts); false (nothing built)
// without parts or when the parts do not fit its 16-bit fields.
bool JoinUpdateRequests(const std::vector<CByteArray*>& parts, CByteArray& composite);

// What a received file answer holds.
struct UpdateFileAnswer
{
    DWORD dwRequesterKey;
    const BYTE* pData;      // inside the packet
    DWORD dwLength;
    CString strSetupDigest; // the declared digest, empty when none
};
enum UpdateAnswerResult
{
    UPDATE_ANSWER_OK,
    UPDATE_ANSWER_NOT_FILE,  // another packet type, or shorter than its head
    UPDATE_ANSWER_NO_KEY,    // "无效返回"
    UPDATE_ANSWER_EMPTY,     // no data, or a length past the bytes received: "服务器传过来数据为空!"
};
UpdateAnswerResult ReadUpdateFileAnswer(const BYTE* pPacket, long lLength, UpdateFileAnswer& answer);
