// Answers of the detail tables: the ticks the price distribution takes
// (0x0601), the daily-bar answers (0x0402) and the index minutes (0x0605),
// each read as the table reads it: the count checked against the bytes,
// then the records built, merged and sorted.
#include "FuzzHelpers.h"
#include "grid/detail/DetailAnswerRecords.h"
#include "grid/detail/IndexMinuteList.h"
#include "grid/detail/SpreadRows.h"
#include "grid/detail/TechBarList.h"

using namespace fuzz;

namespace {

// The seed functions lay out answers by hand, and each run function passes its input through a
// counted-record check before a table sees it, so a count that fails the check ends the run. This
// builds the head of the first two kinds: the type in bytes 0 and 1, zeros up to byte 16, then a
// 4-byte count, which puts the first record at byte 20.
Bytes Head(WORD wType, long lCount)
{
    Bytes b;
    Add(b, wType);
    b.resize(16, 0);
    Add(b, lCount);
    return b;
}

// ------------------------------------------------- ticks into the price distribution

void SpreadSeeds(std::vector<Bytes>& seeds)
{
    Bytes b = Head(0x0601, 3);
    const long prices[] = {1002, 1000, 1001};
    // Each tick takes 2+2+4+4+4+4+4 = 24 bytes, so the seed is 20 + 72 = 92 bytes long.
    for (int i = 0; i < 3; ++i)
    {
        Add(b, (short)(i * 100));
        Add(b, (short)0);
        Add(b, prices[i]);
        Add(b, (DWORD)(100 * (i + 1)));
        Add(b, prices[i] - 1);
        Add(b, prices[i] + 1);
        Add(b, (long)0);
    }
    seeds.push_back(b);
    Bytes over = b;
    // The count now claims four ticks, 116 bytes with the head, while only 92 are there.
    PutAt(over, 16, (long)4);
    seeds.push_back(over);
}

void RunSpread(const BYTE* pData, size_t nSize)
{
    DetailAnswerRecords records;
    if (!GetCountedRecords(pData, (long)nSize, DETAIL_TICK_SIZE, records))
        return;
    CSpreadRows rows;
    // The flag follows the input's length, so adding or dropping one byte reaches the other value.
    rows.AddTicks(records.pFirst, records.nCount, nSize % 2 == 0, 240);
    rows.SortByColumn(11067, TRUE);
    // Byte 20 is the first one after the count; the size test keeps the read inside the input.
    SpreadQuote quote = {nSize > 24 ? (long)pData[20] : 0, (DWORD)nSize * 1000u, 1, 2};
    rows.AddQuote(quote, FALSE);
    double dShare;
    long lMaximum;
    for (int i = 0; i < rows.GetCount(); ++i)
        rows.GetShare(i, dShare);
    rows.GetBarMaximum(100, lMaximum);
}

// ------------------------------------------------- daily bars

void BarSeeds(std::vector<Bytes>& seeds)
{
    Bytes b = Head(0x0402, 6);
    // A bar takes 4 + 5*4 + 4 + 4 = 32 bytes.
    for (int i = 0; i < 6; ++i)
    {
        Add(b, (DWORD)(20240102 + i));
        for (long v : {1000L + i, 1010L + i, 990L + i, 1005L + i, 0L})
            Add(b, v);
        Add(b, (DWORD)(500 + i));
        Add(b, (long)0);
    }
    seeds.push_back(b);
}

void RunBars(const BYTE* pData, size_t nSize)
{
    DetailAnswerRecords records;
    if (!GetCountedRecords(pData, (long)nSize, DETAIL_BAR_SIZE, records))
        return;
    CTechBarList list;
    // The same records go in three times: whole, their first half again once row 0 is kept, and
    // whole with a period. The later merges thus meet bars that were merged before.
    list.Merge(records.pFirst, records.nCount, NULL);
    list.SetKeptRow(0);
    list.Merge(records.pFirst, records.nCount / 2, NULL);
    PeriodRequest period;
    memset(&period, 0, sizeof(period));
    period.wMultiplier = 5;
    period.wPeriodCode = 16;
    list.Merge(records.pFirst, records.nCount, &period);
    list.SortByColumn(11021, FALSE);
    // The second argument sweeps 0 to 10 as the rows go by.
    for (int i = 0; i < list.GetCount(); ++i)
        CTechBarList::FormatDate(list.GetBar(i)->bar.dwTime, i % 11);
}

// ------------------------------------------------- index minutes

void MinuteSeeds(std::vector<Bytes>& seeds)
{
    Bytes b;
    Add(b, (WORD)0x0605);
    b.resize(16, 0);
    // The count is a short here, and the short after it fills bytes 18 and 19, so records still
    // start at byte 20.
    Add(b, (short)7);
    Add(b, (short)0);
    for (int i = 0; i < 7; ++i)
    {
        Add(b, (long)(300000 + i));
        // The fourth record holds zero between 3000 and 5000.
        Add(b, (DWORD)(i == 3 ? 0 : 1000 * (i + 1)));
        Add(b, (float)(10.5f * (i + 1)));
        Add(b, (short)i);
        Add(b, (short)(7 - i));
    }
    seeds.push_back(b);
}

void RunMinutes(const BYTE* pData, size_t nSize)
{
    DetailAnswerRecords records;
    if (!GetShortCountedRecords(pData, (long)nSize, DETAIL_INDEX_MINUTE_SIZE, records))
        return;
    // Each step gets a list of its own, built from the same records.
    for (int nStep : {1, 5})
    {
        CIndexMinuteList list(nStep);
        list.Build(records.pFirst, records.nCount);
        for (int i = 0; i < list.GetCount(); ++i)
            list.ResolveValue(i, 300000);
        list.SortByColumn(11047, TRUE, 300000);
        // The first field stays within 0 to 299: an input of 132 bytes gives 132, one of 310 gives
        // 10.
        list.TakePush({(short)(nSize % 300), 1, (DWORD)nSize, 1.0f, 0, 0});
    }
}

} // namespace

FUZZ_TARGET(spreadticks, "answer.spreadticks", "answer", SpreadSeeds, RunSpread, NULL, NULL);
FUZZ_TARGET(detailbars, "answer.detailbars", "answer", BarSeeds, RunBars, NULL, NULL);
FUZZ_TARGET(indexminutes, "answer.indexminutes", "answer", MinuteSeeds, RunMinutes, NULL, NULL);
