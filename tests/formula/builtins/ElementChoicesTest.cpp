// MAX, MIN and IF bar by bar over series with bars without value,
// not-a-number (of two payloads, so that the bits tell which operand won),
// zeros of both signs and equal values, with numbers first or second, over
// series of odd and even lengths and of different lengths: every bar holds,
// bit for bit, what the plain rule written here gives.
#include "BuiltinFixture.h"
#include <functional>
#include <string.h>

using namespace builtin_test;

namespace {

double Bits(unsigned long long n)
{
    double d;
    memcpy(&d, &n, sizeof(d));
    return d;
}

const double NAN_A = Bits(0x7ff8000000000001ull);
const double NAN_B = Bits(0xfff8000000000002ull);
const double NAN_C = Bits(0x7ff8000000000003ull);

bool SameBits(double a, double b)
{
    return memcmp(&a, &b, sizeof(a)) == 0;
}

// The number the test function NUM gives.
double s_dNumber = 0.0;

FormulaCell TestNumber(CExpressionBase*, FormulaParamList*, FormulaOperand*, long*)
{
    return FormulaCell(s_dNumber);
}

// Bar i of a series, no value past its end.
double BarOf(const std::vector<double>& s, size_t i)
{
    return i < s.size() ? s[i] : NV;
}

// The element rule: the first operand unless it is not strictly larger
// (smaller) than the second, whose value is then taken.
double Larger(double x, double y)
{
    return x > y ? x : y;
}

double Smaller(double x, double y)
{
    return x < y ? x : y;
}

// Bars of XS and YS side by side.
struct Pair
{
    double x, y;
};

const Pair s_pairs[] = {
    {1, 2}, {2, 1}, {3, 3},                                    // plain order both ways, a tie
    {0.0, -0.0}, {-0.0, 0.0}, {0.0, 0.0}, {-0.0, -0.0},        // zeros of both signs
    {NAN_A, 1}, {1, NAN_B}, {NAN_A, NAN_B},                    // not-a-number on either side, both
    {NV, 1}, {1, NV}, {NV, NV}, {NV, NAN_B}, {NAN_A, NV},      // bars without value
    {-5, -0.0}, {-0.0, -5}, {FORMULA_NO_VALUE_LOW, 1}, {7, 7}, // the low marker is an ordinary number
};
const int PAIRS = (int)(sizeof(s_pairs) / sizeof(s_pairs[0]));

// The first n bars of XS (or YS).
std::vector<double> Bars(int n, bool bY)
{
    std::vector<double> bars;
    for (int i = 0; i < n; i++)
        bars.push_back(bY ? s_pairs[i].y : s_pairs[i].x);
    return bars;
}

typedef std::function<double(size_t)> Rule;

class ElementChoicesTest : public BuiltinTest
{
protected:
    void SetUp() override
    {
        BuiltinTest::SetUp();
        AddTestFunction("NUM", TestNumber);
    }

    // The text's series over nBars bars, and its value at each of them in
    // a per-bar request, against the rule.
    void Expect(LPCSTR lpszText, int nBars, const Rule& rule)
    {
        const std::vector<double> r = SeriesOf(lpszText);
        ASSERT_EQ((size_t)nBars, r.size()) << lpszText;
        for (size_t i = 0; i < r.size(); i++)
        {
            const double e = rule(i);
            EXPECT_TRUE(SameBits(e, r[i])) << lpszText << " bar " << i << ": " << r[i] << ", expected " << e;
            const double d = Evaluate(lpszText, FORMULA_OPERAND_PER_BAR, (long)i).value;
            EXPECT_TRUE(SameBits(e, d)) << lpszText << " per bar " << i << ": " << d << ", expected " << e;
        }
    }
};

} // namespace

TEST_F(ElementChoicesTest, MaxAndMinOfTwoSeriesFollowTheRuleAtEveryBar)
{
    // Odd and even lengths (the last bar alone or in a pair), and XS
    // shorter than YS: past its end a bar has no value.
    for (int nX : {PAIRS, PAIRS - 1, PAIRS - 4})
    {
        const std::vector<double> xs = Bars(nX, false);
        const std::vector<double> ys = Bars(PAIRS, true);
        SetSeries(0, xs);
        SetSeries(1, ys);
        SCOPED_TRACE(testing::Message() << nX << " bars of XS");
        const auto rule = [&](double (*pfn)(double, double), bool bSwap) -> Rule {
            return [&xs, &ys, pfn, bSwap](size_t i) {
                const double x = BarOf(xs, i), y = BarOf(ys, i);
                if (x == NV || y == NV)
                    return NV;
                return bSwap ? pfn(y, x) : pfn(x, y);
            };
        };
        Expect("MAX(XS,YS)", PAIRS, rule(Larger, false));
        Expect("MIN(XS,YS)", PAIRS, rule(Smaller, false));
        Expect("MAX(YS,XS)", PAIRS, rule(Larger, true));
        Expect("MIN(YS,XS)", PAIRS, rule(Smaller, true));
    }
}

