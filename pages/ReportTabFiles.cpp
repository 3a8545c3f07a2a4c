// The report tab set files.
#include "pages/ReportTabFiles.h"
#include "base/IniFile.h"
#include "base/TextField.h"
#include "base/StockInfoRecord.h"
#include "base/SysPath.h"
#include "pages/KqChildFrame.h"
#include "market/MarketTables.h"
#include <stdlib.h>
#include "market/MarketTableMap.h"
#include "market/MarketTable.h"

CString GetReportTabIniPath()
{
    return GetSysPath(SYSPATH_SETTING) + "ReportTab.ini";
}

CString GetReportTabUsrIniPath()
{
    return GetSysPath(SYSPATH_SETTING) + "ReportTabUsr.ini";
}

CString GetReportTabKey(const StockInfoRecord* pRecord, CKqChildFrame* pFrame)
{
    if (pRecord == NULL)
        return CString();
    if (pFrame != NULL && !pFrame->GetPageDefineRef().fixedTabName.IsEmpty())
        return pFrame->GetPageDefineRef().fixedTabName;
    CString strKey;
    // The market type, sign-extended, keeps only its class.
    const long lClass = (long)(short)pRecord->key.wMarketType & (long)0xFFFFF000;
    // %hx prints 16 bits: 0x1101 is masked to 0x1000 and gives "1000"; 0x8101 is extended to
    // 0xFFFF8101, masked to 0xFFFF8000 and still gives "8000".
    strKey.Format("%hx", (unsigned short)lClass);
    return strKey;
}

static int ReadSectionOf(LPCSTR lpszSection, LPCSTR lpszFile, CStringArray& keys, CStringArray& values)
{
    keys.RemoveAll();
    values.RemoveAll();
    if (!ReadIniSectionKeys(lpszSection, keys, lpszFile))
        return 0;
    // One value is added per key, so both arrays share their indexes.
    for (INT_PTR i = 0; i < keys.GetSize(); i++)
        values.Add(ReadIniValue(lpszSection, keys[i], "", lpszFile));
    return (int)keys.GetSize();
}

int ReadReportTabSection(LPCSTR lpszSection, CStringArray& keys, CStringArray& values)
{
    // This returns before the arrays are cleared, so callers must go by the count and not by what
    // the arrays hold.
    if (lpszSection == NULL || *lpszSection == '\0')
        return 0;
    // The two files are not merged: a single user entry hides all the supplied entries of that
    // section.
    if (ReadSectionOf(lpszSection, GetReportTabUsrIniPath(), keys, values) > 0)
        return (int)keys.GetSize();
    return ReadSectionOf(lpszSection, GetReportTabIniPath(), keys, values);
}

namespace
{
struct CategoryName
{
    const char* key;
    const char* name;
};
// Searched by key and by name, so both columns must stay free of duplicates for the two
// conversions to undo each other.
const CategoryName kCategoryNames[] = {
    {"1000", "沪深股票"}, {"2000", "香港股市"}, {"4000", "国内期货"}, {"5000", "国际指数"}, {"8000", "外汇市场"},
};

// A fixed-size name field as text, without its padding.
CString TrimmedField(const char* psz, int nSize)
{
    CString str = TextOfField(psz, nSize);
    str.Trim();
    return str;
}

const int kAllKindGroupsListed = 30;
} // namespace

CString ReportTabCategoryName(const CString& strKey)
{
    for (const CategoryName& entry : kCategoryNames)
        if (strKey == entry.key)
            return entry.name;
    return strKey;
}

CString ReportTabCategoryKey(const CString& strName)
{
    for (const CategoryName& entry : kCategoryNames)
        if (strName == entry.name)
            return entry.key;
    return strName;
}

void ListNamedSubMarkets(WORD wClass, CStringArray& names, CDWordArray& types)
{
    names.RemoveAll();
    types.RemoveAll();
    // Held until the return because the tables are read through raw pointers; the caller gets
    // copies of the names and types.
    CMarketTablesLock lock;
    CPtrArray tables;
    if (wClass != 0)
        GetMarketTablesOfClass(wClass, tables);
    else
        GetMarketTableMap().ForEachTable([&](WORD, MarketTable* pTable) { tables.Add(pTable); });
    for (INT_PTR t = 0; t < tables.GetSize(); t++)
    {
        const MarketTable* pTable = (const MarketTable*)tables[t];
        if (pTable == NULL)
            continue;
        const WORD wTableType = pTable->m_wMarketType;
        // 0x1400 is matched exactly, while the mask drops the whole range 0xF000 to 0xFFFF.
        if (wTableType == 0x1400 || (wTableType & 0xF000) == 0xF000)
            continue;
        // The count is capped at MAX_SUB_MARKETS so that the index below stays within the table's
        // arrays.
        int nCount = pTable->m_nSubMarketCount < MAX_SUB_MARKETS ? pTable->m_nSubMarketCount : MAX_SUB_MARKETS;
        if (wTableType == 0x1140 && nCount > kAllKindGroupsListed)
            nCount = kAllKindGroupsListed;
        for (int i = 0; i < nCount; i++)
        {
            const SubMarketInfo& info = pTable->m_subMarkets[i];
            const CString strName = TrimmedField(pTable->m_szSubMarketNames[i], MarketTable::SUB_MARKET_NAME_SIZE);
            if (strName.IsEmpty() || info.nStockCount <= 0)
                continue;
            names.Add(strName);
            types.Add(info.wMarketType);
        }
    }
}

CString NamedSubMarketOf(WORD wMarketType)
{
    CMarketTablesLock lock;
    MarketTable* pTable = FindMarketTable((WORD)(wMarketType & 0xFFF0));
    // The low four bits are the index and the rest names the table: 0x1123 is entry 3 of table
    // 0x1120.
    const int nIndex = wMarketType & 0xF;
    if (pTable == NULL || nIndex >= pTable->m_nSubMarketCount || nIndex >= MAX_SUB_MARKETS)
        return CString();
    // Unlike ListNamedSubMarkets, this does not ask whether the sub-market has securities, so the
    // name may be one that the list leaves out.
    return TrimmedField(pTable->m_szSubMarketNames[nIndex], MarketTable::SUB_MARKET_NAME_SIZE);
}

int ReportTabNumber(const CString& strField, int nDefault)
{
    const char* psz = strField;
    char* pEnd = NULL;
    const long lValue = strtol(psz, &pEnd, 10);
    // The whole field must be a number: "200" gives 200, while "", "20x" and "0x10" give the
    // default, the last because decimal parsing stops at the x.
    return (pEnd == psz || *pEnd != '\0') ? nDefault : (int)lValue;
}
