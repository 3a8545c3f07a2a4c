// TestResult: what a trading-system test found for one security: its trades
// in time order (owned) and the figures the summary is computed from.
#pragma once
#include "base/StockKey.h"
#include "calc/tradetest/TestTrade.h"
#include "fw/afx.h"
#include "fw/afxcoll.h"

class TestResult
{
public:
    TestResult();
    ~TestResult();

    // Appends the trade (a zeroed one when null); the trade now owned by the
    // result, or null when none could be made.
    TestTrade* AddTrade(const TestTrade* pTrade = NULL);
    int GetTradeCount() const { return (int)m_trades.GetSize(); }
    TestTrade* TradeAt(int n) const;
    TestTrade* LastTrade() const;
    // The last trade's price; -1.0 without trades.
    double LastTradePrice() const;
    // The bars the open position has been held (the last trade an entry),
    // else -1.
    long OpenBarsHeld() const;
    void ClearTrades();
    void CopyFrom(const TestResult& other);
    // Loading sets the test-wide value A, capital, close-count flag and value
    // B; a count that the archive's bytes cannot hold throws.
    void Serialize(CArchive& ar);
    // The rows of every trade, each with the result's text.
    void AddToList(CListCtrl* pList) const;

    StockKey m_key;
    CString m_strText;        // shown in the code column
    long m_lValue1;           // stored only
    double m_dEquity;         // starts at the capital; the final equity
    double m_dFirstPrice;     // at the start of the test window
    double m_dLastPrice;      // at its end
    long m_lDays;             // bars of the test window
    long m_lCount;            // basis of the five rates
    long m_alCounts[5];       // numerators of the rates; [0] is the success count
    double m_dValue2;         // stored only
    long m_lValue3;           // stored only
    double m_dExtreme1;       // aggregated by maximum
    double m_dExtreme2;       // aggregated by minimum

private:
    TestResult(const TestResult&) = delete;
    void operator=(const TestResult&) = delete;
    CPtrArray m_trades;       // TestTrade*
};

// Throws an archive exception when nCount records of nMinBytes each cannot
// be in what the archive's file holds (a damaged or hostile count).
void CheckArchivedCount(CArchive& ar, long nCount, UINT nMinBytes);
