// Element helpers of the collection templates: how elements are built,
// destroyed, copied, compared, hashed and written to archives. Programs
// specialise CompareElements, CopyElements, HashKey and SerializeElements
// for their own element types, as with the framework they were written for.
#pragma once
#include "fw/FwDefs.h"
#include "fw/Object.h"
#include "fw/String.h"
#include "fw/Archive.h"
#include "fw/ArchiveException.h"
#include "fw/Exception.h"
#include <new>
#include <type_traits>
#include <utility>

// Storage management shared by CArray, CList and CMap.
namespace CollDetail
{
// New elements are zero-filled and then default-constructed: plain members a
// constructor leaves unset read as zero.
template <class TYPE>
inline void ConstructZeroed(TYPE* pElements, INT_PTR nCount)
{
    if (nCount <= 0)
        return;
    memset((void*)pElements, 0, (size_t)nCount * sizeof(TYPE));
    if constexpr (!std::is_trivially_default_constructible<TYPE>::value)
    {
        // Keeps the compiler from treating the fill as dead before the
        // constructors run.
        __asm__ __volatile__("" : : "r"(pElements) : "memory");
        for (; nCount--; pElements++)
            ::new ((void*)pElements) TYPE;
    }
}

template <class TYPE>
inline void Destroy(TYPE* pElements, INT_PTR nCount)
{
    if constexpr (!std::is_trivially_destructible<TYPE>::value)
    {
        for (; nCount-- > 0; pElements++)
            pElements->~TYPE();
    }
}

// Moves nCount elements to fresh (unconstructed) storage; the sources are
// left destroyed.
template <class TYPE>
inline void Relocate(TYPE* pDest, TYPE* pSrc, INT_PTR nCount)
{
    if (nCount <= 0)
        return;
    if constexpr (std::is_trivially_copyable<TYPE>::value)
    {
        memcpy((void*)pDest, (const void*)pSrc, (size_t)nCount * sizeof(TYPE));
    }
    else
    {
        for (; nCount--; pDest++, pSrc++)
        {
            ::new ((void*)pDest) TYPE(std::move(*pSrc));
            pSrc->~TYPE();
        }
    }
}

// Heap storage for nCount elements (hash tables); CMemoryException when it
// cannot be had. Array elements live in ArrayBuffer's buffers.
template <class TYPE>
inline TYPE* Allocate(INT_PTR nCount)
{
    if (nCount < 0 || (size_t)nCount > ((size_t)-1) / 2 / sizeof(TYPE))
        AfxThrowMemoryException();
    void* p = ::operator new((size_t)nCount * sizeof(TYPE), std::nothrow);
    if (p == NULL)
        AfxThrowMemoryException();
    return static_cast<TYPE*>(p);
}

inline void Free(void* p)
{
    ::operator delete(p);
}

// An element count read from an archive; one that cannot be a collection
// size is a corrupt archive.
inline INT_PTR ReadCount(CArchive& ar)
{
    DWORD_PTR nCount = ar.ReadCount();
    if (nCount > (DWORD_PTR)INT_MAX)
        AfxThrowArchiveException(CArchiveException::badIndex);
    return (INT_PTR)nCount;
}

// Elements read from an archive are taken in steps of this many, the
// collection growing step by step: a damaged archive may state any count,
// and a count without its data then costs no more memory than the data
// that is there (a 64-bit build could otherwise build gigabytes first).
const INT_PTR LOAD_STEP = 65536;
}

template <class TYPE>
inline void AFXAPI ConstructElements(TYPE* pElements, INT_PTR nCount)
{
    CollDetail::ConstructZeroed(pElements, nCount);
}

template <class TYPE>
inline void AFXAPI DestructElements(TYPE* pElements, INT_PTR nCount)
{
    CollDetail::Destroy(pElements, nCount);
}

// Used by CArray::Copy and CArray::Append.
template <class TYPE>
inline void AFXAPI CopyElements(TYPE* pDest, const TYPE* pSrc, INT_PTR nCount)
{
    while (nCount-- > 0)
        *pDest++ = *pSrc++;
}

// Used by CList::Find and every map lookup.
template <class TYPE, class ARG_TYPE>
inline BOOL AFXAPI CompareElements(const TYPE* pElement1, const ARG_TYPE* pElement2)
{
    return *pElement1 == *pElement2;
}

// Default: the elements' bytes as they are. Loading throws
// CArchiveException::endOfFile when the archive ends early.
template <class TYPE>
void AFXAPI SerializeElements(CArchive& ar, TYPE* pElements, INT_PTR nCount)
{
    if (nCount <= 0)
        return;
    UINT nBytes = (UINT)((size_t)nCount * sizeof(TYPE));
    if (ar.IsStoring())
        ar.Write((const void*)pElements, nBytes);
    else if (ar.Read((void*)pElements, nBytes) != nBytes)
        AfxThrowArchiveException(CArchiveException::endOfFile);
}

// Strings go through the archive's string format.
template <>
inline void AFXAPI SerializeElements<CString>(CArchive& ar, CString* pElements, INT_PTR nCount)
{
    if (ar.IsStoring())
    {
        for (; nCount-- > 0; pElements++)
            ar << *pElements;
    }
    else
    {
        for (; nCount-- > 0; pElements++)
            ar >> *pElements;
    }
}

// Diagnostic dumps are not kept; the hook is here for code that specialises it.
template <class TYPE>
inline void AFXAPI DumpElements(CDumpContext&, const TYPE*, INT_PTR)
{
}

// Default hash: the value shifted right by 4 (pointers and integers).
// Integers of up to 32 bits hash as 32-bit values, so a map of them keeps
// one bucket order in the 32-bit and the 64-bit build.
template <class ARG_KEY>
inline UINT AFXAPI HashKey(ARG_KEY key)
{
    typedef typename std::decay<ARG_KEY>::type Key;
    if constexpr (std::is_integral<Key>::value && sizeof(Key) <= sizeof(DWORD))
        return (UINT)((DWORD)key >> 4);
    else
        return (UINT)(((DWORD_PTR)key) >> 4);
}

// Strings: nHash = nHash * 33 + ch over the characters. Bytes are added as
// signed chars (sign-extended), so double-byte keys fall into the same
// buckets, in the same order, as they always have.
template <>
inline UINT AFXAPI HashKey<LPCSTR>(LPCSTR key)
{
    UINT nHash = 0;
    while (*key)
        nHash = (nHash << 5) + nHash + (UINT)(int)(signed char)*key++;
    return nHash;
}

template <>
inline UINT AFXAPI HashKey<LPCWSTR>(LPCWSTR key)
{
    UINT nHash = 0;
    while (*key)
        nHash = (nHash << 5) + nHash + (UINT)*key++;
    return nHash;
}

template <>
inline UINT AFXAPI HashKey<CString>(CString key)
{
    return HashKey<LPCSTR>(key.GetString());
}

template <>
inline UINT AFXAPI HashKey<const CString&>(const CString& key)
{
    return HashKey<LPCSTR>(key.GetString());
}

template <>
inline UINT AFXAPI HashKey<CString&>(CString& key)
{
    return HashKey<LPCSTR>(key.GetString());
}
