// BlockReportCache: the rows of the hot block report's last calculation,
// by the code of each block's index entry, with the date and time they were
// saved; written to and read from Setting\BlockReport.dat:
//   int32 1001, date yyyymmdd, time hhmmss, reserved 1, reserved 2,
//   int32 n and n reserved int32 values, int32 row count, then per row
//   uint16 market type, code, full name, 16 initials bytes (archive
//   strings), int32 cell count and per cell int32 column id, uint8
//   text-only flag, text and unit (archive strings).
// Archive strings: a length byte below 255, else 0xFF and a 16-bit length
// below 0xFFFE, else 0xFF 0xFFFF and a 32-bit length; the bytes follow.
// A file is read within its bytes and taken only when it is whole.
#pragma once
#include "fw/afx.h"
#include "fw/afxtempl.h"
#include "grid/analysis/BlockRowRecord.h"

class CGridReportAnalysisBase;
class StockEntry;

enum
{
    BLOCK_REPORT_MAGIC = 1001,
    // A file of the cache holds far fewer bytes; a longer one is damaged.
    BLOCK_REPORT_FILE_LIMIT = 16 * 1024 * 1024,
};

class BlockReportCache
{
public:
    explicit BlockReportCache(CGridReportAnalysisBase* pOwner = NULL);
    ~BlockReportCache();

    // The entry's row gets the cells (a new row copies the entry); 0 when
    // the entry is null.
    int Update(const StockEntry* pEntry, ReportRowCells* pCells);
    BlockRowRecord* Find(const StockEntry* pEntry) const;
    void ClearRows();
    int GetRowCount() const { return (int)m_rows.GetCount(); }

    // Magic 1001, reserved 2 not negative, not expired after an hour and
    // at least one row.
    int IsFresh() const;
    int IsFreshAt(long nToday, long nNow) const;
    // 1 when the saved date is not today, or when the hhmm difference of
    // the saved time and now reaches the hhmm form of the minutes.
    int IsExpired(int nMinutes) const;
    int IsExpiredAt(int nMinutes, long nToday, long nNow) const;

    // Marks the cache as saved now (magic, date, time, reserved 0).
    void Stamp(long nToday, long nNow);
    // 0 for a null path or a file that cannot be made.
    int Save(LPCSTR lpszPath);
    // 0 for a null path, a missing file, or a damaged or truncated one:
    // then the rows are empty and the cache is stale. 1 when read whole.
    int Load(LPCSTR lpszPath);
    // The same over bytes (the fuzz target's road).
    int LoadFrom(const BYTE* pData, size_t nLength);
    // The bytes Save writes.
    void StoreTo(CByteArray& out);

    long m_nMagic;
    long m_nDate;
    long m_nTime;
    long m_nReserved1;
    long m_nReserved2;
    CArray<long, long> m_reserved;

private:
    BlockReportCache(const BlockReportCache&) = delete;
    BlockReportCache& operator=(const BlockReportCache&) = delete;

    static CString CodeOf(const StockEntry* pEntry);
    ReportRowCells* OwnerCellsOf(const char* pszFullName);

    CMapStringToPtr m_rows;            // BlockRowRecord*, owned
    CGridReportAnalysisBase* m_pOwner;
};
