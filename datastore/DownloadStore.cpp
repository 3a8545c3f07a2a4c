// The data download's writes.
#include "datastore/DownloadStore.h"
#include "datastore/DataPaths.h"
#include "datastore/DownloadAnswer.h"
#include "base/RunLog.h"

#include <stdio.h>
#include <string.h>
#include <algorithm>

namespace {

// The date is the first four bytes of a record. The size_t cast keeps the byte offset from
// overflowing an int for large indexes.
long DateOf(const BYTE* pRecords, int nIndex)
{
    long lDate;
    memcpy(&lDate, pRecords + (size_t)nIndex * KLINE_RECORD_SIZE, sizeof(lDate));
    return lDate;
}

// Opens the file shared for reading and writing (two downloads may write
// the same file).
HANDLE OpenShared(const CString& strPath, DWORD dwCreation)
{
    return ::CreateFileA(strPath, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL,
                         dwCreation, FILE_ATTRIBUTE_NORMAL, NULL);
}

// Writes the bytes as the file's whole content.
BOOL WriteWhole(HANDLE hFile, const BYTE* pData, size_t nLength)
{
    // In a merge ReadWhole has left the file pointer at the end; without the rewind the merged
    // records would land behind the old ones.
    if (::SetFilePointer(hFile, 0, NULL, FILE_BEGIN) == INVALID_SET_FILE_POINTER)
        return FALSE;
    size_t nDone = 0;
    while (nDone < nLength)
    {
        DWORD dwWritten = 0;
        // WriteFile takes a 32-bit count, so the size_t length goes out in pieces of at most 16
        // MB.
        const DWORD dwChunk = (DWORD)std::min<size_t>(nLength - nDone, 1u << 24);
        // A write of zero bytes counts as a failure, since the loop would otherwise never advance.
        if (!::WriteFile(hFile, pData + nDone, dwChunk, &dwWritten, NULL) || dwWritten == 0)
            return FALSE;
        nDone += dwWritten;
    }
    // Cuts off the rest of a longer old content; a merge can shrink the file when a short block
    // replaces a longer run of records.
    return ::SetEndOfFile(hFile);
}

// Reads from the current file position, so it expects a newly opened handle. Reaching the end
// before dwLength bytes is a failure.
BOOL ReadWhole(HANDLE hFile, std::vector<BYTE>& data, DWORD dwLength)
{
    data.resize(dwLength);
    DWORD dwDone = 0;
    while (dwDone < dwLength)
    {
        DWORD dwRead = 0;
        if (!::ReadFile(hFile, data.data() + dwDone, dwLength - dwDone, &dwRead, NULL) || dwRead == 0)
            return FALSE;
        dwDone += dwRead;
    }
    return TRUE;
}

} // namespace

// Copies the stored records in order and puts the received block in once, at the place its dates
// belong. Stored dates 1, 2, 3, 5 with received 2, 3, 4 give 1, 2, 3, 4, 5.
BOOL MergeDayRecords(const BYTE* pStored, int nStoredCount, const BYTE* pReceived, int nReceivedCount,
                     std::vector<BYTE>& merged)
{
    merged.clear();
    if (pStored == NULL || pReceived == NULL || nStoredCount <= 0 || nReceivedCount <= 0)
        return FALSE;
    // The range comes from the first and last received records alone, which is why the block must
    // already be ascending.
    const long lFirst = DateOf(pReceived, 0);
    const long lLast = DateOf(pReceived, nReceivedCount - 1);
    if (lFirst > lLast)
        return FALSE;
    const size_t nStoredBytes = (size_t)nStoredCount * KLINE_RECORD_SIZE;
    const size_t nReceivedBytes = (size_t)nReceivedCount * KLINE_RECORD_SIZE;
    merged.reserve(nStoredBytes + nReceivedBytes);
    bool bPlaced = false;
    for (int i = 0; i < nStoredCount; i++)
    {
        const long lDate = DateOf(pStored, i);
        // The whole range is replaced, not only matching dates: received 2 and 4 also drop a
        // stored 3.
        if (lDate >= lFirst && lDate <= lLast)
            continue;
        // The first stored record later than the range marks the spot for the block; bPlaced keeps
        // it from going in again before the next one.
        if (lDate > lLast && !bPlaced)
        {
            merged.insert(merged.end(), pReceived, pReceived + nReceivedBytes);
            bPlaced = true;
        }
        const BYTE* pRecord = pStored + (size_t)i * KLINE_RECORD_SIZE;
        merged.insert(merged.end(), pRecord, pRecord + KLINE_RECORD_SIZE);
    }
    // No stored record was later than the range, so the block goes at the end, as when new days
    // are added.
    if (!bPlaced)
        merged.insert(merged.end(), pReceived, pReceived + nReceivedBytes);
    return TRUE;
}

