// The market-initialisation queue and its worker: the page frame queues a
// copy of every market-initialisation answer (0x0101); one worker thread
// takes them one at a time, at most one a second, rebuilds the market table
// of every market block, saves the tables and writes its report to the run
// log.
#pragma once
#include "fw/afx.h"
#include "base/CommEventRecord.h"
#include <vector>

class MarketTable;

// What the worker calls in the modules above the market model; a NULL
// member is skipped. The local data store installs the first, the page
// frame the second.
struct MarketInitHooks
{
    // Writes a table's stock records into its history base (check date on).
    BOOL (*pfnSaveMarketStockFile)(MarketTable* pTable, BOOL bCheckDate);
    // Rebuilds the keyboard wizard's word lists (called on the worker thread).
    void (*pfnRefreshKeyboardWizardData)();
    // Told (on the worker thread) after an answer built at least one market
    // table.
    void (*pfnMarketTablesBuilt)();
};
void SetMarketInitHooks(const MarketInitHooks& hooks);
MarketInitHooks GetMarketInitHooks();

enum
{
    MARKET_INIT_QUEUED = 1,
    MARKET_INIT_PROCESSING = -2,
    // What a server can make the queue hold: at most this many answers and
    // packet bytes wait for the worker (a larger answer is not taken).
    MAX_QUEUED_MARKET_INIT_ANSWERS = 64,
    MAX_QUEUED_MARKET_INIT_BYTES = 64 * 1024 * 1024,
};

// The page frame's copy of a complete market-initialisation data event: a
// heap record (link handle and id, value 1, total = received length,
// received as in the event) with its own heap copy of the packet; NULL when
// the event carries no bytes, is larger than the queue may hold or memory
// is short (counted as dropped).
CommEventRecord* CopyMarketInitAnswer(const CommEventRecord& event);
// Frees a queued answer and its packet.
void FreeMarketInitAnswer(CommEventRecord* pAnswer);

// Appends the answer (taken over) to the program-wide queue under the queue
// mutex; the first call starts the worker and waits until it runs. Pending
// answers whose markets the new answer all brings again are dropped, and
// then the oldest while the queue would hold more than its limits; the run
// log counts what was dropped (at most a line a second).
void QueueMarketInitPacket(CommEventRecord* pAnswer);
// Number of answers waiting in the queue, and their packet bytes.
int GetQueuedMarketInitCount();
long long GetQueuedMarketInitBytes();
// TRUE while an answer waits in the queue or the worker builds its tables.
BOOL IsMarketInitPending();

// The worker's thread procedure (start block: started flag, queue).
DWORD WINAPI MarketInitWorker(LPVOID pStartBlock);

// What an answer built before anything of it is kept: the tables built or
// renewed (of the program-wide set) and the run-log lines it gives.
struct MarketInitBuild
{
    int nAccepted = 0;
    std::vector<MarketTable*> tables;
    std::vector<CString> logLines;
};
// Builds the market tables of the blocks of an answer of nLength bytes, in
// memory only: the number of blocks accepted, or -1 when the answer is not
// one (its run-log line is in the build all the same).
int BuildMarketInitTables(const BYTE* pPacket, int nLength, MarketInitBuild& build);
// Keeps what was built: the run-log lines written, each table saved
// (through the hook, then its own file) and, for an answer that was one
// (bBuilt), the hooks told.
void KeepMarketInitTables(const MarketInitBuild& build, bool bBuilt);

// Handles one queued answer as the worker does (steps after taking it from
// the queue) and frees it. Returns the number of blocks accepted, or -1
// when the answer was dropped.
int ProcessMarketInitAnswer(CommEventRecord* pAnswer);
