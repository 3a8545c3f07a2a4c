/*
 * Market-initialisation answers pass from the caller's thread to one worker thread through a queue
 * guarded by a single mutex. CopyMarketInitAnswer makes a private copy, QueueMarketInitPacket
 * takes it over, and the worker removes the front one and hands it to ProcessMarketInitAnswer,
 * which builds, keeps and frees it. Building only collects tables and log lines;
 * KeepMarketInitTables writes them out afterwards and calls the hooks. The queue, its byte count,
 * the drop count and the hooks change only under the mutex, while the worker builds, saves and
 * calls hooks without it.
 */
#include "market/MarketInitQueue.h"
#include "fw/afxmt.h"
#include "base/RunLog.h"
#include "market/MarketTables.h"
#include "market/PacketHead.h"
#include "market/StockListFile.h"
#include <algorithm>
#include <new>
#include <vector>

namespace
{
const char MODULE[] = RUNLOG_MODULE_VELMORAN;
const char SOURCE[] = ".\\DataInitThread.cpp";

// Handshake between QueueMarketInitPacket and the new thread: the creator polls lStarted, so the
// block must outlive that wait and is deleted by the creator only when no thread was made.
struct WorkerStartBlock
{
    volatile LONG lStarted;
    CPtrArray* pQueue;
};

// Program-wide queue state; made on first use and kept until the process
// ends, since the worker runs until then.
struct QueueState
{
    CMutex mutex;
    CPtrArray queue;
    long long nQueuedBytes = 0;   // packet bytes of the queued answers
    int nDropped = 0;             // answers dropped since the last run-log line
    DWORD dwLastDropReport = 0;
    bool bWorkerStarted = false;
    // Set in the same locked step that takes the answer off the queue, so IsMarketInitPending sees
    // no gap between waiting and processing.
    bool bProcessing = false;     // the worker builds the tables of an answer it took
    MarketInitHooks hooks = { NULL, NULL, NULL };
};

QueueState& State()
{
    static QueueState* s_pState = new QueueState;
    return *s_pState;
}

CString BlockName(const MarketBlockHead& head)
{
    // The name field may fill all 20 bytes without a NUL, so a 21st byte ends the text.
    char szName[sizeof(head.szName) + 1];
    memcpy(szName, head.szName, sizeof(head.szName));
    szName[sizeof(head.szName)] = '\0';
    return szName;
}

// One block of an answer: where it starts and its stated counts.
struct BlockSpan
{
    int nOffset;
    int nSize;
    int nSubMarkets;
    int nStocks;
};

// Walks the blocks; FALSE when a block's head or stated counts reach past
// the end of the answer.
BOOL MeasureBlocks(const BYTE* pPacket, int nLength, int nBlocks, CArray<BlockSpan>& spans)
{
    // 64-bit offsets keep the sums from overflowing before they are compared with nLength; each
    // block starts where the one before it ended.
    long long nAt = sizeof(PacketHead);
    for (int i = 0; i < nBlocks; i++)
    {
        if (nAt + (long long)sizeof(MarketBlockHead) > nLength)
            return FALSE;
        MarketBlockHead head;
        memcpy(&head, pPacket + nAt, sizeof(head));
        int n = head.nSubMarketCount;
        if (n < 0)
            return FALSE;
        long long nCountAt = nAt + sizeof(MarketBlockHead) + (long long)n * sizeof(SubMarketInfo);
        if (nCountAt + 4 > nLength)
            return FALSE;
        long lStocks;
        memcpy(&lStocks, pPacket + nCountAt, 4);
        // Only the low 16 bits of the stock count are used, which keeps m between 0 and 65535:
        // 0x00010005 is read as 5.
        int m = (WORD)(lStocks & 0xFFFF);
        long long nEnd = nCountAt + 4 + (long long)m * sizeof(MarketStockRecord);
        if (nEnd > nLength)
            return FALSE;
        // Two sub-markets and three stocks make 32 + 160 + 4 + 96 = 292 bytes. Spans added before
        // a later block fails stay in the array, which MarketsOfAnswer relies on.
        spans.Add(BlockSpan{ (int)nAt, (int)(nEnd - nAt), n, m });
        nAt = nEnd;
    }
    return TRUE;
}
// The market types of an answer's blocks as far as their heads can be
// read (a malformed answer has fewer or none).
std::vector<WORD> MarketsOfAnswer(const CommEventRecord& answer)
{
    std::vector<WORD> markets;
    if (answer.pPacket == NULL || answer.lTotal <= (long)sizeof(PacketHead))
        return markets;
    PacketHead head;
    memcpy(&head, answer.pPacket, sizeof(head));
    CArray<BlockSpan> spans;
    MeasureBlocks(answer.pPacket, answer.lTotal, head.nCount, spans);
    for (INT_PTR i = 0; i < spans.GetSize(); i++)
    {
        MarketBlockHead block;
        memcpy(&block, answer.pPacket + spans[i].nOffset, sizeof(block));
        markets.push_back(block.wMarketType);
    }
    return markets;
}

// True when every market of the older answer is also in the newer one: the
// newer answer carries all the older would bring.
bool Supersedes(const std::vector<WORD>& newer, const std::vector<WORD>& older)
{
    // An empty list would pass the loop below, so this test keeps an answer with no readable
    // market from being dropped as superseded.
    if (older.empty())
        return false;
    for (WORD w : older)
        if (std::find(newer.begin(), newer.end(), w) == newer.end())
            return false;
    return true;
}

// Counts a dropped answer (the queue mutex held) and writes the count to
// the run log at most once a second; the worker writes what is left.
void CountDropped(QueueState& state, int nDropped)
{
    state.nDropped += nDropped;
    // The unsigned difference stays right when the tick counter wraps to 0. Drops inside the same
    // second only add to the count and appear in a later line.
    if (state.nDropped > 0 && GetTickCount() - state.dwLastDropReport >= 1000)
    {
        CString strText;
        strText.Format("丢弃市场初始化包%d个（同一市场只保留最新的一个，待处理最多%d个、%dMB）", state.nDropped,
                       (int)MAX_QUEUED_MARKET_INIT_ANSWERS, (int)(MAX_QUEUED_MARKET_INIT_BYTES >> 20));
        WriteRunLog(FormatErrorReport(MODULE, SOURCE, __LINE__, strText));
        state.nDropped = 0;
        state.dwLastDropReport = GetTickCount();
    }
}

} // namespace

