// The price alarms over a trading day: 1,000 alarm stocks, answers of 1,000
// real-time records each, every record a new hit, so the hits grow to
// 50,000. Each answer goes through the real alarm list window (the check by
// the manager and the refresh of the visible list: new rows added, the
// previous new rows turned to "seen"). Prints the time per answer at the
// start and at the end of the day: the figures stay flat while the hits grow.
// The window templates are the program's: taken from Torqu.exe beside the
// benchmark.
#include "bench/BenchFramework.h"
#include "fw/afxwin.h"
#include "base/CommEventRecord.h"
#include "base/RegisteredMessages.h"
#include "features/alarm/AlarmFunctions.h"
#include "features/alarm/DlgHQAlarmList.h"
#include "features/alarm/HQAlarmManager.h"
#include "market/PacketHead.h"
#include <commctrl.h>
#include <stdio.h>
#include <string.h>
#include <string>
#include <vector>
#include "bench/BenchClock.h"

namespace {

class CBenchApp : public CWinApp
{
public:
    CBenchApp() : CWinApp("AlarmBench") {}
};
CBenchApp theApp;

const int STOCKS = 1000;
const int ANSWERS = 50;
const int RECORD = 32 + 112;

StockKey KeyOf(int i)
{
    StockKey key;
    memset(&key, 0, sizeof(key));
    key.wMarketType = 0x1101;
    char szCode[8];
    sprintf(szCode, "%06d", 600000 + i);
    memcpy(key.szCode, szCode, 6);
    return key;
}

// One 0x0A03 answer: every stock at a price of its own for the round.
std::string Answer(int nRound)
{
    PacketHead head;
    memset(&head, 0, sizeof(head));
    head.wType = 0x0A03;
    head.nCount = STOCKS;
    std::string s((const char*)&head, sizeof(head));
    s.resize(sizeof(head) + (size_t)STOCKS * RECORD, '\0');
    for (int i = 0; i < STOCKS; i++)
    {
        BYTE* p = (BYTE*)&s[sizeof(head) + (size_t)i * RECORD];
        StockKey key = KeyOf(i);
        memcpy(p, &key, sizeof(key));
        WORD wMinute = (WORD)(nRound % 240);
        memcpy(p + 8, &wMinute, 2);
        DWORD dwTrade = 1000;
        memcpy(p + 12, &dwTrade, 4);
        long lPrice = 10000 + nRound * 10 + i % 7;
        for (int nOffset : {32, 40, 44})
            memcpy(p + nOffset, &lPrice, 4);
        DWORD dwVolume = 100000;
        memcpy(p + 48, &dwVolume, 4);
        long lHand = 100;
        memcpy(p + 136, &lHand, 4);
    }
    return s;
}

void NoSound(LPCSTR) {}

} // namespace

int main()
{
    BenchSettle();
    static char szCmdLine[] = "";
    if (!AfxWinInit(::GetModuleHandle(NULL), NULL, szCmdLine, SW_SHOWNORMAL))
        return 1;
    ::InitCommonControls();
    RegisterProgramMessages();
    HMODULE hProgram = ::LoadLibraryExA("Torqu.exe", NULL, LOAD_LIBRARY_AS_DATAFILE);
    if (hProgram == NULL)
    {
        printf("Torqu.exe not found beside the benchmark\n");
        return 1;
    }
    AfxSetResourceHandle(hProgram);
    // No alarm file is read or written by the benchmark.
    ::DeleteFileA(GetAlarmFilePath());
    g_pfnPlayAlarmSound = &NoSound;
    g_nAlarmPopup = 1;

    CDlgHQAlarmList* pList = new CDlgHQAlarmList(NULL);
    if (pList->m_hWnd == NULL)
    {
        printf("the alarm list window was not made\n");
        return 1;
    }
    CHQAlarmManager& manager = pList->GetManager();
    manager.RemoveAllStocks();
    for (int i = 0; i < STOCKS; i++)
    {
        AlarmStockRecord* pRecord = new AlarmStockRecord;
        // Break prices always crossed: every record is a hit.
        pRecord->Init(KeyOf(i), 0.0, 0.0, -1);
        manager.AppendStock(pRecord);
    }
    manager.m_nMask = 0;
    pList->SendMessage(g_nMsgCompileData, ALARM_CODE_SET_STATE, 1);
    pList->ShowWindow(SW_SHOW);
    BenchPump();

    std::vector<std::string> answers;
    for (int r = 0; r < ANSWERS; r++)
        answers.push_back(Answer(r));
    std::vector<double> times, drawn;
    for (int r = 0; r < ANSWERS; r++)
    {
        CommEventRecord record;
        memset(&record, 0, sizeof(record));
        record.lSize = sizeof(record);
        record.lValue = COMM_DATA_COMPLETE;
        record.lTotal = record.lReceived = (long)answers[r].size();
        record.pPacket = (BYTE*)answers[r].data();
        const double dStart = BenchMilliseconds();
        pList->SendMessage(g_nMsgCommData, 0, (LPARAM)&record);
        times.push_back(BenchMilliseconds() - dStart);
        // The frame: the answer and the list drawn with it.
        pList->RedrawWindow(NULL, NULL, RDW_UPDATENOW | RDW_ALLCHILDREN);
        drawn.push_back(BenchMilliseconds() - dStart);
        BenchPump();
    }
    // The same answer again: every record is an equal hit, dropped by the
    // hashed de-duplication.
    CommEventRecord again;
    memset(&again, 0, sizeof(again));
    again.lSize = sizeof(again);
    again.lValue = COMM_DATA_COMPLETE;
    again.lTotal = again.lReceived = (long)answers.back().size();
    again.pPacket = (BYTE*)answers.back().data();
    const double dAgainStart = BenchMilliseconds();
    pList->SendMessage(g_nMsgCommData, 0, (LPARAM)&again);
    const double dAgain = BenchMilliseconds() - dAgainStart;

    auto average = [&](const std::vector<double>& v, int nFirst, int nCount) {
        double d = 0;
        for (int i = nFirst; i < nFirst + nCount; i++)
            d += v[i];
        return d / nCount;
    };
    const double dFrame = 16.0;
    auto row = [&](const char* pszWhich, int nHits, int nFirst) {
        const double dAnswer = average(times, nFirst, 5), dDrawn = average(drawn, nFirst, 5);
        printf("  answers %s (hits up to %d): %.2f ms per answer, %.2f ms drawn (%.2f frames of 16 ms)\n", pszWhich,
               nHits, dAnswer, dDrawn, dDrawn / dFrame);
    };
    printf("alarm answers of %d records, %d alarm stocks, list visible:\n", STOCKS, STOCKS);
    row("1-5", 5 * STOCKS, 0);
    row("23-27", 27 * STOCKS, 22);
    row("46-50", ANSWERS * STOCKS, ANSWERS - 5);
    printf("  a repeated answer (%d hits, none new): %.2f ms\n", (int)manager.GetHitArray().GetSize(), dAgain);
    printf("  rows on the list: %d\n", pList->GetList().GetItemCount());

    manager.RemoveAllStocks();
    manager.RemoveAllHits();
    pList->ShowWindow(SW_HIDE);
    delete pList;
    ::DeleteFileA(GetAlarmFilePath());
    return 0;
}
