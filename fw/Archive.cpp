// CArchive: buffering, raw and text I/O, counts, and the object format.
//
// Object format (all little-endian):
//   0x0000                     NULL pointer
//   0xFFFF schema len name...  a class seen for the first time (CRuntimeClass::Store),
//                              followed by the object's own data
//   0x8000 | index             a class seen before, followed by the object's data
//   0x7FFF, 0x80000000 | index the same when the index is 0x7FFF or more
//   index                      an object already stored
//   0x7FFF, index (DWORD)      the same when the index is 0x7FFF or more
// Indexes count from 1 in the order classes and objects first appear; both
// share one index space.
#include "fw/Archive.h"
#include "fw/ArchiveException.h"
#include "fw/Exception.h"
#include "fw/Time.h"
#include "fw/TimeSpan.h"
#include "fw/OleDateTime.h"
#include <algorithm>
#include <string>

namespace {
// Moves bytes between a CFile and its callers through one buffer, and builds typed values, text
// lines and object graphs on top. m_lpBufCur walks towards m_lpBufMax; when it gets there, Flush
// empties the buffer or a read from the file refills it. WriteObject and ReadObject mirror each
// other: both number classes and objects in the same order, so a new entry's index is not written.
// A change to that order on one side has to be made on the other. Close writes what is pending,
// while Abort drops it and also frees the maps.
const WORD wNullTag = 0;
const WORD wNewClassTag = 0xFFFF;
const WORD wClassTag = 0x8000;
const DWORD dwBigClassTag = 0x80000000;
const WORD wBigObjectTag = 0x7FFF;
// The limit lies below dwBigClassTag, so that bit stays free to tell a class from an object in the
// long form.
const DWORD nMaxMapCount = 0x3FFFFFFE;
const int nBufSizeMin = 128;
}

// A caller's buffer is used only if it has at least nBufSizeMin bytes; otherwise the archive
// allocates its own and m_bUserBuf records who owns it.
CArchive::CArchive(CFile* pFile, UINT nMode, int nBufSize, void* lpBuf)
    : m_pDocument(NULL), m_nMode(nMode), m_bUserBuf(TRUE), m_nBufSize(nBufSize),
      m_pFile(pFile), m_lpBufCur(NULL), m_lpBufMax(NULL), m_lpBufStart((BYTE*)lpBuf),
      m_nObjectSchema((UINT)-1), m_nMapCount(0), m_pStoreMap(NULL), m_pLoadArray(NULL),
      m_pSchemaMap(NULL), m_nGrowSize(1024), m_nHashSize(2053)
{
    ASSERT(pFile != NULL);
    if (m_nBufSize < nBufSizeMin || m_lpBufStart == NULL)
    {
        // The minimum also protects StoreValue, which flushes once and then copies the value
        // without checking again that it fits.
        m_nBufSize = std::max(m_nBufSize, nBufSizeMin);
        m_lpBufStart = new BYTE[m_nBufSize];
        m_bUserBuf = FALSE;
    }
    // When storing, m_lpBufMax is the end of the room; when loading, FillBuffer and Read move it
    // to the end of the valid data.
    m_lpBufMax = m_lpBufStart + m_nBufSize;
    // Loading starts with an empty buffer, storing with an empty one to fill.
    m_lpBufCur = IsLoading() ? m_lpBufMax : m_lpBufStart;
    // Kept as a copy because exceptions still need the name after Close or Abort has set m_pFile
    // to NULL.
    m_strFileName = pFile->GetFilePath();
}

CArchive::~CArchive()
{
    if (m_pFile != NULL && !(m_nMode & bNoFlushOnDelete))
    {
        // A destructor cannot report a failed write; Close does.
        try
        {
            Close();
        }
        catch (CException* e)
        {
            e->Delete();
        }
    }
    // Needed after a successful Close too, since Close leaves the object maps allocated. After a
    // failed one it also releases the buffer.
    Abort();
}

// The cause names what the archive is, not what was tried: writing to a loading archive gives
// readOnly.
void CArchive::ThrowWrongDirection() const
{
    AfxThrowArchiveException(IsLoading() ? CArchiveException::readOnly
                                         : CArchiveException::writeOnly,
                             m_strFileName);
}

void CArchive::ThrowIfClosed() const
{
    if (m_pFile == NULL)
        AfxThrowArchiveException(CArchiveException::genericException, m_strFileName);
}

