// Setting\oldname.ini as installed with the client's data: loaded, forced,
// into the former-name table over a market of two securities; the table's
// sub-market must count exactly its entries.
#include "FuzzHelpers.h"
#include "FuzzMarkets.h"
#include "MemoryProfile.h"
#include "base/SysPath.h"
#include "market/FormerNames.h"
#include "market/MarketTables.h"

using namespace fuzz;

namespace {

CString IniPath()
{
    return GetSysPath(SYSPATH_SETTING) + FORMER_NAMES_FILE;
}

void FormerNamesSeeds(std::vector<Bytes>& seeds)
{
    // Besides plain names, this seed holds a blank-padded name, an empty one between two commas,
    // code 999999, which the set-up's market lacks, and a line with neither key nor value.
    Bytes b;
    AddText(b, "[股票曾用名]\r\n600000= 甲 , 乙 ,,丙\r\n999999=丁\r\n000002=A一二三四五六七八九\r\n"
               "[期货曾用名]\r\n600000=戊\r\n[港股曾用名]\r\n[外汇曾用名]\r\n=\r\n");
    seeds.push_back(b);
    Bytes c;
    // A long run of empty names comes before ten real ones.
    AddText(c, "[股票曾用名]\r\n600000=,,,,,,,,,,,,,,,,,,,,,,,,,,a,b,c,d,e,f,g,h,i,j\r\n");
    seeds.push_back(c);
}

void FormerNamesSetUp()
{
    // Types and codes pair by index: 600000 gets 0x1101 and 000002 gets 0x1201.
    const WORD types[] = {0x1101, 0x1201};
    const char* const codes[] = {"600000", "000002"};
    BuildSecurityMarkets(types, codes, 2);
}

void FormerNamesTearDown()
{
    // With all three strings NULL, this writes no entry and only flushes cached profile data, so
    // it precedes the delete.
    WritePrivateProfileStringA(NULL, NULL, NULL, IniPath());
    DeleteFileA(IniPath());
}

void RunFormerNames(const BYTE* pData, size_t nSize)
{
    ProfileFiles files(AlsoThroughDisk(pData, nSize));
    files.Put((LPCSTR)IniPath(), pData, nSize);
    LoadFormerNames(1);
    MarketTable* pTable = FindMarketTable(MARKET_TYPE_FORMER_NAMES);
    // A missing table is accepted; if one exists, differing counts, say 3 against 2, abort the
    // run.
    if (pTable != NULL && pTable->GetStockCount() != pTable->m_subMarkets[0].nStockCount)
        abort();
}

} // namespace

FUZZ_TARGET(formernames, "file.formernames", "file", FormerNamesSeeds, RunFormerNames, FormerNamesSetUp,
            FormerNamesTearDown);
