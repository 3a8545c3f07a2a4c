// TestSummary: the figures of a trading-system test for one security, or
// (as the aggregate of a summary set, shown as "全市场") for many: a 288-byte
// packed record archived as it lies in memory.
#pragma once
#include "base/StockKey.h"
#include "fw/afx.h"

class CArchive;
class CListCtrl;
class TestResult;

#pragma pack(push, 1)
class TestSummary
{
public:
    TestSummary();

    // Fills pTarget (a new zeroed summary when null) from the result and the
    // test-wide values; the summary, or null when none could be made.
    static TestSummary* FromResult(const TestResult& result, TestSummary* pTarget = NULL);
    // Adds a member into this aggregate: sums, maxima, minima, the columns
    // that are means summed (Recompute divides them), the win rate weighted
    // by trades, the dates widened; the key's first four bytes count the
    // members.
    void Add(const TestSummary& member);
    void Clear();
    long GetMemberCount() const;
    bool IsAggregate() const { return key.szCode[2] == '\0'; }
    bool IsProfitable() const { return dProfitRate > 0; }
    // Column 2 annual return, 3 win rate, 4 trades, 5 success rate, any
    // other the profit rate.
    double GetColumnValue(int nColumn) const;
    void Serialize(CArchive& ar);
    // A row at the end of the list (image 1 when the net profit is 0 or
    // more): code or "全市场", profit rate, annual return, win rate, trades,
    // success rate; with lpszFirst the first column shows that text instead
    // of the code. The row's index, -1 when it could not be added.
    int AddToList(CListCtrl* pList, LPCSTR lpszFirst = NULL) const;

    StockKey key;                 // an aggregate: its first int32 counts the members
    double dNetProfit;
    double dProfitRate;           // %
    double dGrossProfit;
    double dGrossLoss;
    long lTrades;
    double dWinRate;              // %
    double dTradesPerYear;
    long lWinning;
    long lLosing;
    double dLargestProfit;
    double dLargestLoss;
    long lLongestWinRun;
    long lLongestLossRun;
    double dMeanBarsHeld;
    double dMeanBarsHeldWin;
    double dMeanBarsHeldLoss;
    double dExtreme1;
    double dExtreme2;
    double dCapital;
    double dPeakCost;             // including costs
    double dAnnualReturn;         // %
    double dAnnualEquityReturn;   // %
    double dHoldingReturn;        // %
    double dAnnualHoldingReturn;  // %
    double dTurnover;
    double dCosts;
    long lStartDate;
    long lEndDate;
    long lDays;
    double dMeanEntryPercent;
    double dPeakCostPercent;
    double dMeanExitVolume;
    double dLargestExitVolume;
    double dSuccessRate;          // %
    double dCount;
    double adRates[4];            // rates 2-5, %
};
#pragma pack(pop)
static_assert(sizeof(TestSummary) == 288, "a summary is 288 bytes in both builds");
