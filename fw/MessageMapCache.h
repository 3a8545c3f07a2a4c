// The lookups of window messages in message maps, remembered: for a message
// and the map a window's class starts its search at, the entry that handles
// it (the class's own or a base class's) or that none does. A window that
// takes the same message again and again (the parts of a large answer, one
// after another) finds its handler without walking its classes' maps.
//
// A map's entries never change, so what a lookup of a plain window message
// found (or did not find) holds for the life of the process. A registered
// message (0xC000 and up) is matched through the number its entry points
// at, which is set at run time: only a found entry is kept, and it is taken
// while it still holds that number.
#pragma once
#include "fw/MessageMap.h"
#include <atomic>

class CMessageMapCache
{
public:
    // The slots: a power of two. A lookup takes the slot of its message and
    // map, and a later lookup with the same slot replaces it.
    enum { SLOTS = 512 };

    CMessageMapCache();

    // The entry for the window message in pMap or the maps it chains to
    // (the first map that has one wins), or NULL for none or a null map.
    // The last map of the chain, the command target's, holds no window
    // messages and is not searched, as in CWnd::OnWndMsg.
    const AFX_MSGMAP_ENTRY* Find(const AFX_MSGMAP* pMap, UINT nMsg);
    // Forgets every lookup (for one: registered message numbers were set).
    void Flush();
    // How many lookups were answered from the slots so far (counted without
    // a lock: threads looking up at once may lose counts).
    ULONG GetHits() const { return m_nHits.load(std::memory_order_relaxed); }

private:
    // Threads share the slots without a lock: a slot's number is odd while
    // a thread writes it, and a reader takes what it read only when the
    // number was even and unchanged around its reading. A writer that finds
    // the slot being written leaves it.
    struct Slot
    {
        std::atomic<ULONG> nWrites;
        std::atomic<UINT> nMsg;
        std::atomic<const AFX_MSGMAP*> pMap;
        std::atomic<const AFX_MSGMAP_ENTRY*> pEntry;
    };
    static UINT SlotOf(const AFX_MSGMAP* pMap, UINT nMsg);
    static const AFX_MSGMAP_ENTRY* Search(const AFX_MSGMAP* pMap, UINT nMsg);
    // Whether the slot held the lookup, with its entry.
    static bool Read(const Slot& slot, const AFX_MSGMAP* pMap, UINT nMsg, const AFX_MSGMAP_ENTRY*& pEntry);
    // Writes the slot unless another thread is writing it (or, with
    // bWait, once it is done).
    static void Write(Slot& slot, const AFX_MSGMAP* pMap, UINT nMsg, const AFX_MSGMAP_ENTRY* pEntry, bool bWait);

    Slot m_slots[SLOTS];
    std::atomic<ULONG> m_nHits;

    CMessageMapCache(const CMessageMapCache&) = delete;
    CMessageMapCache& operator=(const CMessageMapCache&) = delete;
};

// The process's cache, through which CWnd::OnWndMsg finds the entries of
// window messages.
CMessageMapCache& AFXAPI AfxGetMessageMapCache();
