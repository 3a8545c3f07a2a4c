/*
 * Holds the program's single copy of the cost distribution's settings, result and row table, and
 * carries the settings and some display option bits to and from the application profile. The
 * getters hand out the shared objects themselves, so a change made through one is seen by all
 * users at once. Nothing reaches the profile until a save function is called. Settings and result
 * get their defaults on first access, each guarded by its own ready flag.
 */
#include "chart/painter/CostDistribution.h"
#include "base/PublicData.h"
#include "fw/WinApp.h"
#include <string.h>

namespace {

const char COST_SECTION[] = "UserData";
const char COST_ENTRY[] = "MoveCostData";
const char COST_OPTIONS_ENTRY[] = "MoveCostOptions";

CostDistributionSettings s_settings;
bool s_bSettingsReady = false;
CostDistributionResult s_result;
bool s_bResultReady = false;
double s_table[COST_LAYERS][COST_ROWS];

} // namespace

// Clears the whole block first, so the spare fields are 0 too. The day list then runs 5, 10 to 50,
// and both age lists 10, 20 to 100.
void ResetCostDistributionSettings()
{
    memset(&s_settings, 0, sizeof(s_settings));
    s_settings.lMode = COST_MODE_TRIANGLE;
    for (int j = 0; j < COST_LIST_SIZE; ++j)
    {
        s_settings.alDays[j] = 5 * (j + 1);
        s_settings.alListA[j] = 10 * (j + 1);
        s_settings.alListB[j] = 10 * (j + 1);
    }
    s_settings.lCountA = COST_LIST_SIZE;
    s_settings.lCountB = COST_LIST_SIZE;
    s_bSettingsReady = true;
}

CostDistributionSettings& GetCostDistributionSettings()
{
    if (!s_bSettingsReady)
        ResetCostDistributionSettings();
    return s_settings;
}

int LoadCostDistributionSettings()
{
    CWinApp* pApp = AfxGetApp();
    if (pApp == NULL)
        return 0;
    BYTE* pData = NULL;
    UINT nBytes = 0;
    const BOOL bRead = pApp->GetProfileBinary(COST_SECTION, COST_ENTRY, &pData, &nBytes);
    // Only a whole block is taken: a shorter or longer value is not ours.
    const bool bTaken = bRead && pData != NULL && nBytes == sizeof(CostDistributionSettings);
    if (bTaken)
    {
        // Called for its side effect: it sets the ready flag. Without it the first later access
        // would write the defaults over the block just loaded.
        GetCostDistributionSettings();
        memcpy(&s_settings, pData, sizeof(s_settings));
    }
    // GetProfileBinary allocates the buffer and leaves it to the caller, so it is freed on every
    // path, also when the size was wrong; deleting NULL does nothing.
    delete[] pData;
    return bTaken ? 1 : 0;
}

int SaveCostDistributionSettings()
{
    CWinApp* pApp = AfxGetApp();
    if (pApp == NULL)
        return 0;
    CostDistributionSettings& settings = GetCostDistributionSettings();
    return pApp->WriteProfileBinary(COST_SECTION, COST_ENTRY, reinterpret_cast<LPBYTE>(&settings),
                                    (UINT)sizeof(settings))
               ? 1
               : 0;
}

int LoadCostDistributionOptions()
{
    CWinApp* pApp = AfxGetApp();
    if (pApp == NULL || pApp->m_pszProfileName == NULL)
        return 0;
    // -1 (all bits) is never written: it marks a missing value.
    const UINT nStored = pApp->GetProfileInt(COST_SECTION, COST_OPTIONS_ENTRY, -1);
    if (nStored == (UINT)-1)
        return 0;
    CPublicData* pSettings = GetDisplaySettings();
    const DWORD dwOptions = pSettings->GetDisplayOptions();
    // Only the bits in COST_OPTIONS_KEPT are exchanged; all other display options keep their
    // present state.
    pSettings->SetDisplayOptions((dwOptions & ~COST_OPTIONS_KEPT) | ((DWORD)nStored & COST_OPTIONS_KEPT));
    return 1;
}

int SaveCostDistributionOptions()
{
    CWinApp* pApp = AfxGetApp();
    if (pApp == NULL || pApp->m_pszProfileName == NULL)
        return 0;
    // The mask is 0x3E00000, so the stored value can never be the -1 that loading takes for a
    // missing one.
    const DWORD dwKept = GetDisplaySettings()->GetDisplayOptions() & COST_OPTIONS_KEPT;
    return pApp->WriteProfileInt(COST_SECTION, COST_OPTIONS_ENTRY, (int)dwKept) ? 1 : 0;
}

// Until a computation fills it, the result has cValid 0, a window of 500 days and a largest row of
// 1.
CostDistributionResult& GetCostDistributionResult()
{
    if (!s_bResultReady)
    {
        memset(&s_result, 0, sizeof(s_result));
        s_result.lOne = 1;
        s_result.lDayCount = COST_DEFAULT_DAYS;
        s_result.dMaxRow = 1.0;
        s_bResultReady = true;
    }
    return s_result;
}

// Indexed as [layer][row]. Fetching the table does not clear it: old sums stay until
// ClearCostDistributionTable is called.
double (*GetCostDistributionTable())[COST_ROWS]
{
    return s_table;
}

void ClearCostDistributionTable()
{
    memset(s_table, 0, sizeof(s_table));
}
