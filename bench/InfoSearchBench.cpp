// The local information search: a keyword search over 200 files of 2,000
// records each, against a plain pass over the same bytes in memory; and
// 5,000 hits appended to one result file (the identities read once for the
// run, each hit tested in memory).
#include "base/InfoSearch.h"
#include "base/SysPath.h"
#include "bench/BenchClock.h"
#include <stdio.h>
#include <string.h>
#include <string>
#include <vector>

namespace {

const int FILES = 200;
const int RECORDS = 2000;

InfoIndexRecord Record(int nFile, int nRecord)
{
    InfoIndexRecord record;
    memset(&record, 0, sizeof(record));
    // One record in ten holds both words.
    snprintf(record.szTitle, sizeof(record.szTitle), "%s item %d-%d", nRecord % 10 == 0 ? "alpha beta" : "gamma",
             nFile, nRecord);
    record.lDate = 20070101 + nRecord % 28;
    record.lSecondId = nFile * RECORDS + nRecord;
    return record;
}

} // namespace

int main()
{
    char szTemp[MAX_PATH];
    ::GetTempPathA(MAX_PATH, szTemp);
    const std::string strFolder = std::string(szTemp) + "infosearchbench\\";
    ::CreateDirectoryA(strFolder.c_str(), NULL);
    std::vector<std::vector<InfoIndexRecord>> files(FILES);
    for (int f = 0; f < FILES; ++f)
    {
        files[f].resize(RECORDS);
        for (int r = 0; r < RECORDS; ++r)
            files[f][r] = Record(f, r);
        const std::string strPath = strFolder + "f" + std::to_string(f) + ".idx";
        HANDLE h = ::CreateFileA(strPath.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
        DWORD dw = 0;
        ::WriteFile(h, files[f].data(), (DWORD)(RECORDS * sizeof(InfoIndexRecord)), &dw, NULL);
        ::CloseHandle(h);
    }
    CStringArray words;
    words.Add("alpha");
    words.Add("beta");
    // The plain pass: the same filter over the bytes already in memory.
    double t0 = BenchMilliseconds();
    int nPlain = 0;
    for (int f = 0; f < FILES; ++f)
    {
        CPtrArray kept;
        nPlain += FilterInfoRecordsByWords(files[f].data(), RECORDS, kept, words, NULL, NULL);
    }
    double t1 = BenchMilliseconds();
    printf("word filter over %d x %d records in memory: %.1f ms (%d hits)\n", FILES, RECORDS, t1 - t0, nPlain);
    // The walk over the files into a result file: the first run appends
    // every hit, the second finds them all there.
    const std::string strResult = strFolder + "result.fav";
    ::DeleteFileA(strResult.c_str());
    for (const char* pszRun : {"first run (appends)", "second run (nothing new)"})
    {
        const double tStart = BenchMilliseconds();
        CInfoSearchResultFile result(strResult.c_str());
        SearchInfoFiles(strFolder.c_str(), words, 0, 0, "p", "k", "f", result, ".idx", NULL, NULL);
        printf("search walk over %d files, %s: %.1f ms, %d added\n", FILES, pszRun, BenchMilliseconds() - tStart,
               result.GetAddedCount());
    }
    // 5,000 hits appended to one result file.
    const std::string strAppend = strFolder + "append.fav";
    ::DeleteFileA(strAppend.c_str());
    const double t2 = BenchMilliseconds();
    CInfoSearchResultFile append(strAppend.c_str());
    for (int i = 0; i < 5000; ++i)
        append.Add(Record(9999, i), "p", "k", "f");
    printf("5000 hits appended to one result file: %.1f ms\n", BenchMilliseconds() - t2);
    for (int f = 0; f < FILES; ++f)
        ::DeleteFileA((strFolder + "f" + std::to_string(f) + ".idx").c_str());
    ::DeleteFileA(strResult.c_str());
    ::DeleteFileA(strAppend.c_str());
    ::RemoveDirectoryA(strFolder.c_str());
    return nPlain == FILES * RECORDS / 10 ? 0 : 1;
}
