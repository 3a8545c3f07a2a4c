// The information-tree bar (kind 4101): the tree from Setting\InfoTree.ini,
// its rebuild on the information server's 0x0505 answer, its pages and tabs,
// and the tip that opens when the mouse rests on an item.
#include "InfoTreeFixture.h"
#include "info/webview/KqHtmlManView.h"
#include "base/CommEventRecord.h"
#include "base/RegisteredMessages.h"
#include "base/ZizeDavDll.h"
#include "base/UserServiceInfo.h"
#include "info/popups/DlgPrompt.h"
#include "pages/CommDataListeners.h"
#include "pages/PimCoolTab.h"
#include "support/WindowCapture.h"
#include <commctrl.h>
#include <algorithm>
#include "support/ListenerAnswers.h"

// Checks a docked information bar from outside: setting files are written first, the fixture's
// Bar() then gives the bar, and its tree, tabs and tip window are read back. A server answer is
// imitated by a raw packet handed to the registered listeners, and a resting mouse by an info-tip
// notification plus the real cursor position. The tip tests run on a derived fixture that also
// sets the service entries and the tip switch, which live outside the fixture and are reset after
// the test. The file contents and the formula library must be in place before Bar() is called,
// because the tree and the tabs are checked as soon as it returns.
CONTROLS_TEST_APP()

namespace {

// A 0x0505 answer of nLength bytes naming the file at 224.
std::vector<BYTE> TreeAnswer(const char* pszName, int nLength)
{
    // The buffer starts as zeros and must hold at least the two bytes of the type, which the copy
    // below writes without a check.
    std::vector<BYTE> packet(nLength, 0);
    const WORD wType = 0x0505;
    memcpy(packet.data(), &wType, sizeof(wType));
    // The name field takes 192 bytes from offset 224, so it ends at 416: a 420-byte answer holds
    // it and a 2-byte one carries the type alone. Copying at most 191 characters leaves the last
    // byte zero, so a long name stays terminated.
    if (nLength >= 224 + 192)
        strncpy((char*)packet.data() + 224, pszName, 191);
    return packet;
}

// The record only points at the packet, so the caller's vector has to live until the listeners
// have returned.
void Deliver(std::vector<BYTE>& packet, long lState)
{
    CommEventRecord record = {};
    record.lSize = sizeof(record);
    record.lEvent = COMM_EVENT_DATA;
    record.lValue = lState;
    // Both lengths are the full packet size even for an answer marked as still being received, so
    // lState alone tells the listeners whether it is finished.
    record.lTotal = record.lReceived = (long)packet.size();
    record.pPacket = packet.data();
    testsupport::HandAnswerToListeners(record);
}

} // namespace

