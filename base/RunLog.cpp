#include "base/RunLog.h"
#include "base/SysPath.h"
#include "fw/MoveInPlace.h"
#include <mutex>
#include <time.h>

namespace {

const DWORD RUNLOG_SIZE_LIMIT = 0xA00000;  // 10 MiB; longer files are kept as runlog.old
// The first lines of a run (its start-up) are kept in memory up to this
// size and begin every new log the run starts: a flood after them never
// pushes them out of the log.
const int RUNLOG_HEAD_LIMIT = 64 * 1024;

std::mutex& RunLogLock()
{
    static std::mutex s_lock;
    return s_lock;
}

// One line: the local time stamp, a tab, the text unchanged, CR LF.
CString FormatRunLogLine(const CString& strText)
{
    int nYear = 0, nMonth = 0, nDay = 0, nHour = -1, nMinute = -1, nSecond = -1;
    time_t tNow = time(NULL);
    struct tm* pTm = localtime(&tNow);
    if (pTm != NULL)
    {
        nYear = pTm->tm_year + 1900;
        nMonth = pTm->tm_mon + 1;
        nDay = pTm->tm_mday;
        nHour = pTm->tm_hour;
        nMinute = pTm->tm_min;
        nSecond = pTm->tm_sec;
    }
    CString strLine;
    strLine.Format("%04d-%02d-%02d %02d:%02d:%02d\t", nYear, nMonth, nDay, nHour, nMinute, nSecond);
    strLine.Append(strText, strText.GetLength());
    strLine.Append("\r\n", 2);
    return strLine;
}

} // namespace

namespace {
const CString* s_pRunLogPath = NULL;
} // namespace

BOOL HasRunLogPath()
{
    std::lock_guard<std::mutex> lock(RunLogLock());
    return s_pRunLogPath != NULL;
}

namespace {

// The text of the last line written, and how often it came again since.
CString* s_pLastText = NULL;
bool s_bHaveLast = false;
RunLogSinkFn s_pfnSink = NULL;       // lines go here instead of the file
RunLogSinkFn s_pfnLastSink = NULL;   // where the last line went (NULL: the file)
int s_nRepeats = 0;
ULONGLONG s_ullSizeAfterLast = 0;   // the log's size right after that line
const int RUNLOG_REPEAT_REPORT = 10000;   // a long run of one line is counted out every so many

CString* s_pRunHead = NULL;           // this run's first lines, as written
bool s_bRunHeadFull = false;

// Keeps the line as one of the run's first lines while there is room.
void KeepRunHeadLine(const CString& strLine)
{
    if (s_bRunHeadFull)
        return;
    if (s_pRunHead == NULL)
        s_pRunHead = new CString;
    if (s_pRunHead->GetLength() + strLine.GetLength() > RUNLOG_HEAD_LIMIT)
    {
        s_bRunHeadFull = true;
        return;
    }
    s_pRunHead->Append(strLine, strLine.GetLength());
}

ULONGLONG RunLogSize(const CString& strPath)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExA(strPath, GetFileExInfoStandard, &data))
        return (ULONGLONG)-1;
    return ((ULONGLONG)data.nFileSizeHigh << 32) | data.nFileSizeLow;
}

