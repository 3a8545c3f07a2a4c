// Writing what the data download receives: K-line records into the local
// bar files (replaced, or merged by date), and whole files into the
// download folder under a plain name. One answer is written at a time;
// nothing of it is kept after its write.
#pragma once
#include "fw/afx.h"
#include "base/StockKey.h"

#include <vector>

// Merges received 40-byte records into stored ones by their int32 date
// (both ascending). FALSE (merged left empty) when either is empty, or the
// first received date is after the last one. Stored records dated inside
// the received range are replaced by the received block; the others keep
// their order.
BOOL MergeDayRecords(const BYTE* pStored, int nStoredCount, const BYTE* pReceived, int nReceivedCount,
                     std::vector<BYTE>& merged);

enum DownloadStoreResult
{
    DOWNLOAD_STORED,
    DOWNLOAD_NOT_STORED,       // empty data, a period of no bar file, or the file cannot be written
    DOWNLOAD_MERGE_REFUSED,    // the stored file stays as it was
    DOWNLOAD_NAME_REFUSED,     // a file name that is no plain name (run-log line)
};

// Period codes of the downloadable kinds and of the history trend.
enum
{
    DOWNLOAD_PERIOD_DAY = 16,
    DOWNLOAD_PERIOD_5MIN = 48,
    DOWNLOAD_PERIOD_1MIN = 192,
    DOWNLOAD_PERIOD_TREND = 772,
};

// Stores whole 40-byte records of one stock (a torn tail is left out) in
// the after-hours data file of its period: bReplace writes them over the
// file; otherwise they are merged into it (a missing file, or one that is
// empty or not whole records, is replaced). The history trend is accepted
// with bReplace only. strPath receives the file's path.
DownloadStoreResult StoreDownloadedBars(const StockKey& key, long lPeriod, BOOL bReplace, const BYTE* pData,
                                        int nLength, CString& strPath);

// Writes a whole file under the folder (ending in '\') with the server's
// name when it is a plain file name; strPath receives the path.
DownloadStoreResult StoreDownloadedFile(const CString& strFolder, const CString& strName, const BYTE* pData,
                                        int nLength, CString& strPath);

// The minute stamp of a local time: "%02d%02d%02d%02d%02d" of the year
// field (the last digit before 2000, the last two digits plus 10 from
// 2000), month, day, hour and minute; 2008-03-05 14:30 gives 1803051430.
// 0 for a time that cannot be converted: one outside 1990-01-01 to
// 2011-12-31 (from 2012 on the stamps no longer fit 32 bits, and a later
// century would repeat the year fields).
long DateToMinuteStamp(const SYSTEMTIME& time);
// The first and the last day a minute stamp can express.
enum
{
    MINUTE_STAMP_FIRST_YEAR = 1990,
    MINUTE_STAMP_LAST_YEAR = 2011,
};
SYSTEMTIME FirstMinuteStampDay();
SYSTEMTIME LastMinuteStampDay();
