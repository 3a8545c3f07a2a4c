#include "formula/RecursionMemory.h"
#include "fw/ThreadSlot.h"
#include "formula/FormulaCell.h"
#include <atomic>

namespace {

// The thread's installed memory (null: none), asked for at every average.
// The slot lives as long as the process.
// Asked for many times in every calculation: the asks after the first
// read the pointer the first one kept, inline, rather than pass the guard
// of a function's static in a call of its own.
std::atomic<const CThreadSlot*> s_pMemorySlot(nullptr);

const CThreadSlot* NewMemorySlot()
{
    static const CThreadSlot* const s_pSlot = new CThreadSlot;
    s_pMemorySlot.store(s_pSlot, std::memory_order_release);
    return s_pSlot;
}

inline const CThreadSlot& MemorySlot()
{
    const CThreadSlot* pSlot = s_pMemorySlot.load(std::memory_order_acquire);
    return pSlot != NULL ? *pSlot : *NewMemorySlot();
}

// Clears a call outlives without being recorded (a calculation clears the
// memory up to twice).
const int MAX_AGE = 3;

} // namespace

RecursionMemory::RecursionMemory() : m_nOffset(-1) {}

RecursionMemory::Call* RecursionMemory::Find(const void* pCall)
{
    for (auto& entry : m_calls)
    {
        if (entry.first == pCall)
            return &entry.second;
    }
    return NULL;
}

const RecursionMemory::Call* RecursionMemory::Find(const void* pCall) const
{
    return const_cast<RecursionMemory*>(this)->Find(pCall);
}

void RecursionMemory::Clear()
{
    for (auto it = m_calls.begin(); it != m_calls.end();)
    {
        // Calls not recorded over the last few clears are gone for good.
        if (++it->second.age > MAX_AGE)
        {
            it = m_calls.erase(it);
            continue;
        }
        it->second.nFrom = -1;
        ++it;
    }
    m_nOffset = -1;
}

void RecursionMemory::BeginCarry(int nOffset)
{
    m_nOffset = nOffset >= 0 ? nOffset : -1;
    for (auto& entry : m_calls)
        entry.second.nFrom = -1;
}

bool RecursionMemory::Carry(const void* pCall, double p, double q, double d, int nFrom)
{
    Call* pFound = Find(pCall);
    if (m_nOffset < 0 || nFrom < 0 || pFound == NULL || pFound->age != 0)
        return false;
    Call& call = *pFound;
    // The accumulator before the call's bar must be one kept.
    if (call.p != p || call.q != q || call.d != d || (long long)m_nOffset + nFrom > (long long)call.acc.size() ||
        m_nOffset + nFrom == 0 || m_nOffset + nFrom - 1 < call.nKeptFrom)
        return false;
    call.nFrom = nFrom;
    return true;
}

void RecursionMemory::EndCarry()
{
    m_nOffset = -1;
    for (auto& entry : m_calls)
        entry.second.nFrom = -1;
}

void RecursionMemory::Seed(const void* pCall, int* pnFrom, double* pdAcc, bool* pbStarted) const
{
    *pnFrom = 0;
    *pdAcc = FORMULA_NO_VALUE;
    *pbStarted = false;
    if (m_nOffset < 0)
        return;
    const Call* pFound = Find(pCall);
    if (pFound == NULL || pFound->nFrom < 0)
        return;
    const Call& call = *pFound;
    *pnFrom = call.nFrom;
    *pdAcc = call.acc[(size_t)(m_nOffset + call.nFrom - 1)];
    *pbStarted = *pdAcc != FORMULA_NO_VALUE;
}

double* RecursionMemory::Keep(const void* pCall, double p, double q, double d, int nBars, int* pnFrom)
{
    if (nBars < 0)
        nBars = 0;
    *pnFrom = 0;
    if (m_nOffset < 0)
    {
        Call* pFound = Find(pCall);
        if (pFound == NULL)
        {
            m_calls.emplace_back(pCall, Call());
            pFound = &m_calls.back().second;
        }
        Call& call = *pFound;
        call.p = p;
        call.q = q;
        call.d = d;
        // A tail window that fits starts no earlier than this bar's
        // successor, in this series or a longer one.
        call.nKeptFrom = nBars - nBars / TAIL_PARTS - 1;
        if (call.nKeptFrom < 0)
            call.nKeptFrom = 0;
        call.nFrom = -1;
        call.age = 0;
        call.acc.resize((size_t)nBars);
        *pnFrom = call.nKeptFrom;
        return call.acc.data();
    }
    Call* pFound = Find(pCall);
    if (pFound == NULL || pFound->nFrom < 0)
        return NULL;
    Call& call = *pFound;
    call.acc.resize((size_t)m_nOffset + (size_t)nBars, FORMULA_NO_VALUE);
    return call.acc.data() + m_nOffset;
}

RecursionMemory* RecursionMemory::Current()
{
    return (RecursionMemory*)MemorySlot().GetValue();
}

RecursionMemory::Scope::Scope(RecursionMemory* pMemory) : m_pPrevious(Current())
{
    MemorySlot().SetValue(pMemory);
}

RecursionMemory::Scope::~Scope()
{
    MemorySlot().SetValue(m_pPrevious);
}
