/*
 * Keeps one data block per security in a single file and finds it through an index held in memory.
 * A caller opens a path or lends an open file, then has LoadIndex take over the stored index or
 * start the file again; after that, blocks and inline areas are read and written by key. Each such
 * call goes through FindEntryIndex to an entry with the file offsets. A block is appended with
 * reserved room and later rewritten in place. The room is not stored: it is worked out from where
 * the next block starts, so the sorted list of starts must stay complete.
 */
#include "datastore/KeyedRecordFile.h"
#include "datastore/DataFiles.h"
#include "datastore/DiskBuffer.h"
#include "base/StockEntry.h"
#include <algorithm>

IMPLEMENT_DYNAMIC(CKeyedRecordFile, CObject)

namespace {

const char SOURCE_FILE[] = ".\\KqDisk.cpp";

// The key as one number: the market word and the code with its padding
// (NULs or trailing blanks) made NUL.
ULONGLONG PackKey(WORD wType, const char* pCode)
{
    // A six-character code has no NUL within these bytes, so the copy is bounded by 6 and not by a
    // terminator alone.
    char code[6] = {};
    int n = 0;
    while (n < 6 && pCode[n] != '\0')
    {
        code[n] = pCode[n];
        n++;
    }
    while (n > 0 && code[n - 1] == ' ')
        code[--n] = '\0';
    // The market word takes bits 0 to 15 and code byte i the eight bits from 16 + 8 * i, so the
    // sixth byte ends at bit 63. The BYTE cast keeps a character above 127 from spreading its sign
    // over the higher bits. "ABC" and "ABC  " give the same number.
    ULONGLONG ull = wType;
    for (int i = 0; i < 6; i++)
        ull |= (ULONGLONG)(BYTE)code[i] << (16 + 8 * i);
    return ull;
}

const long INDEX_START = (long)sizeof(RecordFileHeader);

// Gives the file offset of an entry's header, which follows the 8-byte key: entry 0 starts at 16
// and has its header at 24, entry 1 has it at 24 + 318 = 342.
long EntryOffsetOf(int i)
{
    return INDEX_START + (long)sizeof(KeyIndexEntry) * i + (long)sizeof(StockKey);
}

} // namespace

CKeyedRecordFile::CKeyedRecordFile() : m_pFile(NULL), m_bOwnsFile(true), m_pIndexBuffer(new CDiskBuffer), m_nError(DATAFILE_NOT_OPEN)
{
}

CKeyedRecordFile::~CKeyedRecordFile()
{
    Close();
    delete m_pIndexBuffer;
}

// Abort closes the handle without throwing, so the destructor can call this too. A lent file is
// only forgotten, and the ownership flag goes back to true for the file that a later Open creates.
// The path stays in m_strPath.
void CKeyedRecordFile::Close()
{
    if (!m_bOwnsFile)
    {
        m_pFile = NULL;   // the caller's
        m_bOwnsFile = true;
        return;
    }
    if (m_pFile != NULL)
    {
        m_pFile->Abort();
        delete m_pFile;
        m_pFile = NULL;
    }
}

// LoadIndex calls this as its last step before returning 1, when the entries, both maps and the
// sorted block starts are complete.
void CKeyedRecordFile::OnIndexLoaded()
{
}

// Returns FALSE in every case so that a caller can record the error and leave in one statement.
// With a NULL text only the code is kept and nothing is reported.
BOOL CKeyedRecordFile::Fail(int nError, int nLine, LPCSTR lpszWhat)
{
    m_nError = nError;
    if (lpszWhat != NULL)
    {
        CString strText;
        strText.Format("%s: %s (%s)", (LPCSTR)m_strPath, lpszWhat, DescribeDataFileError(nError));
        ReportDataError(SOURCE_FILE, nLine, strText);
    }
    return FALSE;
}

