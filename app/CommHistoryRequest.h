// CCommHistoryRequest: day bars of a date range for a list of securities,
// asked for as a series of 44-byte bar requests (0x0402, one a security)
// and waited for in a modal loop that keeps the messages flowing. The
// answers are offered to it as they arrive; the bars within the range are
// kept per security. Nothing in this program starts one.
#pragma once
#include "base/KLineRecord.h"
#include "base/StockKey.h"
#include "fw/afx.h"
#include <functional>
#include <vector>

enum
{
    HISTORY_WAIT_MS = 60000,
};

class CCommHistoryRequest
{
public:
    // Hands a request to a link; FALSE when it could not be sent.
    typedef std::function<BOOL(const std::vector<BYTE>& request)> Sender;

    CCommHistoryRequest();

    // Back to no request: no securities, no bars, nothing pending.
    void Clear();
    // Builds and sends one request a security for the days from lFirstDate
    // to lLastDate (yyyymmdd), each asking for as many day bars as the range
    // has calendar days (at most 32000), with serials from cFirstSerial on
    // and the requester lRequester. FALSE, and nothing pending, for no
    // security, a reversed or invalid range, or a request the sender
    // refused.
    BOOL Start(const std::vector<StockKey>& keys, long lFirstDate, long lLastDate, BYTE cFirstSerial,
               long lRequester, const Sender& send);
    // An answer: TRUE when it is a bar answer to one of the pending
    // requests (its serial, requester and security), which then keeps its
    // bars within the range and is no longer pending.
    BOOL OfferAnswer(const BYTE* pPacket, long lBytes);
    // Pumps messages until every request is answered, the wait (ms) is over
    // or Cancel was called (since Start); TRUE when all were answered.
    BOOL Wait(DWORD dwTimeoutMs = HISTORY_WAIT_MS);
    void Cancel() { m_bCancelled = TRUE; }

    BOOL IsPending() const { return m_nPending > 0; }
    int GetPendingCount() const { return m_nPending; }
    int GetSecurityCount() const { return (int)m_items.size(); }
    const StockKey& GetKey(int i) const { return m_items[i].key; }
    const std::vector<KLineRecord>& GetBars(int i) const { return m_items[i].bars; }

private:
    struct Item
    {
        StockKey key;
        BYTE cSerial;
        BOOL bAnswered;
        std::vector<KLineRecord> bars;
    };
    std::vector<Item> m_items;
    long m_lFirstDate;
    long m_lLastDate;
    long m_lRequester;
    int m_nPending;
    BOOL m_bCancelled;
};