// A caller's buffer is only forgotten, not deleted. With all three pointers NULL there is neither
// data nor room, so the next typed read or write goes on to FillBuffer or Flush, where
// ThrowIfClosed stops it. Setting m_bUserBuf makes a second call harmless.
void CArchive::ReleaseBuffer()
{
    if (!m_bUserBuf)
        delete[] m_lpBufStart;
    m_lpBufStart = m_lpBufCur = m_lpBufMax = NULL;
    m_bUserBuf = TRUE;
}

void CArchive::Close()
{
    // Flush throws on a closed archive, so a repeated Close has to return before reaching it.
    if (m_pFile == NULL)
        return;
    // If this throws, the file pointer and buffer are still in place, and Abort in the destructor
    // releases them.
    Flush();
    m_pFile = NULL;
    ReleaseBuffer();
}

void CArchive::Abort()
{
    m_pFile = NULL;
    ReleaseBuffer();
    delete m_pStoreMap;
    m_pStoreMap = NULL;
    delete m_pLoadArray;
    m_pLoadArray = NULL;
    delete m_pSchemaMap;
    m_pSchemaMap = NULL;
}

// Afterwards the file position equals the archive's logical position in both directions, so the
// CFile can be used directly. When 4096 bytes were read ahead and 100 of them used, the file is
// moved back by 3996.
void CArchive::Flush()
{
    ThrowIfClosed();
    if (IsLoading())
    {
        // Give back what was read ahead but not used.
        if (m_lpBufMax != m_lpBufCur)
            m_pFile->Seek(-(LONGLONG)(m_lpBufMax - m_lpBufCur), CFile::current);
        m_lpBufCur = m_lpBufMax;
    }
    else
    {
        if (m_lpBufCur != m_lpBufStart)
            m_pFile->Write(m_lpBufStart, (UINT)(m_lpBufCur - m_lpBufStart));
        m_lpBufCur = m_lpBufStart;
    }
}

// Keeps the unread bytes and adds to them. With 3 bytes left and a DWORD wanted, LoadValue asks
// for 1 more: the 3 move to the front, the file is read in behind them, and the loop ends once at
// least 4 are there.
void CArchive::FillBuffer(UINT nAdditionalBytesNeeded)
{
    ThrowIfClosed();
    ASSERT(IsLoading());
    UINT nUnused = (UINT)(m_lpBufMax - m_lpBufCur);
    UINT nTotalNeeded = nAdditionalBytesNeeded + nUnused;
    // The unread and the requested bytes must fit in the buffer together, because the caller
    // copies them as one run.
    if (nTotalNeeded > (UINT)m_nBufSize)
        AfxThrowArchiveException(CArchiveException::genericException, m_strFileName);

    // The two ranges can overlap, so memcpy would not do.
    if (nUnused != 0 && m_lpBufCur != m_lpBufStart)
        memmove(m_lpBufStart, m_lpBufCur, nUnused);
    BYTE* lpTemp = m_lpBufStart + nUnused;
    UINT nLeft = (UINT)m_nBufSize - nUnused;
    UINT nBytes;
    do
    {
        // Asks for all the free room, not just the need, so that later small values come without
        // another file access. A short read is not yet the end; only 0 bytes is.
        nBytes = m_pFile->Read(lpTemp, nLeft);
        lpTemp += nBytes;
        nUnused += nBytes;
        nLeft -= nBytes;
    } while (nBytes > 0 && nLeft > 0 && nUnused < nTotalNeeded);

    // The pointers are set before the check below, so that whatever did arrive can still be read
    // after an endOfFile exception.
    m_lpBufCur = m_lpBufStart;
    m_lpBufMax = m_lpBufStart + nUnused;
    if (nUnused < nTotalNeeded)
        AfxThrowArchiveException(CArchiveException::endOfFile, m_strFileName);
}

