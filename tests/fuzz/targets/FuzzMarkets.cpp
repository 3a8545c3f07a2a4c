/*
 * Sets up the market tables, view, answer packets and paint surface that fuzz targets share.
 * MakePageView rebuilds the process-wide market tables through BuildSecurityMarkets and keeps its
 * navigator and view in two file-level pointers. It overwrites those pointers, so FreePageView has
 * to run before the next call. For packets, AnswerHead lays out the head, AddressAnswerTo rewrites
 * its request fields, and WholeAnswerEvent wraps the result.
 */
#include "FuzzMarkets.h"
#include "base/AddressField.h"
#include "market/MarketTables.h"
#include "market/MarketTestData.h"
#include "market/PimMain.h"
#include "base/PublicData.h"
#include "chart/viewhost/KqView.h"
#include <cstdlib>

using namespace markettest;

namespace fuzz {

StockKey StockKeyOf(WORD wType, const char* pszCode)
{
    StockKey key;
    // Zeroes the bytes the code leaves unset, so equal inputs give equal keys.
    memset(&key, 0, sizeof(key));
    key.wMarketType = wType;
    SetStockCode(key, pszCode);
    return key;
}

void BuildSecurityMarkets(const WORD* pTypes, const char* const* pCodes, int nCount)
{
    FreeMarketTables();
    CreateFixedMarketTables();
    for (int n = 0; n < nCount; n++)
    {
        // Clears the low four bits, so type 0x1101 goes into a block for 0x1100, while the
        // sub-market and stock keep 0x1101.
        const WORD wExchange = (WORD)(pTypes[n] & 0xFFF0);
        std::string strBlock = MakeMarketBlock("mkt", wExchange, 20240105, 1, {MakeSub("sub", pTypes[n], 0, 1, 100, 2)},
                                               {MakeStock("n", pTypes[n], pCodes[n], 1000)});
        MarketTable* pTable = NULL;
        BuildMarketTable(strBlock.data(), (int)strBlock.size(), 1, &pTable, NULL, NULL, FALSE);
    }
}

namespace {
CPimMain* s_pPageMain = NULL;
CKqView* s_pPageView = NULL;
}

CKqView* MakePageView(const WORD* pTypes, const char* const* pCodes, int nCount)
{
    GetDisplaySettings()->InitDefaultItems();
    InstallChartHooks();
    BuildSecurityMarkets(pTypes, pCodes, nCount);
    s_pPageMain = new CPimMain;
    s_pPageView = new CKqView;
    s_pPageView->SetStockNavigator(s_pPageMain);
    return s_pPageView;
}

void FreePageView()
{
    // The view goes first because it was given the navigator's pointer.
    delete s_pPageView;
    s_pPageView = NULL;
    delete s_pPageMain;
    s_pPageMain = NULL;
    FreeMarketTables();
}

Bytes AnswerHead(WORD wType, const StockKey& key)
{
    Bytes b;
    Add(b, wType);
    Add(b, (BYTE)0);
    Add(b, (BYTE)0);
    Add(b, (DWORD)0);
    Add(b, key);
    return b;
}

void AddressAnswerTo(Bytes& packet, const void* pRequester)
{
    if (packet.size() < 8)
        return;
    // Byte 2 and bytes 4 to 7 match AnswerHead's layout: 2 + 1 + 1 + 4 = 8 bytes before the key.
    packet[2] = AdvanceRequestIndex(0);
    const DWORD dwRequester = AddressToField32(pRequester);
    memcpy(&packet[4], &dwRequester, 4);
}

CommEventRecord WholeAnswerEvent(Bytes& packet)
{
    // The event only points into the packet, which must outlive it and not be resized meanwhile.
    CommEventRecord event = {36, 7, COMM_EVENT_DATA, 0x0102, COMM_DATA_COMPLETE, 0, (long)packet.size(),
                             (long)packet.size(), packet.data()};
    return event;
}

CDC& PaintDC()
{
    static CDC* s_pDC = NULL;
    if (s_pDC == NULL)
    {
        HDC hDC = ::CreateCompatibleDC(NULL);
        HBITMAP hBitmap = ::CreateCompatibleBitmap(hDC, 400, 400);
        if (hDC == NULL || hBitmap == NULL || ::SelectObject(hDC, hBitmap) == NULL)
            ::abort();
        s_pDC = new CDC;
        s_pDC->Attach(hDC);
    }
    return *s_pDC;
}

}
