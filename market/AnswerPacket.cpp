#include "market/AnswerPacket.h"
#include "base/RunLog.h"
#include <algorithm>
#include <memory>
#include <new>
#include <zlib.h>

namespace
{
ULONGLONG TickClock();
}

InflationClockFn g_pfnInflationClock = &TickClock;

namespace
{
// What one received packet may still cost: the unpacked bytes left to it,
// whether the rest of it is being dropped, and the drops found in it.
struct PacketBudget
{
    long long nUnpackedLeft;
    bool bExhausted;
    int nDrops;
};

// The budget of the packet this thread is dispatching, or NULL.
thread_local PacketBudget* t_pBudget = NULL;

void ReportDrop(int nLine, LPCSTR lpszWhat, int nType, int nLength)
{
    // One packet writes its first drop; the others are counted and
    // summed up in one line when it is done.
    if (t_pBudget != NULL && t_pBudget->nDrops++ > 0)
        return;
    CString strText;
    strText.Format("丢弃非法数据包：%s（类型%04x，长度%d）", lpszWhat, nType & 0xFFFF, nLength);
    WriteRunLog(FormatErrorReport(RUNLOG_MODULE_VAVIRER, ".\\AnswerPacket.cpp", nLine, strText));
}

WORD ReadType(const BYTE* p)
{
    WORD wType;
    memcpy(&wType, p, sizeof(wType));
    return wType;
}

const int MAX_NESTING = 4;

// The unpacked bytes the rate still allows (refilled by the clock), and
// when they were counted; shared by every thread that dispatches.
struct InflationAllowance
{
    CRITICAL_SECTION lock;
    long long nBytes;
    ULONGLONG ullCounted;
    InflationAllowance() : nBytes(MAX_UNPACKED_BURST), ullCounted(0) { InitializeCriticalSection(&lock); }
};

InflationAllowance& Allowance()
{
    static InflationAllowance* s_pAllowance = new InflationAllowance;
    return *s_pAllowance;
}

// Milliseconds since start-up that do not wrap after 49 days (called under
// the allowance's lock).
ULONGLONG TickClock()
{
    static DWORD s_dwLast = 0;
    static ULONGLONG s_ullWraps = 0;
    const DWORD dwNow = GetTickCount();
    if (dwNow < s_dwLast)
        s_ullWraps += 0x100000000ULL;
    s_dwLast = dwNow;
    return s_ullWraps + dwNow;
}

// Whether deflate can make the stated size of the packed bytes, within
// the largest answer taken: 1032 bytes at most of one packed byte.
bool StatedSizeIsPossible(const CompressedHead& head)
{
    return head.lUnpackedSize <= MAX_UNPACKED_ANSWER &&
           (LONGLONG)head.lUnpackedSize <= (LONGLONG)head.lPackedSize * 1032 + 4096;
}

// Takes nBytes from what the rate allows; false (nothing taken) when it
// allows less.
bool TakeInflation(long long nBytes)
{
    InflationAllowance& a = Allowance();
    EnterCriticalSection(&a.lock);
    const ULONGLONG ullNow = g_pfnInflationClock();
    // A clock that went back, or a pause long enough to refill the whole
    // burst, fills the allowance (the refill of a longer pause would not
    // fit in the count).
    const ULONGLONG ullFull = (ULONGLONG)MAX_UNPACKED_BURST * 1000 / MAX_UNPACKED_PER_SECOND + 1;
    if (ullNow < a.ullCounted || ullNow - a.ullCounted >= ullFull)
        a.nBytes = MAX_UNPACKED_BURST;
    else
        a.nBytes = std::min<long long>(MAX_UNPACKED_BURST,
                                       a.nBytes + (long long)(ullNow - a.ullCounted) * MAX_UNPACKED_PER_SECOND / 1000);
    a.ullCounted = ullNow;
    const bool bTaken = nBytes <= a.nBytes;
    if (bTaken)
        a.nBytes -= nBytes;
    LeaveCriticalSection(&a.lock);
    return bTaken;
}

// Room for inflated bytes: one block a thread is kept between answers, so
// that a stream of large answers does not take and give back fresh memory
// (and fault its pages in) for each. Blocks above MAX_SPARE_ROOM are not
// kept.
struct Room
{
    BYTE* p;
    size_t n;
};

const size_t MAX_SPARE_ROOM = 4 * 1024 * 1024;

struct SpareRoom
{
    Room room = { NULL, 0 };
    ~SpareRoom() { delete[] room.p; }
};

thread_local SpareRoom t_spare;

// At least n bytes: the spare block when it is large enough, else a new
// one (NULL when there is no memory); room tells which.
BYTE* TakeRoom(Room& room, size_t n)
{
    Room& spare = t_spare.room;
    if (spare.p != NULL && spare.n >= n)
    {
        room = spare;
        spare = Room{ NULL, 0 };
        return room.p;
    }
    room.p = new (std::nothrow) BYTE[n];
    room.n = room.p != NULL ? n : 0;
    return room.p;
}

// The block goes back as the spare (the larger of it and the one there is
// kept), or is freed.
void GiveRoomBack(Room& room)
{
    Room& spare = t_spare.room;
    if (room.p != NULL && room.n <= MAX_SPARE_ROOM && room.n > spare.n)
    {
        delete[] spare.p;
        spare = room;
    }
    else
    {
        delete[] room.p;
    }
    room = Room{ NULL, 0 };
}

// Gives the room back when the dispatch of its bytes is done, also when a
// receiver throws.
struct HeldRoom
{
    Room room = { NULL, 0 };
    BYTE* pOwned = NULL;   // bytes inflated ahead, freed as they came
    ~HeldRoom()
    {
        if (room.p != NULL)
            GiveRoomBack(room);
        delete[] pOwned;
    }
};

// UnpackCompressedAnswer; with pRoom, the bytes go to room of the thread's
// spare (see Room) when it is large enough, and pRoom tells what was taken.
BYTE* Unpack(const void* pPacket, int nLength, int* pnUnpacked, Room* pRoom)
{
    if (pnUnpacked != NULL)
        *pnUnpacked = 0;
    if (pPacket == NULL || nLength < (int)sizeof(CompressedHead))
    {
        ReportDrop(__LINE__, "压缩包短于包头", PACKET_COMPRESSED, nLength);
        return NULL;
    }
    CompressedHead head;
    memcpy(&head, pPacket, sizeof(head));
    if (head.lPackedSize <= 0 || head.lUnpackedSize <= 0)
    {
        ReportDrop(__LINE__, "压缩包长度为零", PACKET_COMPRESSED, nLength);
        return NULL;
    }
    if (head.lPackedSize > nLength - (int)sizeof(CompressedHead))
    {
        ReportDrop(__LINE__, "压缩数据越界", PACKET_COMPRESSED, nLength);
        return NULL;
    }
    // A stated size deflate cannot make is a lie, refused before any room
    // is taken for it.
    if (!StatedSizeIsPossible(head))
    {
        ReportDrop(__LINE__, "解开长度过大", PACKET_COMPRESSED, nLength);
        return NULL;
    }
    BYTE* pOut = pRoom != NULL ? TakeRoom(*pRoom, (size_t)head.lUnpackedSize)
                               : new (std::nothrow) BYTE[head.lUnpackedSize];
    if (pOut == NULL)
    {
        ReportDrop(__LINE__, "MemoryException", PACKET_COMPRESSED, nLength);
        return NULL;
    }
    uLongf nOut = (uLongf)head.lUnpackedSize;
    int nResult = uncompress(pOut, &nOut, static_cast<const Bytef*>(pPacket) + sizeof(CompressedHead),
                             (uLong)head.lPackedSize);
    if (nResult != Z_OK || nOut != (uLongf)head.lUnpackedSize)
    {
        if (pRoom != NULL)
            GiveRoomBack(*pRoom);
        else
            delete[] pOut;
        ReportDrop(__LINE__, "数据解开失败", PACKET_COMPRESSED, nLength);
        return NULL;
    }
    if (pnUnpacked != NULL)
        *pnUnpacked = (int)nOut;
    return pOut;
}

// Inflates a compressed answer within the packet's budget and the rate:
// the stated size is charged before anything is inflated; once the
// packet's budget is spent, the rest of the packet is dropped. NULL (and a
// report) when refused.
BYTE* InflateWithinLimits(const BYTE* pPacket, int nLength, PacketBudget& budget, int* pnUnpacked, Room* pRoom)
{
    CompressedHead head;
    if (nLength >= (int)sizeof(head))
    {
        memcpy(&head, pPacket, sizeof(head));
        if (head.lUnpackedSize > budget.nUnpackedLeft)
        {
            budget.bExhausted = true;
            ReportDrop(__LINE__, "解开总量超出限额，丢弃其余部分", PACKET_COMPRESSED, nLength);
            return NULL;
        }
        // Only what will be inflated counts against the rate.
        if (head.lUnpackedSize > 0 && head.lPackedSize > 0 && head.lPackedSize <= nLength - (int)sizeof(head) &&
            StatedSizeIsPossible(head) && !TakeInflation(head.lUnpackedSize))
        {
            budget.bExhausted = true;
            ReportDrop(__LINE__, "解开速度超出限额，丢弃其余部分", PACKET_COMPRESSED, nLength);
            return NULL;
        }
        if (head.lUnpackedSize > 0)
            budget.nUnpackedLeft -= head.lUnpackedSize;
    }
    return Unpack(pPacket, nLength, pnUnpacked, pRoom);
}

// Packets inflated ahead, until their dispatch takes them or they are
// forgotten: one a receiving thread at a time.
struct InflatedAhead
{
    const BYTE* pPacket;
    int nLength;
    BYTE* pUnpacked;   // NULL: refused (reported when it was)
    int nUnpacked;
};

struct InflatedAheadList
{
    CRITICAL_SECTION lock;
    std::vector<InflatedAhead> entries;
    InflatedAheadList() { InitializeCriticalSection(&lock); }
};

InflatedAheadList& Ahead()
{
    static InflatedAheadList* s_pList = new InflatedAheadList;
    return *s_pList;
}

// The entry of the packet taken from the list; false when there is none.
bool TakeAhead(const BYTE* pPacket, int nLength, InflatedAhead& found)
{
    InflatedAheadList& list = Ahead();
    bool bFound = false;
    EnterCriticalSection(&list.lock);
    for (size_t i = 0; i < list.entries.size(); i++)
        if (list.entries[i].pPacket == pPacket && (nLength < 0 || list.entries[i].nLength == nLength))
        {
            found = list.entries[i];
            list.entries.erase(list.entries.begin() + i);
            bFound = true;
            break;
        }
    LeaveCriticalSection(&list.lock);
    return bFound;
}

BYTE* TakeInflatedAhead(const BYTE* pPacket, int nLength, int* pnUnpacked, bool* pbRefused)
{
    InflatedAhead found;
    if (!TakeAhead(pPacket, nLength, found))
        return NULL;
    *pbRefused = found.pUnpacked == NULL;
    *pnUnpacked = found.nUnpacked;
    return found.pUnpacked;
}

// The length a complete data event's packet has.
int EventLength(const CommEventRecord& event)
{
    int nLength = event.lReceived;
    if (event.lTotal > 0 && event.lTotal < nLength)
        nLength = event.lTotal;
    return nLength;
}

// The number of parts of a composite whose length table and parts lie
// whole inside its bytes, each at least a head long; -1 (and a report)
// when one does not: then none of them is taken.
int CheckComposite(const BYTE* p, int nLength)
{
    if (p == NULL || nLength < COMPOSITE_LENGTHS_OFFSET)
    {
        ReportDrop(__LINE__, "复合包短于包头", PACKET_COMPOSITE, nLength);
        return -1;
    }
    short nParts;
    memcpy(&nParts, p + offsetof(PacketHead, nCount), sizeof(nParts));
    if (nParts <= 0)
        return 0;
    long long nTableEnd = COMPOSITE_LENGTHS_OFFSET + 2LL * nParts;
    if (nTableEnd > nLength)
    {
        ReportDrop(__LINE__, "复合包长度表越界", PACKET_COMPOSITE, nLength);
        return -1;
    }
    long long nAt = nTableEnd;
    for (int i = 0; i < nParts; i++)
    {
        short nPart;
        memcpy(&nPart, p + COMPOSITE_LENGTHS_OFFSET + 2 * i, sizeof(nPart));
        if (nPart < (int)sizeof(PacketHead) || nAt + nPart > nLength)
        {
            ReportDrop(__LINE__, nPart < (int)sizeof(PacketHead) ? "复合包子包短于包头" : "复合包子包越界",
                       PACKET_COMPOSITE, nLength);
            return -1;
        }
        nAt += nPart;
    }
    return nParts;
}

// Calls take(part, length) for each of the nParts parts of a composite that
// CheckComposite accepted, in order; stops when take returns false.
template <class Take> void ForEachCompositePart(const BYTE* p, int nParts, Take take)
{
    const BYTE* pPart = p + COMPOSITE_LENGTHS_OFFSET + 2 * nParts;
    for (int i = 0; i < nParts; i++)
    {
        short nPart;
        memcpy(&nPart, p + COMPOSITE_LENGTHS_OFFSET + 2 * i, sizeof(nPart));
        if (!take(pPart, (int)nPart))
            return;
        pPart += nPart;
    }
}

// Where the answers of one dispatch go: runs of consecutive data answers.
struct Receiver
{
    AnswerRunReceiverFn pfnRun;
    AnswerBytesEndFn pfnBytesEnd;
    void* pContext;
};

// The records of a composite's data answers gathered into a run: one list
// a thread, reused from packet to packet. A dispatch started while a run
// is being handed on (a receiver that takes further events) gathers into a
// list of its own.
struct RunList
{
    std::vector<CommEventRecord> records;
    bool bHanding = false;
};

thread_local RunList t_runs;

// The run being handed to a receiver on this thread (TakeHandedRun), or NULL.
thread_local std::vector<CommEventRecord>* t_pHandedRun = NULL;

// Hands the gathered run on and empties it; the list is marked as being
// handed on meanwhile, also when the receiver throws.
void HandRun(std::vector<CommEventRecord>& records, const Receiver& receiver)
{
    if (records.empty())
        return;
    struct Handing
    {
        std::vector<CommEventRecord>& records;
        bool bThreadList;
        std::vector<CommEventRecord>* pOuterRun;
        explicit Handing(std::vector<CommEventRecord>& r)
            : records(r), bThreadList(&r == &t_runs.records), pOuterRun(t_pHandedRun)
        {
            if (bThreadList)
                t_runs.bHanding = true;
            t_pHandedRun = &r;
        }
        ~Handing()
        {
            t_pHandedRun = pOuterRun;
            records.clear();
            if (bThreadList)
                t_runs.bHanding = false;
        }
    } handing(records);
    receiver.pfnRun(records.data(), (int)records.size(), receiver.pContext);
}

// Makes the record the one of a data answer: the event's, with the
// answer's bytes. The fields are written over the event's where the record
// lies (a record built aside and copied in would be read back whole just
// after its fields were written one by one).
void MakePartRecord(CommEventRecord& part, const BYTE* pPart, int nLength)
{
    part.lValue = COMM_DATA_COMPLETE;
    part.lTotal = nLength;
    part.lReceived = nLength;
    part.pPacket = const_cast<BYTE*>(pPart);
}

int Dispatch(const CommEventRecord& event, const BYTE* pPacket, int nLength, int nDepth, PacketBudget& budget,
             const Receiver& receiver)
{
    if (budget.bExhausted)
        return -1;
    if (pPacket == NULL || nLength < 2)
    {
        ReportDrop(__LINE__, "长度不足", 0, nLength);
        return -1;
    }
    WORD wType = ReadType(pPacket);
    if (!IsDataAnswerType(wType))
        return 0;
    if (nDepth > MAX_NESTING)
    {
        ReportDrop(__LINE__, "嵌套过深", wType, nLength);
        return -1;
    }
    if (wType == PACKET_COMPRESSED)
    {
        // A packet inflated ahead on the link's receiving thread is taken
        // as it came out (or dropped as it was refused there).
        int nUnpacked = 0;
        bool bRefusedAhead = false;
        HeldRoom held;
        BYTE* pUnpacked = nDepth == 0 ? TakeInflatedAhead(pPacket, nLength, &nUnpacked, &bRefusedAhead) : NULL;
        if (bRefusedAhead)
            return -1;
        if (pUnpacked != NULL)
        {
            budget.nUnpackedLeft -= nUnpacked;
            held.pOwned = pUnpacked;
        }
        else
        {
            pUnpacked = InflateWithinLimits(pPacket, nLength, budget, &nUnpacked, &held.room);
        }
        if (pUnpacked == NULL)
            return -1;
        int nHanded;
        if (nUnpacked >= 2 && ReadType(pUnpacked) == PACKET_COMPRESSED)
        {
            ReportDrop(__LINE__, "压缩包内又是压缩包", wType, nLength);
            nHanded = -1;
        }
        else
        {
            nHanded = Dispatch(event, pUnpacked, nUnpacked, nDepth + 1, budget, receiver);
        }
        if (receiver.pfnBytesEnd != NULL)
            receiver.pfnBytesEnd(receiver.pContext);
        return nHanded;
    }
    if (wType == PACKET_COMPOSITE)
    {
        const int nParts = CheckComposite(pPacket, nLength);
        if (nParts < 0)
            return -1;
        // Data answers that need no further unpacking are gathered into a
        // run, handed on before any other part is dispatched and at the end.
        std::vector<CommEventRecord> own;
        std::vector<CommEventRecord>& run = t_runs.bHanding ? own : t_runs.records;
        const bool bLeavesAllowed = nDepth + 1 <= MAX_NESTING;
        int nHanded = 0;
        ForEachCompositePart(pPacket, nParts, [&](const BYTE* pPart, int nPart) {
            if (budget.bExhausted)
                return false;
            const WORD wPart = ReadType(pPart);   // CheckComposite: at least a head
            if (!IsDataAnswerType(wPart))
                return true;
            if (bLeavesAllowed && wPart != PACKET_COMPRESSED && wPart != PACKET_COMPOSITE)
            {
                if (run.empty())
                    run.reserve((size_t)nParts);
                run.push_back(event);
                MakePartRecord(run.back(), pPart, nPart);
                nHanded++;
                return true;
            }
            HandRun(run, receiver);
            int n = Dispatch(event, pPart, nPart, nDepth + 1, budget, receiver);
            if (n > 0)
                nHanded += n;
            return true;
        });
        HandRun(run, receiver);
        return nHanded > 0 || !budget.bExhausted ? nHanded : -1;
    }
    if (nLength < (int)sizeof(PacketHead))
    {
        ReportDrop(__LINE__, "短于包头", wType, nLength);
        return -1;
    }
    CommEventRecord part = event;
    MakePartRecord(part, pPacket, nLength);
    receiver.pfnRun(&part, 1, receiver.pContext);
    return 1;
}
} // namespace

