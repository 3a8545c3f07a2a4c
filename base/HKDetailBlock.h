// HKDetailBlock: the program-wide switch that keeps the Hong Kong queues
// and tick lists from being shown (non-zero: not shown). The handling of
// the login answer sets it; 0 until then.
#pragma once

long& HKDetailBlock();
