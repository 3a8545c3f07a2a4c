/*
 * Keeps a security's records by trading day in one file, with a directory held in memory between
 * Load and Close. The constructor opens the file and fixes the expected layout, but ReadDay and
 * WriteDay refuse until Load has succeeded. WriteDay appends the records, updates and sorts the
 * directory, writes it over the old one and then may have the file rebuilt to drop unused space.
 * The ascending date order of the directory carries the rest: the last entry in use is the newest
 * day and entry 0 the oldest. Failures return 0 or FALSE, with a code in m_nError for most of
 * them.
 */
#include "datastore/DayHistoryFile.h"
#include "datastore/DataFiles.h"
#include "datastore/DiskBuffer.h"
#include "base/RecordSort.h"
#include <algorithm>
#include <time.h>

namespace {

const char SOURCE_FILE[] = ".\\HisDataBaseFile.cpp";
// In bytes: 65536 or less of unused space does not start a rebuild.
const ULONGLONG COMPACT_MIN_WASTE = 64 * 1024;

struct TypeLayout
{
    long lType;
    WORD wRecordSize;
    WORD wEntrySize;
    long lCapacity;
};

// These sizes fix where the day blocks may begin: a trend directory ends at 24 + 250 * 140 =
// 35024, a short one at 24 + 12 * 16 = 216. Load rejects a stored header that differs from its
// row, so changing a row makes existing files of that type unreadable.
const TypeLayout s_layouts[] = {
    {DAY_TYPE_TREND_EXTRA, 96, 16, 250},
    {DAY_TYPE_TREND, 20, 140, 250},
    {DAY_TYPE_TICKS, 24, 16, 250},
    {DAY_TYPE_ITEMS, 16, 16, 250},
    {DAY_TYPE_SHORT, 16, 16, 12},
};

// modeNoTruncate keeps the contents of an existing file although modeCreate is set, and
// shareDenyNone lets others have the file open at the same time.
const UINT OPEN_FLAGS = CFile::modeReadWrite | CFile::modeCreate | CFile::modeNoTruncate | CFile::shareDenyNone |
                        CFile::typeBinary;

} // namespace

BOOL CDayHistoryFile::GetTypeLayout(long lTypeCode, WORD& wRecordSize, WORD& wEntrySize, long& lCapacity)
{
    for (const TypeLayout& t : s_layouts)
        if (t.lType == lTypeCode)
        {
            wRecordSize = t.wRecordSize;
            wEntrySize = t.wEntrySize;
            lCapacity = t.lCapacity;
            return TRUE;
        }
    // The zero sizes are what Load tests to refuse an unknown type code.
    wRecordSize = wEntrySize = 0;
    lCapacity = 0;
    return FALSE;
}

// A failed open does not surface here: m_pFile stays NULL, GetError gives the code and Load
// returns 0.
CDayHistoryFile::CDayHistoryFile(LPCSTR lpszPath, long lTypeCode)
    : m_strPath(lpszPath != NULL ? lpszPath : ""), m_pFile(NULL), m_bOwnsFile(true), m_bLoaded(false),
      m_nError(DATAFILE_OK)
{
    SetLayout(lTypeCode);
    OpenFile();
}

CDayHistoryFile::CDayHistoryFile(CFile* pFile, long lTypeCode)
    : m_pFile(pFile), m_bOwnsFile(false), m_bLoaded(false), m_nError(DATAFILE_OK)
{
    SetLayout(lTypeCode);
    if (pFile != NULL)
        m_strPath = pFile->GetFilePath();
    else
        m_nError = DATAFILE_BAD_ARGUMENT;
}

void CDayHistoryFile::SetLayout(long lTypeCode)
{
    memset(&m_header, 0, sizeof(m_header));
    m_header.lType = lTypeCode;
    m_header.lStamp = (long)time(NULL);
    m_header.lVersion = DAY_FILE_VERSION;
    GetTypeLayout(lTypeCode, m_header.wRecordSize, m_header.wEntrySize, m_header.lCapacity);
}

CDayHistoryFile::~CDayHistoryFile()
{
    Close();
}

