// The right pane manager: which page and panel type a security and a type
// give, the small figure of a view with style bit 2, and a type without a
// page, which keeps the shown page attached.
#include "chart/side/DrawRDetailList.h"
#include "tests/chart/side/SideTestSupport.h"
#include <gtest/gtest.h>
#include <memory>

using namespace sidetest;

TEST(RightPaneManager, PanelTypeBySecurity)
{
    struct Case
    {
        WORD wType;
        const char* pszCode;
        int nGiven;
        int nShown;
    };
    const Case cases[] = {
        {0x1101, "600000", 6, 3},   // a share: index types fall back to 3
        {0x1100, "1A0001", 17, 17}, // an index keeps a small-figure type
        {0x1201, "000002", 4, 4},
    };
    for (const Case& c : cases)
    {
        SideHost host;
        std::unique_ptr<CCutRMainManager> pManager(new CCutRMainManager(c.nGiven, Stock(c.wType, c.pszCode), &host));
        ASSERT_NE(pManager->GetBottomPage(), nullptr);
        EXPECT_EQ(pManager->GetCurrentPage(), pManager->GetBottomPage()) << c.pszCode;
        EXPECT_EQ(pManager->GetPanelType(), c.nShown) << c.pszCode;
        EXPECT_TRUE(pManager->GetBottomPage()->IsPanelType(c.nShown)) << c.pszCode;
        pManager->RemoveAll();
    }
}

TEST(RightPaneManager, SmallViewWithoutPageForWindowFigure)
{
    SideHost host;
    host.m_dwViewStyle = 0x2;
    std::unique_ptr<CCutRMainManager> pManager(new CCutRMainManager(3, Stock(0x1101, "600000"), &host));
    EXPECT_EQ(pManager->ShowSmallFigure(40035), 0);
    EXPECT_EQ(pManager->GetCurrentPage(), nullptr);
    EXPECT_EQ(pManager->GetStock(), nullptr);
    pManager->ShowSmallFigure(40001);
    EXPECT_EQ(pManager->GetCurrentPage(), pManager->GetBottomPage());
    pManager->RemoveAll();
}

TEST(RightPaneManager, TypeWithoutPageKeepsThePageHearing)
{
    SideHost host;
    std::unique_ptr<CCutRMainManager> pManager(new CCutRMainManager(3, Stock(0x1101, "600000"), &host));
    pManager->RegisterWithView(&host, 1);
    RECT rect = {0, 0, 300, 600};
    pManager->SetRect(&rect, NULL);
    CCutRBottom* pBottom = pManager->GetBottomPage();
    ASSERT_EQ(pBottom->GetCurrentId(), 40001);
    CDrawRDetailList* pList = pBottom->GetLowerList();
    ASSERT_NE(pList, nullptr);
    EXPECT_TRUE(host.IsRegistered(pList));
    for (int nType : {-1, 8})
    {
        EXPECT_EQ(pManager->SetPanelType(nType), 0);
        EXPECT_EQ(pManager->GetCurrentPage(), pBottom);
        EXPECT_EQ(pManager->GetPanelType(), 3);
        EXPECT_TRUE(host.IsRegistered(pList)) << nType;
    }
    // The next pushed ticks still reach the list through the view: the
    // first (before the day's ticks) gives the running volume, the second
    // a row.
    const int nRows = pList->GetRowCount();
    for (DWORD dwVolume : {10000u, 10300u})
    {
        std::string strBody(112, '\0');
        PutAt(strBody, 12, (long)10500);
        PutAt(strBody, 16, dwVolume);
        std::string strPush = RealTimeAnswer(*Stock(0x1101, "600000"), strBody, 0x0A01);
        CommEventRecord event = DataEvent(strPush);
        host.DispatchQuoteData(&event);
        EXPECT_EQ(pList->m_dwLastVolume, dwVolume);
    }
    EXPECT_EQ(pList->GetRowCount(), nRows + 1);
    // A real switch re-attaches the page.
    EXPECT_EQ(pManager->SetPanelType(15), 0);
    EXPECT_TRUE(host.IsRegistered(pList));
    EXPECT_EQ(pManager->GetPanelType(), 15);
    StockEntry other;
    other.CopyFrom(Stock(0x1101, "600000"));
    other.m_key.wMarketType = 0x1201;
    EXPECT_EQ(pManager->CompareStock(Stock(0x1101, "600000")), 0);
    EXPECT_NE(pManager->CompareStock(&other), 0);
    pManager->RemoveAll();
}

TEST(RightPaneManager, ViewHostBuildsTheManagerForTheRightPane)
{
    SideHost host;
    StockEntry* pStock = Stock(0x1101, "600000");
    host.m_record.key = pStock->m_key;
    ASSERT_EQ(host.ShowRightPanelPage(pStock), 1);
    CCutRMainManager* pManager = dynamic_cast<CCutRMainManager*>(host.GetRightPanelPage());
    ASSERT_NE(pManager, nullptr);
    EXPECT_EQ(host.GetCurrentPage(), pManager);
    EXPECT_TRUE(host.IsRegistered(pManager));
}
