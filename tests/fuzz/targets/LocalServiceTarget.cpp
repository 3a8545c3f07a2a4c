// The local request service on arbitrary bytes: a market of three
// securities with stored answers of several kinds (real-time list, ticks,
// trend, K-line bars) is the data tree. Each input is a request (or a
// composite of requests) that the service answers to a recording window,
// or an answer of the server that it stores and then serves.
#include "FuzzHelpers.h"
#include "datastore/LocalServiceFixture.h"
#include "base/CommEventRecord.h"
#include "base/RegisteredMessages.h"
#include "datastore/BarFile.h"
#include "datastore/DataFiles.h"
#include "datastore/DataPaths.h"
#include "datastore/HisDataBaseFile.h"
#include "datastore/KqDisk.h"
#include "market/MarketTables.h"
#include "market/PacketHead.h"
#include <memory>

using fuzz::Add;
using fuzz::MakeWorkFolder;
using fuzz::RemoveWorkFolder;

namespace {

// The type is sub-market 1 of MARKET, the one BuildTable describes, so that a key made here for
// one of its three codes names a security of the table.
StockKey Key(const char* pszCode)
{
    return MakeKey((WORD)(MARKET | 1), pszCode);
}

// The lengths of the parts come first, one short each, then the parts in the same order. Two parts
// of 20 and 36 bytes give 4 bytes of lengths and 56 bytes of requests behind the head, so a part's
// length must fit a short.
Bytes Composite(const std::vector<Bytes>& parts)
{
    Bytes b = Packet(PACKET_COMPOSITE, StockKey(), (short)parts.size(), COMPOSITE_LENGTHS_OFFSET);
    for (const Bytes& part : parts)
        Add(b, (short)part.size());
    for (const Bytes& part : parts)
        Add(b, part);
    return b;
}

// What both targets work on between ServiceSetUp and ServiceTearDown. The disk service is given
// hWnd when it is made, so the window must outlive pDisk.
struct Service
{
    std::string strFolder;
    HWND hWnd = NULL;
    std::unique_ptr<CKqDisk> pDisk;
};
Service* g_pService = NULL;
// Volatile, so that the compiler can't drop the sum and with it the reads of the answer.
volatile unsigned g_nAnswerBytes;

// Takes the answers in place of a page of the program. The record is read but not freed here, and
// every other message gets the default treatment.
LRESULT CALLBACK RecorderProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    if (nMsg == g_nMsgCommData && lParam != 0)
    {
        // Every answer byte is read: an answer that claims more than it
        // holds faults here.
        const CommEventRecord* p = (const CommEventRecord*)lParam;
        unsigned nSum = 0;
        if (p->pPacket != NULL)
            for (long i = 0; i < p->lTotal; i++)
                nSum += p->pPacket[i];
        g_nAnswerBytes += nSum;
        return 0;
    }
    return DefWindowProcA(hWnd, nMsg, wParam, lParam);
}

// Lays out a market block as bytes (head, one sub-market, the count as a long, the records) and
// has it parsed. The 3 stands in the sub-market, in the count and in the call, and must agree with
// the number of codes in the loop.
void BuildTable()
{
    Bytes bytes;
    MarketBlockHead head = {};
    strcpy(head.szName, "LOCAL");
    head.wMarketType = MARKET;
    head.nSubMarketCount = 1;
    head.lDate = 20240115;
    Add(bytes, head);
    SubMarketInfo sub = {};
    strcpy(sub.szName, "A");
    sub.wMarketType = (WORD)(MARKET | 1);
    sub.nStockCount = 3;
    sub.nPriceUnit = 1000;
    sub.nTotalMinutes = 240;
    // Minutes of the day: 570 is 9:30 and 690 is 11:30, then 13:00 to 15:00. The two periods of
    // 120 minutes make up the 240 of nTotalMinutes.
    sub.periods[0] = {570, 690};
    sub.periods[1] = {780, 900};
    Add(bytes, sub);
    Add(bytes, (long)3);
    for (const char* pszCode : {"600000", "600001", "600002"})
    {
        MarketStockRecord r = {};
        sprintf(r.szName, "S%c", pszCode[5]);
        r.key = Key(pszCode);
        Add(bytes, r);
    }
    MarketTable* pTable = NULL;
    BuildMarketTable(bytes.data(), (int)bytes.size(), 3, &pTable, NULL, NULL, TRUE);
    if (pTable != NULL)
        SaveMarketStockFile(pTable, TRUE);
}