// Also called by Load and Compact to reopen the path after they have closed the file. On failure
// m_pFile is NULL again, which the other methods test.
BOOL CDayHistoryFile::OpenFile()
{
    if (!m_bOwnsFile)
        return m_pFile != NULL;
    if (m_strPath.IsEmpty())
    {
        m_nError = DATAFILE_BAD_ARGUMENT;
        return FALSE;
    }
    m_pFile = new CFile;
    if (!m_pFile->Open(m_strPath, OPEN_FLAGS))
    {
        delete m_pFile;
        m_pFile = NULL;
        m_nError = DATAFILE_OPEN_FAILED;
        return FALSE;
    }
    return TRUE;
}

void CDayHistoryFile::Close()
{
    // Dropping the pointer first keeps the block below from closing and deleting a file that
    // belongs to the caller.
    if (m_pFile != NULL && !m_bOwnsFile)
        m_pFile = NULL;   // the caller's
    if (m_pFile != NULL)
    {
        TRY
        {
            m_pFile->Close();
        }
        CATCH(CFileException, e)
        {
            // Abort closes the handle without throwing, so the object can still be deleted after a
            // failed Close. This matters because the destructor comes through here too.
            ReportDataError(SOURCE_FILE, __LINE__, "Close file fialed!");
            m_pFile->Abort();
        }
        END_CATCH
        delete m_pFile;
        m_pFile = NULL;
    }
    m_directory.clear();
    m_bLoaded = false;
}

// The result is 0 in each case, so callers can fail with a single return statement. With a NULL
// text only the code is kept and nothing is reported, as for a day that is not found.
int CDayHistoryFile::FailWith(int nError, int nLine, LPCSTR lpszWhat)
{
    m_nError = nError;
    if (lpszWhat != NULL)
    {
        CString strText;
        strText.Format("%s: %s (%s)", (LPCSTR)m_strPath, lpszWhat, DescribeDataFileError(nError));
        ReportDataError(SOURCE_FILE, nLine, strText);
    }
    return 0;
}

// The pointer leads into m_directory and is good only until the next WriteDay, Load or Close,
// which may sort, replace or clear the entries.
const DayEntry* CDayHistoryFile::GetEntry(int i) const
{
    if (!m_bLoaded || i < 0 || i >= m_header.lCount)
        return NULL;
    return EntryAt(i);
}

// The whole room of the block must lie between the directory and the end of the file, not just the
// records in use. A trend day at 35024 with room for 240 records needs a file of at least 35024 +
// 240 * 20 = 39824 bytes. The sum is made in 64 bits so that a damaged offset cannot wrap around
// and pass.
bool CDayHistoryFile::IsEntrySound(const DayEntry& e, ULONGLONG ullFileLength) const
{
    return IsDayKeyValid(e.lKey) && e.lDataOffset >= DirectoryEnd() && e.wCount > 0 && e.wRoom >= e.wCount &&
           (ULONGLONG)e.lDataOffset + (ULONGLONG)e.wRoom * m_header.wRecordSize <= ullFileLength;
}

// Writes the 24-byte header alone. Load accepts a file of exactly that length with a count of 0,
// and the first WriteDay adds the directory.
BOOL CDayHistoryFile::StartNewFile()
{
    m_header.lStamp = (long)time(NULL);
    m_header.lCount = 0;
    m_directory.assign((size_t)m_header.lCapacity * m_header.wEntrySize, 0);
    m_pFile->SetLength(0);
    m_pFile->Seek(0, CFile::begin);
    m_pFile->Write(&m_header, sizeof(m_header));
    return TRUE;
}

