// Data import figures: InstallLocalData from one .qel file and from a
// folder of bar files, 5,000 securities of 4,000 day bars each (the sizes
// can be given as arguments: securities, bars). The first run fills empty
// local files; the folder run merges into them. Beside them: safe writes
// of the same bytes, file by file.
#include "fw/afx.h"
#include "base/KLineRecord.h"
#include "base/SysPath.h"
#include "datastore/DataPaths.h"
#include "datastore/InstallLocalData.h"
#include "datastore/QelFileReader.h"
#include "market/MarketBlock.h"
#include "market/MarketTables.h"
#include <stdio.h>
#include <stdlib.h>
#include <string>
#include <vector>
#include "bench/BenchClock.h"

namespace {

// Times the import of generated day bars from two kinds of source, then plain file writes as a
// yardstick. The securities are numbered 600000 + i in the market table, the .qel file and the
// folder's file names, so the sources address the same ones: i = 0 is 600000 and i = 4999 is
// 604999. The market table has to exist before the first import, and the .qel import must come
// before the folder import, which merges into what it left. Everything is written under one
// temporary folder that is removed at the end.
StockKey KeyOf(int i)
{
    StockKey key;
    key.wMarketType = 0x1101;
    char sz[8];
    sprintf(sz, "%06d", 600000 + i);
    SetStockCode(key, sz);
    return key;
}

// Lays out a market answer in memory (head, two sub-markets, the count, the stock records) and has
// it parsed into a table. The securities belong to sub-market 0x1101, the type KeyOf gives;
// sub-market 0x1100 is present but empty.
bool BuildMarket(int nStocks)
{
    std::string bytes;
    auto append = [&bytes](const void* p, size_t n) { bytes.append((const char*)p, n); };
    MarketBlockHead head = {};
    strcpy(head.szName, "BENCH");
    head.wMarketType = 0x1100;
    head.nSubMarketCount = 2;
    head.lDate = 20240115;
    append(&head, sizeof(head));
    for (WORD k = 0; k < 2; k++)
    {
        SubMarketInfo sub = {};
        strcpy(sub.szName, "A");
        sub.wMarketType = (WORD)(0x1100 | k);
        // Held as a short, so the securities argument must not exceed 32,767.
        sub.nStockCount = (short)(k == 1 ? nStocks : 0);
        sub.nPriceUnit = 1000;
        sub.nTotalMinutes = 240;
        // The two periods span 120 each and together make up the 240 of nTotalMinutes.
        sub.periods[0] = {570, 690};
        sub.periods[1] = {780, 900};
        append(&sub, sizeof(sub));
    }
    long lCount = nStocks;
    append(&lCount, sizeof(lCount));
    for (int i = 0; i < nStocks; i++)
    {
        MarketStockRecord r = {};
        sprintf(r.szName, "S%d", i);
        r.key = KeyOf(i);
        append(&r, sizeof(r));
    }
    MarketTable* pTable = NULL;
    return BuildMarketTable(bytes.data(), (int)bytes.size(), nStocks, &pTable, NULL, NULL, TRUE) == 1;
}

// Writes a 16-byte header, then for each security a 28-byte head and its bar area, then an 8-byte
// end mark. With 5,000 securities of 4,000 bars this is 16 + 5,000 x (28 + 120,000) + 8 =
// 600,140,024 bytes. Returns the size, or 0 if the file cannot be opened.
long long WriteQel(const std::string& strPath, int nStocks, int nBars)
{
    FILE* f = fopen(strPath.c_str(), "wb");
    if (f == NULL)
        return 0;
    long header[4] = {QEL_FILE_MAGIC, 0, nStocks, 0};
    fwrite(header, sizeof(header), 1, f);
    // A bar takes 30 bytes but the seven values fill only 28; the last two stay zero from the
    // vector's initialisation.
    std::vector<BYTE> area((size_t)nBars * 30);
    for (int i = 0; i < nStocks; i++)
    {
        BYTE head[28] = {};
        // The head is four 0xFF bytes, the key at 4 and the area's length at 24; the bytes between
        // stay zero.
        memset(head, 0xFF, 4);
        StockKey key = KeyOf(i);
        memcpy(head + 4, &key, 8);
        const long lLength = (long)area.size();
        memcpy(head + 24, &lLength, 4);
        fwrite(head, sizeof(head), 1, f);
        for (int b = 0; b < nBars; b++)
        {
            // The first value simply counts up by one per bar and does not follow the calendar:
            // bar 31 is 19900132.
            long values[7] = {19900101 + b, 1000 + b % 97, 1010 + b % 97, 990 + b % 97, 1000 + b % 89, 50000, 7000 + i};
            memcpy(&area[(size_t)b * 30], values, 28);
        }
        fwrite(area.data(), area.size(), 1, f);
    }
    const long end[2] = {-1, 0};
    fwrite(end, sizeof(end), 1, f);
    const long long nSize = ftell(f);
    fclose(f);
    return nSize;
}

// Writes one file of raw records per security, named by its bare six-digit code. strFolder must
// end with a backslash because the code is appended directly. Returns the total bytes, or 0 as
// soon as one file cannot be opened.
long long WriteFolder(const std::string& strFolder, int nStocks, int nBars)
{
    CreateDirectoryA(strFolder.c_str(), NULL);
    std::vector<KLineRecord> bars(nBars);
    long long nTotal = 0;
    for (int i = 0; i < nStocks; i++)
    {
        for (int b = 0; b < nBars; b++)
        {
            bars[b] = KLineRecord();
            // The same number series as in WriteQel, so these bars fall on the times of the .qel
            // file's bars, while their prices differ.
            bars[b].dwTime = 19900101 + b;
            bars[b].lOpen = bars[b].lClose = 2000 + b % 97;
            bars[b].lHigh = bars[b].lOpen + 10;
            bars[b].lLow = bars[b].lOpen - 10;
            bars[b].dwVolume = 5000 + i;
        }
        char szCode[8];
        sprintf(szCode, "%06d", 600000 + i);
        FILE* f = fopen((strFolder + szCode).c_str(), "wb");
        if (f == NULL)
            return 0;
        fwrite(bars.data(), sizeof(KLineRecord), bars.size(), f);
        fclose(f);
        nTotal += (long long)bars.size() * sizeof(KLineRecord);
    }
    return nTotal;
}

void Run(const char* pszName, const std::string& strSource, long long nBytes, int nStocks, int nBars)
{
    InstallOrder order;
    order.wFlags = INSTALL_FLAG_INSTALL;
    order.hNotifyWnd = NULL;
    // The order keeps only a pointer into strSource, which therefore has to outlive the call.
    order.strSource = strSource.c_str();
    order.pJob = NULL;
    const double t0 = BenchSeconds();
    InstallLocalData(&order);
    const double d = BenchSeconds() - t0;
    // The rate counts source bytes, not what is written locally: 600,140,024 bytes in 10 s print
    // as 57.2 MB/s, and 2.00 ms for each of 5,000 securities.
    printf("%-40s %5d x %5d bars %8.2f s %8.1f MB/s %7.2f ms per security\n", pszName, nStocks, nBars, d,
           (double)nBytes / d / (1024.0 * 1024.0), d * 1000.0 / nStocks);
}

// The reference: a safe write of each security's bars (a temporary file
// beside the target, flushed, then moved over it) into a folder of as many
// files.
void SafeWrites(const std::string& strFolder, int nStocks, int nBars)
{
    CreateDirectoryA(strFolder.c_str(), NULL);
    std::vector<KLineRecord> bars((size_t)nBars);
    // One set of bars serves every security, as only the writing is measured.
    for (int b = 0; b < nBars; b++)
    {
        bars[(size_t)b].dwTime = 19900101 + b;
        bars[(size_t)b].lOpen = bars[(size_t)b].lClose = 2000 + b % 97;
    }
    // The first pass creates the files; the second uses the same names and so measures
    // replacement.
    for (int nPass = 0; nPass < 2; nPass++)
    {
        const double t0 = BenchSeconds();
        for (int i = 0; i < nStocks; i++)
        {
            char szCode[8];
            sprintf(szCode, "%06d", 600000 + i);
            const std::string strTarget = strFolder + szCode + ".day";
            const std::string strTemp = strTarget + ".tmp";
            HANDLE hFile = CreateFileA(strTemp.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                                       NULL);
            if (hFile == INVALID_HANDLE_VALUE)
                return;
            DWORD dwWritten = 0;
            WriteFile(hFile, bars.data(), (DWORD)(bars.size() * sizeof(KLineRecord)), &dwWritten, NULL);
            // Flushed before the move, so that the target's name does not come to stand for data
            // still waiting in the cache.
            FlushFileBuffers(hFile);
            CloseHandle(hFile);
            // The temporary file lies in the target's folder, so the move is a rename within one
            // volume, not a copy.
            MoveFileExA(strTemp.c_str(), strTarget.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
        }
        const double d = BenchSeconds() - t0;
        printf("%-40s %5d x %5d bars %8.2f s %8.1f MB/s %7.2f ms per security\n",
               nPass == 0 ? "reference: safe writes (new files)" : "reference: safe writes (replacing)", nStocks,
               nBars, d, (double)nStocks * nBars * sizeof(KLineRecord) / d / (1024.0 * 1024.0), d * 1000.0 / nStocks);
    }
}

} // namespace

int main(int argc, char** argv)
{
    const int nStocks = argc > 1 ? atoi(argv[1]) : 5000;
    const int nBars = argc > 2 ? atoi(argv[2]) : 4000;
    InitDataPaths();
    char szTemp[MAX_PATH];
    GetTempPathA(MAX_PATH, szTemp);
    const std::string strRoot = std::string(szTemp) + "install_bench\\";
    // Clears what an interrupted run may have left; otherwise the first import would not start
    // from empty local files.
    DeleteFolderTree(strRoot.c_str());
    CreateDirectoryA(strRoot.c_str(), NULL);
    // Directs the imported data into the temporary folder; this has to stand before the first
    // import.
    AfterHoursDataRoot = (strRoot + "data\\").c_str();
    CreateDirectoryA(AfterHoursDataRoot, NULL);
    if (!BuildMarket(nStocks))
    {
        printf("the market could not be built\n");
        return 1;
    }
    const std::string strQel = strRoot + "bars.qel";
    const long long nQel = WriteQel(strQel, nStocks, nBars);
    Run("InstallLocalData .qel (new local files)", strQel, nQel, nStocks, nBars);
    const std::string strFolder = strRoot + "folder\\";
    const long long nFolder = WriteFolder(strFolder, nStocks, nBars);
    Run("InstallLocalData folder (merge)", strFolder, nFolder, nStocks, nBars);
    SafeWrites(strRoot + "reference\\", nStocks, nBars);
    DeleteFolderTree(strRoot.c_str());
    RemoveMarketTable(0x1100);
    return 0;
}
