// The status window's index strip file (UserDefineIndex\UserDefineIndex.dat):
// a file of any bytes loaded into the strip's settings. A file read whole
// gives a rotation of 0 or more; a damaged one is set aside and leaves the
// defaults. The inputs of
// the disk road are also written back and read again: the same settings.
#include "FuzzHelpers.h"
#include "base/IndexStripSettings.h"
#include <string>

using namespace fuzz;

namespace {

std::string g_strFolder;

void StripSeeds(std::vector<Bytes>& seeds)
{
    // The defaults as the strip writes them, and two entries filled.
    const std::string strFolder = MakeFastWorkFolder("fuzzstripseed");
    const std::string strPath = strFolder + "seed.dat";
    for (int nFilled : {0, 2})
    {
        IndexStripSettings settings;
        for (int i = 0; i < nFilled; i++)
        {
            IndexStripEntry* pEntry = settings.GetEntry(i, 0);
            pEntry->stock.m_key.wMarketType = 0x1100;
            SetStockCode(pEntry->stock.m_key, i == 0 ? "1A0001" : "990000");
            strcpy(pEntry->stock.m_szName, "指数");
        }
        settings.rotateMs = 3000 * nFilled;
        settings.LoadSave(strPath.c_str(), FALSE);
        Bytes bytes;
        if (ReadBytes(strPath, bytes))
            seeds.push_back(bytes);
    }
    RemoveWorkFolder(strFolder);
}

void StripSetUp()
{
    g_strFolder = MakeFastWorkFolder("fuzzstrip");
}

void StripTearDown()
{
    RemoveWorkFolder(g_strFolder);
}

void RunStrip(const BYTE* pData, size_t nSize)
{
    IndexStripSettings settings;
    if (settings.LoadBytes(pData, (UINT)nSize) && settings.rotateMs < 0)
        abort();
    if (!AlsoThroughDisk(pData, nSize))
        return;
    const std::string strPath = g_strFolder + "UserDefineIndex.dat";
    ::DeleteFileA((strPath + ".bad").c_str());
    if (!WriteBytes(strPath, Bytes(pData, pData + nSize)))
        return;
    if (!settings.LoadSave(strPath.c_str(), TRUE))
        return;
    // Written back and read again: the same rotation and entries.
    const std::string strAgain = g_strFolder + "again.dat";
    settings.LoadSave(strAgain.c_str(), FALSE);
    IndexStripSettings again;
    if (!again.LoadSave(strAgain.c_str(), TRUE) || again.rotateMs != settings.rotateMs)
        abort();
    for (int i = 0; i < INDEX_STRIP_TICKERS * INDEX_STRIP_ROWS; i++)
        if (memcmp(&again.entries[i].stock.m_key, &settings.entries[i].stock.m_key, sizeof(StockKey)) != 0 ||
            memcmp(again.entries[i].stock.m_szName, settings.entries[i].stock.m_szName,
                   sizeof(settings.entries[i].stock.m_szName)) != 0)
            abort();
}

} // namespace

FUZZ_TARGET(indexstrip, "file.indexstrip", "file", StripSeeds, RunStrip, StripSetUp, StripTearDown);
