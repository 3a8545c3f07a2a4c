// The merge of the user's block categories into the system block
// definitions: the input is both files as found in the block folder (its
// first two bytes the length of block.def, the rest the user's
// UsrDefblock.def), merged by the program's own conversion and read back.
#include "FuzzHelpers.h"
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
    g_strFolder = MakeWorkFolder("fuzzblockdef");
}

void BlockDefTearDown()
{
    RemoveWorkFolder(g_strFolder);
}

void Put(const std::string& strName, const BYTE* pData, size_t nSize)
{
    const std::string strPath = g_strFolder + strName;
    HANDLE h = CreateFileA(strPath.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
    if (h == INVALID_HANDLE_VALUE)
        return;
    DWORD dw = 0;
    if (nSize > 0)
        WriteFile(h, pData, (DWORD)nSize, &dw, NULL);
    CloseHandle(h);
}

void RunBlockDef(const BYTE* pData, size_t nSize)
{
    for (const char* pszName : {BLOCKDEF_FILE, BLOCKDEF_FILE BLOCKDEF_BACKUP_SUFFIX, BLOCKDEF_FILE BLOCKDEF_NEW_SUFFIX,
                                BLOCKDEF_USER_FILE, BLOCKDEF_INFO_FILE})
        DeleteFileA((g_strFolder + pszName).c_str());
    // Each file flushed from the profile cache: another input wrote it before.
    WritePrivateProfileStringA(NULL, NULL, NULL, (g_strFolder + BLOCKDEF_FILE).c_str());
    WritePrivateProfileStringA(NULL, NULL, NULL, (g_strFolder + BLOCKDEF_USER_FILE).c_str());
    size_t nDef = 0;
    if (nSize >= 2)
    {
        WORD w = 0;
        memcpy(&w, pData, 2);
        nDef = std::min<size_t>(w, nSize - 2);
        Put(BLOCKDEF_FILE, pData + 2, nDef);
        Put(BLOCKDEF_USER_FILE, pData + 2 + nDef, nSize - 2 - nDef);
    }
    ConvertBlockDefinitionsIn(g_strFolder.c_str());
    // Merged once: a second start finds it done.
    ConvertBlockDefinitionsIn(g_strFolder.c_str());
}

} // namespace

FUZZ_TARGET(blockdef, "file.blockdef", "file", BlockDefSeeds, RunBlockDef, BlockDefSetUp, BlockDefTearDown);
