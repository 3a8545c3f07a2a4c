// Test support of the side panel: a small market (Shanghai index, share,
// bond and fund, Shenzhen share, a future), a view host with a window whose
// view style and split state a test sets, and the feeding of answers.
#pragma once
#include "base/CommEventRecord.h"
#include "base/PublicData.h"
#include "chart/ChartTestSupport.h"
#include "chart/side/CutRBottom.h"
#include "chart/side/CutRMainManager.h"
#include "market/MarketTestData.h"
#include "market/PimMain.h"
#include <string>
#include <vector>

namespace sidetest {

inline void AddMarkets()
{
    static bool s_bDone = false;
    if (s_bDone)
        return;
    s_bDone = true;
    GetDisplaySettings()->InitDefaultItems();
    charttest::AddMarket(0x1100, {{0, {"1A0001"}}, {1, {"600000"}}, {3, {"010001"}}, {4, {"500001"}}});
    charttest::AddMarket(0x1200, {{1, {"000002"}}});
    charttest::AddMarket(0x4500, {{1, {"IF0001"}}});
}

inline StockEntry* Stock(WORD wType, LPCSTR lpszCode)
{
    AddMarkets();
    return charttest::Stock(wType, lpszCode);
}

// The Hong Kong market of the tests: stocks 00005, 00006 and 00011 (kind
// 1) and the warrants 18001 to 18012 (kind 3).
inline StockEntry* HongKongStock(LPCSTR lpszCode = "00005")
{
    AddMarkets();
    static bool s_bDone = false;
    if (!s_bDone)
    {
        s_bDone = true;
        std::vector<std::string> warrants;
        for (int i = 1; i <= 12; i++)
            warrants.push_back("180" + std::string(i < 10 ? "0" : "") + std::to_string(i));
        charttest::AddMarket(0x2000, {{1, {"00005", "00006", "00011"}}, {3, warrants}});
    }
    const bool bWarrant = lpszCode[0] == '1';
    return charttest::Stock(bWarrant ? 0x2003 : 0x2001, lpszCode);
}

class SideHost : public charttest::TestHost
{
public:
    SideHost() : m_hWnd(NULL), m_dwViewStyle(0), m_bSplit(0)
    {
        m_hWnd = ::CreateWindowExA(0, "STATIC", "side", WS_POPUP, 0, 0, 300, 600, NULL, NULL, NULL, NULL);
    }
    ~SideHost()
    {
        if (m_hWnd != NULL)
            ::DestroyWindow(m_hWnd);
    }
    virtual HWND GetHwnd() { return m_hWnd; }
    virtual int HasViewStyle(DWORD dwBits) { return (m_dwViewStyle & dwBits) != 0; }
    virtual int IsInSplitView() { return m_bSplit; }
    virtual int OnPageCommand(int nId, LPARAM) { m_commands.push_back(nId); return 0; }
    bool IsRegistered(CKqBase* pObject) { return GetFigureList()->Find(pObject) != NULL; }
    HWND m_hWnd;
    DWORD m_dwViewStyle;
    int m_bSplit;
    std::vector<int> m_commands;
};

inline CommEventRecord DataEvent(const std::string& strPacket)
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

template <class T>
inline void PutAt(std::string& str, size_t nAt, const T& value)
{
    memcpy(&str[nAt], &value, sizeof(value));
}

// A 0x0201 answer of the current request with one record of the stock: the
// 32-byte header and a body of nBody bytes that the caller fills.
inline std::string RealTimeAnswer(const StockEntry& stock, const std::string& strBody, WORD wType = 0x0201)
{
    std::string str(20, '\0');
    PutAt(str, 0, wType);
    str[2] = (char)AdvanceRequestIndex(0);
    PutAt(str, 8, stock.m_key);
    PutAt(str, 16, (short)1);
    std::string strRecord(32, '\0');
    PutAt(strRecord, 0, stock.m_key);
    return str + strRecord + strBody;
}

// A main data object whose related-securities list the test sets; it
// notes the kind word of the selection it was asked for.
class RelatedMain : public CPimMain
{
public:
    virtual StockEntry* GetSelectionStocks(const StockInfoRecord* pSelection, int* pnCount, CPtrArray* pOut, int*)
    {
        m_nKindWord = pSelection != NULL ? pSelection->lKindWord : -1;
        for (StockEntry* p : m_related)
            if (pOut != NULL)
                pOut->Add(p);
        if (pnCount != NULL)
            *pnCount = (int)m_related.size();
        return NULL;
    }
    std::vector<StockEntry*> m_related;
    long m_nKindWord = -1;
};

} // namespace sidetest
