#include "formula/FormulaCellPool.h"
#include "base/MemHookPointers.h"
#include "fw/ThreadSlot.h"
#include <atomic>

namespace {

// The thread's installed pool (null: none), asked for at every array the
// engine takes or gives back. The slot lives as long as the process.
// Asked for many times in every calculation: the asks after the first
// read the pointer the first one kept, inline, rather than pass the guard
// of a function's static in a call of its own.
std::atomic<const CThreadSlot*> s_pPoolSlot(nullptr);

const CThreadSlot* NewPoolSlot()
{
    static const CThreadSlot* const s_pSlot = new CThreadSlot;
    s_pPoolSlot.store(s_pSlot, std::memory_order_release);
    return s_pSlot;
}

inline const CThreadSlot& PoolSlot()
{
    const CThreadSlot* pSlot = s_pPoolSlot.load(std::memory_order_acquire);
    return pSlot != NULL ? *pSlot : *NewPoolSlot();
}

} // namespace

FormulaCell* FormulaCellPool::Take(int n)
{
    for (int i = m_nHeld - 1; i >= 0; i--)
    {
        FormulaCell* pCells = m_held[i];
        if (FormulaCellArrayCount(pCells) != n)
            continue;
        m_held[i] = m_held[--m_nHeld];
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
    if (n <= 0 || m_nHeld >= MAX_ARRAYS || n > m_nMaxCells - m_nHeldCells)
        return false;
    m_held[m_nHeld++] = pCells;
    m_nHeldCells += n;
    return true;
}

void FormulaCellPool::Clear()
{
    while (m_nHeld > 0)
        HookFree(m_held[--m_nHeld], MEMHOOK_CELLS);
    m_nHeldCells = 0;
}

FormulaCellPool* FormulaCellPool::Current()
{
    return (FormulaCellPool*)PoolSlot().GetValue();
}

FormulaCellPoolScope::FormulaCellPoolScope(FormulaCellPool* pPool) : m_pOld(FormulaCellPool::Current())
{
    PoolSlot().SetValue(pPool);
}

FormulaCellPoolScope::~FormulaCellPoolScope()
{
    PoolSlot().SetValue(m_pOld);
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