// The result tells whether an index is loaded, not whether the file was opened: a first successful
// open gives 0 with DATAFILE_OK, and LoadIndex must follow. When a file is already open, the path
// and bTruncate are ignored.
int CKeyedRecordFile::Open(LPCSTR lpszPath, BOOL bTruncate)
{
    if (m_pFile == NULL)
    {
        if (lpszPath == NULL || *lpszPath == '\0')
        {
            m_nError = DATAFILE_BAD_ARGUMENT;
            return 0;
        }
        m_pFile = new CFile;
        // modeCreate with modeNoTruncate makes a missing file but keeps the contents of an
        // existing one, whose index LoadIndex may still accept.
        if (!m_pFile->Open(lpszPath, CFile::modeReadWrite | CFile::modeCreate | CFile::modeNoTruncate |
                                         CFile::shareDenyNone | CFile::typeBinary))
        {
            delete m_pFile;
            m_pFile = NULL;
            m_nError = DATAFILE_OPEN_FAILED;
            return 0;
        }
        m_strPath = lpszPath;
        m_nError = DATAFILE_OK;
        // Entries kept from before would point to blocks that the emptied file no longer has, so
        // the index is dropped as well.
        if (bTruncate)
        {
            TRY
            {
                m_pFile->SetLength(0);
            }
            CATCH(CFileException, e)
            {
                ReportFileException(SOURCE_FILE, __LINE__, e);
            }
            END_CATCH
            ResetIndex();
        }
    }
    return (m_pFile != NULL && HasIndex()) ? 1 : 0;
}

// Works on a file that the caller owns and must keep alive until Close. As in Open, a file already
// in use is kept and the argument is ignored.
int CKeyedRecordFile::OpenFile(CFile* pFile)
{
    if (m_pFile != NULL)
        return HasIndex() ? 1 : 0;
    if (pFile == NULL)
    {
        m_nError = DATAFILE_BAD_ARGUMENT;
        return 0;
    }
    m_pFile = pFile;
    m_bOwnsFile = false;
    m_strPath = pFile->GetFilePath();
    m_nError = DATAFILE_OK;
    return HasIndex() ? 1 : 0;
}

CString CKeyedRecordFile::GetFilePath() const
{
    // m_strPath outlives Close, so the file pointer decides whether there is a path to give.
    return m_pFile != NULL ? m_strPath : CString();
}

BOOL CKeyedRecordFile::IsReady(const CKeyedRecordFile* pFile)
{
    return pFile != NULL && pFile->m_pFile != NULL && pFile->HasIndex();
}

// The four containers are cleared together: the maps hold positions in m_entries, and the block
// starts are taken from its offsets.
void CKeyedRecordFile::ResetIndex()
{
    m_entries.clear();
    m_byKey.clear();
    m_byTable.clear();
    m_blockStarts.clear();
}

