// The event of a link that received a whole answer at once, as the
// benchmarks hand answers to the page frame and its views.
#pragma once
#include "base/CommEventRecord.h"
#include <vector>

inline CommEventRecord BenchWholeAnswer(std::vector<BYTE>& answer)
{
    CommEventRecord record = {};
    record.lSize = sizeof(record);
    record.lEvent = COMM_EVENT_DATA;
    record.lValue = COMM_DATA_COMPLETE;
    record.lTotal = record.lReceived = (long)answer.size();
    record.pPacket = answer.data();
    return record;
}
