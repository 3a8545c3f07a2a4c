/*
 * Frees the program-wide market data in a fixed order and then calls the registered releasers, the
 * newest first. AddProgramDataReleaser ignores NULL and repeats.
 */
#include "datastore/ProgramData.h"
#include "datastore/ExRightsMap.h"
#include "datastore/FinanceMap.h"
#include "datastore/KqDisk.h"
#include "market/MarketTables.h"
#include <vector>

namespace {

std::vector<ProgramDataReleaser>& Releasers()
{
    // Made on first use, so a releaser can be added even while other globals are still being
    // constructed.
    static std::vector<ProgramDataReleaser> s_releasers;
    return s_releasers;
}

} // namespace

void AddProgramDataReleaser(ProgramDataReleaser pfnRelease)
{
    if (pfnRelease == NULL)
        return;
    std::vector<ProgramDataReleaser>& releasers = Releasers();
    for (ProgramDataReleaser pfn : releasers)
    {
        if (pfn == pfnRelease)
            return;
    }
    releasers.push_back(pfnRelease);
}

void ReleaseProgramData()
{
    FreeMarketTables();
    ReleaseKqDisk();
    FreeFinanceData(TRUE);
    FreeExRightsData(TRUE);
    std::vector<ProgramDataReleaser>& releasers = Releasers();
    // The entries stay registered after the run.
    for (size_t i = releasers.size(); i > 0; i--)
        releasers[i - 1]();
}
