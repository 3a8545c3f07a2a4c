/*
 * Computes the figures of a test for one security and adds such figures up into an aggregate.
 * FromResult walks the trades once, treats the entries up to the next exit as one position, and
 * derives percentages and yearly rates from the sums. Add folds finished summaries into another
 * one, whose means stay plain sums until TestSummarySet::Recompute divides them. The record is
 * archived as raw bytes, so the order, types and packing of its fields are the file format.
 */
#include "calc/tradetest/TestSummary.h"
#include "calc/tradetest/TestResult.h"
#include "calc/tradetest/TestWideValues.h"
#include "fw/Archive.h"
#include "fw/ListCtrl.h"
#include <algorithm>
#include <math.h>
#include <new>
#include <stddef.h>
#include <string.h>

// Packed to one byte, the key's 8 bytes and four doubles put lTrades at 40. An inserted field or
// another width of long stops the build here instead of misreading stored records.
static_assert(offsetof(TestSummary, lTrades) == 40 && offsetof(TestSummary, lLongestWinRun) == 84 &&
                  offsetof(TestSummary, lStartDate) == 196 && offsetof(TestSummary, dCount) == 248,
              "the archived offsets");

namespace {

// Guards a divisor: 0 becomes 1, so the quotient is then the numerator itself. Other values,
// negative ones included, pass unchanged.
double OrOne(double d)
{
    return d != 0 ? d : 1.0;
}

// A run of wins or losses ends: the longest of its kind keeps the larger.
void EndRun(TestSummary& s, int nRun, bool bWins)
{
    long& lLongest = bWins ? s.lLongestWinRun : s.lLongestLossRun;
    lLongest = std::max(lLongest, (long)nRun);
}

} // namespace

TestSummary::TestSummary()
{
    Clear();
}

void TestSummary::Clear()
{
    // Works only while the class holds plain numbers; a virtual method or a CString member would
    // be destroyed here and would break the raw archiving too.
    memset((void*)this, 0, sizeof(*this));
}

long TestSummary::GetMemberCount() const
{
    long lCount = 0;
    // Only meaningful for a cleared summary or an aggregate; for a single security these bytes
    // belong to its real key.
    memcpy(&lCount, &key, sizeof(lCount));
    return lCount;
}

