// The memo book accessor with a test maker: one window for every call
// until it is closed, pointed at each call's security (a null key keeps
// its own), restored when minimised, hidden on request; a new one after the
// user closed it; nothing without a maker.
#include "controls/ControlsTest.h"
#include "controls/MemoBookAccess.h"
#include "controls/PimBaseDialog.h"
#include "base/StockKey.h"
#include "DialogTestRes.h"

#include <string>

namespace {

class TestMemoBook : public CPimBaseDialog
{
public:
    TestMemoBook() : CPimBaseDialog(IDD_PLAIN_TEST, NULL) {}
    std::string m_strCode;
    int m_nReloads = 0;
};

int g_nMade = 0;

CPimBaseDialog* MakeTestMemoBook(CWnd* pParent, CPimBaseDialog** ppOwnerRef, const StockKey*, int)
{
    TestMemoBook* pBook = new TestMemoBook;
    pBook->SetOwnerRef(ppOwnerRef);
    if (!pBook->Create(IDD_PLAIN_TEST, pParent))
    {
        delete pBook;
        return NULL;
    }
    g_nMade++;
    return pBook;
}

void SetTestStock(CPimBaseDialog* pBook, const StockKey* pKey, int)
{
    TestMemoBook* pTest = static_cast<TestMemoBook*>(pBook);
    if (pKey != NULL)
        pTest->m_strCode.assign(pKey->szCode, 6);
    pTest->m_nReloads++;
}

StockKey Key(const char* pszCode)
{
    StockKey key;
    memset(&key, 0, sizeof(key));
    key.wMarketType = 0x1101;
    memcpy(key.szCode, pszCode, 6);
    return key;
}

class MemoBookAccess : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_nMade = 0;
        g_memoBookMaker.pfnCreate = &MakeTestMemoBook;
        g_memoBookMaker.pfnSetStock = &SetTestStock;
    }
    void TearDown() override
    {
        if (CPimBaseDialog* pBook = GetMemoBookWindow())
            pBook->DestroyWindow();
        g_memoBookMaker.pfnCreate = NULL;
        g_memoBookMaker.pfnSetStock = NULL;
    }
};

} // namespace

TEST_F(MemoBookAccess, OneWindowPointedAtEachSecurityAndRestoredWhenMinimised)
{
    const StockKey first = Key("990001"), second = Key("990002");
    CPimBaseDialog* pBook = ShowMemoInfoDataBrowseDlg(NULL, &first, 0, false);
    ASSERT_NE(nullptr, pBook);
    EXPECT_EQ(1, g_nMade);
    EXPECT_EQ(pBook, GetMemoBookWindow());
    EXPECT_TRUE(pBook->IsWindowVisible());
    TestMemoBook* pTest = static_cast<TestMemoBook*>(pBook);
    EXPECT_EQ("990001", pTest->m_strCode);

    // Minimised, then asked again for another security: the same window,
    // restored, on the new security.
    pBook->CWnd::ShowWindow(SW_MINIMIZE);
    ASSERT_TRUE(pBook->IsIconic());
    EXPECT_EQ(pBook, ShowMemoInfoDataBrowseDlg(NULL, &second, 0, false));
    EXPECT_EQ(1, g_nMade);
    EXPECT_FALSE(pBook->IsIconic());
    EXPECT_TRUE(pBook->IsWindowVisible());
    EXPECT_EQ("990002", pTest->m_strCode);

    // A null key keeps the security and reloads.
    const int nReloads = pTest->m_nReloads;
    EXPECT_EQ(pBook, ShowMemoInfoDataBrowseDlg(NULL, NULL, 0, false));
    EXPECT_EQ("990002", pTest->m_strCode);
    EXPECT_EQ(nReloads + 1, pTest->m_nReloads);

    // Closed by the user: the next call makes a new one.
    pBook->DestroyWindow();
    EXPECT_EQ(nullptr, GetMemoBookWindow());
    CPimBaseDialog* pNew = ShowMemoInfoDataBrowseDlg(NULL, &first, 0, false);
    ASSERT_NE(nullptr, pNew);
    EXPECT_EQ(2, g_nMade);
}

TEST_F(MemoBookAccess, HiddenOnRequestAndNothingWithoutAMaker)
{
    const StockKey key = Key("990003");
    CPimBaseDialog* pBook = ShowMemoInfoDataBrowseDlg(NULL, &key, 0, true);
    ASSERT_NE(nullptr, pBook);
    EXPECT_FALSE(pBook->IsWindowVisible()) << "made, set and hidden";
    EXPECT_EQ("990003", static_cast<TestMemoBook*>(pBook)->m_strCode);
    pBook->DestroyWindow();

    g_memoBookMaker.pfnCreate = NULL;
    EXPECT_EQ(nullptr, ShowMemoInfoDataBrowseDlg(NULL, &key, 0, false));
    EXPECT_EQ(nullptr, GetMemoBookWindow());
}
