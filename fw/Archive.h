// CArchive: the framework's buffered binary stream over a CFile, with the
// persistent object format (class records, object back-references, schemas).
// Values are stored little-endian, as raw bytes.
#pragma once
#include "fw/FwDefs.h"
#include "fw/Object.h"
#include "fw/String.h"
#include "fw/File.h"
#include <vector>
#include <unordered_map>

class CDocument;
class CTime;
class CTimeSpan;
class COleDateTime;

class CArchive
{
public:
    enum Mode { store = 0, load = 1, bNoFlushOnDelete = 2, bNoByteSwap = 4 };

    CArchive(CFile* pFile, UINT nMode, int nBufSize = 4096, void* lpBuf = NULL);
    ~CArchive();

    BOOL IsLoading() const { return (m_nMode & load) != 0; }
    BOOL IsStoring() const { return (m_nMode & load) == 0; }
    BOOL IsByteSwapping() const { return FALSE; }
    BOOL IsBufferEmpty() const { return m_lpBufCur == m_lpBufMax; }
    CFile* GetFile() const { return m_pFile; }

    // The schema of the object being loaded; reading it resets it to -1.
    UINT GetObjectSchema()
    {
        UINT nResult = m_nObjectSchema;
        m_nObjectSchema = (UINT)-1;
        return nResult;
    }
    void SetObjectSchema(UINT nSchema) { m_nObjectSchema = nSchema; }

    CDocument* m_pDocument;

    // Raw bytes through the buffer. Read returns the count actually read.
    UINT Read(void* lpBuf, UINT nMax);
    void Write(const void* lpBuf, UINT nMax);
    void Flush();
    void Close();
    void Abort();

    // Text lines. WriteString writes the text as it is (no newline added);
    // ReadString stops at "\n", "\r\n" or "\r" and drops it. The buffer form
    // stores at most nMax characters plus the terminating zero and returns
    // NULL at end of file; the CString form returns FALSE at end of file.
    void WriteString(LPCTSTR lpsz);
    LPTSTR ReadString(LPTSTR lpsz, UINT nMax);
    BOOL ReadString(CString& rString);

    // Objects and classes.
    CObject* ReadObject(const CRuntimeClass* pClass);
    void WriteObject(const CObject* pOb);
    void MapObject(const CObject* pOb);
    void WriteClass(const CRuntimeClass* pClassRef);
    CRuntimeClass* ReadClass(const CRuntimeClass* pClassRefRequested = NULL,
                             UINT* pSchema = NULL, DWORD* pObTag = NULL);
    void SerializeClass(const CRuntimeClass* pClassRef);

    // Sizing of the object maps; call before the first object.
    void SetStoreParams(UINT nHashSize = 2053, UINT nBlockSize = 128);
    void SetLoadParams(UINT nGrowBy = 1024);

    // Counts: a WORD, or 0xFFFF then a DWORD.
    DWORD_PTR ReadCount();
    void WriteCount(DWORD_PTR dwCount);

    CArchive& operator<<(BYTE by) { return StoreValue(by); }
    CArchive& operator<<(WORD w) { return StoreValue(w); }
    CArchive& operator<<(LONG l) { return StoreValue(l); }
    CArchive& operator<<(DWORD dw) { return StoreValue(dw); }
    CArchive& operator<<(float f) { return StoreValue(f); }
    CArchive& operator<<(double d) { return StoreValue(d); }
    CArchive& operator<<(LONGLONG dwdw) { return StoreValue(dwdw); }
    CArchive& operator<<(ULONGLONG dwdw) { return StoreValue(dwdw); }
    CArchive& operator<<(int i) { return StoreValue((LONG)i); }
    CArchive& operator<<(short w) { return StoreValue((WORD)w); }
    CArchive& operator<<(char ch) { return StoreValue((BYTE)ch); }
    CArchive& operator<<(unsigned u) { return StoreValue((LONG)u); }

    CArchive& operator>>(BYTE& by) { return LoadValue(by); }
    CArchive& operator>>(WORD& w) { return LoadValue(w); }
    CArchive& operator>>(LONG& l) { return LoadValue(l); }
    CArchive& operator>>(DWORD& dw) { return LoadValue(dw); }
    CArchive& operator>>(float& f) { return LoadValue(f); }
    CArchive& operator>>(double& d) { return LoadValue(d); }
    CArchive& operator>>(LONGLONG& dwdw) { return LoadValue(dwdw); }
    CArchive& operator>>(ULONGLONG& dwdw) { return LoadValue(dwdw); }
    CArchive& operator>>(int& i) { return LoadAs<LONG>(i); }
    CArchive& operator>>(short& w) { return LoadAs<WORD>(w); }
    CArchive& operator>>(char& ch) { return LoadAs<BYTE>(ch); }
    CArchive& operator>>(unsigned& u) { return LoadAs<LONG>(u); }