int CDayHistoryFile::Load()
{
    m_bLoaded = false;
    if (m_pFile == NULL)
        return FailWith(DATAFILE_NOT_OPEN, __LINE__, NULL);
    if (m_header.wRecordSize == 0 || m_header.wEntrySize == 0 || m_header.lCapacity <= 0)
        return FailWith(DATAFILE_BAD_ARGUMENT, __LINE__, NULL);
    TRY
    {
        const ULONGLONG ullLength = m_pFile->GetLength();
        const size_t nDirectory = (size_t)m_header.lCapacity * m_header.wEntrySize;
        bool bSound = false;
        if (ullLength >= sizeof(DayFileHeader))
        {
            // Read into a local so that m_header keeps the expected layout, both for the
            // comparison and for StartNewFile if the stored header is refused.
            DayFileHeader stored;
            m_pFile->Seek(0, CFile::begin);
            m_pFile->Read(&stored, sizeof(stored));
            bool bValid = stored.lCapacity >= stored.lCount && stored.lCount >= 0 && stored.wRecordSize != 0 &&
                          stored.wEntrySize != 0;
            bool bMatch = bValid && stored.lType == m_header.lType && stored.lVersion == m_header.lVersion &&
                          stored.wRecordSize == m_header.wRecordSize && stored.wEntrySize == m_header.wEntrySize &&
                          stored.lCapacity == m_header.lCapacity;
            if (bMatch && ullLength >= sizeof(DayFileHeader) + nDirectory)
            {
                m_directory.assign(nDirectory, 0);
                m_pFile->Read(m_directory.data(), (UINT)nDirectory);
                m_header = stored;
                bSound = true;
            }
            else if (bMatch && stored.lCount == 0 && ullLength == sizeof(DayFileHeader))
            {
                // A new file: the directory is written with the first day.
                m_directory.assign(nDirectory, 0);
                m_header = stored;
                bSound = true;
            }
        }
        if (!bSound)
        {
            // A file of length 0 was just created or is empty, so it is started without a report.
            if (ullLength > 0)
            {
                // Not a file of this kind, or cut short: keep its bytes aside
                // and begin a new one.
                FailWith(ullLength < sizeof(DayFileHeader) ? DATAFILE_TOO_SHORT : DATAFILE_BAD_HEADER, __LINE__,
                         m_bOwnsFile ? "set aside, a new file begun" : "a new file begun in its place");
                if (m_bOwnsFile)
                {
                    // The file is closed before it is set aside, and OpenFile then opens the path
                    // anew. If that fails, m_pFile is NULL and the error code is the one OpenFile
                    // stored.
                    m_pFile->Close();
                    delete m_pFile;
                    m_pFile = NULL;
                    SetDamagedFileAside(m_strPath);
                    if (!OpenFile())
                        return 0;
                }
            }
            StartNewFile();
        }
    }
    CATCH(CFileException, e)
    {
        ReportFileException(SOURCE_FILE, __LINE__, e);
        m_nError = DATAFILE_IO_ERROR;
        return 0;
    }
    AND_CATCH(CMemoryException, e)
    {
        ReportMemoryException(SOURCE_FILE, __LINE__);
        m_nError = DATAFILE_NO_MEMORY;
        return 0;
    }
    END_CATCH
    m_bLoaded = true;
    // Clears the code left by a refused header too, so after a successful Load only the report
    // tells that a new file was begun.
    m_nError = DATAFILE_OK;
    return 1;
}

