/*
 * Tests one screening condition against computed formula lines, or against a single field value,
 * and counts the matches. EvaluateFormulaCondition turns away unusable input, then goes one of
 * four ways: trade signals, crossings over all bars, other kinds over all bars, or the last bar
 * alone. TestBar judges one bar and CountCrossings applies its crossing rule in a single pass;
 * both read the operands through Sides, so an invalid value fails the bar. Matches are appended to
 * the caller's list, which is not emptied here.
 */
#include "calc/ConditionEvaluators.h"
#include "formula/FormulaCell.h"

namespace {

bool Valid(double d)
{
    return IsFormulaValueValid(d);
}

// The two sides at bar i: v and the first operand (line or number).
bool Sides(const ConditionSeries& s, int i, double* pV, double* pW)
{
    *pV = s.line[i].value;
    *pW = s.line1 != NULL ? s.line1[i].value : s.number1;
    // Both outputs are set even when the result is false, so a caller must go by the result before
    // it uses them.
    return Valid(*pV) && Valid(*pW);
}

// Whether the comparison holds at bar i (i >= 1 for the crossings).
bool TestBar(int nKind, const ConditionSeries& s, int i)
{
    double v;
    double w;
    switch (nKind)
    {
    case CONDITION_GREATER:
        return Sides(s, i, &v, &w) && v > w;
    case CONDITION_LESS:
        return Sides(s, i, &v, &w) && v < w;
    case CONDITION_EQUAL:
        return Sides(s, i, &v, &w) && v == w;
    case CONDITION_BETWEEN:
    {
        if (!Sides(s, i, &v, &w))
            return false;
        const double u = s.line2 != NULL ? s.line2[i].value : s.number2;
        if (!Valid(u))
            return false;
        // With w = 10 and u = 5 a value of 7 passes through the second half; a value equal to a
        // bound fails, and so does everything when both bounds are equal.
        return (v > w && v < u) || (v < w && v > u);
    }
    case CONDITION_CROSS_ABOVE:
    case CONDITION_CROSS_BELOW:
    {
        double vp;
        double wp;
        // The test of i comes first, so bar i - 1 is not read before the start of the lines.
        if (i < 1 || !Sides(s, i, &v, &w) || !Sides(s, i - 1, &vp, &wp))
            return false;
        // Both bars must differ strictly: a line going 9, 10, 11 against 10 gives no upward
        // crossing, since it equals the number once as the current and once as the previous bar.
        return nKind == CONDITION_CROSS_ABOVE ? (vp < wp && v > w) : (vp > wp && v < w);
    }
    case CONDITION_NON_ZERO:
    case CONDITION_NON_ZERO_DATED:
        v = s.line[i].value;
        return Valid(v) && v != 0.0;
    default:
        return false;
    }
}

bool SignalAt(const FormulaCell* pLine, int i)
{
    return pLine != NULL && Valid(pLine[i].value) && pLine[i].value != 0.0;
}

void AddMatch(ConditionMatchList* pMatches, long nDate, long nIndex)
{
    if (pMatches == NULL)
        return;
    ConditionMatch match = {nDate, nIndex};
    pMatches->Add(match);
}

// The crossings over all bars (TestBar's rule): each bar's sides are read
// once and carried over to the next bar.
int CountCrossings(bool bAbove, const ConditionSeries& s, ConditionMatchList* pMatches)
{
    int nCount = 0;
    double vp;
    double wp;
    // Bar 0 can be read without a test because the caller has refused fewer than two bars.
    bool bPrevious = Sides(s, 0, &vp, &wp);
    for (int i = 1; i < s.count; i++)
    {
        double v;
        double w;
        const bool bCurrent = Sides(s, i, &v, &w);
        if (bCurrent && bPrevious && (bAbove ? (vp < wp && v > w) : (vp > wp && v < w)))
        {
            nCount++;
            if (s.bars != NULL)
                AddMatch(pMatches, (long)s.bars[i].dwTime, i);
        }
        vp = v;
        wp = w;
        // An invalid bar breaks the chain: the bar after it has no usable predecessor and cannot
        // count as a crossing.
        bPrevious = bCurrent;
    }
    return nCount;
}

} // namespace

int EvaluateFormulaCondition(int nKind, const ConditionSeries& s, bool bAllBars, ConditionMatchList* pMatches)
{
    if (s.line == NULL || s.count < 2)
        return 0;
    // Kinds 6 and 7 fall in the gap between the two ranges and are refused here.
    const bool bKnown = (nKind >= CONDITION_GREATER && nKind <= CONDITION_CROSS_BELOW) ||
                        nKind == CONDITION_NON_ZERO || nKind == CONDITION_TRADE_SIGNALS ||
                        nKind == CONDITION_NON_ZERO_DATED;
    if (!bKnown)
        return 0;
    if (nKind == CONDITION_TRADE_SIGNALS)
    {
        int nCount = 0;
        const int nFirst = bAllBars ? 0 : s.count - 1;
        if (!bAllBars && s.bars == NULL)
            return 0;
        for (int i = nFirst; i < s.count; i++)
        {
            // A bar with both signals set counts twice and adds two matches of the same date.
            const int nHits = (SignalAt(s.line, i) ? 1 : 0) + (SignalAt(s.line1, i) ? 1 : 0);
            nCount += nHits;
            for (int n = 0; n < nHits && s.bars != NULL; n++)
                AddMatch(pMatches, (long)s.bars[i].dwTime, i);
        }
        return nCount;
    }
    const bool bCrossing = nKind == CONDITION_CROSS_ABOVE || nKind == CONDITION_CROSS_BELOW;
    if (bAllBars && bCrossing)
        return CountCrossings(nKind == CONDITION_CROSS_ABOVE, s, pMatches);
    if (bAllBars)
    {
        int nCount = 0;
        for (int i = bCrossing ? 1 : 0; i < s.count; i++)
        {
            if (!TestBar(nKind, s, i))
                continue;
            nCount++;
            if (s.bars != NULL)
                AddMatch(pMatches, (long)s.bars[i].dwTime, i);
        }
        return nCount;
    }
    const int nLast = s.count - 1;
    if (!TestBar(nKind, s, nLast))
        return 0;
    // On the last bar alone, a match without bars counts for CONDITION_NON_ZERO only; the all-bars
    // loop above counts undated matches of other kinds too.
    if (s.bars == NULL)
        return nKind == CONDITION_NON_ZERO ? 1 : 0;
    AddMatch(pMatches, (long)s.bars[nLast].dwTime, nLast);
    return 1;
}

int EvaluateFieldCondition(int nKind, double dValue, double dNumber1, double dNumber2, ConditionMatchList* pMatches)
{
    if (!Valid(dValue))
        return 0;
    bool bMet = false;
    switch (nKind)
    {
    case CONDITION_GREATER:
        bMet = dValue > dNumber1;
        break;
    case CONDITION_LESS:
        bMet = dValue < dNumber1;
        break;
    case CONDITION_EQUAL:
        bMet = dValue == dNumber1;
        break;
    case CONDITION_BETWEEN:
        bMet = (dValue > dNumber1 && dValue < dNumber2) || (dValue < dNumber1 && dValue > dNumber2);
        break;
    default:
        return 0;
    }
    if (!bMet)
        return 0;
    AddMatch(pMatches, -1, -1);
    return 1;
}
