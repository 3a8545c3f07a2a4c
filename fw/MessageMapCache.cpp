/*
 * Answers which message map entry handles a window message, from a fixed table of slots if
 * possible and by walking the chain of maps if not. Find picks one slot from the map and message,
 * takes its content when Read confirms it, and otherwise runs Search and offers the result to
 * Write. Each slot's write counter ties Read and Write together in place of a lock.
 */
#include "fw/MessageMapCache.h"

namespace {
// The number a registered message's entry points at.
UINT RegisteredNumber(const AFX_MSGMAP_ENTRY* pEntry)
{
    return *(const UINT*)pEntry->nSig;
}

bool IsRegistered(UINT nMsg)
{
    return nMsg >= 0xC000;
}
} // namespace

CMessageMapCache::CMessageMapCache()
    : m_nHits(0)
{
    for (Slot& slot : m_slots)
    {
        slot.nWrites.store(0, std::memory_order_relaxed);
        slot.nMsg.store(0, std::memory_order_relaxed);
        // The null map marks a slot as empty: Find turns a null map away before it looks at a
        // slot, so an empty slot matches no lookup.
        slot.pMap.store(NULL, std::memory_order_relaxed);
        slot.pEntry.store(NULL, std::memory_order_relaxed);
    }
    std::atomic_thread_fence(std::memory_order_release);
}

UINT CMessageMapCache::SlotOf(const AFX_MSGMAP* pMap, UINT nMsg)
{
    // A map whose low word is 0x3A40 and message 0x000F give 0x3A4F, which the mask of 511 cuts to
    // slot 79. Other pairs can land there too, so Read compares both keys.
    return (LOWORD((DWORD_PTR)pMap) ^ nMsg) & (SLOTS - 1);
}

const AFX_MSGMAP_ENTRY* CMessageMapCache::Search(const AFX_MSGMAP* pMap, UINT nMsg)
{
    for (; pMap != NULL && pMap->pfnGetBaseMap != NULL; pMap = (*pMap->pfnGetBaseMap)())
    {
        if (!IsRegistered(nMsg))
        {
            if (const AFX_MSGMAP_ENTRY* pEntry = AfxFindMessageEntry(pMap->lpEntries, nMsg, 0, 0))
                return pEntry;
            continue;
        }
        // A registered message's entries stand under 0xC000, each with the
        // address of its number.
        for (const AFX_MSGMAP_ENTRY* p = pMap->lpEntries; (p = AfxFindMessageEntry(p, 0xC000, 0, 0)) != NULL; ++p)
            if (RegisteredNumber(p) == nMsg)
                return p;
    }
    return NULL;
}

bool CMessageMapCache::Read(const Slot& slot, const AFX_MSGMAP* pMap, UINT nMsg, const AFX_MSGMAP_ENTRY*& pEntry)
{
    const ULONG nBefore = slot.nWrites.load(std::memory_order_acquire);
    if (nBefore & 1)
        return false;
    const UINT nSlotMsg = slot.nMsg.load(std::memory_order_relaxed);
    const AFX_MSGMAP* pSlotMap = slot.pMap.load(std::memory_order_relaxed);
    // pEntry is overwritten even when the result is false, so a caller may use it only after true.
    pEntry = slot.pEntry.load(std::memory_order_relaxed);
    std::atomic_thread_fence(std::memory_order_acquire);
    return slot.nWrites.load(std::memory_order_relaxed) == nBefore && nSlotMsg == nMsg && pSlotMap == pMap;
}

void CMessageMapCache::Write(Slot& slot, const AFX_MSGMAP* pMap, UINT nMsg, const AFX_MSGMAP_ENTRY* pEntry, bool bWait)
{
    ULONG nWrites = slot.nWrites.load(std::memory_order_relaxed);
    for (;;)
    {
        // Moving the counter from even to odd claims the slot. The weak exchange may also fail
        // without a rival; without bWait the lookup then simply goes unremembered.
        if ((nWrites & 1) == 0 &&
            slot.nWrites.compare_exchange_weak(nWrites, nWrites + 1, std::memory_order_acquire,
                                               std::memory_order_relaxed))
            break;
        if (!bWait)
            return;
        ::SwitchToThread();
        nWrites = slot.nWrites.load(std::memory_order_relaxed);
    }
    slot.nMsg.store(nMsg, std::memory_order_relaxed);
    slot.pMap.store(pMap, std::memory_order_relaxed);
    slot.pEntry.store(pEntry, std::memory_order_relaxed);
    // nWrites still has the even value from before the claim: 4 became 5 for the writing and
    // becomes 6 here, so a reader that began at 4 rejects what it read.
    slot.nWrites.store(nWrites + 2, std::memory_order_release);
}

const AFX_MSGMAP_ENTRY* CMessageMapCache::Find(const AFX_MSGMAP* pMap, UINT nMsg)
{
    if (pMap == NULL)
        return NULL;
    Slot& slot = m_slots[SlotOf(pMap, nMsg)];
    const AFX_MSGMAP_ENTRY* pEntry = NULL;
    if (Read(slot, pMap, nMsg, pEntry) &&
        (!IsRegistered(nMsg) || (pEntry != NULL && RegisteredNumber(pEntry) == nMsg)))
    {
        m_nHits.store(m_nHits.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
        return pEntry;
    }
    pEntry = Search(pMap, nMsg);
    if (pEntry != NULL || !IsRegistered(nMsg))
        Write(slot, pMap, nMsg, pEntry, false);
    return pEntry;
}

void CMessageMapCache::Flush()
{
    // Waits for a busy slot, since skipping it would leave its old lookup in place.
    for (Slot& slot : m_slots)
        Write(slot, NULL, 0, NULL, true);
}

CMessageMapCache& AFXAPI AfxGetMessageMapCache()
{
    // Kept to the end of the process: windows take messages in exit routines.
    static CMessageMapCache* s_pCache = new CMessageMapCache;
    return *s_pCache;
}
