// Converting a pushed system block package of 300 blocks over 5,000
// securities (about 40,000 entries) into block.def and 300 .blk files, against
// a hand loop that writes the same files straight from the table (no name
// checks, no temporary files, no profile reads).
#include "datastore/BlockFileConverter.h"
#include "datastore/DownloadedFiles.h"
#include <stdio.h>
#include <string>
#include <vector>
#include "bench/BenchClock.h"

namespace {

const int SECURITIES = 5000;
const int BLOCKS = 300;
const int ENTRIES_PER_BLOCK = 133;      // 300 x 133 = 39,900 entries

std::string Folder()
{
    char szTemp[MAX_PATH];
    GetTempPathA(MAX_PATH, szTemp);
    return std::string(szTemp) + "blockconvertbench\\";
}

void WriteFileBytes(const std::string& strPath, const std::string& strBytes)
{
    HANDLE h = CreateFileA(strPath.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    DWORD dw = 0;
    WriteFile(h, strBytes.data(), (DWORD)strBytes.size(), &dw, NULL);
    CloseHandle(h);
}

} // namespace

int main()
{
    const std::string strRoot = Folder();
    const std::string strBlocks = strRoot + "Block\\";
    CreateDirectoryA(strRoot.c_str(), NULL);
    CreateDirectoryA(strBlocks.c_str(), NULL);
    // The package: block b holds securities b*17 .. b*17+132 (modulo 5,000).
    std::string strIni = "[行业板块]\r\n", strData;
    for (int b = 0; b < BLOCKS; b++)
    {
        if (b == BLOCKS / 2)
            strIni += "[概念板块]\r\n";
        char szLine[64];
        sprintf(szLine, "板块%03d=%d,%d\r\n", b, b * ENTRIES_PER_BLOCK, ENTRIES_PER_BLOCK);
        strIni += szLine;
        for (int i = 0; i < ENTRIES_PER_BLOCK; i++)
        {
            char szEntry[13] = {};
            const WORD wType = 0x1101;
            memcpy(szEntry, &wType, 2);
            char szCode[8];
            sprintf(szCode, "%06d", 600000 + (b * 17 + i) % SECURITIES);
            memcpy(szEntry + 2, szCode, 6);
            strData.append(szEntry, 12);
        }
    }
    WriteFileBytes(strRoot + "sysblock.ini", strIni);
    WriteFileBytes(strRoot + "sysblock.dat", strData);

    BlockConversionJob job;
    job.strBlockFolder = strBlocks.c_str();
    job.strIniPath = (strRoot + "sysblock.ini").c_str();
    job.strDataPath = (strRoot + "sysblock.dat").c_str();
    job.pDone = NULL;
    job.hNotifyWnd = NULL;
    job.nMessage = 0;
    ConvertBlockFiles(&job);        // the first run makes the files and warms the caches
    double t0 = BenchMilliseconds();
    const int nResult = ConvertBlockFiles(&job);
    double t1 = BenchMilliseconds();
    printf("block conversion:      %d blocks, %d entries, result %d, %.1f ms\n", BLOCKS,
           (int)(strData.size() / 12), nResult, t1 - t0);

    // The hand loop: block.def copied, each .blk written from the table.
    t0 = BenchMilliseconds();
    CopyFileA(job.strIniPath, (strBlocks + "block.def").c_str(), FALSE);
    for (int b = 0; b < BLOCKS; b++)
    {
        char szName[32];
        sprintf(szName, "板块%03d.blk", b);
        std::string strFile("\x78\x03\0\0", 4);
        for (int i = 0; i < ENTRIES_PER_BLOCK; i++)
            strFile.append(strData, (size_t)(b * ENTRIES_PER_BLOCK + i) * 12, 8);
        WriteFileBytes(strBlocks + szName, strFile);
    }
    t1 = BenchMilliseconds();
    printf("hand loop, same files: %d blocks, %.1f ms\n", BLOCKS, t1 - t0);

    WIN32_FIND_DATAA fd;
    HANDLE h = FindFirstFileA((strBlocks + "*").c_str(), &fd);
    if (h != INVALID_HANDLE_VALUE)
    {
        do
            DeleteFileA((strBlocks + fd.cFileName).c_str());
        while (FindNextFileA(h, &fd));
        FindClose(h);
    }
    RemoveDirectoryA(strBlocks.c_str());
    DeleteFileA(job.strIniPath);
    DeleteFileA(job.strDataPath);
    RemoveDirectoryA(strRoot.c_str());
    return 0;
}
