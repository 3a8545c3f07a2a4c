// Display decimals by market, the stock of a key or of the current stock,
// the program-wide drag-data block, the user-function query, and the
// release of the program data.
#include "base/DragData.h"
#include "base/FeatureRights.h"
#include "base/blocks/BlockTestSupport.h"
#include "datastore/KqDisk.h"
#include "datastore/ProgramData.h"
#include "market/PimMain.h"
#include "base/StockEntry.h"
#include "market/StockOfKey.h"
#include "market/StockRules.h"

using namespace blocktest;

namespace {

// A futures table whose sub-market 0x4A01 shows one decimal.
class StockHelpers : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // Market tables are program-wide, so one that is already loaded is kept instead of being
        // built again.
        if (GetMarketTableOfType(0x4A00) != NULL)
            return;
        std::vector<SubMarketInfo> infos = {markettest::MakeSub("金", 0x4A01, 0, 3, 100, 1)};
        std::vector<MarketStockRecord> stocks = {markettest::MakeStock("黄金TD", 0x4A01, "AGTD"),
                                                 markettest::MakeStock("白银", 0x4A01, "AGT+D"),
                                                 markettest::MakeStock("其他", 0x4A01, "AGTX")};
        std::string strBlock = markettest::MakeMarketBlock("gold", 0x4A00, 20240102, 1, infos, stocks);
        MarketTable* pTable = NULL;
        BuildMarketTable(strBlock.data(), (int)strBlock.size(), (int)stocks.size(), &pTable, NULL, NULL, FALSE);
    }
    // The current stock key is program-wide too. Zeroing it means no stock is chosen, which
    // FindByKeyOrCurrent expects at its start.
    void TearDown() override { memset(GetCurrentStockKey(), 0, sizeof(StockKey)); }
};

TEST_F(StockHelpers, DisplayDecimalsByMarketAndCode)
{
    StockKey shBond = Key(0x1101, "500001");
    // AGTD and AGT+D show 0 decimals although their sub-market has 1, and trailing spaces do not
    // matter. Near matches such as AGT and AG+TD get the sub-market's 1.
    struct Case { StockKey key; short nExpected; } cases[] = {
        {Key(0x4A01, "AGTD"), 0},
        {Key(0x4A01, "AGTD  "), 0},
        {Key(0x4A01, "AGT+D"), 0},
        {Key(0x4A01, "AGTX"), 1},     // the sub-market's decimals
        {Key(0x4A01, "AGT"), 1},
        {Key(0x4A01, "AG+TD"), 1},
        {shBond, GetPriceDecimals(&shBond)},
    };
    // The code is printed by its length of six and not as a terminated string.
    for (const Case& c : cases)
        EXPECT_EQ(c.nExpected, GetDisplayDecimals(&c.key)) << std::string(c.key.szCode, 6);
    // The table compares this key only with GetPriceDecimals; the literal 3 pins the value itself.
    EXPECT_EQ(3, GetDisplayDecimals(&shBond));
    EXPECT_EQ(2, GetDisplayDecimals(NULL));
}

TEST_F(StockHelpers, FindByKeyOrCurrent)
{
    // The 1 yields the default entry for an unknown key, as the last check shows, but a null key
    // with no current stock still gives null.
    EXPECT_EQ(nullptr, FindStockByKeyOrCurrent(NULL, 1)) << "no security chosen yet";

    StockKey known = Key(0x4A01, "AGTX");
    StockEntry* pEntry = FindStockByKeyOrCurrent(&known, 0);
    ASSERT_NE(nullptr, pEntry);
    EXPECT_EQ(CString("AGTX"), pEntry->GetCode());

    *GetCurrentStockKey() = Key(0x4A01, "AGTD");
    StockEntry* pCurrent = FindStockByKeyOrCurrent(NULL, 0);
    ASSERT_NE(nullptr, pCurrent);
    EXPECT_EQ(CString("AGTD"), pCurrent->GetCode());

    StockKey unknown = Key(0x4A01, "ZZZZ");
    EXPECT_EQ(nullptr, FindStockByKeyOrCurrent(&unknown, 0));
    EXPECT_EQ(GetDefaultStockEntry(), FindStockByKeyOrCurrent(&unknown, 1));
}

