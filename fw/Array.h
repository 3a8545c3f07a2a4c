// CArray<TYPE, ARG_TYPE>: a growable array of elements held by value.
//
// Growth follows the framework's rules: SetSize(n, nGrowBy) keeps a slack of
// m_nGrowBy elements; with m_nGrowBy 0 (the default) the array grows by an
// eighth of its size, at least 4 and at most 1024 elements. The first
// allocation holds max(n, m_nGrowBy) elements. New elements are zero-filled,
// then default-constructed. Elements passed by reference may live in the
// array itself (a.Add(a[0])). Large buffers grow in place where they can
// (see ArrayBuffer.h), so GetData() may stay the same across growth.
#pragma once
#include "fw/CollElements.h"
#include "fw/ArrayBuffer.h"
#include <algorithm>

template <class TYPE, class ARG_TYPE = const TYPE&>
class CArray : public CObject
{
public:
    CArray() : m_pData(NULL), m_nSize(0), m_nMaxSize(0), m_nGrowBy(0) {}
    virtual ~CArray();

    // Attributes
    INT_PTR GetSize() const { return m_nSize; }
    INT_PTR GetCount() const { return m_nSize; }
    BOOL IsEmpty() const { return m_nSize == 0; }
    INT_PTR GetUpperBound() const { return m_nSize - 1; }
    // nGrowBy -1 keeps the current growth setting. A negative size throws
    // CInvalidArgException.
    void SetSize(INT_PTR nNewSize, INT_PTR nGrowBy = -1);

    // Operations
    void FreeExtra();
    void RemoveAll() { SetSize(0, -1); }

    // Element access (indexes are checked in debug builds only)
    const TYPE& GetAt(INT_PTR nIndex) const { ASSERT(nIndex >= 0 && nIndex < m_nSize); return m_pData[nIndex]; }
    TYPE& GetAt(INT_PTR nIndex) { ASSERT(nIndex >= 0 && nIndex < m_nSize); return m_pData[nIndex]; }
    void SetAt(INT_PTR nIndex, ARG_TYPE newElement) { ASSERT(nIndex >= 0 && nIndex < m_nSize); m_pData[nIndex] = newElement; }
    const TYPE& ElementAt(INT_PTR nIndex) const { ASSERT(nIndex >= 0 && nIndex < m_nSize); return m_pData[nIndex]; }
    TYPE& ElementAt(INT_PTR nIndex) { ASSERT(nIndex >= 0 && nIndex < m_nSize); return m_pData[nIndex]; }
    const TYPE* GetData() const { return m_pData; }
    TYPE* GetData() { return m_pData; }
    const TYPE& operator[](INT_PTR nIndex) const { return GetAt(nIndex); }
    TYPE& operator[](INT_PTR nIndex) { return ElementAt(nIndex); }

    // Growing the array
    void SetAtGrow(INT_PTR nIndex, ARG_TYPE newElement);
    INT_PTR Add(ARG_TYPE newElement)
    {
        INT_PTR nIndex = m_nSize;
        SetAtGrow(nIndex, newElement);
        return nIndex;
    }
    // Appends src (which may be this array); returns the index of its first element.
    INT_PTR Append(const CArray& src);
    void Copy(const CArray& src);

    // Inserting and removing: an insertion at or past the end grows the
    // array; ranges outside the array throw CInvalidArgException.
    void InsertAt(INT_PTR nIndex, ARG_TYPE newElement, INT_PTR nCount = 1);
    void RemoveAt(INT_PTR nIndex, INT_PTR nCount = 1);
    void InsertAt(INT_PTR nStartIndex, CArray* pNewArray);

    // Count, then the elements through SerializeElements.
    virtual void Serialize(CArchive& ar);

protected:
    TYPE* m_pData;       // the elements
    INT_PTR m_nSize;     // elements in use
    INT_PTR m_nMaxSize;  // elements allocated
    INT_PTR m_nGrowBy;   // growth step; 0 picks it from the size

    // For CTypedPtrArray.
    typedef TYPE BASE_TYPE;
    typedef ARG_TYPE BASE_ARG_TYPE;

private:
    static size_t BufferBytes(INT_PTR nCount)
    {
        if (nCount < 0 || (size_t)nCount > ((size_t)-1) / 2 / sizeof(TYPE))
            AfxThrowMemoryException();
        return (size_t)nCount * sizeof(TYPE);
    }
    static TYPE* NewBuffer(INT_PTR nCount)
    {
        return static_cast<TYPE*>(CollDetail::AllocBuffer(BufferBytes(nCount)));
    }
    static void DeleteBuffer(TYPE* pData, INT_PTR nCount)
    {
        CollDetail::FreeBuffer(pData, (size_t)nCount * sizeof(TYPE));
    }

