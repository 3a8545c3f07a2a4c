// The page frame's answer road under a large server answer: a compressed
// answer (0x8001) wrapping a composite of 5,000 real-time answers of one
// record each is inflated, split, each part dispatched and fanned out to
// five listener windows. Prints the time per answer, the parts per second
// and the unpacked megabytes per second, beside zlib inflating the same
// bytes.
#include "fw/afxwin.h"
#include "base/CommEventRecord.h"
#include "base/RegisteredMessages.h"
#include "market/PacketHead.h"
#include "pages/CommDataListeners.h"
#include "pages/KqChildFrame.h"
#include <stdio.h>
#include <string.h>
#include <vector>
#include <zlib.h>
#include "bench/BenchClock.h"

namespace {

const int RECORDS = 5000;
const int LISTENERS = 5;
const int ROUNDS = 20;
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

} // namespace

int main()
{
    RegisterProgramMessages();
    CountingWnd listeners[LISTENERS];
    for (CountingWnd& wnd : listeners)
    {
        if (!wnd.Make())
            return 1;
        AddCommDataListener(&wnd);
    }
    CKqChildFrame frame;
    const std::vector<BYTE> composite = Composite();
    std::vector<BYTE> answer = Compressed(composite);

    auto deliver = [&] {
        CommEventRecord record = {};
        record.lSize = sizeof(record);
        record.lLink = 0x4242;
        record.lEvent = COMM_EVENT_DATA;
        record.lValue = COMM_DATA_COMPLETE;
        record.lTotal = record.lReceived = (long)answer.size();
        record.pPacket = answer.data();
        frame.OnMarketLinkEvent(0, &record);
    };
    deliver();   // warm-up
    g_nDelivered = 0;
    double dStart = BenchSeconds();
    for (int i = 0; i < ROUNDS; i++)
        deliver();
    double dSeconds = BenchSeconds() - dStart;
    // The reference: zlib inflating the same bytes.
    std::vector<BYTE> inflated(composite.size());
    double dInflate = 1e300;
    for (int i = 0; i < ROUNDS; i++)
    {
        uLongf nOut = (uLongf)inflated.size();
        const double t0 = BenchSeconds();
        uncompress(inflated.data(), &nOut, answer.data() + sizeof(CompressedHead),
                   (uLong)(answer.size() - sizeof(CompressedHead)));
        const double d = BenchSeconds() - t0;
        dInflate = d < dInflate ? d : dInflate;
    }
    const long nExpected = (long)ROUNDS * RECORDS * LISTENERS;
    printf("answer road: %d parts in a %u-byte composite, %u bytes compressed, %d listeners\n", RECORDS,
           (unsigned)composite.size(), (unsigned)answer.size(), LISTENERS);
    printf("  per answer: %.1f ms  parts: %.0f per second  unpacked: %.1f MB/s  deliveries %ld of %ld\n",
           dSeconds * 1000.0 / ROUNDS, ROUNDS * (double)RECORDS / dSeconds,
           ROUNDS * (double)composite.size() / dSeconds / (1024.0 * 1024.0), g_nDelivered, nExpected);
    printf("  reference: inflating the same bytes %.2f ms; the road runs at %.0f%% of inflate throughput\n",
           dInflate * 1000.0, 100.0 * dInflate / (dSeconds / ROUNDS));
    for (CountingWnd& wnd : listeners)
    {
        RemoveCommDataListener(&wnd);
        wnd.DestroyWindow();
    }
    return g_nDelivered == nExpected ? 0 : 2;
}
