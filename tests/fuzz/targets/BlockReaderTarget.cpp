// A block file as the readers of the local data find it in the block
// folder (current, old or foreign): read for its keys, its stocks (an old
// file converted on the spot, then read again) and whether it holds a
// security, over a market of two securities. Every input is read from
// memory by the readers' own steps (keys, old records converted, stocks);
// the seeds, saved inputs and one in DISK_ROAD_SHARE also go the whole road
// through the block folder.
#include "FuzzHelpers.h"
#include "FuzzMarkets.h"
#include "base/BlockFile.h"
#include "base/GlobalBlock.h"
#include "market/BlockFileReaders.h"

using namespace fuzz;

namespace {

const char BLOCK_NAME[] = "fuzzblockreader";

Bytes Key(WORD wType, const char* pszCode)
{
    Bytes b;
    const StockKey key = StockKeyOf(wType, pszCode);
    b.insert(b.end(), (const BYTE*)&key, (const BYTE*)&key + sizeof(key));
    return b;
}

void BlockReaderSeeds(std::vector<Bytes>& seeds)
{
    Bytes current;
    Add(current, (long)888);
    Add(current, Key(0x1101, "600000"));
    Add(current, Key(0x1101, "777777"));
    seeds.push_back(current);
    Bytes old;
    Add(old, (WORD)165);
    Add(old, (WORD)0);
    Add(old, Key(0x1000, "600000"));
    Add(old, (DWORD)0);
    Add(old, Key(0x1201, "999999"));
    Add(old, (DWORD)0);
    seeds.push_back(old);
    seeds.push_back(Bytes{0x78, 0x03});
}

void BlockReaderSetUp()
{
    const WORD types[] = {0x1101, 0x1201};
    const char* const codes[] = {"600000", "000002"};
    BuildSecurityMarkets(types, codes, 2);
}

void BlockReaderTearDown()
{
    DeleteFileA(GetBlockFilePath(BLOCK_NAME));
}

// The stocks of the keys, found and listed; every list as long as the count.
void ListStocks(const std::vector<StockKey>& keys)
{
    const StockKey key = StockKeyOf(0x1101, "600000");
    ListBlockStocks(keys, NULL, TRUE, &key, NULL, NULL);
    CPtrArray stocks;
    CStringArray names, codes;
    const int nStocks = ListBlockStocks(keys, &stocks, FALSE, NULL, &names, &codes);
    if (nStocks != stocks.GetSize() || nStocks != names.GetSize() || nStocks != codes.GetSize())
        abort();
}

void RunBlockReader(const BYTE* pData, size_t nSize)
{
    std::vector<StockKey> keys;
    bool bOld = false;
    if (BlockKeysForStocks(pData, nSize, keys, &bOld))
        ListStocks(keys);
    else if (!keys.empty())
        abort();
    if (!AlsoThroughDisk(pData, nSize))
        return;
    const CString strPath = GetBlockFilePath(BLOCK_NAME);
    CreateDirectoryA(GetBlockFolder(), NULL);
    HANDLE h = CreateFileA(strPath, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
    if (h == INVALID_HANDLE_VALUE)
        return;
    DWORD dw = 0;
    if (nSize > 0)
        WriteFile(h, pData, (DWORD)nSize, &dw, NULL);
    CloseHandle(h);
    GlobalBlock block;
    const int nKeys = ReadBlockKeys(block, BLOCK_NAME);
    if (nKeys > 0 && block.GetData() == NULL)
        abort();
    const StockKey key = StockKeyOf(0x1101, "600000");
    ReadBlockStocksEx(NULL, BLOCK_NAME, TRUE, &key, NULL, NULL);
    CPtrArray stocks;
    CStringArray names, codes;
    const int nStocks = ReadBlockStocksEx(&stocks, BLOCK_NAME, FALSE, NULL, &names, &codes);
    if (nStocks != stocks.GetSize() || nStocks != names.GetSize() || nStocks != codes.GetSize())
        abort();
}

} // namespace

FUZZ_TARGET(blockreader, "file.blockreader", "file", BlockReaderSeeds, RunBlockReader, BlockReaderSetUp,
            BlockReaderTearDown);
