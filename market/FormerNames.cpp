/*
 * Fills one market table with entries that carry the earlier names of known securities, read from
 * an ini file. A load compares the file's time with the table's stamp, collects the codes of every
 * section, clears the table, adds a copy of the security for each name, and finally sets the count
 * and builds the indexes. The table lock is held from finding the table to the end of the load.
 */
#include "market/FormerNames.h"
#include "base/IniFile.h"
#include "base/RunLog.h"
#include "base/StockKey.h"
#include "base/SysPath.h"
#include "market/MarketTables.h"
#include "market/Pinyin.h"
#include "market/StockLookup.h"

namespace {

// Ties an ini section to the market type under which its codes are looked up.
struct FormerNameSection
{
    const char* pszSection;
    WORD wMarketType;
};

const FormerNameSection SECTIONS[] = {
    {"股票曾用名", 0},
    {"期货曾用名", 0x4000},
    {"外汇曾用名", 0x8000},
    {"外盘曾用名", 0x5000},
    {"港股曾用名", 0x2000},
};

// The file's stamp; false when its time cannot be read.
bool FileStamp(const CString& strPath, long& lStamp)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    FILETIME local;
    SYSTEMTIME st;
    if (!::GetFileAttributesExA(strPath, GetFileExInfoStandard, &data) ||
        !::FileTimeToLocalFileTime(&data.ftLastWriteTime, &local) || !::FileTimeToSystemTime(&local, &st))
    {
        WriteRunLog(FormatErrorReport(RUNLOG_MODULE_DRAWBASELIB, "PublicData", 418, "得到时间错误"));
        return false;
    }
    lStamp = FormerNamesStamp(st);
    return true;
}

// Makes the whole table a single sub-market starting at index 0. Its count is a short, which is
// why a load accepts at most 32767 entries.
void SetFormerNameSubMarket(MarketTable* pTable, int nCount)
{
    pTable->m_nSubMarketCount = 1;
    SubMarketInfo& info = pTable->m_subMarkets[0];
    info.wMarketType = FORMER_NAME_SUB_MARKET;
    info.nFirstIndex = 0;
    info.nStockCount = (short)nCount;
    memset(pTable->m_szName, 0, sizeof(pTable->m_szName));
    strncpy(pTable->m_szName, FORMER_NAMES_TITLE, sizeof(pTable->m_szName));
}

} // namespace

long FormerNamesStamp(const SYSTEMTIME& st)
{
    // March 7, 14:05 gives ((3 * 100 + 7) * 100 + 14) * 100 + 5 = 3071405. Year and seconds are
    // not part of the stamp.
    return ((st.wMonth * 100L + st.wDay) * 100L + st.wHour) * 100L + st.wMinute;
}