int CDayHistoryFile::ReadDay(CDiskBuffer* pOut, void* pEntry, int nEntrySize, long lKey, int nStart, int nCount,
                             long lToday)
{
    if (m_pFile == NULL || !m_bLoaded)
        return FailWith(DATAFILE_NOT_OPEN, __LINE__, NULL);
    if ((pOut == NULL && pEntry == NULL) || m_header.lCount <= 0)
        return FailWith(m_header.lCount <= 0 ? DATAFILE_NOT_FOUND : DATAFILE_BAD_ARGUMENT, __LINE__, NULL);
    const int nInUse = m_header.lCount;
    int nIndex = -1;
    if (lKey < 0)
    {
        // The directory is sorted, so the last entry in use is the newest day. With 5 days stored
        // and today among them, key -1 gives lBack 1 and index 3. When the newest is older than
        // today, k becomes 0 and the index is 4, the newest day itself.
        const DayEntry* pLast = EntryAt(nInUse - 1);
        long k = lKey;
        if (pLast->lKey < lToday)
            k += 1;     // today is not stored yet
        long lBack = k < 0 ? -k : k;
        bool bUsable = pLast->lDataOffset > 0 && pLast->wCount > 0 && pLast->wRoom >= pLast->wCount;
        if (bUsable && lBack <= nInUse && nInUse - 1 - lBack >= 0)
            nIndex = (int)(nInUse - 1 - lBack);
    }
    else
    {
        if (lKey == 0)
            lKey = lToday;
        for (int i = 0; i < nInUse; i++)
            if (EntryAt(i)->lKey == lKey)
            {
                nIndex = i;
                break;
            }
    }
    // Also catches key 0 with no known trading date: it may match an entry whose key is 0, but
    // such a key is not valid.
    if (nIndex < 0 || !IsDayKeyValid(EntryAt(nIndex)->lKey))
        return FailWith(DATAFILE_NOT_FOUND, __LINE__, NULL);

    DayEntry entry;
    memcpy(&entry, EntryAt(nIndex), sizeof(entry));
    // The entry is handed out before the records are read, so pEntry may be filled even though the
    // call then returns 0. No more than the file's entry size is copied, and the rest of a larger
    // caller's buffer is left untouched.
    if (pEntry != NULL && nEntrySize > 0)
        memcpy(pEntry, EntryAt(nIndex), (size_t)std::min<int>(nEntrySize, m_header.wEntrySize));
    if (pOut == NULL)
    {
        m_nError = DATAFILE_OK;
        return 1;
    }
    pOut->Free();
    // Only -1 asks for the whole day; any other negative start counts as 0, which means the
    // records up to the newest.
    if (nStart == -1)
    {
        nStart = 0;
        nCount = entry.wCount;
    }
    if (nStart < 0)
        nStart = 0;
    nCount = std::min<int>(nCount, entry.wCount);
    if (nCount <= 0)
        return FailWith(DATAFILE_NOT_FOUND, __LINE__, NULL);
    // Records are stored oldest first, so the start is counted back from the end. For 240 records,
    // nStart 10 and nCount 50, lSkip is 240 - 10 - 50 = 180, and records 180 to 229 are read,
    // leaving out the newest 10. The entry is checked against the current file length first, so
    // one bad block fails this day and not the others.
    TRY
    {
        const ULONGLONG ullLength = m_pFile->GetLength();
        if (!IsEntrySound(entry, ullLength))
            return FailWith(DATAFILE_DAMAGED, __LINE__, "day block outside the file");
        long lSkip = std::max<long>(0, (long)entry.wCount - nStart - nCount);
        long lPos = entry.lDataOffset + lSkip * m_header.wRecordSize;
        int nBytes = nCount * m_header.wRecordSize;
        if (pOut->Allocate(nBytes) == NULL)
            return FailWith(DATAFILE_NO_MEMORY, __LINE__, NULL);
        m_pFile->Seek(lPos, CFile::begin);
        if (m_pFile->Read(pOut->m_pData, (UINT)nBytes) != (UINT)nBytes)
        {
            // A partly filled buffer is released, so the caller does not take the zero bytes at
            // its end for records.
            pOut->Free();
            return FailWith(DATAFILE_TOO_SHORT, __LINE__, "day block cut short");
        }
    }
    CATCH(CFileException, e)
    {
        ReportFileException(SOURCE_FILE, __LINE__, e);
        pOut->Free();
        m_nError = DATAFILE_IO_ERROR;
        return 0;
    }
    END_CATCH
    m_nError = DATAFILE_OK;
    return 1;
}

void CDayHistoryFile::SortDirectory()
{
    if (m_header.lCount < 2)
        return;
    // Sorts just the entries in use; the free ones after lCount have key 0 and would otherwise
    // move to the front. Unsigned order suits the dates because WriteDay accepts positive keys
    // only. Entry pointers and indexes taken before the sort may refer to another day afterwards.
    SortRecordParam param;
    param.pData = m_directory.data();
    param.nRecordSize = (short)m_header.wEntrySize;
    param.nKeyOffset = (short)offsetof(DayEntry, lKey);
    param.nKeyKind = RECORD_KEY_UINT32;
    param.lFirst = 0;
    param.lLast = m_header.lCount - 1;
    SortRecordsAscending(&param);
}

BOOL CDayHistoryFile::WriteDirectory()
{
    // Header and full directory go out in one write from the start of the file. The length is the
    // same however many days are in use, so the day blocks behind it are not reached.
    std::vector<BYTE> block(sizeof(DayFileHeader) + m_directory.size());
    memcpy(block.data(), &m_header, sizeof(DayFileHeader));
    memcpy(block.data() + sizeof(DayFileHeader), m_directory.data(), m_directory.size());
    m_pFile->Seek(0, CFile::begin);
    m_pFile->Write(block.data(), (UINT)block.size());
    return TRUE;
}