void SetMarketInitHooks(const MarketInitHooks& hooks)
{
    CSingleLock lock(&State().mutex, TRUE);
    State().hooks = hooks;
}

MarketInitHooks GetMarketInitHooks()
{
    CSingleLock lock(&State().mutex, TRUE);
    return State().hooks;
}

CommEventRecord* CopyMarketInitAnswer(const CommEventRecord& event)
{
    if (event.pPacket == NULL || event.lReceived <= 0)
        return NULL;
    CommEventRecord* pAnswer = NULL;
    BYTE* pPacket = NULL;
    // A packet over the byte limit leaves both pointers NULL and so takes the same path as a
    // failed allocation: counted as one drop, nothing returned.
    if (event.lReceived <= MAX_QUEUED_MARKET_INIT_BYTES)
    {
        pAnswer = new (std::nothrow) CommEventRecord;
        pPacket = new (std::nothrow) BYTE[event.lReceived];
    }
    if (pAnswer == NULL || pPacket == NULL)
    {
        delete pAnswer;
        delete[] pPacket;
        CSingleLock lock(&State().mutex, TRUE);
        CountDropped(State(), 1);
        return NULL;
    }
    memset(pAnswer, 0, sizeof(*pAnswer));
    pAnswer->lSize = sizeof(CommEventRecord);
    pAnswer->lLink = event.lLink;
    pAnswer->lEvent = event.lEvent;
    pAnswer->lLinkId = event.lLinkId;
    pAnswer->lValue = MARKET_INIT_QUEUED;
    // Both lengths become the bytes actually received, because the copy holds no more than that
    // and the queue and the parser go by lTotal.
    pAnswer->lTotal = event.lReceived;
    pAnswer->lReceived = event.lReceived;
    pAnswer->pPacket = pPacket;
    memcpy(pAnswer->pPacket, event.pPacket, event.lReceived);
    return pAnswer;
}

void FreeMarketInitAnswer(CommEventRecord* pAnswer)
{
    if (pAnswer == NULL)
        return;
    delete[] pAnswer->pPacket;
    delete pAnswer;
}