// Appends the line to the log (the lock held). A log over its limit is
// kept as runlog.old (replacing the one before), and a new one started.
void AppendRunLogLine(const CString& strPath, const CString& strText)
{
    s_pfnLastSink = s_pfnSink;
    if (s_pfnSink != NULL)
    {
        s_pfnSink(FormatRunLogLine(strText));
        return;
    }
    HANDLE hFile = CreateFileA(strPath, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                               NULL, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    if (hFile == INVALID_HANDLE_VALUE)
        return;
    DWORD dwSizeHigh = 0;
    DWORD dwSize = GetFileSize(hFile, &dwSizeHigh);
    if (dwSizeHigh != 0 || (dwSize != INVALID_FILE_SIZE && dwSize > RUNLOG_SIZE_LIMIT))
    {
        CloseHandle(hFile);
        CString strOld = strPath.Left(strPath.GetLength() - 4) + ".old";
        if (!MoveFileExA(strPath, strOld, MOVEFILE_REPLACE_EXISTING))
        {
            // Cannot be kept aside: emptied, as the limit asks.
            hFile = CreateFileA(strPath, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, NULL);
        }
        else
            hFile = CreateFileA(strPath, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                NULL, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
        if (hFile == INVALID_HANDLE_VALUE)
            return;
        // The new log begins with this run's start-up lines.
        if (s_pRunHead != NULL && !s_pRunHead->IsEmpty())
        {
            CString strHead = *s_pRunHead + FormatRunLogLine("以上为本次运行开始时的日志;此后至今的日志已移至 runlog.old");
            SetFilePointer(hFile, 0, NULL, FILE_END);
            DWORD dwHead = 0;
            WriteFile(hFile, (LPCSTR)strHead, (DWORD)strHead.GetLength(), &dwHead, NULL);
        }
    }
    SetFilePointer(hFile, 0, NULL, FILE_END);
    // The whole line goes out in one write.
    CString strLine = FormatRunLogLine(strText);
    KeepRunHeadLine(strLine);
    DWORD dwWritten = 0;
    WriteFile(hFile, (LPCSTR)strLine, (DWORD)strLine.GetLength(), &dwWritten, NULL);
    LARGE_INTEGER size = {};
    s_ullSizeAfterLast = GetFileSizeEx(hFile, &size) ? (ULONGLONG)size.QuadPart : (ULONGLONG)-1;
    CloseHandle(hFile);
}

CString RepeatLine(int nRepeats)
{
    CString strText;
    strText.Format("上一行又重复了 %d 次", nRepeats);
    return strText;
}

} // namespace

void WriteRunLog(CString strText, int nReserved)
{
    UNUSED(nReserved);
    std::lock_guard<std::mutex> lock(RunLogLock());
    // Built once per process; the settings folder is made by that lookup only.
    // Kept to the end of the process (never destroyed), so that exit
    // routines can still write their lines.
    if (s_pRunLogPath == NULL)
        s_pRunLogPath = new CString(GetSysPath(SYSPATH_SETTING) + "runlog.dat");
    if (s_pLastText == NULL)
        s_pLastText = new CString;
    const CString& s_strPath = *s_pRunLogPath;

    // A line that only repeats the one before is counted, not written: a
    // flood of one fault neither slows the program down nor pushes the
    // older lines out. The count is written before the next other line
    // (and after every RUNLOG_REPEAT_REPORT repeats). When the log no
    // longer ends with that line (another process wrote, or the file went)
    // the line is written again.
    // A sink has no other writers: the line before is its last.
    const bool bSameEnd = s_pfnSink != NULL ? s_pfnLastSink == s_pfnSink
                                            : s_pfnLastSink == NULL && RunLogSize(s_strPath) == s_ullSizeAfterLast;
    if (s_bHaveLast && strText == *s_pLastText && bSameEnd)
    {
        if (++s_nRepeats >= RUNLOG_REPEAT_REPORT)
        {
            AppendRunLogLine(s_strPath, RepeatLine(s_nRepeats));
            s_nRepeats = 0;
        }
        return;
    }
    if (s_nRepeats > 0)
        AppendRunLogLine(s_strPath, RepeatLine(s_nRepeats));
    AppendRunLogLine(s_strPath, strText);
    *s_pLastText = strText;
    s_bHaveLast = true;
    s_nRepeats = 0;
}

RunLogSinkFn SetRunLogSink(RunLogSinkFn pfnSink)
{
    std::lock_guard<std::mutex> lock(RunLogLock());
    RunLogSinkFn pfnBefore = s_pfnSink;
    // A count of repeats belongs where its line went.
    if (pfnSink != pfnBefore && s_nRepeats > 0 && s_pRunLogPath != NULL)
    {
        AppendRunLogLine(*s_pRunLogPath, RepeatLine(s_nRepeats));
        s_nRepeats = 0;
    }
    s_pfnSink = pfnSink;
    return pfnBefore;
}

CString FormatErrorReport(LPCSTR lpszModule, LPCSTR lpszFile, int nLine, LPCSTR lpszDescription)
{
    CString strReport;
    strReport.Format("模块：%s  文件：%s 行：%d \r\n\t\t\t描述：%s", lpszModule != NULL ? lpszModule : "",
                     lpszFile != NULL ? lpszFile : "", nLine, lpszDescription != NULL ? lpszDescription : "");
    return strReport;
}

CString DescribeFileException(const CFileException* pEx)
{
    CString strText;
    if (pEx != NULL)
        strText.Format("File:%s, cause:%d, Oserror:%d", (LPCSTR)pEx->m_strFileName, pEx->m_cause,
                       (int)pEx->m_lOsError);
    return strText;
}

namespace {

// A new file put in the place of an old one that a reader holds open: the
// wait, the replacement after it and a new file not put in place are told
// in the run log.
void NoteMoveInPlace(int nNotice, LPCSTR lpszLabel, DWORD dwWaited, DWORD dwError)
{
    CString strLine;
    switch (nNotice)
    {
    case MOVE_IN_PLACE_WAITING:
        strLine.Format("%s正被打开，等候放开后替换", lpszLabel);
        break;
    case MOVE_IN_PLACE_REPLACED:
        strLine.Format("%s等候 %lu 毫秒后已替换", lpszLabel, (unsigned long)dwWaited);
        break;
    case MOVE_IN_PLACE_STILL_HELD:
        strLine.Format("%s被占用 %lu 毫秒仍未放开，保留原文件", lpszLabel, (unsigned long)dwWaited);
        break;
    case MOVE_IN_PLACE_REFUSED:
        strLine.Format("%s无法替换（错误 %lu），保留原文件", lpszLabel, (unsigned long)dwError);
        break;
    default:
        return;
    }
    WriteRunLog(strLine);
}

// Every module that writes the run log tells it of the moves.
const MoveInPlaceNoticeFn s_pfnMoveNoticeBefore = AfxSetMoveInPlaceNotice(&NoteMoveInPlace);

} // namespace
