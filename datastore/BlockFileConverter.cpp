/*
 * Turns an ini file and a table of StockKey entries into .blk files named after the ini keys.
 * ConvertBlockFiles checks the inputs, copies the ini file to block.def and calls ConvertSections,
 * which loads the table once and uses each key's value, a "first,count" pair, to pick a slice of
 * it. The copy must come first because ConvertSections removes or renames entries in block.def to
 * match the files. InstallBlockFileConverter registers the conversion as the worker that receives
 * a BlockConversionJob.
 */
#include "datastore/BlockFileConverter.h"
#include "base/BlockFile.h"
#include "base/IniFile.h"
#include "base/RunLog.h"
#include "base/SysPath.h"
#include "datastore/DownloadedFiles.h"
#include <new>

namespace {

const LONGLONG MAX_DATA_FILE = 0x10000000;     // 256 MiB: 22 million entries

void Report(int nLine, const CString& strText)
{
    WriteRunLog(FormatErrorReport(RUNLOG_MODULE_VAVIRER, "BlockConvert", nLine, strText));
}

bool FileExists(LPCSTR lpszPath)
{
    const DWORD dw = ::GetFileAttributesA(lpszPath);
    return dw != INVALID_FILE_ATTRIBUTES && (dw & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

// A decimal number as atoi reads it (blanks, a sign, the leading digits),
// held to the range of a 64-bit number well inside its limits.
LONGLONG ReadDecimal(CString strText)
{
    strText.Trim();
    int i = 0;
    bool bNegative = false;
    if (i < strText.GetLength() && (strText[i] == '-' || strText[i] == '+'))
        bNegative = strText[i++] == '-';
    LONGLONG n = 0;
    for (; i < strText.GetLength() && strText[i] >= '0' && strText[i] <= '9'; i++)
    {
        // Once n reaches the limit, further digits are consumed but dropped, so n stays below
        // 1.5e15 and cannot overflow.
        if (n < 0x7FFFFFFFFFFFLL)
            n = n * 10 + (strText[i] - '0');
    }
    return bNegative ? -n : n;
}

// 0: the data file cannot be opened; -1: it is damaged; 1: read.
int ReadDataFile(const CString& strPath, std::vector<StockKey>& keys)
{
    HANDLE hFile = ::CreateFileA(strPath, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING,
                                 FILE_ATTRIBUTE_NORMAL, NULL);
    if (hFile == INVALID_HANDLE_VALUE)
        return 0;
    LARGE_INTEGER size;
    // Stays -1 for a failure after the open, such as a size over the limit, a partial entry or a
    // short read.
    int nResult = -1;
    if (::GetFileSizeEx(hFile, &size) && size.QuadPart >= 0 && size.QuadPart <= MAX_DATA_FILE &&
        size.QuadPart % SYSBLOCK_ENTRY_SIZE == 0)
    {
        std::vector<BYTE> data((size_t)size.QuadPart);
        DWORD dwRead = 0;
        // An empty file counts as read and gives an empty table; an empty vector has no element 0
        // to point at, so NULL is passed on.
        if (data.empty() || (::ReadFile(hFile, &data[0], (DWORD)data.size(), &dwRead, NULL) && dwRead == data.size()))
            nResult = ParseSysBlockData(data.empty() ? NULL : &data[0], data.size(), keys) ? 1 : -1;
    }
    ::CloseHandle(hFile);
    return nResult;
}

// Writes the block's file; FALSE when it cannot be written.
BOOL WriteBlock(const CString& strPath, const CString& strValue, const std::vector<StockKey>& table)
{
    CBlockFile file(strPath);
    size_t nFirst = 0, nCount = 0;
    // A malformed value still gets its block file, saved through SaveEmpty.
    if (!ParseSysBlockRange(strValue, table.size(), nFirst, nCount))
        return file.SaveEmpty();
    for (size_t i = 0; i < nCount; i++)
        file.Add(table[nFirst + i]);
    return file.Save();
}

// Steps after block.def is in place; 1 at the end, 0 when stopped.
int ConvertSections(const BlockConversionJob& job, const CString& strDefinition, const CStringArray& arrSections)
{
    std::vector<StockKey> table;
    const int nRead = ReadDataFile(job.strDataPath, table);
    if (nRead == 0)
    {
        Report(__LINE__, "Open File : " + job.strDataPath + " Fail ...");
        return 0;
    }
    // Unlike a failed open, a damaged table ends the run without a report here; block.def is
    // already in place by then.
    if (nRead < 0)
        return 0;
    // block.def was just replaced: what the profile cache holds is stale.
    ::WritePrivateProfileStringA(NULL, NULL, NULL, strDefinition);
    for (INT_PTR s = 0; s < arrSections.GetSize(); s++)
    {
        const CString& strSection = arrSections[s];
        CStringArray arrKeys;
        if (!ReadIniSectionKeys(strSection, arrKeys, job.strIniPath))
            continue;
        for (INT_PTR k = 0; k < arrKeys.GetSize(); k++)
        {
            const CString& strKey = arrKeys[k];
            CString strValue;
            // A failed read skips the key only when the ini file itself is gone; otherwise the key
            // goes on with whatever strValue holds.
            if (!ReadIniString(strSection, strKey, strValue, job.strIniPath) && !FileExists(job.strIniPath))
            {
                Report(__LINE__, "Read blocks " + strKey + " fail...");
                continue;
            }
            CString strName = strKey;
            // Double quotes become single ones before the cleaning, so a key A"B reaches
            // CleanBlockName as A'B.
            strName.Replace('"', '\'');
            const CString strClean = CleanBlockName(strName);
            if (strClean.IsEmpty())
            {
                // No file outside the block folder, and no definition of it.
                WriteIniString(strSection, strKey, NULL, strDefinition);
                Report(__LINE__, "Block name refused: " + strKey);
                continue;
            }
            // The definition is moved to the cleaned name with the same value, so that block.def
            // and the .blk files agree on names.
            if (strClean != strKey)
            {
                WriteIniString(strSection, strKey, NULL, strDefinition);
                WriteIniString(strSection, strClean, strValue, strDefinition);
            }
            CString strPath;
            // The name is joined straight to the folder, so strBlockFolder must end in a path
            // separator; block.def relies on the same.
            strPath.Format("%s%s.blk", (LPCSTR)job.strBlockFolder, (LPCSTR)strClean);
            if (!WriteBlock(strPath, strValue, table))
                Report(__LINE__, "Open file : " + strPath + " fail...");
        }
    }
    ::WritePrivateProfileStringA(NULL, NULL, NULL, strDefinition);
    return 1;
}

} // namespace

BOOL ParseSysBlockData(const BYTE* pData, size_t nSize, std::vector<StockKey>& keys)
{
    keys.clear();
    if (nSize % SYSBLOCK_ENTRY_SIZE != 0 || (nSize != 0 && pData == NULL))
        return FALSE;
    keys.resize(nSize / SYSBLOCK_ENTRY_SIZE);
    // The source advances by SYSBLOCK_ENTRY_SIZE while sizeof(StockKey) bytes are copied, so
    // StockKey must not be larger than an entry, or the last copy would run past the data.
    for (size_t i = 0; i < keys.size(); i++)
        memcpy(&keys[i], pData + i * SYSBLOCK_ENTRY_SIZE, sizeof(StockKey));
    return TRUE;
}

BOOL ParseSysBlockRange(LPCSTR lpszValue, size_t nTableSize, size_t& nFirst, size_t& nCount)
{
    // Both results are zeroed first, so a FALSE return or a start past the table leaves an empty
    // range.
    nFirst = nCount = 0;
    const CString strValue = lpszValue != NULL ? lpszValue : "";
    const int nComma = strValue.Find(',');
    if (nComma < 0 || strValue.Find(',', nComma + 1) >= 0)
        return FALSE;
    const LONGLONG nStart = ReadDecimal(strValue.Left(nComma));
    const LONGLONG nWanted = ReadDecimal(strValue.Mid(nComma + 1));
    if (nStart < 0 || nWanted < 0)
        return FALSE;
    // With a table of 12, "20,5" is a valid but empty range, and "10,5" gives first 10 and count
    // 2, cut to the entries that remain.
    if ((ULONGLONG)nStart >= nTableSize)
        return TRUE;
    nFirst = (size_t)nStart;
    nCount = (size_t)std::min<ULONGLONG>((ULONGLONG)nWanted, nTableSize - nFirst);
    return TRUE;
}

int ConvertBlockFiles(const BlockConversionJob* pJob)
{
    if (pJob == NULL)
        return 0;
    const BlockConversionJob job = *pJob;
    if (!FileExists(job.strIniPath) || !FileExists(job.strDataPath))
        return 0;
    MakeDir(job.strBlockFolder, TRUE);
    CStringArray arrSections;
    if (!ReadIniSectionKeys(NULL, arrSections, job.strIniPath) || arrSections.GetSize() == 0)
        return 0;
    const CString strDefinition = job.strBlockFolder + "block.def";
    if (!::CopyFileA(job.strIniPath, strDefinition, FALSE))
    {
        Report(__LINE__, "Copy File : " + job.strIniPath + " to " + strDefinition + " Fail...");
        return 0;
    }
    int nResult = 0;
    try
    {
        nResult = ConvertSections(job, strDefinition, arrSections);
    }
    catch (const std::bad_alloc&)
    {
        Report(__LINE__, "Block data file read fail...");
        return 0;
    }
    // SendMessage returns only after the window has handled the message, so the files are already
    // written when it arrives. A stopped conversion sends nothing.
    if (nResult != 0 && job.hNotifyWnd != NULL && ::IsWindow(job.hNotifyWnd))
        ::SendMessageA(job.hNotifyWnd, job.nMessage, 2, 0);
    return nResult;
}

void InstallBlockFileConverter()
{
    SetBlockConversionWorker([](BlockConversionJob* pJob) { ConvertBlockFiles(pJob); });
}
