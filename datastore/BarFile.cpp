/*
 * Serves bar records from an open file handle or from the caller's memory block, whichever Open or
 * OpenMemory set; both end in TakeLength, which turns the byte length into the record count. The
 * Read overloads check a range against that count, fetch the records and zero their links. Close
 * resets all four members, so an error code has to be stored after it. Write is static and shares
 * no state with an open object.
 */
#include "datastore/BarFile.h"
#include "datastore/DataFiles.h"
#include "datastore/KLineRecordBuffer.h"
#include <algorithm>
#include <climits>
#include <cstring>
#include <new>
#include <vector>

namespace {

// The link of a bar is an in-memory value; whatever a file holds there
// means nothing.
void ClearLinks(KLineRecord* pRecords, int nCount)
{
    for (int i = 0; i < nCount; i++)
        pRecords[i].dwLink = 0;
}

} // namespace

CBarFile::CBarFile() : m_hFile(INVALID_HANDLE_VALUE), m_pMemory(NULL), m_nCount(0), m_nError(DATAFILE_NOT_OPEN)
{
}

CBarFile::~CBarFile()
{
    Close();
}

BOOL CBarFile::Open(LPCSTR lpszPath)
{
    Close();
    if (lpszPath == NULL || *lpszPath == '\0')
    {
        m_nError = DATAFILE_BAD_ARGUMENT;
        return FALSE;
    }
    // Sharing write and delete access lets others rewrite or replace the file while this handle is
    // open, which is why Read must cope with a file that became shorter.
    m_hFile = CreateFileA(lpszPath, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, NULL,
                          OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, NULL);
    if (m_hFile == INVALID_HANDLE_VALUE)
    {
        m_nError = DATAFILE_OPEN_FAILED;
        return FALSE;
    }
    LARGE_INTEGER size;
    if (!GetFileSizeEx(m_hFile, &size))
    {
        Close();
        m_nError = DATAFILE_IO_ERROR;
        return FALSE;
    }
    return TakeLength(size.QuadPart);
}

BOOL CBarFile::OpenMemory(const BYTE* pData, size_t nSize)
{
    Close();
    if (pData == NULL && nSize > 0)
    {
        m_nError = DATAFILE_BAD_ARGUMENT;
        return FALSE;
    }
    static const BYTE s_empty = 0;
    m_pMemory = pData != NULL ? pData : &s_empty;
    return TakeLength(nSize > (size_t)LLONG_MAX ? LLONG_MAX : (LONGLONG)nSize);
}

BOOL CBarFile::TakeLength(LONGLONG nLength)
{
    if (nLength <= 0)
    {
        Close();
        m_nError = DATAFILE_TOO_SHORT;
        return FALSE;
    }
    // With 40-byte records, 100 bytes leave a remainder of 20 and are refused, while 120 give a
    // count of 3. The INT_MAX limit keeps the count within an int.
    if (nLength % sizeof(KLineRecord) != 0 || nLength > (LONGLONG)INT_MAX)
    {
        Close();
        m_nError = DATAFILE_DAMAGED;
        return FALSE;
    }
    m_nCount = (int)(nLength / sizeof(KLineRecord));
    m_nError = DATAFILE_OK;
    return TRUE;
}

void CBarFile::Close()
{
    if (m_hFile != INVALID_HANDLE_VALUE)
        CloseHandle(m_hFile);
    m_hFile = INVALID_HANDLE_VALUE;
    m_pMemory = NULL;
    m_nCount = 0;
    m_nError = DATAFILE_NOT_OPEN;
}

BOOL CBarFile::Read(int nFirst, int nCount, KLineRecordBuffer& buffer)
{
    // Subtracting from m_nCount cannot overflow, as nFirst + nCount could. With 100 records,
    // nFirst 90 and nCount 11, 11 > 10 is refused.
    if (!IsOpen() || nFirst < 0 || nCount < 0 || nCount > m_nCount - nFirst)
    {
        buffer.SetCount(0);
        return FALSE;
    }
    if (!buffer.SetCount(nCount))
    {
        m_nError = DATAFILE_NO_MEMORY;
        return FALSE;
    }
    if (!Read(nFirst, nCount, buffer.GetData()))
    {
        // A failed read may have filled part of the buffer, so its count drops to 0 and no
        // half-read records are seen.
        buffer.SetCount(0);
        return FALSE;
    }
    return TRUE;
}

BOOL CBarFile::Read(int nFirst, int nCount, KLineRecord* pRecords)
{
    if (!IsOpen() || pRecords == NULL || nFirst < 0 || nCount < 0 || nCount > m_nCount - nFirst)
    {
        m_nError = !IsOpen() ? DATAFILE_NOT_OPEN : DATAFILE_BAD_ARGUMENT;
        return FALSE;
    }
    if (m_pMemory != NULL)
    {
        memcpy(pRecords, m_pMemory + (size_t)nFirst * sizeof(KLineRecord), (size_t)nCount * sizeof(KLineRecord));
        ClearLinks(pRecords, nCount);
        return TRUE;
    }
    LARGE_INTEGER pos;
    pos.QuadPart = (LONGLONG)nFirst * sizeof(KLineRecord);
    if (!SetFilePointerEx(m_hFile, pos, NULL, FILE_BEGIN))
    {
        m_nError = DATAFILE_IO_ERROR;
        return FALSE;
    }
    BYTE* p = reinterpret_cast<BYTE*>(pRecords);
    size_t nLeft = (size_t)nCount * sizeof(KLineRecord);
    while (nLeft > 0)
    {
        // Pieces of at most 64 MiB fit ReadFile's DWORD; 3,000,000 records (120,000,000 bytes)
        // take two reads, of 67,108,864 and 52,891,136 bytes.
        DWORD dwChunk = (DWORD)std::min<size_t>(nLeft, 1u << 26), dwRead = 0;
        if (!ReadFile(m_hFile, p, dwChunk, &dwRead, NULL) || dwRead != dwChunk)
        {
            m_nError = DATAFILE_TOO_SHORT;   // the file shrank under us
            return FALSE;
        }
        p += dwChunk;
        nLeft -= dwChunk;
    }
    ClearLinks(pRecords, nCount);
    return TRUE;
}

BOOL CBarFile::Write(LPCSTR lpszPath, const KLineRecord* pRecords, int nCount)
{
    if (nCount < 0 || (nCount > 0 && pRecords == NULL) || nCount > INT_MAX / (int)sizeof(KLineRecord))
        return FALSE;
    // Records whose links are all 0 already (a merge's) go out as they are.
    std::vector<KLineRecord> copy;
    // The caller's array is const, so nonzero links are cleared in a copy; pRecords then points
    // into that copy, which must live until the write below.
    if (std::any_of(pRecords, pRecords + nCount, [](const KLineRecord& r) { return r.dwLink != 0; }))
    {
        try
        {
            copy.assign(pRecords, pRecords + nCount);
        }
        catch (const std::bad_alloc&)
        {
            return FALSE;
        }
        for (KLineRecord& r : copy)
            r.dwLink = 0;
        pRecords = copy.data();
    }
    return WriteFileSafelyViaTempFolder(lpszPath, pRecords, nCount * (int)sizeof(KLineRecord));
}
