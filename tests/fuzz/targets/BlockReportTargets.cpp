// The hot block report's outside input: the quote snapshot answer (0x0202)
// taken into the members' snapshot map, and the report's saved file
// (BlockReport.dat) read into its cache, written again and read back.
#include "FuzzHelpers.h"
#include "grid/analysis/BlockReportCache.h"
#include "calc/BlockSnapshotMap.h"
#include "grid/analysis/ReportRowCells.h"
#include <stdio.h>
#include <string.h>

using namespace fuzz;

namespace {

// One record takes 24 bytes: 2 for the market type, 6 for the code and 4 for each of the four
// values. A shorter code is filled up with zeros; one of six characters has no terminator.
Bytes Record(WORD wMarket, const char* pszCode, long nOpen, long nNewest, DWORD dwVolume, float fAmount)
{
    Bytes b;
    Add(b, wMarket);
    char szCode[6] = {};
    memcpy(szCode, pszCode, strlen(pszCode) < 6 ? strlen(pszCode) : 6);
    b.insert(b.end(), szCode, szCode + 6);
    Add(b, (int)nOpen);
    Add(b, (int)nNewest);
    Add(b, dwVolume);
    Add(b, fAmount);
    return b;
}

// The head is 28 bytes, with the answer's number at 0 and the stated size of the area at 24. The
// size is passed apart from the area so that a seed can state one that does not match.
Bytes Answer(const Bytes& area, DWORD dwStated)
{
    Bytes b(28, 0);
    PutAt(b, 0, (WORD)0x0202);
    PutAt(b, 24, dwStated);
    Add(b, area);
    return b;
}

void SnapshotSeeds(std::vector<Bytes>& seeds)
{
    Bytes area = Record(0x1101, "990001", 100, 110, 120000, 1.5e6f);
    Add(area, Record(0x1201, "390003", 100, 95, 3000, 2.5e4f));
    // The first record's code again under another market type, so the code alone does not tell the
    // two apart.
    Add(area, Record(0x1201, "990001", 100, 200, 1, 1.0f));
    seeds.push_back(Answer(area, (DWORD)area.size()));
    Bytes ragged = area;
    // Of 72 bytes 62 stay: two whole records and 14 bytes of the third, while the head still
    // states 72.
    ragged.resize(area.size() - 10);
    seeds.push_back(Answer(ragged, (DWORD)area.size()));
    seeds.push_back(Answer(area, 0xFFFFFFFFu));
}

void RunSnapshot(const BYTE* pData, size_t nSize)
{
    BlockSnapshotMap map;
    CString strLog;
    const int n = map.CopyFromAnswer(pData, nSize, &strLog);
    if (n > 0)
    {
        // A count above zero means a record was taken, so there is a key to copy right behind the
        // head.
        StockKey key;
        memcpy(&key, pData + 28, sizeof(key));
        map.Find(key);
    }
}

Bytes Cache(int nReserved, int nRows, bool bCells)
{
    BlockReportCache cache;
    cache.Stamp(20260115, 93000);
    for (int i = 0; i < nReserved; i++)
        cache.m_reserved.Add(7 + i);
    ReportRowCells cells;
    cells.SetText(11364, "2.50", "", FALSE);
    cells.SetText(11371, "模拟股份001", "", TRUE);
    cells.SetText(11367, "1.25", "亿", FALSE);
    for (int i = 0; i < nRows; i++)
    {
        LongNameStockEntry entry;
        entry.m_key.wMarketType = 0x1400;
        char szCode[8];
        sprintf(szCode, "BK%04d", i + 1);
        memcpy(entry.m_key.szCode, szCode, 6);
        entry.SetLongName(i == 0 ? "模拟行业板块" : "地区板块");
        // Copied by count because a string copy would end at the first zero: this way the X behind
        // the terminator gets into the field too.
        memcpy(entry.m_szPinyin, "MNHYBK\0\0X", 9);
        cache.Update(&entry, bCells ? &cells : NULL);
    }
    CByteArray out;
    cache.StoreTo(out);
    cache.ClearRows();
    return Bytes(out.GetData(), out.GetData() + out.GetSize());
}

void ReportFileSeeds(std::vector<Bytes>& seeds)
{
    seeds.push_back(Cache(0, 3, true));
    seeds.push_back(Cache(2, 1, false));
    Bytes cut = Cache(0, 2, true);
    cut.resize(cut.size() - 5);
    seeds.push_back(cut);
}

void RunReportFile(const BYTE* pData, size_t nSize)
{
    BlockReportCache cache;
    if (cache.LoadFrom(pData, nSize))
    {
        CByteArray again;
        cache.StoreTo(again);
        // A fresh cache, so that nothing left from the first load can help the written bytes to be
        // read.
        BlockReportCache second;
        second.LoadFrom(again.GetData(), (size_t)again.GetSize());
    }
}

} // namespace

FUZZ_TARGET(blocksnapshot, "answer.blocksnapshot", "answer", SnapshotSeeds, RunSnapshot, NULL, NULL);
FUZZ_TARGET(blockreport, "file.blockreport", "file", ReportFileSeeds, RunReportFile, NULL, NULL);
