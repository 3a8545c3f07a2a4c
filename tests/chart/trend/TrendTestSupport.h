// Test support of the trend page: a small market (Shanghai index and share,
// Shenzhen share, a future, Hong Kong shares of two boards, foreign
// exchange, a market whose trading day has no minutes), a view host with a
// window, answer builders and the feeding of answers to a page.
#pragma once
#include "base/CommEventRecord.h"
#include "chart/ChartTestSupport.h"
#include "chart/trend/CutStockTrend.h"
#include "chart/trend/DrawTStockTrend.h"
#include "datastore/KqDisk.h"
#include "market/MarketTestData.h"
#include "market/PimMain.h"
#include <string>
#include <vector>

namespace trendtest {

struct Security
{
    int nKind;
    const char* pszCode;
    long lPrevClose;
    long lAverageVolume;
};

// A stock table of a market type: one sub-market per security kind (240
// minutes unless nMinutes says otherwise).
inline void AddMarket(WORD wType, const std::vector<Security>& securities, short nMinutes = 240)
{
    std::vector<SubMarketInfo> infos;
    std::vector<MarketStockRecord> stocks;
    for (const Security& s : securities)
    {
        SubMarketInfo info = markettest::MakeSub("sub", (WORD)(wType + s.nKind), (short)stocks.size(), 1, 1000, 2);
        info.nTotalMinutes = nMinutes;
        infos.push_back(info);
        stocks.push_back(markettest::MakeStock((std::string("N") + s.pszCode).c_str(), (WORD)(wType + s.nKind),
                                               s.pszCode, s.lPrevClose, s.lAverageVolume));
    }
    std::string strBlock = markettest::MakeMarketBlock("mkt", wType, 20240305, 1, infos, stocks);
    MarketTable* pTable = NULL;
    BuildMarketTable(strBlock.data(), (int)strBlock.size(), (int)stocks.size(), &pTable, NULL, NULL, TRUE);
}

inline void AddMarkets()
{
    static bool s_bDone = false;
    if (s_bDone)
        return;
    s_bDone = true;
    AddMarket(0x1100, {{0, "1A0001", 3000000, 0}, {1, "600000", 10000, 24000}});
    AddMarket(0x1200, {{1, "000002", 20000, 0}});
    AddMarket(0x4500, {{1, "IF0001", 3500000, 0}});
    AddMarket(0x2100, {{1, "00001", 50000, 0}});
    AddMarket(0x2300, {{1, "08001", 5000, 0}});
    AddMarket(0x8100, {{1, "EURUSD", 10800, 0}}, 0);
}

inline StockEntry* Stock(WORD wType, LPCSTR lpszCode)
{
    return charttest::Stock(wType, lpszCode);
}

// A view host with a window of its own (timers, capture, drawing).
class WindowHost : public charttest::TestHost
{
public:
    WindowHost() : m_hWnd(NULL)
    {
        m_hWnd = ::CreateWindowExA(0, "STATIC", "trend", WS_POPUP, 0, 0, 800, 600, NULL, NULL, NULL, NULL);
    }
    ~WindowHost()
    {
        if (m_hWnd != NULL)
            ::DestroyWindow(m_hWnd);
    }
    virtual HWND GetHwnd() { return m_hWnd; }
    HWND m_hWnd;
};

// The page of a security in a view whose record carries the code.
inline CCutStockTrend* NewPage(charttest::TestHost& host, StockEntry* pStock, int nCode = 48, DWORD dwStyle = 0)
{
    host.GetStockInfo()->lKindWord = nCode;
    return new CCutStockTrend(&host, pStock, dwStyle);
}

// The event that hands over a whole answer (the string must outlive it).
inline CommEventRecord WholeEvent(const std::string& strPacket)
{
    CommEventRecord event;
    memset(&event, 0, sizeof(event));
    event.lSize = sizeof(event);
    event.lEvent = COMM_EVENT_DATA;
    event.lValue = COMM_DATA_COMPLETE;
    event.lTotal = event.lReceived = (long)strPacket.size();
    event.pPacket = (BYTE*)strPacket.data();
    return event;
}

inline void Feed(CCutStockTrend& page, const std::string& strPacket, CKqView* pHost = NULL)
{
    CommEventRecord event = WholeEvent(strPacket);
    page.OnQuoteData(&event, pHost);
}

template <class T>
inline void Put(std::string& str, const T& value)
{
    str.append((const char*)&value, sizeof(value));
}

template <class T>
inline void PutAt(std::string& str, size_t nAt, const T& value)
{
    memcpy(&str[nAt], &value, sizeof(value));
}

// The head of an answer to the page: current request index, the page as
// requester, the stock's key.
inline std::string Head(WORD wType, const CKqBase& page, const StockEntry& stock, short nCount)
{
    std::string str(20, '\0');
    PutAt(str, 0, wType);
    str[2] = (char)AdvanceRequestIndex(0);
    PutAt(str, 4, RequesterFieldOf(&page));
    PutAt(str, 8, stock.m_key);
    PutAt(str, 16, nCount);
    return str;
}

struct Minute
{
    long lPrice;
    DWORD dwVolume;
};

// 0x0301: head, header block, body (fallback, high, low at 0, 4, 8), records.
inline std::string TrendAnswer(const CKqBase& page, const StockEntry& stock, const std::vector<Minute>& minutes,
                               long lFallback = 0, long lHigh = 0, long lLow = 0, int nPadRecords = 0)
{
    std::string str = Head(0x0301, page, stock, (short)minutes.size());
    str.append(24, '\0');
    std::string strBody(112, '\0');
    PutAt(strBody, 0, lFallback);
    PutAt(strBody, 4, lHigh);
    PutAt(strBody, 8, lLow);
    str += strBody;
    for (int i = 0; i < nPadRecords; ++i)
        Put(str, Minute{1, 1});
    for (const Minute& m : minutes)
        Put(str, m);
    return str;
}

// 0x0304 / 0x0309: 16 head bytes, date, previous close, body, count, then
// 20-byte points {price, cumulative volume, float ratio, 8 bytes}.
inline std::string HistoryAnswer(WORD wType, const CKqBase& page, const StockEntry& stock, long lDate,
                                 long lPrevClose, const std::vector<Minute>& minutes, float fRatio = 0.0f)
{
    std::string str = Head(wType, page, stock, 2).substr(0, 16);
    Put(str, lDate);
    Put(str, lPrevClose);
    str.append(112, '\0');
    Put(str, (short)minutes.size());
    str.append(2, '\0');
    for (const Minute& m : minutes)
    {
        Put(str, m);
        Put(str, fRatio);
        str.append(8, '\0');
    }
    return str;
}

// 0x0A06 with one record of one item for the stock.
inline std::string MinutePush(const StockEntry& stock, short nMinute, long lPrice, DWORD dwVolume)
{
    std::string str(20, '\0');
    PutAt(str, 0, (WORD)0x0A06);
    PutAt(str, 16, (short)1);
    Put(str, stock.m_key);
    Put(str, (long)1);
    std::string strItem(24, '\0');
    PutAt(strItem, 0, nMinute);
    PutAt(strItem, 4, lPrice);
    PutAt(strItem, 8, dwVolume);
    return str + strItem;
}

// 0x0A01 with one record: minute at +8, body from +32 (high, low, price,
// cumulative volume at +36, +40, +44, +48), the market's body size.
inline std::string RealtimePush(const StockEntry& stock, WORD wMinute, long lPrice, DWORD dwCumVolume,
                                long lHigh = 0, long lLow = 0)
{
    std::string str(20, '\0');
    PutAt(str, 0, (WORD)0x0A01);
    PutAt(str, 16, (short)1);
    std::string strRecord(32 + GetRealTimeBodySize(stock.m_key.wMarketType), '\0');
    PutAt(strRecord, 0, stock.m_key);
    PutAt(strRecord, 8, wMinute);
    PutAt(strRecord, 36, lHigh);
    PutAt(strRecord, 40, lLow);
    PutAt(strRecord, 44, lPrice);
    PutAt(strRecord, 48, dwCumVolume);
    return str + strRecord;
}

} // namespace trendtest
