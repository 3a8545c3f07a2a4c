// The merge of the user's block categories into the system block
// definitions: the input is both files as found in the block folder (its
// first two bytes the length of block.def, the rest the user's
// UsrDefblock.def), merged by the program's own conversion and read back.
#include "FuzzHelpers.h"
#include "MemoryFolder.h"
#include "MemoryProfile.h"
#include "base/BlockDefConversion.h"
#include <algorithm>

using namespace fuzz;

namespace {

std::string g_strFolder;

Bytes TwoFiles(const std::string& strDef, const std::string& strUser)
{
    Bytes b;
    Add(b, (WORD)strDef.size());
    AddText(b, strDef.c_str());
    AddText(b, strUser.c_str());
    return b;
}

void BlockDefSeeds(std::vector<Bytes>& seeds)
{
    seeds.push_back(TwoFiles("[行业板块]\r\n银行=\r\n钢铁=\r\n[地区板块]\r\n上海=\r\n",
                             "[行业板块]\r\n券商=\r\n银行=\r\n[我的板块]\r\n自选一=\r\n"));
    seeds.push_back(TwoFiles("", "[我的板块]\r\nA=\r\n"));
    seeds.push_back(TwoFiles("[概念]\r\n=\r\n[]\r\n;x\r\n", ""));
}

void BlockDefSetUp()
{
    g_strFolder = MakeFastWorkFolder("fuzzblockdef");
    HoldFolder(g_strFolder);
}

void BlockDefTearDown()
{
    ReleaseFolders();
    RemoveWorkFolder(g_strFolder);
}

void RunBlockDef(const BYTE* pData, size_t nSize)
{
    const bool bDisk = AlsoThroughDisk(pData, nSize);
    FolderInput folder(bDisk);
    for (const char* pszName :
         {BLOCKDEF_FILE BLOCKDEF_BACKUP_SUFFIX, BLOCKDEF_FILE BLOCKDEF_NEW_SUFFIX, BLOCKDEF_INFO_FILE})
        DeleteFileA((g_strFolder + pszName).c_str());
    // Both files held (or on disk, and the cache flushed: another input wrote them before).
    ProfileFiles files(bDisk);
    const std::string strDef = g_strFolder + BLOCKDEF_FILE, strUser = g_strFolder + BLOCKDEF_USER_FILE;
    if (nSize >= 2)
    {
        WORD w = 0;
        memcpy(&w, pData, 2);
        const size_t nDef = std::min<size_t>(w, nSize - 2);
        files.Put(strDef, pData + 2, nDef);
        files.Put(strUser, pData + 2 + nDef, nSize - 2 - nDef);
    }
    else
    {
        files.Remove(strDef);
        files.Remove(strUser);
    }
    ConvertBlockDefinitionsIn(g_strFolder.c_str());
    // Merged once: a second start finds it done.
    ConvertBlockDefinitionsIn(g_strFolder.c_str());
}

} // namespace

FUZZ_TARGET(blockdef, "file.blockdef", "file", BlockDefSeeds, RunBlockDef, BlockDefSetUp, BlockDefTearDown);