TEST(DragData, RoundTrip)
{
    DragDataParam* pData = GetDragData();
    EXPECT_EQ(-1, pData->lKind);
    std::string strLong(300, 'x');
    SetDragDataText(strLong.c_str());
    EXPECT_EQ(std::string(255, 'x'), pData->szText) << "cut to the block's 255 characters";
    StockKey key = Key(0x1101, "600000");
    SetDragDataCode(&key);
    EXPECT_TRUE(pData->key == key);
    // Setting the code leaves the text of the block alone.
    EXPECT_EQ(std::string(255, 'x'), pData->szText);

    DragDataParam source;
    // 4096 differs from the block's -1, so the check after the copy can tell that the kind stayed
    // behind.
    source.lKind = 4096;
    source.SetText("浦发银行");
    source.key = Key(0x1201, "000002");
    source.record.lKindWord = 0x200;
    strcpy(source.record.szName, "自选板块");
    // The return value is the source pointer, not the program-wide block.
    EXPECT_EQ(&source, CopyDragData(&source));
    EXPECT_STREQ("浦发银行", pData->szText);
    EXPECT_TRUE(pData->key == source.key);
    EXPECT_EQ(0x200, pData->record.lKindWord);
    EXPECT_EQ(CString("自选板块"), pData->record.GetName());
    EXPECT_EQ(-1, pData->lKind) << "the kind is not copied";
    EXPECT_EQ(pData, CopyDragData(pData)) << "copying the block onto itself";
    // Clearing the block before copying would lose the text here, because source and target are
    // the same object.
    EXPECT_STREQ("浦发银行", pData->szText);

    // A null source empties the block, its record included, and is not ignored.
    EXPECT_EQ(nullptr, CopyDragData(NULL));
    EXPECT_TRUE(pData->IsEmpty());
    EXPECT_EQ(0, pData->record.lKindWord);
    SetDragDataText(NULL);
    SetDragDataCode(NULL);
    EXPECT_TRUE(pData->IsEmpty());
}

// Nothing is granted before a login grants it; a grant gives its level to
// every feature and keeps its rights word until the next one replaces it.
TEST(FeatureRightsTest, OnlyWhatALoginGrantedIsGranted)
{
    // This has to run before anything in the process grants rights, since the granted state is
    // program-wide.
    for (int nFeature : {(int)FEATURE_USER_FUNCTIONS, 0, 1, -1, 0x7FFFFFFF})
        EXPECT_EQ(0, QueryUserRight(nFeature)) << nFeature;
    EXPECT_EQ(0u, GetGrantedRightsWord());
    SetGrantedUserRights(2, 0xC0800000u);
    // The level does not depend on the feature number: even -1 gets the granted 2.
    for (int nFeature : {(int)FEATURE_USER_FUNCTIONS, 0, -1})
        EXPECT_EQ(2, QueryUserRight(nFeature)) << nFeature;
    EXPECT_EQ(0xC0800000u, GetGrantedRightsWord());
    // Takes the grant back, so later tests in this process start without rights.
    SetGrantedUserRights(0, 0);
    EXPECT_EQ(0, QueryUserRight(FEATURE_USER_FUNCTIONS));
    EXPECT_EQ(0u, GetGrantedRightsWord());
}

// Frees the stock tables: runs in a fresh copy of the executable.
TEST(ProgramData, ReleaseInAFreshProcess)
{
    ClientFolder client;
    EXPECT_CHILD_PASSES(client, "ProgramDataChild.*");
}

// Never reset, so the child test checks running totals: 1 after the first release and 2 after the
// second.
int s_nReleased = 0;
void CountRelease() { s_nReleased++; }

TEST(ProgramDataChild, ReleaseFreesTablesAndMakesANewLocalDataObject)
{
    CLIENT_CHILD_ONLY();
    AddMarket(0x1100, {{1, {"600000"}}});
    ASSERT_NE(nullptr, GetMarketTableOfType(0x1100));
    CKqDisk* pDisk = GetKqDisk();
    ASSERT_NE(nullptr, pDisk);
    EXPECT_EQ(pDisk, GetKqDisk());
    AddProgramDataReleaser(&CountRelease);
    // Registering the same function twice counts once, and the null below adds nothing: the first
    // release raises the counter to 1, not 2.
    AddProgramDataReleaser(&CountRelease);
    AddProgramDataReleaser(NULL);

    ReleaseProgramData();
    EXPECT_EQ(nullptr, GetMarketTableOfType(0x1100));
    EXPECT_EQ(1, s_nReleased) << "each releaser runs once";
    // pNew is not compared with pDisk, because a new object may land at the old address.
    CKqDisk* pNew = GetKqDisk();
    ASSERT_NE(nullptr, pNew);
    EXPECT_EQ(pNew, GetKqDisk());
    // The releaser stays registered after it has run, so this call raises the counter again.
    ReleaseProgramData();   // a second release finds nothing left
    EXPECT_EQ(2, s_nReleased);
}

} // namespace