int AddFormerNameEntries(const CStringArray& arrCodes, LPCSTR lpszSection, LPCSTR lpszFile, WORD wMarketType,
                         MarketTable* pTable)
{
    if (pTable == NULL)
        return 0;
    if (pTable->m_pStocks == NULL)
        pTable->m_pStocks = new CPtrArray;
    int nAdded = 0;
    for (INT_PTR i = 0; i < arrCodes.GetSize(); i++)
    {
        CString strValue = ReadIniValue(lpszSection, arrCodes[i], "", lpszFile);
        strValue.Trim();
        if (strValue.IsEmpty())
            continue;
        const StockEntry* pSecurity =
            FindStock(arrCodes[i], wMarketType, TEXT_SEARCH_CODE | TEXT_SEARCH_NO_DEFAULT, TRUE);
        // Codes that FindStock does not know are skipped, so the securities must be loaded before
        // their former names.
        if (pSecurity == NULL)
            continue;
        CStringArray arrNames;
        SplitString(strValue, ",", arrNames);
        // Names are added from last to first: "A,B,C" gives entries C, B, A.
        for (INT_PTR n = arrNames.GetSize() - 1; n >= 0; n--)
        {
            CString strName = arrNames[n];
            strName.Trim();
            if (strName.IsEmpty())
                continue;
            StockEntry* pEntry = new StockEntry;
            // The copy keeps the security's other data; only the name and its pinyin are replaced.
            pEntry->CopyFrom(pSecurity);
            // The first 16 bytes, a double-byte character possibly cut.
            memset(pEntry->m_szName, 0, sizeof(pEntry->m_szName));
            memcpy(pEntry->m_szName, (LPCSTR)strName, std::min<size_t>(strName.GetLength(), sizeof(pEntry->m_szName)));
            memset(pEntry->m_szPinyin, 0, sizeof(pEntry->m_szPinyin));
            // A 16-byte name has no terminator in the entry, so the pinyin is made from a copy
            // with one byte more. The last argument packs the name's length in the low word and
            // the pinyin limit in the high word.
            char szName[sizeof(pEntry->m_szName) + 1] = {};
            memcpy(szName, pEntry->m_szName, sizeof(pEntry->m_szName));
            MakePinyinInitials(szName, pEntry->m_szPinyin,
                               MAKELONG((WORD)strlen(szName), (WORD)FORMER_NAME_PINYIN_CHARS));
            pTable->m_pStocks->Add(pEntry);
            nAdded++;
        }
    }
    return nAdded;
}

int LoadFormerNames(int nForce)
{
    const CString strPath = GetSysPath(SYSPATH_SETTING) + FORMER_NAMES_FILE;
    if (::GetFileAttributesA(strPath) == INVALID_FILE_ATTRIBUTES)
        return 0;
    CMarketTablesLock lock;
    MarketTable* pTable = FindMarketTable(MARKET_TYPE_FORMER_NAMES);
    if (pTable == NULL)
        return 0;
    long lStamp = 0;
    // When the time cannot be read, an unforced call keeps the table as it is, while a forced one
    // reloads it and leaves the old stamp in place.
    if (!FileStamp(strPath, lStamp))
    {
        if (!nForce)
            return 1;
    }
    else
    {
        if (!nForce && lStamp == pTable->m_lDate)
            return 1;
        // Stored before the sections are read, so unforced calls do not read an unchanged file
        // again, even if this load ends without entries.
        pTable->m_lDate = lStamp;
    }
    CStringArray arrCodes[sizeof(SECTIONS) / sizeof(SECTIONS[0])];
    INT_PTR nListed = 0;
    for (size_t s = 0; s < sizeof(SECTIONS) / sizeof(SECTIONS[0]); s++)
    {
        ReadIniSectionKeys(SECTIONS[s].pszSection, arrCodes[s], strPath);
        nListed += arrCodes[s].GetSize();
    }
    // The old entries go even when the file lists no codes, so an emptied file empties the table.
    pTable->ClearStocks();
    SetFormerNameSubMarket(pTable, 0);
    if (nListed == 0)
        return 0;
    int nCount = 0;
    for (size_t s = 0; s < sizeof(SECTIONS) / sizeof(SECTIONS[0]); s++)
    {
        nCount += AddFormerNameEntries(arrCodes[s], SECTIONS[s].pszSection, strPath, SECTIONS[s].wMarketType, pTable);
        // Checked after each whole section, so the count can already be well past the limit; 32768
        // would turn negative in the short.
        if (nCount > 0x7FFF)
            break;
    }
    if (nCount > 0x7FFF)
    {
        // More than a sub-market counts: the table keeps none.
        pTable->ClearStocks();
        return 0;
    }
    SetFormerNameSubMarket(pTable, nCount);
    pTable->ResizeStocks(nCount);
    // Indexes are built last, once the count is accepted, with each entry's position in the array
    // as its index.
    for (int i = 0; i < nCount; i++)
        pTable->AddEntryToIndexes(static_cast<StockEntry*>(pTable->m_pStocks->GetAt(i)), i);
    return 1;
}
