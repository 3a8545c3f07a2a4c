// The 系统选股 window with 5,000 hits: the condition answer filling 代码 and
// 名称 (and building the real-time request of the rows), then the real-time
// answer of all 5,000 filling 现价, 开盘 and 涨幅, and the list painted,
// each against one 16 ms frame. The window's template is read from
// Torqu.exe beside the benchmark.
#include "fw/afxwin.h"
#include "fw/MDIFrameWnd.h"
#include "base/AddressField.h"
#include "base/CommEventRecord.h"
#include "base/RegisteredMessages.h"
#include "features/screening/QajDlgSrvCondition.h"
#include "market/MarketTables.h"
#include "market/PimMain.h"
#include "market/StockOfKey.h"
#include "pages/KqChildFrame.h"
#include "tests/market/MarketTestData.h"
#include "bench/BenchClock.h"
#include <commctrl.h>
#include <stdio.h>
#include <algorithm>
#include <string>
#include <vector>

class CBenchApp : public CWinApp
{
public:
    CBenchApp() : CWinApp("ScreeningBench") {}
};
// Constructed before main runs, so a CWinApp already exists when AfxWinInit is called there.
CBenchApp theApp;

namespace {

const int HITS = 5000;
// An odd count, so Median has a true middle value: with 7 rounds it takes the fourth smallest.
const int ROUNDS = 7;
const double FRAME_MS = 16.0;

// A page frame that sends nothing.
class QuietFrame : public CKqChildFrame
{
public:
    int SendPacket(const void*, int, int, int) override { return 1; }
};

// Serial of the last request submission that TakeRequests caught. main stamps it on the real-time
// answer, so that answer carries the number of the request it replies to.
BYTE s_cQuoteSerial = 0;
size_t s_nQuoteRequests = 0;
size_t s_nQuoteBytes = 0;

// Called through g_pfnSubmitRequests in place of a real send. It keeps the serial, counts packets
// and bytes, and takes over the packets. The counters restart on each call, so the printed request
// figures are those of the last submission, not a total over the rounds.
void TakeRequests(BYTE cIndex, CPtrArray* pPackets, CDWordArray* pLengths, CPtrArray*, int)
{
    s_cQuoteSerial = cIndex;
    s_nQuoteRequests = s_nQuoteBytes = 0;
    for (INT_PTR i = 0; i < pPackets->GetSize(); i++)
    {
        s_nQuoteRequests++;
        s_nQuoteBytes += pLengths->GetAt(i);
        // The packets belong to this function once submitted. They are freed as byte arrays, and
        // both arrays are emptied below so that the caller is left with no pointer to freed
        // memory.
        delete[] (BYTE*)pPackets->GetAt(i);
    }
    pPackets->RemoveAll();
    pLengths->RemoveAll();
}

// Six digits from 600000 upwards: 0 gives "600000" and 4999 gives "604999". BuildMarket and
// KeyBytes both take their codes from here, so the hits name stocks the table holds.
std::string CodeOf(int i)
{
    char szCode[8];
    sprintf(szCode, "%06d", 600000 + i);
    return szCode;
}

void BuildMarket()
{
    std::vector<SubMarketInfo> subs = {markettest::MakeSub("上证A股", 0x1101, 0, HITS)};
    std::vector<MarketStockRecord> stocks;
    for (int i = 0; i < HITS; i++)
        stocks.push_back(markettest::MakeStock(("股票" + std::to_string(i)).c_str(), 0x1101, CodeOf(i).c_str(),
                                               1000 + i % 500, 0));
    const std::string strBlock = markettest::MakeMarketBlock("M", 0x1100, 20240102, 1, subs, stocks);
    MarketTable* pTable = NULL;
    BuildMarketTable(strBlock.data(), (int)strBlock.size(), HITS, &pTable, NULL, NULL, FALSE);
}

// Copies the bytes of value over those at nAt. The string is never grown, so nAt + sizeof(T) must
// lie within it. T alone decides the width written, which is why the calls name it.
template <class T>
void Put(std::string& bytes, size_t nAt, T value)
{
    memcpy(&bytes[nAt], &value, sizeof(T));
}

// An 8-byte key: the market type in bytes 0 and 1, then six code characters with no terminator.
std::string KeyBytes(int i)
{
    std::string key(8, '\0');
    Put<WORD>(key, 0, 0x1101);
    memcpy(&key[2], CodeOf(i).data(), 6);
    return key;
}

// A zero-filled packet of nSize bytes with the type at 0, the serial at 2, the requester at 4 and
// the count at 16. nSize must be at least 18 to hold the count.
std::string Head(WORD wType, BYTE cSerial, DWORD dwRequester, short nCount, size_t nSize)
{
    std::string bytes(nSize, '\0');
    Put<WORD>(bytes, 0, wType);
    bytes[2] = (char)cSerial;
    Put<DWORD>(bytes, 4, dwRequester);
    Put<short>(bytes, 16, nCount);
    return bytes;
}

// Hands the packet over as one complete arrival, with total and received equal. SendMessage
// returns only after the window has handled it, so the caller's clock covers the whole work, and
// the record may live on this stack.
void Deliver(CWnd* pWnd, std::string& bytes)
{
    CommEventRecord record = {};
    record.lSize = sizeof(record);
    record.lEvent = COMM_EVENT_DATA;
    record.lValue = COMM_DATA_COMPLETE;
    record.lTotal = record.lReceived = (long)bytes.size();
    record.pPacket = (BYTE*)&bytes[0];
    pWnd->SendMessage(g_nMsgCommData, 0, (LPARAM)&record);
}

// Takes its own copy, so sorting leaves the caller's list in round order. The list must not be
// empty, as the middle element is read without a test.
double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main()
{
    BenchSettle();
    static char szCmdLine[] = "";
    if (!AfxWinInit(::GetModuleHandle(NULL), NULL, szCmdLine, SW_SHOWNORMAL))
        return 1;
    ::InitCommonControls();
    setvbuf(stdout, NULL, _IONBF, 0);
    // Loaded as data only: none of the program's code runs, and its resources can still be read.
    HMODULE hProgram = ::LoadLibraryExA("Torqu.exe", NULL, LOAD_LIBRARY_AS_DATAFILE);
    if (hProgram == NULL)
    {
        printf("Torqu.exe not found beside the benchmark: no figures\n");
        return 0;
    }
    // Resource lookups go to the loaded program from here on. This has to come before the dialog
    // is made, because its template is found there.
    AfxSetResourceHandle(hProgram);
    RegisterProgramMessages();
    BuildMarket();
    // Set before the window exists, so that whatever it submits through this pointer ends in
    // TakeRequests.
    g_pfnSubmitRequests = &TakeRequests;
    CMDIFrameWnd* pMain = new CMDIFrameWnd;
    pMain->Create(NULL, "main", WS_OVERLAPPEDWINDOW);
    QuietFrame* pFrame = new QuietFrame;
    // The qualified name calls the base class's Create directly and passes by any override in
    // CKqChildFrame.
    pFrame->CMDIChildWnd::Create(NULL, "page", WS_CHILD | WS_OVERLAPPEDWINDOW, CFrameWnd::rectDefault, pMain);
    theApp.m_pMainWnd = pMain;
    pMain->MDIActivate(pFrame);
    QajDlgSrvCondition* pDialog = NULL;
    // The window pointer comes back through the second argument, not from the new expression. A
    // null pointer or a missing window handle is treated as failure below.
    new QajDlgSrvCondition(pFrame, &pDialog);
    if (pDialog == NULL || pDialog->m_hWnd == NULL)
    {
        printf("the window could not be made\n");
        return 1;
    }
    // Both packets carry this 32-bit form of the dialog's address as their requester.
    const DWORD dwDialog = AddressToField32(pDialog);

    std::vector<double> fills, quotes, paints;
    int nRows = 0;
    std::string strShown;
    // The order within a round matters: delivering the condition answer makes the window submit
    // its request, and only then does s_cQuoteSerial hold the number the real-time answer needs.
    for (int round = 0; round < ROUNDS; round++)
    {
        std::string answer = Head(0x0408, AdvanceRequestIndex(0), dwDialog, 0, 56);
        // Counts the bytes that follow this field: 4 up to offset 56, then 8 for each key. For
        // 5,000 hits that is 40,004, which ends exactly at the packet's 40,056 bytes.
        Put<long>(answer, 48, 4 + 8 * HITS);
        for (int i = 0; i < HITS; i++)
            answer += KeyBytes(i);
        double t0 = BenchMilliseconds();
        Deliver(pDialog, answer);
        fills.push_back(BenchMilliseconds() - t0);
        nRows = pDialog->m_results.GetItemCount();

        // Each record is a 32-byte part that starts with the key, then a 112-byte body. With the
        // 20-byte head, 5,000 records make 720,020 bytes.
        const size_t nRecord = 32 + 112;
        std::string realtime = Head(0x0201, s_cQuoteSerial, dwDialog, HITS, 20 + nRecord * HITS);
        for (int i = 0; i < HITS; i++)
        {
            const size_t nAt = 20 + nRecord * i;
            memcpy(&realtime[nAt], KeyBytes(i).data(), 8);
            // The two values repeat with different periods, 700 and 900, so the difference between
            // them varies from row to row.
            Put<long>(realtime, nAt + 32, 1000 + i % 700);
            Put<long>(realtime, nAt + 44, 1010 + i % 900);
        }
        t0 = BenchMilliseconds();
        Deliver(pDialog, realtime);
        quotes.push_back(BenchMilliseconds() - t0);
        // Read from the last row after the clock has stopped. Printing it shows whether the answer
        // reached the end of the list.
        strShown = (LPCSTR)pDialog->m_results.GetItemText(HITS - 1, 4);

        t0 = BenchMilliseconds();
        // Invalidate only marks the list as needing paint. UpdateWindow makes it paint before
        // returning, which keeps the work inside the timed stretch.
        pDialog->m_results.Invalidate();
        pDialog->m_results.UpdateWindow();
        paints.push_back(BenchMilliseconds() - t0);
    }
    printf("server screening window, %d hits (%d rows, last rise %s; %u real-time requests of %u bytes), "
           "median of %d rounds:\n",
           HITS, nRows, strShown.c_str(), (unsigned)s_nQuoteRequests, (unsigned)s_nQuoteBytes, ROUNDS);
    printf("  hits into code/name rows, real-time requests built  %8.2f ms  (%.1f frames of %.0f ms)\n",
           Median(fills), Median(fills) / FRAME_MS, FRAME_MS);
    {
        // A single pass, not a median. It repeats the key lookups on their own, and nFound counts
        // the keys that gave a stock, so a figure below 5,000 means that some missed.
        double t0 = BenchMilliseconds();
        int nFound = 0;
        for (int i = 0; i < HITS; i++)
        {
            std::string key = KeyBytes(i);
            nFound += FindStockByKeyOrCurrent((const StockKey*)key.data(), 0) != NULL;
        }
        printf("  of which the %d lookups in the stock tables     %8.2f ms\n", nFound, BenchMilliseconds() - t0);
    }
    printf("  real-time answer into price/open/rise              %8.2f ms  (%.1f frames)\n", Median(quotes),
           Median(quotes) / FRAME_MS);
    printf("  the list painted                                   %8.2f ms  (%.1f frames)\n", Median(paints),
           Median(paints) / FRAME_MS);
    pDialog->DestroyWindow();
    pMain->DestroyWindow();
    return 0;
}