    // Refills the load buffer so that nAdditionalBytesNeeded more bytes than
    // those left are available; throws endOfFile when the file has fewer.
    void FillBuffer(UINT nAdditionalBytesNeeded);
    // Throws badIndex when the object map is full.
    void CheckCount();

    CString m_strFileName;

protected:
    CArchive(const CArchive&) = delete;
    void operator=(const CArchive&) = delete;

    template <class T> CArchive& StoreValue(T value)
    {
        if (!IsStoring())
            ThrowWrongDirection();
        if ((size_t)(m_lpBufMax - m_lpBufCur) < sizeof(T))
            Flush();
        memcpy(m_lpBufCur, &value, sizeof(T));
        m_lpBufCur += sizeof(T);
        return *this;
    }
    template <class T> CArchive& LoadValue(T& value)
    {
        if (!IsLoading())
            ThrowWrongDirection();
        if ((size_t)(m_lpBufMax - m_lpBufCur) < sizeof(T))
            FillBuffer((UINT)(sizeof(T) - (m_lpBufMax - m_lpBufCur)));
        memcpy(&value, m_lpBufCur, sizeof(T));
        m_lpBufCur += sizeof(T);
        return *this;
    }
    template <class Stored, class T> CArchive& LoadAs(T& value)
    {
        Stored stored;
        LoadValue(stored);
        value = (T)stored;
        return *this;
    }
    void ThrowWrongDirection() const;
    void ThrowIfClosed() const;
    // FillBuffer(1) for text: FALSE at the end of the file.
    BOOL FillForText();
    void ReleaseBuffer();
    CObject* LoadedObject(DWORD nIndex, const CRuntimeClass* pClassRefRequested) const;

    // What an index of the load map refers to.
    enum LoadKind : BYTE { loadNone, loadClass, loadObject };
    struct LoadEntry
    {
        void* p;
        LoadKind kind;
    };

    UINT m_nMode;
    BOOL m_bUserBuf;
    int m_nBufSize;
    CFile* m_pFile;
    BYTE* m_lpBufCur;
    BYTE* m_lpBufMax;
    BYTE* m_lpBufStart;
    UINT m_nObjectSchema;

    // One index space for classes and objects, counted from 1 (0 is NULL).
    UINT m_nMapCount;
    std::unordered_map<const void*, DWORD>* m_pStoreMap;
    std::vector<LoadEntry>* m_pLoadArray;
    // Schemas read for VERSIONABLE_SCHEMA classes that differ from the
    // class's own.
    std::unordered_map<const CRuntimeClass*, UINT>* m_pSchemaMap;
    UINT m_nGrowSize;
    UINT m_nHashSize;
};

// Objects: WriteObject / ReadObject.
CArchive& AFXAPI operator<<(CArchive& ar, const CObject* pOb);
CArchive& AFXAPI operator>>(CArchive& ar, CObject*& pOb);
CArchive& AFXAPI operator>>(CArchive& ar, const CObject*& pOb);

// Strings: length (BYTE below 255; else 0xFF then WORD below 0xFFFE; else
// 0xFF, 0xFFFF, DWORD) then the characters. A length prefixed by 0xFF 0xFFFE
// on load is a wide string, converted to the ANSI code page.
CArchive& AFXAPI operator<<(CArchive& ar, const CString& str);
CArchive& AFXAPI operator>>(CArchive& ar, CString& str);

// Times: 64-bit seconds; COleDateTime: status (LONG) then the DATE.
CArchive& AFXAPI operator<<(CArchive& ar, const CTime& time);
CArchive& AFXAPI operator>>(CArchive& ar, CTime& rtime);
CArchive& AFXAPI operator<<(CArchive& ar, const CTimeSpan& timeSpan);
CArchive& AFXAPI operator>>(CArchive& ar, CTimeSpan& rtimeSpan);
CArchive& AFXAPI operator<<(CArchive& ar, const COleDateTime& dateSrc);
CArchive& AFXAPI operator>>(CArchive& ar, COleDateTime& dateSrc);

// Geometry: the raw structures (CPoint, CSize, CRect derive from them).
CArchive& AFXAPI operator<<(CArchive& ar, SIZE size);
CArchive& AFXAPI operator<<(CArchive& ar, POINT point);
CArchive& AFXAPI operator<<(CArchive& ar, const RECT& rect);
CArchive& AFXAPI operator>>(CArchive& ar, SIZE& size);
CArchive& AFXAPI operator>>(CArchive& ar, POINT& point);
CArchive& AFXAPI operator>>(CArchive& ar, RECT& rect);
