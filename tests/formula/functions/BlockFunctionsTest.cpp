// The block built-ins called as the block report calls them: a member
// list on a first node of code 172, a fixed expression object whose data
// source is the calculation's, no context, the status preset to 1. The
// main window answers the members' stock entries (their base prices),
// finance records (capital, earnings) and price units.
#include "formula/builtins/BuiltinFixture.h"
#include "formula/BlockMemberQuote.h"
#include "formula/FormulaNode.h"
#include "formula/FormulaParamList.h"
#include "formula/SourceBoundExpression.h"
#include "MarketAnswerWindow.h"

using namespace builtin_test;
using namespace market_answers;

namespace {

const long PRESET = 1;
const long A_NUMBER = -10000;
const long A_COUNT = -20000;
const long AT_POSITION = 0;

BlockMemberQuote Member(const char* pszCode, long lPrevClose, long lLatest, DWORD dwVolume, float fAmount,
                        long lVolumeUnit)
{
    BlockMemberQuote m;
    memset(&m, 0, sizeof(m));
    m.key.wMarketType = 0x1101;
    SetStockCode(m.key, pszCode);
    m.lPrevClose = lPrevClose;
    m.lLatest = lLatest;
    m.dwVolume = dwVolume;
    m.fAmount = fAmount;
    m.lVolumeUnit = lVolumeUnit;
    return m;
}

class BlockFunctions : public BuiltinTest
{
protected:
    void SetUp() override
    {
        BuiltinTest::SetUp();
        m_pWindow.reset(new AnswerWindow(&m_answers));
        m_request = compiler_test::MakeRequest("600000", 0x1101, 6);
        delete m_pSource;
        m_pSource = new CKqDataSource(&m_request, DATA_SOURCE_DAY_DATES);
        m_block.SetDataSource(m_pSource);
        // Two members: 110 and 95 against bases of 100 (their stock
        // entries' previous closes; the quotes' own say 90).
        AddStock("600001", 100);
        AddStock("600002", 100);
        m_members = {Member("600001", 90, 110, 5000, 1500000.0f, 0), Member("600002", 90, 95, 3000, 500000.0f, 100)};
        // Capitals 300 and 100 lots; earnings 0.5 and 0.25; price unit 100.
        m_answers.finance["600001"] = FinanceOf(3.0f, 0.5f);
        m_answers.finance["600002"] = FinanceOf(1.0f, 0.25f);
        m_answers.priceUnits["600001"] = 100;
        m_answers.priceUnits["600002"] = 100;
    }
    void TearDown() override
    {
        m_pWindow.reset();
        BuiltinTest::TearDown();
    }

    void AddStock(const char* pszCode, long lRefPrice)
    {
        StockEntry& entry = m_answers.stocks[pszCode];
        entry.m_key.wMarketType = 0x1101;
        SetStockCode(entry.m_key, pszCode);
        entry.m_lRefPrice = lRefPrice;
    }

    // The built-in over the members (a null entry for each null in
    // withNulls), as the block report calls it.
    double Call(LPCSTR lpszName, long* pStatus, CExpressionBase* pExpr = NULL, bool bWithNull = false)
    {
        CValue* pValue = NULL;
        EXPECT_TRUE(m_functions.LookupNameMap(lpszName, pValue)) << lpszName;
        FormulaFunctionImpl pfnImpl = pValue != NULL ? ((CFunExpresion*)pValue)->GetImpl() : NULL;
        if (pfnImpl == NULL)
            return -1.0;
        CPtrArray list;
        if (bWithNull)
            list.Add(NULL);
        for (BlockMemberQuote& m : m_members)
            list.Add(&m);
        FormulaNode node;
        node.code = FNODE_SWITCH;
        node.data = &list;
        FormulaParamList params;
        params.Add(&node);
        *pStatus = PRESET;
        return pfnImpl(pExpr != NULL ? pExpr : &m_block, &params, NULL, pStatus).value;
    }

    struct Case
    {
        const char* name;
        double expected;
        long status;
    };
    void Check(const std::vector<Case>& cases, bool bWithNull = false, CExpressionBase* pExpr = NULL)
    {
        for (const Case& c : cases)
        {
            long nStatus = 0;
            const double d = Call(c.name, &nStatus, pExpr, bWithNull);
            if (c.expected == NV)
                EXPECT_EQ(NV, d) << c.name;
            else
                EXPECT_NEAR(c.expected, d, 1e-9 * (fabs(c.expected) > 1 ? fabs(c.expected) : 1)) << c.name;
            EXPECT_EQ(c.status, nStatus) << c.name;
        }
    }

