// A local file of information records as the information records dialog
// reads it: its form by length (520-byte favourites, 256-byte items, items
// after a 16-byte header) and each record's row text.
#include "FuzzEngine.h"
#include "FuzzHelpers.h"
#include "info/popups/DlgInfoManage.h"
#include <string.h>

using namespace fuzz;

namespace {

void RecordSeeds(std::vector<Bytes>& seeds)
{
    Bytes items(16 + 512, 0);
    const long lDate = 20240105, lTime = 93000;
    memcpy(&items[16 + 3], &lDate, 4);
    memcpy(&items[16 + 7], &lTime, 4);
    memcpy(&items[16 + 11], "title", 5);
    seeds.push_back(items);
    Bytes favourites(520, 'x');
    seeds.push_back(favourites);
    Bytes plain(256, 0xFF);
    seeds.push_back(plain);
}

void RunRecords(const BYTE* pData, size_t nSize)
{
    int nRecordSize = 0;
    std::vector<BYTE> header;
    std::vector<std::vector<BYTE>> records;
    if (!CDlgInfoManage::SplitRecordFile(pData, nSize, nRecordSize, header, records))
        return;
    volatile int nSum = nRecordSize + (int)header.size();
    for (const std::vector<BYTE>& record : records)
        nSum = nSum + CDlgInfoManage::FormatRow(*(const InfoItem*)record.data()).GetLength();
}

} // namespace

FUZZ_TARGET(inforecords, "file.inforecords", "file", RecordSeeds, RunRecords, NULL, NULL);