TEST_F(InfoTreeBar, EntriesOfTheTreeFileBecomeItemsOfTheirKind)
{
    SettingFile file("InfoTree.ini");
    // Besides the four good entries the file holds ones that must give no item: an entry without a
    // semicolon, one with no value and a menu separator. The last two sections must give no folder
    // either, which is why 资讯 is expected as the only root.
    file.Write("[资讯-公告]\r\n网址=http://a.example/x;url\r\n大写网址=http://a.example/y;URL\r\n"
               "列表=公告类;b\r\n类别=分类X;\r\n无类型=a\r\n空值=\r\n菜单分割条1=a;b\r\n"
               "[添加主菜单一]\r\n菜单=a;b\r\n[_系统信息_]\r\n系统=a;b\r\n");
    CDlgToolBarInfoTree* pBar = Bar();
    ASSERT_NE(nullptr, pBar);
    CTreeCtrl* pTree = pBar->GetInfoTree();
    ASSERT_NE(nullptr, pTree);
    EXPECT_EQ((std::vector<std::string>{"资讯"}), Texts(pTree, NULL));
    HTREEITEM hSection = At(pTree, {"资讯", "公告"});
    ASSERT_NE((HTREEITEM)NULL, hSection);
    EXPECT_EQ((std::vector<std::string>{"网址", "大写网址", "列表", "类别"}), Texts(pTree, hSection));
    struct Case
    {
        const char* pszKey;
        int nKind;
        const char* pszTarget;
    };
    const Case cases[] = {
        {"网址", INFONODE_URL, "http://a.example/x"},
        {"大写网址", INFONODE_URL, "http://a.example/y"},
        {"列表", INFONODE_LIST, "公告类"},
        {"类别", INFONODE_CATEGORY, "分类X"},
    };
    for (const Case& c : cases)
    {
        InfoTreeNode* pNode = Node(pTree, Child(pTree, hSection, c.pszKey));
        ASSERT_NE(nullptr, pNode) << c.pszKey;
        EXPECT_EQ(c.nKind, pNode->GetKind()) << c.pszKey;
        // The raw field reads 0xFF for a category, while GetKind() gives INFONODE_CATEGORY; for
        // the other three kinds the two agree. Code that tests for a category should therefore go
        // through GetKind().
        EXPECT_EQ(c.nKind == INFONODE_CATEGORY ? 0xFF : c.nKind, (int)pNode->m_cKind) << c.pszKey;
        EXPECT_STREQ(c.pszTarget, pNode->m_strTarget) << c.pszKey;
        // The node keeps the whole section name, not just the last folder 公告 under which it hangs.
        EXPECT_STREQ("资讯-公告", pNode->m_strSection) << c.pszKey;
        EXPECT_STREQ(c.pszKey, pNode->m_strLabel) << c.pszKey;
    }
    // The deepest item along the first children is selected.
    EXPECT_EQ(Child(pTree, hSection, "网址"), pTree->GetSelectedItem());

    // The stock-selection file makes selections of the typed entries.
    SettingFile stockFile("SelectStockTree.ini");
    stockFile.Write("[选股]\r\n放量=v;sel\r\n网址=http://a.example/s;url\r\n");
    // This fills the tree that already holds the information items. The last argument is NULL and
    // the new section 选股 is then found at the root.
    pBar->FillTreeFromIni(pTree, "SelectStockTree.ini", NULL);
    EXPECT_EQ(INFONODE_SELECTION, Node(pTree, At(pTree, {"选股", "放量"}))->GetKind());
    EXPECT_EQ(INFONODE_URL, Node(pTree, At(pTree, {"选股", "网址"}))->GetKind());
}

// The first section makes 甲, 乙 and 丙 one below the other. The second finds 甲 and 乙 already there
// and adds only 丁, and the third shares only 甲 and puts 戊 beside 乙. Folders are matched level by
// level, so no name may appear twice under one parent.
TEST_F(InfoTreeBar, SectionNamesSharingTheirFirstPartsShareTheirFolders)
{
    SettingFile file("InfoTree.ini");
    file.Write("[甲-乙-丙]\r\na=1;b\r\n[甲-乙-丁]\r\nb=1;b\r\n[甲-戊]\r\nc=1;b\r\n");
    CDlgToolBarInfoTree* pBar = Bar();
    ASSERT_NE(nullptr, pBar);
    CTreeCtrl* pTree = pBar->GetInfoTree();
    EXPECT_EQ((std::vector<std::string>{"甲"}), Texts(pTree, NULL));
    EXPECT_EQ((std::vector<std::string>{"乙", "戊"}), Texts(pTree, At(pTree, {"甲"})));
    EXPECT_EQ((std::vector<std::string>{"丙", "丁"}), Texts(pTree, At(pTree, {"甲", "乙"})));
    EXPECT_EQ((std::vector<std::string>{"b"}), Texts(pTree, At(pTree, {"甲", "乙", "丁"})));
}

