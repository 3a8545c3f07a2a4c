// Maps from Win32 handles to the C++ objects that wrap them.
//
// Every thread has its own maps. A permanent entry is an object the program
// created and attached (SetPermanent / RemoveHandle). FromHandle returns the
// permanent object of a handle, else a temporary wrapper that the map owns:
// temporaries live until the thread's idle processing calls
// AfxDeleteTempMaps, which takes the handle away from each of them (the
// Win32 object is left alone) and deletes the wrapper.
//
// A wrapped class T tells its map how to make a temporary for a handle (the
// handle is passed so that a map of a base class can choose the derived
// class, as the GDI object map does) and how to set and clear its handle(s)
// through a specialisation of CHandleMapTraits<T>:
//
//     template<> struct CHandleMapTraits<CMenu>
//     {
//         static CMenu* NewObject(HMENU) { return new CMenu; }
//         static void SetHandle(CMenu* p, HMENU h) { p->m_hMenu = h; }
//         static void ClearHandle(CMenu* p) { p->m_hMenu = NULL; }
//     };
//
// AFX_DECLARE_HANDLE_MAP_TRAITS(CMenu, HMENU, m_hMenu) writes this for a
// class with one public handle member and a default constructor.
//
// AfxHandleMap<T, HANDLE_TYPE>() is the map of T; each thread that uses it
// has its own entries, made on first use and deleted (temporaries with
// them) when the thread ends:
//
//     CMenu* PASCAL CMenu::FromHandle(HMENU hMenu)
//     { return AfxHandleMap<CMenu, HMENU>().FromHandle(hMenu); }
//
// AfxDeleteTempMaps cleans the temporaries of every map the thread has.
#pragma once
#include "fw/FwDefs.h"
#include <unordered_map>
#include <vector>

template<class T> struct CHandleMapTraits;   // specialised by each wrapped class

#define AFX_DECLARE_HANDLE_MAP_TRAITS(class_name, handle_type, member) \
    template<> struct CHandleMapTraits<class_name> \
    { \
        static class_name* NewObject(handle_type) { return new class_name; } \
        static void SetHandle(class_name* p, handle_type h) { p->member = h; } \
        static void ClearHandle(class_name* p) { p->member = NULL; } \
    };

// Cleans the temporary maps of the calling thread (idle time processing).
void AFXAPI AfxDeleteTempMaps();

// One thread's entries of one map; owned by the thread's map list.
class CHandleMapBase
{
public:
    CHandleMapBase() {}
    virtual ~CHandleMapBase() {}
    virtual void DeleteTemp() = 0;

private:
    CHandleMapBase(const CHandleMapBase&) = delete;
    void operator=(const CHandleMapBase&) = delete;
};

// Per-thread map slots: each map object takes a slot number for the whole
// process; each thread keeps its own entries under it. Entries set in a
// slot belong to the thread and are deleted when the thread ends.
int AFXAPI AfxAllocHandleMapSlot();
CHandleMapBase* AFXAPI AfxGetThreadHandleMap(int nSlot);
void AFXAPI AfxSetThreadHandleMap(int nSlot, CHandleMapBase* pMap);

// The entries of one map in one thread.
template<class T, class HANDLE_TYPE>
class CHandleMapEntries : public CHandleMapBase
{
public:
    typedef CHandleMapTraits<T> Traits;

    ~CHandleMapEntries() override { DeleteTemp(); }   // permanent objects are not owned

    T* FromHandle(HANDLE_TYPE h)
    {
        if (T* p = LookupPermanent(h))
            return p;
        if (T* p = LookupTemporary(h))
            return p;
        T* p = Traits::NewObject(h);
        Traits::SetHandle(p, h);
        m_temporaryMap[h] = p;
        return p;
    }

    T* LookupPermanent(HANDLE_TYPE h) const
    {
        auto it = m_permanentMap.find(h);
        return it != m_permanentMap.end() ? it->second : NULL;
    }

    T* LookupTemporary(HANDLE_TYPE h) const
    {
        auto it = m_temporaryMap.find(h);
        return it != m_temporaryMap.end() ? it->second : NULL;
    }

