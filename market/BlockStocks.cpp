/*
 * Fills the block market's table with one entry per block. BuildBlockStocks chooses between
 * keeping, completing and rebuilding it by comparing the table's date with that of the definition
 * file; AddUserBlockStocks does the completing. Both work in the same order: entries go into the
 * stock array, the indexes are sized for the new count, each new entry is filled and indexed at
 * its position, and the sub-market gets the count. BuildBlockStocks holds the tables lock
 * throughout this; AddUserBlockStocks takes none itself.
 */
#include "market/BlockStocks.h"
#include "base/BlockDefConversion.h"
#include "base/BlockFile.h"
#include "base/IniFile.h"
#include "base/PublicData.h"
#include "base/RunLog.h"
#include "market/LongNameStockEntry.h"
#include "market/MarketTables.h"
#include "market/Pinyin.h"
#include <sys/stat.h>
#include <time.h>

namespace {

const int BLOCK_PINYIN_CHARS = 8;

// Fills entry n of the numbering (1-based number) and enters it into the
// table's indexes at its index.
void FillBlockEntry(MarketTable* pTable, LongNameStockEntry* pEntry, int nIndex, int nNumber, const CString& strName)
{
    pEntry->m_key.wMarketType = (WORD)(MARKET_TYPE_BLOCK | 1);
    char szCode[8];
    // The modulo keeps the code at 6 characters, which fit szCode with their end; number 10001
    // gives BK0001 again, so a code is unique only up to 9999 blocks.
    wsprintfA(szCode, "BK%04d", nNumber % 10000);
    SetStockCode(pEntry->m_key, szCode);
    memset(pEntry->m_szName, 0, sizeof(pEntry->m_szName));
    memset(pEntry->m_szPinyin, 0, sizeof(pEntry->m_szPinyin));
    pEntry->SetLongName(strName);
    CString strLong = pEntry->GetName();
    // The last argument packs two sizes: the name's length in the low word and the 8 pinyin
    // characters in the high word. A name of 10 bytes gives 0x0008000A.
    MakePinyinInitials(strLong, pEntry->m_szPinyin, MAKELONG(strLong.GetLength(), BLOCK_PINYIN_CHARS));
    pEntry->m_lRefPrice = 0;
    pEntry->m_lAvgVolume5 = 0;
    pTable->AddEntryToIndexes(pEntry, nIndex);
}

// Re-creates the indexes for the table's entries (ResizeStocks empties them).
void ReindexAll(MarketTable* pTable)
{
    int nCount = (int)pTable->m_pStocks->GetSize();
    pTable->ResizeStocks(nCount);
    for (int i = 0; i < nCount; i++)
        pTable->AddEntryToIndexes(static_cast<StockEntry*>(pTable->m_pStocks->GetAt(i)), i);
}

void SetBlockSubMarket(MarketTable* pTable, int nCount)
{
    SubMarketInfo& info = pTable->m_subMarkets[0];
    info.wMarketType = (WORD)(MARKET_TYPE_BLOCK | 1);
    info.nFirstIndex = 0;
    info.nStockCount = (short)nCount;
    pTable->m_nSubMarketCount = 1;
    memset(pTable->m_szSubMarketNames[0], 0, MarketTable::SUB_MARKET_NAME_SIZE);
    strncpy(pTable->m_szSubMarketNames[0], BLOCK_MARKET_TITLE, MarketTable::SUB_MARKET_NAME_SIZE - 1);
}

// The local modification date yyyymmdd of block.def; false when unknown.
bool BlockDefinitionDate(long& lDate)
{
    struct _stat st;
    if (_stat(GetBlockFolder() + BLOCKDEF_FILE, &st) != 0)
        return false;
    time_t tTime = st.st_mtime;
    struct tm* pTime = localtime(&tTime);
    if (pTime == NULL)
    {
        WriteRunLog(FormatErrorReport(RUNLOG_MODULE_DRAWBASELIB, ".\\PublicData", 526, "得到时间错误"));
        return false;
    }
    // tm_year counts from 1900 and tm_mon from 0: the values 124, 2 and 5 give 20240000 + 300 + 5
    // = 20240305.
    lDate = (pTime->tm_year + 1900) * 10000L + (pTime->tm_mon + 1) * 100L + pTime->tm_mday;
    return true;
}

} // namespace