// Only 0 carries a meaning, that all 16 bytes are equal. The sign follows byte order, not the
// numbers: stored low byte first, 256 compares below 1. A NULL header counts as different.
int CKeyedRecordFile::CompareHeader(const RecordFileHeader* pA, const RecordFileHeader* pB) const
{
    if (pA == NULL || pB == NULL)
        return 1;
    int c = memcmp(pA, pB, sizeof(RecordFileHeader));
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

int CKeyedRecordFile::WriteHeader(const RecordFileHeader* pHeader)
{
    if (m_pFile == NULL || pHeader == NULL)
        return 0;
    TRY
    {
        m_pFile->Seek(0, CFile::begin);
        m_pFile->Write(pHeader, sizeof(RecordFileHeader));
    }
    CATCH(CFileException, e)
    {
        ReportFileException(SOURCE_FILE, __LINE__, e);
        m_nError = DATAFILE_IO_ERROR;
        return 0;
    }
    END_CATCH
    return 1;
}

// Hands over the 16 bytes unchecked; the caller has to look at the magic number and the count
// itself.
int CKeyedRecordFile::ReadHeader(RecordFileHeader* pHeader)
{
    if (m_pFile == NULL || pHeader == NULL)
        return 0;
    TRY
    {
        m_pFile->Seek(0, CFile::begin);
        if (m_pFile->Read(pHeader, sizeof(RecordFileHeader)) != sizeof(RecordFileHeader))
        {
            m_nError = DATAFILE_TOO_SHORT;
            return 0;
        }
    }
    CATCH(CFileException, e)
    {
        ReportFileException(SOURCE_FILE, __LINE__, e);
        m_nError = DATAFILE_IO_ERROR;
        return 0;
    }
    END_CATCH
    return 1;
}

// Expects the caller to pass the entry offset computed from the position. The offset stored in the
// head is not used, so a wrong value there cannot send later writes elsewhere.
void CKeyedRecordFile::AddToIndex(const StockKey& key, long lEntryOffset, const KeyEntryHead& head, long lIndexEnd,
                                  ULONGLONG ullFileLength)
{
    Entry e;
    e.key = key;
    e.entry.lEntryOffset = lEntryOffset;
    e.entry.lDataOffset = head.lDataOffset;
    e.entry.lDataLength = head.lDataLength;
    e.bDamaged = false;
    // A block must lie behind the index and end within the file. With two entries the index ends
    // at 16 + 2 * 318 = 652, so a block at 600 is marked damaged. The first two tests rule out
    // negative numbers before the casts to unsigned.
    if (e.entry.lDataOffset != 0 &&
        (e.entry.lDataOffset < lIndexEnd || e.entry.lDataLength < 0 ||
         (ULONGLONG)e.entry.lDataOffset + (ULONGLONG)e.entry.lDataLength > ullFileLength))
        e.bDamaged = true;
    int nIndex = (int)m_entries.size();
    m_entries.push_back(e);
    // The last entry of a key wins.
    m_byKey[PackKey(key.wMarketType, key.szCode)] = nIndex;
    // This second map is keyed by the reduced market type and serves as the fallback of
    // FindEntryIndex.
    m_byTable[PackKey(MarketTypeOf(key.wMarketType), key.szCode)] = nIndex;
    // Starts are appended unsorted here; LoadIndex sorts them once at the end, because RoomOf
    // searches them by halving. A damaged block is left out, since its offset would falsify its
    // neighbours' room.
    if (e.entry.lDataOffset != 0 && !e.bDamaged)
        m_blockStarts.push_back(e.entry.lDataOffset);
}

// The caller fills the header except lCount, which is set here from the list and capped at 10000.
// The stored index is taken over only if its header equals this one byte for byte and bForce is
// off. Otherwise the old blocks are dropped and an empty index is written in the order of the
// list. A list of the same length under the same stamp therefore keeps the stored keys.
int CKeyedRecordFile::LoadIndex(RecordFileHeader* pHeader, const CPtrArray& stocks, BOOL bForce)
{
    if (m_pFile == NULL || pHeader == NULL)
        return 0;
    pHeader->lCount = (long)std::min<INT_PTR>(stocks.GetSize(), RECORD_FILE_MAX_ENTRIES);
    bool bReading = false;
    std::vector<BYTE> index;
    TRY
    {
        ULONGLONG ullLength = m_pFile->GetLength();
        if (ullLength > sizeof(RecordFileHeader))
        {
            RecordFileHeader stored = {RECORD_FILE_MAGIC, 0, RECORD_FILE_FIXED, 0};
            m_pFile->Seek(0, CFile::begin);
            m_pFile->Read(&stored, sizeof(stored));
            if (!bForce && CompareHeader(&stored, pHeader) == 0)
            {
                // The header read has left the file position at 16, so the index read below needs
                // no seek. Equal headers also mean that the stored count is within the cap.
                ULONGLONG ullIndexEnd = INDEX_START + (ULONGLONG)stored.lCount * sizeof(KeyIndexEntry);
                if (stored.lCount > 0 && ullIndexEnd <= ullLength)
                {
                    index.resize((size_t)stored.lCount * sizeof(KeyIndexEntry));
                    if (m_pFile->Read(index.data(), (UINT)index.size()) == index.size())
                        bReading = true;
                }
                if (!bReading)
                {
                    // The header promises an index that is not there: keep
                    // the bytes aside and build the file anew.
                    Fail(DATAFILE_TOO_SHORT, __LINE__,
                         m_bOwnsFile ? "index shorter than its header says, set aside"
                                     : "index shorter than its header says, emptied");
                    if (!m_bOwnsFile)
                        m_pFile->SetLength(0);
                    else
                    {
                        CString strPath = m_strPath;
                        Close();
                        SetDamagedFileAside(strPath);
                        // Open gives 0 for a fresh file because no index is loaded yet, so only a
                        // missing file object counts as failure.
                        if (!Open(strPath, FALSE) && m_pFile == NULL)
                            return 0;
                    }
                }
            }
            // A lent file cannot be closed and reopened by its path, so it is emptied through the
            // caller's own object.
            if (!bReading && m_pFile->GetLength() > 0 && !m_bOwnsFile)
                m_pFile->SetLength(0);
            else if (!bReading && m_pFile->GetLength() > 0)
            {
                // A new stamp or list: the file starts again.
                CString strPath = m_strPath;
                Close();
                m_pFile = new CFile;
                // Without modeNoTruncate this open empties the file.
                if (!m_pFile->Open(strPath, CFile::modeReadWrite | CFile::modeCreate | CFile::shareDenyNone |
                                                CFile::typeBinary))
                {
                    delete m_pFile;
                    m_pFile = NULL;
                    ResetIndex();
                    m_nError = DATAFILE_OPEN_FAILED;
                    return 0;
                }
            }
        }
        long lCount = pHeader->lCount;
        if (lCount <= 0)
            return 0;
        ResetIndex();
        const long lIndexEnd = INDEX_START + lCount * (long)sizeof(KeyIndexEntry);
        if (bReading)
        {
            // The length is taken again because the blocks are checked against the file as it is
            // now open.
            const ULONGLONG ullLength = m_pFile->GetLength();
            const KeyIndexEntry* pEntries = reinterpret_cast<const KeyIndexEntry*>(index.data());
            for (long i = 0; i < lCount; i++)
            {
                KeyEntryHead head;
                memcpy(&head, &pEntries[i].header.head, sizeof(head));
                AddToIndex(pEntries[i].key, EntryOffsetOf(i), head, lIndexEnd, ullLength);
            }
        }
        else
        {
            // The whole index in one write: header, then every entry with a
            // cleared head and inline area.
            index.assign((size_t)lIndexEnd, 0);
            memcpy(index.data(), pHeader, sizeof(RecordFileHeader));
            KeyIndexEntry* pEntries = reinterpret_cast<KeyIndexEntry*>(index.data() + INDEX_START);
            for (long i = 0; i < lCount; i++)
            {
                const StockEntry* pStock = static_cast<const StockEntry*>(stocks.GetAt(i));
                StockKey key = {};
                // A NULL list item keeps its place with an all-zero key, so that entry i still
                // belongs to list position i.
                if (pStock != NULL)
                    key = pStock->m_key;
                memcpy(&pEntries[i].key, &key, sizeof(key));
                KeyEntryHead head = {0, EntryOffsetOf(i), 0, 0};
                memcpy(&pEntries[i].header.head, &head, sizeof(head));
                // These entries have no block yet, so the index end can serve as the file length.
                AddToIndex(key, EntryOffsetOf(i), head, lIndexEnd, lIndexEnd);
            }
            m_pFile->Seek(0, CFile::begin);
            m_pFile->Write(index.data(), (UINT)index.size());
        }
        std::sort(m_blockStarts.begin(), m_blockStarts.end());
    }
    CATCH(CFileException, e)
    {
        // A half-built index is not kept: after a failure, lookups find nothing until LoadIndex
        // succeeds.
        ReportFileException(SOURCE_FILE, __LINE__, e);
        ResetIndex();
        m_nError = DATAFILE_IO_ERROR;
        return 0;
    }
    AND_CATCH(CMemoryException, e)
    {
        ReportMemoryException(SOURCE_FILE, __LINE__);
        ResetIndex();
        m_nError = DATAFILE_NO_MEMORY;
        return 0;
    }
    END_CATCH
    m_nError = DATAFILE_OK;
    OnIndexLoaded();
    return 1;
}

// The exact market word is tried first; only when it is unknown does the reduced market type
// decide, so a key with a different market word can still find the entry of its type. Returns -1
// for a NULL or unknown key.
int CKeyedRecordFile::FindEntryIndex(const StockKey* pKey) const
{
    if (pKey == NULL)
        return -1;
    auto it = m_byKey.find(PackKey(pKey->wMarketType, pKey->szCode));
    if (it != m_byKey.end())
        return it->second;
    it = m_byTable.find(PackKey(MarketTypeOf(pKey->wMarketType), pKey->szCode));
    if (it != m_byTable.end())
        return it->second;
    return -1;
}

// The pointer leads into m_entries and is void once the index is reset or loaded again. A damaged
// block cannot be told from it, as KeyEntry has no such mark.
const KeyEntry* CKeyedRecordFile::FindKeyEntry(const StockKey* pKey) const
{
    int i = FindEntryIndex(pKey);
    return i >= 0 ? &m_entries[i].entry : NULL;
}

// A block may grow up to the next block's start, or to the end of the file if it is the last. With
// starts at 1000 and 5000 and a file of 6000 bytes, the rooms are 4000 and 1000. No block or a
// damaged one gives 0.
long CKeyedRecordFile::RoomOf(const Entry& entry) const
{
    const long lOffset = entry.entry.lDataOffset;
    if (lOffset == 0 || entry.bDamaged || m_pFile == NULL)
        return 0;
    auto it = std::upper_bound(m_blockStarts.begin(), m_blockStarts.end(), lOffset);
    ULONGLONG ullEnd;
    if (it != m_blockStarts.end())
    {
        ullEnd = (ULONGLONG)*it;
    }
    else
    {
        // If the length cannot be read, the end stays 0 and so does the room, which makes
        // WriteKeyData refuse the rewrite.
        ullEnd = 0;
        TRY
        {
            ullEnd = m_pFile->GetLength();
        }
        CATCH(CFileException, e)
        {
        }
        END_CATCH
    }
    return ullEnd > (ULONGLONG)lOffset ? (long)(ullEnd - (ULONGLONG)lOffset) : 0;
}

long CKeyedRecordFile::GetBlockRoom(const StockKey* pKey) const
{
    int i = FindEntryIndex(pKey);
    return i >= 0 ? RoomOf(m_entries[i]) : 0;
}

// Writes just the 16 bytes of the head, leaving the inline area behind it alone. File exceptions
// pass through to the caller's handler.
BOOL CKeyedRecordFile::WriteEntryHead(const Entry& e)
{
    KeyEntryHead head = {0, e.entry.lEntryOffset, e.entry.lDataOffset, e.entry.lDataLength};
    m_pFile->Seek(e.entry.lEntryOffset, CFile::begin);
    m_pFile->Write(&head, sizeof(head));
    return TRUE;
}

// The first write of a key appends its block with nRoom bytes reserved; later writes ignore nRoom
// and must fit the room found by RoomOf. A rewrite of up to 432 bytes replaces the start of the
// block and keeps its length. A longer one stores only what lies past byte 432, so the caller
// writes the block head with a call of its own.
int CKeyedRecordFile::WriteKeyData(const StockKey* pKey, const void* pData, int nLength, int nRoom)
{
    if (m_pFile == NULL)
        return 0;
    int i = FindEntryIndex(pKey);
    if (i < 0 || pData == NULL || nLength <= 0)
    {
        m_nError = i < 0 ? DATAFILE_NOT_FOUND : DATAFILE_BAD_ARGUMENT;
        return 0;
    }
    Entry& e = m_entries[i];
    ULONGLONG ullOldLength = 0;
    // A damaged entry is treated like one without a block: it gets a new block at the end, and the
    // bytes at its old offset are not touched.
    bool bAppending = e.entry.lDataOffset == 0 || e.bDamaged;
    TRY
    {
        ullOldLength = m_pFile->GetLength();
        if (bAppending)
        {
            // The first write reserves the room; the data must fit it.
            if (nRoom < nLength)
                return Fail(DATAFILE_NO_ROOM, __LINE__, NULL);
            // Offsets are kept in a long, so the reserved end must not pass LONG_MAX.
            if (ullOldLength + (ULONGLONG)nRoom > (ULONGLONG)LONG_MAX)
                return Fail(DATAFILE_NO_ROOM, __LINE__, NULL);
            m_pFile->Seek(0, CFile::end);
            m_pFile->Write(pData, (UINT)nLength);
            // The reserved room has to exist as bytes in the file. Otherwise the next append would
            // start right behind the data, and this block could not grow.
            if (nRoom > nLength)
            {
                std::vector<BYTE> zeros((size_t)(nRoom - nLength), 0);
                m_pFile->Write(zeros.data(), (UINT)zeros.size());
            }
            // The entry in memory changes only after data, padding and head are written; if one of
            // these throws, it still says that there is no valid block.
            Entry placed = e;
            placed.entry.lDataOffset = (long)ullOldLength;
            placed.entry.lDataLength = nLength;
            placed.bDamaged = false;
            WriteEntryHead(placed);
            e = placed;
            m_blockStarts.insert(std::upper_bound(m_blockStarts.begin(), m_blockStarts.end(), e.entry.lDataOffset),
                                 e.entry.lDataOffset);
        }
        else
        {
            if (nLength > RoomOf(e))
                return Fail(DATAFILE_NO_ROOM, __LINE__, NULL);
            // The block reads as empty while its bytes are rewritten in
            // place: a write cut short leaves no mixture of old and new.
            Entry updated = e;
            // A rewrite of 1000 bytes sets the length to 1000 and writes bytes 432 to 999. One of
            // 432 bytes into a block of 2000 leaves the length at 2000.
            if (nLength > KEY_BLOCK_HEAD_SIZE)
                updated.entry.lDataLength = nLength;
            e.entry.lDataLength = 0;
            WriteEntryHead(e);
            if (nLength > KEY_BLOCK_HEAD_SIZE)
            {
                m_pFile->Seek(e.entry.lDataOffset + KEY_BLOCK_HEAD_SIZE, CFile::begin);
                m_pFile->Write(static_cast<const BYTE*>(pData) + KEY_BLOCK_HEAD_SIZE,
                               (UINT)(nLength - KEY_BLOCK_HEAD_SIZE));
            }
            else
            {
                m_pFile->Seek(e.entry.lDataOffset, CFile::begin);
                m_pFile->Write(pData, (UINT)nLength);
            }
            // The length (the new one past the block head) counts only once
            // the bytes are written.
            WriteEntryHead(updated);
            // If a write above throws, this is not reached and the length in memory stays 0, so
            // ReadKeyData answers DATAFILE_NOT_FOUND.
            e = updated;
        }
    }
    CATCH(CFileException, ex)
    {
        ReportFileException(SOURCE_FILE, __LINE__, ex);
        if (bAppending)
        {
            // Nothing of a block that was not placed stays in the file.
            TRY
            {
                m_pFile->SetLength(ullOldLength);
            }
            CATCH(CFileException, ex2)
            {
            }
            END_CATCH
        }
        m_nError = DATAFILE_IO_ERROR;
        return 0;
    }
    AND_CATCH(CMemoryException, ex)
    {
        ReportMemoryException(SOURCE_FILE, __LINE__);
        m_nError = DATAFILE_NO_MEMORY;
        return 0;
    }
    END_CATCH
    m_nError = DATAFILE_OK;
    return 1;
}

// Fills the caller's buffer with the block and, if asked, the first nHeaderLength bytes of the
// entry header: 16 give the head alone, 310 the inline area too. Returns pOut, or NULL with the
// buffer freed if reading fails after it was allocated.
CDiskBuffer* CKeyedRecordFile::ReadKeyData(const StockKey* pKey, CDiskBuffer* pOut, void* pHeader, int nHeaderLength)
{
    if (m_pFile == NULL || pOut == NULL)
        return NULL;
    int i = FindEntryIndex(pKey);
    if (i < 0)
    {
        m_nError = DATAFILE_NOT_FOUND;
        return NULL;
    }
    const Entry& e = m_entries[i];
    if (e.bDamaged)
    {
        Fail(DATAFILE_DAMAGED, __LINE__, "data block outside the file");
        return NULL;
    }
    if (e.entry.lDataOffset == 0 || e.entry.lDataLength <= 0)
    {
        m_nError = DATAFILE_NOT_FOUND;
        return NULL;
    }
    if (nHeaderLength < 0 || nHeaderLength > (int)sizeof(KeyEntryHeader) || (nHeaderLength > 0 && pHeader == NULL))
    {
        m_nError = DATAFILE_BAD_ARGUMENT;
        return NULL;
    }
    // The block was checked when the index was loaded, but the file is shared with other writers
    // and may have become shorter since, so its end is tested again.
    TRY
    {
        if ((ULONGLONG)e.entry.lDataOffset + (ULONGLONG)e.entry.lDataLength > m_pFile->GetLength())
        {
            Fail(DATAFILE_TOO_SHORT, __LINE__, "data block beyond the end of the file");
            return NULL;
        }
        if (pOut->Allocate(e.entry.lDataLength) == NULL)
        {
            m_nError = DATAFILE_NO_MEMORY;
            return NULL;
        }
        m_pFile->Seek(e.entry.lDataOffset, CFile::begin);
        if (m_pFile->Read(pOut->m_pData, (UINT)e.entry.lDataLength) != (UINT)e.entry.lDataLength)
        {
            pOut->Free();
            m_nError = DATAFILE_TOO_SHORT;
            return NULL;
        }
        if (nHeaderLength > 0)
        {
            m_pFile->Seek(e.entry.lEntryOffset, CFile::begin);
            if (m_pFile->Read(pHeader, (UINT)nHeaderLength) != (UINT)nHeaderLength)
            {
                pOut->Free();
                m_nError = DATAFILE_TOO_SHORT;
                return NULL;
            }
        }
    }
    CATCH(CFileException, ex)
    {
        ReportFileException(SOURCE_FILE, __LINE__, ex);
        pOut->Free();
        m_nError = DATAFILE_IO_ERROR;
        return NULL;
    }
    END_CATCH
    m_nError = DATAFILE_OK;
    return pOut;
}

// Changes part of the inline area in place; the head and the data block are not involved, so it
// also works for a key without a block.
int CKeyedRecordFile::WriteKeyBytes(const StockKey* pKey, const void* pData, int nOffset, int nLength)
{
    if (m_pFile == NULL)
        return 0;
    int i = FindEntryIndex(pKey);
    // Subtracting from the fixed size avoids a sum that could overflow. At offset 290 four bytes
    // still fit; for entry 0 they go to 24 + 16 + 290 = 330 and end at 334, where entry 1 begins.
    if (i < 0 || pData == NULL || nOffset < 0 || nLength <= 0 || nLength > KEY_INLINE_SIZE - nOffset)
    {
        m_nError = i < 0 ? DATAFILE_NOT_FOUND : DATAFILE_NO_ROOM;
        return 0;
    }
    TRY
    {
        m_pFile->Seek(m_entries[i].entry.lEntryOffset + (LONGLONG)sizeof(KeyEntryHead) + nOffset, CFile::begin);
        m_pFile->Write(pData, (UINT)nLength);
    }
    CATCH(CFileException, ex)
    {
        ReportFileException(SOURCE_FILE, __LINE__, ex);
        m_nError = DATAFILE_IO_ERROR;
        return 0;
    }
    END_CATCH
    m_nError = DATAFILE_OK;
    return 1;
}

// Reads from the head on, so the inline area starts at byte 16 of the buffer. The entry's place
// depends only on its position in the index, so this works without a block or with a damaged one.
int CKeyedRecordFile::ReadKeyHeader(const StockKey* pKey, void* pBuffer, int nLength)
{
    if (m_pFile == NULL)
        return 0;
    int i = FindEntryIndex(pKey);
    if (i < 0 || pBuffer == NULL || nLength <= 0 || nLength > (int)sizeof(KeyEntryHeader))
    {
        m_nError = i < 0 ? DATAFILE_NOT_FOUND : DATAFILE_BAD_ARGUMENT;
        return 0;
    }
    TRY
    {
        m_pFile->Seek(m_entries[i].entry.lEntryOffset, CFile::begin);
        if (m_pFile->Read(pBuffer, (UINT)nLength) != (UINT)nLength)
        {
            m_nError = DATAFILE_TOO_SHORT;
            return 0;
        }
    }
    CATCH(CFileException, ex)
    {
        ReportFileException(SOURCE_FILE, __LINE__, ex);
        m_nError = DATAFILE_IO_ERROR;
        return 0;
    }
    END_CATCH
    m_nError = DATAFILE_OK;
    return 1;
}

// Reads the index from the file and not from m_entries, so the inline areas come with it and
// LoadIndex need not have run. The result lies in m_pIndexBuffer and is valid until the next call
// or the end of this object. nCount stays 0 on failure.
const KeyIndexEntry* CKeyedRecordFile::ReadWholeIndex(int& nCount)
{
    nCount = 0;
    m_pIndexBuffer->Free();
    if (m_pFile == NULL)
        return NULL;
    TRY
    {
        ULONGLONG ullLength = m_pFile->GetLength();
        if (ullLength <= sizeof(RecordFileHeader))
        {
            m_nError = DATAFILE_TOO_SHORT;
            return NULL;
        }
        RecordFileHeader header;
        m_pFile->Seek(0, CFile::begin);
        if (m_pFile->Read(&header, sizeof(header)) != sizeof(header) || header.lMagic != RECORD_FILE_MAGIC ||
            header.lCount <= 0 || header.lCount > RECORD_FILE_MAX_ENTRIES)
        {
            // The cap on the count also bounds the byte size computed next: 10000 entries of 318
            // bytes are 3180000, well within an int.
            m_nError = DATAFILE_BAD_HEADER;
            return NULL;
        }
        int nBytes = header.lCount * (int)sizeof(KeyIndexEntry);
        if (INDEX_START + (ULONGLONG)nBytes > ullLength)
        {
            m_nError = DATAFILE_TOO_SHORT;
            return NULL;
        }
        if (m_pIndexBuffer->Allocate(nBytes) == NULL)
        {
            m_nError = DATAFILE_NO_MEMORY;
            return NULL;
        }
        if (m_pFile->Read(m_pIndexBuffer->m_pData, (UINT)nBytes) != (UINT)nBytes)
        {
            m_pIndexBuffer->Free();
            m_nError = DATAFILE_TOO_SHORT;
            return NULL;
        }
        nCount = header.lCount;
    }
    CATCH(CFileException, ex)
    {
        ReportFileException(SOURCE_FILE, __LINE__, ex);
        m_pIndexBuffer->Free();
        m_nError = DATAFILE_IO_ERROR;
        return NULL;
    }
    END_CATCH
    m_nError = DATAFILE_OK;
    return reinterpret_cast<const KeyIndexEntry*>(m_pIndexBuffer->m_pData);
}