// Works in three stages. With a 4096-byte buffer holding 100 unread bytes, a request for 10000
// takes those 100, reads 8192 directly into lpBuf, and gets the last 1708 through the buffer. End
// of file gives a smaller count rather than an exception, so callers that need the full amount
// must compare the result.
UINT CArchive::Read(void* lpBuf, UINT nMax)
{
    if (nMax == 0)
        return 0;
    if (!IsLoading())
        ThrowWrongDirection();
    ThrowIfClosed();

    BYTE* lpDest = (BYTE*)lpBuf;
    UINT nLeft = nMax;
    UINT nTemp = std::min(nLeft, (UINT)(m_lpBufMax - m_lpBufCur));
    memcpy(lpDest, m_lpBufCur, nTemp);
    m_lpBufCur += nTemp;
    lpDest += nTemp;
    nLeft -= nTemp;
    if (nLeft == 0)
        return nMax;

    // Whole buffer-sized blocks go straight to the caller.
    UINT nDirect = nLeft - nLeft % (UINT)m_nBufSize;
    // The buffer is used up by now, so going round it keeps the bytes in file order.
    while (nDirect > 0)
    {
        UINT nBytes = m_pFile->Read(lpDest, nDirect);
        if (nBytes == 0)
            return nMax - nLeft;
        lpDest += nBytes;
        nLeft -= nBytes;
        nDirect -= nBytes;
    }

    // The rest through the buffer; end of file here is a short read.
    while (nLeft > 0)
    {
        // Fills as much of the buffer as the file gives, so that what lies beyond the request
        // serves the next read.
        UINT nBytes = m_pFile->Read(m_lpBufStart, (UINT)m_nBufSize);
        m_lpBufCur = m_lpBufStart;
        m_lpBufMax = m_lpBufStart + nBytes;
        if (nBytes == 0)
            break;
        nTemp = std::min(nLeft, nBytes);
        memcpy(lpDest, m_lpBufCur, nTemp);
        m_lpBufCur += nTemp;
        lpDest += nTemp;
        nLeft -= nTemp;
    }
    return nMax - nLeft;
}

// With 4000 of 4096 bytes in use, writing 5000 first adds 96 and flushes, then sends 4096 straight
// to the file and leaves 808 in the buffer. A buffer that is filled exactly is not flushed until
// the next write.
void CArchive::Write(const void* lpBuf, UINT nMax)
{
    if (nMax == 0)
        return;
    if (!IsStoring())
        ThrowWrongDirection();
    ThrowIfClosed();

    const BYTE* lpSrc = (const BYTE*)lpBuf;
    UINT nTemp = std::min(nMax, (UINT)(m_lpBufMax - m_lpBufCur));
    memcpy(m_lpBufCur, lpSrc, nTemp);
    m_lpBufCur += nTemp;
    lpSrc += nTemp;
    nMax -= nTemp;
    if (nMax > 0)
    {
        // Buffered bytes must reach the file before the direct write below, or the data would come
        // out in the wrong order.
        Flush();
        // Whole buffer-sized blocks go straight to the file.
        nTemp = nMax - nMax % (UINT)m_nBufSize;
        if (nTemp > 0)
            m_pFile->Write(lpSrc, nTemp);
        lpSrc += nTemp;
        nMax -= nTemp;
        // What remains is less than one buffer, and Flush has just emptied it, so it fits.
        memcpy(m_lpBufCur, lpSrc, nMax);
        m_lpBufCur += nMax;
    }
}

// Neither a length nor a terminating zero is written; the reader can find the end only by a line
// break in the text.
void CArchive::WriteString(LPCTSTR lpsz)
{
    ASSERT(lpsz != NULL);
    Write(lpsz, (UINT)lstrlen(lpsz) * sizeof(TCHAR));
}

// The buffer needs room for the character limit plus one for the zero. A line that exactly fills
// the limit leaves its line break unread, so the next call returns an empty string. NULL means
// that the file ended before a single character was read; a last line without a line break is
// still returned.
LPTSTR CArchive::ReadString(LPTSTR lpsz, UINT nMax)
{
    if (lpsz == NULL)
        return NULL;
    if (!IsLoading())
        ThrowWrongDirection();
    // A "negative" nMax, as the framework allows, keeps the newline.
    BOOL bKeepNewline = (int)nMax < 0;
    // An nMax of (UINT)-80 gives a limit of 80 characters, with the newline counted among them.
    UINT nStop = bKeepNewline ? (UINT)-(int)nMax : nMax;

    UINT nRead = 0;
    BOOL bEnd = FALSE;
    while (nRead < nStop)
    {
        // FillBuffer reports the end of the file by throwing; FillForText turns that into FALSE,
        // because for text it is an ordinary way to finish.
        if (m_lpBufCur == m_lpBufMax && !FillForText())
        {
            bEnd = TRUE;
            break;
        }
        TCHAR ch = (TCHAR)*m_lpBufCur++;
        if (ch == '\r' || ch == '\n')
        {
            // "\r\n" ends a line as one; a lone "\r" ends it too.
            if (ch == '\r' && (m_lpBufCur != m_lpBufMax || FillForText()) && *m_lpBufCur == '\n')
                ++m_lpBufCur;
            if (bKeepNewline)
                lpsz[nRead++] = '\n';
            break;
        }
        lpsz[nRead++] = ch;
    }
    lpsz[nRead] = '\0';
    return (bEnd && nRead == 0) ? NULL : lpsz;
}