TEST_F(ElementChoicesTest, MaxAndMinOfASeriesAndANumberFollowTheRuleAtEveryBar)
{
    // The number on either side: zeros of both signs, not-a-number, and
    // numbers that tie with some bars.
    for (double dNumber : {2.0, 0.0, -0.0, NAN_C, 7.0, -5.0})
    {
        s_dNumber = dNumber;
        for (int nX : {PAIRS, PAIRS - 1})
        {
            const std::vector<double> xs = Bars(nX, false);
            SetSeries(0, xs);
            SCOPED_TRACE(testing::Message() << "number " << dNumber << ", " << nX << " bars");
            const auto rule = [&](double (*pfn)(double, double), bool bNumberFirst) -> Rule {
                return [&xs, pfn, bNumberFirst, dNumber](size_t i) {
                    const double x = BarOf(xs, i);
                    if (x == NV)
                        return NV;
                    return bNumberFirst ? pfn(dNumber, x) : pfn(x, dNumber);
                };
            };
            Expect("MAX(XS,NUM)", nX, rule(Larger, false));
            Expect("MIN(XS,NUM)", nX, rule(Smaller, false));
            Expect("MAX(NUM,XS)", nX, rule(Larger, true));
            Expect("MIN(NUM,XS)", nX, rule(Smaller, true));
        }
    }
    // Two numbers: the same rule.
    const double MINUS_ZERO = -0.0;
    ASSERT_TRUE(SameBits(MINUS_ZERO, Evaluate("0*(-1)").value));
    for (double dNumber : {0.0, -0.0, NAN_C, 1.0})
    {
        s_dNumber = dNumber;
        EXPECT_TRUE(SameBits(Larger(dNumber, MINUS_ZERO), Evaluate("MAX(NUM,0*(-1))").value)) << dNumber;
        EXPECT_TRUE(SameBits(Smaller(0.0, dNumber), Evaluate("MIN(0,NUM)").value)) << dNumber;
    }
}

TEST_F(ElementChoicesTest, IfChoosesByTheConditionAtEveryBar)
{
    // Conditions: values, 0 of both signs, not-a-number (holds) and bars
    // without value (do not hold); the choices with bits of their own.
    const std::vector<double> c = {1, 0.0, -0.0, NAN_A, NV, -3, 0.0, 2, NV, 5, NAN_B};
    std::vector<double> ys = {10, 11, 12, 13, 14, 15, 16, 17, 18, NAN_C, -0.0};
    const std::vector<double> zs = {-0.0, 21, NV, 23, 24, 25, 26, 27, 28, 29, 30};
    // Odd and even lengths; a condition shorter than the choices does not
    // hold past its end.
    for (int nC : {11, 10, 7})
    {
        const std::vector<double> xs(c.begin(), c.begin() + nC);
        SetSeries(0, xs);
        SetSeries(1, ys);
        SetSeries(2, zs);
        SCOPED_TRACE(testing::Message() << nC << " condition bars");
        const auto holds = [&xs](size_t i) { return BarOf(xs, i) != NV && BarOf(xs, i) != 0.0; };
        Expect("IF(XS,YS,ZS)", 11, [&](size_t i) { return holds(i) ? BarOf(ys, i) : BarOf(zs, i); });
        Expect("IF(XS,0*(-1),ZS)", 11, [&](size_t i) { return holds(i) ? -0.0 : BarOf(zs, i); });
        Expect("IF(XS,YS,4)", 11, [&](size_t i) { return holds(i) ? BarOf(ys, i) : 4.0; });
    }
    // A number for a condition; choices of different lengths.
    ys.resize(6);
    SetSeries(1, ys);
    SetSeries(2, zs);
    Expect("IF(1,YS,ZS)", 11, [&](size_t i) { return BarOf(ys, i); });
    Expect("IF(0,YS,ZS)", 11, [&](size_t i) { return BarOf(zs, i); });
}
