// CHtmlSpareRoom: the room of one large list (a std::vector or a string)
// that a page, or its layout, is done with, kept for the next page. The
// room of a page's list of things to draw is some megabytes: given back to
// the heap, it goes back to the system, and the next page's list is made of
// new pages of memory, each taken with a fault of the processor on its first
// write (a few hundred a load, more time than the layout's own work). The
// store keeps the largest room it is given, up to a limit, and hands it to
// the next list that asks. Any thread may give and take.
#pragma once
#include <stddef.h>
#include <mutex>

template <class List> class CHtmlSpareRoom
{
public:
    explicit CHtmlSpareRoom(size_t nMaxBytes) : m_nMaxBytes(nMaxBytes) {}
    CHtmlSpareRoom(const CHtmlSpareRoom&) = delete;
    CHtmlSpareRoom& operator=(const CHtmlSpareRoom&) = delete;

    // The list is emptied; its room is kept when it is larger than the room
    // kept and within the limit. The list is left with the smaller room
    // (its owner frees it).
    void Give(List& list)
    {
        list.clear();
        if (list.capacity() * sizeof(typename List::value_type) > m_nMaxBytes)
            return;
        std::lock_guard<std::mutex> lock(m_lock);
        if (list.capacity() > m_kept.capacity())
            m_kept.swap(list);
    }

    // An empty list is handed the room kept when it has less; the list
    // keeps its own otherwise.
    void Take(List& list)
    {
        list.clear();
        std::lock_guard<std::mutex> lock(m_lock);
        if (m_kept.capacity() > list.capacity())
            m_kept.swap(list);
    }

private:
    std::mutex m_lock;
    List m_kept;
    const size_t m_nMaxBytes;
};
