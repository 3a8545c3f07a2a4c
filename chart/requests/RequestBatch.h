// RequestBatch: one request cycle on its way to the servers. Its packets are
// grouped by server kind (RequestGroup); each group becomes one composite.
#pragma once
#include "fw/afx.h"
#include "fw/afxcoll.h"
#include "base/StockKey.h"
#include <vector>

struct RequestGroup
{
    RequestGroup() : nIndex(0), nWithRegistration(1), nFlags(0), nServerKind(1) {}
    int nIndex;                   // request index of the cycle
    CPtrArray packets;            // heap copies (new[]), in submission order
    CDWordArray lengths;
    int nWithRegistration;        // 1 unless the cycle has flag 0x100
    int nFlags;
    int nServerKind;              // 2..6, or 1 for everything else
};

class RequestBatch
{
public:
    explicit RequestBatch(int nFlags);
    ~RequestBatch();             // frees every group with its packets unsent

    // The group of a kind (kinds other than 2..6 share kind 1's), made on
    // first use.
    RequestGroup* GroupOfKind(int nKind);
    bool HasGroups() const { return !m_groups.empty(); }
    bool HasGroupOfIndex(int nIndex) const;
    // Takes over the requests of the older batch whose requesters (the
    // field at +4) ask nothing in this one, into the groups of their kinds
    // before this batch's own; the older batch keeps the rest. A request is
    // replaced only by a later one of its own requester. When it takes any,
    // the older batch's securities are registered for pushing after this
    // batch's own.
    void TakeOtherRequesters(RequestBatch& older);
    // Frees the requests of one requester (its object went before the
    // batch left) and the groups left without a request.
    void DropRequester(long lRequester);
    // Sends each group as one composite, newest group first, and frees them.
    void SendAll();
    BYTE RoutingByte() const;

    int m_nFlags;
    int m_nRoutingBits;
    std::vector<StockKey> m_stocks;     // securities to register for pushing

private:
    RequestGroup* GroupOfKindIfAny(int nKind) const;
    std::vector<RequestGroup*> m_groups; // in the order kinds were first named
};

void FreeRequestGroup(RequestGroup* pGroup);
