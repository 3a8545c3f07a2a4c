// The history-recall window's placement as the profile keeps it: 88 letters,
// each byte of the WINDOWPLACEMENT as 'A' + low nibble, 'A' + high nibble.
#include "FuzzHelpers.h"
#include "chart/history/HisMainWnd.h"

using namespace fuzz;

namespace {

void PlacementSeeds(std::vector<Bytes>& seeds)
{
    WINDOWPLACEMENT placement;
    memset(&placement, 0, sizeof(placement));
    placement.length = sizeof(placement);
    placement.showCmd = SW_SHOWNORMAL;
    placement.rcNormalPosition = {50, 60, 750, 580};
    const CString strText = CHisMainWnd::EncodePlacement(placement);
    seeds.push_back(FromText((LPCSTR)strText));
    seeds.push_back(FromText((LPCSTR)strText.Left(40)));
    seeds.push_back(FromText("ZZZZ"));
    seeds.push_back(Bytes());
}

void RunPlacement(const BYTE* pData, size_t nSize)
{
    const std::string strText((const char*)pData, nSize);
    WINDOWPLACEMENT placement;
    memset(&placement, 0, sizeof(placement));
    if (CHisMainWnd::DecodePlacement(strText.c_str(), placement))
    {
        // What was read writes back to the same letters.
        const CString strAgain = CHisMainWnd::EncodePlacement(placement);
        if (strAgain.GetLength() != HISTORY_PLACEMENT_LETTERS)
            abort();
    }
}

} // namespace

FUZZ_TARGET(historyplacement, "ini.historyplace", "ini", PlacementSeeds, RunPlacement, NULL, NULL);
