/*
 * Loads, saves and folds server status records, builds and unpacks the packets that fetch a
 * history file, and formats a point's time and amounts as text. Files and answers are plain runs
 * of fixed-size records, copied straight into the vector's memory, so ServerStatusRecord must
 * match SERVER_STATUS_RECORD_SIZE byte for byte. StoreServerHistory writes to the path
 * ReadServerStatusFile uses by default, so a stored answer can be read back without naming a file.
 */
#include "features/dormant/ServerStatusFile.h"
#include "base/SysPath.h"
#include "market/PacketHead.h"
#include <limits.h>
#include <stdio.h>
#include <string.h>
#include <time.h>

namespace {

// A history larger than this is not a monitor's file: it is not read.
const long long MAX_HISTORY_BYTES = 256LL * 1024 * 1024;

long ClampToLong(long long v)
{
    return v > LONG_MAX ? LONG_MAX : (v < LONG_MIN ? LONG_MIN : (long)v);
}

CString PathOrDefault(LPCSTR lpszPath, LPCSTR lpszDefaultName)
{
    // NULL and an empty string both choose the default name in the program's directory; a given
    // path is used as it stands.
    if (lpszPath != NULL && lpszPath[0] != '\0')
        return lpszPath;
    CString strDir = GetAppDir();
    // Trailing backslashes go first, so that a directory with or without one gives a single
    // separator.
    strDir.TrimRight('\\');
    return strDir + "\\" + lpszDefaultName;
}

} // namespace

CString GetServerHistoryPath()
{
    return PathOrDefault(NULL, "EveryReport");
}

