/*
 * Merges financial statements into one file per security, each a plain row of fixed-size records.
 * A file is opened on first use and indexed by report date: a statement of a new date goes into an
 * append buffer, one of a known date replaces the old one where it stands. Opened files stay in a
 * map until CloseAll, which writes the buffers before closing the handles. The newest publication
 * date taken is noted in the profile. Reading a security's history is separate from this and
 * returns the statements sorted by report date.
 */
#include "datastore/FinanceStatmentFile.h"
#include "base/DeviceNames.h"
#include "base/IniFile.h"
#include "base/RunLog.h"
#include "base/SysPath.h"
#include "datastore/DataPaths.h"
#include "datastore/InstallLocalData.h"
#include "datastore/ProgressRecord.h"
#include <algorithm>
#include <new>

namespace {

const float SIGNIFICANT = 0.0005f;
const LONGLONG MAX_SECURITY_FILE = 0x4000000;     // 64 MiB: 138,000 statements
const long READ_RUN = 256;                        // statements read from a package at once
const size_t APPEND_RUN = 64;                     // statements of a file written at once

void Report(int nLine, LPCSTR lpszText)
{
    WriteRunLog(FormatErrorReport(RUNLOG_MODULE_VAVIRER, "FinanceStatmentFile", nLine, lpszText));
}

// A statement counts only if some value lies outside -0.0005 to 0.0005; one with nothing but zeros
// or rounding remains is not merged.
bool IsSignificant(const FinanceStatementRecord& record)
{
    for (int i = 0; i < FINANCE_STATEMENT_VALUES; i++)
    {
        if (record.fValues[i] < -SIGNIFICANT || record.fValues[i] > SIGNIFICANT)
            return true;
    }
    return false;
}

// ReadFile succeeds with fewer bytes at the end of a file, so the count is compared too; a short
// read is a failure.
bool ReadAt(HANDLE hFile, LONGLONG nAt, void* p, DWORD dwSize)
{
    LARGE_INTEGER li;
    li.QuadPart = nAt;
    DWORD dwRead = 0;
    return ::SetFilePointerEx(hFile, li, NULL, FILE_BEGIN) && ::ReadFile(hFile, p, dwSize, &dwRead, NULL) &&
           dwRead == dwSize;
}

bool WriteAt(HANDLE hFile, LONGLONG nAt, const void* p, DWORD dwSize)
{
    LARGE_INTEGER li;
    li.QuadPart = nAt;
    DWORD dwWritten = 0;
    return ::SetFilePointerEx(hFile, li, NULL, FILE_BEGIN) && ::WriteFile(hFile, p, dwSize, &dwWritten, NULL) &&
           dwWritten == dwSize;
}

long ProfileDate()
{
    return GetIniInt("LastUpdated", FINANCE_HISTORY_KEY, 0, GetAppProfilePath());
}

void WriteProfileDate(long lDate)
{
    WriteIniInt("LastUpdated", FINANCE_HISTORY_KEY, (int)lDate, GetAppProfilePath());
}

} // namespace

// The code becomes a file name, so anything but ASCII letters and digits gives an empty string:
// "600000" passes, "60.000" does not. The loop is bounded by the field size, as a code that fills
// the field has no NUL.
CString StatementCode(const FinanceStatementRecord& record)
{
    CString strCode;
    for (int i = 0; i < (int)sizeof(record.szCode) && record.szCode[i] != '\0'; i++)
    {
        const char c = record.szCode[i];
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')))
            return CString();
        strCode += c;
    }
    // Letters alone may name a device (CON, PRN, AUX, NUL ...).
    return IsDeviceFileName(strCode) ? CString() : strCode;
}

