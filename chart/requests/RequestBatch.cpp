#include "chart/requests/RequestBatch.h"
#include "chart/requests/RequestSubmitter.h"

void FreeRequestGroup(RequestGroup* pGroup)
{
    if (pGroup == NULL)
        return;
    for (INT_PTR i = 0; i < pGroup->packets.GetSize(); i++)
        delete[] static_cast<BYTE*>(pGroup->packets[i]);
    delete pGroup;
}

RequestBatch::RequestBatch(int nFlags) : m_nFlags(nFlags), m_nRoutingBits(0)
{
}

RequestBatch::~RequestBatch()
{
    for (RequestGroup* pGroup : m_groups)
        FreeRequestGroup(pGroup);
}

RequestGroup* RequestBatch::GroupOfKind(int nKind)
{
    if (nKind < 2 || nKind > 6)
        nKind = 1;
    for (RequestGroup* pGroup : m_groups)
    {
        if (pGroup->nServerKind == nKind)
            return pGroup;
    }
    RequestGroup* pGroup = new RequestGroup;
    pGroup->nServerKind = nKind;
    m_groups.push_back(pGroup);
    return pGroup;
}

bool RequestBatch::HasGroupOfIndex(int nIndex) const
{
    for (const RequestGroup* pGroup : m_groups)
    {
        if (pGroup->nIndex == nIndex)
            return true;
    }
    return false;
}

BYTE RequestBatch::RoutingByte() const
{
    return (BYTE)((m_nFlags & REQUEST_FLAG_ROUTING_ONE) ? 1 : m_nRoutingBits);
}

void RequestBatch::SendAll()
{
    const BYTE cRouting = RoutingByte();
    while (!m_groups.empty())
    {
        RequestGroup* pGroup = m_groups.back();
        m_groups.pop_back();
        int nWith = (m_nFlags & REQUEST_FLAG_NO_PUSH) ? 0 : pGroup->nWithRegistration;
        BuildCompositeRequest((BYTE)pGroup->nIndex, pGroup->packets, pGroup->lengths, m_stocks, nWith,
                              pGroup->nFlags, pGroup->nServerKind, cRouting, NULL);
        FreeRequestGroup(pGroup);
    }
}
