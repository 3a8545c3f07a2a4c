/*
 * Turns a block name into keys, and the keys into entries of the stock tables. The stock readers
 * share one chain: the name is cleaned and made a path, the whole file is read into memory, its
 * bytes are parsed as the current or the old format, and the keys are then looked up or compared.
 * ReadBlockKeys goes its own way through CBlockFile and writes nothing, while the chain may
 * rewrite an old file. The search over blocks runs that chain once per candidate.
 */
#include "market/BlockFileReaders.h"
#include "base/BlockDefConversion.h"
#include "base/BlockFile.h"
#include "base/GlobalBlock.h"
#include "base/IniFile.h"
#include "base/StockEntry.h"
#include "market/StockLookup.h"
#include <algorithm>
#include <vector>

namespace {

const char CONDITION_BLOCK[] = "条件选股";

// The whole file; false when it is missing, empty or cannot be read.
bool ReadWhole(const CString& strPath, std::vector<BYTE>& data)
{
    data.clear();
    HANDLE hFile = ::CreateFileA(strPath, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL, OPEN_EXISTING,
                                 FILE_ATTRIBUTE_NORMAL, NULL);
    if (hFile == INVALID_HANDLE_VALUE)
        return false;
    DWORD dwHigh = 0;
    const DWORD dwLength = ::GetFileSize(hFile, &dwHigh);
    // Zero length is refused, so &data[0] is valid below and in LoadForStocks; files of 256 MB
    // (0x10000000) and more are refused before memory is taken for them.
    bool bOk = dwLength != INVALID_FILE_SIZE && dwHigh == 0 && dwLength > 0 && dwLength < 0x10000000;
    if (bOk)
    {
        data.resize(dwLength);
        DWORD dwRead = 0;
        bOk = ::ReadFile(hFile, &data[0], dwLength, &dwRead, NULL) && dwRead == dwLength;
    }
    ::CloseHandle(hFile);
    if (!bOk)
        data.clear();
    return bOk;
}

// An old file's records as the keys of the current format: each the key of
// the security its code names in any market, else its own; a key already
// taken is not taken again.
std::vector<StockKey> ConvertOldRecords(const BYTE* pData, size_t nSize)
{
    CBlockFile converted("");   // in memory only: never loaded or saved
    // The first 4 bytes are the head, and the division drops a broken last record: 30 bytes give
    // (30 - 4) / 12 = 2 records, with 2 bytes left unused.
    const size_t nRecords = nSize < 4 ? 0 : (nSize - 4) / OLD_BLOCK_RECORD;
    for (size_t i = 0; i < nRecords; i++)
    {
        StockKey own;
        memcpy(&own, pData + 4 + i * OLD_BLOCK_RECORD, sizeof(own));
        StockKey anyMarket = own;
        anyMarket.wMarketType = 0;
        const StockEntry* pEntry = FindStockByKey(&anyMarket, FALSE);
        converted.Add(pEntry != NULL ? pEntry->m_key : own);
    }
    return converted.GetKeys();
}

// The keys of a block for the stock readers (an old file converted and
// written anew first); false when the block reads as nothing.
bool LoadForStocks(LPCSTR lpszName, std::vector<StockKey>& keys)
{
    keys.clear();
    const CString strName = CleanBlockName(lpszName);
    if (strName.IsEmpty())
        return false;
    const CString strPath = GetBlockFilePath(strName);
    std::vector<BYTE> data;
    if (!ReadWhole(strPath, data))
        return false;
    bool bOld = false;
    if (!BlockKeysForStocks(&data[0], data.size(), keys, &bOld))
        return false;
    if (bOld)
    {
        CBlockFile file(strPath);   // not loaded: the old content is replaced
        for (const StockKey& key : keys)
            file.Add(key);
        if (!file.Save())
        {
            // When the save fails the block reads as nothing although the conversion worked:
            // callers get converted keys only after a successful save.
            keys.clear();
            return false;
        }
    }
    return true;
}

void AddSectionKeys(LPCSTR lpszCategory, LPCSTR lpszFile, CStringArray& arrNames)
{
    CStringArray arrKeys;
    ReadIniSectionKeys(lpszCategory, arrKeys, GetBlockFolder() + lpszFile);
    for (INT_PTR i = 0; i < arrKeys.GetSize(); i++)
        arrNames.Add(arrKeys[i]);
}

// The block files of the block folder, by title.
void AddBlockFiles(CStringArray& arrNames)
{
    WIN32_FIND_DATAA fd;
    HANDLE hFind = ::FindFirstFileA(GetBlockFolder() + "*.*", &fd);
    if (hFind == INVALID_HANDLE_VALUE)
        return;
    do
    {
        if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            continue;
        const CString strFile = fd.cFileName;
        const int nDot = strFile.Find('.');
        // Find gives the first dot, so "a.b.blk" leaves "b.blk" and is passed over, as is ".blk"
        // with its dot at 0. The continue still reaches FindNextFileA in the loop's condition.
        if (nDot <= 0 || strFile.Mid(nDot + 1).CompareNoCase("blk") != 0)
            continue;
        const CString strTitle = strFile.Left(nDot);
        if (strTitle.CompareNoCase(CONDITION_BLOCK) != 0)
            arrNames.Add(strTitle);
    } while (::FindNextFileA(hFind, &fd));
    ::FindClose(hFind);
}

} // namespace