// Items read from the file are replaced on a rebuild, while the user's group and what hangs under
// it are carried over with their data. Each answer is delivered synchronously, so the tree can be
// read right after it.
TEST_F(InfoTreeBar, AnInformationTreeAnswerRebuildsTheTreeAndKeepsTheUsersItems)
{
    SettingFile file("InfoTree.ini");
    file.Write("[旧栏目]\r\n旧项=a;b\r\n");
    CDlgToolBarInfoTree* pBar = Bar();
    ASSERT_NE(nullptr, pBar);
    CTreeCtrl* pTree = pBar->GetInfoTree();
    // The group has to exist first, because the next call names it as the parent; an empty parent
    // name puts the group at the root.
    ASSERT_NE((HTREEITEM)NULL, pBar->AddInfoItem("", INFOBAR_USER_GROUP, INFONODE_FAVOURITES, "", FALSE));
    ASSERT_NE((HTREEITEM)NULL, pBar->AddInfoItem(INFOBAR_USER_GROUP, "我的收藏夹", INFONODE_FAVOURITES, "c:\\a.fav", FALSE));
    // The same name again under the group adds nothing.
    EXPECT_EQ((HTREEITEM)NULL, pBar->AddInfoItem(INFOBAR_USER_GROUP, "我的收藏夹", INFONODE_FAVOURITES, "", FALSE));

    // The file changes before the unfinished answer is delivered, so a rebuild made too early
    // would lose 旧栏目 and be noticed.
    file.Write("[新栏目]\r\n新项=a;b\r\n");
    // An answer still on its way changes nothing.
    std::vector<BYTE> answer = TreeAnswer("InfoTree.ini", 420);
    Deliver(answer, COMM_DATA_RECEIVING);
    EXPECT_NE((HTREEITEM)NULL, At(pTree, {"旧栏目", "旧项"}));

    struct Case
    {
        const char* pszName;
        int nLength;   // a short answer holds no whole name: it is not read
    };
    for (const Case& c : {Case{"InfoTree.ini", 420}, Case{"SelectStockTree.ini", 420}, Case{"", 2}})
    {
        // The second section is named after the answer's length, so the step from 420 to 2 shows
        // as a changed root: the short answer rebuilds the tree too, although no name can be read
        // from it.
        file.Write("[新栏目]\r\n新项=a;b\r\n[" + std::to_string(c.nLength) + "]\r\nx=a;b\r\n");
        std::vector<BYTE> packet = TreeAnswer(c.pszName, c.nLength);
        Deliver(packet, COMM_DATA_COMPLETE);
        // The user's group comes first, ahead of the sections of the file. The roots come from
        // InfoTree.ini even when the answer names SelectStockTree.ini.
        EXPECT_EQ((std::vector<std::string>{INFOBAR_USER_GROUP, "新栏目", std::to_string(c.nLength)}), Texts(pTree, NULL))
            << c.pszName;
        EXPECT_EQ((std::vector<std::string>{"我的收藏夹"}), Texts(pTree, At(pTree, {INFOBAR_USER_GROUP}))) << c.pszName;
        InfoTreeNode* pUser = Node(pTree, At(pTree, {INFOBAR_USER_GROUP, "我的收藏夹"}));
        ASSERT_NE(nullptr, pUser);
        // For a favourites item the path given to AddInfoItem is found in m_strSection, the field
        // that holds the section name for items read from the file.
        EXPECT_STREQ("c:\\a.fav", pUser->m_strSection);
    }

    pBar->RemoveInfoItem("", "我的收藏夹");
    // The empty list also shows that the group itself is still there: without it At would give
    // NULL, and Texts would list the roots instead.
    EXPECT_TRUE(Texts(pTree, At(pTree, {INFOBAR_USER_GROUP})).empty());
}

// ShowPage takes a page key, not a tab index, since the index of a page depends on which pages
// exist. A key whose page is missing gives FALSE and leaves no tab selected.
TEST_F(InfoTreeBar, ShowPageSelectsTheTabOfTheKey)
{
    SettingFile file("InfoTree.ini");
    file.Write("[栏目]\r\n项=a;b\r\n");
    CDlgToolBarInfoTree* pBar = Bar();
    ASSERT_NE(nullptr, pBar);
    CPimCoolTab* pTabs = DYNAMIC_DOWNCAST(CPimCoolTab, pBar->GetTabBar());
    ASSERT_NE(nullptr, pTabs);
    // Without the formula library there is no formula page.
    EXPECT_EQ(nullptr, pBar->GetFormulaPage());
    ASSERT_EQ(1, pTabs->GetItemCount());
    EXPECT_STREQ("资讯", pTabs->GetTabItem(0)->m_strText);

    EXPECT_TRUE(pBar->ShowPage(INFOBAR_PAGE_INFO));
    EXPECT_EQ(0, pTabs->GetCurSel());
    EXPECT_EQ(pBar->GetInfoTree(), pBar->GetCurPage());
    EXPECT_TRUE(pBar->GetInfoTree()->IsWindowVisible());
    // The page lies below the strip over the rest of the bar.
    CRect rcBar, rcTabs, rcPage;
    // The bar's rectangle is in client coordinates and the other two are in screen coordinates.
    // Only its width is compared, while the strip's bottom and the page's top can be compared
    // directly.
    pBar->GetClientRect(&rcBar);
    pTabs->GetWindowRect(&rcTabs);
    pBar->GetInfoTree()->GetWindowRect(&rcPage);
    EXPECT_EQ(rcTabs.bottom, rcPage.top);
    EXPECT_EQ(rcBar.Width(), rcPage.Width());
    EXPECT_GT(rcTabs.Height(), 0);

    EXPECT_FALSE(pBar->ShowPage(INFOBAR_PAGE_FORMULA));
    EXPECT_EQ(-1, pTabs->GetCurSel());
}