bool TakeHandedRun(const CommEventRecord* pParts, int nParts, std::vector<CommEventRecord>& into)
{
    std::vector<CommEventRecord>* pRun = t_pHandedRun;
    if (pRun == NULL || !into.empty() || pRun->empty() || pParts != pRun->data() || nParts != (int)pRun->size())
        return false;
    into.swap(*pRun);
    return true;
}

void GiveRunRoomBack(std::vector<CommEventRecord>& room)
{
    std::vector<CommEventRecord>& runs = t_runs.records;
    if (!room.empty() || t_runs.bHanding || !runs.empty() || room.capacity() <= runs.capacity())
        return;
    runs.swap(room);
}

BOOL SplitCompositePacket(const void* pPacket, int nLength, std::vector<PacketPart>& parts)
{
    parts.clear();
    const int nParts = CheckComposite(static_cast<const BYTE*>(pPacket), nLength);
    if (nParts < 0)
        return FALSE;
    parts.reserve((size_t)nParts);
    ForEachCompositePart(static_cast<const BYTE*>(pPacket), nParts,
                         [&](const BYTE* pPart, int nPart) {
                             parts.push_back(PacketPart{ pPart, nPart });
                             return true;
                         });
    return TRUE;
}

BYTE* UnpackCompressedAnswer(const void* pPacket, int nLength, int* pnUnpacked)
{
    return Unpack(pPacket, nLength, pnUnpacked, NULL);
}

