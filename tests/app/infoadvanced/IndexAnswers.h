// Index answers of the information servers made by hand for the advanced
// information page's tests: the echoed head, the source text at 32, the
// data length at 416 and the 256-byte records after it.
#pragma once
#include "base/CommEventRecord.h"
#include "base/InfoIndexAnswer.h"
#include "market/PacketHead.h"
#include <string.h>
#include <vector>

namespace infoadvancetest {

// An index answer of the type (0x0502 unless given) of the cycle for the
// requester.
inline std::vector<BYTE> IndexAnswer(BYTE cIndex, DWORD dwRequester, const StockKey* pKey,
                                     const std::vector<InfoIndexRecord>& records, WORD wType = 0x0502)
{
    std::vector<BYTE> packet(420 + records.size() * sizeof(InfoIndexRecord), 0);
    PacketHead head;
    memset(&head, 0, sizeof(head));
    head.wType = wType;
    head.cRequestIndex = cIndex;
    head.lRequester = (long)dwRequester;
    if (pKey != NULL)
        head.key = *pKey;
    memcpy(packet.data(), &head, sizeof(head));
    const char szSource[] = "%sF10资讯路径;;;infopath.ini";
    memcpy(&packet[32], szSource, sizeof(szSource) - 1);
    const long lLength = (long)(records.size() * sizeof(InfoIndexRecord));
    memcpy(&packet[416], &lLength, sizeof(lLength));
    for (size_t i = 0; i < records.size(); ++i)
        memcpy(&packet[420 + i * sizeof(InfoIndexRecord)], &records[i], sizeof(InfoIndexRecord));
    return packet;
}

// The packet as a complete data event.
inline CommEventRecord Complete(std::vector<BYTE>& packet)
{
    CommEventRecord record;
    memset(&record, 0, sizeof(record));
    record.lSize = sizeof(record);
    record.lEvent = COMM_EVENT_DATA;
    record.lValue = COMM_DATA_COMPLETE;
    record.lTotal = record.lReceived = (long)packet.size();
    record.pPacket = packet.data();
    return record;
}

inline InfoIndexRecord Record(long lDate, const char* pszTitle)
{
    InfoIndexRecord record;
    memset(&record, 0, sizeof(record));
    record.lDate = lDate;
    strncpy(record.szTitle, pszTitle, sizeof(record.szTitle) - 1);
    return record;
}

} // namespace infoadvancetest