// Only endOfFile is absorbed here. Other archive errors are thrown on, and exceptions of other
// types are not caught at all.
BOOL CArchive::FillForText()
{
    try
    {
        FillBuffer(1);
    }
    catch (CArchiveException* e)
    {
        if (e->m_cause != CArchiveException::endOfFile)
            throw;
        e->Delete();
        return FALSE;
    }
    return TRUE;
}

// A line of 300 characters arrives as pieces of 128, 128 and 44. The text is gathered in strLine
// first, so rString is set just once. An empty line gives TRUE with an empty string, while the end
// of the file gives FALSE.
BOOL CArchive::ReadString(CString& rString)
{
    // Read piecewise until a piece stops short of its room: that piece met
    // the end of the line (or of the file). A full piece may end exactly at
    // the line's end: then the next piece comes back empty.
    const UINT nPiece = 128;
    TCHAR szPiece[nPiece + 1];
    std::string strLine;
    BOOL bAny = FALSE;
    for (;;)
    {
        LPTSTR lpszResult = ReadString(szPiece, nPiece);
        // After a full piece this can also be the end of the file; bAny is then TRUE already and
        // the line is returned.
        if (lpszResult == NULL)
            break;
        bAny = TRUE;
        UINT nLen = (UINT)lstrlen(szPiece);
        strLine.append(szPiece, nLen);
        if (nLen < nPiece)
            break;
    }
    LPTSTR lpszDest = rString.GetBufferSetLength((int)strLine.size());
    memcpy(lpszDest, strLine.data(), strLine.size());
    rString.ReleaseBuffer((int)strLine.size());
    return bAny;
}

DWORD_PTR CArchive::ReadCount()
{
    WORD wCount;
    *this >> wCount;
    if (wCount != 0xFFFF)
        return wCount;
    DWORD dwCount;
    *this >> dwCount;
    return dwCount;
}

// 0xFFFF itself has to take the long form, since as a WORD it is the marker: 65534 is stored in 2
// bytes, 65535 in 6.
void CArchive::WriteCount(DWORD_PTR dwCount)
{
    if (dwCount < 0xFFFF)
    {
        *this << (WORD)dwCount;
    }
    else
    {
        *this << (WORD)0xFFFF;
        *this << (DWORD)dwCount;
    }
}

void CArchive::SetStoreParams(UINT nHashSize, UINT nBlockSize)
{
    // The sizes are read when MapObject creates the map, so setting them later would change
    // nothing.
    ASSERT(IsStoring() && m_pStoreMap == NULL);
    m_nHashSize = nHashSize;
    m_nGrowSize = nBlockSize;
}

void CArchive::SetLoadParams(UINT nGrowBy)
{
    ASSERT(IsLoading() && m_pLoadArray == NULL);
    m_nGrowSize = nGrowBy;
}

void CArchive::CheckCount()
{
    if (m_nMapCount >= nMaxMapCount)
        AfxThrowArchiveException(CArchiveException::badIndex, m_strFileName);
}

// With NULL it only makes sure that the map exists, which is how the class and object methods use
// it. With an object it assigns the next index without writing or reading anything, so storing and
// loading code must both make the call at the same point.
void CArchive::MapObject(const CObject* pOb)
{
    if (IsStoring())
    {
        if (m_pStoreMap == NULL)
        {
            m_pStoreMap = new std::unordered_map<const void*, DWORD>();
            m_pStoreMap->reserve(m_nHashSize);
            m_nMapCount = 1;
        }
        if (pOb != NULL)
        {
            CheckCount();
            (*m_pStoreMap)[pOb] = m_nMapCount++;
        }
    }
    else
    {
        if (m_pLoadArray == NULL)
        {
            m_pLoadArray = new std::vector<LoadEntry>();
            m_pLoadArray->reserve(m_nGrowSize);
            // Fills place 0, the NULL index, so that an entry's index is also its position and the
            // array size matches m_nMapCount.
            m_pLoadArray->push_back(LoadEntry{NULL, loadNone});
            m_nMapCount = 1;
        }
        if (pOb != NULL)
        {
            CheckCount();
            m_pLoadArray->push_back(LoadEntry{(void*)pOb, loadObject});
            ++m_nMapCount;
        }
    }
}

