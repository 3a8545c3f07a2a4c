/*
 * Allocates, copies and frees attachment records, each a fixed head and its data in one byte
 * block. Create makes the block; WithData turns a name-only record into a filled one by building a
 * second block and leaving the first to its owner. Blocks go back through Free, singly or by way
 * of FreeAttachmentRecords, which also empties the array so that no freed pointer stays in it.
 */
#include "info/publish/AttachmentRecord.h"
#include <cstring>
#include <ctime>
#include <new>

AttachmentRecord* AttachmentRecord::Create(DWORD dwDataSize, const void* pData)
{
    // Summed in 64 bits because a DWORD size near 4 GB would wrap in 32. No data still takes 119
    // bytes: the head and the closing zero.
    const unsigned long long nBytes = (unsigned long long)ATTACHMENT_HEAD_SIZE + dwDataSize + 1;
    if (nBytes > 0x7FFFFFFFull)
        return NULL;
    BYTE* p = new (std::nothrow) BYTE[(size_t)nBytes];
    if (p == NULL)
        return NULL;
    memset(p, 0, (size_t)nBytes);
    AttachmentRecord* pRecord = reinterpret_cast<AttachmentRecord*>(p);
    pRecord->dwSize = dwDataSize;
    if (pData != NULL && dwDataSize > 0)
        memcpy(pRecord->data, pData, dwDataSize);
    return pRecord;
}

AttachmentRecord* AttachmentRecord::WithData(const void* pData, DWORD dwDataSize) const
{
    AttachmentRecord* pRecord = Create(dwDataSize, pData);
    if (pRecord == NULL)
        return NULL;
    memcpy(pRecord, this, ATTACHMENT_HEAD_SIZE);
    // The head copy has just overwritten the size Create stored with the old record's, so it is
    // set again.
    pRecord->dwSize = dwDataSize;
    pRecord->cFlags &= ~ATTACHMENT_NOT_FETCHED;
    return pRecord;
}

void AttachmentRecord::Free(AttachmentRecord* pRecord)
{
    delete[] reinterpret_cast<BYTE*>(pRecord);
}

CString AttachmentRecord::GetName() const
{
    // A name of 80 bytes fills the field and leaves no terminator, so the read is bounded by the
    // field size.
    return CString(szName, (int)strnlen(szName, sizeof(szName)));
}

void AttachmentRecord::SetName(const CString& strName)
{
    memset(szName, 0, sizeof(szName));
    const int nLength = strName.GetLength() < ATTACHMENT_NAME_SIZE ? strName.GetLength() : ATTACHMENT_NAME_SIZE;
    memcpy(szName, (LPCSTR)strName, nLength);
}

CString AttachmentRecord::FormatLine(bool bWithTime) const
{
    CString strLine;
    if (bWithTime)
    {
        const time_t t = (time_t)dwId;
        const struct tm* pLocal = localtime(&t);
        if (pLocal != NULL)
        {
            const struct tm local = *pLocal;
            strLine.Format("%04d年%02d月%02d日 %02d:%02d:%02d   %s    [%.3f KB]", local.tm_year + 1900,
                           local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec,
                           (LPCSTR)GetName(), dwSize / 1024.0);
            return strLine;
        }
    }
    strLine.Format("%s    [%.3f KB]", (LPCSTR)GetName(), dwSize / 1024.0);
    return strLine;
}

void FreeAttachmentRecords(AttachmentRecordArray& arr)
{
    for (INT_PTR i = 0; i < arr.GetSize(); i++)
        AttachmentRecord::Free(arr[i]);
    arr.RemoveAll();
}

bool IsReturnNoteName(const CString& strName)
{
    return strName.CompareNoCase("资讯退回信息.TXT") == 0;
}
