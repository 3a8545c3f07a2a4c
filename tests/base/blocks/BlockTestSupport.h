// Shared by the block tests: a fresh Block folder of the client, files
// written byte for byte, and stock tables made from market blocks.
#pragma once
#include "base/BlockFile.h"
#include "base/PublicData.h"
#include "base/SysPath.h"
#include "base/common/ClientFolder.h"
#include "market/MarketTables.h"
#include "market/MarketTestData.h"
#include "support/TestFiles.h"
#include <algorithm>
#include <string>
#include <vector>

namespace blocktest {

inline std::string FolderPath() { return std::string((LPCSTR)GetBlockFolder()); }

// A file of the Block folder, byte for byte.
inline void WriteBytes(const std::string& strName, const std::string& strBytes)
{
    testsupport::WriteWholeFile(FolderPath() + strName, strBytes);
}

// A file of the Block folder, or "<missing>".
inline std::string ReadBytes(const std::string& strName)
{
    std::string str;
    return testsupport::ReadFileBytes(FolderPath() + strName, str) ? str : "<missing>";
}

inline bool Exists(const std::string& strName) { return testsupport::PathExists(FolderPath() + strName); }

inline StockKey Key(WORD wType, LPCSTR lpszCode)
{
    StockKey key;
    key.wMarketType = wType;
    SetStockCode(key, lpszCode);
    return key;
}

inline std::string KeyBytes(const StockKey& key) { return std::string(reinterpret_cast<const char*>(&key), 8); }

// A block file image: the magic (or another number) and the keys.
inline std::string BlockImage(const std::vector<StockKey>& keys, long lMagic = BLOCK_FILE_MAGIC)
{
    std::string str(reinterpret_cast<const char*>(&lMagic), 4);
    for (const StockKey& key : keys)
        str += KeyBytes(key);
    return str;
}

inline std::string Sorted(std::vector<std::string> names)
{
    std::sort(names.begin(), names.end());
    std::string str;
    for (const std::string& s : names)
        str += "<" + s + ">";
    return str;
}

inline std::vector<std::string> Names(const CStringArray& arr, INT_PTR nFrom = 0)
{
    std::vector<std::string> v;
    for (INT_PTR i = nFrom; i < arr.GetSize(); i++)
        v.push_back((LPCSTR)arr[i]);
    return v;
}

// A stock table of the type: one sub-market per (kind, codes) with its
// stocks in order, codes named "N<code>".
inline MarketTable* AddMarket(WORD wType, const std::vector<std::pair<int, std::vector<std::string>>>& subs)
{
    std::vector<SubMarketInfo> infos;
    std::vector<MarketStockRecord> stocks;
    for (const auto& sub : subs)
    {
        infos.push_back(markettest::MakeSub("sub", (WORD)(wType + sub.first), (short)stocks.size(),
                                            (short)sub.second.size()));
        for (const std::string& code : sub.second)
            stocks.push_back(markettest::MakeStock(("N" + code).c_str(), (WORD)(wType + sub.first), code.c_str()));
    }
    std::string strBlock = markettest::MakeMarketBlock("mkt", wType, 20240102, 1, infos, stocks);
    MarketTable* pTable = NULL;
    BuildMarketTable(strBlock.data(), (int)strBlock.size(), (int)stocks.size(), &pTable, NULL, NULL, FALSE);
    return pTable;
}

// Fails the test of the caller unless it runs in a fresh client folder, and
// empties the Block folder.
class BlockFolderTest : public testing::Test
{
protected:
    void SetUp() override
    {
        if (!IsClientChild())
            GTEST_SKIP() << "runs in a fresh client folder";
        testsupport::EmptyFolder(FolderPath());
    }
    CPublicData* Settings() { return GetDisplaySettings(); }
};

} // namespace blocktest
