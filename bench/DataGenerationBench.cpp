// The data generation of a whole market: all history of 5,000 securities x
// 4,000 day bars, and 20 days of 5-minute files (48 bars a day), each run
// beside a hand loop that reads every file once and writes the same bytes.
// The run checks that both files are the same after their header (whose
// second value is the time of the run). Environment TORQU_BENCH_SECURITIES
// takes fewer securities for a quick look.
#include "bench/BenchClock.h"
#include "base/KLineRecord.h"
#include "calc/DataGenerator.h"
#include "calc/RangeStockList.h"
#include "datastore/DataPaths.h"
#include <stdio.h>
#include <stdlib.h>
#include <string>
#include <vector>

namespace {

const int DAY_BARS = 4000;
const int MINUTE_DAYS = 20;
const int BARS_PER_DAY = 48;

// Ends in a backslash, so folder names are appended to it directly. RemoveTree adds its own
// separator, so main cuts the last character before passing the root to it.
std::string g_strRoot;

// Empties the folder depth first, since RemoveDirectoryA takes only empty folders. For a folder
// that does not exist, both the search and the removal fail with no effect.
void RemoveTree(const std::string& strPath)
{
    WIN32_FIND_DATAA fd;
    HANDLE h = FindFirstFileA((strPath + "\\*").c_str(), &fd);
    if (h != INVALID_HANDLE_VALUE)
    {
        do
        {
            const std::string strName = fd.cFileName;
            // Without this skip the recursion would go into the folder itself and its parent.
            if (strName == "." || strName == "..")
                continue;
            if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                RemoveTree(strPath + "\\" + strName);
            else
                DeleteFileA((strPath + "\\" + strName).c_str());
        } while (FindNextFileA(h, &fd));
        // An open search handle could keep the folder from being removed.
        FindClose(h);
    }
    RemoveDirectoryA(strPath.c_str());
}

// Weekdays from the date on.
std::vector<DWORD> Weekdays(int nYear, int nMonth, int nDay, int nCount)
{
    std::vector<DWORD> days;
    SYSTEMTIME st = {};
    st.wYear = (WORD)nYear;
    st.wMonth = (WORD)nMonth;
    st.wDay = (WORD)nDay;
    FILETIME ft;
    SystemTimeToFileTime(&st, &ft);
    ULARGE_INTEGER t;
    t.LowPart = ft.dwLowDateTime;
    t.HighPart = ft.dwHighDateTime;
    // Steps through the calendar in FILETIME ticks, so Windows works out month ends and leap
    // years. The 4,000 days main asks for run from 19950102 to 20100430.
    while ((int)days.size() < nCount)
    {
        ft.dwLowDateTime = t.LowPart;
        ft.dwHighDateTime = t.HighPart;
        FileTimeToSystemTime(&ft, &st);
        if (st.wDayOfWeek != 0 && st.wDayOfWeek != 6)
            days.push_back((DWORD)st.wYear * 10000 + st.wMonth * 100 + st.wDay);
        // One day in units of 100 ns: 86,400 s x 10,000,000.
        t.QuadPart += 864000000000ULL;
    }
    return days;
}

void WriteFile(const std::string& strPath, const std::vector<KLineRecord>& bars)
{
    FILE* p = fopen(strPath.c_str(), "wb");
    if (p == NULL)
        return;
    fwrite(bars.data(), sizeof(KLineRecord), bars.size(), p);
    fclose(p);
}

// The source tree of one kind: half the securities in each exchange.
void WriteSources(const char* pszKind, int nSecurities, const std::vector<DWORD>& stamps)
{
    const char* const exchanges[] = {"shase", "sznse"};
    for (const char* pszExchange : exchanges)
    {
        CreateDirectoryA((g_strRoot + pszExchange).c_str(), NULL);
        CreateDirectoryA((g_strRoot + pszExchange + "\\" + pszKind).c_str(), NULL);
    }
    std::vector<KLineRecord> bars(stamps.size());
    for (int n = 0; n < nSecurities; n++)
    {
        long lPrice = 10000 + n;
        for (size_t i = 0; i < stamps.size(); i++)
        {
            // The remainder, 0 to 20, less 10 moves the price by -10 to +10. It depends on i and n
            // alone, so repeated runs write the same prices: security 0 starts from 10,000 and
            // goes to 9,990, then 9,982.
            lPrice += (long)((i * 7919 + n * 104729) % 21) - 10;
            if (lPrice < 100)
                lPrice = 100;
            KLineRecord& b = bars[i];
            b = KLineRecord();
            b.dwTime = stamps[i];
            b.lOpen = lPrice - 5;
            b.lHigh = lPrice + 20;
            b.lLow = lPrice - 20;
            b.lClose = lPrice;
            b.lAmount = lPrice * 13;
            b.dwVolume = (DWORD)(lPrice * 7);
            b.lValue = (long)i;
        }
        char szName[32];
        const bool bShanghai = n < nSecurities / 2;
        // With 5,000 securities, n = 0 becomes 600000.day under shase and n = 2500 becomes
        // 002501.day under sznse. The minute files carry the same extension; the folder tells the
        // kinds apart.
        sprintf(szName, "%06d.day", bShanghai ? 600000 + n : 1 + n);
        WriteFile(g_strRoot + (bShanghai ? "shase\\" : "sznse\\") + pszKind + "\\" + szName, bars);
    }
}

// Reads every file of the two folders once and writes header, blocks (all
// records, 30 bytes each) and end mark: the bytes the generation gives for
// files whose records all fall on the days asked for.
double HandLoop(const char* pszKind, const std::string& strOutput)
{
    const double dStart = BenchSeconds();
    FILE* pOut = fopen(strOutput.c_str(), "wb");
    std::vector<std::string> files;
    std::vector<WORD> types;
    const char* const exchanges[] = {"shase", "sznse"};
    for (int e = 0; e < 2; e++)
    {
        const std::string strFolder = g_strRoot + exchanges[e] + "\\" + pszKind;
        WIN32_FIND_DATAA fd;
        HANDLE h = FindFirstFileA((strFolder + "\\*").c_str(), &fd);
        if (h == INVALID_HANDLE_VALUE)
            continue;
        do
        {
            if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            {
                // files and types grow together, so types[f] belongs to files[f]. The listing
                // order sets the block order, which counts in the byte comparison.
                files.push_back(strFolder + "\\" + fd.cFileName);
                types.push_back(e == 0 ? 0x1100 : 0x1200);
            }
        } while (FindNextFileA(h, &fd));
        FindClose(h);
    }
    // A long has 4 bytes on Windows, so the header takes 16. The 0 sits where the generated file
    // has its run time, which SameAfterHeader skips.
    const long header[4] = {12344321, 0, (long)files.size(), 4000};
    fwrite(header, sizeof(header), 1, pOut);
    std::vector<char> in, block;
    for (size_t f = 0; f < files.size(); f++)
    {
        FILE* p = fopen(files[f].c_str(), "rb");
        if (p == NULL)
            continue;
        fseek(p, 0, SEEK_END);
        in.resize((size_t)ftell(p));
        fseek(p, 0, SEEK_SET);
        const size_t nRead = fread(in.data(), 1, in.size(), p);
        fclose(p);
        // Counts whole records; the first 30 of each 40 bytes are kept, so 4,000 bars shrink from
        // 160,000 to 120,000 bytes.
        const size_t nCount = nRead / 40;
        block.resize(nCount * 30);
        for (size_t i = 0; i < nCount; i++)
            memcpy(&block[i * 30], &in[i * 40], 30);
        // Block head of 28 bytes: four of 0xFF, the type at 4, the six-character code at 6, zeros
        // from 12, and at 24 the byte length of the records that follow.
        char head[28] = {};
        memset(head, 0xFF, 4);
        memcpy(head + 4, &types[f], 2);
        const std::string strName = files[f].substr(files[f].rfind('\\') + 1, 6);
        memcpy(head + 6, strName.data(), strName.size());
        const long lLength = (long)block.size();
        memcpy(head + 24, &lLength, 4);
        fwrite(head, sizeof(head), 1, pOut);
        fwrite(block.data(), 1, block.size(), pOut);
    }
    // Ends the file with 8 more bytes; a full day-bar run comes to 16 + 5,000 x 120,028 + 8 =
    // 600,140,024 bytes.
    const long end[2] = {-1, 0};
    fwrite(end, sizeof(end), 1, pOut);
    fclose(pOut);
    return BenchSeconds() - dStart;
}

bool SameAfterHeader(const std::string& a, const std::string& b)
{
    FILE* pa = fopen(a.c_str(), "rb");
    FILE* pb = fopen(b.c_str(), "rb");
    bool bSame = pa != NULL && pb != NULL;
    if (bSame)
    {
        fseek(pa, 0, SEEK_END);
        fseek(pb, 0, SEEK_END);
        bSame = ftell(pa) == ftell(pb);
        // Skips two 4-byte values, the second being the run time; the last two of the header are
        // still compared.
        fseek(pa, 8, SEEK_SET);
        fseek(pb, 8, SEEK_SET);
        std::vector<char> x(1 << 20), y(1 << 20);
        while (bSame)
        {
            const size_t n = fread(x.data(), 1, x.size(), pa);
            const size_t m = fread(y.data(), 1, y.size(), pb);
            bSame = n == m && memcmp(x.data(), y.data(), n) == 0;
            // File a is at its end here. bSame is still true only if b ended too, as comparing
            // zero bytes yields equality.
            if (n == 0)
                break;
        }
    }
    if (pa)
        fclose(pa);
    if (pb)
        fclose(pb);
    return bSame;
}

// lKind sets both the record mode and the folder kind: 0 for the day run, 1 for the minute run.
// lDays gets 0 in the first and the last date, 20240328, in the second.
double Generate(long lStart, long lDays, long lKind, const std::string& strOutput, CString& strResult)
{
    DataGenerationRequest request;
    request.lStartDate = lStart;
    request.lDays = lDays;
    request.strOutputPath = strOutput.c_str();
    request.lRecordMode = lKind;
    request.lFolderKind = lKind;
    const double dStart = BenchSeconds();
    CDataGenerator generator;
    generator.Generate(strResult, request);
    return BenchSeconds() - dStart;
}

// Must be called while both files still exist, as the comparison reads them again; that reading
// lies outside both timings.
void Report(const char* pszWhat, double dGenerate, double dHand, const std::string& a, const std::string& b,
            const CString& strResult)
{
    printf("%s: generation %.2f s, hand loop %.2f s, same bytes: %s\n", pszWhat, dGenerate, dHand,
           SameAfterHeader(a, b) ? "yes" : "NO");
    if (strResult.Left(3) != "^_^")
        printf("  result: %s", (LPCSTR)strResult);
}

} // namespace

