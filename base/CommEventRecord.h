// CommEventRecord: the lParam of "PIM Comm Data", with which the
// communication library and the local link report link events.
#pragma once
#include "fw/FwDefs.h"

enum
{
    COMM_EVENT_CONNECTING = 1,
    COMM_EVENT_LOGIN_FAILED = 2,
    COMM_EVENT_CONNECTED = 4,
    COMM_EVENT_CLOSED = 8,
    COMM_EVENT_NOTICE = 16,
    COMM_EVENT_DATA = 32,
    COMM_EVENT_STATUS_TEXT = 256,
    COMM_EVENT_IDLE_PUMP = 512,
};

enum
{
    COMM_DATA_RECEIVING = 1,
    COMM_DATA_COMPLETE = 4,
};

#pragma pack(push, 1)
struct CommEventRecord
{
    long lSize;          // 36
    long lLink;          // the library's handle of the link
    long lEvent;         // COMM_EVENT_*
    long lLinkId;        // the login type of the link's server kind
    LONG_PTR lValue;     // data state; final flag; status text address
    LONG_PTR lDetail;    // error text; login answer; why a link closed (or 0)
    long lTotal;         // total bytes of the packet
    long lReceived;      // bytes received so far
    BYTE* pPacket;       // the packet, a PacketHead first
};
#pragma pack(pop)
STATIC_ASSERT_SIZE32(sizeof(CommEventRecord) == 36, "the record of the communication library");

// The bytes of a complete answer the record carries (its total, or what was
// received when that is less); 0 when the record holds no complete answer.
inline long CompleteAnswerBytes(const CommEventRecord* pEvent)
{
    if (pEvent == NULL || pEvent->lValue != COMM_DATA_COMPLETE || pEvent->pPacket == NULL)
        return 0;
    long lBytes = pEvent->lTotal;
    if (pEvent->lReceived > 0 && pEvent->lReceived < lBytes)
        lBytes = pEvent->lReceived;
    return lBytes > 0 ? lBytes : 0;
}
