// FormulaCellPool: cell arrays released during a run of many evaluations
// of the same length (a selection over a market, one security after the
// other), kept for the next evaluation instead of going back to the
// allocator. A pool serves the thread that installed it through a
// FormulaCellPoolScope; without one, arrays come from and go to the
// program-wide allocator pair as ever.
#pragma once
#include "formula/FormulaCell.h"
#include "fw/ThreadSlot.h"
#include <atomic>

class FormulaCellPool
{
public:
    FormulaCellPool() : m_nHeld(0), m_nHeldCells(0), m_nMaxCells(MAX_CELLS) {}
    // A pool holding at most nMaxCells cells together (at most the default).
    explicit FormulaCellPool(long nMaxCells)
        : m_nHeld(0), m_nHeldCells(0), m_nMaxCells(nMaxCells > 0 && nMaxCells < MAX_CELLS ? nMaxCells : MAX_CELLS)
    {
    }
    // Frees the arrays it holds.
    ~FormulaCellPool() { Clear(); }

    // An array of n cells without side data whose values are the caller's
    // to write, or null when none of that size is held.
    FormulaCell* Take(int n);
    // Keeps the array unless the pool is full (its side data are freed
    // when it is taken again, or with the array); false when it was not
    // taken.
    bool Give(FormulaCell* pCells);
    // Frees every array held.
    void Clear();
    int GetHeldCount() const { return m_nHeld; }

    // The pool installed on this thread, or null. Asked for at every array
    // the engine takes or gives back: inline.
    static FormulaCellPool* Current() { return (FormulaCellPool*)Slot().GetValue(); }

private:
    friend class FormulaCellPoolScope;
    // The thread slot of the installed pool: made at the first ask
    // (NewSlot), whose pointer the asks after it read. The slot lives as
    // long as the process.
    static const CThreadSlot& Slot()
    {
        const CThreadSlot* pSlot = s_pSlot.load(std::memory_order_acquire);
        return pSlot != NULL ? *pSlot : *NewSlot();
    }
    static const CThreadSlot* NewSlot();
    static std::atomic<const CThreadSlot*> s_pSlot;
    FormulaCellPool(const FormulaCellPool&) = delete;
    FormulaCellPool& operator=(const FormulaCellPool&) = delete;

    enum
    {
        MAX_ARRAYS = 16,             // a formula's lines and temporaries of one evaluation
        MAX_CELLS = 2 * 1024 * 1024, // all held arrays together (24 MB; 32 MB in the 64-bit build)
    };
    FormulaCell* m_held[MAX_ARRAYS];
    // The held arrays' cell counts, side by side: a search for a size
    // reads them here, not in the header of every array.
    long m_counts[MAX_ARRAYS];
    int m_nHeld;
    long m_nHeldCells;
    long m_nMaxCells;
};

// Installs a pool on the current thread for its lifetime (scopes nest; the
// one before comes back).
class FormulaCellPoolScope
{
public:
    explicit FormulaCellPoolScope(FormulaCellPool* pPool);
    ~FormulaCellPoolScope();

private:
    FormulaCellPoolScope(const FormulaCellPoolScope&) = delete;
    FormulaCellPoolScope& operator=(const FormulaCellPoolScope&) = delete;

    FormulaCellPool* m_pOld;
};

// The formula engine's cell arrays (allocation kind 4) whose every value
// the caller writes: from the thread's pool when it holds one of that size,
// else from the allocator pair (null when it gives none); the cells carry
// no side data. Released arrays go back to the pool, or to the allocator
// when there is no pool or it is full; null is ignored.
FormulaCell* AllocCellArray(int n);
void FreeCellArray(FormulaCell* pCells);
