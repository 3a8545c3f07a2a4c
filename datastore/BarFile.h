// CBarFile: a local bar file (.day, .week, .month, .season, .year, .nmn,
// .15, .30, .60, .120): no header, an array of 40-byte K-line records in
// ascending time order. A file whose length is not a positive multiple of
// 40 is unusable.
#pragma once
#include "fw/afx.h"
#include "base/KLineRecord.h"
#include "datastore/DataError.h"

class KLineRecordBuffer;

class CBarFile
{
public:
    CBarFile();
    ~CBarFile();

    // Opens an existing bar file for reading and checks its length. FALSE
    // with GetError() DATAFILE_OPEN_FAILED (missing or locked), or
    // DATAFILE_TOO_SHORT / DATAFILE_DAMAGED (empty, or not whole records).
    BOOL Open(LPCSTR lpszPath);
    // The same for a bar file's bytes already in memory, which stay the
    // caller's and must outlive the reads.
    BOOL OpenMemory(const BYTE* pData, size_t nSize);
    void Close();
    // Records in the file (0 while closed).
    int GetCount() const { return m_nCount; }
    int GetError() const { return m_nError; }

    // Reads records [nFirst, nFirst + nCount) straight into the buffer (its
    // count becomes nCount); the in-memory links come back as 0. FALSE for
    // a range outside the file or a short read.
    BOOL Read(int nFirst, int nCount, KLineRecordBuffer& buffer);
    // The same into caller memory of nCount records.
    BOOL Read(int nFirst, int nCount, KLineRecord* pRecords);

    // Replaces a bar file with the records, links written as 0; a failure
    // leaves the old file as it was. The new bytes are made in the folder's
    // own small save folder (WriteFileSafelyViaTempFolder), so a folder of
    // thousands of bar files is not searched for every save.
    static BOOL Write(LPCSTR lpszPath, const KLineRecord* pRecords, int nCount);

private:
    CBarFile(const CBarFile&) = delete;
    CBarFile& operator=(const CBarFile&) = delete;

    // The length check of Open and OpenMemory.
    BOOL TakeLength(LONGLONG nLength);
    BOOL IsOpen() const { return m_hFile != INVALID_HANDLE_VALUE || m_pMemory != NULL; }

    HANDLE m_hFile;
    const BYTE* m_pMemory;   // the bytes of OpenMemory; NULL for a file
    int m_nCount;
    int m_nError;
};