int BuildBlockStocks(bool bForce)
{
    CPublicData* pSettings = GetDisplaySettings();
    CString strUserFile = GetBlockFolder() + BLOCKDEF_USER_FILE;
    if (GetIniString(USER_BLOCK_SECTION, SELF_BLOCK_NAME, "", strUserFile).IsEmpty())
    {
        ::WritePrivateProfileStringA(USER_BLOCK_SECTION, SELF_BLOCK_NAME, "-", strUserFile);
    }

    CMarketTablesLock lock;
    MarketTable* pTable = FindMarketTable(MARKET_TYPE_BLOCK);
    if (pTable == NULL || pTable->m_wMarketType != MARKET_TYPE_BLOCK)
        return 0;

    long lDate = 0;
    if (BlockDefinitionDate(lDate))
    {
        if (!bForce && lDate == pTable->m_lDate)
        {
            AddUserBlockStocks(pTable);
            return 1;
        }
        if (!bForce)
            pTable->ClearStocks();
        pTable->m_lDate = lDate;
    }

    // Not forced, entries are still here only when the date could not be read, since a changed
    // date has just emptied the table; they are then kept as they are.
    if (!bForce && pTable->GetStockCount() > 0)
        return 1;

    pTable->ClearStocks();
    CStringArray arrNames;
    pSettings->GetBlockList(BLOCKLIST_FILES, &arrNames, NULL);
    int nCount = (int)arrNames.GetSize();
    // Checked after the clearing: with no blocks, or more than 65535, the table stays empty.
    if (nCount == 0 || nCount > 0xFFFF)
        return 0;
    pTable->m_pStocks = new CPtrArray;
    pTable->m_pStocks->SetSize(nCount);
    for (int i = 0; i < nCount; i++)
        pTable->m_pStocks->SetAt(i, new LongNameStockEntry);
    pTable->ResizeStocks(nCount);
    SetBlockSubMarket(pTable, nCount);
    for (int i = 0; i < nCount; i++)
        FillBlockEntry(pTable, static_cast<LongNameStockEntry*>(pTable->m_pStocks->GetAt(i)), i, i + 1, arrNames[i]);
    return 1;
}

bool AddUserBlockStocks(MarketTable* pTable)
{
    if (pTable == NULL)
        return false;
    CStringArray arrUser;
    GetDisplaySettings()->GetBlockList(BLOCKLIST_USER, &arrUser, NULL);

    CMapStringToPtr held;
    int nHeld = pTable->GetStockCount();
    for (int i = 0; i < nHeld; i++)
    {
        StockEntry* pEntry = pTable->GetStockAt(i);
        if (pEntry != NULL)
            held.SetAt(pEntry->GetName(), pEntry);
    }
    CStringArray arrNew;
    for (INT_PTR i = 0; i < arrUser.GetSize(); i++)
    {
        // The probe takes the name through SetLongName and GetName, as the held entries' names
        // went, so both sides are compared in the same form.
        LongNameStockEntry probe;
        probe.SetLongName(arrUser[i]);
        void* p = NULL;
        if (!held.Lookup(probe.GetName(), p))
        {
            // Entered at once, so a name listed twice is added once; the NULL does not matter
            // because only the key's presence is tested.
            held.SetAt(probe.GetName(), NULL);
            arrNew.Add(arrUser[i]);
        }
    }
    int nNew = (int)arrNew.GetSize();
    if (nNew == 0 || nHeld + nNew > 0xFFFF)
        return false;

    if (pTable->m_pStocks == NULL)
        pTable->m_pStocks = new CPtrArray;
    for (int j = 0; j < nNew; j++)
        pTable->m_pStocks->Add(new LongNameStockEntry);
    // The array must have its full size by now, because the indexes are resized to its count. With
    // 12 entries held, the first new one then goes to index 12 as BK0013.
    ReindexAll(pTable);
    for (int j = 0; j < nNew; j++)
    {
        LongNameStockEntry* pEntry = static_cast<LongNameStockEntry*>(pTable->m_pStocks->GetAt(nHeld + j));
        FillBlockEntry(pTable, pEntry, nHeld + j, nHeld + 1 + j, arrNew[j]);
    }
    SetBlockSubMarket(pTable, nHeld + nNew);
    return true;
}
