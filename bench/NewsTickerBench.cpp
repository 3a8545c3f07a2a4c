// Timings of the news ticker in the status bar: laying out 100 news lines
// and 500 quote entries of seven fields (every entry measured and rendered
// into the content bitmap), one scroll tick (the offset moves and the two
// pieces of the bitmap are copied, no layout) against one 16 ms frame, and
// a quote answer of 500 entries that redraws only those entries against a
// full layout.
#include "info/ticker/NewsTickers.h"
#include "info/ticker/NewsTickerSettings.h"
#include "info/ticker/NewsTickerWnd.h"
#include "base/CommEventRecord.h"
#include "base/RegisteredMessages.h"
#include "base/StockEntry.h"
#include "base/SysPath.h"
#include "datastore/DataPaths.h"
#include "bench/BenchFramework.h"
#include <stdio.h>
#include <string>
#include <vector>

namespace {

// Times the layout, scroll tick and quote handling of a news ticker fed with made-up data. main()
// stores the news file and the settings, then creates a main window holding 500 stocks, a bar, and
// the ticker on that bar. CBenchMain answers the ticker's g_nMsgCompileData questions about the
// stocks and their price format, while new prices reach the ticker as packets that QuoteAnswer
// builds and main() sends with g_nMsgCommData.
class CBenchApp : public CWinApp
{
public:
    CBenchApp() : CWinApp("NewsTickerBench") {}
};
CBenchApp theApp;

const int NEWS_LINES = 100;
const int QUOTE_ENTRIES = 500;
const double FRAME_MS = 16.0;

// The main window the ticker asks: one block of 500 stocks, price unit
// 100 and two decimals for every stock.
class CBenchMain : public CWnd
{
public:
    // main() allocates these entries and deletes them at the end; the block query below hands out
    // the same pointers, not copies.
    std::vector<StockEntry*> stocks;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == g_nMsgCompileData)
        {
            if (wParam == TICKER_ASK_BLOCK)
            {
                TickerBlockQuery* pQuery = (TickerBlockQuery*)lParam;
                for (StockEntry* p : stocks)
                    pQuery->stocks.Add(p);
                return (LRESULT)pQuery->stocks.GetSize();
            }
            if (wParam == TICKER_ASK_PRICE_UNIT)
                return 100;
            if (wParam == TICKER_ASK_PRICE_DECIMALS)
                return 2;
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

void WriteNewsFile()
{
    std::string strText;
    char sz[128];
    for (int i = 0; i < NEWS_LINES; i++)
    {
        // A hex escape takes in every hex digit that follows it, so the character after \xC5 must
        // not be one; here the % ends the escape.
        snprintf(sz, sizeof(sz), "[n%d]\r\n1=\xC4\xA3\xC4\xE2\xD0\xC2\xCE\xC5%d\r\n2=\xCA\xD0\xB3\xA1\xB6\xAF\xCC\xAC\r\n", i, i);
        strText += sz;
    }
    const CString strPath = GetSysPath(SYSPATH_SETTING) + "BenchNews.ini";
    HANDLE h = ::CreateFileA(strPath, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
    DWORD n = 0;
    ::WriteFile(h, strText.data(), (DWORD)strText.size(), &n, NULL);
    ::CloseHandle(h);
    ::WritePrivateProfileStringA("ScollNew", "ScollNewFileName", "BenchNews.ini", GetAppProfilePath());
}

// A quote answer of the type with an entry per stock (key and 112-byte body).
std::vector<BYTE> QuoteAnswer(const std::vector<StockEntry*>& stocks, long lStep)
{
    // The header is 20 bytes, with the type at 0 and the entry count at 16. Each entry adds 144
    // bytes, so 500 stocks make 20 + 500 * 144 = 72,020 bytes.
    std::vector<BYTE> b(20, 0);
    const WORD wType = 0x0A03;
    memcpy(&b[0], &wType, 2);
    const long lCount = (long)stocks.size();
    memcpy(&b[16], &lCount, 4);
    for (size_t i = 0; i < stocks.size(); i++)
    {
        std::vector<BYTE> e(32 + 112, 0);
        memcpy(&e[0], &stocks[i]->m_key, sizeof(StockKey));
        // The price moves with both the step and the index: stock 8 has reference price 1008, so
        // step 1 gives 1008 + 1 + 1 = 1010.
        const long lNow = stocks[i]->m_lRefPrice + lStep + (long)(i % 7), lOpen = stocks[i]->m_lRefPrice, lUnit = 100;
        // These offsets count from the start of the entry, so 32, 44 and 136 are bytes 0, 12 and
        // 104 of the body.
        memcpy(&e[32], &lOpen, 4);
        memcpy(&e[44], &lNow, 4);
        memcpy(&e[136], &lUnit, 4);
        b.insert(b.end(), e.begin(), e.end());
    }
    return b;
}

} // namespace

int main()
{
    if (!BenchStartFramework())
        return 1;
    ::CreateDirectoryA(GetSysPath(SYSPATH_SETTING), NULL);
    ::DeleteFileA(GetAppProfilePath());
    // This has to follow the deletion of the old profile, because it writes the news file's name
    // into that profile.
    WriteNewsFile();
    NewsTickerSettings settings;
    SetNewsTickerDefaults(settings);
    settings.wFlags = TICKER_HORIZONTAL | TICKER_NEWS_FILE | TICKER_BLOCK_QUOTES;
    theApp.WriteProfileBinary("PimDynNews", "PimDynNews", (LPBYTE)&settings, sizeof(settings));

    CBenchMain main;
    main.CreateEx(0, AfxRegisterWndClass(0), "NewsTickerBench", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, NULL, NULL);
    for (int i = 0; i < QUOTE_ENTRIES; i++)
    {
        StockEntry* p = new StockEntry;
        p->m_key.wMarketType = 0x1101;
        char szCode[8];
        snprintf(szCode, sizeof(szCode), "%06d", 600000 + i);
        memcpy(p->m_key.szCode, szCode, 6);
        snprintf(szCode, sizeof(szCode), "S%05d", i);
        StockEntry::CopyTextField(p->m_szName, sizeof(p->m_szName), szCode);
        p->m_lRefPrice = 1000 + i;
        main.stocks.push_back(p);
    }
    CWnd bar;
    bar.CreateEx(0, AfxRegisterWndClass(0), "bar", WS_POPUP | WS_VISIBLE, 0, 0, 1024, 24, NULL, NULL);
    // The stocks are already in main at this point, ready for when the ticker asks for its block.
    CNewsTickerWnd* pTicker = CreateNewsTicker(&bar, &main, NULL);
    if (pTicker == NULL)
    {
        printf("no ticker\n");
        return 1;
    }
    pTicker->MoveWindow(0, 0, 1024, 24);
    printf("news ticker: %d entries (%d news lines, %d quotes of %d fields), content %d px\n",
           pTicker->GetItemCount(), NEWS_LINES, QUOTE_ENTRIES, (int)GetNewsTickerFields().GetSize(),
           pTicker->GetContentLength());

    const int LAYOUTS = 10;
    double t0 = BenchMilliseconds();
    for (int i = 0; i < LAYOUTS; i++)
        pTicker->Layout(NULL);
    const double dLayout = (BenchMilliseconds() - t0) / LAYOUTS;
    printf("layout of every entry:           %8.3f ms\n", dLayout);

    const int TICKS = 2000;
    t0 = BenchMilliseconds();
    for (int i = 0; i < TICKS; i++)
        pTicker->Tick(TICKER_SCROLL_TIMER);
    ::GdiFlush();
    // The clock is read after GdiFlush because GDI batches drawing calls; without the flush, some
    // of the copying could fall outside the measured time.
    const double dTick = (BenchMilliseconds() - t0) / TICKS;
    printf("one scroll tick:                 %8.3f ms   (one frame: %.0f ms, %.1f%% of it)\n", dTick, FRAME_MS,
           dTick * 100.0 / FRAME_MS);

    const int ANSWERS = 10;
    double dAnswer = 0;
    for (int i = 0; i < ANSWERS; i++)
    {
        // Each answer's prices are one higher than the last one's, so no answer repeats the values
        // before it. The packet is built before the clock starts and must outlive the send, since
        // the event only points at its bytes.
        std::vector<BYTE> packet = QuoteAnswer(main.stocks, i + 1);
        CommEventRecord event = {36, 1, COMM_EVENT_DATA, 0, COMM_DATA_COMPLETE, 0, (long)packet.size(),
                                 (long)packet.size(), packet.data()};
        t0 = BenchMilliseconds();
        pTicker->SendMessage(g_nMsgCommData, 0, (LPARAM)&event);
        dAnswer += BenchMilliseconds() - t0;
    }
    dAnswer /= ANSWERS;
    printf("quote answer of %d entries:     %8.3f ms   (a full layout: %.3f ms, %.1f%% of it)\n", QUOTE_ENTRIES,
           dAnswer, dLayout, dAnswer * 100.0 / dLayout);

    // The ticker goes before its parent bar, and the stocks are freed last because the block query
    // gave out pointers to them.
    DestroyNewsTickers(NULL);
    bar.DestroyWindow();
    main.DestroyWindow();
    for (StockEntry* p : main.stocks)
        delete p;
    return 0;
}