void QueueMarketInitPacket(CommEventRecord* pAnswer)
{
    if (pAnswer == NULL)
        return;
    QueueState& state = State();
    const std::vector<WORD> markets = MarketsOfAnswer(*pAnswer);
    bool bStart = false;
    {
        CSingleLock lock(&state.mutex, TRUE);
        // A pending answer whose markets the new one all brings again is
        // superseded; then the oldest go until the new one fits.
        int nDropped = 0;
        // Runs from the back so that RemoveAt moves only entries already looked at.
        for (INT_PTR i = state.queue.GetSize() - 1; i >= 0; i--)
        {
            CommEventRecord* pPending = static_cast<CommEventRecord*>(state.queue.GetAt(i));
            if (Supersedes(markets, MarketsOfAnswer(*pPending)))
            {
                state.queue.RemoveAt(i);
                state.nQueuedBytes -= pPending->lTotal;
                FreeMarketInitAnswer(pPending);
                nDropped++;
            }
        }
        // With 64 answers waiting the oldest goes, leaving 63 before the new one is added. The
        // size test also ends the loop on an empty queue, where a copy from CopyMarketInitAnswer
        // fits by itself.
        while (state.queue.GetSize() > 0
               && (state.queue.GetSize() >= MAX_QUEUED_MARKET_INIT_ANSWERS
                   || state.nQueuedBytes + pAnswer->lTotal > MAX_QUEUED_MARKET_INIT_BYTES))
        {
            CommEventRecord* pOldest = static_cast<CommEventRecord*>(state.queue.GetAt(0));
            state.queue.RemoveAt(0);
            state.nQueuedBytes -= pOldest->lTotal;
            FreeMarketInitAnswer(pOldest);
            nDropped++;
        }
        state.queue.Add(pAnswer);
        state.nQueuedBytes += pAnswer->lTotal;
        CountDropped(state, nDropped);
        if (!state.bWorkerStarted)
        {
            // Claimed under the mutex, so two callers at once cannot both create a thread.
            state.bWorkerStarted = true;
            bStart = true;
        }
    }
    if (!bStart)
        return;
    WorkerStartBlock* pBlock = new WorkerStartBlock{ 0, &state.queue };
    DWORD dwId = 0;
    HANDLE hThread = CreateThread(NULL, 0, MarketInitWorker, pBlock, 0, &dwId);
    if (hThread == NULL)
    {
        delete pBlock;
        CSingleLock lock(&state.mutex, TRUE);
        // The answer stays queued; clearing the flag lets the next call try the thread again.
        state.bWorkerStarted = false;
        return;
    }
    while (pBlock->lStarted == 0)
        Sleep(20);
    CloseHandle(hThread);
    // The start block stays with the worker for its whole life.
}

int GetQueuedMarketInitCount()
{
    CSingleLock lock(&State().mutex, TRUE);
    return (int)State().queue.GetSize();
}

BOOL IsMarketInitPending()
{
    CSingleLock lock(&State().mutex, TRUE);
    return State().queue.GetSize() > 0 || State().bProcessing;
}

long long GetQueuedMarketInitBytes()
{
    CSingleLock lock(&State().mutex, TRUE);
    return State().nQueuedBytes;
}

DWORD WINAPI MarketInitWorker(LPVOID pParam)
{
    WorkerStartBlock* pBlock = static_cast<WorkerStartBlock*>(pParam);
    CPtrArray* pQueue = pBlock->pQueue;
    InterlockedExchange(&pBlock->lStarted, 1);
    QueueState& state = State();
    for (;;)
    {
        // The pause comes before each take, which limits the worker to one answer a second and
        // gives newer answers time to replace waiting ones.
        Sleep(1000);
        CommEventRecord* pAnswer = NULL;
        {
            CSingleLock lock(&state.mutex, TRUE);
            // Passing 0 adds nothing but writes a count left over from the last second, even if no
            // further answer arrives.
            CountDropped(state, 0);
            if (pQueue->GetSize() == 0)
                continue;
            pAnswer = static_cast<CommEventRecord*>(pQueue->GetAt(0));
            pQueue->RemoveAt(0);
            state.nQueuedBytes -= pAnswer->lTotal;
            state.bProcessing = true;
        }
        // Runs without the mutex, so new answers can be queued during a long build; the call also
        // frees the answer.
        ProcessMarketInitAnswer(pAnswer);
        CSingleLock lock(&state.mutex, TRUE);
        state.bProcessing = false;
    }
}

