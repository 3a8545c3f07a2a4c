// CPublicData: the block operations that need the stock tables or the main
// data object (declared with the display settings in base/PublicData.h,
// defined here, with the market model, because base lies below it): reading
// a block's stocks, the block maintenance (ModifyBlock, UpdateBlockStocks)
// and the names and numbers of market types and sub-markets.
#include "base/PublicData.h"
#include "base/TextField.h"
#include "base/BlockDefConversion.h"
#include "base/BlockFile.h"
#include "base/RegisteredMessages.h"
#include "base/RunLog.h"
#include "fw/ListCtrl.h"
#include "fw/Wnd.h"
#include "market/MarketTables.h"
#include "market/PimMain.h"
#include "base/StockInfoRecord.h"
#include "market/StockLookup.h"

namespace {

const int STOCK_LIST_IMAGE = 0;
const WPARAM COMPILE_DATA_BLOCKS_CHANGING = 45;

// "Compile Data" wParam 45 to the main data object's notice window: the
// blocks are about to change.
void NotifyBlocksChanging()
{
    // Callers send this just before they write. SendMessage returns only after the window has
    // handled it, so the handler still runs against the old files. Without a main object or window
    // the change goes on unannounced.
    CPimMain* pMain = GetPimMain();
    if (pMain == NULL)
        return;
    CWnd* pWnd = pMain->GetNoticeWindow();
    if (pWnd != NULL && pWnd->GetSafeHwnd() != NULL)
        pWnd->SendMessage(g_nMsgCompileData, COMPILE_DATA_BLOCKS_CHANGING, 0);
}

// Creates an empty definition file when it is missing.
void EnsureFileExists(const CString& strPath)
{
    // OPEN_ALWAYS leaves the content of an existing file as it is. A failure is not reported to
    // the caller.
    HANDLE hFile = ::CreateFileA(strPath, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL, OPEN_ALWAYS,
                                 FILE_ATTRIBUTE_NORMAL, NULL);
    if (hFile != INVALID_HANDLE_VALUE)
        ::CloseHandle(hFile);
}

// Category entries are written with an empty value, so reading the value could not tell a present
// key from an absent one; the key names are searched instead, ignoring case.
bool HasKey(LPCSTR lpszSection, LPCSTR lpszKey, const CString& strFile)
{
    CStringArray arrKeys;
    CPublicData::ReadSectionEntries(lpszSection, arrKeys, strFile);
    for (INT_PTR i = 0; i < arrKeys.GetSize(); i++)
    {
        if (arrKeys[i].CompareNoCase(lpszKey) == 0)
            return true;
    }
    return false;
}

// The stocks' keys added to the block in memory; the number added.
int AddStocks(CBlockFile& file, StockEntry* const* ppStocks, INT_PTR nCount)
{
    int nAdded = 0;
    for (INT_PTR i = 0; i < nCount; i++)
    {
        if (ppStocks[i] != NULL && file.Add(ppStocks[i]->m_key))
            nAdded++;
    }
    return nAdded;
}

} // namespace

// The outputs are optional and filled side by side, the array and list items with the entry
// pointers themselves, not copies. The result is the number of keys that led to a stock.
int CPublicData::ReadBlockFile(CPtrArray* pStocks, const char* lpszName, bool bTestOnly, const StockKey* pKey,
                               CListCtrl* pList, CStringArray* pNames)
{
    CString strName = CleanBlockName(lpszName);
    if (strName.IsEmpty())
        return 0;
    CString strPath = GetBlockFilePath(strName);
    // The test leaves the list, the array and the names untouched and answers 1 or 0; without a
    // key it is 0.
    if (bTestOnly)
        return pKey != NULL && CBlockFile::FileContains(strPath, *pKey) ? 1 : 0;

    CBlockFile file(strPath);
    if (file.Load() != BLOCKFILE_OK)
        return 0;
    int nFound = 0;
    for (int i = 0; i < file.GetKeyCount(); i++)
    {
        // Keys that no stock answers to are skipped, so 5 keys with one unknown give 4 rows and
        // the result 4.
        StockEntry* pEntry = FindStockByKey(&file.GetKey(i), FALSE);
        if (pEntry == NULL)
            continue;
        if (pStocks != NULL)
            pStocks->Add(pEntry);
        CString strStockName = pEntry->GetName();
        if (pList != NULL)
        {
            // nFound is the row, so the stocks stand in file order from row 0. The entry is
            // attached at the index InsertItem returns, which may differ from the row asked for.
            int nItem = pList->InsertItem(nFound, strStockName, STOCK_LIST_IMAGE);
            if (nItem >= 0)
                pList->SetItemData(nItem, (DWORD_PTR)pEntry);
        }
        if (pNames != NULL)
            pNames->Add(strStockName);
        nFound++;
    }
    return nFound;
}

