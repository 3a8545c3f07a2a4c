/*
 * Appends one connection event to a log file in the settings folder. WriteCommErrorRecord checks
 * its arguments, opens the file at its end and writes the pieces in a fixed order, with
 * PackCommErrorRecord flattening the event into fixed-size bytes first.
 */
#include "app/CommErrorRecord.h"
#include "base/CommEventRecord.h"
#include "base/SysPath.h"
#include <string.h>

namespace {

void Put32(BYTE*& p, LONG_PTR lValue)
{
    // A 64-bit pointer loses its upper half here, which keeps the field at four bytes.
    const DWORD dw = (DWORD)(lValue & 0xFFFFFFFF);
    memcpy(p, &dw, 4);
    p += 4;
}

BOOL WriteAll(HANDLE hFile, const void* pData, DWORD dwLength)
{
    DWORD dwWritten = 0;
    return dwLength == 0 || (::WriteFile(hFile, pData, dwLength, &dwWritten, NULL) && dwWritten == dwLength);
}

} // namespace

void PackCommErrorRecord(const CommEventRecord* pEvent, BYTE bytes[COMM_ERROR_RECORD_SIZE])
{
    // Nine fields of four bytes fill the array exactly; one more Put32 needs a larger
    // COMM_ERROR_RECORD_SIZE.
    BYTE* p = bytes;
    Put32(p, COMM_ERROR_RECORD_SIZE);
    Put32(p, pEvent->lLink);
    Put32(p, pEvent->lEvent);
    Put32(p, pEvent->lLinkId);
    Put32(p, pEvent->lValue);
    Put32(p, pEvent->lDetail);
    Put32(p, pEvent->lTotal);
    Put32(p, pEvent->lReceived);
    Put32(p, (LONG_PTR)pEvent->pPacket);
}

BOOL WriteCommErrorRecord(const CommEventRecord* pEvent, const void* pData, long lLength)
{
    if (pEvent == NULL || lLength < 0 || (pData == NULL && lLength > 0))
        return FALSE;
    const CString strPath = GetSysPath(SYSPATH_SETTING) + "CommError.dat";
    HANDLE hFile = ::CreateFileA(strPath, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL,
                                 OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    if (hFile == INVALID_HANDLE_VALUE)
        return FALSE;
    ::SetFilePointer(hFile, 0, NULL, FILE_END);
    static const char kMark[] = "\r\nAAAAAAAAAAAAAAAAAAA\r\n";
    BYTE record[COMM_ERROR_RECORD_SIZE];
    PackCommErrorRecord(pEvent, record);
    const DWORD dwLength = (DWORD)lLength;
    // The chain stops at the first failed write, and what was written before it stays in the file.
    const BOOL bDone = WriteAll(hFile, kMark, sizeof(kMark) - 1) && WriteAll(hFile, record, sizeof(record)) &&
                       WriteAll(hFile, &dwLength, 4) && WriteAll(hFile, pData, dwLength);
    ::CloseHandle(hFile);
    return bDone;
}
