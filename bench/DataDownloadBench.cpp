// The data download's answer handler over a whole market: each answer is
// read (ParseDownloadAnswer) and written to its file (StoreDownloadedBars)
// before the next one comes, as the dialog does. 5,000 stocks (the
// environment's BENCH_DOWNLOAD_STOCKS may ask for fewer) of 4,000 day bars:
// replaced into empty files, then 20 new bars merged into the full files;
// and 240 one-minute bars each. Beside each figure a hand loop writes the
// same bytes to the same files with CreateFile and WriteFile: the cost of
// the handler over the bare writes. The files go to a temporary folder,
// removed at the end.
#include "fw/afx.h"
#include "datastore/DataPaths.h"
#include "datastore/DownloadAnswer.h"
#include "datastore/DownloadStore.h"
#include "market/PacketHead.h"
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <string>
#include <vector>
#include "bench/BenchClock.h"

namespace {

const int DAY_BARS = 4000;
const int NEW_BARS = 20;
const int MINUTE_BARS = 240;

StockKey KeyOf(int i)
{
    StockKey key;
    memset(&key, 0, sizeof(key));
    key.wMarketType = 0x1101;
    char szCode[8];
    snprintf(szCode, sizeof(szCode), "%06d", 600000 + i);
    memcpy(key.szCode, szCode, 6);
    return key;
}

// Dates: consecutive numbers from a start (the handler only compares them).
std::vector<BYTE> Records(long lFirst, int nCount)
{
    std::vector<BYTE> b((size_t)nCount * KLINE_RECORD_SIZE, 0);
    for (int i = 0; i < nCount; i++)
    {
        const long lDate = lFirst + i;
        const long lClose = 1000 + i % 97;
        memcpy(&b[(size_t)i * KLINE_RECORD_SIZE], &lDate, 4);
        memcpy(&b[(size_t)i * KLINE_RECORD_SIZE + 16], &lClose, 4);
    }
    return b;
}

// One answer 0x0403 of a stock's records.
std::vector<BYTE> Answer(const StockKey& key, short nSubKind, long lPeriod, const std::vector<BYTE>& records)
{
    std::vector<BYTE> b(DOWNLOAD_DATA_OFFSET, 0);
    const WORD wType = PACKET_DATA_DOWNLOAD;
    const DWORD dwLength = (DWORD)records.size();
    memcpy(&b[0], &wType, 2);
    memcpy(&b[8], &key, sizeof(key));
    memcpy(&b[16], &nSubKind, 2);
    memcpy(&b[18], &lPeriod, 4);
    memcpy(&b[22], &dwLength, 4);
    b.insert(b.end(), records.begin(), records.end());
    return b;
}

void Report(const char* pszName, int nStocks, double dBytes, double dSeconds, double dHand)
{
    printf("%-40s %6d stocks %8.3f s %8.1f MB/s   hand loop %8.3f s (x%.2f)\n", pszName, nStocks, dSeconds,
           dBytes / dSeconds / (1024.0 * 1024.0), dHand, dHand > 0 ? dSeconds / dHand : 0.0);
}

// The handler over every stock's answer; the answer of one stock is made
// before it is handled, as the link delivers it (not timed).
double RunHandler(int nStocks, short nSubKind, long lPeriod, long lFirst, int nBars)
{
    const std::vector<BYTE> records = Records(lFirst, nBars);
    double dSeconds = 0;
    for (int i = 0; i < nStocks; i++)
    {
        const std::vector<BYTE> packet = Answer(KeyOf(i), nSubKind, lPeriod, records);
        const double dStart = BenchSeconds();
        const DownloadAnswer answer = ParseDownloadAnswer(packet.data(), (int)packet.size());
        CString strPath;
        if (answer.kind != DOWNLOAD_ANSWER_BARS ||
            StoreDownloadedBars(answer.key, answer.lPeriod, answer.nSubKind == DOWNLOAD_SUB_REPLACE, answer.pData,
                                answer.nDataLength, strPath) != DOWNLOAD_STORED)
        {
            printf("stock %d not stored\n", i);
            exit(1);
        }
        dSeconds += BenchSeconds() - dStart;
    }
    return dSeconds;
}

// The same bytes to the same files by hand: the records written whole
// (bReplace), or the stored file read and the file written again with the
// new records after it.
double RunHandLoop(int nStocks, long lPeriod, long lFirst, int nBars, bool bAppendToStored)
{
    const std::vector<BYTE> records = Records(lFirst, nBars);
    std::vector<std::string> paths;
    for (int i = 0; i < nStocks; i++)
    {
        StockKey key = KeyOf(i);
        CString strPath;
        GetLocalDataFilePath(strPath, &key, (WORD)lPeriod, DATA_PATH_SUBFOLDERS, "", NULL);
        paths.push_back(std::string(strPath));
    }
    std::vector<BYTE> buffer;
    const double dStart = BenchSeconds();
    for (const std::string& strPath : paths)
    {
        HANDLE hFile = CreateFileA(strPath.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                   NULL, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
        if (hFile == INVALID_HANDLE_VALUE)
            exit(1);
        DWORD dwDone = 0;
        if (bAppendToStored)
        {
            const DWORD dwSize = GetFileSize(hFile, NULL);
            buffer.resize(dwSize);
            ReadFile(hFile, buffer.data(), dwSize, &dwDone, NULL);
            buffer.insert(buffer.end(), records.begin(), records.end());
            SetFilePointer(hFile, 0, NULL, FILE_BEGIN);
            WriteFile(hFile, buffer.data(), (DWORD)buffer.size(), &dwDone, NULL);
        }
        else
            WriteFile(hFile, records.data(), (DWORD)records.size(), &dwDone, NULL);
        SetEndOfFile(hFile);
        CloseHandle(hFile);
    }
    return BenchSeconds() - dStart;
}

// Deletes the stocks' files of the period: each replace run starts from none.
void DeleteFiles(int nStocks, long lPeriod)
{
    for (int i = 0; i < nStocks; i++)
    {
        StockKey key = KeyOf(i);
        CString strPath;
        GetLocalDataFilePath(strPath, &key, (WORD)lPeriod, DATA_PATH_SUBFOLDERS, "", NULL);
        DeleteFileA(strPath);
    }
}

void RemoveTree(const std::string& strFolder)
{
    WIN32_FIND_DATAA data;
    HANDLE hFind = FindFirstFileA((strFolder + "*").c_str(), &data);
    if (hFind == INVALID_HANDLE_VALUE)
        return;
    do
    {
        const std::string strName = data.cFileName;
        if (strName == "." || strName == "..")
            continue;
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            RemoveTree(strFolder + strName + "\\");
        else
            DeleteFileA((strFolder + strName).c_str());
    } while (FindNextFileA(hFind, &data));
    FindClose(hFind);
    RemoveDirectoryA(strFolder.c_str());
}

} // namespace

int main()
{
    int nStocks = 5000;
    if (const char* pszStocks = getenv("BENCH_DOWNLOAD_STOCKS"))
        nStocks = atoi(pszStocks) > 0 ? atoi(pszStocks) : nStocks;
    char szTemp[MAX_PATH];
    GetTempPathA(sizeof(szTemp), szTemp);
    const std::string strRoot = std::string(szTemp) + "torqu-download-bench-" + std::to_string(GetCurrentProcessId()) + "\\";
    CreateDirectoryA(strRoot.c_str(), NULL);
    AfterHoursDataRoot = strRoot.c_str();

    const double dDayBytes = (double)nStocks * DAY_BARS * KLINE_RECORD_SIZE;
    // Replace into empty files: the handler, then the hand loop over the same files.
    const double dReplace = RunHandler(nStocks, DOWNLOAD_SUB_REPLACE, DOWNLOAD_PERIOD_DAY, 19900101, DAY_BARS);
    DeleteFiles(nStocks, DOWNLOAD_PERIOD_DAY);
    const double dReplaceHand = RunHandLoop(nStocks, DOWNLOAD_PERIOD_DAY, 19900101, DAY_BARS, false);
    Report("day bars replaced (4,000 each)", nStocks, dDayBytes, dReplace, dReplaceHand);

    // 20 new bars merged into the full files; the hand loop appends the same
    // 20 to files of 4,000 again.
    const double dMerge = RunHandler(nStocks, DOWNLOAD_SUB_MERGE, DOWNLOAD_PERIOD_DAY, 19900101 + DAY_BARS, NEW_BARS);
    RunHandLoop(nStocks, DOWNLOAD_PERIOD_DAY, 19900101, DAY_BARS, false);
    const double dMergeHand = RunHandLoop(nStocks, DOWNLOAD_PERIOD_DAY, 19900101 + DAY_BARS, NEW_BARS, true);
    Report("20 day bars merged into 4,000", nStocks, dDayBytes, dMerge, dMergeHand);

    const double dMinuteBytes = (double)nStocks * MINUTE_BARS * KLINE_RECORD_SIZE;
    // The folders of the period exist before either run is timed.
    RunHandLoop(nStocks, DOWNLOAD_PERIOD_1MIN, 1805200931, MINUTE_BARS, false);
    DeleteFiles(nStocks, DOWNLOAD_PERIOD_1MIN);
    const double dMinute = RunHandler(nStocks, DOWNLOAD_SUB_REPLACE, DOWNLOAD_PERIOD_1MIN, 1805200931, MINUTE_BARS);
    DeleteFiles(nStocks, DOWNLOAD_PERIOD_1MIN);
    const double dMinuteHand = RunHandLoop(nStocks, DOWNLOAD_PERIOD_1MIN, 1805200931, MINUTE_BARS, false);
    Report("1-minute bars replaced (240 each)", nStocks, dMinuteBytes, dMinute, dMinuteHand);

    RemoveTree(strRoot);
    return 0;
}
