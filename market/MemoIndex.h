// The memo index of a security: Memo\<code>\<code>.idx, records of 335
// bytes back to back, no header. The record fields belong to the memo book.
#pragma once
#include "fw/afx.h"
#include "fw/afxcoll.h"
#include "base/StockKey.h"

enum
{
    MEMO_INDEX_RECORD_SIZE = 335,
    // A user's memos of one security are never this many: a longer index
    // is damaged (it is set aside unread, the user told).
    MEMO_INDEX_MAX_RECORDS = 65536,
};

// The memo folder's index file of a code.
CString GetMemoIndexPath(LPCSTR lpszCode);

// Fills the array with new 335-byte blocks (new BYTE[]), one per whole
// record of the file; returns the number of records. A NULL key or an empty
// code returns 0 and leaves the array untouched; otherwise the blocks the
// array held are freed first. A missing file leaves the array empty; so
// does a damaged one (longer than MEMO_INDEX_MAX_RECORDS records), which is
// set aside as <file>.bad and reported (ReportDamagedFile), and one that
// the memory cannot hold (reported in the run log).
int LoadMemoIndex(const StockKey* pKey, CPtrArray& arrRecords);
// The same from the file's bytes in memory: one new block per whole record
// (the rest ignored); the number of records. Throws std::bad_alloc (the
// array then holds the blocks made so far).
int SplitMemoIndexRecords(const BYTE* pData, size_t nSize, CPtrArray& arrRecords);
// What a memo index was last read from: the file, whether it was there,
// its length and last write.
struct MemoIndexStamp
{
    CString strPath;
    BOOL bExists = FALSE;
    ULONGLONG nSize = 0;
    FILETIME ftWrite = {0, 0};
};
// The stamp of the security's index as it is now; an empty one (no path)
// for no key or an empty code.
MemoIndexStamp CurrentMemoIndexStamp(const StockKey* pKey);
// Whether two stamps tell of the same index as it was (an empty stamp tells
// of none).
BOOL IsSameMemoIndexStamp(const MemoIndexStamp& a, const MemoIndexStamp& b);
// LoadMemoIndex only when the security's index is not the one the stamp
// tells of (another security, or the file written since; an empty stamp
// tells of none): a recalculation over an unchanged index reads no file.
// The stamp then tells of the index read. TRUE when the file was read.
BOOL RefreshMemoIndex(const StockKey* pKey, CPtrArray& arrRecords, MemoIndexStamp& stamp);
// Frees the blocks of the array and empties it.
void FreeMemoIndex(CPtrArray& arrRecords);
