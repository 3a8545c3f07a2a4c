// The publish payload (type 3078) of a new information item: the item
// record, the text part (text, headers, CR LF, one 82-byte name entry per
// attachment) and the attachment data; and the clock from which the item's
// date and the attachment ids come (the UTC calendar read as local time,
// as the information server and the other clients read them).
#pragma once
#include "fw/afx.h"
#include "base/InfoItem.h"
#include "info/publish/AttachmentRecord.h"
#include <vector>

// The system clock (UTC calendar fields); tests replace it.
typedef void (*InfoClockFn)(SYSTEMTIME* pTime);
extern InfoClockFn g_pfnInfoClock;

// The clock moved on by nSeconds and taken as local time: seconds since
// 1970 (0 for a year before 1900 or a time that cannot be made).
long ReadInfoClock(int nSeconds);
// The local calendar of a time value as yyyymmdd and hhmmss (0 and 0 when
// it cannot be read).
void InfoTimeToDateTime(long lTime, long& lDate, long& lHhmmss);

// The payload: the item record (date, time and attachment ids filled here
// from the clock: attachment i gets the clock plus arrOffsets[i] seconds,
// the date the clock plus nDateOffset), the text part copied as it stands
// and the records' data. At most five records; empty when it would not fit
// in 2 GB. pItem receives the record as sent.
std::vector<BYTE> BuildPublishPayload(InfoItem& item, const CString& strText,
                                      const std::vector<const AttachmentRecord*>& records,
                                      const std::vector<int>& arrOffsets, int nDateOffset);