// The switch is written before the bar is made. The tab strip still exists without the tree, so
// callers get a valid tab bar but must expect nullptr from GetInfoTree() and GetCurPage().
TEST_F(InfoTreeBar, WithTheInformationSwitchOffTheBarHasNoTreeAndShowsNoTab)
{
    SettingFile profile("Torquelin.ini");
    profile.Write("[资讯开关]\r\n资讯开关=0\r\n");
    CDlgToolBarInfoTree* pBar = Bar();
    ASSERT_NE(nullptr, pBar);
    EXPECT_EQ(nullptr, pBar->GetInfoTree());
    CPimCoolTab* pTabs = DYNAMIC_DOWNCAST(CPimCoolTab, pBar->GetTabBar());
    ASSERT_NE(nullptr, pTabs);
    EXPECT_FALSE(pBar->ShowPage(INFOBAR_PAGE_INFO));
    EXPECT_EQ(-1, pTabs->GetCurSel());
    EXPECT_EQ(nullptr, pBar->GetCurPage());
    // The information operations do nothing.
    EXPECT_EQ((HTREEITEM)NULL, pBar->AddInfoItem("", "我的资讯", INFONODE_FAVOURITES, "", TRUE));
    pBar->RemoveInfoItem("", "x");
}

// Gives the tip tests a bar showing its information page, with one item, 网址, to hover over. A tip
// needs both a service entry under the item's text and a nonzero m_lOpenStar; the set-up turns the
// switch on and leaves the entries to each test.
class InfoTreeTips : public InfoTreeBar
{
protected:
    void SetUp() override
    {
        InfoTreeBar::SetUp();
        m_file.Write("[栏目]\r\n网址=http://a.example/x;url\r\n列表=a;b\r\n");
        m_pBar = Bar();
        ASSERT_NE(nullptr, m_pBar);
        m_pBar->ShowPage(INFOBAR_PAGE_INFO);
        m_pTree = m_pBar->GetInfoTree();
        m_hItem = At(m_pTree, {"栏目", "网址"});
        ASSERT_NE((HTREEITEM)NULL, m_hItem);
        CUserServiceInfo* pService = GetUserServiceInfo();
        // Entries are dropped before the switch is set, so a test sees only the ones it adds
        // itself.
        pService->FreeItems();
        pService->m_lOpenStar = 1;
        EXPECT_TRUE(PumpThrough());
    }
    void TearDown() override
    {
        // The service object is not owned by the fixture, so entries and an open switch left here
        // would reach the tests that run later.
        GetUserServiceInfo()->FreeItems();
        GetUserServiceInfo()->m_lOpenStar = 0;
        InfoTreeBar::TearDown();
    }
    // The centre of the item's text on the screen.
    CPoint ItemPoint(HTREEITEM hItem)
    {
        CRect rc;
        // TRUE asks for the rectangle of the text alone. It comes in the tree's client
        // coordinates, while SetCursorPos needs screen coordinates, hence the conversion.
        m_pTree->GetItemRect(hItem, &rc, TRUE);
        m_pTree->ClientToScreen(&rc);
        return rc.CenterPoint();
    }
    // The tree's info-tip notification for the item.
    void Hover(HTREEITEM hItem)
    {
        // The text starts as "x" so that the check at the end proves the bar emptied it; with an
        // empty text the tree control shows no tip of its own beside the bar's window.
        char szText[256] = "x";
        NMTVGETINFOTIPA tip = {};
        tip.hdr.hwndFrom = m_pTree->m_hWnd;
        tip.hdr.idFrom = INFOBAR_TREE_ID;
        tip.hdr.code = TVN_GETINFOTIPA;
        tip.pszText = szText;
        tip.cchTextMax = sizeof(szText);
        tip.hItem = hItem;
        // SendMessage returns once the bar has handled the notification, so the hover item and the
        // timer can be checked straight after Hover().
        EXPECT_EQ(0, m_pBar->SendMessage(WM_NOTIFY, INFOBAR_TREE_ID, (LPARAM)&tip));
        EXPECT_STREQ("", szText);
    }
    // Gives nullptr while no tip is open. The pointer belongs to the bar and changes when a new
    // tip replaces the old one, so it is fetched again rather than kept.
    CDlgPrompt* Tip() { return (CDlgPrompt*)m_pBar->GetTipWindow(); }

