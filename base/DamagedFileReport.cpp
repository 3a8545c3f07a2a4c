/*
 * Logs each report of a damaged file and passes its text on to the user once per file and run.
 * Under one lock, ReportDamagedFile notes the file in Told() and either picks up the sink or
 * queues the text in Waiting(). SetDamagedFileNotice installs the sink and delivers that queue.
 */
#include "base/DamagedFileReport.h"
#include "base/RunLog.h"
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace {

DamagedFileNoticeFn s_pfnNotice = NULL;

// This lock and both containers are never freed, so static destructors can still report.
std::mutex& ReportLock()
{
    static std::mutex* s_pLock = new std::mutex;
    return *s_pLock;
}

// The files the user was told about in this run.
std::set<std::string>& Told()
{
    static std::set<std::string>* s_pTold = new std::set<std::string>;
    return *s_pTold;
}

// Texts met before the sink was installed.
std::vector<CString>& Waiting()
{
    static std::vector<CString>* s_pWaiting = new std::vector<CString>;
    return *s_pWaiting;
}

} // namespace

void SetDamagedFileNotice(DamagedFileNoticeFn pfnNotice)
{
    // The texts are swapped out under the lock but delivered after it, so a sink may itself report
    // a file without deadlock.
    std::vector<CString> waiting;
    {
        std::lock_guard<std::mutex> lock(ReportLock());
        s_pfnNotice = pfnNotice;
        if (pfnNotice != NULL)
            waiting.swap(Waiting());
    }
    for (const CString& strText : waiting)
        pfnNotice(strText);
}

void ReportDamagedFile(LPCSTR lpszPath, LPCSTR lpszAside, LPCSTR lpszInstead)
{
    const CString strPath = lpszPath != NULL ? lpszPath : "";
    CString strText = "文件已损坏: " + strPath;
    if (lpszAside != NULL && *lpszAside != '\0')
        strText += CString(",已改名为 ") + lpszAside;
    if (lpszInstead != NULL && *lpszInstead != '\0')
        strText += CString(";") + lpszInstead;
    WriteRunLog(FormatErrorReport(RUNLOG_MODULE_VAVIRER, ".\\DamagedFileReport.cpp", __LINE__, strText));
    // Paths differing only in case count as one file.
    CString strFolded = strPath;
    strFolded.MakeLower();
    DamagedFileNoticeFn pfnNotice = NULL;
    {
        std::lock_guard<std::mutex> lock(ReportLock());
        if (!Told().insert((LPCSTR)strFolded).second)
            return;
        pfnNotice = s_pfnNotice;
        if (pfnNotice == NULL)
            Waiting().push_back(strText);
    }
    if (pfnNotice != NULL)
        pfnNotice(strText);
}
