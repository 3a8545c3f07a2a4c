// OwnedPtrArray<T>: a growable array of objects that it owns: deleting the
// array or emptying it deletes them. T gives CopyFrom(const T*) and
// Serialize(CArchive&); the array copies deeply and stores its objects as a
// LONG count followed by each object.
#pragma once
#include "fw/afx.h"
#include "fw/afxcoll.h"

template <class T>
class OwnedPtrArray
{
public:
    OwnedPtrArray() {}
    ~OwnedPtrArray() { RemoveAll(); }

    int GetCount() const { return (int)m_items.GetSize(); }
    T* GetAt(int i) const { return i >= 0 && i < m_items.GetSize() ? (T*)m_items.GetAt(i) : NULL; }
    // Takes ownership of the object.
    void Add(T* pItem) { m_items.Add(pItem); }
    void RemoveAll()
    {
        for (INT_PTR i = 0; i < m_items.GetSize(); i++)
            delete (T*)m_items.GetAt(i);
        m_items.RemoveAll();
    }
    // Replaces the objects by deep copies of the other array's.
    void CopyFrom(const OwnedPtrArray& other)
    {
        if (&other == this)
            return;
        RemoveAll();
        for (int i = 0; i < other.GetCount(); i++)
        {
            T* pItem = new T;
            Add(pItem);
            pItem->CopyFrom(other.GetAt(i));
        }
    }
    // Reading replaces the objects; each object is owned from the moment it
    // exists, so a damaged archive ends in the archive's exception with
    // nothing lost.
    void Serialize(CArchive& ar)
    {
        if (ar.IsStoring())
        {
            ar << (LONG)m_items.GetSize();
            for (INT_PTR i = 0; i < m_items.GetSize(); i++)
                ((T*)m_items.GetAt(i))->Serialize(ar);
            return;
        }
        LONG nCount = 0;
        ar >> nCount;
        RemoveAll();
        for (LONG i = 0; i < nCount; i++)
        {
            T* pItem = new T;
            Add(pItem);
            pItem->Serialize(ar);
        }
    }

private:
    OwnedPtrArray(const OwnedPtrArray&) = delete;
    OwnedPtrArray& operator=(const OwnedPtrArray&) = delete;

    CPtrArray m_items;
};