// What pStocks points to depends on the operation: one StockEntry for BLOCK_ADD_STOCK, a CPtrArray
// of entries for BLOCK_ADD_STOCKS; the other operations ignore it. The result also differs: the
// category operations return 0 in every case, the stock operations the number offered.
int CPublicData::ModifyBlock(const char* lpszName, int nOperation, void* pStocks, CString strCategory,
                             bool bSystemFile)
{
    CString strName = CleanBlockName(lpszName);
    if (strName.IsEmpty())
        return 0;
    CString strFolder = GetBlockFolder();
    CString strBlockPath = GetBlockFilePath(strName);
    CString strDefPath = strFolder + (bSystemFile ? BLOCKDEF_FILE : BLOCKDEF_USER_FILE);

    switch (nOperation)
    {
    case BLOCK_ADD_TO_CATEGORY:
        // An entry already there causes neither a notice nor a write.
        if (!strCategory.IsEmpty() && !HasKey(strCategory, strName, strDefPath))
        {
            NotifyBlocksChanging();
            EnsureFileExists(strDefPath);
            ::WritePrivateProfileStringA(strCategory, strName, "", strDefPath);
        }
        return 0;

    case BLOCK_REMOVE_FROM_CATEGORY:
        // A NULL value deletes the key, whereas the empty text written when adding keeps it.
        if (HasKey(strCategory, strName, strDefPath))
        {
            NotifyBlocksChanging();
            ::WritePrivateProfileStringA(strCategory, strName, NULL, strDefPath);
        }
        return 0;

    case BLOCK_DELETE:
    {
        // Deletion works on the user definition file whatever bSystemFile says.
        CString strUserPath = strFolder + BLOCKDEF_USER_FILE;
        CStringArray arrSections;
        ReadSectionEntries(NULL, arrSections, strUserPath);
        bool bFile = ::GetFileAttributesA(strBlockPath) != INVALID_FILE_ATTRIBUTES;
        bool bKeys = false;
        // One hit is enough to know that something will change; the removal below then goes
        // through every section, since a block may stand in several categories.
        for (INT_PTR i = 0; i < arrSections.GetSize() && !bKeys; i++)
            bKeys = HasKey(arrSections[i], strName, strUserPath);
        if (bFile || bKeys)
        {
            NotifyBlocksChanging();
            ::DeleteFileA(strBlockPath);
            for (INT_PTR i = 0; i < arrSections.GetSize(); i++)
                ::WritePrivateProfileStringA(arrSections[i], strName, NULL, strUserPath);
        }
        return 1;
    }

    case BLOCK_CREATE:
    {
        CBlockFile file(strBlockPath);
        BlockFileState state = file.Load();
        // Checked before the notice and the category entry, so a damaged file leaves both the
        // block and its categories as they were.
        if (state == BLOCKFILE_DAMAGED)
        {
            WriteRunLog(FormatErrorReport(RUNLOG_MODULE_DRAWBASELIB, ".\\PublicDataBlockStocks", __LINE__,
                                          "板块文件格式错误,未修改: " + strBlockPath));
            return 0;
        }
        bool bEntry = !strCategory.IsEmpty() && !HasKey(strCategory, strName, strDefPath);
        // Of the states left here only BLOCKFILE_EMPTY needs no write. SaveEmpty therefore runs
        // for a missing file and also for one that loaded as BLOCKFILE_OK.
        bool bFile = state != BLOCKFILE_EMPTY;
        if (!bEntry && !bFile)
            return 1;
        NotifyBlocksChanging();
        if (bEntry)
        {
            EnsureFileExists(strDefPath);
            ::WritePrivateProfileStringA(strCategory, strName, "", strDefPath);
        }
        return bFile ? file.SaveEmpty() : 1;
    }

    case BLOCK_ADD_STOCK:
    case BLOCK_ADD_STOCKS:
    {
        // selection and pOne are declared out here because ppStocks points into them until
        // AddStocks has run.
        CPtrArray selection;
        StockEntry* const* ppStocks = NULL;
        INT_PTR nOffered = 0;
        StockEntry* pOne = NULL;
        if (nOperation == BLOCK_ADD_STOCK)
        {
            // A single add without a stock takes the active view's selection, so it may offer
            // several entries or none.
            if (pStocks != NULL)
            {
                pOne = static_cast<StockEntry*>(pStocks);
                ppStocks = &pOne;
                nOffered = 1;
            }
            else
            {
                CPimMain* pMain = GetPimMain();
                if (pMain == NULL || pMain->GetActiveView() == NULL)
                    return 0;
                pMain->QueryActiveView(&selection, 5);
                // The pointer array is read in place as StockEntry pointers, so it must hold
                // nothing else.
                ppStocks = reinterpret_cast<StockEntry* const*>(selection.GetData());
                nOffered = selection.GetSize();
            }
        }
        else if (pStocks != NULL)
        {
            CPtrArray* pArray = static_cast<CPtrArray*>(pStocks);
            ppStocks = reinterpret_cast<StockEntry* const*>(pArray->GetData());
            nOffered = pArray->GetSize();
        }

        CBlockFile file(strBlockPath);
        BlockFileState state = file.Load();
        // A single add does not create the block's file: it ends here with the number offered.
        // BLOCK_ADD_STOCKS goes on and has the file written.
        if (state == BLOCKFILE_MISSING && nOperation == BLOCK_ADD_STOCK)
            return (int)nOffered;
        if (state == BLOCKFILE_DAMAGED)
        {
            WriteRunLog(FormatErrorReport(RUNLOG_MODULE_DRAWBASELIB, ".\\PublicDataBlockStocks", __LINE__,
                                          "板块文件格式错误,未修改: " + strBlockPath));
            return 0;
        }
        int nAdded = AddStocks(file, ppStocks, nOffered);
        // A file that was missing or empty is saved even when no key was added.
        if (nAdded > 0 || state != BLOCKFILE_OK)
        {
            NotifyBlocksChanging();
            if (!file.Save())
                return 0;
        }
        // Counts the stocks offered, not those added: 3 offered with 2 new ones returns 3.
        return (int)nOffered;
    }

    default:
        return 0;
    }
}