// The answers the data tree is made of (and the seeds of the storing target).
std::vector<Bytes> StoredAnswers()
{
    // One list answer for two securities, then answers for one security or for none, each of
    // another packet type. The third security gets no answer of its own, so requests for it find
    // only the table's entry.
    const StockKey a = Key("600000"), b = Key("600001");
    std::vector<Bytes> answers;
    Bytes quote = Packet(0x0201, StockKey(), 2, 20);
    for (const StockKey& key : {a, b})
    {
        Bytes entry(8);
        memcpy(entry.data(), &key, 8);
        Add(quote, entry);
        // The last digit of the code goes into the pattern, so that the two securities are given
        // different seeds for their bytes.
        Add(quote, Pattern(24 + 112, key.szCode[5]));
    }
    answers.push_back(quote);
    Bytes ticks = Packet(0x0603, a, 0, 20);
    // The count at offset 16 must match the records added next: 25 of 24 bytes, 600 bytes behind
    // the 20 of the head.
    Put<long>(ticks, 16, 25);
    Add(ticks, Pattern(25 * 24, 3));
    answers.push_back(ticks);
    Bytes trend = Packet(0x0301, b, 10, 20);
    Add(trend, Pattern(24 + 112 + 80, 5));
    answers.push_back(trend);
    Bytes items = Packet(0x0605, b, 0, 20);
    Add(items, Pattern(80, 9));
    answers.push_back(items);
    Bytes board = Packet(0x0202, StockKey(), 0, 28);
    Add(board, Pattern(96, 11));
    answers.push_back(board);
    return answers;
}

// Fills the tree through the service's own storing path, then writes the day bars straight into
// their file. The market table must be built before, as ServiceSetUp does.
void StoreAnswers(CKqDisk& disk)
{
    const StockKey a = Key("600000");
    for (const Bytes& answer : StoredAnswers())
        disk.StoreAnswer(answer.data(), (int)answer.size(), 0);
    // Day bars of the first security.
    std::vector<KLineRecord> bars(30);
    for (size_t i = 0; i < bars.size(); i++)
    {
        memset(&bars[i], 0, sizeof(bars[i]));
        // Thirty bars run from 20240101 to 20240130, so adding the index to the date stays within
        // one month.
        bars[i].dwTime = 20240101u + (DWORD)i;
        // Prices climb from 1000 to 1029 and stay between the low of 900 and the high of 1100.
        bars[i].lOpen = bars[i].lClose = 1000 + (long)i;
        bars[i].lHigh = 1100;
        bars[i].lLow = 900;
    }
    CString strPath;
    GetLocalDataFilePath(strPath, &a, DATA_KIND_DAY_BARS, DATA_PATH_ORDINARY, "", NULL);
    CBarFile::Write(strPath, bars.data(), (int)bars.size());
}

// The order matters: the paths are set up before the root is pointed at the work folder, the table
// is saved below that root, and the window exists before the service that reports to it.
void ServiceSetUp()
{
    InitDataPaths();
    g_pService = new Service;
    g_pService->strFolder = MakeWorkFolder("fuzzlocal");
    AfterHoursDataRoot = (g_pService->strFolder + "data\\").c_str();
    BuildTable();
    WNDCLASSA wc = {};
    wc.lpfnWndProc = RecorderProc;
    wc.hInstance = GetModuleHandleA(NULL);
    wc.lpszClassName = "FuzzLocalServiceRecorder";
    RegisterClassA(&wc);
    // A message-only window: it receives the service's messages but is never shown.
    g_pService->hWnd =
        CreateWindowA(wc.lpszClassName, "", 0, 0, 0, 0, 0, HWND_MESSAGE, NULL, wc.hInstance, NULL);
    g_pService->pDisk.reset(new CKqDisk(g_pService->hWnd, g_nMsgCommData));
    StoreAnswers(*g_pService->pDisk);
}