    SettingFile m_file{"InfoTree.ini"};
    // Neither the bar nor the tree is owned here; both pointers are stale once the dock bars have
    // been destroyed.
    CDlgToolBarInfoTree* m_pBar = nullptr;
    CTreeCtrl* m_pTree = nullptr;
    HTREEITEM m_hItem = NULL;
};

// The hover only starts a timer, and whether a tip opens is settled when it fires, by where the
// cursor is then. Here the cursor has moved 300 pixels down by that time. A timer value of -1
// means that none is running.
TEST_F(InfoTreeTips, LeavingTheItemWithinTheDelayShowsNoTip)
{
    GetUserServiceInfo()->SetServiceItem("网址", 1, "");
    const CPoint pt = ItemPoint(m_hItem);
    ::SetCursorPos(pt.x, pt.y);
    Hover(m_hItem);
    EXPECT_EQ(m_hItem, m_pBar->GetHoverItem());
    EXPECT_NE(-1, m_pBar->GetTipTimer());
    ::SetCursorPos(pt.x, pt.y + 300);
    // The timer fires once and ends the hover: no tip comes after that.
    ASSERT_TRUE(PumpUntil([&] { return m_pBar->GetTipTimer() == -1; })) << "the tip timer's firing";
    // Messages are pumped once more after the timer has ended, to give a late tip the chance to
    // appear before its absence is checked.
    EXPECT_TRUE(PumpThrough());
    EXPECT_EQ(nullptr, Tip());
    EXPECT_EQ(-1, m_pBar->GetTipTimer());
    EXPECT_EQ((HTREEITEM)NULL, m_pBar->GetHoverItem());
}

// First the only entry belongs to 列表, so hovering over 网址 finds nothing. Then 网址 has its entry but
// the switch is off. In both cases the timer is not even started.
TEST_F(InfoTreeTips, AnItemWithoutAServiceEntryOrWithTipsOffHasNoTip)
{
    GetUserServiceInfo()->SetServiceItem("列表", 1, "");
    Hover(m_hItem);
    EXPECT_EQ(-1, m_pBar->GetTipTimer());
    GetUserServiceInfo()->SetServiceItem("网址", 1, "");
    GetUserServiceInfo()->m_lOpenStar = 0;
    Hover(m_hItem);
    EXPECT_EQ(-1, m_pBar->GetTipTimer());
}

