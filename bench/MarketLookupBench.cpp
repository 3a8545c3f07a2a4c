// Market model figures on the keyboard wizard's path: building the market
// tables of N securities from market-initialisation blocks (first build and
// refresh, for growing N to show the cost per security stays flat), and
// 10,000 lookups by pinyin initials, by code and by name.
#include "fw/afx.h"
#include "market/MarketTables.h"
#include "market/Pinyin.h"
#include "market/StockLookup.h"
#include <stdio.h>
#include <string>
#include <vector>
#include "bench/BenchClock.h"

namespace {

// Small deterministic generator.
unsigned g_nSeed = 12345;
// A linear congruential step modulo 2^32. The low 8 bits, which repeat soonest, are dropped,
// leaving 0 to 16777215. The fixed seed makes every run alike, while the state carries on from
// block to block, so their names differ.
unsigned Next()
{
    g_nSeed = g_nSeed * 1103515245u + 12345u;
    return (g_nSeed >> 8) & 0xFFFFFF;
}

// 1000 GBK characters, 40 per letter in the order of the letters; every
// tenth one also has the next letter's reading.
std::vector<std::string> g_chars;

// Fills g_chars as well as the file, so it must run before MakeBlock, which picks names from
// g_chars and takes a remainder by its size.
CString WritePinyinFile()
{
    char szTemp[MAX_PATH];
    GetTempPathA(MAX_PATH, szTemp);
    CString strPath;
    // The process id in the name keeps two benches running at once from sharing a file.
    strPath.Format("%smarket_bench_pyjc_%lu.dat", szTemp, GetCurrentProcessId());
    std::vector<std::string> lists(26);
    for (int i = 0; i < 1000; i++)
    {
        std::string ch;
        // Each lead byte covers 94 trail bytes. Character 95 is 0xB1 0xA2, and the last, 999, is
        // 0xBA 0xDC.
        ch += (char)(0xB0 + i / 94);
        ch += (char)(0xA1 + i % 94);
        g_chars.push_back(ch);
        // 999 / 40 is 24, so the characters themselves reach only Y. Z gets just the four that Y
        // passes on: 960, 970, 980 and 990.
        int nLetter = (i / 40) % 26;
        lists[nLetter] += (lists[nLetter].empty() ? "" : ",") + ch;
        // Characters 0, 10, 20 and 30 are thus listed under both A and B, so some names have more
        // than one reading.
        if (i % 10 == 0 && nLetter < 25)
            lists[nLetter + 1] += (lists[nLetter + 1].empty() ? "" : ",") + ch;
    }
    std::string strText;
    for (int l = 0; l < 26; l++)
        strText += std::string("[") + (char)('A' + l) + "]\r\n" + (char)('A' + l) + "=" + lists[l] + "\r\n";
    HANDLE h = CreateFileA(strPath, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
    DWORD n;
    WriteFile(h, strText.data(), (DWORD)strText.size(), &n, NULL);
    // The file was opened with no sharing, so it must be closed before LoadPinyinTableFrom can
    // read it.
    CloseHandle(h);
    return strPath;
}

// Copies the raw bytes of v, so T must be a plain struct or number. The callers clear their
// structs with memset first, which leaves no stray bytes in the unused fields.
template <class T>
void Append(std::string& s, const T& v)
{
    s.append(reinterpret_cast<const char*>(&v), sizeof(v));
}

// One market block of nStocks securities in four sub-markets.
std::string MakeBlock(WORD wType, int nStocks, int nCodeBase, long lDate)
{
    MarketBlockHead head;
    memset(&head, 0, sizeof(head));
    strcpy(head.szName, wType == 0x1100 ? "SH" : "SZ");
    head.wMarketType = wType;
    head.nSubMarketCount = 4;
    head.lDate = lDate;
    std::string s;
    Append(s, head);
    // Rounds down, and the last sub-market takes the rest: 750 securities split into 187, 187, 187
    // and 189, with first indexes 0, 187, 374 and 561.
    int nPer = nStocks / 4;
    for (int i = 0; i < 4; i++)
    {
        SubMarketInfo info;
        memset(&info, 0, sizeof(info));
        sprintf(info.szName, "K%d", i);
        info.wMarketType = (WORD)(wType + i);
        info.nFirstIndex = (short)(i * nPer);
        info.nStockCount = (short)(i == 3 ? nStocks - 3 * nPer : nPer);
        info.nPriceUnit = 100;
        Append(s, info);
    }
    long lCount = nStocks;
    Append(s, lCount);
    for (int i = 0; i < nStocks; i++)
    {
        MarketStockRecord r;
        memset(&r, 0, sizeof(r));
        std::string strName;
        for (int c = 0; c < 4; c++)
            strName += g_chars[Next() % g_chars.size()];
        // Four characters of two bytes fill 8 bytes of the name; the cleared rest ends the string.
        memcpy(r.szName, strName.data(), std::min<size_t>(16, strName.size()));
        // Must agree with the split above. With 187 each, security 748 would come out as 4, so the
        // cap of 3 puts it in the last sub-market. max avoids a division by zero when there are
        // fewer than four securities.
        r.key.wMarketType = (WORD)(wType + std::min(i / std::max(nPer, 1), 3));
        char szCode[8];
        sprintf(szCode, "%06d", nCodeBase + i);
        memcpy(r.key.szCode, szCode, 6);
        r.lFirstValue = 1000 + i;
        Append(s, r);
    }
    return s;
}

// Builds the two tables of nStocks securities; returns the seconds taken.
double BuildTables(const std::string& strSh, const std::string& strSz)
{
    // The blocks are made by the caller, so the clock covers only the two table builds.
    double t0 = BenchSeconds();
    BuildMarketTable(strSh.data(), (int)strSh.size(), 0xFFFF, NULL, NULL, NULL, TRUE);
    BuildMarketTable(strSz.data(), (int)strSz.size(), 0xFFFF, NULL, NULL, NULL, TRUE);
    return (BenchSeconds() - t0);
}

} // namespace

int main()
{
    CString strPinyin = WritePinyinFile();
    // The readings are loaded before any table is built, and the file is deleted straight after.
    LoadPinyinTableFrom(strPinyin);
    DeleteFileA(strPinyin);

    printf("Building the market tables (two markets, entries with pinyin initials):\n");
    // The size doubles each time, so a steady time per security means the cost grows in
    // proportion.
    for (int nTotal : { 1500, 3000, 6000, 12000 })
    {
        // Without this, the tables of the previous size would still be there and the first build
        // would be a refresh.
        FreeMarketTables();
        std::string strSh = MakeBlock(0x1100, nTotal / 2, 600000, 20240105);
        std::string strSz = MakeBlock(0x1200, nTotal - nTotal / 2, 0, 20240105);
        double dFirst = BuildTables(strSh, strSz);
        // Starts far above any real time so that the first round replaces it; the fastest of five
        // is kept. The same two blocks are passed again, now with the tables in place.
        double dRefresh = 1e9;
        for (int r = 0; r < 5; r++)
            dRefresh = std::min(dRefresh, BuildTables(strSh, strSz));
        printf("  %6d securities: first build %8.2f ms, refresh %8.2f ms  (%6.2f us per security)\n", nTotal,
               dFirst * 1e3, dRefresh * 1e3, dRefresh * 1e6 / nTotal);
    }

    // Lookups over the 6,000 securities.
    FreeMarketTables();
    std::string strSh = MakeBlock(0x1100, 3000, 600000, 20240105);
    std::string strSz = MakeBlock(0x1200, 3000, 0, 20240105);
    BuildTables(strSh, strSz);
    // Receives pointers to entries that the bench does not delete. The texts to search for are
    // gathered before the clock starts.
    CPtrArray stocks;
    GetStocksOfClass(&stocks, 0);
    std::vector<CString> pinyins, codes, names;
    for (INT_PTR i = 0; i < stocks.GetSize(); i++)
    {
        StockEntry* pEntry = static_cast<StockEntry*>(stocks[i]);
        // Four letters at most; a shorter string is taken whole.
        pinyins.push_back(pEntry->GetPinyinInitials().Left(4));
        codes.push_back(pEntry->GetCode());
        names.push_back(pEntry->GetName());
    }
    const int nLookups = 10000;
    struct
    {
        const char* pszWhat;
        const std::vector<CString>* pTexts;
        int nFlags;
    } runs[] = {
        { "pinyin initials (4-letter prefix)", &pinyins, TEXT_SEARCH_PINYIN },
        { "code", &codes, TEXT_SEARCH_CODE },
        { "name", &names, TEXT_SEARCH_NAME },
        { "initials, all three flags given", &pinyins, TEXT_SEARCH_CODE | TEXT_SEARCH_NAME | TEXT_SEARCH_PINYIN },
    };
    printf("10,000 lookups over %d securities:\n", (int)stocks.GetSize());
    for (const auto& run : runs)
    {
        int nFound = 0;
        double t0 = BenchSeconds();
        for (int i = 0; i < nLookups; i++)
        {
            // 7919 is prime and does not divide 6,000, so all 6,000 texts come up before one
            // repeats, in a scattered order: 0, 1919, 3838 and so on. The product stays below 80
            // million and fits an int.
            const CString& strText = (*run.pTexts)[(i * 7919) % run.pTexts->size()];
            // Any entry counts as found, not necessarily the one the text came from, since several
            // can share the same initials.
            if (FindStock(strText, 0, run.nFlags, FALSE) != NULL)
                nFound++;
        }
        double d = (BenchSeconds() - t0);
        printf("  by %-34s %8.2f ms total, %6.2f us per lookup, %d found\n", run.pszWhat, d * 1e3,
               d * 1e6 / nLookups, nFound);
    }
    FreeMarketTables();
    FreePinyinMap();
    return 0;
}
