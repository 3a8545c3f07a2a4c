// The pushed information index (0x1103) as the information DLL's GetOutData
// kind 257 reads it: exactly the bytes given, grouped by minute, every
// group handed to a sink that copies it.
#include "FuzzHelpers.h"
#include "InfoPushReader.h"
#include "base/InfoConfig.h"

using namespace fuzz;

namespace {

Bytes Record(long lDate, long lTime, const char* pszTitle)
{
    InfoIndexRecord r = {};
    r.lDate = lDate;
    r.lSecondId = lTime;
    strncpy(r.szTitle, pszTitle, sizeof(r.szTitle));
    return Bytes((const BYTE*)&r, (const BYTE*)&r + sizeof(r));
}

Bytes Push(const std::vector<Bytes>& records, short nCount)
{
    Bytes b(20, 0);
    PutAt(b, 0, (WORD)0x1103);
    PutAt(b, 8, (WORD)0x1101);
    memcpy(&b[10], "600000", 6);
    PutAt(b, 16, nCount);
    for (const Bytes& r : records)
        Add(b, r);
    return b;
}

void InfoPushSeeds(std::vector<Bytes>& seeds)
{
    const std::vector<Bytes> day = {Record(20240305, 100000, "a"), Record(20240305, 110500, "b"),
                                    Record(20240305, 100000, "c"), Record(20240305, 110530, "d")};
    seeds.push_back(Push(day, 4));
    seeds.push_back(Push(day, 5));                       // claims one more than it holds
    seeds.push_back(Push({}, 0));
    seeds.push_back(Push({Record(20240230, 100000, "x")}, 1));
    seeds.push_back(Push({Record(20240305, 246000, "x")}, 1));
    Bytes cut = Push(day, 4);
    cut.resize(cut.size() - 1);
    seeds.push_back(cut);
}

int __cdecl Take(void* pContext, long, int, const InfoIndexRecord* pItems, int nItems)
{
    // Touch every byte handed over, as a caller copying them would.
    unsigned& nSum = *static_cast<unsigned*>(pContext);
    const BYTE* p = reinterpret_cast<const BYTE*>(pItems);
    for (size_t i = 0; i < (size_t)nItems * sizeof(InfoIndexRecord); ++i)
        nSum += p[i];
    return 1;
}

void RunInfoPush(const BYTE* pData, size_t nSize)
{
    CInfoPushReader reader;
    if (!reader.Read(pData, (int)std::min<size_t>(nSize, 0x7FFFFFFF)))
        return;
    unsigned nSum = 0;
    InfoPushSink sink = {&nSum, Take};
    reader.HandTo(&sink);
}

} // namespace

FUZZ_TARGET(infopush, "answer.infopush", "answer", InfoPushSeeds, RunInfoPush, NULL, NULL);
