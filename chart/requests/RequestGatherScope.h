// One request cycle gathered from several chart pages. While a scope lives,
// SubmitRequests does not send the cycles it is given: it moves their
// packets (restamped with the gathering cycle's index) and their stocks
// into the scope's arrays. At its end the request index is the gathering
// cycle's again, so the answers to the gathered cycle are the newest ones.
// A page frame gathers the requests of its split panes this way, since each
// chart page builds and submits its own requests.
#pragma once
#include "fw/afx.h"
#include "fw/afxcoll.h"

class RequestGatherScope
{
public:
    RequestGatherScope(BYTE cIndex, CPtrArray* pPackets, CDWordArray* pLengths, CPtrArray* pStocks);
    ~RequestGatherScope();

    // The innermost live scope, or null.
    static RequestGatherScope* GetActive();
    // Takes over the cycle's packets (their slots become null, their lengths
    // 0) and copies its stocks.
    void Collect(CPtrArray* pPackets, CDWordArray* pLengths, CPtrArray* pStocks);
    // Packets gathered so far.
    int GetCount() const { return m_nCount; }

private:
    RequestGatherScope(const RequestGatherScope&) = delete;
    RequestGatherScope& operator=(const RequestGatherScope&) = delete;

    BYTE m_cIndex;
    CPtrArray* m_pPackets;
    CDWordArray* m_pLengths;
    CPtrArray* m_pStocks;
    int m_nCount;
    RequestGatherScope* m_pOuter;
};
