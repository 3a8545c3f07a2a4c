#include "formula/RecursionMemory.h"
#include "formula/FormulaCell.h"

namespace {

thread_local RecursionMemory* t_pCurrent = NULL;

} // namespace

RecursionMemory::RecursionMemory() : m_nOffset(-1) {}

void RecursionMemory::Clear()
{
    m_calls.clear();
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
    auto found = m_calls.find(pCall);
    if (m_nOffset < 0 || nFrom < 0 || found == m_calls.end())
        return false;
    Call& call = found->second;
    if (call.p != p || call.q != q || call.d != d || (long long)m_nOffset + nFrom > (long long)call.acc.size() ||
        m_nOffset + nFrom == 0)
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
    auto found = m_calls.find(pCall);
    if (found == m_calls.end() || found->second.nFrom < 0)
        return;
    const Call& call = found->second;
    *pnFrom = call.nFrom;
    *pdAcc = call.acc[(size_t)(m_nOffset + call.nFrom - 1)];
    *pbStarted = *pdAcc != FORMULA_NO_VALUE;
}

void RecursionMemory::Keep(const void* pCall, double p, double q, double d, const double* pAcc, int nBars)
{
    if (nBars < 0)
        nBars = 0;
    if (m_nOffset < 0)
    {
        Call& call = m_calls[pCall];
        call.p = p;
        call.q = q;
        call.d = d;
        call.nFrom = -1;
        call.acc.assign(pAcc, pAcc + nBars);
        return;
    }
    auto found = m_calls.find(pCall);
    if (found == m_calls.end() || found->second.nFrom < 0)
        return;
    Call& call = found->second;
    call.acc.resize((size_t)m_nOffset + (size_t)nBars, FORMULA_NO_VALUE);
    for (int i = call.nFrom; i < nBars; i++)
        call.acc[(size_t)(m_nOffset + i)] = pAcc[i];
}

RecursionMemory* RecursionMemory::Current()
{
    return t_pCurrent;
}

RecursionMemory::Scope::Scope(RecursionMemory* pMemory) : m_pPrevious(t_pCurrent)
{
    t_pCurrent = pMemory;
}

RecursionMemory::Scope::~Scope()
{
    t_pCurrent = m_pPrevious;
}