// The caller owns a summary made here, while a target passed in is wiped first, so nothing
// accumulates across calls. Capital, cost rate, dates and the close flag come from the test-wide
// values, which must therefore still be those of the test that gave the result.
TestSummary* TestSummary::FromResult(const TestResult& result, TestSummary* pTarget)
{
    TestSummary* p = pTarget != NULL ? pTarget : new (std::nothrow) TestSummary;
    if (p == NULL)
        return NULL;
    p->Clear();
    const TestWideValues& wide = GetTestWideValues();
    const double dCapital = OrOne(wide.dCapital);
    // A year counts as 250 days, so 500 days give 2.0. With 0 days one year is assumed, which
    // keeps the yearly rates from dividing by zero.
    float fYears = (float)(result.m_lDays * 0.004);
    if (fabsf(fYears) < 0.001f)
        fYears = 1.0f;
    const double dYears = fYears;

    // dOpen gathers the entry amounts since the last counted exit and feeds the peak. dPending
    // gathers them too, so that an uncounted close at the end of the window can take them back out
    // of dEntries.
    double dOpen = 0, dPending = 0, dEntries = 0, dPeak = 0, dExitVolumes = 0;
    double dBarsWin = 0, dBarsLoss = 0, dBarsAll = 0;
    int nRun = 0;
    bool bRunWins = false;
    for (int i = 0; i < result.GetTradeCount(); i++)
    {
        const TestTrade& t = *result.TradeAt(i);
        const double dAmount = t.lVolume * t.dPrice;
        // Turnover and costs are taken before any trade is skipped, so they include a close that
        // is not counted below.
        p->dTurnover += dAmount;
        p->dCosts += dAmount * wide.dCostRate;
        if (t.IsEntry())
        {
            dOpen += dAmount;
            dPending += dAmount;
            dEntries += dAmount;
            continue;
        }
        if (t.nKind == TEST_TRADE_CLOSE_END && wide.lCountCloses == 0)
        {
            // An entry closed only by the end of the window is no trade.
            dEntries -= dPending;
            dPending = 0;
            continue;
        }
        // An exit of any volume ends the position: entries of 100 at 10 and 100 at 12 make an open
        // amount of 2,200, which is compared with the peak and then dropped.
        dPending = 0;
        dPeak = std::max(dPeak, dOpen);
        dOpen = 0;
        dExitVolumes += t.lVolume;
        p->dLargestExitVolume = std::max(p->dLargestExitVolume, (double)t.lVolume);
        // A profit of exactly 0 counts as a loss.
        const bool bWin = t.dProfit > 0;
        if (bWin)
        {
            p->lWinning++;
            p->dGrossProfit += t.dProfit;
            p->dLargestProfit = std::max(p->dLargestProfit, t.dProfit);
            dBarsWin += t.lBarsHeld;
        }
        else
        {
            p->lLosing++;
            p->dGrossLoss += t.dProfit;
            p->dLargestLoss = std::min(p->dLargestLoss, t.dProfit);
            dBarsLoss += t.lBarsHeld;
        }
        p->lTrades++;
        dBarsAll += t.lBarsHeld;
        // A run grows while the outcome repeats. Win, win, loss, win closes a win run of 2 at the
        // loss and a loss run of 1 at the last win.
        if (nRun > 0 && bRunWins == bWin)
            nRun++;
        else
        {
            if (nRun > 0)
                EndRun(*p, nRun, bRunWins);
            nRun = 1;
            bRunWins = bWin;
        }
    }
    // No later trade ends the final run, so it is closed here; nRun is 0 when no trade was
    // counted.
    if (nRun > 0)
        EndRun(*p, nRun, bRunWins);

    const double dTrades = p->lTrades != 0 ? p->lTrades : 1;
    p->dMeanEntryPercent = dEntries / dCapital / dTrades * 100;
    p->dPeakCostPercent = dPeak / dCapital * 100;
    p->dMeanExitVolume = dExitVolumes / dTrades;
    p->dPeakCost = dPeak * (1 + wide.dCostRate);
    p->lDays = result.m_lDays;
    p->lStartDate = wide.lStartDate;
    p->lEndDate = wide.lEndDate;
    p->key = result.m_key;
    // The gross loss is zero or negative, so adding it subtracts the losses.
    p->dNetProfit = p->dGrossProfit + p->dGrossLoss;
    // Measured against the peak cost, not the capital: a peak of 50,000 at a cost rate of 0.001 is
    // 50,050, and a net profit of 5,005 then gives 10%. Over two years the annual return is 5%,
    // divided evenly and not compounded.
    p->dProfitRate = p->dNetProfit / OrOne(p->dPeakCost) * 100;
    p->dMeanBarsHeldWin = dBarsWin / (p->lWinning != 0 ? p->lWinning : 1);
    p->dMeanBarsHeldLoss = dBarsLoss / (p->lLosing != 0 ? p->lLosing : 1);
    p->dMeanBarsHeld = dBarsAll / dTrades;
    p->dTradesPerYear = p->lTrades / dYears;
    p->dWinRate = p->lWinning * 100.0 / dTrades;
    p->dCapital = wide.dCapital;
    p->dAnnualReturn = p->dProfitRate / dYears;
    p->dAnnualEquityReturn = (result.m_dEquity - wide.dCapital) * 100 / (dYears * OrOne(p->dPeakCost));
    const double dFirst = OrOne(result.m_dFirstPrice);
    p->dHoldingReturn = (result.m_dLastPrice - dFirst) / dFirst * 100;
    p->dAnnualHoldingReturn = p->dHoldingReturn / dYears;
    p->dExtreme1 = result.m_dExtreme1;
    p->dExtreme2 = result.m_dExtreme2;
    p->dCount = result.m_lCount;
    const double dBasis = result.m_lCount != 0 ? result.m_lCount : 1;
    p->dSuccessRate = result.m_alCounts[0] * 100.0 / dBasis;
    // Count 0 has gone into the success rate, so adRates[0] takes count 1 and adRates[3] takes
    // count 4.
    for (int i = 0; i < 4; i++)
        p->adRates[i] = result.m_alCounts[i + 1] * 100.0 / dBasis;
    return p;
}

