// The sizes of a real-time entry: a 32-byte head (the security's key, the
// minute and the time of its last trade...) and a body whose size depends
// on the security's market. Real-time lists, sorted pages and pushes are
// runs of such entries; a reader takes each one's size from its key.
#pragma once
#include "fw/afx.h"

enum
{
    REALTIME_ENTRY_HEAD = 32,
};

// The size of the market's real-time body that follows the 32-byte head of
// a real-time entry: exchange indexes 80, other class 0x1000 112, class
// 0x2000 108, classes 0x4000 and 0x5000 96, class 0x8000 24, else 0.
int GetRealTimeBodySize(WORD wMarketType);