TEST_F(InfoTreeTips, RestingOnTheItemOpensItsTip)
{
    const int cyScreen = ::GetSystemMetrics(SM_CYSCREEN);
    struct Case
    {
        const char* pszEntry;         // the service entry's text
        const char* pszCaption;       // of the tip window
        const char* pszText;          // in its text box
        int cx, cy;                   // its size when the entry gives one (0: sized to the text)
    };
    // In the second sized entry the width 320 is kept and the height 99999 is cut to the screen's
    // height, which is why that row expects cyScreen.
    const Case cases[] = {
        {"", "信息提示", "网址", 0, 0},
        {"300,200,http://tips.example/a", "网址", "http://tips.example/a", 300, 200},
        // Kept within the screen.
        {"320,99999,https://tips.example/b", "网址", "https://tips.example/b", 320, cyScreen},
        // Only web addresses: anything else shows the item's text.
        {"300,200,file:///c:/x.htm", "信息提示", "网址", 0, 0},
        {"300,200,javascript:alert(1)", "信息提示", "网址", 0, 0},
        {"garbage", "信息提示", "网址", 0, 0},
    };
    HWND hPrevious = NULL;
    for (const Case& c : cases)
    {
        GetUserServiceInfo()->SetServiceItem("网址", 1, c.pszEntry);
        const CPoint pt = ItemPoint(m_hItem);
        ::SetCursorPos(pt.x, pt.y);
        Hover(m_hItem);
        // The handle is compared with the previous one because the tip of the case before may
        // still be open; waiting only for a tip to exist could then end at once with the old
        // window.
        ASSERT_TRUE(PumpUntil([&] { return Tip() != nullptr && Tip()->m_hWnd != hPrevious; })) << c.pszEntry;
        // The new tip replaced the one before.
        EXPECT_FALSE(hPrevious != NULL && ::IsWindow(hPrevious)) << c.pszEntry;
        CDlgPrompt* pTip = Tip();
        hPrevious = pTip->m_hWnd;
        EXPECT_TRUE(pTip->IsWindowVisible()) << c.pszEntry;
        CString strCaption, strText;
        pTip->GetWindowText(strCaption);
        pTip->GetTextBox().GetWindowText(strText);
        EXPECT_STREQ(c.pszCaption, strCaption) << c.pszEntry;
        // An address is shown in the window's web view, a text in its text box.
        if (c.cx > 0)
        {
            EXPECT_STREQ(c.pszText, pTip->GetNotice()) << c.pszEntry;
            ASSERT_NE(nullptr, pTip->GetWebView()) << c.pszEntry;
            EXPECT_TRUE(pTip->GetWebView()->IsWindowVisible()) << c.pszEntry;
            EXPECT_FALSE(pTip->GetTextBox().IsWindowVisible()) << c.pszEntry;
        }
        else
            EXPECT_STREQ(c.pszText, strText) << c.pszEntry;
        if (c.cx > 0)
        {
            CRect rc;
            pTip->GetWindowRect(&rc);
            // A tip with a size of its own is placed at the top left corner of the screen, not
            // beside the item.
            EXPECT_EQ(0, rc.left) << c.pszEntry;
            EXPECT_EQ(0, rc.top) << c.pszEntry;
            EXPECT_EQ(c.cx, rc.Width()) << c.pszEntry;
            EXPECT_EQ(c.cy, rc.Height()) << c.pszEntry;
        }
        EXPECT_EQ(-1, m_pBar->GetTipTimer());
        ::SetCursorPos(pt.x, pt.y + 300);
        // Lets the bar deal with the cursor's departure before the next case puts it back on the
        // item.
        EXPECT_TRUE(PumpThrough());
    }
    // The bar closes its tip when it goes.
    HWND hTip = Tip()->m_hWnd;
    // The tip's handle is taken before this call, since Tip() goes through the bar, which no
    // longer exists afterwards.
    DestroyDockBars(m_pFrame->GetDockBarMap(), TRUE);
    EXPECT_FALSE(::IsWindow(hTip));
}

// With the library loaded the formula page takes tab 0 and moves 资讯 from tab 0 to tab 1. Both
// pages are children of the bar, and switching shows one and hides the other.
TEST_F(InfoTreeBar, TheFormulaLibraryGivesTheFormulaPage)
{
    SettingFile file("InfoTree.ini");
    file.Write("[栏目]\r\n项=a;b\r\n");
    ASSERT_NE(nullptr, CreateZizeDavDll());
    CDlgToolBarInfoTree* pBar = Bar();
    ASSERT_NE(nullptr, pBar);
    CWnd* pFormula = pBar->GetFormulaPage();
    ASSERT_NE(nullptr, pFormula);
    EXPECT_EQ(pBar->m_hWnd, ::GetParent(pFormula->m_hWnd));
    CPimCoolTab* pTabs = DYNAMIC_DOWNCAST(CPimCoolTab, pBar->GetTabBar());
    ASSERT_EQ(2, pTabs->GetItemCount());
    EXPECT_STREQ("公式", pTabs->GetTabItem(0)->m_strText);
    EXPECT_STREQ("资讯", pTabs->GetTabItem(1)->m_strText);
    EXPECT_EQ(0, pTabs->GetCurSel());

    EXPECT_TRUE(pBar->ShowPage(INFOBAR_PAGE_FORMULA));
    EXPECT_EQ(pFormula, pBar->GetCurPage());
    EXPECT_TRUE(pFormula->IsWindowVisible());
    EXPECT_FALSE(pBar->GetInfoTree()->IsWindowVisible());
    // The page is known here only as a CWnd, so its tree is asked by raw messages. The root item
    // is expected to be expanded already.
    HTREEITEM hRoot = (HTREEITEM)pFormula->SendMessage(TVM_GETNEXTITEM, TVGN_ROOT, 0);
    TVITEMA item = {};
    item.mask = TVIF_STATE;
    item.hItem = hRoot;
    item.stateMask = TVIS_EXPANDED;
    pFormula->SendMessage(TVM_GETITEMA, 0, (LPARAM)&item);
    EXPECT_TRUE(item.state & TVIS_EXPANDED);

    // A click on the information tab shows the tree.
    CoolTabNotify notify = {-1, pTabs};
    // The strip's registered message stands in for a mouse click. The bar handles it before
    // SendMessage returns, so the change of page can be checked at once.
    pBar->SendMessage(g_nMsgTabActiveChange, 1, (LPARAM)&notify);
    EXPECT_EQ(pBar->GetInfoTree(), pBar->GetCurPage());
    EXPECT_TRUE(pBar->GetInfoTree()->IsWindowVisible());
    EXPECT_FALSE(pFormula->IsWindowVisible());
    // The bar and its formula page go before the library is released, as the page must not outlive
    // the library that provides it.
    DestroyDockBars(m_pFrame->GetDockBarMap(), TRUE);
    ReleaseZizeDavDll();
}