    Answers m_answers;
    std::unique_ptr<AnswerWindow> m_pWindow;
    CSourceBoundExpression m_block;
    std::vector<BlockMemberQuote> m_members;
};

} // namespace

TEST_F(BlockFunctions, FiguresOfTwoMembers)
{
    Check({
        {"BK_ZHANGDIEFUDU", (10.0 - 5.0) / 2.0, A_NUMBER},
        {"BK_Q_ZHANGDIEFUDU", (300.0 * 10.0 + 100.0 * -5.0) / 400.0, A_NUMBER},
        {"BK_LINGZHANG", 0, AT_POSITION},
        {"BK_LINGDIE", 1, AT_POSITION},
        // 5000 shares are 50 lots; the second member's volume is in lots.
        {"BK_VOL", 50.0 + 3000.0, A_NUMBER},
        {"BK_AMOUNT", 2000000.0, A_NUMBER},
        {"BK_DEAL", (5000.0 + 3000.0) / (300.0 + 100.0), A_NUMBER},
        {"BK_HUANSHOULV", (5000.0 / 300.0 + 3000.0 / 100.0) / 2.0, A_NUMBER},
        {"BK_SHIYING", (110.0 / (0.5 * 100.0) + 95.0 / (0.25 * 100.0)) / 2.0, A_NUMBER},
        {"BK_NUM", 2, A_COUNT},
    });
    // A null entry is no member, but an entry: the positions count it.
    Check({{"BK_LINGZHANG", 1, AT_POSITION}, {"BK_LINGDIE", 2, AT_POSITION}, {"BK_NUM", 3, A_COUNT},
           {"BK_ZHANGDIEFUDU", 2.5, A_NUMBER}},
          true);
    // The capital-based figures leave the data source at the last member.
    long nStatus = 0;
    Call("BK_DEAL", &nStatus);
    EXPECT_EQ("600002", CodeOf(&m_pSource->GetRequest()->key));
    EXPECT_EQ(1.0f * 100, m_pSource->GetCapitalField100().value);
}

TEST_F(BlockFunctions, ResolvedMembersGiveTheSameFiguresWithoutAsking)
{
    // The facts resolved beforehand from what the main window holds (one
    // member without finance, so that its missing capital shows).
    m_answers.finance.erase("600002");
    const StockEntry* pEntries[] = {&m_answers.stocks["600001"], &m_answers.stocks["600002"]};
    const FinanceRecord* pFinance[] = {&m_answers.finance["600001"], NULL};
    std::vector<double> asked;
    const std::vector<const char*> names = {"BK_ZHANGDIEFUDU", "BK_Q_ZHANGDIEFUDU", "BK_LINGZHANG", "BK_LINGDIE",
                                            "BK_DEAL",         "BK_HUANSHOULV",     "BK_SHIYING"};
    for (const char* pszName : names)
    {
        long nStatus = 0;
        asked.push_back(Call(pszName, &nStatus));
    }
    for (size_t i = 0; i < m_members.size(); i++)
        ResolveBlockMemberFacts(&m_members[i], pEntries[i], pFinance[i], m_answers.priceUnits[CodeOf(&m_members[i].key)]);
    // The figures the window's answers gave, now without a single request.
    m_answers.requests = 0;
    for (size_t i = 0; i < names.size(); i++)
    {
        long nStatus = 0;
        const double d = Call(names[i], &nStatus);
        EXPECT_EQ(asked[i], d) << names[i];
    }
    EXPECT_EQ(0, m_answers.requests);
    EXPECT_EQ((10.0 - 5.0) / 2.0, asked[0]);
    EXPECT_EQ(NV, asked[4]) << "no capital for the second member";
    // The data source is left at the last member, its finance read afresh.
    EXPECT_EQ("600002", CodeOf(&m_pSource->GetRequest()->key));
    EXPECT_EQ(FORMULA_NO_VALUE_LOW, m_pSource->GetCapitalField100().value);

    // Bases: a member without stock entry keeps its own; an index member
    // has no capital.
    BlockMemberQuote index = Member("000001", 90, 99, 1, 1.0f, 0);
    index.key.wMarketType = 0x1100;
    ResolveBlockMemberFacts(&index, NULL, pFinance[0], 0);
    EXPECT_EQ(90.0, index.dBase);
    EXPECT_EQ(0.0, index.dCapital);
    EXPECT_EQ(0.5, (double)(float)index.dEarnings);
}

