// Test support of the chart library: stock tables with named securities, a
// recording view host, answer packets of real-time records.
#pragma once
#include "base/StockEntry.h"
#include "chart/objects/CutBase.h"
#include "chart/viewhost/KqView.h"
#include "market/MarketTables.h"
#include "market/MarketTestData.h"
#include "market/PimMain.h"
#include "market/StockLookup.h"
#include <string>
#include <vector>

namespace charttest {

inline StockKey Key(WORD wType, LPCSTR lpszCode)
{
    StockKey key;
    memset(&key, 0, sizeof(key));
    key.wMarketType = wType;
    SetStockCode(key, lpszCode);
    return key;
}

struct Sub
{
    int nKind;
    std::vector<std::string> codes;
};

// A stock table of a market type dated lDate: one sub-market per kind.
inline MarketTable* AddMarket(WORD wType, const std::vector<Sub>& subs, long lDate = 20240305)
{
    std::vector<SubMarketInfo> infos;
    std::vector<MarketStockRecord> stocks;
    for (const Sub& sub : subs)
    {
        infos.push_back(markettest::MakeSub("sub", (WORD)(wType + sub.nKind), (short)stocks.size(),
                                            (short)sub.codes.size()));
        for (const std::string& code : sub.codes)
            stocks.push_back(markettest::MakeStock(("N" + code).c_str(), (WORD)(wType + sub.nKind), code.c_str(),
                                                   1000));
    }
    std::string strBlock = markettest::MakeMarketBlock("mkt", wType, lDate, 1, infos, stocks);
    MarketTable* pTable = NULL;
    BuildMarketTable(strBlock.data(), (int)strBlock.size(), (int)stocks.size(), &pTable, NULL, NULL, FALSE);
    return pTable;
}

// Shanghai (index 1A0001, shares 600000, 600001), Shenzhen (index 399001,
// share 000002) and a futures market (IF0001).
inline void AddStandardMarkets()
{
    static bool s_bDone = false;
    if (s_bDone)
        return;
    s_bDone = true;
    AddMarket(0x1100, {{0, {"1A0001", "1A0002"}}, {1, {"600000", "600001"}}});
    AddMarket(0x1200, {{0, {"399001"}}, {1, {"000002"}}});
    AddMarket(0x4500, {{1, {"IF0001"}}});
}

inline StockEntry* Stock(WORD wType, LPCSTR lpszCode)
{
    StockKey key = Key(wType, lpszCode);
    return FindStockByKey(&key, FALSE);
}

// A real-time record: key, 24-byte head, body with the newest price at 12.
inline std::string RealTimeRecord(const StockKey& key, long lPrice, int nBody)
{
    std::string str((const char*)&key, 8);
    str.append(24, '\0');
    std::string strBody(nBody, '\0');
    memcpy(&strBody[12], &lPrice, 4);
    return str + strBody;
}

inline std::string AnswerHead(WORD wType, BYTE cIndex, long lRequester, short nCount)
{
    std::string str(20, '\0');
    memcpy(&str[0], &wType, 2);
    str[2] = (char)cIndex;
    memcpy(&str[4], &lRequester, 4);
    memcpy(&str[16], &nCount, 2);
    return str;
}

// The composites (0x8FFE) the request road sends, recorded while
// CaptureComposite is g_pfnSendRequest.
inline std::vector<std::string>& SentComposites()
{
    static std::vector<std::string> s_composites;
    return s_composites;
}

inline int CaptureComposite(const void* pPacket, int nLength, int, int)
{
    SentComposites().push_back(std::string((const char*)pPacket, nLength));
    return 1;
}

// The parts of a type in every composite recorded.
inline std::vector<std::string> SentParts(WORD wType)
{
    std::vector<std::string> parts;
    for (const std::string& str : SentComposites())
    {
        if (str.size() < 18 || *(const WORD*)str.data() != 0x8FFE)
            continue;
        const WORD wCount = *(const WORD*)&str[16];
        size_t nAt = 18 + 2 * (size_t)wCount;
        for (int i = 0; i < wCount && nAt <= str.size(); ++i)
        {
            const short nLength = *(const short*)&str[18 + 2 * i];
            if (nLength < 2 || nAt + nLength > str.size())
                break;
            if (*(const WORD*)&str[nAt] == wType)
                parts.push_back(str.substr(nAt, nLength));
            nAt += nLength;
        }
    }
    return parts;
}

// A view host as the page-view base makes it: it shows every code itself
// and records what the switch road calls.
class TestHost : public CKqView
{
public:
    TestHost() : m_nAfterSwitch(0), m_nChanged(0), m_nLayouts(0) { SetStockNavigator(&m_main); }
    virtual int CanShowPageCode(const StockInfoRecord*) { return 1; }
    virtual void AfterSwitchPage(int) { m_nAfterSwitch++; }
    virtual void OnObjectChanged(CKqBase* pObject)
    {
        m_nChanged++;
        if (pObject != NULL)
        {
            RECT rect;
            pObject->GetRepaintRect(&rect);
            m_repaints.push_back(rect);
        }
    }
    virtual void LayoutPage(RECT, int) { m_nLayouts++; }
    int m_nAfterSwitch;
    int m_nChanged;
    int m_nLayouts;
    std::vector<RECT> m_repaints;
    CPimMain m_main;
};

} // namespace charttest