int BuildMarketInitTables(const BYTE* pPacket, int nLength, MarketInitBuild& build)
{
    build = MarketInitBuild();
    if (pPacket == NULL || nLength <= (int)sizeof(PacketHead))
        return -1;
    PacketHead head;
    memcpy(&head, pPacket, sizeof(head));
    int nBlocks = head.nCount;
    if (nBlocks <= 0)
    {
        build.logLines.push_back(FormatErrorReport(MODULE, SOURCE, 200, "非法初始化包"));
        return -1;
    }
    CArray<BlockSpan> spans;
    if (!MeasureBlocks(pPacket, nLength, nBlocks, spans))
    {
        CString strText;
        strText.Format("非法初始化包：市场个数%d，块长度超出包长%d", nBlocks, nLength);
        build.logLines.push_back(FormatErrorReport(MODULE, SOURCE, __LINE__, strText));
        return -1;
    }

    MarketBlockHead first;
    memcpy(&first, pPacket + spans[0].nOffset, sizeof(first));
    CString strText;
    strText.Format("收到==%s初始化包==市场个数：%d -包含市场:%s(%x)", head.nOption != 0 ? "主推" : "请求", nBlocks,
                   (LPCSTR)BlockName(first), (int)first.wMarketType);
    build.logLines.push_back(FormatErrorReport(MODULE, SOURCE, 224, strText));

    CString strReport = "\r\n\t\t\t    市场信息如下:";
    WORD wPreviousType = 0;
    std::vector<WORD> classTypes;   // a market type of each class the packet brought
    int nAccepted = 0;
    for (int i = 0; i < nBlocks; i++)
    {
        const BlockSpan& span = spans[i];
        const BYTE* pBlock = pPacket + span.nOffset;
        MarketTable* pTable = NULL;
        // A rejected block is skipped and appears neither in the count nor in the report's list;
        // the blocks after it are still built.
        if (!BuildMarketTable(pBlock, span.nSize, span.nStocks, &pTable, NULL, NULL, TRUE))
            continue;
        MarketBlockHead blockHead;
        memcpy(&blockHead, pBlock, sizeof(blockHead));
        strReport.AppendFormat("\r\n\t\t\t\t市场%d:%s(%x), Date:%d, Count:%d, CRC:%x", i + 1,
                               (LPCSTR)BlockName(blockHead), (int)blockHead.wMarketType, (int)blockHead.lDate,
                               (int)blockHead.nSubMarketCount, (unsigned)blockHead.lCrc);
        // Compared only with the last class noted, so blocks of one class in a row give one entry,
        // while classes A, B, A give three.
        if (!IsSameMarketClass(blockHead.wMarketType, wPreviousType))
        {
            classTypes.push_back(blockHead.wMarketType);
            wPreviousType = blockHead.wMarketType;
        }
        nAccepted++;
        if (pTable != NULL)
            build.tables.push_back(pTable);
    }
    // A class is numbered once all its tables of the packet are in: numbered
    // at its first block, the tables after it (Shenzhen after Shanghai) kept
    // no command ids, and their sub-markets no menu entries.
    for (WORD wType : classTypes)
        AssignSubMarketCommandIds(wType);
    if (nAccepted == nBlocks)
    {
        AddAllKindGroups(MARKET_TYPE_ALL_GROUP);
        strReport += "\r\n\t\t\t\t当前包初始化==全部==成功!";
        build.logLines.push_back(FormatErrorReport(MODULE, SOURCE, 335, strReport));
    }
    else
    {
        strReport.AppendFormat("\r\n\t\t\t\t当前包初始化--部分(%d/%d)--成功!", nBlocks, nAccepted);
        build.logLines.push_back(FormatErrorReport(MODULE, SOURCE, 342, strReport));
    }
    build.nAccepted = nAccepted;
    return nAccepted;
}

void KeepMarketInitTables(const MarketInitBuild& build, bool bBuilt)
{
    // The hooks are copied under the mutex and called after its release, so saving a table does
    // not block the queue.
    MarketInitHooks hooks;
    {
        CSingleLock lock(&State().mutex, TRUE);
        hooks = State().hooks;
    }
    // The received line goes first, then the tables are saved, then the report.
    for (size_t i = 0; i + 1 < build.logLines.size(); i++)
        WriteRunLog(build.logLines[i]);
    for (MarketTable* pTable : build.tables)
    {
        if (hooks.pfnSaveMarketStockFile != NULL)
            hooks.pfnSaveMarketStockFile(pTable, TRUE);
        SaveMarketTableFile(pTable);
    }
    // The last line is the report, or the error line of an answer that failed; with a single line
    // the loop above wrote nothing.
    if (!build.logLines.empty())
        WriteRunLog(build.logLines.back());
    if (!bBuilt)
        return;
    // Runs for a valid answer even when no block was accepted; the hook after it needs at least
    // one.
    if (hooks.pfnRefreshKeyboardWizardData != NULL)
        hooks.pfnRefreshKeyboardWizardData();
    if (build.nAccepted > 0 && hooks.pfnMarketTablesBuilt != NULL)
        hooks.pfnMarketTablesBuilt();
}

int ProcessMarketInitAnswer(CommEventRecord* pAnswer)
{
    if (pAnswer == NULL)
        return -1;
    if (pAnswer->pPacket == NULL || pAnswer->lTotal <= (int)sizeof(PacketHead) || pAnswer->lReceived == 0)
    {
        FreeMarketInitAnswer(pAnswer);
        return -1;
    }
    pAnswer->lValue = MARKET_INIT_PROCESSING;
    MarketInitBuild build;
    const int nAccepted = BuildMarketInitTables(pAnswer->pPacket, pAnswer->lTotal, build);
    // Called for a failed build as well, so that its error line reaches the run log; bBuilt is
    // false only for -1.
    KeepMarketInitTables(build, nAccepted >= 0);
    if (nAccepted >= 0)
        pAnswer->lValue = 0;
    FreeMarketInitAnswer(pAnswer);
    return nAccepted;
}
