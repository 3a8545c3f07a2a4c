// Real-time commentary answers (0x0A08) as the commentary window reads
// them: entries walked by their text lengths within the answer, in any
// length and with any counts.
#include "FuzzHelpers.h"
#include "info/popups/KqFloatWnd.h"
#include <string.h>

using namespace fuzz;

namespace {

void RealtimeSeeds(std::vector<Bytes>& seeds)
{
    Bytes b(20, 0);
    b[0] = 0x08;
    b[1] = 0x0A;
    b[16] = 7;
    b[18] = 2;
    Bytes first(76, 0);
    memcpy(&first[8], "summary", 7);
    first[72] = 1;
    first.push_back(0);
    Bytes second(76, 0);
    second[74] = 5;
    second.insert(second.end(), {'t', 'e', 'x', 't', 0});
    b.insert(b.end(), first.begin(), first.end());
    b.insert(b.end(), second.begin(), second.end());
    seeds.push_back(b);
}

void RunRealtime(const BYTE* pData, size_t nSize)
{
    Bytes packet(pData, pData + nSize);
    WORD wCategory = 0;
    std::vector<RealtimeItemData*> rows;
    const int nCount = CKqFloatWnd::ReadRealtimeEntries(packet.data(), (int)packet.size(), wCategory, rows);
    // Rows only for a whole answer, one per entry; each entry takes 76 bytes at least.
    if ((nCount <= 0 && !rows.empty()) || (nCount > 0 && (int)rows.size() != nCount) ||
        (long long)rows.size() * 76 > (long long)nSize)
        abort();
    for (RealtimeItemData* pRow : rows)
    {
        if (pRow->RowText().GetLength() > 200 + 65536)
            abort();
        delete pRow;
    }
}

} // namespace

FUZZ_TARGET(realtimeinfo, "answer.realtimeinfo", "answer", RealtimeSeeds, RunRealtime, NULL, NULL);
