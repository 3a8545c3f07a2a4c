// CHtmlArena: the memory of one parsed page's lists (each node's children
// and attributes), taken from a few large blocks one piece after another
// and never given back piece by piece: a page of thousands of elements is
// built without a call to the heap for each list, and freed in a few. The
// store counts the lists that use it and goes with the last of them, so a
// node moved into another page (the editor's pasted fragments) keeps its
// lists. One thread builds a page at a time; the count may fall on any.
#pragma once
#include <windows.h>
#include <stddef.h>

class CHtmlArena
{
public:
    // A new store, counted once for its maker (who calls Release when done).
    CHtmlArena();
    CHtmlArena(const CHtmlArena&) = delete;
    CHtmlArena& operator=(const CHtmlArena&) = delete;

    // nBytes at an address that is a multiple of nAlign (a power of two, at
    // most 16).
    void* Take(size_t nBytes, size_t nAlign);

    void AddRef() { ::InterlockedIncrement(&m_nRefs); }
    void Release()
    {
        if (::InterlockedDecrement(&m_nRefs) == 0)
            delete this;
    }

private:
    ~CHtmlArena();

    struct Block
    {
        Block* pNext;
    };
    // Blocks grow from the first size to the largest, doubling: a small
    // page (an editor's fragment) takes little, a large one few blocks.
    enum { FIRST_BLOCK = 4096, LARGEST_BLOCK = 256 * 1024 };

    Block* m_pBlocks;
    char* m_pAt;
    char* m_pEnd;
    size_t m_nNextBlock;
    volatile LONG m_nRefs;
};
