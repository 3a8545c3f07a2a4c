// The record of a connection event that went wrong, appended to
// Setting\CommError.dat: the line "\r\nAAAAAAAAAAAAAAAAAAA\r\n", the event
// as a 36-byte record of 32-bit fields (the same bytes in every build), the
// data length as a 32-bit value and the data. Nothing in this program calls
// it.
#pragma once
#include "fw/afx.h"

struct CommEventRecord;

enum { COMM_ERROR_RECORD_SIZE = 36 };

// FALSE when the file cannot be opened or written (nothing is written for a
// null event or a negative length; data may be null for a length of 0).
BOOL WriteCommErrorRecord(const CommEventRecord* pEvent, const void* pData, long lLength);
// The event's 36 bytes as written.
void PackCommErrorRecord(const CommEventRecord* pEvent, BYTE bytes[COMM_ERROR_RECORD_SIZE]);
