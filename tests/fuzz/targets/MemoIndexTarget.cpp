// The K-line page's reader of a security's memo index (Memo\<code>\<code>.idx):
// a file of any length and bytes; every record it gives is whole. Every
// input is split from memory; the inputs of the disk road also go through
// the file (written, then read by the page's loader).
#include "FuzzHelpers.h"
#include "base/SysPath.h"
#include "market/MemoIndex.h"
#include "support/TestFiles.h"
#include <string>

using namespace fuzz;

namespace {

const char kCode[] = "F0MEMO";

void MemoIndexSeeds(std::vector<Bytes>& seeds)
{
    for (int nRecords : {0, 1, 3})
    {
        Bytes b((size_t)nRecords * MEMO_INDEX_RECORD_SIZE, 0);
        for (size_t i = 0; i < b.size(); i++)
            b[i] = (BYTE)(i * 7 + i / MEMO_INDEX_RECORD_SIZE);
        if (nRecords == 3)
            b.resize(b.size() + 100, 'z');   // a part of a record at the end
        seeds.push_back(b);
    }
}

void MemoIndexSetUp()
{
    MakeDir(GetSysPath(SYSPATH_MEMO) + kCode, TRUE);
}

void MemoIndexTearDown()
{
    DeleteFolderTree(GetSysPath(SYSPATH_MEMO) + kCode);
}

// One block per whole record, every byte as the file has it.
void CheckRecords(const CPtrArray& records, int nRecords, const BYTE* pData, size_t nSize)
{
    if (nRecords != (int)(nSize / MEMO_INDEX_RECORD_SIZE) || records.GetSize() != nRecords)
        abort();
    for (INT_PTR i = 0; i < records.GetSize(); i++)
        if (memcmp(records[i], pData + (size_t)i * MEMO_INDEX_RECORD_SIZE, MEMO_INDEX_RECORD_SIZE) != 0)
            abort();
}

void RunMemoIndex(const BYTE* pData, size_t nSize)
{
    CPtrArray records;
    CheckRecords(records, SplitMemoIndexRecords(pData, nSize, records), pData, nSize);
    FreeMemoIndex(records);
    if (!AlsoThroughDisk(pData, nSize))
        return;
    const CString strPath = GetMemoIndexPath(kCode);
    testsupport::WriteWholeFile((LPCSTR)strPath, pData, nSize);
    StockKey key = {};
    key.wMarketType = 0x1101;
    SetStockCode(key, kCode);
    CheckRecords(records, LoadMemoIndex(&key, records), pData, nSize);
    FreeMemoIndex(records);
}

} // namespace

FUZZ_TARGET(memoindex, "memo.index", "memo", MemoIndexSeeds, RunMemoIndex, MemoIndexSetUp, MemoIndexTearDown);
