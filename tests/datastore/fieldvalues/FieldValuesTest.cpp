// Stock field values by field id: the request flags of a set of ids and the
// value of each field for one security, from the 28 quote values and the 6
// supplementary values of a field-masked answer, the stock entry and the
// finance table.
#include "base/PublicData.h"
#include "base/StockEntry.h"
#include "datastore/FinanceMap.h"
#include "market/StockRules.h"
#include "market/TradingTime.h"
#include <gtest/gtest.h>
#include <string.h>

namespace {

// One security with round figures, so that expected values can be worked out by hand. A test
// alters single members and then calls Value(), which passes a price unit of 1000: 10200 reads
// 10.2.
struct Fixture
{
    DWORD quote[28];
    DWORD trade[6];
    StockEntry stock;

    Fixture()
    {
        memset(quote, 0, sizeof(quote));
        memset(trade, 0, sizeof(trade));
        stock.m_key.wMarketType = 0x1101;
        memcpy(stock.m_key.szCode, "600000", 6);
        stock.m_lRefPrice = 10000;          // 10.000 at unit 1000
        stock.m_lAvgVolume5 = 400000;
        quote[0] = 10100;                   // open
        quote[1] = 10500;                   // high
        quote[2] = 9900;                    // low
        quote[3] = 10200;                   // last
        quote[4] = 600000;                  // volume, shares
        // The amount travels as the bit pattern of a float inside a DWORD slot. Assigning it would
        // convert it to an integer and the reader would see a wrong number, so the bytes are
        // copied.
        const float fAmount = 6.12e6f;
        memcpy(&quote[5], &fAmount, 4);
        // Each book holds five pairs of price and volume, best level first: bids fill quote[6] to
        // quote[15], asks quote[16] to quote[25]. Volumes therefore sit at the odd indexes of the
        // bids (7, 9, ...) and of the asks (17, 19, ...).
        const DWORD bids[10] = {10190, 500, 10180, 600, 10170, 700, 10160, 800, 10150, 900};
        const DWORD asks[10] = {10210, 100, 10220, 200, 10230, 300, 10240, 400, 10250, 500};
        memcpy(&quote[6], bids, sizeof(bids));
        memcpy(&quote[16], asks, sizeof(asks));
        quote[26] = 100;                    // shares per lot
        trade[1] = 1200;                    // current volume
        trade[2] = 3400;                    // outer
        trade[3] = 5600;                    // inner
    }
    double Value(int nId) const
    {
        return CPublicData::GetStockFieldValue(quote, trade, &stock, 1000, 2, nId);
    }
};

// Replaces the finance table with a single row. The row is stored under 0x1100 while the fixture's
// stock has type 0x1101; the lookup still has to find it.
void InstallFinance(const float* pValues)
{
    FinanceMap parsed(17);
    ASSERT_TRUE(parsed.Add(0x1100, "600000", pValues));
    ASSERT_EQ(1, InstallFinanceTable(parsed));
}

// The table outlives a test, so a test that expects no finance data installs an empty one first
// instead of relying on the order of the tests.
void RemoveFinance()
{
    FinanceMap none(17);
    InstallFinanceTable(none);
}

} // namespace

TEST(FieldValues, RequestFlagsOfEveryIdAndTheirUnion)
{
    struct Case
    {
        int nId;
        DWORD dwMask;
        long lExtra;
    };
    // Bit n of the mask stands for quote[n], and bit n of the extra flags for trade[n]. Id 10065
    // shows both: 0x4000000 is bit 26, the shares per lot, and 8 is bit 3, the inner volume. Id
    // 10071 needs the ten book volumes, bits 7, 9 and so on up to 25, which gives 0x2AAAA80.
    const Case cases[] = {
        {10048, 0x1, 0},       {10049, 0x8, 0},       {10050, 0x8, 0},       {10057, 0x8, 0},
        {10124, 0x8, 0},       {10051, 0x4000010, 0}, {10052, 0x4000000, 2}, {10053, 0x2, 0},
        {10054, 0x4, 0},       {10055, 0x40, 0},      {10061, 0x40, 0},      {10102, 0x40, 0},
        {10056, 0x10000, 0},   {10063, 0x10000, 0},   {10112, 0x10000, 0},   {10060, 0x10, 0},
        {10122, 0x10, 0},      {10062, 0x4000080, 0}, {10103, 0x4000080, 0}, {10064, 0x4020000, 0},
        {10113, 0x4020000, 0}, {10065, 0x4000000, 8}, {10066, 0x4000000, 4}, {10067, 0x20, 0},
        {10069, 0x30, 0},      {10070, 0x6, 0},       {10071, 0x2AAAA80, 0}, {10072, 0x6AAAA80, 0},
        {10106, 0x400, 0},     {10111, 0x4008000, 0}, {10114, 0x40000, 0},   {10121, 0x6000000, 0},
        // Ids that need no quote data.
        {10058, 0, 0},         {10059, 0, 0},         {10068, 0, 0},         {10123, 0, 0},
        {11157, 0, 0},         {11195, 0, 0},
    };
    for (const Case& c : cases)
    {
        // Filled with ones so that a mask merely ORed into the old contents would fail, as would a
        // write to the second element.
        DWORD request[2] = {0xFFFFFFFF, 0xFFFFFFFF};
        long lExtra = -1;
        const BOOL bAny = CPublicData::GetFieldRequestFlags(request, &lExtra, c.nId, 0);
        EXPECT_EQ(c.dwMask, request[0]) << c.nId;
        EXPECT_EQ(0xFFFFFFFFu, request[1]) << c.nId << ": only the first field is the mask";
        EXPECT_EQ(c.lExtra, lExtra) << c.nId;
        EXPECT_EQ(c.dwMask != 0 || c.lExtra != 0, bAny != FALSE) << c.nId;
    }
    // Several ids add up; the list ends at the first 0.
    DWORD dwMask = 0;
    long lExtra = 0;
    // 0x8 | 0x4000000 | 0x4000000 | 0x2 gives 0x400000A, and 8 | 4 gives 12. Id 10048 after the 0
    // would add bit 0 if it were read.
    EXPECT_TRUE(CPublicData::GetFieldRequestFlags(&dwMask, &lExtra, 10049, 10065, 10066, 10053, 0, 10048));
    EXPECT_EQ(0x400000Au, dwMask);
    EXPECT_EQ(12, lExtra);
}