DownloadStoreResult StoreDownloadedBars(const StockKey& key, long lPeriod, BOOL bReplace, const BYTE* pData,
                                        int nLength, CString& strPath)
{
    strPath.Empty();
    const int nWhole = nLength > 0 ? nLength - nLength % KLINE_RECORD_SIZE : 0;
    if (pData == NULL || nWhole <= 0)
        return DOWNLOAD_NOT_STORED;
    const bool bBars = lPeriod == DOWNLOAD_PERIOD_DAY || lPeriod == DOWNLOAD_PERIOD_5MIN || lPeriod == DOWNLOAD_PERIOD_1MIN;
    // The trend may replace its file but is not merged; other periods are turned away before a
    // path is built or a file created.
    if (!bBars && !(bReplace && lPeriod == DOWNLOAD_PERIOD_TREND))
        return DOWNLOAD_NOT_STORED;
    GetLocalDataFilePath(strPath, &key, (WORD)lPeriod, DATA_PATH_SUBFOLDERS, "", NULL);
    if (strPath.IsEmpty())
        return DOWNLOAD_NOT_STORED;
    // OPEN_ALWAYS keeps the existing content, which the merge still has to read. A missing file is
    // created with size 0 and takes the plain write below.
    HANDLE hFile = OpenShared(strPath, OPEN_ALWAYS);
    if (hFile == INVALID_HANDLE_VALUE)
        return DOWNLOAD_NOT_STORED;
    DownloadStoreResult result = DOWNLOAD_NOT_STORED;
    LARGE_INTEGER size = {};
    ::GetFileSizeEx(hFile, &size);
    // A file of 100 bytes leaves 100 % 40 = 20, so it cannot be cut into records and is
    // overwritten by the received ones.
    if (bReplace || size.QuadPart == 0 || size.QuadPart % KLINE_RECORD_SIZE != 0 || size.QuadPart > 0x7FFFFFFF)
    {
        // Without bReplace, a file above 0x7FFFFFFF bytes is left untouched and the result stays
        // DOWNLOAD_NOT_STORED.
        if (bReplace || size.QuadPart <= 0x7FFFFFFF)
            result = WriteWhole(hFile, pData, (size_t)nWhole) ? DOWNLOAD_STORED : DOWNLOAD_NOT_STORED;
    }
    else
    {
        std::vector<BYTE> stored;
        std::vector<BYTE> merged;
        if (!ReadWhole(hFile, stored, (DWORD)size.QuadPart))
            result = DOWNLOAD_NOT_STORED;
        else if (!MergeDayRecords(stored.data(), (int)(stored.size() / KLINE_RECORD_SIZE), pData,
                                  nWhole / KLINE_RECORD_SIZE, merged))
            result = DOWNLOAD_MERGE_REFUSED;
        else
            result = WriteWhole(hFile, merged.data(), merged.size()) ? DOWNLOAD_STORED : DOWNLOAD_NOT_STORED;
    }
    ::CloseHandle(hFile);
    return result;
}

// strPath stays empty when the data or name is refused, but is already set when opening or writing
// fails.
DownloadStoreResult StoreDownloadedFile(const CString& strFolder, const CString& strName, const BYTE* pData,
                                        int nLength, CString& strPath)
{
    strPath.Empty();
    if (pData == NULL || nLength <= 0)
        return DOWNLOAD_NOT_STORED;
    if (!IsPlainDownloadFileName(strName))
    {
        // The name as a log can hold it: control characters shown as '?'.
        CString strShown = strName.Left(DOWNLOAD_FILE_NAME_SIZE);
        // The BYTE cast matters where char is signed: the bytes of a GBK character would be
        // negative there and be replaced too.
        for (int i = 0; i < strShown.GetLength(); i++)
            if ((BYTE)strShown[i] < 0x20)
                strShown.SetAt(i, '?');
        WriteRunLog("数据下载: 拒绝非普通文件名 \"" + strShown + "\"");
        return DOWNLOAD_NAME_REFUSED;
    }
    strPath = strFolder + strName;
    HANDLE hFile = OpenShared(strPath, CREATE_ALWAYS);
    if (hFile == INVALID_HANDLE_VALUE)
        return DOWNLOAD_NOT_STORED;
    const BOOL bWritten = WriteWhole(hFile, pData, (size_t)nLength);
    ::CloseHandle(hFile);
    return bWritten ? DOWNLOAD_STORED : DOWNLOAD_NOT_STORED;
}

long DateToMinuteStamp(const SYSTEMTIME& time)
{
    if (time.wYear < MINUTE_STAMP_FIRST_YEAR || time.wYear > MINUTE_STAMP_LAST_YEAR || time.wMonth < 1 || time.wMonth > 12 || time.wDay < 1 || time.wDay > 31 ||
        time.wHour > 23 || time.wMinute > 59)
        return 0;
    // The year field must keep rising over the century: 1990 gives 0, 1999 gives 9, 2000 gives 10
    // and 2011 gives 21.
    const int nYear = time.wYear < 2000 ? time.wYear % 10 : time.wYear % 100 + 10;
    char sz[32];
    snprintf(sz, sizeof(sz), "%02d%02d%02d%02d%02d", nYear, time.wMonth, time.wDay, time.wHour, time.wMinute);
    // Converted in 64 bits so that the range test sees the true value. The largest stamp,
    // 2112312359, lies below 2147483647, while 2012 would start at 2201010000.
    const long long llStamp = atoll(sz);
    return llStamp <= 0x7FFFFFFF ? (long)llStamp : 0;
}

// Its stamp is 1010000, so even the earliest day stays apart from the 0 that means failure.
SYSTEMTIME FirstMinuteStampDay()
{
    SYSTEMTIME time = {};
    time.wYear = MINUTE_STAMP_FIRST_YEAR;
    time.wMonth = 1;
    time.wDay = 1;
    return time;
}

// Hour and minute stay zero, so this is the start of the last day, stamp 2112310000, not its last
// minute.
SYSTEMTIME LastMinuteStampDay()
{
    SYSTEMTIME time = {};
    time.wYear = MINUTE_STAMP_LAST_YEAR;
    time.wMonth = 12;
    time.wDay = 31;
    return time;
}
