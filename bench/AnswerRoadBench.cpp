// The page frame's answer road under a large server answer: a compressed
// answer (0x8001) wrapping a composite of 5,000 real-time answers of one
// record each is inflated, split, each part dispatched and fanned out to
// five listener windows: once with listeners that take one "PIM Comm Data"
// a part, once with listeners that take the packet's parts together, and
// once with a real board among the five takers: a page view of the frame
// showing a report table, whose grid is handed the parts together, beside
// four listeners that take them together.
// Prints the time per answer, the parts per second and the unpacked
// megabytes per second, beside zlib inflating the same bytes; each figure
// is the least of three runs that interleave the roads (the mean, the best
// and the median single answer of each road).
// The program inflates at most MAX_UNPACKED_PER_SECOND bytes a second
// (MAX_UNPACKED_BURST at once); the bench hands the same answer thousands
// of times a second, past that rate after about 300 answers, and would
// then time answers refused unopened. Its inflation clock moves on a
// second at each reading, so that every answer is inflated (the rate's
// check is still timed). An argument sets the answers per run (default 20);
// a second, "board", runs only the board's road, the decoding and the
// reference (for a profile of that road alone).
#include "fw/afxwin.h"
#include "base/CommEventRecord.h"
#include "base/RegisteredMessages.h"
#include "market/AnswerPacket.h"
#include "market/PacketHead.h"
#include "pages/CommDataListeners.h"
#include "pages/KqChildFrame.h"
#include "pages/KqDoc.h"
#include "chart/pageview/ViewCutPage.h"
#include "fw/MDIFrameWnd.h"
#include "grid/KqGridTable.h"
#include "grid/tablewnd/TableBaseWnd.h"
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <algorithm>
#include <vector>
#include <zlib.h>
#include "bench/BenchAnswers.h"
#include "bench/BenchClock.h"

