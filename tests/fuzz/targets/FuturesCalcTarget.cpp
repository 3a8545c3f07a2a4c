// Setting\FuturesCalc.ini as the futures calculator finds it: one value of
// [futures] read into a variety, and (for some inputs) the whole file read
// and written back.
#include "FuzzHelpers.h"
#include "features/tools/FuturesCalcSettings.h"
#include <string>

using namespace fuzz;

namespace {

// Feeds each input to the futures settings code, first as one value in memory, then for some
// inputs as a file on disk. The engine calls the set-up before the first run and the tear-down at
// the end, so the runs share one work folder and overwrite the same file in it.
std::string g_strFolder;

void FuturesSeeds(std::vector<Bytes>& seeds)
{
    seeds.push_back(FromText("10.000;5.000;10.000000;1;0.000;0"));
    seeds.push_back(FromText("1;2;3"));
    seeds.push_back(FromText("[futures]\r\ncopper=10;5;10;1;0;0\r\nbad=;;\r\n[system]\r\nLoss=2\r\nMarket=7\r\n"));
}

void FuturesSetUp()
{
    g_strFolder = MakeWorkFolder("futurescalc");
}

void FuturesTearDown()
{
    RemoveWorkFolder(g_strFolder);
}

void RunFutures(const BYTE* pData, size_t nSize)
{
    // c_str() below ends the value at the first zero byte; the file gets all nSize bytes.
    const std::string strText((const char*)pData, nSize);
    FuturesVariety variety;
    if (FuturesCalcSettings::ParseVarietyValue(CString(strText.c_str()), variety))
        FuturesCalcSettings::FormatVarietyValue(variety);
    if (!AlsoThroughDisk(pData, nSize))
        return;
    const std::string strFile = g_strFolder + "FuturesCalc.ini";
    CFile file;
    if (!file.Open(strFile.c_str(), CFile::modeCreate | CFile::modeWrite))
        return;
    file.Write(pData, (UINT)nSize);
    // Closed before the settings open the same path.
    file.Close();
    FuturesCalcSettings settings(strFile.c_str());
    // Runs from -1 to GetCount() inclusive, so both indexes just outside the range are asked for
    // too.
    for (int i = -1; i <= settings.GetCount(); i++)
        if (const FuturesVariety* p = settings.GetVariety(i))
            FuturesCalcSettings::FormatVarietyValue(*p);
    settings.RemoveVariety(settings.m_nSelected);
}

} // namespace

FUZZ_TARGET(futurescalc, "file.futurescalc", "file", FuturesSeeds, RunFutures, FuturesSetUp, FuturesTearDown);
