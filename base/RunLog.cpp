#include "base/RunLog.h"
#include "base/SysPath.h"
#include <mutex>
#include <time.h>

namespace {

const DWORD RUNLOG_SIZE_LIMIT = 0xA00000;  // 10 MiB; longer files are emptied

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

void WriteRunLog(CString strText, int nReserved)
{
    UNUSED(nReserved);
    std::lock_guard<std::mutex> lock(RunLogLock());
    // Built once per process; the settings folder is made by that lookup only.
    // Kept to the end of the process (never destroyed), so that exit
    // routines can still write their lines.
    if (s_pRunLogPath == NULL)
        s_pRunLogPath = new CString(GetSysPath(SYSPATH_SETTING) + "runlog.dat");
    const CString& s_strPath = *s_pRunLogPath;

    HANDLE hFile = CreateFileA(s_strPath, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                               NULL, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    if (hFile == INVALID_HANDLE_VALUE)
        return;
    DWORD dwSizeHigh = 0;
    DWORD dwSize = GetFileSize(hFile, &dwSizeHigh);
    if (dwSizeHigh != 0 || (dwSize != INVALID_FILE_SIZE && dwSize > RUNLOG_SIZE_LIMIT))
    {
        SetFilePointer(hFile, 0, NULL, FILE_BEGIN);
        SetEndOfFile(hFile);
    }
    SetFilePointer(hFile, 0, NULL, FILE_END);
    // The whole line goes out in one write.
    CString strLine = FormatRunLogLine(strText);
    DWORD dwWritten = 0;
    WriteFile(hFile, (LPCSTR)strLine, (DWORD)strLine.GetLength(), &dwWritten, NULL);
    CloseHandle(hFile);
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
