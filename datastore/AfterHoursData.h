// Saving the bars a K-line view received into the security's local bar
// file, so that the local request service serves them later.
#pragma once
#include "fw/afx.h"
#include "base/KLineRecord.h"

// Writes nCount bars as the whole bar file of the period record's security
// and period (the file is created or emptied). 1 when written; 0 with a
// run-log line for no bars, a period the local files do not keep, a
// security without a path, or a file that cannot be opened.
int SaveAfterHoursData(const PeriodRequest* pPeriod, const KLineRecord* pBars, int nCount);