int CDayHistoryFile::WriteDay(const void* pRecords, int nCount, const void* pTemplate, int nTemplateSize, long lKey)
{
    if (m_pFile == NULL || !m_bLoaded)
        return FailWith(DATAFILE_NOT_OPEN, __LINE__, NULL);
    // The upper limit comes from the 16-bit wCount and wRoom of the entry, which could not hold
    // 65536.
    if (pRecords == NULL || nCount < 1 || nCount > 0xFFFF || !IsDayKeyValid(lKey) ||
        (pTemplate != NULL && nTemplateSize < 0))
        return FailWith(DATAFILE_BAD_ARGUMENT, __LINE__, NULL);

    int nIndex = -1;
    for (int i = 0; i < m_header.lCount; i++)
        if (EntryAt(i)->lKey == lKey)
        {
            nIndex = i;
            break;
        }
    bool bNewEntry = false;
    if (nIndex < 0)
    {
        // A new day: the next free entry, or the oldest day's in a full file.
        nIndex = m_header.lCount < m_header.lCapacity ? m_header.lCount : 0;
        bNewEntry = true;
    }

    // The entries and the count change in memory before the directory is written, so a failed
    // write needs these copies to go back to.
    const std::vector<BYTE> savedDirectory = m_directory;
    const DayFileHeader savedHeader = m_header;
    ULONGLONG ullOldLength = 0;
    // In a new trend file of 24 bytes the offset is max(24, 35024) = 35024, which keeps the
    // directory's place free; 240 records then end at 39824. The 2 GB limit follows from
    // lDataOffset being a signed 32-bit value. Date, offset and counts are set after the template
    // is copied, so the template cannot override them. Without a template a replaced day keeps the
    // other bytes of its entry, while a new day starts from zeros.
    TRY
    {
        ullOldLength = m_pFile->GetLength();
        const ULONGLONG ullOffset = std::max<ULONGLONG>(ullOldLength, (ULONGLONG)DirectoryEnd());
        const ULONGLONG ullBytes = (ULONGLONG)nCount * m_header.wRecordSize;
        if (ullOffset + ullBytes > (ULONGLONG)LONG_MAX)
            return FailWith(DATAFILE_NO_ROOM, __LINE__, "file would exceed 2 GB");
        // The records first, in fresh space: no stored day is touched.
        m_pFile->Seek((LONGLONG)ullOffset, CFile::begin);
        m_pFile->Write(pRecords, (UINT)ullBytes);

        DayEntry* pEntry = EntryAt(nIndex);
        if (pTemplate != NULL)
        {
            memset(pEntry, 0, m_header.wEntrySize);
            memcpy(pEntry, pTemplate, (size_t)std::min<int>(nTemplateSize, m_header.wEntrySize));
        }
        else if (bNewEntry)
        {
            memset(pEntry, 0, m_header.wEntrySize);
        }
        pEntry->lKey = lKey;
        pEntry->lDataOffset = (long)ullOffset;
        pEntry->wCount = (WORD)nCount;
        pEntry->wRoom = (WORD)nCount;
        if (bNewEntry && m_header.lCount < m_header.lCapacity)
            m_header.lCount++;
        SortDirectory();
        // Then the directory: the new day counts from here on.
        WriteDirectory();
    }
    CATCH(CFileException, e)
    {
        ReportFileException(SOURCE_FILE, __LINE__, e);
        m_directory = savedDirectory;
        m_header = savedHeader;
        TRY
        {
            if (m_pFile->GetLength() > ullOldLength)
                m_pFile->SetLength(ullOldLength);
        }
        // An error while trimming is ignored, since the write has already failed and the call
        // returns 0 either way.
        CATCH(CFileException, e2)
        {
        }
        END_CATCH
        m_nError = DATAFILE_IO_ERROR;
        return 0;
    }
    AND_CATCH(CMemoryException, e)
    {
        ReportMemoryException(SOURCE_FILE, __LINE__);
        m_directory = savedDirectory;
        m_header = savedHeader;
        m_nError = DATAFILE_NO_MEMORY;
        return 0;
    }
    END_CATCH
    m_nError = DATAFILE_OK;
    // The day is stored by now, so the outcome of the rebuild does not change the result.
    CompactIfWasteful();
    return 1;
}

void CDayHistoryFile::CompactIfWasteful()
{
    if (!m_bOwnsFile)
        return;   // a file of the caller's has no other name to be rebuilt under
    ULONGLONG ullLength = 0;
    TRY
    {
        ullLength = m_pFile->GetLength();
    }
    CATCH(CFileException, e)
    {
        return;
    }
    END_CATCH
    ULONGLONG ullLive = 0;
    for (int i = 0; i < m_header.lCount; i++)
        if (IsEntrySound(*EntryAt(i), ullLength))
            ullLive += (ULONGLONG)EntryAt(i)->wRoom * m_header.wRecordSize;
    ULONGLONG ullUsed = (ULONGLONG)DirectoryEnd() + ullLive;
    ULONGLONG ullWaste = ullLength > ullUsed ? ullLength - ullUsed : 0;
    // Waste must also exceed the live data, so a rebuild copies less than it frees. With a
    // directory end of 35024 and 100000 live bytes, a length of 230000 leaves 94976 wasted and
    // nothing happens; at 250000 the waste is 114976 and the file is rebuilt.
    if (ullWaste > COMPACT_MIN_WASTE && ullWaste > ullLive)
        Compact();
}