int ReadBlockKeys(GlobalBlock& block, LPCSTR lpszName)
{
    const CString strName = CleanBlockName(lpszName);
    if (strName.IsEmpty())
        return 0;
    CBlockFile file(GetBlockFilePath(strName));
    // Both checks come before Alloc, so a failure here leaves the caller's memory block as it was,
    // and the copy below has a first key to point at.
    if (file.Load() != BLOCKFILE_OK || file.GetKeyCount() == 0)
        return 0;
    const int nCount = file.GetKeyCount();
    void* p = block.Alloc(nCount * (int)sizeof(StockKey));
    if (p == NULL)
        return 0;
    memcpy(p, &file.GetKeys()[0], nCount * sizeof(StockKey));
    return nCount;
}

int ReadBlockStocks(CPtrArray* pStocks, LPCSTR lpszName)
{
    return ReadBlockStocksEx(pStocks, lpszName, FALSE, NULL, NULL, NULL);
}

bool BlockKeysForStocks(const BYTE* pData, size_t nSize, std::vector<StockKey>& keys, bool* pbOld)
{
    keys.clear();
    if (pbOld != NULL)
        *pbOld = false;
    if (pData == NULL || nSize == 0)
        return false;
    long lFirst = 0;
    memcpy(&lFirst, pData, std::min<size_t>(nSize, sizeof(lFirst)));
    if (nSize >= 4 && lFirst != BLOCK_FILE_MAGIC)
    {
        // The low 16 bits alone mark the old format: the bytes A5 00 01 00 read as 0x000100A5,
        // which masked gives 0xA5 = 165. An old file without a whole record still counts as read,
        // with no keys.
        if ((lFirst & 0xFFFF) != OLD_BLOCK_FILE_MAGIC)
            return false;
        keys = ConvertOldRecords(pData, nSize);
        if (pbOld != NULL)
            *pbOld = true;
        return true;
    }
    return CBlockFile::ParseKeys(pData, (DWORD)nSize, keys) == BLOCKFILE_OK;
}

int ReadBlockStocksEx(CPtrArray* pStocks, LPCSTR lpszName, BOOL bFind, const StockKey* pKey, CStringArray* pNames,
                      CStringArray* pCodes)
{
    std::vector<StockKey> keys;
    if (!LoadForStocks(lpszName, keys))
        return 0;
    return ListBlockStocks(keys, pStocks, bFind, pKey, pNames, pCodes);
}

int ListBlockStocks(const std::vector<StockKey>& keys, CPtrArray* pStocks, BOOL bFind, const StockKey* pKey,
                    CStringArray* pNames, CStringArray* pCodes)
{
    int nCount = 0;
    for (size_t i = 0; i < keys.size(); i++)
    {
        if (bFind)
        {
            // The search asks no stock table, so a key without an entry is found too. With a NULL
            // pKey the result is 0.
            if (pKey != NULL && memcmp(&keys[i], pKey, sizeof(StockKey)) == 0)
                return 1;
            continue;
        }
        StockEntry* pEntry = FindStockByKey(&keys[i], FALSE);
        // Skipped before anything is appended, so the lists that are given grow in step and the
        // count matches what each gained.
        if (pEntry == NULL)
            continue;
        if (pStocks != NULL)
            pStocks->Add(pEntry);
        if (pNames != NULL)
            pNames->Add(pEntry->GetName());
        if (pCodes != NULL)
            pCodes->Add(pEntry->GetCode());
        nCount++;
    }
    return nCount;
}

int FindBlocksContainingStock(const StockKey& key, CStringArray& arrNames, LPCSTR lpszCategory)
{
    CStringArray arrCandidates;
    if (lpszCategory != NULL && *lpszCategory != '\0')
    {
        AddSectionKeys(lpszCategory, BLOCKDEF_FILE, arrCandidates);
        AddSectionKeys(lpszCategory, BLOCKDEF_USER_FILE, arrCandidates);
    }
    else
        AddBlockFiles(arrCandidates);
    for (INT_PTR i = 0; i < arrCandidates.GetSize(); i++)
    {
        // This reads the candidate's file and so may convert an old one on the way; a block that
        // cannot be read counts as not holding the key.
        if (ReadBlockStocksEx(NULL, arrCandidates[i], TRUE, &key, NULL, NULL) == 1)
            arrNames.Add(arrCandidates[i]);
    }
    return (int)arrNames.GetSize();
}

CPtrArray* GetFirstBlockStocksContaining(LPCSTR lpszCategory, const StockKey* pKey)
{
    static CPtrArray s_result;
    if (pKey == NULL)
        return NULL;
    CStringArray arrNames;
    if (FindBlocksContainingStock(*pKey, arrNames, lpszCategory) == 0)
        return NULL;
    // Emptied only after a hit, since ReadBlockStocks appends; a search without a hit returns NULL
    // and leaves the previous stocks in place. The array is static, so callers must not delete it.
    s_result.RemoveAll();
    ReadBlockStocks(&s_result, arrNames[0]);
    return &s_result;
}
