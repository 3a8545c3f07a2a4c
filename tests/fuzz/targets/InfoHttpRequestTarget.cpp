// Information request records of stock keys turned into the entries of an
// HTTP request: any bytes, any length, any count at 16; every entry's code
// found again.
#include "FuzzHelpers.h"
#include "pages/InfoHttpRequest.h"
#include <vector>

using namespace fuzz;

namespace {

void StockCodeSeeds(std::vector<Bytes>& seeds)
{
    Bytes b(20, 0);
    PutAt(b, 0, (WORD)0x0012);
    PutAt(b, 16, (WORD)3);
    for (const char* psz : {"600000", "1a0001", "abc\0\0\0"})
    {
        Add(b, (WORD)0x1101);
        b.insert(b.end(), psz, psz + 6);
    }
    seeds.push_back(b);
    PutAt(b, 16, (WORD)0xFFFF);
    seeds.push_back(b);
    seeds.push_back(Bytes(b.begin(), b.begin() + 19));
}

void RunStockCodes(const BYTE* pData, size_t nSize)
{
    CInfoHttpRequest request;
    const int nLength = (int)nSize;
    const int nAdded = AddStockCodeParameters(&request, "http://127.0.0.1/info/Info.dll?PimInfoCommand&", pData, nLength);
    if (nAdded != (int)request.m_entries.size() || (nAdded > 0 && nAdded > (nLength - 20) / 8))
        abort();
    for (const InfoDownloadEntry& entry : request.m_entries)
    {
        InfoDownloadEntry found;
        if (entry.strTitle.IsEmpty() || entry.strTitle.GetLength() > 6 ||
            !request.FindStockInInfoAnswer(entry.strTitle, &found) || found.strAddress != entry.strAddress)
            abort();
    }
}

} // namespace

FUZZ_TARGET(stockcodes, "packet.stockcodes", "packet", StockCodeSeeds, RunStockCodes, NULL, NULL);
