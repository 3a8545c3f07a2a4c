// The system block package as the server pushes it: the input is both
// files (its first two bytes the length of sysblock.ini, the rest
// sysblock.dat), converted by the program's own converter into a block
// folder of the work folder.
#include "FuzzHelpers.h"
#include "MemoryFolder.h"
#include "MemoryProfile.h"
#include "datastore/BlockFileConverter.h"
#include "datastore/DownloadedFiles.h"
#include <algorithm>

using namespace fuzz;

namespace {

std::string g_strFolder;

Bytes Package(const std::string& strIni, const Bytes& data)
{
    Bytes b;
    Add(b, (WORD)strIni.size());
    AddText(b, strIni.c_str());
    b.insert(b.end(), data.begin(), data.end());
    return b;
}

Bytes Entries(int n)
{
    Bytes b;
    for (int i = 0; i < n; i++)
    {
        Add(b, (WORD)0x1101);
        char szCode[7];
        sprintf(szCode, "99%04d", i + 1);
        b.insert(b.end(), szCode, szCode + 6);
        Add(b, (DWORD)0);
    }
    return b;
}

void BlockConvertSeeds(std::vector<Bytes>& seeds)
{
    seeds.push_back(Package("[行业板块]\r\n甲=0,2\r\n乙\"丙=1,3\r\n[概念板块]\r\n丁=4\r\n戊=3,99\r\n", Entries(5)));
    seeds.push_back(Package("[x]\r\n..\\a=0,1\r\na:b=-1,2\r\nCON=1,1,1\r\n", Entries(2)));
    seeds.push_back(Package("甲=0,1\r\n", Entries(1)));
}

void BlockConvertSetUp()
{
    g_strFolder = MakeFastWorkFolder("fuzzblockconvert");
    HoldFolder(g_strFolder);
}

void BlockConvertTearDown()
{
    ReleaseFolders();
    RemoveWorkFolder(g_strFolder);
}

void Put(const std::string& strPath, const BYTE* pData, size_t nSize)
{
    HANDLE h = CreateFileA(strPath.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
    if (h == INVALID_HANDLE_VALUE)
        return;
    DWORD dw = 0;
    if (nSize > 0)
        WriteFile(h, pData, (DWORD)nSize, &dw, NULL);
    CloseHandle(h);
}

void EmptyBlockFolder(const std::string& strBlocks)
{
    WIN32_FIND_DATAA fd;
    HANDLE h = FindFirstFileA((strBlocks + "*").c_str(), &fd);
    if (h == INVALID_HANDLE_VALUE)
        return;
    do
    {
        if ((fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
            DeleteFileA((strBlocks + fd.cFileName).c_str());
    } while (FindNextFileA(h, &fd));
    FindClose(h);
}

void RunBlockConvert(const BYTE* pData, size_t nSize)
{
    const bool bDisk = AlsoThroughDisk(pData, nSize);
    FolderInput folder(bDisk);
    const std::string strBlocks = g_strFolder + "Block\\";
    const std::string strIni = g_strFolder + "sysblock.ini", strData = g_strFolder + "sysblock.dat";
    EmptyBlockFolder(strBlocks);
    // block.def flushed from the profile cache: another input wrote it before.
    WritePrivateProfileStringA(NULL, NULL, NULL, (strBlocks + "block.def").c_str());
    // sysblock.ini held (or on disk, and flushed from the cache).
    ProfileFiles files(bDisk);
    if (nSize >= 2)
    {
        WORD w = 0;
        memcpy(&w, pData, 2);
        const size_t nIni = std::min<size_t>(w, nSize - 2);
        files.Put(strIni, pData + 2, nIni);
        Put(strData, pData + 2 + nIni, nSize - 2 - nIni);
    }
    else
        files.Remove(strIni);
    BlockConversionJob job;
    job.strBlockFolder = strBlocks.c_str();
    job.strIniPath = strIni.c_str();
    job.strDataPath = strData.c_str();
    job.pDone = NULL;
    job.hNotifyWnd = NULL;
    job.nMessage = 0;
    ConvertBlockFiles(&job);
    // Nothing was written beside the block folder.
    WIN32_FIND_DATAA fd;
    HANDLE h = FindFirstFileA((g_strFolder + "*.blk").c_str(), &fd);
    if (h != INVALID_HANDLE_VALUE)
    {
        FindClose(h);
        fprintf(stderr, "a block file left the block folder: %s\n", fd.cFileName);
        abort();
    }
}

} // namespace

FUZZ_TARGET(blockconvert, "file.blockconvert", "file", BlockConvertSeeds, RunBlockConvert, BlockConvertSetUp,
            BlockConvertTearDown);