int CPublicData::UpdateBlockStocks(CString strName, CPtrArray* pStocks, bool bAdd)
{
    if (pStocks == NULL || pStocks->GetSize() == 0)
        return 0;
    // An empty name falls back to the configured own block, then to the fixed name. Cleaning comes
    // last, so it covers the fallbacks too.
    if (strName.IsEmpty())
        strName = GetSelfBlockName();
    if (strName.IsEmpty())
        strName = SELF_BLOCK_NAME;
    strName = CleanBlockName(strName);
    if (strName.IsEmpty())
        return 0;

    CBlockFile file(GetBlockFilePath(strName));
    BlockFileState state = file.Load();
    if (state == BLOCKFILE_DAMAGED)
    {
        WriteRunLog(FormatErrorReport(RUNLOG_MODULE_DRAWBASELIB, ".\\PublicDataBlockStocks", __LINE__,
                                      "板块文件格式错误,未修改: " + file.GetPath()));
        return 0;
    }
    // The result starts from the keys in the file and grows by one for each non-NULL entry offered
    // for adding: 10 keys and 3 entries give 13, even if one was listed before. Removals do not
    // lower it.
    int nListed = file.GetKeyCount();
    bool bChanged = false;
    for (INT_PTR i = 0; i < pStocks->GetSize(); i++)
    {
        StockEntry* pEntry = static_cast<StockEntry*>(pStocks->GetAt(i));
        if (pEntry == NULL)
            continue;
        if (bAdd)
        {
            nListed++;
            // The call stands left of the || on purpose: with bChanged first, the short circuit
            // would skip every entry after the first change.
            bChanged = file.Add(pEntry->m_key) || bChanged;
        }
        else
        {
            bChanged = file.Remove(pEntry->m_key) > 0 || bChanged;
        }
    }
    // The notice precedes the save, so a failed save returns 0 after the windows have been told.
    if (bChanged || state != BLOCKFILE_OK)
    {
        NotifyBlocksChanging();
        if (!file.Save())
            return 0;
    }
    return nListed;
}