int main()
{
    setvbuf(stdout, NULL, _IONBF, 0);
    int nSecurities = 5000;
    // A value of 1 or less, or text that atoi reads as 0, leaves 5,000. Two is the least that
    // gives both exchanges a file.
    if (const char* psz = getenv("TORQU_BENCH_SECURITIES"))
        nSecurities = atoi(psz) > 1 ? atoi(psz) : nSecurities;
    char szTemp[MAX_PATH];
    GetTempPathA(MAX_PATH, szTemp);
    g_strRoot = std::string(szTemp) + "datagen_bench\\";
    // Files left over from an earlier run would be listed along with the new ones, so the folder
    // is removed first.
    RemoveTree(g_strRoot.substr(0, g_strRoot.size() - 1));
    CreateDirectoryA(g_strRoot.c_str(), NULL);
    ::WritePrivateProfileStringA("数据读取路径", "盘后数据", g_strRoot.c_str(), GetAppProfilePath());
    BuildRangeStockList(NULL);
    const std::string strGenerated = g_strRoot + "generated.qel", strHand = g_strRoot + "hand.qel";

    const std::vector<DWORD> days = Weekdays(1995, 1, 2, DAY_BARS);
    WriteSources("day", nSecurities, days);
    CString strResult;
    double dGenerate = Generate(days[0], 0, 0, strGenerated, strResult);
    double dHand = HandLoop("day", strHand);
    char szWhat[128];
    sprintf(szWhat, "all history, %d x %d day bars", nSecurities, DAY_BARS);
    Report(szWhat, dGenerate, dHand, strGenerated, strHand, strResult);
    DeleteFileA(strGenerated.c_str());
    DeleteFileA(strHand.c_str());
    RemoveTree(g_strRoot + "shase\\day");
    RemoveTree(g_strRoot + "sznse\\day");

    const std::vector<DWORD> minuteDays = Weekdays(2024, 3, 1, MINUTE_DAYS);
    std::vector<DWORD> stamps;
    for (DWORD dwDay : minuteDays)
        for (int i = 0; i < BARS_PER_DAY; i++)
        {
            // Minutes since midnight at the end of bar i: 0 gives 9:35 and 23 gives 11:30; the
            // 90-minute break then moves 24 to 13:05, and 47 ends at 15:00.
            const int nMinute = 9 * 60 + 35 + 5 * i + (i >= 24 ? 90 : 0);
            // Month, day, hour and minute in one number, without the year: 1 March at 9:35 gives
            // 3010935.
            stamps.push_back((dwDay % 10000) * 10000 + (DWORD)(nMinute / 60 * 100 + nMinute % 60));
        }
    WriteSources("min", nSecurities, stamps);
    dGenerate = Generate((long)minuteDays.front(), (long)minuteDays.back(), 1, strGenerated, strResult);
    dHand = HandLoop("min", strHand);
    sprintf(szWhat, "%d days of 5-minute bars, %d securities", MINUTE_DAYS, nSecurities);
    Report(szWhat, dGenerate, dHand, strGenerated, strHand, strResult);

    RemoveTree(g_strRoot.substr(0, g_strRoot.size() - 1));
    ::WritePrivateProfileStringA("数据读取路径", "盘后数据", "", GetAppProfilePath());
    return 0;
}