    void SetPermanent(HANDLE_TYPE h, T* pObject) { m_permanentMap[h] = pObject; }

    void RemoveHandle(HANDLE_TYPE h)
    {
        m_permanentMap.erase(h);
        auto it = m_temporaryMap.find(h);
        if (it != m_temporaryMap.end())
        {
            m_orphans.push_back(it->second);
            m_temporaryMap.erase(it);
        }
    }

    void DeleteTemp() override
    {
        // Destructors may look handles up again: detach the lists first.
        std::unordered_map<HANDLE_TYPE, T*> temps;
        temps.swap(m_temporaryMap);
        std::vector<T*> orphans;
        orphans.swap(m_orphans);
        for (auto& entry : temps)
            orphans.push_back(entry.second);
        for (T* p : orphans)
        {
            Traits::ClearHandle(p);
            delete p;
        }
    }

    bool IsEmptyTemporary() const { return m_temporaryMap.empty() && m_orphans.empty(); }

private:
    std::unordered_map<HANDLE_TYPE, T*> m_permanentMap;
    std::unordered_map<HANDLE_TYPE, T*> m_temporaryMap;
    std::vector<T*> m_orphans;   // temporaries whose handle was removed
};

// A handle map. Each thread that uses the map object sees its own entries,
// so one static (or thread_local) object serves all threads. The object
// itself holds only its slot number and needs no destruction; make it
// static or thread_local, not a local of a function that runs many times.
template<class T, class HANDLE_TYPE>
class CHandleMap
{
public:
    CHandleMap() : m_nSlot(AfxAllocHandleMapSlot()) {}

    // The permanent object of h, else a temporary one; NULL for NULL.
    T* FromHandle(HANDLE_TYPE h)
    {
        if (h == NULL)
            return NULL;
        return Entries(true)->FromHandle(h);
    }

    T* LookupPermanent(HANDLE_TYPE h) const
    {
        Entries_t* p = Entries(false);
        return p != NULL ? p->LookupPermanent(h) : NULL;
    }

    T* LookupTemporary(HANDLE_TYPE h) const
    {
        Entries_t* p = Entries(false);
        return p != NULL ? p->LookupTemporary(h) : NULL;
    }

    void SetPermanent(HANDLE_TYPE h, T* pObject)
    {
        ASSERT(h != NULL && pObject != NULL);
        Entries(true)->SetPermanent(h, pObject);
    }

    // Forgets h (Detach, DeleteObject, window destruction). A temporary
    // wrapper of h is no longer found but still deleted by DeleteTemp.
    void RemoveHandle(HANDLE_TYPE h)
    {
        if (Entries_t* p = Entries(false))
            p->RemoveHandle(h);
    }

    // Every temporary object loses its handle(s) and is deleted.
    void DeleteTemp()
    {
        if (Entries_t* p = Entries(false))
            p->DeleteTemp();
    }

    bool IsEmptyTemporary() const
    {
        Entries_t* p = Entries(false);
        return p == NULL || p->IsEmptyTemporary();
    }

private:
    typedef CHandleMapEntries<T, HANDLE_TYPE> Entries_t;

    Entries_t* Entries(bool bCreate) const
    {
        CHandleMapBase* p = AfxGetThreadHandleMap(m_nSlot);
        if (p == NULL && bCreate)
        {
            p = new Entries_t;
            AfxSetThreadHandleMap(m_nSlot, p);
        }
        return static_cast<Entries_t*>(p);
    }

    int m_nSlot;
};

// The process's map of T objects (entries per thread).
template<class T, class HANDLE_TYPE>
CHandleMap<T, HANDLE_TYPE>& AfxHandleMap()
{
    static CHandleMap<T, HANDLE_TYPE> map;
    return map;
}

// Wrappers answer GetSafeHandle()/GetSafeHdc()/GetSafeHmenu() through a
// NULL pointer with NULL, as the framework's callers expect. The compiler
// may assume that "this" is never NULL; passing it through here keeps the
// test.
template<class T>
inline const T* AfxNullableThis(const T* p)
{
    __asm__("" : "+r"(p));
    return p;
}
