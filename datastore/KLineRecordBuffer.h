// KLineRecordBuffer: a growable array of K-line records {records, count}
// that keeps its memory between uses, so that a reader can fill it straight
// from a file and a converter can work on it in place.
#pragma once
#include "base/KLineRecord.h"

class KLineRecordBuffer
{
public:
    KLineRecordBuffer();
    ~KLineRecordBuffer();

    // Makes room for nCount records and sets the count; the records' contents
    // are undefined (no copy of the old ones is kept). FALSE (count 0) when
    // nCount is negative or the memory cannot be had.
    BOOL SetCount(int nCount);
    // SetCount, then copies nCount records from pSource.
    BOOL Assign(const KLineRecord* pSource, int nCount);
    // Lowers the count; never raises it.
    void Truncate(int nCount);
    void Free();

    KLineRecord* GetData() { return m_pRecords; }
    const KLineRecord* GetData() const { return m_pRecords; }
    int GetCount() const { return m_nCount; }
    KLineRecord& operator[](int i) { return m_pRecords[i]; }
    const KLineRecord& operator[](int i) const { return m_pRecords[i]; }

private:
    KLineRecordBuffer(const KLineRecordBuffer&) = delete;
    KLineRecordBuffer& operator=(const KLineRecordBuffer&) = delete;

    KLineRecord* m_pRecords;
    int m_nCount;
    int m_nCapacity;
};
