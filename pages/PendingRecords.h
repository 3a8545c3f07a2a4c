// CPendingRecords: the heap records a frame posted to itself and has not
// taken back yet. A message handler takes a pointer only when it is on the
// list, so a pointer from anywhere else (another module sending the same
// registered message) is never read or freed.
#pragma once
#include "fw/afxcoll.h"

class CPendingRecords
{
public:
    void Add(void* pRecord) { m_records.AddTail(pRecord); }
    // TRUE (and off the list) when the record is pending.
    BOOL Take(const void* pRecord)
    {
        POSITION pos = pRecord != NULL ? m_records.Find((void*)pRecord) : NULL;
        if (pos == NULL)
            return FALSE;
        m_records.RemoveAt(pos);
        return TRUE;
    }

private:
    CPtrList m_records;
};
