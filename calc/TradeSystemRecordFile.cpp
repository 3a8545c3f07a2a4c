/*
 * Keeps fixed-size records behind a short header in one file. Open has to succeed first; it checks
 * the header and puts the read position at the first record. Store, ReadNext and Reload seek for
 * themselves, so a call to one does not disturb the next. Store does not raise the header's count,
 * which is left to UpdateCount, and ReadNext goes by the file's length, not by that count.
 */
#include "calc/TradeSystemRecordFile.h"
#include "fw/FileException.h"
#include <string.h>

int TradeSystemRecordFile::Open(LPCSTR lpszPath, BOOL bCreate)
{
    Close();
    try
    {
        // Other openers may read the file meanwhile but not write to it.
        UINT nFlags = CFile::modeReadWrite | CFile::typeBinary | CFile::shareDenyWrite;
        if (bCreate)
            nFlags |= CFile::modeCreate;
        if (!m_file.Open(lpszPath, nFlags))
            return 0;
        // Set before the header is touched, so that Close on a failure below really closes the
        // file.
        m_bOpen = true;
        if (bCreate)
        {
            const long header[3] = {MAGIC, 0, 0};
            m_file.Write(header, sizeof(header));
        }
        long header[3] = {0, 0, 0};
        m_file.SeekToBegin();
        if (m_file.Read(header, sizeof(header)) != sizeof(header) || header[0] != MAGIC)
        {
            Close();
            return 0;
        }
        m_nNext = HEADER_SIZE;
        return 1;
    }
    catch (CException* e)
    {
        e->Delete();
        Close();
        return 0;
    }
}

void TradeSystemRecordFile::Close()
{
    if (m_bOpen)
    {
        try
        {
            m_file.Close();
        }
        catch (CException* e)
        {
            e->Delete();
        }
    }
    m_bOpen = false;
}

long TradeSystemRecordFile::GetCount()
{
    if (!m_bOpen)
        return -1;
    try
    {
        long header[3] = {0, 0, 0};
        m_file.SeekToBegin();
        if (m_file.Read(header, sizeof(header)) != sizeof(header))
            return -1;
        return header[2];
    }
    catch (CException* e)
    {
        e->Delete();
        return -1;
    }
}

int TradeSystemRecordFile::UpdateCount(int nDelta)
{
    const long lCount = GetCount();
    if (lCount < 0)
        return 0;
    try
    {
        const long lNew = lCount + nDelta;
        // Byte 8 is the third header number, the one GetCount returns.
        m_file.Seek(8, CFile::begin);
        m_file.Write(&lNew, sizeof(lNew));
        return 1;
    }
    catch (CException* e)
    {
        e->Delete();
        return 0;
    }
}

// Record starts are 12, 188, 364 and so on. bInside also asks that the whole record fits: in a
// file of 188 bytes 12 passes, while 188 passes only without it.
bool TradeSystemRecordFile::IsRecordOffset(ULONGLONG nOffset, bool bInside)
{
    if (nOffset < HEADER_SIZE || (nOffset - HEADER_SIZE) % sizeof(TradeSystemRecord) != 0)
        return false;
    return !bInside || nOffset + sizeof(TradeSystemRecord) <= m_file.GetLength();
}

int TradeSystemRecordFile::Store(TradeSystemRecord& record)
{
    if (!m_bOpen)
        return 0;
    try
    {
        // The first record of a new file lands at 12, where the header ends. A negative offset
        // turns into a number above 0x7FFFFFFF and is refused.
        const ULONGLONG nOffset =
            record.lOffset == 0 ? m_file.GetLength() : (ULONGLONG)(unsigned long)record.lOffset;
        // A new record goes after the last whole one, a stored one where it is.
        if (!IsRecordOffset(nOffset, false) || nOffset > m_file.GetLength() || nOffset > 0x7FFFFFFF)
            return 0;
        record.lOffset = (long)nOffset;
        m_file.Seek(record.lOffset, CFile::begin);
        m_file.Write(&record, sizeof(record));
        return 1;
    }
    catch (CException* e)
    {
        e->Delete();
        return 0;
    }
}

int TradeSystemRecordFile::ReadNext(TradeSystemRecord& record)
{
    if (!m_bOpen)
        return 0;
    try
    {
        if (!IsRecordOffset(m_nNext, true))
            return 0;
        m_file.Seek((LONGLONG)m_nNext, CFile::begin);
        if (m_file.Read(&record, sizeof(record)) != sizeof(record))
            return 0;
        m_nNext += sizeof(record);
        return 1;
    }
    catch (CException* e)
    {
        e->Delete();
        return 0;
    }
}

int TradeSystemRecordFile::Reload(TradeSystemRecord& record)
{
    if (!m_bOpen || !IsRecordOffset((ULONGLONG)(unsigned long)record.lOffset, true))
        return 0;
    try
    {
        TradeSystemRecord read;
        m_file.Seek(record.lOffset, CFile::begin);
        if (m_file.Read(&read, sizeof(read)) != sizeof(read))
            return 0;
        // Reading into a local first keeps the caller's record as it was when the read fails.
        record = read;
        return 1;
    }
    catch (CException* e)
    {
        e->Delete();
        return 0;
    }
}
