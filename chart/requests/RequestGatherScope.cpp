/*
 * Diverts request cycles into one caller's arrays for as long as a scope object lives. Scopes form
 * a chain through m_pOuter, so they must end in the reverse order of their start, and the packet
 * and length arrays must be non-null and outlive the scope.
 */
#include "chart/requests/RequestGatherScope.h"
#include "market/PimMain.h"
#include <algorithm>

namespace {
RequestGatherScope* s_pActive = NULL;
// The index byte of a request's head.
const int REQUEST_INDEX_OFFSET = 2;
} // namespace

RequestGatherScope::RequestGatherScope(BYTE cIndex, CPtrArray* pPackets, CDWordArray* pLengths, CPtrArray* pStocks)
    : m_cIndex(cIndex), m_pPackets(pPackets), m_pLengths(pLengths), m_pStocks(pStocks), m_nCount(0),
      m_pOuter(s_pActive)
{
    s_pActive = this;
}

// The index goes back by a byte step that wraps: from 3 to 250 the step is 247.
RequestGatherScope::~RequestGatherScope()
{
    s_pActive = m_pOuter;
    // The gathered pages took indexes of their own; the cycle sent is ours.
    AdvanceRequestIndex((BYTE)(m_cIndex - AdvanceRequestIndex(0)));
}

RequestGatherScope* RequestGatherScope::GetActive()
{
    return s_pActive;
}

void RequestGatherScope::Collect(CPtrArray* pPackets, CDWordArray* pLengths, CPtrArray* pStocks)
{
    const INT_PTR nSlots =
        pPackets != NULL && pLengths != NULL ? std::min(pPackets->GetSize(), pLengths->GetSize()) : 0;
    for (INT_PTR i = 0; i < nSlots; i++)
    {
        BYTE* pPacket = static_cast<BYTE*>(pPackets->GetAt(i));
        const DWORD dwLength = pLengths->GetAt(i);
        if (pPacket == NULL || (int)dwLength <= REQUEST_INDEX_OFFSET)
            continue;
        pPacket[REQUEST_INDEX_OFFSET] = m_cIndex;
        m_pPackets->Add(pPacket);
        m_pLengths->Add(dwLength);
        m_nCount++;
        pPackets->SetAt(i, NULL);
        pLengths->SetAt(i, 0);
    }
    // Only pointers are copied, so the stock entries must live until the gathered cycle is
    // submitted.
    if (pStocks != NULL && m_pStocks != NULL)
        m_pStocks->Append(*pStocks);
}