TEST_F(BlockFunctions, BasesCapitalsAndEarningsThatAreMissing)
{
    // No stock entry: the quote's own previous close is the base; a base
    // of 0 divides by 1 (12 counts as 1200 %).
    m_answers.stocks.clear();
    m_members = {Member("600001", 0, 12, 100, 1.0f, 0), Member("600002", 200, 210, 100, 1.0f, 0)};
    Check({{"BK_ZHANGDIEFUDU", (1200.0 + 5.0) / 2.0, A_NUMBER}, {"BK_LINGZHANG", 0, AT_POSITION}, {"BK_LINGDIE", -1, AT_POSITION}});

    // A member without finance: weight 1 in the weighted change, no
    // volume-to-capital figures at all, left out of the earnings.
    m_answers.finance.erase("600001");
    Check({
        {"BK_Q_ZHANGDIEFUDU", (1.0 * 1200.0 + 100.0 * 5.0) / (1.0 + 100.0), A_NUMBER},
        {"BK_DEAL", NV, A_NUMBER},
        {"BK_HUANSHOULV", NV, A_NUMBER},
        {"BK_SHIYING", 210.0 / (0.25 * 100.0), A_NUMBER},
    });
    // No earnings anywhere: no ratio. No price unit: 1.
    m_answers.finance["600002"] = FinanceOf(1.0f, 0.0f);
    Check({{"BK_SHIYING", NV, A_NUMBER}});
    m_answers.finance["600002"] = FinanceOf(1.0f, 2.0f);
    m_answers.priceUnits.clear();
    Check({{"BK_SHIYING", 210.0 / 2.0, A_NUMBER}});
}

TEST_F(BlockFunctions, AMemberOfAnotherMarketKeepsItsOwnBase)
{
    // A Shenzhen 600001 beside the Shanghai 600001 of the stock entries
    // (base 100): its base is its own quote's (200), not the Shanghai one.
    m_members = {Member("600001", 90, 110, 5000, 1500000.0f, 0), Member("600001", 200, 210, 100, 1.0f, 0)};
    m_members[1].key.wMarketType = 0x1201;
    Check({{"BK_ZHANGDIEFUDU", (10.0 + 5.0) / 2.0, A_NUMBER}, {"BK_LINGZHANG", 0, AT_POSITION},
           {"BK_LINGDIE", -1, AT_POSITION}});
}

TEST_F(BlockFunctions, NoMembersNoListNoDataSource)
{
    // Latest prices of 0: no member, only the count has a value; the
    // status words are written all the same.
    for (BlockMemberQuote& m : m_members)
        m.lLatest = 0;
    Check({
        {"BK_ZHANGDIEFUDU", NV, A_NUMBER}, {"BK_Q_ZHANGDIEFUDU", NV, A_NUMBER}, {"BK_VOL", NV, A_NUMBER},
        {"BK_AMOUNT", NV, A_NUMBER},       {"BK_DEAL", NV, A_NUMBER},           {"BK_HUANSHOULV", NV, A_NUMBER},
        {"BK_SHIYING", NV, A_NUMBER},      {"BK_LINGZHANG", NV, AT_POSITION},    {"BK_LINGDIE", NV, AT_POSITION},
        {"BK_NUM", 2, A_COUNT},
    });

    // Without a data source only the figures that need none compute.
    m_members = {Member("600001", 90, 110, 5000, 1500000.0f, 0)};
    CSourceBoundExpression none;
    Check({{"BK_VOL", 50.0, A_NUMBER}, {"BK_NUM", 1, A_COUNT}, {"BK_DEAL", NV, A_NUMBER}, {"BK_ZHANGDIEFUDU", NV, A_NUMBER}},
          false, &none);

    // No list: an empty list, no argument, or a compiled data-source
    // switch (which owns its holder) in the first place.
    CValue* pValue = NULL;
    ASSERT_TRUE(m_functions.LookupNameMap("BK_NUM", pValue));
    FormulaFunctionImpl pfnNum = ((CFunExpresion*)pValue)->GetImpl();
    CPtrArray empty;
    FormulaNode listNode;
    listNode.code = FNODE_SWITCH;
    listNode.data = &empty;
    FormulaNode switchNode;
    switchNode.code = FNODE_SWITCH;
    switchNode.flags = FNODE_OWNS_HOLDER;
    CPtrArray notAHolder;
    notAHolder.Add(&m_members[0]);
    switchNode.data = &notAHolder;
    FormulaParamList withEmpty, withSwitch, withNothing;
    withEmpty.Add(&listNode);
    withSwitch.Add(&switchNode);
    for (FormulaParamList* pParams : {&withEmpty, &withSwitch, &withNothing, (FormulaParamList*)NULL})
    {
        long nStatus = PRESET;
        EXPECT_EQ(NV, pfnNum(&m_block, pParams, NULL, &nStatus).value);
        EXPECT_EQ(A_COUNT, nStatus);
    }
    switchNode.data = NULL;
    switchNode.flags = 0;
}