BOOL CDayHistoryFile::Compact()
{
    // The temporary name lies in the same folder, so the finished file can take the old one's
    // place by a rename. The changes go into copies of directory and header, because m_directory
    // and m_header must match the old file until the swap succeeds.
    CString strTemp = m_strPath + ".new~";
    std::vector<BYTE> directory = m_directory;
    DayFileHeader header = m_header;
    bool bWritten = false;
    CFile temp;
    if (!temp.Open(strTemp, CFile::modeCreate | CFile::modeWrite | CFile::shareExclusive | CFile::typeBinary))
        return FALSE;
    // The blocks are copied first, behind space kept for the directory, because the new offsets
    // and the number of kept days are known only after the loop.
    TRY
    {
        const ULONGLONG ullLength = m_pFile->GetLength();
        // Days whose block is not in the file are dropped: they hold nothing.
        int nKept = 0;
        long lOffset = DirectoryEnd();
        temp.SetLength((ULONGLONG)lOffset);
        temp.Seek(lOffset, CFile::begin);
        std::vector<BYTE> block;
        for (int i = 0; i < header.lCount; i++)
        {
            DayEntry e;
            memcpy(&e, &m_directory[(size_t)i * header.wEntrySize], sizeof(e));
            if (!IsEntrySound(e, ullLength))
                continue;
            // Sized by wCount and not by wRoom, so unused room is dropped and wRoom is lowered to
            // match.
            block.resize((size_t)e.wCount * header.wRecordSize);
            m_pFile->Seek(e.lDataOffset, CFile::begin);
            // A short read counts as an error and gives up the rebuild, rather than storing a
            // block with missing records.
            if (m_pFile->Read(block.data(), (UINT)block.size()) != block.size())
                AfxThrowFileException(CFileException::endOfFile, -1, m_strPath);
            temp.Write(block.data(), (UINT)block.size());
            // Kept entries move up to close the gaps of dropped ones and stay in date order. They
            // are taken from m_directory, which the loop does not change.
            BYTE* pNew = &directory[(size_t)nKept * header.wEntrySize];
            memmove(pNew, &m_directory[(size_t)i * header.wEntrySize], header.wEntrySize);
            DayEntry* pNewEntry = reinterpret_cast<DayEntry*>(pNew);
            pNewEntry->lDataOffset = lOffset;
            pNewEntry->wRoom = pNewEntry->wCount;
            lOffset += (long)block.size();
            nKept++;
        }
        std::fill(directory.begin() + (size_t)nKept * header.wEntrySize, directory.end(), 0);
        header.lCount = nKept;
        temp.Seek(0, CFile::begin);
        temp.Write(&header, sizeof(header));
        temp.Write(directory.data(), (UINT)directory.size());
        temp.Flush();
        temp.Close();
        bWritten = true;
    }
    CATCH(CFileException, e)
    {
        temp.Abort();
    }
    AND_CATCH(CMemoryException, e)
    {
        temp.Abort();
    }
    END_CATCH
    if (!bWritten)
    {
        DeleteFileA(strTemp);
        return FALSE;
    }
    // The rebuilt file takes the old one's place; when another user holds
    // the old file open it stays as it is (still whole) until a later try.
    m_pFile->Abort();
    delete m_pFile;
    m_pFile = NULL;
    // The old file had to be closed first, since this object's own open handle could block the
    // replacement.
    BOOL bReplaced = MoveFileExA(strTemp, m_strPath, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
    if (!bReplaced)
        DeleteFileA(strTemp);
    // Reopens whichever file now has the name, the rebuilt or the old one. If that fails,
    // m_bLoaded is cleared and further reads and writes are refused until the day file is opened
    // again through a new object.
    if (!OpenFile())
    {
        m_bLoaded = false;
        return FALSE;
    }
    // The new offsets fit the rebuilt file only, so they are taken over just when it is in place.
    if (bReplaced)
    {
        m_directory.swap(directory);
        m_header = header;
    }
    return bReplaced;
}