void CArchive::WriteClass(const CRuntimeClass* pClassRef)
{
    ASSERT(pClassRef != NULL);
    if (!IsStoring())
        ThrowWrongDirection();
    // This schema value marks a class that cannot be serialized, so it is refused before anything
    // is written.
    if (pClassRef->m_wSchema == 0xFFFF)
    {
        TRACE("Cannot call WriteClass/WriteObject for %s.\n", pClassRef->m_lpszClassName);
        AfxThrowNotSupportedException();
    }
    MapObject(NULL);

    auto it = m_pStoreMap->find(pClassRef);
    if (it != m_pStoreMap->end())
    {
        DWORD nClassIndex = it->second;
        // The short form must stop below 0x7FFF, as 0x8000 | 0x7FFF would be 0xFFFF, the new-class
        // tag. Index 5 is written as 0x8005; index 0x7FFF as 0x7FFF followed by 0x80007FFF.
        if (nClassIndex < wBigObjectTag)
        {
            *this << (WORD)(wClassTag | nClassIndex);
        }
        else
        {
            *this << wBigObjectTag;
            *this << (dwBigClassTag | nClassIndex);
        }
    }
    else
    {
        *this << wNewClassTag;
        // The class gets its number after its record is written, just as ReadClass numbers it
        // after Load.
        pClassRef->Store(*this);
        CheckCount();
        (*m_pStoreMap)[pClassRef] = m_nMapCount++;
    }
}

// The first object of a first class makes the class 1 and the object 2; a second one of that class
// writes 0x8001 and becomes 3. Objects are recognized by address, so they must stay alive while
// the archive is storing: a new object at a freed address would be written as a reference to the
// old one.
void CArchive::WriteObject(const CObject* pOb)
{
    if (!IsStoring())
        ThrowWrongDirection();
    MapObject(NULL);

    if (pOb == NULL)
    {
        *this << wNullTag;
        return;
    }
    auto it = m_pStoreMap->find(pOb);
    if (it != m_pStoreMap->end())
    {
        DWORD nObIndex = it->second;
        // Index 0x7FFF would look like wBigObjectTag, so from there on the long form is used.
        if (nObIndex < wBigObjectTag)
        {
            *this << (WORD)nObIndex;
        }
        else
        {
            *this << wBigObjectTag;
            *this << nObIndex;
        }
        return;
    }

    // The class comes first, because it may take an index of its own ahead of the object's.
    WriteClass(pOb->GetRuntimeClass());
    // Entered before Serialize, so that an object reached again through its own members is written
    // as a reference and a cycle comes to an end.
    CheckCount();
    (*m_pStoreMap)[pOb] = m_nMapCount++;
    const_cast<CObject*>(pOb)->Serialize(*this);
}

