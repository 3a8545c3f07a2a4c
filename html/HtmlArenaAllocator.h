// CHtmlArenaAllocator: a standard allocator that takes its memory from a
// page's store (CHtmlArena) and gives nothing back piece by piece, or from
// the heap when it has no store (nodes made outside a parse). Each copy
// counts as a user of the store. Lists with different stores hand their
// elements over one by one; a swap or a moving assignment takes the
// store along.
#pragma once
#include <stddef.h>
#include <new>
#include <type_traits>
#include "html/HtmlArena.h"

template <class T> class CHtmlArenaAllocator
{
public:
    typedef T value_type;
    typedef std::true_type propagate_on_container_move_assignment;
    typedef std::true_type propagate_on_container_swap;
    typedef std::false_type is_always_equal;

    CHtmlArenaAllocator() noexcept : m_pArena(nullptr) {}
    explicit CHtmlArenaAllocator(CHtmlArena* pArena) noexcept : m_pArena(pArena)
    {
        if (m_pArena != nullptr)
            m_pArena->AddRef();
    }
    CHtmlArenaAllocator(const CHtmlArenaAllocator& other) noexcept : CHtmlArenaAllocator(other.m_pArena) {}
    template <class U> CHtmlArenaAllocator(const CHtmlArenaAllocator<U>& other) noexcept : CHtmlArenaAllocator(other.Arena()) {}
    CHtmlArenaAllocator& operator=(const CHtmlArenaAllocator& other) noexcept
    {
        if (other.m_pArena != nullptr)
            other.m_pArena->AddRef();
        if (m_pArena != nullptr)
            m_pArena->Release();
        m_pArena = other.m_pArena;
        return *this;
    }
    ~CHtmlArenaAllocator()
    {
        if (m_pArena != nullptr)
            m_pArena->Release();
    }

    // A copy of a list (not a move) is the copier's own, on the heap.
    CHtmlArenaAllocator select_on_container_copy_construction() const { return CHtmlArenaAllocator(); }

    T* allocate(size_t n)
    {
        if (n > (size_t)-1 / sizeof(T))
            throw std::bad_alloc();
        return (T*)(m_pArena != nullptr ? m_pArena->Take(n * sizeof(T), alignof(T)) : ::operator new(n * sizeof(T)));
    }
    void deallocate(T* p, size_t) noexcept
    {
        if (m_pArena == nullptr)
            ::operator delete(p);
    }

    // Two lists that trade their memory trade their stores and the counts
    // that go with them: nothing is counted again (the parser hands each
    // tag's list to its element this way).
    friend void swap(CHtmlArenaAllocator& a, CHtmlArenaAllocator& b) noexcept
    {
        CHtmlArena* p = a.m_pArena;
        a.m_pArena = b.m_pArena;
        b.m_pArena = p;
    }

    CHtmlArena* Arena() const { return m_pArena; }
    template <class U> bool operator==(const CHtmlArenaAllocator<U>& other) const { return m_pArena == other.Arena(); }
    template <class U> bool operator!=(const CHtmlArenaAllocator<U>& other) const { return m_pArena != other.Arena(); }

private:
    CHtmlArena* m_pArena;
};
