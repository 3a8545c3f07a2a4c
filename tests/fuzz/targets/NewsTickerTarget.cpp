// Answers that reach the news ticker: quote pushes (0x0A03, 0x0201) walked
// entry by entry, the scrolling-news file (0x0505) and the real-time
// notices (0x0502), in any length and with any counts.
#include "FuzzHelpers.h"
#include "base/CommEventRecord.h"
#include "base/InfoIndexAnswer.h"
#include "base/RegisteredMessages.h"
#include "base/StockEntry.h"
#include "info/ticker/NewsTickers.h"
#include "info/ticker/NewsTickerSettings.h"
#include "info/ticker/NewsTickerWnd.h"

using namespace fuzz;

namespace {

// Stays NULL when the process already has an application object, so the teardown deletes only one
// that the set-up made.
CWinApp* g_pApp = NULL;
std::string g_strFolder;
CWnd* g_pBar = NULL;
CNewsTickerWnd* g_pTicker = NULL;
StockEntry* g_pStock = NULL;

// Answers the ticker's questions: one stock in its block, unit 100, 2 decimals.
class TickerMain : public CWnd
{
protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // The block question gets the stock and then goes on into the next test, where it is
        // answered with 0 like every question other than the two price ones.
        if (message == g_nMsgCompileData && wParam == TICKER_ASK_BLOCK)
            ((TickerBlockQuery*)lParam)->stocks.Add(g_pStock);
        if (message == g_nMsgCompileData)
            return wParam == TICKER_ASK_PRICE_UNIT ? 100 : wParam == TICKER_ASK_PRICE_DECIMALS ? 2 : 0;
        return CWnd::WindowProc(message, wParam, lParam);
    }
};
TickerMain* g_pMain = NULL;

void TickerSeeds(std::vector<Bytes>& seeds)
{
    for (WORD wType : {(WORD)0x0A03, (WORD)0x0201})
    {
        // One entry of 144 bytes (32 + 112) behind a 20-byte head. Its market and code, at 20 and
        // 22, are those of g_pStock, so the push names the stock in the ticker's block.
        Bytes b(20 + 32 + 112, 0);
        memcpy(&b[0], &wType, 2);
        b[16] = 1;
        const WORD wMarket = 0x1101;
        memcpy(&b[20], &wMarket, 2);
        memcpy(&b[22], "600000", 6);
        b[20 + 44] = 0x1A;
        b[20 + 136] = 100;
        seeds.push_back(b);
    }
    Bytes notice(INFO_ANSWER_DATA_OFFSET + 256, 0);
    notice[0] = 0x02;
    notice[1] = 0x05;
    notice[4] = 0x02;
    notice[5] = 0x05;
    strcpy((char*)&notice[INFO_ANSWER_SOURCE_OFFSET], "%s分时资讯路径;P1;公告;infopath.ini");
    // A 1 in the second byte makes the little-endian length 256, which is exactly the room left
    // after INFO_ANSWER_DATA_OFFSET.
    notice[INFO_ANSWER_LENGTH_OFFSET + 1] = 1;
    strcpy((char*)&notice[INFO_ANSWER_DATA_OFFSET + 11], "公告");
    seeds.push_back(notice);
    Bytes file(420 + 16, 0);
    file[0] = 0x05;
    file[1] = 0x05;
    strcpy((char*)&file[224], "FuzzNews.ini");
    // The length of the text that starts at 420 and runs to the end of the packet.
    file[416] = 16;
    memcpy(&file[420], "[a]\r\n1=x\r\n2=y\r\n\r\n", 16);
    seeds.push_back(file);
}

void TickerSetUp()
{
    g_strFolder = MakeWorkFolder("fuzzticker");
    if (AfxGetApp() == NULL)
    {
        g_pApp = new CWinApp("Torqu");
        // MFC releases this name with free() when the application object goes, so the new one has
        // to come from _strdup. A full path keeps the profile in the work folder; a bare file name
        // would mean the Windows folder.
        free((void*)g_pApp->m_pszProfileName);
        g_pApp->m_pszProfileName = _strdup((g_strFolder + "Torqu.ini").c_str());
    }
    g_pStock = new StockEntry;
    g_pStock->m_key.wMarketType = 0x1101;
    memcpy(g_pStock->m_key.szCode, "600000", 6);
    g_pStock->m_lRefPrice = 1000;
    g_pMain = new TickerMain;
    g_pMain->CreateEx(0, AfxRegisterWndClass(0), "fuzz", WS_POPUP, CRect(0, 0, 10, 10), NULL, 0);
    g_pBar = new CWnd;
    g_pBar->CreateEx(0, AfxRegisterWndClass(0), "fuzz", WS_POPUP, CRect(0, 0, 400, 24), NULL, 0);
    GetNewsTickerSettings().wFlags = TICKER_HORIZONTAL | TICKER_NEWS_FILE | TICKER_BLOCK_QUOTES | TICKER_NOTICES;
    SaveNewsTickerSettings();
    // Made last, since it is handed both windows, and the main window's answer about the block
    // needs g_pStock.
    g_pTicker = CreateNewsTicker(g_pBar, g_pMain, NULL);
}

void TickerTearDown()
{
    // The ticker goes first, while its windows and the stock still exist. The shared pointers are
    // cleared next, because the windows are deleted right after.
    DestroyNewsTickers(NULL);
    g_pTicker = NULL;
    GetNewsTickerShared().pDockParent = NULL;
    GetNewsTickerShared().pMainWnd = NULL;
    g_pBar->DestroyWindow();
    delete g_pBar;
    g_pBar = NULL;
    g_pMain->DestroyWindow();
    delete g_pMain;
    g_pMain = NULL;
    delete g_pStock;
    g_pStock = NULL;
    ::DeleteFileA(GetTickerNoticesPath());
    delete g_pApp;
    g_pApp = NULL;
    RemoveWorkFolder(g_strFolder);
}

void RunTicker(const BYTE* pData, size_t nSize)
{
    if (g_pTicker == NULL)
        return;
    // The event takes a writable pointer and the input is const, so the ticker works on a copy.
    Bytes packet(pData, pData + nSize);
    CommEventRecord event = {36, 1, COMM_EVENT_DATA, 0, COMM_DATA_COMPLETE, 0, (long)nSize, (long)nSize,
                             packet.data()};
    // SendMessage returns only after the window has handled the message, so the event and the
    // packet can be locals. A posted message would find them gone.
    g_pTicker->SendMessage(g_nMsgCommData, 0, (LPARAM)&event);
    // The same ticker serves one input after another, so items left behind by earlier inputs count
    // towards this limit too.
    if (g_pTicker->GetItemCount() > 1 + TICKER_NOTICES_SHOWN + 1000)
        abort();
}

} // namespace

FUZZ_TARGET(newsticker, "answer.newsticker", "answer", TickerSeeds, RunTicker, TickerSetUp, TickerTearDown);
