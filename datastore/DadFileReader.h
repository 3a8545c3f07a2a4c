// CDadFileReader and CQelFileReader: readers of the day data of many
// securities in one file, for the data import. Each indexes the file once
// when it is opened (market and code -> block position and size) and then
// hands out a security's day bars as 40-byte K-line records.
//
// .dad: blocks from the first 4-byte word 0xFFFFFFFF on; a 32-byte block
// header {int32 -1; 8 characters "SH"/"SZ" + code, ended early by a zero
// byte, trailing blanks ignored; 20 bytes}, then 32-byte records {int32
// seconds since 1970 (local date); float open, high, low, close, volume;
// amount (int32 for the Shanghai and Shenzhen indexes and kind 0xE, else
// float); 4 bytes} up to the next 0xFFFFFFFF word at a record boundary or
// the end of the file.
//
// .qel (what the data generation writes): a 16-byte header starting with
// the int32 12344321; blocks of a 28-byte header {int32 -1; StockKey; three
// int32 0; int32 length of the record area} and 30-byte day records {int32
// date yyyymmdd, open, high, low, close, amount, volume; int16}; the end
// mark int32 -1, int32 0.
//
// Every size and offset is checked against the file; an invalid block ends
// the indexing (the blocks indexed before it stay readable).
#pragma once
#include "fw/afx.h"
#include "datastore/KLineRecordBuffer.h"
#include "datastore/LocalDataSource.h"
#include <map>
#include <string>
#include <vector>

class CDadFileReader : public CLocalDataSource
{
public:
    CDadFileReader();
    virtual ~CDadFileReader();

    // Where the indexing reports its progress (state 5, total = the file's
    // length, current = the position) and the flag that cancels it (0);
    // both optional.
    void SetProgressTarget(HWND hWnd, const volatile LONG* pContinue);

    // Closes any open file. An empty path only clears the index (1). 0 for
    // a path that cannot be read, has not the reader's extension or is not
    // of its format; else the file is indexed and 1 returned.
    virtual int Open(LPCSTR lpszPath);
    // The same for bytes already in memory (an archive member, say), which
    // stay the caller's and must outlive the reader's use of them; the name
    // is what the progress reports show. 0 when they are not of the
    // reader's format.
    int OpenMemory(const BYTE* pData, size_t nSize, LPCSTR lpszName);
    // The security's day bars (prices times the multiplier, 1 when 0 or
    // less) in a buffer the reader keeps until its next read; NULL when it
    // is not in the index or its records cannot be read.
    virtual KLineRecordBuffer* ReadKLineRecords(const StockKey& key, int nMultiplier);
    // The security's records as 30-byte records (.dad: the first 28 bytes
    // with the date as yyyymmdd, then a 16-bit 0); NULL when none.
    virtual const std::vector<BYTE>* ReadRawRecords(const StockKey& key);
    // The raw bytes of the security's record area; NULL when not indexed or
    // empty.
    const std::vector<BYTE>* GetBlockData(const StockKey& key);

    // As a bar source of the installer: day bars (the period code 16) only,
    // prices in the security's price unit.
    int OpenSource(CString strSource) override;
    KLineRecordBuffer* ReadBars(const BarSourceRequest* pRequest) override;

    int GetIndexedCount() const { return (int)m_index.size(); }

protected:
    struct IndexEntry
    {
        LONGLONG nOffset;   // the block's header
        long nSize;         // its record area in bytes
    };

    // The security of the block at an offset; FALSE when it names none.
    virtual BOOL ReadBlockKey(LONGLONG nOffset, StockKey& key);
    // The record area's size of the block at nOffset (moved on to the next
    // block); FALSE when no block starts there.
    virtual BOOL GetBlockSize(LONGLONG& nOffset, long& nSize);
    virtual LPCSTR GetExtension() const { return ".dad"; }
    // Checks the opened file before it is indexed (.qel: its header).
    virtual BOOL CheckFile() { return TRUE; }

    BOOL ReadAt(LONGLONG nOffset, void* pBuffer, DWORD nSize) const;
    BOOL IsMarkAt(LONGLONG nOffset) const;
    const IndexEntry* Find(const StockKey& key) const;
    void Close();
    void BuildIndex();
    // Checks and indexes what Open or OpenMemory opened; 1, or 0 (closed).
    int IndexOpened(const CString& strFileName);
    // The buffer the scans for block marks read into, grown as a file needs.
    std::vector<BYTE>& ScanBuffer();

    int m_nHeaderSize;
    int m_nRecordSize;
    HANDLE m_hFile;
    LONGLONG m_nLength;
    std::map<std::string, IndexEntry> m_index;    // market and code -> block
    KLineRecordBuffer m_bars;
    std::vector<BYTE> m_raw;
    std::vector<BYTE> m_block;
    std::vector<BYTE> m_scan;
    HWND m_hProgress;
    const volatile LONG* m_pContinue;
    CString m_strFileName;
    const BYTE* m_pMemory;   // the bytes of OpenMemory; NULL for a file

private:
    CDadFileReader(const CDadFileReader&) = delete;
    CDadFileReader& operator=(const CDadFileReader&) = delete;
};

// The index key of a security: its market (class and exchange) and code.
std::string MakeReaderIndexKey(const StockKey& key);
