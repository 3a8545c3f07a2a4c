// Formula source text, as users write it and imported files bring it: the
// compiler on any text with the engine's real function table, and the
// compiled formula evaluated over ten bars of a data source, as a series
// and bar by bar.
#include "FuzzHelpers.h"
#include "formula/builtins/BuiltinFixture.h"

using namespace fuzz;

namespace {

// The built-in tests' world, made once for the run.
class FormulaWorld : public builtin_test::BuiltinTest
{
public:
    void Make() { SetUp(); }
    void Free() { TearDown(); }
    void TestBody() override {}
    using builtin_test::BuiltinTest::m_expr;
    using builtin_test::BuiltinTest::m_pSource;
};

FormulaWorld* g_pWorld = NULL;

void WorldSetUp()
{
    g_pWorld = new FormulaWorld;
    g_pWorld->Make();
    // The formula's own data source, which the interval functions read.
    g_pWorld->m_expr.SetDataSourceHolder(&g_pWorld->m_pSource);
}

void WorldTearDown()
{
    g_pWorld->m_expr.SetDataSourceHolder(NULL);
    g_pWorld->Free();
    delete g_pWorld;
    g_pWorld = NULL;
}

void FormulaSeeds(std::vector<Bytes>& seeds)
{
    for (const char* psz :
         {"A:=MA(CLOSE,5);B:A-REF(A,1);", "DIF:EMA(C,12)-EMA(C,26);DEA:EMA(DIF,9);MACD:(DIF-DEA)*2,COLORSTICK;",
          "IF(CROSS(MA(C,5),MA(C,10)),1,0)", "HHV(H,3)-LLV(L,0)+SUM(V,0)/BARSCOUNT(C)", "SMA(C,3,1)*STD(C,5)",
          "COUNT(C>O,5)+BARSLAST(C<O)+HHVBARS(H,4)", "ZIG(3,5)+PEAK(1,5,1)+SAR(4,2,20)", "FORCAST(C,4)+SLOPE(C,3)",
          "DRAWTEXT(C>O,L,'up'),COLORRED;STICKLINE(C>O,O,C,2,0);", "DATE+TIME*0+YEAR+MONTH+WEEKDAY",
          "MAX(ABS(C-O),POW(SQRT(H),2))/MOD(V,7)+LN(C)", "X:=XS;Y:=YS;CROSS(X,Y)+FILTER(X>Y,2)",
          "T:DATETOSTR(DATE,'%Y-%m-%d %#d %%');S:STROUT('AB',1,'C');",
          "BETWEENOPEN+ZHANGDIEFUDU(REF(C,2),0)+QIANGDU(C,1,1)+LIANGBIFUDU(1+2,0)+ZHENGDANGFUDU(-5,0)"})
        seeds.push_back(FromText(psz));
}

void RunFormula(const BYTE* pData, size_t nSize)
{
    const std::string strText((const char*)pData, nSize);   // up to its first NUL, as the program hands it on
    if (g_pWorld->m_expr.CompileText(strText.c_str()) != 0)
        return;
    for (DWORD dwFlags : {(DWORD)0, (DWORD)FORMULA_OPERAND_PER_BAR})
    {
        FormulaOperand context(dwFlags);
        context.index = 3;
        context.dataSource = g_pWorld->m_pSource;
        double d = 0;
        g_pWorld->m_expr.EvaluateRoot(&d, &context);
    }
}

} // namespace

FUZZ_TARGET(formula, "formula.text", "formula", FormulaSeeds, RunFormula, WorldSetUp, WorldTearDown);