// The label is the file name without its extension, m_strTarget the name with it and m_strSection
// the full path. 最近收藏.fav thus becomes the item 最近收藏. The subdirectory gives no item.
TEST_F(InfoTreeBar, AFolderListingGivesAFavouritesItemPerFile)
{
    SettingFile file("InfoTree.ini");
    file.Write("");
    CDlgToolBarInfoTree* pBar = Bar();
    ASSERT_NE(nullptr, pBar);
    CTreeCtrl* pTree = pBar->GetInfoTree();
    const std::string strFolder = testsupport::MakeTempFolder("favourites");
    testsupport::WriteWholeFile(strFolder + "最近收藏.fav", "x");
    testsupport::WriteWholeFile(strFolder + "检索一.fav", "y");
    ::CreateDirectoryA((strFolder + "子目录").c_str(), NULL);
    // The folder is passed with forward slashes, yet the path stored in the node is later expected
    // with backslashes.
    std::string strSlashed = strFolder;
    for (char& c : strSlashed)
        if (c == '\\')
            c = '/';
    pBar->AddFolderItems(strSlashed.c_str(), "我的收藏", NULL);
    HTREEITEM hFolder = At(pTree, {"我的收藏"});
    ASSERT_NE((HTREEITEM)NULL, hFolder);
    std::vector<std::string> texts = Texts(pTree, hFolder);
    // The order in which the files are listed depends on the file system, so the texts are sorted
    // before comparing.
    std::sort(texts.begin(), texts.end());
    EXPECT_EQ((std::vector<std::string>{"检索一", "最近收藏"}), texts);
    InfoTreeNode* pNode = Node(pTree, Child(pTree, hFolder, "最近收藏"));
    ASSERT_NE(nullptr, pNode);
    EXPECT_EQ(INFONODE_FAVOURITES, pNode->GetKind());
    EXPECT_STREQ("最近收藏.fav", pNode->m_strTarget);
    EXPECT_STREQ((strFolder + "最近收藏.fav").c_str(), pNode->m_strSection);
    // A folder that does not exist adds nothing.
    pBar->AddFolderItems((strFolder + "none").c_str(), "空", NULL);
    EXPECT_EQ((HTREEITEM)NULL, At(pTree, {"空"}));
    testsupport::RemoveFolderTree(strFolder);
}