    // Whether an argument passed by reference is one of this array's own
    // elements (growing would move it).
    template <class ARG>
    bool IsOwnElement(const ARG& element) const
    {
        if constexpr (std::is_reference<ARG_TYPE>::value)
        {
            const void* p = &element;
            return p >= (const void*)m_pData && p < (const void*)(m_pData + m_nSize);
        }
        else
        {
            (void)element;
            return false;
        }
    }
};

template <class TYPE, class ARG_TYPE>
CArray<TYPE, ARG_TYPE>::~CArray()
{
    if (m_pData != NULL)
    {
        CollDetail::Destroy(m_pData, m_nSize);
        DeleteBuffer(m_pData, m_nMaxSize);
    }
}

template <class TYPE, class ARG_TYPE>
void CArray<TYPE, ARG_TYPE>::SetSize(INT_PTR nNewSize, INT_PTR nGrowBy)
{
    ASSERT(nNewSize >= 0);
    if (nNewSize < 0)
        AfxThrowInvalidArgException();
    if (nGrowBy >= 0)
        m_nGrowBy = nGrowBy;

    if (nNewSize == 0)
    {
        if (m_pData != NULL)
        {
            CollDetail::Destroy(m_pData, m_nSize);
            DeleteBuffer(m_pData, m_nMaxSize);
            m_pData = NULL;
        }
        m_nSize = m_nMaxSize = 0;
    }
    else if (m_pData == NULL)
    {
        // First buffer: the size asked for or the growth step, whichever is larger.
        INT_PTR nAllocSize = std::max(nNewSize, m_nGrowBy);
        m_pData = NewBuffer(nAllocSize);
        CollDetail::ConstructZeroed(m_pData, nNewSize);
        m_nSize = nNewSize;
        m_nMaxSize = nAllocSize;
    }
    else if (nNewSize <= m_nMaxSize)
    {
        if (nNewSize > m_nSize)
            CollDetail::ConstructZeroed(m_pData + m_nSize, nNewSize - m_nSize);
        else if (m_nSize > nNewSize)
            CollDetail::Destroy(m_pData + nNewSize, m_nSize - nNewSize);
        m_nSize = nNewSize;
    }
    else
    {
        INT_PTR nStep = m_nGrowBy;
        if (nStep == 0)
        {
            // Grow by an eighth, within [4, 1024]: few reallocations for
            // small arrays, bounded slack for large ones.
            nStep = m_nSize / 8;
            nStep = (nStep < 4) ? 4 : ((nStep > 1024) ? 1024 : nStep);
        }
        INT_PTR nNewMax = (nNewSize < m_nMaxSize + nStep) ? m_nMaxSize + nStep : nNewSize;
        if (!CollDetail::GrowBufferInPlace(m_pData, BufferBytes(m_nMaxSize), BufferBytes(nNewMax)))
        {
            TYPE* pNewData = NewBuffer(nNewMax);
            CollDetail::Relocate(pNewData, m_pData, m_nSize);
            DeleteBuffer(m_pData, m_nMaxSize);
            m_pData = pNewData;
        }
        CollDetail::ConstructZeroed(m_pData + m_nSize, nNewSize - m_nSize);
        m_nSize = nNewSize;
        m_nMaxSize = nNewMax;
    }
}

template <class TYPE, class ARG_TYPE>
void CArray<TYPE, ARG_TYPE>::FreeExtra()
{
    if (m_nSize == m_nMaxSize)
        return;
    TYPE* pNewData = NULL;
    if (m_nSize != 0)
    {
        pNewData = NewBuffer(m_nSize);
        CollDetail::Relocate(pNewData, m_pData, m_nSize);
    }
    DeleteBuffer(m_pData, m_nMaxSize);
    m_pData = pNewData;
    m_nMaxSize = m_nSize;
}