void InflateAhead(const CommEventRecord& event)
{
    const BYTE* pPacket = event.pPacket;
    const int nLength = EventLength(event);
    if (event.lEvent != COMM_EVENT_DATA || event.lValue != COMM_DATA_COMPLETE || pPacket == NULL ||
        nLength < (int)sizeof(CompressedHead) || ReadType(pPacket) != PACKET_COMPRESSED)
        return;
    PacketBudget budget = { MAX_UNPACKED_PER_PACKET, false, 0 };
    InflatedAhead entry = { pPacket, nLength, NULL, 0 };
    entry.pUnpacked = InflateWithinLimits(pPacket, nLength, budget, &entry.nUnpacked, NULL);
    InflatedAheadList& list = Ahead();
    EnterCriticalSection(&list.lock);
    list.entries.push_back(entry);
    LeaveCriticalSection(&list.lock);
}

void ForgetInflatedAhead(const void* pPacket)
{
    InflatedAhead found;
    if (TakeAhead(static_cast<const BYTE*>(pPacket), -1, found))
        delete[] found.pUnpacked;
}

int DispatchAnswer(const CommEventRecord& event, AnswerReceiverFn pfnReceiver, void* pContext)
{
    return DispatchAnswer(event, pfnReceiver, pContext, NULL);
}

