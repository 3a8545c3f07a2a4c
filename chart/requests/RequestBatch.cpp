/*
 * Holds the packets of one request cycle until they are sent, grouped by server kind, and owns
 * both the groups and the packets. A later cycle can pull requests out of a waiting batch with
 * TakeOtherRequesters, those of a vanished requester can be dropped, and SendAll turns each group
 * into a composite. Packets move between batches by pointer, so one taken out of an array has a
 * new owner, and what is left when the batch dies is freed with it.
 */
#include "chart/requests/RequestBatch.h"
#include "chart/requests/RequestSubmitter.h"
#include <set>

namespace {
const int REQUESTER_OFFSET = 4;

long RequesterOf(const void* pPacket, DWORD dwLength)
{
    // A packet under 8 bytes has no whole field at offset 4 and counts as requester 0.
    long lRequester = 0;
    if (pPacket != NULL && dwLength >= REQUESTER_OFFSET + sizeof(long))
        memcpy(&lRequester, (const BYTE*)pPacket + REQUESTER_OFFSET, sizeof(lRequester));
    return lRequester;
}
} // namespace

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
    // GroupOfKindIfAny folds kinds the same way; the two must agree, or TakeOtherRequesters would
    // misjudge whether a group is new.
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

void RequestBatch::TakeOtherRequesters(RequestBatch& older)
{
    // The set is filled before anything moves, so several requests of one older requester are all
    // taken. If this batch asks for requester 7 and the older one for 7, 9 and 9, both of 9 move
    // and 7 stays behind.
    std::set<long> requesters;
    bool bTook = false;
    for (const RequestGroup* pGroup : m_groups)
        for (INT_PTR i = 0; i < pGroup->packets.GetSize(); i++)
            requesters.insert(RequesterOf(pGroup->packets[i], pGroup->lengths[i]));
    for (RequestGroup* pOld : older.m_groups)
    {
        CPtrArray taken;
        CDWordArray takenLengths;
        for (INT_PTR i = 0; i < pOld->packets.GetSize();)
        {
            if (requesters.count(RequesterOf(pOld->packets[i], pOld->lengths[i])) != 0)
            {
                i++;
                continue;
            }
            taken.Add(pOld->packets[i]);
            takenLengths.Add(pOld->lengths[i]);
            // Removing the slot hands the packet over; otherwise the older batch's destructor
            // would free it too. The next packet slides into slot i, so i stays.
            pOld->packets.RemoveAt(i);
            pOld->lengths.RemoveAt(i);
        }
        if (taken.GetSize() == 0)
            continue;
        bTook = true;
        // Asked before GroupOfKind, which would create the group. Only a new group takes the older
        // group's index and flags; an existing one keeps this cycle's.
        const bool bNew = GroupOfKindIfAny(pOld->nServerKind) == NULL;
        RequestGroup* pGroup = GroupOfKind(pOld->nServerKind);
        if (bNew)
        {
            pGroup->nIndex = pOld->nIndex;
            pGroup->nFlags = pOld->nFlags;
            pGroup->nWithRegistration = pOld->nWithRegistration;
        }
        pGroup->packets.InsertAt(0, &taken);
        pGroup->lengths.InsertAt(0, &takenLengths);
    }
    m_nRoutingBits |= older.m_nRoutingBits;
    // The requests taken along keep their securities pushed (after this
    // cycle's own).
    if (bTook)
        m_stocks.insert(m_stocks.end(), older.m_stocks.begin(), older.m_stocks.end());
}

void RequestBatch::DropRequester(long lRequester)
{
    for (size_t g = 0; g < m_groups.size();)
    {
        RequestGroup* pGroup = m_groups[g];
        for (INT_PTR i = 0; i < pGroup->packets.GetSize();)
        {
            if (RequesterOf(pGroup->packets[i], pGroup->lengths[i]) != lRequester)
            {
                i++;
                continue;
            }
            delete[] static_cast<BYTE*>(pGroup->packets[i]);
            pGroup->packets.RemoveAt(i);
            pGroup->lengths.RemoveAt(i);
        }
        if (pGroup->packets.GetSize() != 0)
        {
            g++;
            continue;
        }
        FreeRequestGroup(pGroup);
        m_groups.erase(m_groups.begin() + g);
    }
}

RequestGroup* RequestBatch::GroupOfKindIfAny(int nKind) const
{
    if (nKind < 2 || nKind > 6)
        nKind = 1;
    for (RequestGroup* pGroup : m_groups)
    {
        if (pGroup->nServerKind == nKind)
            return pGroup;
    }
    return NULL;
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
        // BuildCompositeRequest has emptied both arrays, so only the bare group is left to delete.
        FreeRequestGroup(pGroup);
    }
}