template <class TYPE, class ARG_TYPE>
void CArray<TYPE, ARG_TYPE>::SetAtGrow(INT_PTR nIndex, ARG_TYPE newElement)
{
    ASSERT(nIndex >= 0);
    if (nIndex < 0)
        AfxThrowInvalidArgException();
    if (nIndex >= m_nSize)
    {
        if (IsOwnElement(newElement))
        {
            TYPE copy(newElement);
            SetSize(nIndex + 1, -1);
            m_pData[nIndex] = std::move(copy);
            return;
        }
        SetSize(nIndex + 1, -1);
    }
    m_pData[nIndex] = newElement;
}

template <class TYPE, class ARG_TYPE>
INT_PTR CArray<TYPE, ARG_TYPE>::Append(const CArray& src)
{
    INT_PTR nOldSize = m_nSize;
    INT_PTR nSrcSize = src.m_nSize;
    SetSize(m_nSize + nSrcSize, -1);
    CopyElements<TYPE>(m_pData + nOldSize, src.m_pData, nSrcSize);
    return nOldSize;
}

template <class TYPE, class ARG_TYPE>
void CArray<TYPE, ARG_TYPE>::Copy(const CArray& src)
{
    if (this == &src)
        return;
    SetSize(src.m_nSize, -1);
    CopyElements<TYPE>(m_pData, src.m_pData, src.m_nSize);
}

template <class TYPE, class ARG_TYPE>
void CArray<TYPE, ARG_TYPE>::InsertAt(INT_PTR nIndex, ARG_TYPE newElement, INT_PTR nCount)
{
    ASSERT(nIndex >= 0 && nCount > 0);
    if (nIndex < 0 || nCount < 0)
        AfxThrowInvalidArgException();
    if (IsOwnElement(newElement))
    {
        TYPE copy(newElement);
        InsertAt(nIndex, copy, nCount);
        return;
    }
    if (nIndex >= m_nSize)
    {
        // After the end: grow so that the new elements fit.
        SetSize(nIndex + nCount, -1);
    }
    else
    {
        // In the middle: grow, then shift the tail up over the new slots.
        INT_PTR nOldSize = m_nSize;
        SetSize(m_nSize + nCount, -1);
        std::move_backward(m_pData + nIndex, m_pData + nOldSize, m_pData + nOldSize + nCount);
    }
    while (nCount-- > 0)
        m_pData[nIndex++] = newElement;
}

template <class TYPE, class ARG_TYPE>
void CArray<TYPE, ARG_TYPE>::RemoveAt(INT_PTR nIndex, INT_PTR nCount)
{
    ASSERT(nIndex >= 0 && nCount >= 0 && nCount <= m_nSize - nIndex);
    if (nIndex < 0 || nCount < 0 || nIndex > m_nSize || nCount > m_nSize - nIndex)
        AfxThrowInvalidArgException();
    std::move(m_pData + nIndex + nCount, m_pData + m_nSize, m_pData + nIndex);
    CollDetail::Destroy(m_pData + m_nSize - nCount, nCount);
    m_nSize -= nCount;
}

template <class TYPE, class ARG_TYPE>
void CArray<TYPE, ARG_TYPE>::InsertAt(INT_PTR nStartIndex, CArray* pNewArray)
{
    ASSERT(pNewArray != NULL && nStartIndex >= 0);
    if (pNewArray == NULL || nStartIndex < 0)
        AfxThrowInvalidArgException();
    if (pNewArray->GetSize() == 0)
        return;
    if (pNewArray == this)
    {
        CArray copy;
        copy.Copy(*this);
        InsertAt(nStartIndex, &copy);
        return;
    }
    InsertAt(nStartIndex, pNewArray->GetAt(0), pNewArray->GetSize());
    for (INT_PTR i = 1; i < pNewArray->GetSize(); i++)
        SetAt(nStartIndex + i, pNewArray->GetAt(i));
}

template <class TYPE, class ARG_TYPE>
void CArray<TYPE, ARG_TYPE>::Serialize(CArchive& ar)
{
    CObject::Serialize(ar);
    if (ar.IsStoring())
    {
        ar.WriteCount(m_nSize);
        SerializeElements<TYPE>(ar, m_pData, m_nSize);
        return;
    }
    const INT_PTR nCount = CollDetail::ReadCount(ar);
    SetSize(0, -1);
    for (INT_PTR nDone = 0; nDone < nCount;)
    {
        const INT_PTR nNext = nCount - nDone > CollDetail::LOAD_STEP ? nDone + CollDetail::LOAD_STEP : nCount;
        SetSize(nNext, -1);
        SerializeElements<TYPE>(ar, m_pData + nDone, nNext - nDone);
        nDone = nNext;
    }
}