// Expects an aggregate that began with Clear. Adding to one that Recompute has already divided
// would mix means with sums.
void TestSummary::Add(const TestSummary& m)
{
    const long lMembers = GetMemberCount();
    // The first member's dates are taken as they are, since the cleared start date of 0 would win
    // the minimum against any real date.
    if (lMembers == 0)
    {
        lStartDate = m.lStartDate;
        lEndDate = m.lEndDate;
    }
    else
    {
        lStartDate = std::min(lStartDate, m.lStartDate);
        lEndDate = std::max(lEndDate, m.lEndDate);
    }
    const long lNext = lMembers + 1;
    // The count overwrites the start of the key, so an aggregate's key must not be used to look up
    // a security.
    memcpy(&key, &lNext, sizeof(lNext));
    // Sums.
    dNetProfit += m.dNetProfit;
    dGrossProfit += m.dGrossProfit;
    dGrossLoss += m.dGrossLoss;
    lTrades += m.lTrades;
    dTradesPerYear += m.dTradesPerYear;
    lWinning += m.lWinning;
    lLosing += m.lLosing;
    dCapital += m.dCapital;
    dPeakCost += m.dPeakCost;
    dTurnover += m.dTurnover;
    dCosts += m.dCosts;
    dCount += m.dCount;
    // Means, divided by Recompute.
    dProfitRate += m.dProfitRate;
    dMeanBarsHeld += m.dMeanBarsHeld;
    dMeanBarsHeldWin += m.dMeanBarsHeldWin;
    dMeanBarsHeldLoss += m.dMeanBarsHeldLoss;
    dAnnualReturn += m.dAnnualReturn;
    dAnnualEquityReturn += m.dAnnualEquityReturn;
    dHoldingReturn += m.dHoldingReturn;
    dAnnualHoldingReturn += m.dAnnualHoldingReturn;
    lDays += m.lDays;
    dMeanEntryPercent += m.dMeanEntryPercent;
    dMeanExitVolume += m.dMeanExitVolume;
    dSuccessRate += m.dSuccessRate;
    for (int i = 0; i < 4; i++)
        adRates[i] += m.adRates[i];
    // Weighted by trades: 10 trades at 50% and 30 at 70% add up to 2,600, which Recompute divides
    // by 40 to get 65%, not the plain mean of 60%.
    dWinRate += m.lTrades * m.dWinRate;
    // Maxima and minima.
    dLargestProfit = std::max(dLargestProfit, m.dLargestProfit);
    // Losses are negative, so the largest one is the minimum.
    dLargestLoss = std::min(dLargestLoss, m.dLargestLoss);
    lLongestWinRun = std::max(lLongestWinRun, m.lLongestWinRun);
    lLongestLossRun = std::max(lLongestLossRun, m.lLongestLossRun);
    dExtreme1 = std::max(dExtreme1, m.dExtreme1);
    dExtreme2 = std::min(dExtreme2, m.dExtreme2);
    dPeakCostPercent = std::max(dPeakCostPercent, m.dPeakCostPercent);
    dLargestExitVolume = std::max(dLargestExitVolume, m.dLargestExitVolume);
}

double TestSummary::GetColumnValue(int nColumn) const
{
    // The numbers follow the columns AddToList fills, so a change to the columns there must be
    // made here too.
    switch (nColumn)
    {
    case 2: return dAnnualReturn;
    case 3: return dWinRate;
    case 4: return lTrades;
    case 5: return dSuccessRate;
    default: return dProfitRate;
    }
}

void TestSummary::Serialize(CArchive& ar)
{
    // The object is moved as one block, so its byte order is that of memory. A short read throws,
    // and part of the object may have been overwritten by then.
    if (ar.IsStoring())
        ar.Write(this, sizeof(*this));
    else if (ar.Read(this, sizeof(*this)) != sizeof(*this))
        AfxThrowArchiveException(CArchiveException::endOfFile, ar.m_strFileName);
}

int TestSummary::AddToList(CListCtrl* pList, LPCSTR lpszFirst) const
{
    if (pList == NULL || pList->m_hWnd == NULL)
        return -1;
    // The code may fill its array without a terminating zero, so the length is bounded by the
    // array's size.
    CString str = lpszFirst != NULL ? CString(lpszFirst)
                  : IsAggregate()   ? CString("全市场")
                                    : CString(key.szCode, (int)strnlen(key.szCode, sizeof(key.szCode)));
    const int nItem = pList->InsertItem(pList->GetItemCount(), str, dNetProfit >= 0 ? 1 : 0);
    if (nItem < 0)
        return -1;
    str.Format("%.2f%%", dProfitRate);
    pList->SetItemText(nItem, 1, str);
    str.Format("%.2f%%", dAnnualReturn);
    pList->SetItemText(nItem, 2, str);
    str.Format("%.2f%%", dWinRate);
    pList->SetItemText(nItem, 3, str);
    str.Format("%d次", (int)lTrades);
    pList->SetItemText(nItem, 4, str);
    str.Format("%.2f%%", dSuccessRate);
    pList->SetItemText(nItem, 5, str);
    return nItem;
}