// Reads one tag and returns the class that it introduces. If the tag is an object reference or
// NULL instead, the result is NULL, the index goes to *pObTag and *pSchema is left unset; a caller
// that passes no pObTag gets badIndex.
CRuntimeClass* CArchive::ReadClass(const CRuntimeClass* pClassRefRequested,
                                   UINT* pSchema, DWORD* pObTag)
{
    if (!IsLoading())
        ThrowWrongDirection();
    if (pClassRefRequested != NULL && pClassRefRequested->m_wSchema == 0xFFFF)
    {
        TRACE("Cannot call ReadClass/ReadObject for %s.\n",
              pClassRefRequested->m_lpszClassName);
        AfxThrowNotSupportedException();
    }
    MapObject(NULL);

    DWORD obTag;
    WORD wTag;
    *this >> wTag;
    // Both forms end up in the long layout, with the class bit on top: 0x8005 becomes 0x80000005
    // and 0x0005 stays 5.
    if (wTag == wBigObjectTag)
        *this >> obTag;
    else
        obTag = ((DWORD)(wTag & wClassTag) << 16) | (wTag & ~wClassTag);

    if (!(obTag & dwBigClassTag))
    {
        // An object reference where a class was expected.
        if (pObTag == NULL)
            AfxThrowArchiveException(CArchiveException::badIndex, m_strFileName);
        *pObTag = obTag;
        return NULL;
    }

    CRuntimeClass* pClassRef;
    UINT nSchema;
    // Tests wTag rather than obTag, because 0xFFFF expands to 0x80007FFF, which is also what the
    // long form of class index 0x7FFF reads as.
    if (wTag == wNewClassTag)
    {
        pClassRef = CRuntimeClass::Load(*this, &nSchema);
        if (pClassRef == NULL || pClassRef->m_wSchema == 0xFFFF)
            AfxThrowArchiveException(CArchiveException::badClass, m_strFileName);

        // A differing schema is accepted only from a class declared VERSIONABLE_SCHEMA, whose
        // Serialize can ask GetObjectSchema which layout it has to read.
        if ((pClassRef->m_wSchema & ~VERSIONABLE_SCHEMA) != nSchema)
        {
            if (!(pClassRef->m_wSchema & VERSIONABLE_SCHEMA))
                AfxThrowArchiveException(CArchiveException::badSchema, m_strFileName);
            // Remembered for the objects of this class that follow.
            if (m_pSchemaMap == NULL)
                m_pSchemaMap = new std::unordered_map<const CRuntimeClass*, UINT>();
            (*m_pSchemaMap)[pClassRef] = nSchema;
        }
        CheckCount();
        m_pLoadArray->push_back(LoadEntry{pClassRef, loadClass});
        ++m_nMapCount;
    }
    else
    {
        DWORD nClassIndex = obTag & ~dwBigClassTag;
        // The index comes from the file, so it must lie within the array and name a class; the
        // cast below relies on that.
        if (nClassIndex == 0 || nClassIndex >= m_pLoadArray->size() ||
            (*m_pLoadArray)[nClassIndex].kind != loadClass)
            AfxThrowArchiveException(CArchiveException::badIndex, m_strFileName);
        pClassRef = (CRuntimeClass*)(*m_pLoadArray)[nClassIndex].p;

        // The class's own schema holds unless the file's record differed, since only differing
        // ones are put in m_pSchemaMap.
        nSchema = pClassRef->m_wSchema & ~VERSIONABLE_SCHEMA;
        if (m_pSchemaMap != NULL)
        {
            auto it = m_pSchemaMap->find(pClassRef);
            if (it != m_pSchemaMap->end())
                nSchema = it->second;
        }
    }

    if (pClassRefRequested != NULL && !pClassRef->IsDerivedFrom(pClassRefRequested))
        AfxThrowArchiveException(CArchiveException::badClass, m_strFileName);

    // A caller without pSchema finds the number through GetObjectSchema instead.
    if (pSchema != NULL)
        *pSchema = nSchema;
    else
        m_nObjectSchema = nSchema;
    if (pObTag != NULL)
        *pObTag = obTag;
    return pClassRef;
}

void CArchive::SerializeClass(const CRuntimeClass* pClassRef)
{
    if (IsStoring())
        WriteClass(pClassRef);
    else
        ReadClass(pClassRef);
}

// Resolves a back reference. An index that names a class, or an object whose loading failed, is
// refused, because its kind is not loadObject.
CObject* CArchive::LoadedObject(DWORD nIndex, const CRuntimeClass* pClassRefRequested) const
{
    if (nIndex == wNullTag)
        return NULL;
    if (nIndex >= m_pLoadArray->size() || (*m_pLoadArray)[nIndex].kind != loadObject)
        AfxThrowArchiveException(CArchiveException::badIndex, m_strFileName);
    CObject* pOb = (CObject*)(*m_pLoadArray)[nIndex].p;
    if (pClassRefRequested != NULL && !pOb->IsKindOf(pClassRefRequested))
        AfxThrowArchiveException(CArchiveException::badClass, m_strFileName);
    return pOb;
}

