// The performance data block of the process list read from memory: the
// object, its counter definitions and its instances held to the size.
#include "FuzzHelpers.h"
#include "base/PerfProcessData.h"
#include "base/processes/PerfBlock.h"

using namespace fuzz;

namespace {

void PerfSeeds(std::vector<Bytes>& seeds)
{
    seeds.push_back(perftest::PerfBlock({{L"Idle", 0}, {L"System", 4}, {L"client", 1234}, {L"_Total", 0}}));
    seeds.push_back(perftest::PerfBlock({}));
    seeds.push_back(perftest::PerfBlock({{L"a", 1}}));
}

void RunPerf(const BYTE* pData, size_t nSize)
{
    std::vector<std::pair<DWORD, std::string>> processes;
    ReadPerfProcesses(pData, nSize, perftest::ID_INDEX, processes);
    CString strObject;
    DWORD dwId = 0;
    FindPerfProcessIndexes((const char*)pData, nSize, strObject, dwId);
}

} // namespace

FUZZ_TARGET(perfprocess, "file.perfprocess", "file", PerfSeeds, RunPerf, NULL, NULL);
