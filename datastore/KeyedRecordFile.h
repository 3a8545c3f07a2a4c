// CKeyedRecordFile: a file that keeps one block of data per security: a
// fixed index of the securities of one market (built from the market's
// stock list, once per stamp), each entry with a 294-byte inline area, and
// each security's data block appended when first written.
//
// Every write stays inside its own room: an inline write inside the 294
// bytes, a block write inside the room its first writer reserved (the next
// block, or the end of the file, marks where it ends). A file whose index is
// damaged is set aside (name + ".bad") and built anew; a block that points
// outside the file reads as an error and is replaced by a new block at its
// next write.
#pragma once
#include "fw/afx.h"
#include "fw/afxcoll.h"
#include "datastore/DataError.h"
#include "datastore/KeyedRecord.h"
#include <unordered_map>
#include <vector>

class CDiskBuffer;

class CKeyedRecordFile : public CObject
{
    DECLARE_DYNAMIC(CKeyedRecordFile)

public:
    CKeyedRecordFile();
    virtual ~CKeyedRecordFile();

    // Closes the file; the index stays.
    virtual void Close();
    // Called after each successful LoadIndex; does nothing here.
    virtual void OnIndexLoaded();
    // Builds or reads the index (the header's count is set from the list,
    // at most 10000). A stored header equal to the given one (and bForce 0)
    // reads the stored index; otherwise the file is emptied and the index
    // written from the list (StockEntry pointers). 1 when the index is in
    // memory.
    virtual int LoadIndex(RecordFileHeader* pHeader, const CPtrArray& stocks, BOOL bForce);
    // 0 equal, -1 or 1 by the first differing byte, 1 when either is NULL.
    virtual int CompareHeader(const RecordFileHeader* pA, const RecordFileHeader* pB) const;
    virtual int WriteHeader(const RecordFileHeader* pHeader);
    virtual int ReadHeader(RecordFileHeader* pHeader);
    // Places (first write: nRoom bytes reserved, the data then zeros) or
    // rewrites the security's block: a length above 432 rewrites the bytes
    // after the first 432 and sets the length, a length up to 432 rewrites
    // the first bytes only. 0 when the data does not fit the room.
    virtual int WriteKeyData(const StockKey* pKey, const void* pData, int nLength, int nRoom);
    // Reads the block into the buffer and the first nHeaderLength (<= 310)
    // bytes of the entry header; the buffer, or NULL.
    virtual CDiskBuffer* ReadKeyData(const StockKey* pKey, CDiskBuffer* pOut, void* pHeader, int nHeaderLength);
    // Writes inside the inline area: nOffset + nLength <= 294.
    virtual int WriteKeyBytes(const StockKey* pKey, const void* pData, int nOffset, int nLength);
    // Reads the first nLength (1..310) bytes of the entry header.
    virtual int ReadKeyHeader(const StockKey* pKey, void* pBuffer, int nLength);
    // The stored index (count entries of 318 bytes) in a buffer of this
    // object, valid until the next call; NULL (count 0) for a short file, a
    // wrong magic or no file.
    virtual const KeyIndexEntry* ReadWholeIndex(int& nCount);
    virtual int HasIndex() const = 0;
    virtual int GetRecordSize() const = 0;

    // Opens (creating when missing) for reading and writing; bTruncate
    // empties an existing file. 1 when open with an index in memory.
    int Open(LPCSTR lpszPath, BOOL bTruncate);
    // Works on a file the caller opened for reading and writing (a memory
    // file, say), which stays the caller's: Close leaves it open. Such a
    // file has no other name: where a file on disk is set aside or made
    // anew (a damaged index, a new stamp or list) it is emptied in place.
    // 1 when open with an index in memory.
    int OpenFile(CFile* pFile);
    BOOL IsOpen() const { return m_pFile != NULL; }
    CString GetFilePath() const;
    // The entry of a security: its exact key, else the key of its market
    // table (kind aside); NULL when not in the index.
    const KeyEntry* FindKeyEntry(const StockKey* pKey) const;
    int GetEntryCount() const { return (int)m_entries.size(); }
    // The room of a security's block (0 when it has none).
    long GetBlockRoom(const StockKey* pKey) const;
    int GetError() const { return m_nError; }

    static BOOL IsReady(const CKeyedRecordFile* pFile);

protected:
    struct Entry
    {
        StockKey key;
        KeyEntry entry;
        bool bDamaged;      // its block lies outside the file
    };

    int FindEntryIndex(const StockKey* pKey) const;
    long RoomOf(const Entry& e) const;
    BOOL WriteEntryHead(const Entry& e);
    void ResetIndex();
    void AddToIndex(const StockKey& key, long lEntryOffset, const KeyEntryHead& head, long lIndexEnd,
                    ULONGLONG ullFileLength);
    BOOL Fail(int nError, int nLine, LPCSTR lpszWhat);

    CFile* m_pFile;
    bool m_bOwnsFile;   // opened here from the path
    CString m_strPath;
    std::vector<Entry> m_entries;
    std::unordered_map<ULONGLONG, int> m_byKey;     // exact key -> entry
    std::unordered_map<ULONGLONG, int> m_byTable;   // market table + code -> entry
    std::vector<long> m_blockStarts;                // sorted data offsets
    CDiskBuffer* m_pIndexBuffer;
    int m_nError;
};
