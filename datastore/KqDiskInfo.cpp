// The local request service's information readers: index files and items
// from the folders that the information settings give for a request's
// source text.
#include "datastore/KqDisk.h"
#include "base/InfoConfig.h"
#include "base/InfoIndexAnswer.h"
#include "base/InfoSourceText.h"
#include "base/SysPath.h"
#include "datastore/DataFiles.h"
#include "datastore/DiskBuffer.h"
#include "datastore/KqDiskHelpers.h"
#include "market/InfoRequests.h"
#include "market/PacketHead.h"
#include "base/TextField.h"
#include <string.h>

using kqdisk::Read;
using kqdisk::Write;

namespace {

enum
{
    HEAD_COPY = 16,
    ANSWER_TAIL = 2,                        // two zero bytes after the text
    MAX_INFO_FILE = 64 * 1024 * 1024,
};

// What a request says about its source.
struct InfoRequestFields
{
    StockKey key;
    CString strKeyFormat, strProvider, strPathKey, strFileName;
    CString strPath;     // the address or path at 228
    CString strTitle;
};

// FALSE when the request is too short or its count is not one that the
// information readers take (0, at least 50 or at most -400).
BOOL ReadRequest(const BYTE* p, int nLength, InfoRequestFields& fields)
{
    if (nLength < INFO_REQUEST_LENGTH)
        return FALSE;
    const short nCount = Read<short>(p, 16);
    if (!(nCount == 0 || nCount >= 50 || nCount <= -400))
        return FALSE;
    fields.key = Read<StockKey>(p, 8);
    ParseInfoSourceField(p + INFO_REQUEST_SOURCE, INFO_SOURCE_TEXT_SIZE, fields.strKeyFormat, fields.strProvider,
                         fields.strPathKey, fields.strFileName);
    fields.strPath = TextOfField((const char*)p + INFO_REQUEST_ADDRESS, INFO_REQUEST_ADDRESS_SIZE);
    fields.strTitle = TextOfField((const char*)p + INFO_REQUEST_TITLE, INFO_REQUEST_TITLE_SIZE);
    return TRUE;
}

// The file-name part of the request's path, made valid (empty when it
// cannot stand as a file name).
CString PathFileName(const InfoRequestFields& fields)
{
    return MakeValidInfoFileName(GetFileNamePart(fields.strPath));
}

const StockKey* KeyOf(const InfoRequestFields& fields)
{
    return fields.key.wMarketType != 0 ? &fields.key : NULL;
}

// The answer: the request's head, its source text and title, the byte
// count and the bytes, two zero bytes after them.
void SendInfoText(CKqDisk& disk, const BYTE* pRequest, const BYTE* pData, int nSize)
{
    if (nSize <= 0)
        return;
    CDiskBuffer answer;
    BYTE* a = answer.Allocate(INFO_ANSWER_DATA_OFFSET + nSize + ANSWER_TAIL);
    if (a == NULL)
        return;
    memcpy(a, pRequest, HEAD_COPY);
    memcpy(a + INFO_ANSWER_SOURCE_OFFSET, pRequest + INFO_REQUEST_SOURCE, INFO_SOURCE_TEXT_SIZE);
    memcpy(a + INFO_ANSWER_TITLE_OFFSET, pRequest + INFO_REQUEST_TITLE, INFO_REQUEST_TITLE_SIZE);
    Write<long>(a, INFO_ANSWER_LENGTH_OFFSET, nSize);
    memcpy(a + INFO_ANSWER_DATA_OFFSET, pData, nSize);
    disk.SendAnswer(a, answer.m_nSize);
}

// The file of a name in a resolved folder, read whole; FALSE when the name
// cannot stand as a file name or the file gives nothing.
BOOL ReadInfoFile(const CString& strFolder, const CString& strName, CDiskBuffer& data)
{
    if (strName.IsEmpty())
        return FALSE;
    return ReadWholeFile(strFolder + strName, data, MAX_INFO_FILE);
}

} // namespace

void CKqDisk::ServeInfoIndexRequest(const BYTE* pRequest, int nLength)
{
    InfoRequestFields fields;
    if (pRequest == NULL || !ReadRequest(pRequest, nLength, fields)
        || fields.strKeyFormat.CompareNoCase(INFO_KEY_REPORT) == 0)
        return;
    CString strFolder;
    if (!ResolveInfoIndexSource(KeyOf(fields), fields.strKeyFormat, NULL, &strFolder, fields.strProvider,
                                fields.strPathKey, fields.strFileName, NULL))
        return;
    CDiskBuffer data;
    if (ReadInfoFile(strFolder, PathFileName(fields), data))
        SendInfoText(*this, pRequest, data.m_pData, data.m_nSize);
}

void CKqDisk::ServeInfoItemRequest(const BYTE* pRequest, int nLength)
{
    InfoRequestFields fields;
    if (pRequest == NULL || !ReadRequest(pRequest, nLength, fields))
        return;
    CString strFolder;
    if (!ResolveInfoContentSource(KeyOf(fields), NULL, fields.strKeyFormat, NULL, &strFolder, fields.strProvider,
                                  fields.strPathKey, fields.strFileName, NULL))
        return;
    CDiskBuffer data;
    // The item's own file, whole.
    if (ReadInfoFile(strFolder, BuildInfoFileName(fields.strPath, fields.strTitle), data))
    {
        SendInfoText(*this, pRequest, data.m_pData, data.m_nSize);
        return;
    }
    // Else the file of its path, over the item's range within it.
    if (!ReadInfoFile(strFolder, PathFileName(fields), data))
        return;
    long lStart = Read<long>(pRequest, INFO_REQUEST_RANGE_START);
    long lEnd = Read<long>(pRequest, INFO_REQUEST_RANGE_END);
    if (lStart < 0 || lStart >= data.m_nSize)
        lStart = 0;
    if (lEnd <= lStart || lEnd > data.m_nSize)
        lEnd = data.m_nSize;
    SendInfoText(*this, pRequest, data.m_pData + lStart, (int)(lEnd - lStart));
}

void CKqDisk::ServeUserInfoRequest(const BYTE* pRequest, int nLength)
{
    InfoRequestFields fields;
    if (pRequest == NULL || !ReadRequest(pRequest, nLength, fields))
        return;
    // The user's own information lies in a folder of its own, whatever
    // the source text says.
    const CString strFolder = GetSysPath(SYSPATH_INFODATA) + "UsrDefInfo\\";
    CDiskBuffer data;
    if (ReadInfoFile(strFolder, PathFileName(fields), data))
        SendInfoText(*this, pRequest, data.m_pData, data.m_nSize);
}