BOOL CPublicData::ReplaceBlockStocks(CString strName, const CPtrArray& stocks)
{
    const CString strClean = CleanBlockName(strName);
    if (strClean.IsEmpty())
    {
        WriteRunLog(FormatErrorReport(RUNLOG_MODULE_DRAWBASELIB, ".\\PublicDataBlockStocks", __LINE__,
                                      "板块名称无效,未修改: " + strName));
        return FALSE;
    }
    CBlockFile file(GetBlockFilePath(strClean));
    // The load state is not tested and the keys are dropped at once, so a damaged file does not
    // stop the replacement here, unlike in ModifyBlock and UpdateBlockStocks.
    file.Load();
    file.RemoveAll();
    // NULL entries are skipped; an empty array leaves a block without keys to be saved.
    for (INT_PTR i = 0; i < stocks.GetSize(); i++)
        if (const StockEntry* pEntry = static_cast<const StockEntry*>(stocks[i]))
            file.Add(pEntry->m_key);
    NotifyBlocksChanging();
    if (file.Save())
        return TRUE;
    WriteRunLog(FormatErrorReport(RUNLOG_MODULE_DRAWBASELIB, ".\\PublicDataBlockStocks", __LINE__,
                                  "板块文件写入失败,保留原内容: " + file.GetPath()));
    return FALSE;
}

CString CPublicData::GetMarketTypeName(const StockInfoRecord* pRecord, int /*nFlag*/)
{
    // Indexed by market kind: 1 gives the A share group, 10 the warrants. The 16 slots rely on
    // MarketKindOf giving 0 to 15; kinds without a group name give empty text.
    static const char* const s_apszAllNames[16] = {
        "所有指数", "所有A股", "所有B股", "所有债券", "所有基金", "", "", "", "", "", "所有权证", "", "", "", "", ""};
    if (pRecord == NULL)
        return CString();
    WORD wType = pRecord->key.wMarketType;
    if (MarketTypeOf(wType) == MARKET_TYPE_ALL_GROUP)
        return s_apszAllNames[MarketKindOf(wType)];
    return GetSubMarketName(MarketTypeOf(wType), (short)MarketKindOf(wType));
}

CString CPublicData::GetSubMarketName(WORD wMarketType, short nKind, int /*nFlag*/)
{
    if (GetPimMain() == NULL)
        return CString();
    // Taken before the table is looked up and held until the name has been copied into the
    // returned string, as pTable points into the shared tables.
    CMarketTablesLock lock;
    MarketTable* pTable = GetMarketTableOfType(wMarketType);
    if (pTable == NULL)
        return CString();
    for (int i = 0; i < MAX_SUB_MARKETS; i++)
    {
        const SubMarketInfo& info = pTable->m_subMarkets[i];
        // A slot with no stocks and type 0 is passed over before its kind is compared, so an
        // unused slot cannot match. The first match wins, even if its name is blank.
        if ((info.nStockCount > 0 || info.wMarketType != 0) && MarketKindOf(info.wMarketType) == nKind)
        {
            CString strName = TextOfField(pTable->m_szSubMarketNames[i], MarketTable::SUB_MARKET_NAME_SIZE);
            strName.TrimLeft();
            strName.TrimRight();
            return strName;
        }
    }
    return CString();
}

long CPublicData::GetSubMarketNumber(WORD wMarketType, int nKind, int /*nReserved*/)
{
    // Only the market part of wMarketType is used; the kind comes from nKind.
    return GetSubMarketCommandId(MarketTypeOf(wMarketType), nKind);
}

short CPublicData::GetSubMarketTypeOfNumber(long lNumber, int /*nReserved*/)
{
    // Narrowed to short: a type word with its top bit set comes back negative and must be cast to
    // WORD before comparing.
    return (short)GetSubMarketOfCommand(lNumber);
}
