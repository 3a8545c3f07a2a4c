// CSimpleList / CTypedSimpleList: intrusive singly linked lists whose
// elements carry their own "next" pointer at a fixed offset (the thread's
// frame-window list and similar bookkeeping lists).
#pragma once
#include "fw/FwDefs.h"

// Links elements through a pointer stored inside each one, m_nNextOffset bytes from its start, so
// the list allocates nothing and does not own its elements. The base class works on void* and
// finds the link through GetNextPtr; the typed template only adds casts. The offset must be right
// before the first element is added, and an element can be in just one list per link field.
class CSimpleList
{
public:
    explicit CSimpleList(int nNextOffset = 0) : m_pHead(NULL), m_nNextOffset(nNextOffset) {}
    // Changing the offset while elements are linked would make every walk read the wrong field, so
    // the list must still be empty.
    void Construct(int nNextOffset) { ASSERT(m_pHead == NULL); m_nNextOffset = nNextOffset; }

    BOOL IsEmpty() const { return m_pHead == NULL; }
    void AddHead(void* p)
    {
        *GetNextPtr(p) = m_pHead;
        m_pHead = p;
    }
    // Forgets the head only; the elements and their links stay as they were.
    void RemoveAll() { m_pHead = NULL; }
    void* GetHead() const { return m_pHead; }
    void* GetNext(void* p) const { return *GetNextPtr(p); }
    // FALSE when p is not in the list.
    BOOL Remove(void* p)
    {
        if (p == NULL)
            return FALSE;
        if (m_pHead == p)
        {
            m_pHead = *GetNextPtr(p);
            return TRUE;
        }
        // Looks one element ahead, so pTest is the predecessor whose link must change: removing B
        // from A, B, C makes A point to C.
        for (void* pTest = m_pHead; pTest != NULL; pTest = *GetNextPtr(pTest))
        {
            if (*GetNextPtr(pTest) == p)
            {
                *GetNextPtr(pTest) = *GetNextPtr(p);
                return TRUE;
            }
        }
        return FALSE;
    }

    void* m_pHead;
    size_t m_nNextOffset;

    void** GetNextPtr(void* p) const { return (void**)((BYTE*)p + m_nNextOffset); }
};

template<class TYPE>
class CTypedSimpleList : public CSimpleList
{
public:
    explicit CTypedSimpleList(int nNextOffset = 0) : CSimpleList(nNextOffset) {}
    void AddHead(TYPE p) { CSimpleList::AddHead((void*)p); }
    TYPE GetHead() const { return (TYPE)CSimpleList::GetHead(); }
    TYPE GetNext(TYPE p) const { return (TYPE)CSimpleList::GetNext((void*)p); }
    BOOL Remove(TYPE p) { return CSimpleList::Remove((void*)p); }
    operator TYPE() const { return (TYPE)CSimpleList::GetHead(); }
};
