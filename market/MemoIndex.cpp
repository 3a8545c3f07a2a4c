/*
 * Loads the fixed-size records of one security's memo index into heap blocks, and skips the load
 * when the file has not changed. RefreshMemoIndex compares a fresh stamp (path, presence, size,
 * write time) with the caller's and goes on to LoadMemoIndex, which checks the length, reads the
 * bytes and has SplitMemoIndexRecords cut them up. The array owns its blocks only by convention,
 * so FreeMemoIndex must run before an array is dropped or refilled. Array and stamp belong to the
 * caller and must be kept as a pair.
 */
#include "market/MemoIndex.h"
#include "base/DamagedFileReport.h"
#include "base/RunLog.h"
#include <new>
#include <vector>
#include "base/SysPath.h"

CString GetMemoIndexPath(LPCSTR lpszCode)
{
    CString strCode(lpszCode);
    return GetSysPath(SYSPATH_MEMO) + strCode + "\\" + strCode + ".idx";
}

namespace {

// A missing file still gets a stamp with its path, so its later appearance counts as a change.
MemoIndexStamp StampOf(const CString& strPath)
{
    MemoIndexStamp stamp;
    stamp.strPath = strPath;
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (::GetFileAttributesExA(strPath, GetFileExInfoStandard, &data) &&
        (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
    {
        stamp.bExists = TRUE;
        // Widened before the shift, since shifting a 32-bit value by 32 is undefined; high 1 and
        // low 0 give 4294967296.
        stamp.nSize = ((ULONGLONG)data.nFileSizeHigh << 32) | data.nFileSizeLow;
        stamp.ftWrite = data.ftLastWriteTime;
    }
    return stamp;
}

} // namespace

BOOL IsSameMemoIndexStamp(const MemoIndexStamp& a, const MemoIndexStamp& b)
{
    // Two stamps of the same missing file are equal, so an absent index is not tried again at each
    // call.
    return !a.strPath.IsEmpty() && a.strPath == b.strPath && a.bExists == b.bExists && a.nSize == b.nSize &&
           CompareFileTime(&a.ftWrite, &b.ftWrite) == 0;
}

MemoIndexStamp CurrentMemoIndexStamp(const StockKey* pKey)
{
    if (pKey == NULL)
        return MemoIndexStamp();
    char szCode[7];
    StockCodeText(*pKey, szCode);
    if (szCode[0] == '\0')
        return MemoIndexStamp();
    return StampOf(GetMemoIndexPath(szCode));
}

void FreeMemoIndex(CPtrArray& arrRecords)
{
    // The cast matters: the blocks came from new BYTE[], and the array itself frees just its
    // pointers.
    for (INT_PTR i = 0; i < arrRecords.GetSize(); i++)
        delete[] static_cast<BYTE*>(arrRecords[i]);
    arrRecords.RemoveAll();
}

int SplitMemoIndexRecords(const BYTE* pData, size_t nSize, CPtrArray& arrRecords)
{
    // Integer division drops a partial record at the end: 1000 bytes give 2 records, and the last
    // 330 bytes are ignored.
    const size_t nRecords = pData != NULL ? nSize / MEMO_INDEX_RECORD_SIZE : 0;
    // Empties the array without freeing blocks, so the caller must have freed them; the grow size
    // lets the first Add reserve room for all records.
    arrRecords.SetSize(0, (INT_PTR)nRecords);
    for (size_t i = 0; i < nRecords; i++)
    {
        BYTE* pRecord = new BYTE[MEMO_INDEX_RECORD_SIZE];
        memcpy(pRecord, pData + i * MEMO_INDEX_RECORD_SIZE, MEMO_INDEX_RECORD_SIZE);
        arrRecords.Add(pRecord);
    }
    return (int)nRecords;
}

BOOL RefreshMemoIndex(const StockKey* pKey, CPtrArray& arrRecords, MemoIndexStamp& stamp)
{
    // Taken before the read: a write meanwhile is read at the next call.
    const MemoIndexStamp now = CurrentMemoIndexStamp(pKey);
    if (now.strPath.IsEmpty() || IsSameMemoIndexStamp(now, stamp))
        return FALSE;
    LoadMemoIndex(pKey, arrRecords);
    // Kept even when the load failed, so a bad file is not read and reported again until its stamp
    // changes.
    stamp = now;
    return TRUE;
}

int LoadMemoIndex(const StockKey* pKey, CPtrArray& arrRecords)
{
    if (pKey == NULL)
        return 0;
    char szCode[7];
    StockCodeText(*pKey, szCode);
    if (szCode[0] == '\0')
        return 0;
    // Done before the file is opened, so that a failed open cannot leave another security's memos
    // in the array.
    FreeMemoIndex(arrRecords);

    const CString strPath = GetMemoIndexPath(szCode);
    CFile file;
    if (!file.Open(strPath, CFile::modeRead | CFile::shareDenyNone))
        return 0;
    try
    {
        const ULONGLONG nLength = file.GetLength();
        // This bound also keeps the casts to UINT below in range: 65536 records are 21954560
        // bytes.
        if (nLength / MEMO_INDEX_RECORD_SIZE > MEMO_INDEX_MAX_RECORDS)
        {
            // Not read at all: no memos are marked.
            file.Close();
            const CString strAside = strPath + ".bad";
            // The file had to be closed first, as Windows will not rename a file held open without
            // delete sharing.
            const BOOL bAside = ::MoveFileExA(strPath, strAside, MOVEFILE_REPLACE_EXISTING);
            ReportDamagedFile(strPath, bAside ? (LPCSTR)strAside : "",
                              "该股的备忘记录不再标在K线上(文件长度超出备忘记录可有的长度)");
            return 0;
        }
        // The whole records in one read, then one block each.
        const UINT nRecords = (UINT)(nLength / MEMO_INDEX_RECORD_SIZE);
        std::vector<BYTE> bytes((size_t)nRecords * MEMO_INDEX_RECORD_SIZE);
        const UINT nRead = bytes.empty() ? 0 : file.Read(bytes.data(), (UINT)bytes.size());
        // Uses the count really read, so a file that shrank meanwhile yields fewer records.
        SplitMemoIndexRecords(bytes.data(), nRead, arrRecords);
    }
    catch (const std::bad_alloc&)
    {
        FreeMemoIndex(arrRecords);
        WriteRunLog(FormatErrorReport(RUNLOG_MODULE_VAVIRER, "StockManager", 0, RUNLOG_MEMORY_EXCEPTION));
    }
    catch (CMemoryException* e)
    {
        FreeMemoIndex(arrRecords);
        WriteRunLog(FormatErrorReport(RUNLOG_MODULE_VAVIRER, "StockManager", 0, RUNLOG_MEMORY_EXCEPTION));
        e->Delete();
    }
    catch (CFileException* e)
    {
        // Nothing to free here: the array is filled after the last file operation.
        WriteRunLog(FormatErrorReport(RUNLOG_MODULE_VAVIRER, "StockManager", 0, DescribeFileException(e)));
        e->Delete();
    }
    catch (CException* e)
    {
        WriteRunLog(FormatErrorReport(RUNLOG_MODULE_VAVIRER, "StockManager", 0, "LoadMemoIndex other Exception"));
        e->Delete();
    }
    return (int)arrRecords.GetSize();
}