TEST(FieldValues, OnlyTheTerminatingZeroGivesFalseAndAnEmptyMask)
{
    DWORD dwMask = 0x12345678;
    long lExtra = 77;
    EXPECT_FALSE(CPublicData::GetFieldRequestFlags(&dwMask, &lExtra, 0));
    EXPECT_EQ(0u, dwMask);
    EXPECT_EQ(0, lExtra);
    // The array form takes a count as well; here the count covers just the terminating 0.
    const int ids[] = {0};
    EXPECT_FALSE(CPublicData::GetFieldRequestFlagsOf(&dwMask, &lExtra, ids, 1));
    DWORD dwMask2 = 0;
    EXPECT_TRUE(CPublicData::GetFieldRequestFlags(&dwMask2, &lExtra, 10072, 0));
    EXPECT_EQ(0x6AAAA80u, dwMask2);
}

TEST(FieldValues, QuoteFieldsOfOneSecurity)
{
    // Ids 10122 and 10124 expect 0 below, which holds only while no finance row is installed.
    RemoveFinance();
    Fixture f;
    // B = 3500 bid shares, S = 1500 ask shares.
    const int M = GetTrendPointCount(0x1101), E = GetElapsedMinutes(0x1101);
    // Volume per elapsed minute over the five-day average per minute, cut to two decimals by the
    // cast. With M = 240 and E = 119 it would be 600000 × 240 × 100 / (120 × 400000) = 300, so
    // 3.00.
    const double dRatio = (double)(long long)(600000.0 * M * 100 / ((E + 1) * 400000.0)) * 0.01;
    struct Case
    {
        int nId;
        double dValue;
    };
    // Some results worked out: 10051 is 600000 / 100 = 6000 lots; 10067 is 6.12e6 / 10000 = 612;
    // 10069 is 6.12e6 / 600000 = 10.2; 10071 is (3500 - 1500) / 5000 × 100 = 40; 10072 is 2000 /
    // 100 = 20 lots. 10057 is a percentage (2.0), but 10070 is a plain fraction: (10500 - 9900) /
    // 10000 = 0.06. Ids 9999 and 11000 show that an id without a field gives 0.
    const Case cases[] = {
        {10048, 10.1},   {10053, 10.5},  {10054, 9.9},   {10049, 10.2},        {10050, 0.2},
        {10051, 6000},   {10052, 12},    {10055, 10.19}, {10061, 10.19},       {10102, 10.19},
        {10056, 10.21},  {10063, 10.21}, {10112, 10.21}, {10057, 2.0},         {10059, 10.0},
        {10060, dRatio}, {10062, 5},     {10103, 5},     {10064, 1},           {10113, 1},
        {10065, 56},     {10066, 34},    {10067, 612},   {10069, 10.2},        {10070, 0.06},
        {10071, 40.0},   {10072, 20},    {10104, 10.18}, {10105, 6},           {10110, 10.15},
        {10111, 9},      {10114, 10.22}, {10119, 4},     {10120, 10.25},       {10121, 5},
        {10123, 400000}, {10058, 0},     {10068, 0},     {10122, 0},           {10124, 0},
        {9999, 0},       {11000, 0},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(c.dValue, f.Value(c.nId), 1e-6) << c.nId;
}

TEST(FieldValues, EdgeCasesGiveZero)
{
    RemoveFinance();
    struct Case
    {
        const char* pszWhat;
        // A plain function pointer suffices because the lambdas below capture nothing; each
        // changes the fixture it is given.
        void (*pfnSet)(Fixture&);
        int nId;
    };
    // Most rows put a zero where a formula divides. The two 委比 rows differ: in the first B and S
    // are both 1500, so the numerator is 0, while in the second both sums are 0 and so is the
    // divisor.
    const Case cases[] = {
        {"last price 0: 涨跌", [](Fixture& f) { f.quote[3] = 0; }, 10050},
        {"last price 0: 涨幅%", [](Fixture& f) { f.quote[3] = 0; }, 10057},
        {"previous close 0: 涨幅%", [](Fixture& f) { f.stock.m_lRefPrice = 0; }, 10057},
        {"previous close 0: 振幅", [](Fixture& f) { f.stock.m_lRefPrice = 0; }, 10070},
        {"five-day average 0: 量比", [](Fixture& f) { f.stock.m_lAvgVolume5 = 0; }, 10060},
        {"volume 0: 均价", [](Fixture& f) { f.quote[4] = 0; }, 10069},
        {"B equal to S: 委比", [](Fixture& f) { f.quote[7] = 1500; f.quote[9] = f.quote[11] = f.quote[13] = f.quote[15] = 0; }, 10071},
        {"no books: 委比", [](Fixture& f) { for (int i = 6; i < 26; i++) f.quote[i] = 0; }, 10071},
        {"代码", [](Fixture&) {}, 10058},
        {"涨速", [](Fixture&) {}, 10068},
        {"finance column without finance data", [](Fixture&) {}, 11157},
        {"finance column without finance data", [](Fixture&) {}, 11195},
        {"换手率 without finance data", [](Fixture&) {}, 10122},
        {"市盈率 without finance data", [](Fixture&) {}, 10124},
    };
    for (const Case& c : cases)
    {
        // Built anew for each row, so no change carries over to the next.
        Fixture f;
        c.pfnSet(f);
        EXPECT_EQ(0.0, f.Value(c.nId)) << c.pszWhat;
    }
    // A stock with last price 0 has 涨跌 and 涨幅% 0 whatever its previous close.
    for (long lPrev : {0L, 1L, 10000L, -5L})
    {
        // Unguarded arithmetic would give -10 and -100% for a previous close of 10000.
        Fixture f;
        f.quote[3] = 0;
        f.stock.m_lRefPrice = lPrev;
        EXPECT_EQ(0.0, f.Value(10050)) << lPrev;
        EXPECT_EQ(0.0, f.Value(10057)) << lPrev;
    }
    // Without a stock, a quote record, a trade record or a unit.
    Fixture f;
    // Id 10049 reads 10.2 when all arguments are present, so each 0 comes from the one left out.
    // The trade record is required even though this id takes nothing from it.
    EXPECT_EQ(0.0, CPublicData::GetStockFieldValue(f.quote, f.trade, NULL, 1000, 2, 10049));
    EXPECT_EQ(0.0, CPublicData::GetStockFieldValue(NULL, f.trade, &f.stock, 1000, 2, 10049));
    EXPECT_EQ(0.0, CPublicData::GetStockFieldValue(f.quote, NULL, &f.stock, 1000, 2, 10049));
    EXPECT_EQ(0.0, CPublicData::GetStockFieldValue(f.quote, f.trade, &f.stock, 0, 2, 10049));
}

TEST(FieldValues, FinanceColumnsAndTheFiguresThatReadThem)
{
    // Index i holds element i + 1, so column 11151, element 3, is values[2].
    float values[39] = {};
    values[2] = 150000.0f;      // 11151 总股本(万)
    values[8] = 50000.0f;       // 11157 流通A股: tradable shares 5,000,000
    values[34] = 0.4f;          // 11195 每股收益 (element 35)
    values[12] = -2147483648.0f;  // 11173: no value
    InstallFinance(values);
    Fixture f;
    EXPECT_DOUBLE_EQ(150000.0, f.Value(11151));
    EXPECT_DOUBLE_EQ(50000.0, f.Value(11157));
    EXPECT_DOUBLE_EQ(0.0, f.Value(11173)) << "the no-value marker reads 0";
    EXPECT_DOUBLE_EQ(0.0, f.Value(11165)) << "an id without a name reads no column";
    EXPECT_NEAR(0.4, f.Value(11195), 1e-6);
    // 换手率: T = 5,000,000 > 10000: 600000 / 500 × 0.0001.
    EXPECT_NEAR(0.12, f.Value(10122), 1e-9);
    // 市盈率: 10200 / (1000 × 0.4).
    EXPECT_NEAR(25.5, f.Value(10124), 1e-4);
    // Finance columns need no quote.
    EXPECT_DOUBLE_EQ(50000.0, CPublicData::GetStockFieldValue(NULL, NULL, &f.stock, 0, 2, 11157));
    // Both figures divide by a finance column; a row that is present but holds 0 must give 0, just
    // like a missing row.
    values[34] = 0.0f;
    values[8] = 0.0f;
    InstallFinance(values);
    EXPECT_EQ(0.0, f.Value(10124)) << "earnings of 0";
    EXPECT_EQ(0.0, f.Value(10122)) << "no tradable shares";
    RemoveFinance();
}