// Undoes the set-up backwards: the service goes before its window, and the database files are
// closed before their file is deleted. Without a service there is nothing to undo.
void ServiceTearDown()
{
    if (g_pService == NULL)
        return;
    g_pService->pDisk.reset();
    DestroyWindow(g_pService->hWnd);
    // The path is asked for before the files are closed and the market's table is removed.
    CString strPath = CHisDataBaseFile::GetPathOfMarket(MARKET);
    CloseHisDataBaseFiles();
    DeleteFileA(strPath);
    RemoveMarketTable(MARKET);
    RemoveWorkFolder(g_pService->strFolder);
    delete g_pService;
    g_pService = NULL;
}

// Single requests first, then composites of them, so that changes to an input can start from
// either form. The quote request carries two 8-byte keys at 20 and 28, which fill its 36 bytes.
void ServiceSeeds(std::vector<Bytes>& seeds)
{
    const StockKey a = Key("600000"), b = Key("600001");
    Bytes quote = Packet(0x0201, StockKey(), 2, 36);
    Put(quote, 20, a);
    Put(quote, 28, b);
    Bytes ticks = Packet(0x0603, a, 0, 30);
    Put<WORD>(ticks, 28, 40);
    const Bytes trend = Packet(0x0301, b, 0, 20);
    Bytes kline = Packet(0x0402, a, 3, 44);
    Put<WORD>(kline, 20, 1);
    Put<WORD>(kline, 22, 16);
    Bytes board = Packet(0x0202, StockKey(), 0, 30);
    Put<WORD>(board, 20, (WORD)(MARKET | 1));
    Bytes info = Packet(0x0501, StockKey(), 0, 420);
    memcpy(&info[32], "%sF10资讯路径;P1; ;infopath.ini", 30);
    Bytes item = Packet(0x0503, StockKey(), 0, 420);
    memcpy(&item[32], "%sF10资讯路径;P1; ;infopath.ini", 30);
    // Eight bytes: the seven of the path and its terminator.
    memcpy(&item[208], "a\\b.txt", 8);
    const Bytes snapshot = Packet(0x0A02, StockKey(), 0, 20);
    for (const Bytes& request : {quote, ticks, trend, kline, board, info, item, snapshot})
        seeds.push_back(request);
    seeds.push_back(Composite({quote, trend, kline}));
    seeds.push_back(Composite({ticks, Packet(0x0305, b, 0, 20), Packet(0x0605, b, 0, 20), Packet(0x0802, a, 0, 20)}));
    seeds.push_back(Composite({Packet(0x0901, StockKey(), 18, 164), Packet(0x0205, StockKey(), 0, 28)}));
}

void RunService(const BYTE* pData, size_t nSize)
{
    g_pService->pDisk->ServeRequest(pData, (int)nSize, TRUE);
}

void StoreSeeds(std::vector<Bytes>& seeds)
{
    seeds = StoredAnswers();
}

// An answer of the server stored where the service finds it again, then
// asked for.
void RunStore(const BYTE* pData, size_t nSize)
{
    // The head of the stored answer is used again as a request, so it asks for the same type and
    // key as were just stored. An input shorter than a head is stored but not asked for.
    g_pService->pDisk->StoreAnswer(pData, (int)nSize, 0);
    if (nSize >= sizeof(PacketHead))
    {
        Bytes request(pData, pData + sizeof(PacketHead));
        g_pService->pDisk->ServeRequest(request.data(), (int)request.size(), TRUE);
    }
}

} // namespace

// Both targets use the same set-up and tear-down, and so start from the same stored tree.
FUZZ_TARGET(localstore, "answer.localstore", "answer", StoreSeeds, RunStore, ServiceSetUp, ServiceTearDown);
FUZZ_TARGET(localservice, "answer.localservice", "answer", ServiceSeeds, RunService, ServiceSetUp, ServiceTearDown);