// Returns 0 when the file cannot be opened, is empty or is too large. A 1 does not promise
// records: a failed read, or a file shorter than one record, gives 1 with an empty vector.
int ReadServerStatusFile(LPCSTR lpszPath, std::vector<ServerStatusRecord>& records)
{
    records.clear();
    const CString strPath = PathOrDefault(lpszPath, "EveryReport");
    HANDLE hFile = ::CreateFileA(strPath, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, NULL,
                                 OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
    if (hFile == INVALID_HANDLE_VALUE)
        return 0;
    LARGE_INTEGER size = {};
    // The size limit comes before the resize, so it bounds the allocation and keeps the byte count
    // within a DWORD.
    if (!::GetFileSizeEx(hFile, &size) || size.QuadPart <= 0 || size.QuadPart > MAX_HISTORY_BYTES)
    {
        ::CloseHandle(hFile);
        return 0;
    }
    const size_t nRecords = (size_t)(size.QuadPart / SERVER_STATUS_RECORD_SIZE);
    records.resize(nRecords);
    DWORD dwWanted = (DWORD)(nRecords * SERVER_STATUS_RECORD_SIZE);
    DWORD dwRead = 0;
    if (dwWanted > 0 && (!::ReadFile(hFile, records.data(), dwWanted, &dwRead, NULL)))
        dwRead = 0;
    ::CloseHandle(hFile);
    // A file that shrank meanwhile keeps what was read whole.
    records.resize(dwRead / SERVER_STATUS_RECORD_SIZE);
    return 1;
}

int ServerStatusRecordsOf(const BYTE* pBytes, long long nBytes, std::vector<ServerStatusRecord>& records)
{
    records.clear();
    if (pBytes == NULL || nBytes <= 0 || nBytes > MAX_HISTORY_BYTES)
        return 0;
    // The division drops an incomplete record at the end.
    records.resize((size_t)(nBytes / SERVER_STATUS_RECORD_SIZE));
    if (!records.empty())
        memcpy(records.data(), pBytes, records.size() * SERVER_STATUS_RECORD_SIZE);
    return 1;
}

BOOL SaveServerStatusFile(const std::vector<ServerStatusRecord>& records, LPCSTR lpszPath)
{
    const CString strPath = PathOrDefault(lpszPath, "EveryReport.tmp");
    HANDLE hFile = ::CreateFileA(strPath, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, NULL,
                                 CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    if (hFile == INVALID_HANDLE_VALUE)
        return FALSE;
    const DWORD dwBytes = (DWORD)(records.size() * SERVER_STATUS_RECORD_SIZE);
    DWORD dwWritten = 0;
    // An empty vector counts as success and leaves an empty file; a short write counts as failure.
    const BOOL bOk = dwBytes == 0 || (::WriteFile(hFile, records.data(), dwBytes, &dwWritten, NULL) &&
                                      dwWritten == dwBytes);
    ::CloseHandle(hFile);
    return bOk;
}

// Appends to folded without clearing it, and adds nothing when nMinutes is 0 or less. Records are
// expected in ascending time: an earlier one gives a negative difference and joins the current
// group. With 1 minute and times 0, 30, 60 and 90, the record at 60 closes the first group, which
// is output with time 0; a group is output only when a later one begins.
void FoldServerStatusRecords(const std::vector<ServerStatusRecord>& records,
                             std::vector<ServerStatusRecord>& folded, int nMinutes)
{
    if (nMinutes <= 0 || records.empty())
        return;
    const long long llWindow = 60LL * nMinutes;
    long long sums[6] = {};
    long lCount = 0;
    long lGroupTime = records[0].lTime;
    long lStart = records[0].lTime;
    for (const ServerStatusRecord& record : records)
    {
        bool bNewGroup = false;
        // Windows start at a record, not at multiples of the interval: with 60 seconds and a start
        // at 0, a record at 130 opens a window from 130, not 120. The subtraction is done in 64
        // bits so that it cannot overflow.
        if ((long long)record.lTime - lStart >= llWindow)
        {
            lStart = record.lTime;
            bNewGroup = true;
        }
        else if (record.lTime == lStart)
            bNewGroup = true;
        if (bNewGroup)
        {
            if (lCount > 0)
            {
                ServerStatusRecord out = {};
                out.lTime = lGroupTime;
                // Load, connections and memory are levels, so they are averaged, with fractions
                // cut; received and sent are amounts, so they are added up and clamped to long.
                out.lCpu = (long)(sums[0] / lCount);
                out.lConnections = (long)(sums[1] / lCount);
                out.lTotalMemory = (long)(sums[2] / lCount);
                out.lUsedMemory = (long)(sums[3] / lCount);
                out.lReceived = ClampToLong(sums[4]);
                out.lSent = ClampToLong(sums[5]);
                folded.push_back(out);
            }
            memset(sums, 0, sizeof(sums));
            lCount = 0;
            lGroupTime = record.lTime;
        }
        sums[0] += record.lCpu;
        sums[1] += record.lConnections;
        sums[2] += record.lTotalMemory;
        sums[3] += record.lUsedMemory;
        sums[4] += record.lReceived;
        sums[5] += record.lSent;
        lCount++;
    }
}

// pPacket must have room for SERVER_FILE_REQUEST_SIZE bytes. After the head comes the kind as a
// WORD, and the name starts 20 bytes into the body.
void BuildServerFileRequest(BYTE* pPacket, long lRequester, int nKind, LPCSTR lpszName, int nNameLength)
{
    memset(pPacket, 0, SERVER_FILE_REQUEST_SIZE);
    PacketHead head = {};
    head.wType = PACKET_SERVER_FILE;
    head.lRequester = lRequester;
    // Counts only the bytes after the head.
    head.nCount = (short)(SERVER_FILE_REQUEST_SIZE - sizeof(PacketHead));
    memcpy(pPacket, &head, sizeof(head));
    const WORD wKind = (WORD)nKind;
    memcpy(pPacket + sizeof(PacketHead), &wKind, sizeof(wKind));
    const int nRoom = SERVER_FILE_REQUEST_SIZE - (int)sizeof(PacketHead) - 20;
    // A name that fills the whole room is sent without a terminating zero.
    int nCopy = nNameLength < nRoom ? nNameLength : nRoom;
    if (lpszName != NULL && nCopy > 0)
    {
        // Stops at the terminator even when nNameLength is larger, so bytes behind the string are
        // neither read nor sent.
        const int nHave = (int)strnlen(lpszName, (size_t)nCopy);
        memcpy(pPacket + sizeof(PacketHead) + 20, lpszName, (size_t)nHave);   // the rest stays zero
    }
}

// Returns a pointer into pPacket, valid only as long as the packet, or NULL when it is too short
// to hold the data offset. The count is what the packet declares, the bytes what really arrived: a
// count of 1000 with 400 bytes present gives 1000 and 400. Use the second one for copying.
const BYTE* ServerFileAnswerBytes(const BYTE* pPacket, int nLength, int* pnCount, int* pnBytes)
{
    *pnCount = 0;
    *pnBytes = 0;
    if (pPacket == NULL || nLength < SERVER_FILE_ANSWER_DATA_OFFSET)
        return NULL;
    long lCount = 0;
    memcpy(&lCount, pPacket + SERVER_FILE_ANSWER_COUNT_OFFSET, sizeof(lCount));
    *pnCount = (int)lCount;
    const int nHave = nLength - SERVER_FILE_ANSWER_DATA_OFFSET;
    *pnBytes = lCount <= 0 ? 0 : (lCount < nHave ? (int)lCount : nHave);
    return pPacket + SERVER_FILE_ANSWER_DATA_OFFSET;
}

// The old history is removed before the new one is written, so FALSE does not mean that the
// earlier file is still there. With nBytes 0 or less an empty file remains, which
// ReadServerStatusFile answers with 0.
BOOL StoreServerHistory(const BYTE* pBytes, int nBytes)
{
    const CString strPath = GetServerHistoryPath();
    ::DeleteFileA(strPath);
    HANDLE hFile = ::CreateFileA(strPath, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, NULL,
                                 CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    if (hFile == INVALID_HANDLE_VALUE)
        return FALSE;
    DWORD dwWritten = 0;
    const BOOL bOk = nBytes <= 0 || (::WriteFile(hFile, pBytes, (DWORD)nBytes, &dwWritten, NULL) &&
                                     dwWritten == (DWORD)nBytes);
    ::CloseHandle(hFile);
    return bOk;
}

CString FormatPointTime(long lTime)
{
    const time_t t = (time_t)lTime;
    // A negative time, such as the -1 HitTest gives beyond the points, takes the fixed text below.
    // localtime returns a shared buffer, so its fields are used at once.
    const struct tm* pLocal = lTime >= 0 ? localtime(&t) : NULL;
    CString strText;
    if (pLocal != NULL)
        strText.Format("%d-%d-%d %d:%d:%d", pLocal->tm_year + 1900, pLocal->tm_mon + 1, pLocal->tm_mday,
                       pLocal->tm_hour, pLocal->tm_min, pLocal->tm_sec);
    else
        strText = "-1--1--1 -1:-1:-1";
    return strText + " 状态";
}

CString FormatCoveredTime(long lSeconds, int nStyle)
{
    CString strText;
    // The limits themselves stay in the smaller form: 60 gives " [60]" and 3600 gives " [60:0]" in
    // style 0, while 3661 gives " [1:1:1]", or " [01:01:01]" in other styles.
    if (lSeconds > 3600)
        strText.Format(nStyle == 0 ? " [%d:%d:%d]" : " [%02d:%02d:%02d]", (int)(lSeconds / 3600),
                       (int)(lSeconds % 3600 / 60), (int)(lSeconds % 60));
    else if (lSeconds > 60)
        strText.Format(nStyle == 0 ? " [%d:%d]" : " [%d:%2d]", (int)(lSeconds / 60), (int)(lSeconds % 60));
    else
        strText.Format(" [%d]", (int)lSeconds);
    return strText;
}

// lpszFormat must contain exactly one floating-point conversion, as a double is the only argument;
// the unit letter is added behind it. 1536 becomes 1.50K, while exactly 1024 stays 1024.00 and
// 1048576 becomes 1024.00K.
CString FormatByteAmount(LPCSTR lpszFormat, long lValue, const CString& strCovered)
{
    CString strFormat = lpszFormat;
    double dValue = lValue;
    if (lValue > 1048576)
    {
        dValue /= 1048576.0;
        strFormat += "M";
    }
    else if (lValue > 1024)
    {
        dValue /= 1024.0;
        strFormat += "K";
    }
    // The covered time is text, never a format of its own.
    CString strText;
    strText.Format(strFormat, dValue);
    return strText + strCovered;
}
