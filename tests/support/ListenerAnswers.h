// An answer handed to the registered listeners as a page frame hands a
// single answer on outside a link event: one "PIM Comm Data" to those that
// take the parts one by one, then the answer alone to those that take the
// parts of a packet together.
#pragma once
#include "base/CommEventRecord.h"
#include "pages/CommDataListeners.h"

namespace testsupport {

inline void HandAnswerToListeners(const CommEventRecord& answer)
{
    BroadcastCommData(0, (LPARAM)&answer);
    BroadcastCommDataParts(&answer, 1);
}

} // namespace testsupport
