// Test support of the alarms: stock tables, real-time records and answers
// in the layout the alarm manager reads, and the alarm file's place.
#pragma once
#include "base/StockEntry.h"
#include "features/alarm/AlarmFunctions.h"
#include "features/alarm/HQAlarmManager.h"
#include "market/MarketTables.h"
#include "market/MarketTestData.h"
#include "market/PacketHead.h"
#include "market/StockLookup.h"
#include "support/TestFiles.h"
#include <string>
#include <vector>

namespace alarmtest {

inline StockKey Key(WORD wType, LPCSTR lpszCode)
{
    StockKey key;
    memset(&key, 0, sizeof(key));
    key.wMarketType = wType;
    SetStockCode(key, lpszCode);
    return key;
}

// Shanghai A shares 600000 (previous close 10.000, reference volume 1000)
// and 600001 (20.000), made once per process.
inline void AddAlarmMarkets()
{
    static bool s_bDone = false;
    if (s_bDone)
        return;
    s_bDone = true;
    std::vector<SubMarketInfo> infos;
    std::vector<MarketStockRecord> stocks;
    infos.push_back(markettest::MakeSub("A", 0x1101, 0, 3));
    stocks.push_back(markettest::MakeStock("浦发银行", 0x1101, "600000", 10000, 1000));
    stocks.push_back(markettest::MakeStock("白云机场", 0x1101, "600001", 20000, 1000));
    stocks.push_back(markettest::MakeStock("东风汽车", 0x1101, "600002", 5000, 0));
    std::string strBlock = markettest::MakeMarketBlock("mkt", 0x1100, 20240305, 1, infos, stocks);
    MarketTable* pTable = NULL;
    BuildMarketTable(strBlock.data(), (int)strBlock.size(), (int)stocks.size(), &pTable, NULL, NULL, FALSE);
    // The reference volume is not part of the table's block.
    for (const char* p : {"600000", "600001"})
    {
        StockKey key = Key(0x1101, p);
        FindStockByKey(&key, FALSE)->m_lAvgVolume5 = 1000;
    }
}

inline StockEntry* Stock(LPCSTR lpszCode)
{
    StockKey key = Key(0x1101, lpszCode);
    return FindStockByKey(&key, FALSE);
}

// A real-time record (32-byte head and the 112-byte body of a share).
struct Quote
{
    StockKey key;
    WORD wMinute = 0;
    DWORD dwTrade = 0;
    long lOpen = 10000, lLow = 10000, lNewest = 10000;
    DWORD dwVolume = 100000;
    float fAmount = 1.0e6f;
    long aBid[5] = {0, 0, 0, 0, 0};
    long aAsk[5] = {0, 0, 0, 0, 0};
    long lHand = 100;

    std::string Bytes() const
    {
        std::string s(32 + 112, '\0');
        auto put = [&s](int nOffset, const void* p, size_t n) { memcpy(&s[nOffset], p, n); };
        put(0, &key, 8);
        put(8, &wMinute, 2);
        put(12, &dwTrade, 4);
        put(32, &lOpen, 4);
        put(40, &lLow, 4);
        put(44, &lNewest, 4);
        put(48, &dwVolume, 4);
        put(52, &fAmount, 4);
        for (int i = 0; i < 5; i++)
        {
            put(60 + 8 * i, &aBid[i], 4);
            put(100 + 8 * i, &aAsk[i], 4);
        }
        put(136, &lHand, 4);
        return s;
    }
};

inline std::string Answer(const std::vector<Quote>& quotes, WORD wType = 0x0A03, int nStatedCount = -1)
{
    PacketHead head;
    memset(&head, 0, sizeof(head));
    head.wType = wType;
    head.nCount = (short)(nStatedCount >= 0 ? nStatedCount : (int)quotes.size());
    std::string s((const char*)&head, sizeof(head));
    for (const Quote& q : quotes)
        s += q.Bytes();
    return s;
}

inline int Feed(CHQAlarmManager& manager, const std::string& strAnswer)
{
    return manager.OnRealtimeData((const BYTE*)strAnswer.data(), (int)strAnswer.size());
}

// Setting\ of the test's client folder, made; the alarm file removed.
inline std::string FreshSettingFolder()
{
    std::string strFolder = testsupport::ModuleFolder() + "Setting\\";
    ::CreateDirectoryA(strFolder.c_str(), NULL);
    ::DeleteFileA((strFolder + "HqAlarm.Dat").c_str());
    return strFolder;
}

} // namespace alarmtest
