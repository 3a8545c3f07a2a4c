#include "datastore/HisDataBaseFile.h"
#include "base/SysPath.h"
#include "market/MarketInitQueue.h"
#include "market/MarketTables.h"
#include <map>
#include <memory>

IMPLEMENT_DYNAMIC(CHisDataBaseFile, CKeyedRecordFile)

CHisDataBaseFile::CHisDataBaseFile()
{
}

CHisDataBaseFile::CHisDataBaseFile(const MarketTable* pTable, BOOL bTruncate)
{
    if (pTable != NULL)
        Open(GetPathOfMarket(pTable->m_wMarketType), bTruncate);
}

CHisDataBaseFile::~CHisDataBaseFile()
{
}

int CHisDataBaseFile::OpenForMarket(WORD wMarketType, BOOL bTruncate)
{
    if (IsOpen() && HasIndex())
        return 1;
    return Open(GetPathOfMarket(wMarketType), bTruncate);
}

int CHisDataBaseFile::HasIndex() const
{
    return GetEntryCount() > 0 ? 1 : 0;
}

int CHisDataBaseFile::GetRecordSize() const
{
    return RECORD_SIZE;
}

CString CHisDataBaseFile::GetPathOfMarket(WORD wMarketType)
{
    CString strPath;
    strPath.Format("%s%i.%s", (LPCSTR)GetSysPath(SYSPATH_FENSHIDAT), (int)MarketTypeOf(wMarketType), "fen");
    return strPath;
}

int CHisDataBaseFile::GetBlockRoomOfMarket(WORD wMarketType)
{
    int nMinutes = 0;
    {
        CMarketTablesLock lock;
        const SubMarketInfo* pInfo = GetSubMarketInfo(wMarketType);
        if (pInfo != NULL)
            nMinutes = pInfo->nTotalMinutes;
    }
    if (nMinutes > 1440)
        nMinutes = 1440;
    int n = nMinutes > 241 ? nMinutes : 240;
    return KEY_BLOCK_HEAD_SIZE + MINUTE_RECORD_SIZE * (n + 1);
}

int CHisDataBaseFile::MinuteCountOfLength(int nLength)
{
    return nLength > KEY_BLOCK_HEAD_SIZE ? (nLength - KEY_BLOCK_HEAD_SIZE) / MINUTE_RECORD_SIZE : 0;
}

int CHisDataBaseFile::LengthOfMinuteCount(int nCount)
{
    return KEY_BLOCK_HEAD_SIZE + MINUTE_RECORD_SIZE * (nCount > 0 ? nCount : 0);
}

namespace {

std::map<WORD, std::unique_ptr<CHisDataBaseFile>>& MarketFiles()
{
    static std::map<WORD, std::unique_ptr<CHisDataBaseFile>> files;
    return files;
}

// A plain critical section, made on first use and kept until the process
// ends: the worker thread may still take it while exit handlers run.
CRITICAL_SECTION& FilesSection()
{
    static CRITICAL_SECTION* s_pSection = [] {
        CRITICAL_SECTION* p = new CRITICAL_SECTION;
        InitializeCriticalSection(p);
        return p;
    }();
    return *s_pSection;
}

// The worker's save: the table's trading date and stock list are in the
// header, so a file of another day or list is built anew.
BOOL SaveTableOnInit(MarketTable* pTable, BOOL /*bCheckDate*/)
{
    return SaveMarketStockFile(pTable, FALSE) == 1;
}

} // namespace

CHisDataBaseLock::CHisDataBaseLock()
{
    EnterCriticalSection(&FilesSection());
}

CHisDataBaseLock::~CHisDataBaseLock()
{
    LeaveCriticalSection(&FilesSection());
}

void CloseHisDataBaseFiles()
{
    CHisDataBaseLock lock;
    MarketFiles().clear();
}

CHisDataBaseFile* GetHisDataBaseFile(WORD wMarketType)
{
    CHisDataBaseLock lock;
    std::map<WORD, std::unique_ptr<CHisDataBaseFile>>& files = MarketFiles();
    WORD wType = MarketTypeOf(wMarketType);
    if (wType == 0)
        return NULL;
    std::unique_ptr<CHisDataBaseFile>& p = files[wType];
    if (!p)
    {
        p.reset(new CHisDataBaseFile);
        p->Open(CHisDataBaseFile::GetPathOfMarket(wType), FALSE);
    }
    return p.get();
}

int SaveMarketStockFile(MarketTable* pTable, BOOL bEmpty)
{
    if (pTable == NULL)
        return 0;
    // The entries are read while the index is built: the tables stay
    // locked for that time, inside the files' lock.
    CHisDataBaseLock filesLock;
    CMarketTablesLock lock;
    const WORD wType = pTable->m_wMarketType;
    CHisDataBaseFile* pFile = GetHisDataBaseFile(wType);
    if (pFile == NULL)
        return 0;
    if (!pFile->IsOpen())
        pFile->OpenForMarket(wType, FALSE);
    CPtrArray stocks;
    if (pTable->m_pStocks != NULL)
        stocks.Copy(*pTable->m_pStocks);
    RecordFileHeader header = {RECORD_FILE_MAGIC, pTable->m_lDate, RECORD_FILE_FIXED, (long)stocks.GetSize()};
    return pFile->LoadIndex(&header, stocks, bEmpty);
}

namespace {

PFN_TABLES_LISTED s_pfnTablesListed = NULL;

} // namespace

void SetTablesListedHook(PFN_TABLES_LISTED pfnHook)
{
    s_pfnTablesListed = pfnHook;
}

int SaveAllMarketStockFiles()
{
    // The tables stay locked until the last one is saved: a rebuild
    // meanwhile would free them under the list. The files' lock comes first,
    // as in SaveMarketStockFile.
    CHisDataBaseLock filesLock;
    CMarketTablesLock lock;
    CPtrArray tables;
    const MarketTableMap& map = GetMarketTableMap();
    POSITION pos = map.GetStartPosition();
    while (pos != NULL)
    {
        WORD wType;
        MarketTable* pTable;
        map.GetNextTable(pos, wType, pTable);
        if (pTable != NULL)
            tables.Add(pTable);
    }
    if (s_pfnTablesListed != NULL)
        s_pfnTablesListed();
    int nSaved = 0;
    for (INT_PTR i = 0; i < tables.GetSize(); i++)
        nSaved += SaveMarketStockFile((MarketTable*)tables[i], FALSE) == 1 ? 1 : 0;
    return nSaved;
}

void InstallMarketStockFileSaving()
{
    MarketInitHooks hooks = GetMarketInitHooks();
    hooks.pfnSaveMarketStockFile = SaveTableOnInit;
    SetMarketInitHooks(hooks);
}
