// Recursive averages (EMA, SMA) that are operands of one operator run
// side by side once the operands are evaluated: the lines are bit for bit
// those of the same averages run one by one (inside REF(X,0), or one line
// each), over series with bars
// without value (leading ones of different lengths, holes), of different
// lengths, with averages nested in the arguments and periods, and with
// more averages than two.
#include "BuiltinFixture.h"

using namespace builtin_test;

namespace {

struct BatchCase
{
    const char* pszTogether;   // line R with averages side by side
    const char* pszApart;      // the same, each average inside REF(...,0), which runs it alone
};

const BatchCase s_cases[] = {
    {"R:EMA(XS,5)-SMA(YS,7,2);", "R:REF(EMA(XS,5),0)-REF(SMA(YS,7,2),0);"},
    {"R:SMA(MAX(XS,0),6,1)/SMA(ABS(YS),6,1)*100;", "R:REF(SMA(MAX(XS,0),6,1),0)/REF(SMA(ABS(YS),6,1),0)*100;"},
    {"R:EMA(XS,3)+EMA(YS,4)*EMA(ZS,5)-SMA(XS,9,2);",
     "R:REF(EMA(XS,3),0)+REF(EMA(YS,4),0)*REF(EMA(ZS,5),0)-REF(SMA(XS,9,2),0);"},
    {"R:EMA(EMA(XS,3),4)-EMA(XS,3);", "R:REF(EMA(EMA(XS,3),4),0)-REF(EMA(XS,3),0);"},
    {"R:EMA(XS,2+EMA(YS,2)*0)-EMA(YS,3);", "R:REF(EMA(XS,2+EMA(YS,2)*0),0)-REF(EMA(YS,3),0);"},
    {"R:EMA(XS,12)-EMA(XS,26);", "R:REF(EMA(XS,12),0)-REF(EMA(XS,26),0);"},
};

// The same averages one line each (the lines span the data source's bars,
// so this holds for series as long as it).
const BatchCase s_lineCases[] = {
    {"R:EMA(XS,5)-SMA(YS,7,2);", "A:=EMA(XS,5);B:=SMA(YS,7,2);R:A-B;"},
    {"R:SMA(MAX(XS,0),6,1)/SMA(ABS(YS),6,1)*100;", "A:=SMA(MAX(XS,0),6,1);B:=SMA(ABS(YS),6,1);D:=A/B;R:D*100;"},
    {"R:EMA(XS,3)+EMA(YS,4)*EMA(ZS,5)-SMA(XS,9,2);",
     "A:=EMA(XS,3);B:=EMA(YS,4);D:=EMA(ZS,5);E:=SMA(XS,9,2);F:=B*D;G:=A+F;R:G-E;"},
};

class RecursionBatchTest : public BuiltinTest
{
protected:
    // The line of the name, computed with the other lines of the text.
    std::vector<double> LineOf(const char* pszText, const char* pszLine)
    {
        CExpValue value;
        CExpression* pFormula = new CExpression;
        value.SetValuePtr(pFormula);
        pFormula->SetSource(pszText);
        FormulaLineSet lines;
        EXPECT_GT(value.ComputeLines(m_pSource, lines), 0) << pszText << " " << GetFormulaErrorCount();
        const FormulaLine* pLine = lines.Find(pszLine);
        std::vector<double> values;
        for (long i = 0; pLine != NULL && i < pLine->count; i++)
            values.push_back(pLine->data[i].value);
        return values;
    }

    template <size_t N>
    void ExpectSameLines(const BatchCase (&cases)[N], const char* pszWhat)
    {
        for (const BatchCase& c : cases)
        {
            const std::vector<double> together = LineOf(c.pszTogether, "R");
            const std::vector<double> apart = LineOf(c.pszApart, "R");
            ASSERT_FALSE(together.empty()) << c.pszTogether;
            ASSERT_EQ(apart.size(), together.size()) << c.pszTogether;
            int nDiffer = 0;
            int nFirst = -1;
            for (size_t i = 0; i < together.size(); i++)
            {
                if (memcmp(&together[i], &apart[i], sizeof(double)) != 0)
                {
                    nDiffer++;
                    nFirst = nFirst < 0 ? (int)i : nFirst;
                }
            }
            EXPECT_EQ(0, nDiffer) << c.pszTogether << " over " << pszWhat << ", first at bar " << nFirst;
        }
    }

    // n values: a walk with no value before bar nLeading and at every
    // nHole-th bar after it.
    static std::vector<double> Walk(int n, int nLeading, int nHole, double dStep)
    {
        std::vector<double> values;
        double d = 10.0;
        for (int i = 0; i < n; i++)
        {
            d += ((i * 7) % 11 - 5) * dStep;
            values.push_back(i < nLeading || (nHole > 0 && i % nHole == nHole - 1) ? NV : d);
        }
        return values;
    }
};

TEST_F(RecursionBatchTest, AveragesSideBySideGiveTheValuesOfAveragesApart)
{
    SetSeries(0, Walk(900, 0, 0, 0.37));
    SetSeries(1, Walk(900, 0, 0, 0.11));
    SetSeries(2, Walk(900, 0, 0, 0.29));
    ExpectSameLines(s_cases, "series with every value");
    ExpectSameLines(s_lineCases, "series with every value");
}

TEST_F(RecursionBatchTest, LeadingBarsAndHolesWithoutValue)
{
    SetSeries(0, Walk(900, 3, 17, 0.37));
    SetSeries(1, Walk(900, 40, 0, 0.11));
    SetSeries(2, Walk(900, 899, 0, 0.29));
    ExpectSameLines(s_cases, "series with bars without value");
    ExpectSameLines(s_lineCases, "series with bars without value");
    SetSeries(1, Walk(900, 900, 0, 0.11));
    ExpectSameLines(s_cases, "a series without any value");
}

TEST_F(RecursionBatchTest, SeriesOfDifferentLengths)
{
    // (The data source takes as many bars as the last series set.)
    SetSeries(2, Walk(20, 0, 0, 0.29));
    SetSeries(1, Walk(450, 5, 0, 0.11));
    SetSeries(0, Walk(600, 0, 13, 0.37));
    ExpectSameLines(s_cases, "series of different lengths");
}

} // namespace