// Returns a new object, or the existing pointer when the file holds a reference. One object can
// therefore be returned several times, and callers must not delete it once for each.
CObject* CArchive::ReadObject(const CRuntimeClass* pClassRefRequested)
{
    UINT nSchema;
    DWORD obTag;
    CRuntimeClass* pClassRef = ReadClass(pClassRefRequested, &nSchema, &obTag);
    if (pClassRef == NULL)
        return LoadedObject(obTag, pClassRefRequested);

    CObject* pOb = pClassRef->CreateObject();
    if (pOb == NULL)
        AfxThrowArchiveException(CArchiveException::badClass, m_strFileName);

    // Entered before its data, so that the data can refer back to it.
    size_t nIndex = m_pLoadArray->size();
    // Until the object is in the array nothing else refers to it, so a full map or a failed
    // allocation has to delete it here.
    try
    {
        CheckCount();
        m_pLoadArray->push_back(LoadEntry{pOb, loadObject});
        ++m_nMapCount;
    }
    catch (...)
    {
        delete pOb;
        throw;
    }

    // Serialize may read further objects, each with a schema of its own. Saving the value lets the
    // outer object still ask for its schema after an inner one has been loaded.
    UINT nSchemaSave = m_nObjectSchema;
    m_nObjectSchema = nSchema;
    try
    {
        pOb->Serialize(*this);
    }
    catch (...)
    {
        // The caller never sees a half-read object: it goes, and later
        // references to its index are refused.
        m_nObjectSchema = nSchemaSave;
        // The array is checked again because Serialize has access to the archive and could have
        // called Abort, which deletes it.
        if (m_pLoadArray != NULL && nIndex < m_pLoadArray->size())
            (*m_pLoadArray)[nIndex] = LoadEntry{NULL, loadNone};
        delete pOb;
        throw;
    }
    m_nObjectSchema = nSchemaSave;
    return pOb;
}

CArchive& AFXAPI operator<<(CArchive& ar, const CObject* pOb)
{
    ar.WriteObject(pOb);
    return ar;
}

CArchive& AFXAPI operator>>(CArchive& ar, CObject*& pOb)
{
    // NULL means no class check: an object of whatever class the file names is accepted, so the
    // caller has to verify the type if it matters.
    pOb = ar.ReadObject(NULL);
    return ar;
}

CArchive& AFXAPI operator>>(CArchive& ar, const CObject*& pOb)
{
    pOb = ar.ReadObject(NULL);
    return ar;
}

namespace {
// 254 is stored as FE and 300 as FF 2C 01. Length 0xFFFE already takes the DWORD form, because
// that WORD after 0xFF announces a wide string.
void WriteStringLength(CArchive& ar, UINT nLength)
{
    if (nLength < 255)
    {
        ar << (BYTE)nLength;
    }
    else if (nLength < 0xFFFE)
    {
        ar << (BYTE)0xFF;
        ar << (WORD)nLength;
    }
    else
    {
        ar << (BYTE)0xFF;
        ar << (WORD)0xFFFF;
        ar << (DWORD)nLength;
    }
}

// The length in characters; bWide is set by the wide-string marker.
UINT ReadStringLength(CArchive& ar, BOOL& bWide)
{
    bWide = FALSE;
    BYTE bLength;
    ar >> bLength;
    if (bLength < 0xFF)
        return bLength;
    WORD wLength;
    ar >> wLength;
    if (wLength == 0xFFFE)
    {
        // The real length follows the marker and starts again with a BYTE: FF FE FF 05 means five
        // wide characters.
        bWide = TRUE;
        ar >> bLength;
        if (bLength < 0xFF)
            return bLength;
        ar >> wLength;
    }
    if (wLength < 0xFFFF)
        return wLength;
    DWORD dwLength;
    ar >> dwLength;
    return dwLength;
}

// Reads nBytes, growing the buffer only as the data arrives, so that a
// hostile length fails with endOfFile rather than a huge allocation: the
// steps start at 4 KiB and double up to 1 MiB, so that a damaged length
// in a short file costs a few kilobytes, not a megabyte.
void ReadExactly(CArchive& ar, std::string& data, ULONGLONG nBytes)
{
    UINT nChunk = 1 << 12;
    data.clear();
    data.reserve((size_t)std::min<ULONGLONG>(nBytes, nChunk));
    while (nBytes > 0)
    {
        UINT nPart = (UINT)std::min<ULONGLONG>(nBytes, nChunk);
        size_t nOld = data.size();
        data.resize(nOld + nPart);
        if (ar.Read(&data[nOld], nPart) != nPart)
            AfxThrowArchiveException(CArchiveException::endOfFile, ar.m_strFileName);
        nBytes -= nPart;
        if (nChunk < (1u << 20))
            nChunk *= 2;
    }
}

void ReadRaw(CArchive& ar, void* p, UINT n)
{
    if (ar.Read(p, n) != n)
        AfxThrowArchiveException(CArchiveException::endOfFile, ar.m_strFileName);
}
}

CArchive& AFXAPI operator<<(CArchive& ar, const CString& str)
{
    UINT nLength = (UINT)str.GetLength();
    WriteStringLength(ar, nLength);
    // The stored length does the work of a terminator, so zeros inside the string survive.
    ar.Write((LPCTSTR)str, nLength * sizeof(TCHAR));
    return ar;
}

