/*
 * Keeps one file of fixed-size records per market, headed by a type code, the trading date, a
 * version and a spare zero. Read and Write both go through Open, which creates the file when
 * needed and starts it afresh when the header does not fit the date in the market table. Write
 * splits its input into runs of one market and appends each run to that market's file. File
 * exceptions are reported and turned into return values here.
 */
#include "datastore/MassDataFile.h"
#include <algorithm>
#include <set>
#include "datastore/DataError.h"
#include "datastore/DataPaths.h"
#include "datastore/DiskBuffer.h"
#include "market/MarketTables.h"

namespace {

const char SOURCE_FILE[] = "MassDataFile";
const WORD KIND_MASS_DATA = 0x0901;     // the OTHER folder of a market

// Copies the date out under the tables lock, so the lock is not held during file work. FALSE
// leaves lDate unchanged.
BOOL FindTradingDate(WORD wMarketType, long& lDate)
{
    CMarketTablesLock lock;
    const MarketTable* pTable = FindMarketTable(MarketTypeOf(wMarketType));
    if (pTable == NULL)
        return FALSE;
    lDate = pTable->m_lDate;
    return TRUE;
}

// The market type is the 16-bit word at byte 4; memcpy reads it without needing an aligned record.
WORD MarketOfRecord(const BYTE* pRecord)
{
    WORD wType;
    memcpy(&wType, pRecord + 4, sizeof(wType));
    return wType;
}

} // namespace

CString CMassDataFile::GetPath(WORD wMarketType)
{
    StockKey key = {};
    key.wMarketType = wMarketType;
    CString strFolder;
    GetLocalDataFilePath(strFolder, &key, KIND_MASS_DATA, DATA_PATH_ORDINARY, "", NULL);
    // An empty folder is passed on as an empty path, which Open refuses; otherwise a bare file
    // name would land in the current directory.
    return strFolder.IsEmpty() ? strFolder : strFolder + "901.MSS";
}

// On TRUE the file has a valid header and holds whole records, but its position is not set for the
// caller, so Read and Write seek first. bForce discards the contents even when the header fits.
BOOL CMassDataFile::Open(CFile& file, WORD wMarketType, BOOL bForce)
{
    long lDate = 0;
    if (!FindTradingDate(wMarketType, lDate))
        return FALSE;
    const CString strPath = GetPath(wMarketType);
    if (strPath.IsEmpty() ||
        !file.Open(strPath, CFile::modeReadWrite | CFile::modeCreate | CFile::modeNoTruncate | CFile::shareDenyNone |
                                CFile::typeBinary))
        return FALSE;
    TRY
    {
        long header[4] = {};
        file.SeekToBegin();
        const UINT nHeader = file.Read(header, sizeof(header));
        if (bForce || nHeader < sizeof(header) || header[0] != TYPE_CODE || header[1] != lDate || header[2] != VERSION)
        {
            // Reached for a new file too, since its header reads short. A changed trading date
            // drops the earlier day's records.
            const long fresh[4] = {TYPE_CODE, lDate, VERSION, 0};
            file.SetLength(0);
            file.SeekToBegin();
            file.Write(fresh, sizeof(fresh));
        }
        else
        {
            // A partial record left by a broken write would shift the
            // records appended after it.
            const ULONGLONG ullData = file.GetLength() - HEADER_SIZE;
            // Data of two and a half records is cut back to two.
            if (ullData % RECORD_SIZE != 0)
                file.SetLength(HEADER_SIZE + ullData / RECORD_SIZE * RECORD_SIZE);
        }
    }
    CATCH(CFileException, e)
    {
        ReportFileException(SOURCE_FILE, __LINE__, e);
        file.Abort();
        return FALSE;
    }
    END_CATCH
    return TRUE;
}

// Returns the number of bytes read, not of records; 0 stands for an empty file as well as a
// failure, with the buffer freed. As it uses Open, reading can create the file or clear an
// outdated one.
int CMassDataFile::Read(CDiskBuffer& records, WORD wMarketType)
{
    records.Free();
    CFile file;
    if (!Open(file, wMarketType, FALSE))
        return 0;
    int nRead = 0;
    TRY
    {
        const ULONGLONG ullLength = file.GetLength();
        const ULONGLONG ullData = ullLength > HEADER_SIZE ? ullLength - HEADER_SIZE : 0;
        const int nSize = (int)(std::min<ULONGLONG>(ullData, MAX_DATA_SIZE) / RECORD_SIZE * RECORD_SIZE);
        if (nSize > 0)
        {
            if (records.Allocate(nSize) == NULL)
                AfxThrowMemoryException();
            file.Seek(HEADER_SIZE, CFile::begin);
            // A short read is rounded down as well, so the buffer ends on a record boundary.
            nRead = (int)file.Read(records.m_pData, (UINT)nSize) / RECORD_SIZE * RECORD_SIZE;
            records.Truncate(nRead);
        }
        file.Close();
    }
    CATCH(CFileException, e)
    {
        ReportFileException(SOURCE_FILE, __LINE__, e);
        // Abort closes the file without throwing, which Close could do again after a failed
        // operation.
        file.Abort();
        nRead = 0;
    }
    AND_CATCH(CMemoryException, e)
    {
        ReportMemoryException(SOURCE_FILE, __LINE__);
        file.Abort();
        nRead = 0;
    }
    END_CATCH
    if (nRead <= 0)
        records.Free();
    return nRead;
}

// Replaces the contents for each market it files, rather than adding to those of an earlier call.
// Empty input counts as written and changes no file.
BOOL CMassDataFile::Write(const void* pRecords, int nCount)
{
    if (pRecords == NULL || nCount <= 0)
        return TRUE;
    const BYTE* p = (const BYTE*)pRecords;
    std::set<WORD> started;
    BOOL bWritten = TRUE;
    int nFirst = 0;
    while (nFirst < nCount)
    {
        // The kinds of a market share its file.
        const WORD wMarket = MarketTypeOf(MarketOfRecord(p + (size_t)RECORD_SIZE * nFirst));
        int nEnd = nFirst + 1;
        while (nEnd < nCount && MarketTypeOf(MarketOfRecord(p + (size_t)RECORD_SIZE * nEnd)) == wMarket)
            nEnd++;
        // TRUE for a market's first run in this call, which makes Open clear the file; later runs
        // append. Records of markets A A B A give three runs: the first clears A's file and writes
        // two, the last adds one more.
        const BOOL bFirstRun = started.insert(wMarket).second;
        long lDate = 0;
        CFile file;
        // Asked before Open, which would also fail without a table; this way the skip is not
        // reported and does not turn the result FALSE.
        if (!FindTradingDate(wMarket, lDate))
        {
            // No market table: the market's records are skipped.
        }
        else if (!Open(file, wMarket, bFirstRun))
        {
            // The other markets' records are still filed; the caller learns
            // that these were not.
            ReportDataError(SOURCE_FILE, __LINE__, "打开成交统计文件失败:" + GetPath(wMarket));
            bWritten = FALSE;
        }
        else
        {
            TRY
            {
                file.SeekToEnd();
                file.Write(p + (size_t)RECORD_SIZE * nFirst, (UINT)(RECORD_SIZE * (nEnd - nFirst)));
                file.Close();
            }
            CATCH(CFileException, e)
            {
                ReportFileException(SOURCE_FILE, __LINE__, e);
                file.Abort();
                // Unlike a failed open, a failed write ends the call: the runs after it are not
                // filed, while those already written stay.
                return FALSE;
            }
            END_CATCH
        }
        nFirst = nEnd;
    }
    return bWritten;
}