// NULL gives the folder itself. A code that cannot be a file name gives an empty path, which
// callers must test for.
CString GetFinanceFilePath(LPCSTR lpszCode)
{
    const CString strFolder = GetSysPath(SYSPATH_FINANCIALDATA);
    if (lpszCode == NULL)
        return strFolder;
    FinanceStatementRecord probe = {};
    memcpy(probe.szCode, lpszCode, std::min<size_t>(strlen(lpszCode), sizeof(probe.szCode)));
    const CString strCode = StatementCode(probe);
    // A code longer than the field was cut by the copy above; the length comparison refuses it
    // instead of naming another security's file.
    if (strCode.IsEmpty() || strCode.GetLength() != (int)strlen(lpszCode))
        return CString();
    return strFolder + strCode + ".dat";
}

FinanceStatmentFile::FinanceStatmentFile() : m_pFiles(NULL)
{
}

FinanceStatmentFile::~FinanceStatmentFile()
{
    CloseAll();
}

// Returns the open file of a code, opening and indexing it on first use. The map owns the result;
// NULL means an unusable code, or a file that could not be opened or is too large.
FinanceStatmentFile::OpenFile* FinanceStatmentFile::FileOf(const CString& strCode)
{
    if (strCode.IsEmpty())
        return NULL;
    CString strKey = strCode;
    // Windows file names ignore case. Without one spelling for the key, "abc" and "ABC" would open
    // the same file twice, with two indexes that know nothing of each other.
    strKey.MakeUpper();
    if (m_pFiles == NULL)
        m_pFiles = new std::map<CString, OpenFile*>;
    std::map<CString, OpenFile*>::iterator it = m_pFiles->find(strKey);
    if (it != m_pFiles->end())
        return it->second;
    const CString strPath = GetFinanceFilePath(strCode);
    if (strPath.IsEmpty())
        return NULL;
    HANDLE hFile = ::CreateFileA(strPath, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL,
                                 OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    if (hFile == INVALID_HANDLE_VALUE)
        return NULL;
    LARGE_INTEGER size;
    // The size limit also keeps the byte count of the read below within a DWORD.
    if (!::GetFileSizeEx(hFile, &size) || size.QuadPart > MAX_SECURITY_FILE)
    {
        ::CloseHandle(hFile);
        return NULL;
    }
    OpenFile* pFile = new OpenFile;
    pFile->hFile = hFile;
    // The statements the file holds, read once; a cut statement at its end
    // is written over.
    const LONGLONG nWhole = size.QuadPart / FINANCE_STATEMENT_SIZE;
    // The end of the last whole statement, where the next append goes. With two and a half
    // statements in the file, nWhole is 2 and the append starts at 2 * FINANCE_STATEMENT_SIZE.
    pFile->nWritten = nWhole * FINANCE_STATEMENT_SIZE;
    std::vector<FinanceStatementRecord> held((size_t)nWhole);
    if (!held.empty() && !ReadAt(hFile, 0, &held[0], (DWORD)(held.size() * sizeof(FinanceStatementRecord))))
        held.clear();
    for (size_t n = 0; n < held.size(); n++)
    {
        // Should the file hold a report date twice, the later statement takes the entry and is the
        // one a merge replaces.
        HeldStatement& h = pFile->reports[held[n].lReportDate];
        h.nAt = (LONGLONG)n * FINANCE_STATEMENT_SIZE;
        h.lPublishDate = held[n].lPublishDate;
    }
    (*m_pFiles)[strKey] = pFile;
    return pFile;
}

// The handle stays owned by this object: the caller must not close it, and it is good only until
// CloseAll. Statements still waiting in the append buffer cannot be read through it yet.
BOOL FinanceStatmentFile::GetSecurityFile(LPCSTR lpszCode, HANDLE& hFile)
{
    hFile = NULL;
    if (lpszCode == NULL || *lpszCode == '\0' || GetFinanceFilePath(lpszCode).IsEmpty())
        return FALSE;
    OpenFile* pFile = FileOf(lpszCode);
    if (pFile == NULL)
        return FALSE;
    hFile = pFile->hFile;
    return TRUE;
}

// Returns true when the statement was taken. Mode 0 replaces a held statement of the same report
// date unconditionally; other modes need a later publication. With 20240430 held, an incoming
// 20240430 is refused and 20240515 replaces it. lNewest rises only for statements that get past
// these checks.
bool FinanceStatmentFile::MergeOne(const FinanceStatementRecord& record, BYTE bMode, long& lNewest)
{
    OpenFile* pFile = FileOf(StatementCode(record));
    if (pFile == NULL || !IsSignificant(record))
        return false;
    std::map<long, HeldStatement>::iterator found = pFile->reports.find(record.lReportDate);
    if (found != pFile->reports.end() && bMode != 0 && found->second.lPublishDate >= record.lPublishDate)
        return false;
    lNewest = std::max(lNewest, record.lPublishDate);
    if (found == pFile->reports.end())
    {
        // Appended: written with the others of the file when it is closed.
        HeldStatement& h = pFile->reports[record.lReportDate];
        // The position the statement will have once the buffer is written: with 10 statements in
        // the file and 3 waiting, it is statement 13 counted from 0. Flush writes the buffer in
        // one piece at nWritten, which makes this come true, so the order of the buffer must not
        // change.
        h.nAt = pFile->nWritten + (LONGLONG)pFile->appended.size() * FINANCE_STATEMENT_SIZE;
        h.lPublishDate = record.lPublishDate;
        pFile->appended.push_back(record);
        if (pFile->appended.size() >= APPEND_RUN)
            Flush(pFile);
        return true;
    }
    found->second.lPublishDate = record.lPublishDate;
    // At or beyond nWritten means still in the buffer, so the replacement happens in memory. In
    // the example above (13 - 10) gives appended[3]. Writing to the file here would be undone by
    // the next Flush.
    if (found->second.nAt >= pFile->nWritten)
    {
        pFile->appended[(size_t)((found->second.nAt - pFile->nWritten) / FINANCE_STATEMENT_SIZE)] = record;
        return true;
    }
    if (!WriteAt(pFile->hFile, found->second.nAt, &record, sizeof(record)))
    {
        Report(__LINE__, "File:" + GetFinanceFilePath(StatementCode(record)) + ", write failed");
        return false;
    }
    return true;
}

// Writes the waiting statements behind those already in the file and empties the buffer; true when
// there was nothing to write.
bool FinanceStatmentFile::Flush(OpenFile* pFile)
{
    if (pFile->appended.empty())
        return true;
    const DWORD dwSize = (DWORD)(pFile->appended.size() * sizeof(FinanceStatementRecord));
    const bool bOk = WriteAt(pFile->hFile, pFile->nWritten, &pFile->appended[0], dwSize);
    if (bOk)
    {
        // Moving nWritten on makes the index positions of these statements count as written. The
        // file pointer now stands right behind the last statement, and SetEndOfFile ends the file
        // there.
        pFile->nWritten += dwSize;
        ::SetEndOfFile(pFile->hFile);
    }
    else
        Report(__LINE__, "File: appended statements, write failed");
    pFile->appended.clear();
    return bOk;
}

// TRUE means the records were gone through, not that each was taken; FALSE is for no input or lack
// of memory. The files stay open for further calls.
BOOL FinanceStatmentFile::MergeRecords(const FinanceStatementRecord* pRecords, short nCount, BYTE bMode)
{
    if (pRecords == NULL || nCount <= 0)
        return FALSE;
    try
    {
        // The noted date is the starting point, so it can only rise here, and the profile is
        // written only if it did.
        const long lInitial = ProfileDate();
        long lNewest = lInitial;
        for (short i = 0; i < nCount; i++)
            MergeOne(pRecords[i], bMode, lNewest);
        if (m_pFiles != NULL)
        {
            for (std::map<CString, OpenFile*>::iterator it = m_pFiles->begin(); it != m_pFiles->end(); ++it)
                Flush(it->second);
        }
        if (lNewest != lInitial)
            WriteProfileDate(lNewest);
    }
    catch (const std::bad_alloc&)
    {
        Report(__LINE__, RUNLOG_MEMORY_EXCEPTION);
        return FALSE;
    }
    return TRUE;
}

// Installs a package and returns the text to show the user, for success as well as for failure.
// Each way out after opening closes the source handle itself.
CString FinanceStatmentFile::Install(HWND hNotifyWnd, LPCSTR lpszSource, volatile LONG* pContinue)
{
    CString strResult;
    HANDLE hSource = ::CreateFileA(lpszSource != NULL ? lpszSource : "", GENERIC_READ, FILE_SHARE_READ, NULL,
                                   OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
    if (hSource == INVALID_HANDLE_VALUE)
        return "无法打开指定的文件，请确定文件是否存在或是否有足够的访问权限！";
    try
    {
        long header[4] = {};
        LARGE_INTEGER size;
        if (!ReadAt(hSource, 0, header, sizeof(header)) || !::GetFileSizeEx(hSource, &size) ||
            header[0] != FINANCE_PACKAGE_TYPE || header[2] != FINANCE_PACKAGE_VERSION)
        {
            strResult.Format("试图安装错误类型(或版本)的数据文件,\t\t\t\t\t\t\t\t  失败!\r\n文件类型:%d 版本:%d",
                             (int)header[0], (int)header[2]);
            ::CloseHandle(hSource);
            return strResult;
        }
        const LONGLONG nData = size.QuadPart - FINANCE_PACKAGE_HEADER;
        // The upper bound keeps lTotal, and every progress value derived from it, within a 32-bit
        // long.
        if (nData < FINANCE_STATEMENT_SIZE || nData / FINANCE_STATEMENT_SIZE > 0x7FFFFFFF / FINANCE_STATEMENT_SIZE)
        {
            ::CloseHandle(hSource);
            return "试图安装没有数据的文件,失败!";
        }
        const long nRecords = (long)(nData / FINANCE_STATEMENT_SIZE);
        const long lTotal = nRecords * FINANCE_STATEMENT_SIZE;
        const CString strFolder = GetFinanceFilePath(NULL);
        MakeDir(strFolder, TRUE);
        // The newest publication is kept as the statements go and written
        // at the end or at a stop (one profile write, not one per statement).
        WriteProfileDate(0);
        // Starts from 0 instead of the profile's date, so the date noted in the end is the newest
        // one taken from this package.
        long lNewest = 0;
        long nDone = 0;
        std::vector<FinanceStatementRecord> run(READ_RUN);
        for (; nDone < nRecords; nDone++)
        {
            SendProgress(hNotifyWnd, 5, lTotal, nDone * FINANCE_STATEMENT_SIZE, NULL);
            // Polled before each statement, so the caller can stop the run by setting the flag to
            // 0. Statements already merged are kept: CloseAll writes the waiting ones before the
            // text is returned.
            if (pContinue != NULL && *pContinue == 0)
            {
                if (nDone > 0)
                    strResult.Format("被用户强制终止,但已成功安装了%d个数据,请到%s查看安装结果\r\n\r\n", (int)nDone,
                                     (LPCSTR)strFolder);
                else
                    strResult = "被用户强制终止, 没有安装任何数据!";
                if (lNewest != 0)
                    WriteProfileDate(lNewest);
                CloseAll();
                ::CloseHandle(hSource);
                return strResult;
            }
            // The package is read a run of statements at a time.
            if (nDone % READ_RUN == 0)
            {
                // A package of 600 statements is read in runs of 256, 256 and 88; statement 300 is
                // then run[44].
                const long nRun = std::min<long>(READ_RUN, nRecords - nDone);
                // A failed read ends the loop; the statements merged before it stay, and nDone
                // tells how many were gone through.
                if (!ReadAt(hSource, FINANCE_PACKAGE_HEADER + (LONGLONG)nDone * FINANCE_STATEMENT_SIZE, &run[0],
                            (DWORD)(nRun * sizeof(FinanceStatementRecord))))
                    break;
            }
            // Mode 1, so a package cannot replace a held statement with one published on the same
            // day or earlier.
            MergeOne(run[nDone % READ_RUN], 1, lNewest);
        }
        if (lNewest != 0)
            WriteProfileDate(lNewest);
        CloseAll();
        strResult.Format("成功安装了%d个数据,请到%s查看安装结果", (int)nDone, (LPCSTR)strFolder);
        ::CloseHandle(hSource);
        SendProgress(hNotifyWnd, 5, lTotal, lTotal, NULL);
    }
    catch (const std::bad_alloc&)
    {
        Report(__LINE__, RUNLOG_MEMORY_EXCEPTION);
        CloseAll();
        ::CloseHandle(hSource);
        return "安装失败！";
    }
    return strResult;
}

BOOL FinanceStatmentFile::CloseAll()
{
    if (m_pFiles == NULL)
        return TRUE;
    // Flush needs the handle, so it comes before CloseHandle.
    for (std::map<CString, OpenFile*>::iterator it = m_pFiles->begin(); it != m_pFiles->end(); ++it)
    {
        Flush(it->second);
        ::CloseHandle(it->second->hFile);
        delete it->second;
    }
    delete m_pFiles;
    // Lets CloseAll run again, as it does in the destructor after Install, and lets FileOf start a
    // new map.
    m_pFiles = NULL;
    return TRUE;
}

// Fills the buffer with the security's statements, oldest report date first. On FALSE the buffer
// is empty.
BOOL ReadSecurityFinanceHistory(LPCSTR lpszCode, std::vector<BYTE>& buffer)
{
    buffer.clear();
    if (lpszCode == NULL)
        return FALSE;
    CString strCode = lpszCode;
    // Codes beginning with 003 are looked up under 600: "003123" reads the file of "600123".
    if (strCode.Left(3) == "003")
        strCode = "600" + strCode.Mid(3);
    const CString strPath = GetFinanceFilePath(strCode);
    if (strPath.IsEmpty())
        return FALSE;
    // Sharing for writing is needed to open a file that a FinanceStatmentFile still holds open for
    // writing.
    HANDLE hFile = ::CreateFileA(strPath, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL, OPEN_EXISTING,
                                 FILE_ATTRIBUTE_NORMAL, NULL);
    if (hFile == INVALID_HANDLE_VALUE)
        return FALSE;
    LARGE_INTEGER size;
    // Stricter than FileOf: an empty file or one with a cut statement is refused. So at least one
    // whole statement exists below, and taking the address of element 0 is valid.
    bool bOk = ::GetFileSizeEx(hFile, &size) && size.QuadPart > 0 && size.QuadPart <= MAX_SECURITY_FILE &&
               size.QuadPart % FINANCE_STATEMENT_SIZE == 0;
    if (bOk)
    {
        buffer.resize((size_t)size.QuadPart);
        bOk = ReadAt(hFile, 0, &buffer[0], (DWORD)buffer.size());
    }
    ::CloseHandle(hFile);
    if (!bOk)
    {
        buffer.clear();
        return FALSE;
    }
    const size_t nCount = buffer.size() / FINANCE_STATEMENT_SIZE;
    std::vector<FinanceStatementRecord> records(nCount);
    memcpy(&records[0], &buffer[0], buffer.size());
    // Merging appends statements in order of arrival, so the file need not be in date order. The
    // stable sort leaves statements of equal report date in file order.
    std::stable_sort(records.begin(), records.end(),
                     [](const FinanceStatementRecord& a, const FinanceStatementRecord& b) {
                         return a.lReportDate < b.lReportDate;
                     });
    memcpy(&buffer[0], &records[0], buffer.size());
    return TRUE;
}

CString InstallFinanceStatements(const InstallOrder* pOrder, volatile LONG* pContinue)
{
    if (pOrder == NULL)
        return "安装失败！";
    // The object lives for this call only, so its security files are closed by the time the caller
    // has the text.
    FinanceStatmentFile file;
    return file.Install(pOrder->hNotifyWnd, pOrder->strSource, pContinue);
}

void InstallFinanceStatementInstaller()
{
    SetFinanceStatementInstaller(&InstallFinanceStatements);
}