// The two tabs show their captions: their pictures differ, and each tab is
// wider than the 16-pixel picture the strip would draw instead.
TEST_F(InfoTreeBar, TheTabsShowTheirCaptions)
{
    SettingFile file("InfoTree.ini");
    file.Write("[栏目]\r\n项=a;b\r\n");
    ASSERT_NE(nullptr, CreateZizeDavDll());
    CDlgToolBarInfoTree* pBar = Bar();
    ASSERT_NE(nullptr, pBar);
    CPimCoolTab* pTabs = DYNAMIC_DOWNCAST(CPimCoolTab, pBar->GetTabBar());
    ASSERT_NE(nullptr, pTabs);
    ASSERT_EQ(2, pTabs->GetItemCount());
    // Paints the strip at once, so that the capture does not depend on a pending paint message.
    pTabs->RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW);
    int nWidth = 0, nHeight = 0;
    const std::vector<DWORD> pixels = testsupport::CaptureWindow(pTabs->m_hWnd, false, nWidth, nHeight);
    ASSERT_FALSE(pixels.empty());
    // Cuts out at most 24 columns from the tab's left edge, clipped to the captured picture so
    // that no index runs past its end. The pixels lie row by row, with column x of row y at y *
    // nWidth + x.
    auto picture = [&](int nTab) {
        const CRect rc(pTabs->GetTabItem(nTab)->m_rect);
        std::vector<DWORD> part;
        for (int y = std::max(0L, rc.top); y < std::min((long)nHeight, rc.bottom); y++)
            for (int x = std::max(0L, rc.left); x < std::min((long)nWidth, rc.left + 24); x++)
                part.push_back(pixels[(size_t)y * nWidth + x]);
        return part;
    };
    for (int i = 0; i < 2; i++)
    {
        // An image index of -1 means the tab has no picture.
        EXPECT_EQ(-1, pTabs->GetTabItem(i)->m_nImage) << i;
        EXPECT_GT(CRect(pTabs->GetTabItem(i)->m_rect).Width(), 20) << i;
    }
    EXPECT_NE(picture(0), picture(1)) << "公式 and 资讯 look alike";
}

// A selected item of the bar's tree keeps a readable pair of colours
// whether or not the tree has the focus: the highlight pair, not the tree's
// yellow text on the button face.
TEST_F(InfoTreeBar, TheSelectedItemStaysReadableWithoutTheFocus)
{
    SettingFile file("InfoTree.ini");
    file.Write("[栏目]\r\n项=a;b\r\n");
    CDlgToolBarInfoTree* pBar = Bar();
    ASSERT_NE(nullptr, pBar);
    CTreeCtrl* pTree = pBar->GetInfoTree();
    ASSERT_NE(nullptr, pTree);
    // Nothing is selected by hand: filling the tree has already selected the first item at the
    // deepest level, here 项.
    HTREEITEM hItem = pTree->GetSelectedItem();
    ASSERT_NE((HTREEITEM)NULL, hItem);
    // The focus goes to the frame before the repaint, because the tree draws its selection
    // according to the focus it has at that moment.
    m_pFrame->SetFocus();
    ASSERT_NE(pTree->m_hWnd, ::GetFocus());
    pTree->RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW);
    CRect rcText;
    // Only the text's rectangle is examined, so the indent and the rest of the row do not enter
    // the counts.
    ASSERT_TRUE(pTree->GetItemRect(hItem, &rcText, TRUE));
    int nWidth = 0, nHeight = 0;
    const std::vector<DWORD> pixels = testsupport::CaptureWindow(pTree->m_hWnd, false, nWidth, nHeight);
    ASSERT_FALSE(pixels.empty());
    // A COLORREF keeps red in its lowest byte, while the captured pixels have blue there, so the
    // two are swapped. For example RGB(0, 120, 215) is 0xD77800 as a COLORREF and becomes
    // 0x0078D7.
    auto rgb = [](COLORREF cr) { return (DWORD)((GetRValue(cr) << 16) | (GetGValue(cr) << 8) | GetBValue(cr)); };
    const DWORD dwHighlight = rgb(::GetSysColor(COLOR_HIGHLIGHT)), dwFace = rgb(::GetSysColor(COLOR_BTNFACE));
    int nHighlight = 0, nFace = 0;
    for (int y = std::max(0L, rcText.top); y < std::min((long)nHeight, rcText.bottom); y++)
        for (int x = std::max(0L, rcText.left); x < std::min((long)nWidth, rcText.right); x++)
        {
            nHighlight += pixels[(size_t)y * nWidth + x] == dwHighlight;
            nFace += pixels[(size_t)y * nWidth + x] == dwFace;
        }
    // The letters cover part of the background, so a third of the rectangle is enough: a text of
    // 30 by 16 pixels has 480 and needs more than 160 in the highlight colour.
    EXPECT_GT(nHighlight, rcText.Width() * rcText.Height() / 3) << "the selection in the highlight colour";
    EXPECT_EQ(0, nFace) << "not on the button face";
}
