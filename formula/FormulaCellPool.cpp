/*
 * Reuses cell arrays on one thread. AllocCellArray asks the thread's pool for an array of exactly
 * n cells and falls back to HookAlloc; FreeCellArray offers the array to the pool and falls back
 * to HookFree. A scope saves the installed pool and puts it back at its end, so nested scopes must
 * end in reverse order.
 */
#include "formula/FormulaCellPool.h"
#include "base/MemHookPointers.h"

std::atomic<const CThreadSlot*> FormulaCellPool::s_pSlot(nullptr);

const CThreadSlot* FormulaCellPool::NewSlot()
{
    // Threads that arrive together get the same slot from the local static, so storing it more
    // than once changes nothing.
    static const CThreadSlot* const s_pMade = new CThreadSlot;
    s_pSlot.store(s_pMade, std::memory_order_release);
    return s_pMade;
}

FormulaCell* FormulaCellPool::Take(int n)
{
    for (int i = m_nHeld - 1; i >= 0; i--)
    {
        if (m_counts[i] != n)
            continue;
        FormulaCell* pCells = m_held[i];
        m_nHeld--;
        // The last entry fills the gap in both arrays; the search does not depend on their order.
        m_held[i] = m_held[m_nHeld];
        m_counts[i] = m_counts[m_nHeld];
        m_nHeldCells -= n;
        // Side data go now, not when the array came back; and only while
        // any exist at all, else no cell can hold any. (The caller writes
        // the cells next: no read of them here is the run's common case.)
        const int nScan = FormulaCellExtra::AnyAlive() ? n : 0;
        for (int j = 0; j < nScan; j++)
        {
            if (pCells[j].extra != NULL)
                pCells[j].Free();
        }
        return pCells;
    }
    return NULL;
}

bool FormulaCellPool::Give(FormulaCell* pCells)
{
    const long n = FormulaCellArrayCount(pCells);
    // Subtracting avoids a sum that could overflow. With a limit of 1000 cells and 900 held, an
    // array of 101 is refused and one of 100 kept.
    if (n <= 0 || m_nHeld >= MAX_ARRAYS || n > m_nMaxCells - m_nHeldCells)
        return false;
    m_held[m_nHeld] = pCells;
    m_counts[m_nHeld] = n;
    m_nHeld++;
    m_nHeldCells += n;
    return true;
}

void FormulaCellPool::Clear()
{
    while (m_nHeld > 0)
        HookFree(m_held[--m_nHeld], MEMHOOK_CELLS);
    m_nHeldCells = 0;
}

FormulaCellPoolScope::FormulaCellPoolScope(FormulaCellPool* pPool) : m_pOld(FormulaCellPool::Current())
{
    FormulaCellPool::Slot().SetValue(pPool);
}

FormulaCellPoolScope::~FormulaCellPoolScope()
{
    FormulaCellPool::Slot().SetValue(m_pOld);
}

FormulaCell* AllocCellArray(int n)
{
    FormulaCellPool* pPool = FormulaCellPool::Current();
    FormulaCell* pCells = pPool != NULL ? pPool->Take(n) : NULL;
    return pCells != NULL ? pCells : (FormulaCell*)HookAlloc(n, MEMHOOK_CELLS);
}

void FreeCellArray(FormulaCell* pCells)
{
    if (pCells == NULL)
        return;
    FormulaCellPool* pPool = FormulaCellPool::Current();
    if (pPool == NULL || !pPool->Give(pCells))
        HookFree(pCells, MEMHOOK_CELLS);
}