namespace {

const int RECORDS = 5000;
const int LISTENERS = 5;
int ROUNDS = 20;
const int RECORD_BODY = 56;

long g_nDelivered = 0;

class CountingWnd : public CWnd
{
public:
    BOOL Make() { return CreateEx(0, AfxRegisterWndClass(0), "bench", WS_POPUP, CRect(0, 0, 4, 4), NULL, 0); }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == g_nMsgCommData && g_nMsgCommData != 0)
        {
            g_nDelivered++;
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

// A listener that takes the parts of a packet together.
class BatchCountingWnd : public CountingWnd, public ICommDataBatchListener
{
public:
    void OnCommDataParts(const CommEventRecord* pParts, int nParts) override
    {
        for (int i = 0; i < nParts; i++)
            if (pParts[i].pPacket != NULL)
                g_nDelivered++;
    }
};

// One real-time answer: head (count 1), the stock key, the record's body.
std::vector<BYTE> RealTimeAnswer(int i)
{
    std::vector<BYTE> part(sizeof(PacketHead) + 8 + RECORD_BODY, 0);
    PacketHead head = {};
    head.wType = 0x0201;
    head.nCount = 1;
    memcpy(part.data(), &head, sizeof(head));
    StockKey key = {};
    key.wMarketType = 0x1101;
    char szCode[8];
    sprintf(szCode, "%06d", 600000 + i);
    memcpy(key.szCode, szCode, 6);
    memcpy(&part[sizeof(PacketHead)], &key, 8);
    long lPrice = 1000 + i;
    memcpy(&part[sizeof(PacketHead) + 8 + 12], &lPrice, 4);
    return part;
}

std::vector<BYTE> Composite()
{
    std::vector<std::vector<BYTE>> parts;
    for (int i = 0; i < RECORDS; i++)
        parts.push_back(RealTimeAnswer(i));
    std::vector<BYTE> packet(COMPOSITE_LENGTHS_OFFSET + 2 * parts.size(), 0);
    WORD wType = PACKET_COMPOSITE;
    short nParts = (short)parts.size();
    memcpy(&packet[0], &wType, 2);
    memcpy(&packet[16], &nParts, 2);
    for (size_t i = 0; i < parts.size(); i++)
    {
        short nLength = (short)parts[i].size();
        memcpy(&packet[COMPOSITE_LENGTHS_OFFSET + 2 * i], &nLength, 2);
    }
    for (const std::vector<BYTE>& part : parts)
        packet.insert(packet.end(), part.begin(), part.end());
    return packet;
}

std::vector<BYTE> Compressed(const std::vector<BYTE>& inner)
{
    uLongf nPacked = compressBound((uLong)inner.size());
    std::vector<BYTE> packed(nPacked);
    compress(packed.data(), &nPacked, inner.data(), (uLong)inner.size());
    std::vector<BYTE> packet(sizeof(CompressedHead) + nPacked);
    CompressedHead head = {};
    head.wType = PACKET_COMPRESSED;
    head.lPackedSize = (long)nPacked;
    head.lUnpackedSize = (long)inner.size();
    memcpy(packet.data(), &head, sizeof(head));
    memcpy(&packet[sizeof(head)], packed.data(), nPacked);
    return packet;
}

// The inflation rate's clock: a second later at each reading.
ULONGLONG SecondAReading()
{
    static ULONGLONG s_ullNow = 0;
    return s_ullNow += 1000;
}

} // namespace

struct RoadFigures
{
    double dMean;   // seconds per answer
    double dBest;
    long nDelivered;
    double dMedian;   // of the single answers (on a busy machine the mean
                      // takes in every time the bench's thread waited)
};

// Runs one answer's work ROUNDS times: seconds per answer, the mean, the
// best and the median (nDelivered left 0 for the caller).
template <class Work>
RoadFigures TimeRounds(Work work)
{
    double dBest = 1e300;
    std::vector<double> singles;
    singles.reserve((size_t)ROUNDS);
    const double dStart = BenchSeconds();
    for (int i = 0; i < ROUNDS; i++)
    {
        const double t0 = BenchSeconds();
        work();
        singles.push_back(BenchSeconds() - t0);
        dBest = std::min(dBest, singles.back());
    }
    const double dMean = (BenchSeconds() - dStart) / ROUNDS;
    std::nth_element(singles.begin(), singles.begin() + singles.size() / 2, singles.end());
    return RoadFigures{ dMean, dBest, 0, singles[singles.size() / 2] };
}

void Listen(CountingWnd* pWnd)
{
    AddCommDataListener(pWnd);
}

void Listen(BatchCountingWnd* pWnd)
{
    AddCommDataListener(pWnd, pWnd);
}

// Delivers the answer ROUNDS times (after one warm-up) to five listeners
// added as the caller says.
template <class Listener>
RoadFigures TimeRoad(CKqChildFrame& frame, std::vector<BYTE>& answer)
{
    Listener listeners[LISTENERS];
    for (Listener& wnd : listeners)
    {
        if (!wnd.Make())
            return RoadFigures{ 0, 0, -1, 0 };
        Listen(&wnd);
    }
    auto deliver = [&] {
        CommEventRecord record = BenchWholeAnswer(answer);
        record.lLink = 0x4242;
        frame.OnMarketLinkEvent(0, &record);
    };
    deliver();   // warm-up
    g_nDelivered = 0;
    RoadFigures figures = TimeRounds(deliver);
    figures.nDelivered = g_nDelivered;
    for (Listener& wnd : listeners)
    {
        RemoveCommDataListener(&wnd);
        wnd.DestroyWindow();
    }
    return figures;
}

// The grid's answer filter: every answer the board's grid is handed counts
// as delivered, and goes on into the grid's own road.
int CountGridAnswer(const void*)
{
    g_nDelivered++;
    return 1;
}

// A page frame window whose active document's view shows a board (the
// report table of a sub-market, with its grid); made once.
struct BoardPage
{
    CMDIFrameWnd* pMain = NULL;
    CKqChildFrame* pFrame = NULL;
    CViewCutPage* pView = NULL;
    bool Make()
    {
        pMain = new CMDIFrameWnd;
        if (!pMain->Create(NULL, "bench", WS_OVERLAPPEDWINDOW))
            return false;
        pFrame = new CKqChildFrame;
        if (!pFrame->CMDIChildWnd::Create(NULL, "page", WS_CHILD | WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                          CRect(0, 0, 820, 560), pMain))
            return false;
        CKqDoc* pDoc = new CKqDoc;
        pView = new CViewCutPage;
        if (!pView->Create(NULL, NULL, WS_CHILD | WS_VISIBLE, CRect(0, 0, 800, 500), pFrame, AFX_IDW_PANE_FIRST, NULL))
            return false;
        pDoc->AddView(pView);
        pFrame->SetActiveView(pView, FALSE);
        StockInfoRecord board;
        board.lValue = 130;
        board.key.wMarketType = 0x1101;
        memcpy(board.key.szCode, "600000", 6);
        return pView->ShowTable(&board) != NULL && pView->GetTableBaseWnd()->GetGridTable() != NULL;
    }
};

// The same answer to the board's page frame: its page view (the grid) and
// four listeners that take the parts together.
RoadFigures TimeBoardRoad(BoardPage& page, std::vector<BYTE>& answer)
{
    BatchCountingWnd listeners[LISTENERS - 1];
    for (BatchCountingWnd& wnd : listeners)
    {
        if (!wnd.Make())
            return RoadFigures{ 0, 0, -1, 0 };
        AddCommDataListener(&wnd, &wnd);
    }
    g_pfnGridAnswerFilter = &CountGridAnswer;
    auto deliver = [&] {
        CommEventRecord record = BenchWholeAnswer(answer);
        record.lLink = 0x4242;
        page.pFrame->OnMarketLinkEvent(0, &record);
    };
    deliver();   // warm-up
    g_nDelivered = 0;
    RoadFigures figures = TimeRounds(deliver);
    figures.nDelivered = g_nDelivered;
    g_pfnGridAnswerFilter = NULL;
    for (BatchCountingWnd& wnd : listeners)
    {
        RemoveCommDataListener(&wnd);
        wnd.DestroyWindow();
    }
    return figures;
}

// The decoding alone, as the page frame's road takes it: inflated, split
// and the parts handed in runs to a receiver that does nothing; seconds
// per answer, the mean of ROUNDS and the best, and the parts handed.
RoadFigures TimeDecoding(std::vector<BYTE>& answer)
{
    const CommEventRecord record = BenchWholeAnswer(answer);
    long nHanded = 0;
    RoadFigures figures = TimeRounds([&] {
        const int n = DispatchAnswerRuns(record, [](const CommEventRecord*, int, void*) {}, NULL, NULL);
        nHanded += n > 0 ? n : 0;
    });
    figures.nDelivered = nHanded;
    return figures;
}

// The reference: zlib inflating the same bytes into a buffer made once.
RoadFigures TimeInflate(std::vector<BYTE>& answer, size_t nInflated)
{
    std::vector<BYTE> inflated(nInflated);
    return TimeRounds([&] {
        uLongf nOut = (uLongf)inflated.size();
        uncompress(inflated.data(), &nOut, answer.data() + sizeof(CompressedHead),
                   (uLong)(answer.size() - sizeof(CompressedHead)));
    });
}

// The least of the figures so far and a run's.
void KeepLeast(RoadFigures& least, const RoadFigures& run)
{
    least.dMean = std::min(least.dMean, run.dMean);
    least.dBest = std::min(least.dBest, run.dBest);
    least.dMedian = std::min(least.dMedian, run.dMedian);
    least.nDelivered = run.nDelivered;
}

int main(int argc, char** argv)
{
    if (argc > 1)
    {
        ROUNDS = atoi(argv[1]);
        if (ROUNDS < 1 || ROUNDS > 100000)
        {
            fprintf(stderr, "AnswerRoadBench: answers per run 1..100000, not '%s'\n", argv[1]);
            return 1;
        }
    }
    const bool bBoardOnly = argc > 2 && strcmp(argv[2], "board") == 0;
    if (argc > 2 && !bBoardOnly)
    {
        fprintf(stderr, "AnswerRoadBench: the second argument is 'board' or nothing, not '%s'\n", argv[2]);
        return 1;
    }
    g_pfnInflationClock = &SecondAReading;
    RegisterProgramMessages();
    CKqChildFrame frame;
    const std::vector<BYTE> composite = Composite();
    std::vector<BYTE> answer = Compressed(composite);
    // Three runs, the roads interleaved in each; every figure is the
    // least of its three runs' means.
    const int RUNS = 3;
    BoardPage page;
    const bool bBoard = page.Make();
    RoadFigures perPart = { 1e300, 1e300, 0, 1e300 }, together = perPart, board = perPart;
    RoadFigures decode = perPart, inflate = perPart;
    bool bAllDelivered = true;
    const long nExpected = (long)ROUNDS * RECORDS * LISTENERS;
    for (int nRun = 0; nRun < RUNS; nRun++)
    {
        if (!bBoardOnly)
        {
            const RoadFigures runs[] = { TimeRoad<CountingWnd>(frame, answer),
                                         TimeRoad<BatchCountingWnd>(frame, answer) };
            for (const RoadFigures& run : runs)
                bAllDelivered = bAllDelivered && run.nDelivered == nExpected;
            KeepLeast(perPart, runs[0]);
            KeepLeast(together, runs[1]);
        }
        if (bBoard)
        {
            const RoadFigures run = TimeBoardRoad(page, answer);
            bAllDelivered = bAllDelivered && run.nDelivered == nExpected;
            KeepLeast(board, run);
        }
        const RoadFigures decoded = TimeDecoding(answer);
        bAllDelivered = bAllDelivered && decoded.nDelivered == (long)ROUNDS * RECORDS;
        KeepLeast(decode, decoded);
        KeepLeast(inflate, TimeInflate(answer, composite.size()));
    }
    printf("answer road: %d parts in a %u-byte composite, %u bytes compressed, %d listeners; "
           "each figure the least of %d interleaved runs' means of %d answers (and the best and the median single answer)\n",
           RECORDS, (unsigned)composite.size(), (unsigned)answer.size(), LISTENERS, RUNS, ROUNDS);
    const struct
    {
        const char* pszName;
        const RoadFigures& figures;
    } roads[] = { { "one message a part (before)", perPart },
                  { "parts together (after)", together },
                  { "parts together, a board's grid one of the five takers", board },
                  { "of which decoding (inflate, split, hand the parts in runs to a receiver that does nothing)", decode } };
    for (const auto& road : roads)
    {
        if (bBoardOnly && (&road.figures == &perPart || &road.figures == &together))
            continue;
        if (&road.figures == &board && !bBoard)
        {
            printf("  %s: no board (its windows could not be made)\n", road.pszName);
            bAllDelivered = false;
            continue;
        }
        const double dSeconds = road.figures.dMean;
        printf("  %s: per answer %.3f ms (best single %.3f)  parts: %.0f per second  unpacked: %.1f MB/s; "
               "%.0f%% of inflate throughput (best single to best single %.0f%%; median single %.3f ms, "
               "%.0f%% of inflate's median)\n",
               road.pszName, dSeconds * 1000.0, road.figures.dBest * 1000.0, RECORDS / dSeconds,
               (double)composite.size() / dSeconds / (1024.0 * 1024.0), 100.0 * inflate.dMean / dSeconds,
               100.0 * inflate.dBest / road.figures.dBest, road.figures.dMedian * 1000.0,
               100.0 * inflate.dMedian / road.figures.dMedian);
    }
    if (bBoardOnly)
        perPart.nDelivered = together.nDelivered = nExpected;
    printf("  deliveries: %ld, %ld and %ld of %ld; parts decoded %ld of %ld\n", perPart.nDelivered,
           together.nDelivered, board.nDelivered, nExpected, decode.nDelivered, (long)ROUNDS * RECORDS);
    printf("  reference: inflating the same bytes %.3f ms (best single %.3f, median single %.3f)\n",
           inflate.dMean * 1000.0, inflate.dBest * 1000.0, inflate.dMedian * 1000.0);
    return bAllDelivered ? 0 : 2;
}