CArchive& AFXAPI operator>>(CArchive& ar, CString& str)
{
    BOOL bWide;
    UINT nLength = ReadStringLength(ar, bWide);
    if (!bWide)
    {
        // The common short case reads straight into the string.
        if (nLength <= 4096)
        {
            LPTSTR lpsz = str.GetBufferSetLength((int)nLength);
            UINT nRead = ar.Read(lpsz, nLength);
            // The length is set before the check, so that on a short file str holds just the
            // characters that arrived.
            str.ReleaseBuffer((int)nRead);
            if (nRead != nLength)
                AfxThrowArchiveException(CArchiveException::endOfFile, ar.m_strFileName);
            return ar;
        }
        std::string data;
        ReadExactly(ar, data, nLength);
        str.SetString(data.data(), (int)data.size());
        return ar;
    }

    std::string data;
    // The length is widened before it is multiplied; in 32 bits, 0x80000000 characters would come
    // out as 0 bytes.
    ReadExactly(ar, data, (ULONGLONG)nLength * sizeof(WCHAR));
    std::wstring wide(nLength, L'\0');
    if (nLength > 0)
        memcpy(&wide[0], data.data(), data.size());
    // The first call only measures. As the length is given explicitly, no terminating zero is
    // counted, and the empty string is left out because the function fails on a length of 0.
    int nAnsi = nLength == 0 ? 0
        : WideCharToMultiByte(CP_ACP, 0, wide.data(), (int)nLength, NULL, 0, NULL, NULL);
    std::string ansi(nAnsi, '\0');
    if (nAnsi > 0)
        WideCharToMultiByte(CP_ACP, 0, wide.data(), (int)nLength, &ansi[0], nAnsi, NULL, NULL);
    str.SetString(ansi.data(), nAnsi);
    return ar;
}

CArchive& AFXAPI operator<<(CArchive& ar, const CTime& time)
{
    // The cast selects the 64-bit overload, which fixes the stored size at 8 bytes.
    return ar << (LONGLONG)time.GetTime();
}

CArchive& AFXAPI operator>>(CArchive& ar, CTime& rtime)
{
    LONGLONG t;
    ar >> t;
    // Assigned only after the read has succeeded, so an exception leaves rtime as it was.
    rtime = CTime((__time64_t)t);
    return ar;
}

CArchive& AFXAPI operator<<(CArchive& ar, const CTimeSpan& timeSpan)
{
    return ar << (LONGLONG)timeSpan.GetTimeSpan();
}

CArchive& AFXAPI operator>>(CArchive& ar, CTimeSpan& rtimeSpan)
{
    LONGLONG t;
    ar >> t;
    rtimeSpan = CTimeSpan((__time64_t)t);
    return ar;
}

CArchive& AFXAPI operator<<(CArchive& ar, const COleDateTime& dateSrc)
{
    ar << (LONG)dateSrc.m_status;
    return ar << (double)dateSrc.m_dt;
}

CArchive& AFXAPI operator>>(CArchive& ar, COleDateTime& dateSrc)
{
    LONG nStatus;
    DATE dt;
    ar >> nStatus;
    ar >> dt;
    // Both parts are read into locals first, so a file that ends between them does not leave a new
    // status beside an old date.
    dateSrc.m_status = (COleDateTime::DateTimeStatus)nStatus;
    dateSrc.m_dt = dt;
    return ar;
}

CArchive& AFXAPI operator<<(CArchive& ar, SIZE size)
{
    ar.Write(&size, sizeof(SIZE));
    return ar;
}

CArchive& AFXAPI operator<<(CArchive& ar, POINT point)
{
    ar.Write(&point, sizeof(POINT));
    return ar;
}

CArchive& AFXAPI operator<<(CArchive& ar, const RECT& rect)
{
    ar.Write(&rect, sizeof(RECT));
    return ar;
}

CArchive& AFXAPI operator>>(CArchive& ar, SIZE& size)
{
    // Goes through ReadRaw because Read alone would accept a short file and leave part of the
    // structure unset.
    ReadRaw(ar, &size, sizeof(SIZE));
    return ar;
}

CArchive& AFXAPI operator>>(CArchive& ar, POINT& point)
{
    ReadRaw(ar, &point, sizeof(POINT));
    return ar;
}

CArchive& AFXAPI operator>>(CArchive& ar, RECT& rect)
{
    ReadRaw(ar, &rect, sizeof(RECT));
    return ar;
}