namespace
{
// A receiver of single answers, fed from runs.
struct SingleReceiver
{
    AnswerReceiverFn pfnReceiver;
    AnswerBytesEndFn pfnBytesEnd;
    void* pContext;
};

void HandRunOneByOne(const CommEventRecord* pParts, int nParts, void* pContext)
{
    const SingleReceiver* pSingle = static_cast<const SingleReceiver*>(pContext);
    for (int i = 0; i < nParts; i++)
        pSingle->pfnReceiver(pParts[i], pSingle->pContext);
}

void EndBytesOfSingle(void* pContext)
{
    const SingleReceiver* pSingle = static_cast<const SingleReceiver*>(pContext);
    pSingle->pfnBytesEnd(pSingle->pContext);
}
} // namespace

int DispatchAnswer(const CommEventRecord& event, AnswerReceiverFn pfnReceiver, void* pContext,
                   AnswerBytesEndFn pfnBytesEnd)
{
    if (pfnReceiver == NULL)
        return -1;
    SingleReceiver single = { pfnReceiver, pfnBytesEnd, pContext };
    return DispatchAnswerRuns(event, &HandRunOneByOne, &single, pfnBytesEnd != NULL ? &EndBytesOfSingle : NULL);
}

int DispatchAnswerRuns(const CommEventRecord& event, AnswerRunReceiverFn pfnRun, void* pContext,
                       AnswerBytesEndFn pfnBytesEnd)
{
    if (pfnRun == NULL)
        return -1;
    const int nLength = EventLength(event);
    PacketBudget budget = { MAX_UNPACKED_PER_PACKET, false, 0 };
    int nHanded;
    {
        // Put back also when a receiver throws.
        struct Scope
        {
            PacketBudget* pOuter;
            explicit Scope(PacketBudget* p) : pOuter(t_pBudget) { t_pBudget = p; }
            ~Scope() { t_pBudget = pOuter; }
        } scope(&budget);
        const Receiver receiver = { pfnRun, pfnBytesEnd, pContext };
        nHanded = Dispatch(event, event.pPacket, nLength, 0, budget, receiver);
    }
    if (budget.nDrops > 1)
    {
        CString strText;
        strText.Format("同一数据包另有%d处被丢弃", budget.nDrops - 1);
        ReportDrop(__LINE__, strText, ReadType(event.pPacket), nLength);
    }
    return nHanded;
}
