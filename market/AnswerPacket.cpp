#include "market/AnswerPacket.h"
#include "base/RunLog.h"
#include <new>
#include <zlib.h>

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

int Dispatch(const CommEventRecord& event, const BYTE* pPacket, int nLength, int nDepth, PacketBudget& budget,
             AnswerReceiverFn pfnReceiver, void* pContext)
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
        // The stated size is charged before anything is inflated: once the
        // packet's budget is spent, the rest of the packet is dropped.
        CompressedHead head;
        if (nLength >= (int)sizeof(head))
        {
            memcpy(&head, pPacket, sizeof(head));
            if (head.lUnpackedSize > budget.nUnpackedLeft)
            {
                budget.bExhausted = true;
                ReportDrop(__LINE__, "解开总量超出限额，丢弃其余部分", wType, nLength);
                return -1;
            }
            if (head.lUnpackedSize > 0)
                budget.nUnpackedLeft -= head.lUnpackedSize;
        }
        int nUnpacked = 0;
        BYTE* pUnpacked = UnpackCompressedAnswer(pPacket, nLength, &nUnpacked);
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
            nHanded = Dispatch(event, pUnpacked, nUnpacked, nDepth + 1, budget, pfnReceiver, pContext);
        }
        delete[] pUnpacked;
        return nHanded;
    }
    if (wType == PACKET_COMPOSITE)
    {
        std::vector<PacketPart> parts;
        if (!SplitCompositePacket(pPacket, nLength, parts))
            return -1;
        int nHanded = 0;
        for (const PacketPart& part : parts)
        {
            if (budget.bExhausted)
                break;
            int n = Dispatch(event, part.pData, part.nLength, nDepth + 1, budget, pfnReceiver, pContext);
            if (n > 0)
                nHanded += n;
        }
        return nHanded > 0 || !budget.bExhausted ? nHanded : -1;
    }
    if (nLength < (int)sizeof(PacketHead))
    {
        ReportDrop(__LINE__, "短于包头", wType, nLength);
        return -1;
    }
    CommEventRecord partEvent = event;
    partEvent.lValue = COMM_DATA_COMPLETE;
    partEvent.lTotal = nLength;
    partEvent.lReceived = nLength;
    partEvent.pPacket = const_cast<BYTE*>(pPacket);
    pfnReceiver(partEvent, pContext);
    return 1;
}
} // namespace

BOOL SplitCompositePacket(const void* pPacket, int nLength, std::vector<PacketPart>& parts)
{
    parts.clear();
    const BYTE* p = static_cast<const BYTE*>(pPacket);
    if (p == NULL || nLength < COMPOSITE_LENGTHS_OFFSET)
    {
        ReportDrop(__LINE__, "复合包短于包头", PACKET_COMPOSITE, nLength);
        return FALSE;
    }
    short nParts;
    memcpy(&nParts, p + offsetof(PacketHead, nCount), sizeof(nParts));
    if (nParts <= 0)
        return TRUE;
    long long nTableEnd = COMPOSITE_LENGTHS_OFFSET + 2LL * nParts;
    if (nTableEnd > nLength)
    {
        ReportDrop(__LINE__, "复合包长度表越界", PACKET_COMPOSITE, nLength);
        return FALSE;
    }
    long long nAt = nTableEnd;
    for (int i = 0; i < nParts; i++)
    {
        short nPart;
        memcpy(&nPart, p + COMPOSITE_LENGTHS_OFFSET + 2 * i, sizeof(nPart));
        if (nPart < (int)sizeof(PacketHead) || nAt + nPart > nLength)
        {
            parts.clear();
            ReportDrop(__LINE__, nPart < (int)sizeof(PacketHead) ? "复合包子包短于包头" : "复合包子包越界",
                       PACKET_COMPOSITE, nLength);
            return FALSE;
        }
        parts.push_back(PacketPart{ p + nAt, nPart });
        nAt += nPart;
    }
    return TRUE;
}

BYTE* UnpackCompressedAnswer(const void* pPacket, int nLength, int* pnUnpacked)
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
    // Deflate gives at most 1032 bytes for one packed byte: a larger stated
    // size is a lie, refused before any room is taken for it.
    if (head.lUnpackedSize > MAX_UNPACKED_ANSWER ||
        (LONGLONG)head.lUnpackedSize > (LONGLONG)head.lPackedSize * 1032 + 4096)
    {
        ReportDrop(__LINE__, "解开长度过大", PACKET_COMPRESSED, nLength);
        return NULL;
    }
    BYTE* pOut = new (std::nothrow) BYTE[head.lUnpackedSize];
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
        delete[] pOut;
        ReportDrop(__LINE__, "数据解开失败", PACKET_COMPRESSED, nLength);
        return NULL;
    }
    if (pnUnpacked != NULL)
        *pnUnpacked = (int)nOut;
    return pOut;
}

int DispatchAnswer(const CommEventRecord& event, AnswerReceiverFn pfnReceiver, void* pContext)
{
    if (pfnReceiver == NULL)
        return -1;
    int nLength = event.lReceived;
    if (event.lTotal > 0 && event.lTotal < nLength)
        nLength = event.lTotal;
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
        nHanded = Dispatch(event, event.pPacket, nLength, 0, budget, pfnReceiver, pContext);
    }
    if (budget.nDrops > 1)
    {
        CString strText;
        strText.Format("同一数据包另有%d处被丢弃", budget.nDrops - 1);
        ReportDrop(__LINE__, strText, ReadType(event.pPacket), nLength);
    }
    return nHanded;
}
