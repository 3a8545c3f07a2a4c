// The navigation bar in a frame: its windows, folders, the function tree
// from menu 26026, the stock tree's markets and blocks, the user-block
// lists, the close box with its tool tip and the caption band's drawing.
#include "controls/ControlsTest.h"
#include "controls/WimCoolOutBarCtrl.h"
#include "toolbars/DlgToolBarNavigation.h"
#include "toolbars/DockBarHost.h"
#include "toolbars/NavigationBarHooks.h"
#include "toolbars/NewsTreeHooks.h"
#include "toolbars/InfoTreeNode.h"
#include "base/BlockFile.h"
#include "base/LineStyleItem.h"
#include "base/PublicData.h"
#include "fw/FrameWnd.h"

#include <string>
#include <vector>

// Builds a navigation bar in a real frame window and checks it through its public calls and
// through messages sent straight to its window. The fixture swaps two global hook tables for test
// versions, empties the block folder and creates the frame, then puts the tables back afterwards.
// A test that depends on a hook or a block file sets it up before the call that reads it and
// compares the filled tree with an expected string. Two walkers make these strings: one for trees
// whose item data is a number, one for the information tree, whose item data is a node pointer.
CONTROLS_TEST_APP()

namespace {

// Installed as pfnNewTree by the fixture. It hands over an object without a window; the first test
// checks the id and parent the tree has once the bar is made.
CTreeCtrl* MakePlainTree(int)
{
    return new CTreeCtrl;
}

// Two sub-markets for the Shanghai/Shenzhen class, none for the others.
BOOL AppendTestMarkets(CMenu* pMenu, int nMarketClass)
{
    // FALSE tells the caller that the class added nothing, so the stock tree shows just the two
    // entries below under "系统分类".
    if (nMarketClass != 0x1100)
        return FALSE;
    pMenu->AppendMenu(MF_STRING, 26100, "上证A股");
    pMenu->AppendMenu(MF_STRING, 26101, "深证A股");
    return TRUE;
}

// At file level because the hook is a plain function pointer and cannot capture a test's local.
// The test that reads it clears it first.
std::vector<int> s_shown;
void RecordShow(int nShow)
{
    s_shown.push_back(nShow);
}

// CFrameWnd stands first because MFC needs its window class as the first base when a class has
// several.
class CNavFrame : public CFrameWnd, public DockBarHost
{
};

// "text/data/image" of every child of an item, "[...]" around its children.
std::string Dump(CTreeCtrl* pTree, HTREEITEM hParent)
{
    // Walks depth first and ends an item with a space, so a filled level always closes as " ]".
    // TVI_ROOT as parent dumps the whole tree.
    std::string str;
    for (HTREEITEM h = pTree->GetChildItem(hParent); h != NULL; h = pTree->GetNextSiblingItem(h))
    {
        // Starting at -1 makes an unread image show up in the string instead of passing for image
        // 0.
        int nImage = -1, nSelected = -1;
        pTree->GetItemImage(h, nImage, nSelected);
        // The cast to int prints folder data of (DWORD_PTR)-1 as "-1". It suits command ids, but
        // would cut a 64-bit pointer. A block command reads "银行/26265/42:65".
        str += std::string((LPCSTR)pTree->GetItemText(h)) + "/" + std::to_string((int)pTree->GetItemData(h)) +
               "/" + std::to_string(nImage) + ":" + std::to_string(nSelected);
        if (pTree->GetChildItem(h) != NULL)
            str += "[" + Dump(pTree, h) + "]";
        str += " ";
    }
    return str;
}

HTREEITEM FindRoot(CTreeCtrl* pTree, const char* pszText)
{
    // Looks at top-level items only and takes the first whose text matches exactly; NULL when
    // there is none.
    for (HTREEITEM h = pTree->GetRootItem(); h != NULL; h = pTree->GetNextSiblingItem(h))
        if (pTree->GetItemText(h) == pszText)
            return h;
    return NULL;
}

void WriteBlockFile(const char* pszName, const std::string& strText)
{
    // The name is joined on without a separator, so the folder path has to end in one.
    testsupport::WriteWholeFile(std::string((LPCSTR)GetBlockFolder()) + pszName, strText);
}

class NavigationBar : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Copied before anything is changed, so TearDown can restore the tables even when a later
        // step of SetUp fails.
        m_oldTreeHooks = g_newsTreeHooks;
        m_oldBarHooks = g_navigationBarHooks;
        g_newsTreeHooks.pfnNewTree = &MakePlainTree;
        g_navigationBarHooks = NavigationBarHooks{};
        const std::string strFolder = (LPCSTR)GetBlockFolder();
        ::CreateDirectoryA(strFolder.c_str(), NULL);
        // Block files left by an earlier test would otherwise add categories and blocks to the
        // trees and shift the counted command ids.
        testsupport::EmptyFolder(strFolder);
        // Allocated with new and not deleted here: a CFrameWnd deletes itself once its window is
        // destroyed.
        m_pFrame = new CNavFrame;
        ASSERT_TRUE(m_pFrame->Create(NULL, "导航", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, CRect(0, 0, 800, 600)));
        theApp.m_pMainWnd = m_pFrame;
    }
    void TearDown() override
    {
        // Cleared before the frame goes. MFC posts a quit message when the window registered as
        // the main window is destroyed, and that would end the message loops of later tests.
        theApp.m_pMainWnd = NULL;
        if (m_pFrame != NULL && ::IsWindow(m_pFrame->m_hWnd))
            m_pFrame->DestroyWindow();
        // Restored after the windows are gone, so their destruction still runs with the hooks they
        // were made with.
        g_newsTreeHooks = m_oldTreeHooks;
        g_navigationBarHooks = m_oldBarHooks;
    }
    CDlgToolBarNavigation* MakeBar()
    {
        CDlgToolBarNavigation* pBar = new CDlgToolBarNavigation;
        // EXPECT and not ASSERT, because a fatal assertion can only stand in a function that
        // returns void.
        EXPECT_TRUE(pBar->Create(m_pFrame, IDD_NAVIGATION_BAR, NAVIGATION_BAR_STYLE, NAVIGATION_BAR_ID));
        // The frame's layout gives the bar its place and height; the rectangles checked in the
        // tests rely on it.
        m_pFrame->RecalcLayout();
        return pBar;
    }
    CRect RectIn(CWnd* pWnd, CWnd* pParent)
    {
        // Goes through screen coordinates, so the result is relative to the client area of
        // whichever window is passed as the second argument.
        CRect rc;
        pWnd->GetWindowRect(&rc);
        pParent->ScreenToClient(&rc);
        return rc;
    }

    NewsTreeHooks m_oldTreeHooks;
    NavigationBarHooks m_oldBarHooks;
    CNavFrame* m_pFrame = nullptr;
};

} // namespace

TEST_F(NavigationBar, SitsAtTheLeftWithItsOutlookBarBelowTheCaptionBandAndThreeTrees)
{
    CDlgToolBarNavigation* pBar = MakeBar();
    CRect rcFrame;
    m_pFrame->GetClientRect(&rcFrame);
    EXPECT_EQ(CRect(0, 0, 180, rcFrame.Height()), RectIn(pBar, m_pFrame));
    CWimCoolOutBarCtrl* pOutBar = pBar->GetOutBar();
    ASSERT_NE(nullptr, pOutBar);
    EXPECT_EQ(IDC_NAVIGATION_OUTBAR, pOutBar->GetDlgCtrlID());
    // The top 19 rows are left to the caption band; the outlook bar fills the rest of the 180 wide
    // bar.
    EXPECT_EQ(CRect(0, 19, 180, rcFrame.Height()), RectIn(pOutBar, pBar));
    EXPECT_TRUE(pOutBar->IsWindowVisible());
    EXPECT_TRUE(pOutBar->IsSmallIconView());
    // The parent is the bar but the owner is the frame, so the two must not be taken for one
    // another.
    EXPECT_EQ(m_pFrame, pOutBar->GetOwner());
    const std::pair<CTreeCtrl*, int> trees[] = {{pBar->GetInfoTree(), IDC_NAVIGATION_INFO_TREE},
                                                {pBar->GetFunctionTree(), IDC_NAVIGATION_FUNCTION_TREE},
                                                {pBar->GetStockTree(), IDC_NAVIGATION_STOCK_TREE}};
    for (const auto& tree : trees)
    {
        ASSERT_NE(nullptr, tree.first);
        EXPECT_EQ(tree.second, tree.first->GetDlgCtrlID());
        // The trees are children of the outlook bar and not of the navigation bar itself.
        EXPECT_EQ(pOutBar, tree.first->GetParent());
    }
    SIZE size;
    // The width is read through the returned pointer and the height from the structure passed in,
    // so the call has to fill the one and return a valid other.
    EXPECT_EQ(180, pBar->GetDefaultSize(&size)->cx);
    EXPECT_EQ(200, size.cy);
    // The outlook bar's label edits are accepted, nothing else is answered.
    const std::pair<WPARAM, LRESULT> answers[] = {{1, 0}, {2, 1}, {3, 1}, {5, 0}};
    for (const auto& answer : answers)
        EXPECT_EQ(answer.second, pBar->SendMessage(OUTBAR_NOTIFY, answer.first, 0)) << answer.first;
}

TEST_F(NavigationBar, FoldersAreFoundByTheirIdAndAFolderWithoutContentAnswersTheOutlookBar)
{
    CDlgToolBarNavigation* pBar = MakeBar();
    // AddPage returns the new folder's index, counted from 0 in the order of the calls. The
    // folder's title follows from the id alone.
    EXPECT_EQ(0, pBar->AddPage(pBar->GetFunctionTree(), NAVFOLDER_FUNCTIONS));
    EXPECT_EQ(1, pBar->AddPage(NULL, NAVFOLDER_FORMULAS));
    EXPECT_EQ(2, pBar->AddPage(pBar->GetStockTree(), NAVFOLDER_STOCKS));
    CWimCoolOutBarCtrl* pOutBar = pBar->GetOutBar();
    EXPECT_EQ(CString("功能"), pOutBar->GetFolderText(0));
    EXPECT_EQ(CString("公式"), pOutBar->GetFolderText(1));
    EXPECT_EQ(CString("股票"), pOutBar->GetFolderText(2));
    EXPECT_EQ(pBar->GetFunctionTree(), pBar->FindPageWindow(NAVFOLDER_FUNCTIONS));
    // A folder added with NULL gives the outlook bar, while an id that was not added gives NULL,
    // as the last lookup shows. Callers can tell the two apart.
    EXPECT_EQ(pOutBar, pBar->FindPageWindow(NAVFOLDER_FORMULAS));
    EXPECT_EQ(pBar->GetStockTree(), pBar->FindPageWindow(NAVFOLDER_STOCKS));
    EXPECT_EQ(nullptr, pBar->FindPageWindow(NAVFOLDER_INFORMATION));

    // A bar without windows has no folders.
    CDlgToolBarNavigation unmade;
    EXPECT_EQ(-1, unmade.AddPage(NULL, NAVFOLDER_FUNCTIONS));
    EXPECT_EQ(nullptr, unmade.FindPageWindow(NAVFOLDER_FUNCTIONS));
}

TEST_F(NavigationBar, WithoutTheTreeMakerTheBarHasNoTreesAndItsFoldersNoContent)
{
    // Cleared before MakeBar, because the trees are expected to exist as soon as the bar does.
    g_newsTreeHooks.pfnNewTree = NULL;
    CDlgToolBarNavigation* pBar = MakeBar();
    EXPECT_EQ(nullptr, pBar->GetFunctionTree());
    EXPECT_EQ(nullptr, pBar->GetStockTree());
    EXPECT_EQ(nullptr, pBar->GetInfoTree());
    pBar->AddPage(pBar->GetFunctionTree(), NAVFOLDER_FUNCTIONS);
    // The tree passed is NULL here, so both fill calls have to return without touching one.
    pBar->FillFunctionTree(pBar->GetFunctionTree());
    pBar->FillStockTree();
    EXPECT_EQ(pBar->GetOutBar(), pBar->FindPageWindow(NAVFOLDER_FUNCTIONS));
}

TEST_F(NavigationBar, TheFunctionTreeIsMenu26026WithoutSeparatorsAndTheTradingEntry)
{
    CDlgToolBarNavigation* pBar = MakeBar();
    CTreeCtrl* pTree = pBar->GetFunctionTree();
    pBar->FillFunctionTree(pTree);
    std::vector<std::string> roots;
    for (HTREEITEM h = pTree->GetRootItem(); h != NULL; h = pTree->GetNextSiblingItem(h))
        roots.push_back((LPCSTR)pTree->GetItemText(h));
    // Compared as a whole, order included. Some titles are padded with ordinary spaces and others
    // with full-width ones, and the text must match exactly.
    const std::vector<std::string> expected = {"大盘分析", "报价分析", "报表分析", "即时分析", "专家分析",
                                               "预警系统", "功    能", "工　　具", "设　　置", "交易委托"};
    EXPECT_EQ(expected, roots);
    // Submenus are folders with data -1 (29 at the root, 30 below it); the
    // separators of "报表分析" leave no item; commands carry their id.
    HTREEITEM hReports = FindRoot(pTree, "报表分析");
    ASSERT_NE(nullptr, hReports);
    // Compared at full pointer width; Dump would show no more than the low 32 bits.
    EXPECT_EQ((DWORD_PTR)-1, pTree->GetItemData(hReports));
    int nImage = 0, nSelected = 0;
    pTree->GetItemImage(hReports, nImage, nSelected);
    EXPECT_EQ(29, nImage);
    // The ids jump from 29897 to 29918 and back to 29913, so they are taken from the menu and not
    // counted up. The nested folder carries image 30 and its commands 42, or 65 when selected.
    EXPECT_EQ("指标排列报表/29870/42:65 热门板块分析/29896/42:65 强弱分析报表/29897/42:65 "
              "区间分析报表/29918/42:65 区间分析/-1/30:30[涨跌幅度/29913/42:65 换手率排名/29914/42:65 "
              "量比幅度/29915/42:65 震荡幅度/29916/42:65 ] ",
              Dump(pTree, hReports));
    HTREEITEM hTrading = FindRoot(pTree, "交易委托");
    ASSERT_NE(nullptr, hTrading);
    EXPECT_EQ((DWORD_PTR)NAVCMD_TRADING, pTree->GetItemData(hTrading));
    // No item anywhere is empty (a separator).
    EXPECT_EQ(std::string::npos, Dump(pTree, TVI_ROOT).find(" /"));
}

TEST_F(NavigationBar, TheStockTreeListsMarketsSystemBlocksByCategoryAndTheUserBlocks)
{
    g_navigationBarHooks.pfnAppendMarketItems = &AppendTestMarkets;
    // Covers three cases at once: an ordinary category, a category without blocks, which stays as
    // a bare folder, and "[自定义板块]", which is skipped in the system file. Commands count on across
    // categories: 银行 26265, 地产 26266, 上海 26267, with no number spent on the skipped block.
    WriteBlockFile("block.def", "[行业板块]\r\n银行=\r\n地产=\r\n[空类]\r\n"
                                "[自定义板块]\r\n我的=\r\n[地区板块]\r\n上海=\r\n");
    WriteBlockFile("UsrDefblock.def", "[自定义板块]\r\n我的=\r\n科技=\r\n");
    CDlgToolBarNavigation* pBar = MakeBar();
    pBar->FillStockTree();
    // The user blocks begin with "自选板块" at 26237, which is not in the file; the file's two blocks
    // follow at 26238 and 26239. The root's data 241 is also the mode number used in the next
    // test.
    EXPECT_EQ("系统分类/0/29:29[上证A股/26100/42:65 深证A股/26101/42:65 ] "
              "系统板块/0/29:29[行业板块/-1/30:30[银行/26265/42:65 地产/26266/42:65 ] 空类/-1/30:30 "
              "地区板块/-1/30:30[上海/26267/42:65 ] ] "
              "自定义板块/241/29:29[自选板块/26237/42:65 我的/26238/42:65 科技/26239/42:65 ] ",
              Dump(pBar->GetStockTree(), TVI_ROOT));
}

TEST_F(NavigationBar, UserBlockListsAreRebuiltInPlaceByMode)
{
    // "[乙]" has no blocks and lies between two filled categories, so a gap in the numbering would
    // show.
    WriteBlockFile("UsrDefblock.def", "[自定义板块]\r\n我的=\r\n[甲]\r\nx=\r\ny=\r\n[乙]\r\n[丙]\r\nz=\r\n");
    CDlgToolBarNavigation* pBar = MakeBar();
    CTreeCtrl* pTree = pBar->GetStockTree();
    HTREEITEM hParent = pTree->InsertItem("自定义板块");
    // A leftover child that the first fill has to remove.
    pTree->InsertItem("旧的", hParent);
    struct Case
    {
        int nMode;
        const char* pszExpected;
    };
    // Mode 241 lists the blocks of "[自定义板块]" flat, after the fixed first entry; mode 242 groups by
    // category. There x and y take 26266 and 26267 and z takes 26268, since the empty "乙" uses
    // none. Going back to 241 shows that nothing of the grouped form remains.
    const Case cases[] = {
        {241, "自选板块/26237/42:65 我的/26238/42:65 "},
        // Categories with blocks only; the commands count on across them.
        {242, "自定义板块/0/42:42[我的/26265/42:65 ] 甲/0/42:42[x/26266/42:65 y/26267/42:65 ] "
              "丙/0/42:42[z/26268/42:65 ] "},
        {241, "自选板块/26237/42:65 我的/26238/42:65 "},
    };
    for (const Case& c : cases)
    {
        CDlgToolBarNavigation::FillUserBlockTree(pTree, c.nMode, hParent);
        EXPECT_EQ(c.pszExpected, Dump(pTree, hParent)) << c.nMode;
    }
    // Nothing happens without a tree or a parent.
    CDlgToolBarNavigation::FillUserBlockTree(NULL, 241, hParent);
    CDlgToolBarNavigation::FillUserBlockTree(pTree, 241, NULL);
    // The parent and the two children of the last case, so neither of the two calls above changed
    // the tree.
    EXPECT_EQ(3u, pTree->GetCount());
}

TEST_F(NavigationBar, TheCloseBoxTipsCloseAndHidesTheBarThroughTheShowOperation)
{
    CDlgToolBarNavigation* pBar = MakeBar();
    CRect rcClient;
    pBar->GetClientRect(&rcClient);
    const CRect rcBox = pBar->GetCloseBox();
    // The box is 14 wide and 21 high, measured from the right edge: at a client width of 180 it
    // runs from x 159 to 173.
    EXPECT_EQ(CRect(rcClient.Width() - 21, 0, rcClient.Width() - 7, 21), rcBox);
    const CPoint ptBox = rcBox.CenterPoint();
    // Inside the caption band but left of the box, so only the horizontal position tells the two
    // points apart.
    const CPoint ptOutside(20, 10);
    CString strTip;
    struct Move
    {
        CPoint pt;
        CString strTip;
    };
    // In, out and in again: the text has to switch both ways and not just on the first entry.
    const Move moves[] = {{ptBox, "关闭"}, {ptOutside, CDlgToolBarNavigation::GetCaption()}, {ptBox, "关闭"}};
    for (const Move& move : moves)
    {
        pBar->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(move.pt.x, move.pt.y));
        pBar->GetToolTip()->GetText(strTip, pBar);
        EXPECT_EQ(move.strTip, strTip);
    }

    // With the page frame's show operation: it is asked to hide the bar.
    s_shown.clear();
    g_navigationBarHooks.pfnShowBar = &RecordShow;
    pBar->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(ptBox.x, ptBox.y));
    // Exactly one call, with 0 as its argument.
    EXPECT_EQ(std::vector<int>{0}, s_shown);
    // Without it the bar hides itself; the frame's content takes the room.
    g_navigationBarHooks.pfnShowBar = NULL;
    pBar->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(ptBox.x, ptBox.y));
    EXPECT_FALSE(pBar->IsWindowVisible());
    // Hidden but not destroyed, which is what lets the frame show the same bar again below.
    EXPECT_TRUE(::IsWindow(pBar->m_hWnd));
    // A click outside the box does not hide the bar.
    m_pFrame->ShowControlBar(pBar, TRUE, FALSE);
    pBar->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(ptOutside.x, ptOutside.y));
    EXPECT_TRUE(pBar->IsWindowVisible());
}

TEST_F(NavigationBar, TheCaptionBandShowsTheGripAndTheTreesTakeTheInformationColours)
{
    CDlgToolBarNavigation* pBar = MakeBar();
    pBar->Invalidate();
    // Paints at once; without it the pixels below could be read before the band is drawn.
    pBar->UpdateWindow();
    CClientDC dc(pBar);
    // The mask leaves the three colour bytes, the part that GetPixel can be compared with.
    const COLORREF crShadow = ::GetSysColor(COLOR_BTNSHADOW) & 0xFFFFFF;
    const COLORREF crBand = ::GetSysColor(COLOR_SCROLLBAR) & 0xFFFFFF;
    EXPECT_EQ(crShadow, dc.GetPixel(4, 4));
    EXPECT_EQ(crShadow, dc.GetPixel(6, 7));
    EXPECT_EQ(crBand, dc.GetPixel(5, 5));
    EXPECT_EQ(crBand, dc.GetPixel(20, 12));

    GetDisplaySettings()->InitDefaultItems();
    LineStyleItem* pBack = GetDisplaySettings()->FindColorItem(83);   // "资讯背景颜色"
    LineStyleItem* pText = GetDisplaySettings()->FindColorItem(84);   // "资讯前景颜色"
    ASSERT_NE(nullptr, pBack);
    ASSERT_NE(nullptr, pText);
    // All six channel values differ, so swapped channels or an exchange of background and text
    // would be noticed.
    pBack->m_crColor = RGB(1, 2, 3);
    pText->m_crColor = RGB(250, 251, 252);
    pBar->OnSettingsChanged(0, 0);
    for (CTreeCtrl* pTree : {pBar->GetInfoTree(), pBar->GetFunctionTree(), pBar->GetStockTree()})
    {
        // The control answers -1 while no colour of its own is set, so a match proves that the
        // colour was handed to the tree.
        EXPECT_EQ(pBack->m_crColor, (COLORREF)::SendMessage(pTree->m_hWnd, TVM_GETBKCOLOR, 0, 0));
        EXPECT_EQ(pText->m_crColor, (COLORREF)::SendMessage(pTree->m_hWnd, TVM_GETTEXTCOLOR, 0, 0));
    }
}

namespace {

// "label:kind:text" of every entry item below the item, with its folders.
std::string DumpInfo(CTreeCtrl* pTree, HTREEITEM hParent)
{
    std::string str;
    for (HTREEITEM h = pTree->GetChildItem(hParent); h != NULL; h = pTree->GetNextSiblingItem(h))
    {
        str += (LPCSTR)pTree->GetItemText(h);
        // Folders carry no data, entries carry a node pointer. Only a tree filled from the
        // template may be passed: a command id in the data would be used as an address.
        const InfoTreeNode* pNode = (const InfoTreeNode*)pTree->GetItemData(h);
        if (pNode != NULL)
            str += ":" + std::to_string(pNode->GetKind()) + ":" + (LPCSTR)pNode->m_strTarget;
        if (pTree->GetChildItem(h) != NULL)
            str += "[" + DumpInfo(pTree, h) + "]";
        str += " ";
    }
    return str;
}

void TouchLater(const std::string& strPath, int nSeconds)
{
    // Asking for the right to write attributes is enough, as CreateFile adds the right to read
    // them, which GetFileTime needs.
    HANDLE hFile = ::CreateFileA(strPath.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL,
                                 OPEN_EXISTING, 0, NULL);
    ASSERT_NE(INVALID_HANDLE_VALUE, hFile);
    FILETIME ft;
    ::GetFileTime(hFile, NULL, NULL, &ft);
    // File times count in units of 100 ns, so 5 seconds add 50,000,000. The halves are joined
    // first so that a carry reaches the high one.
    ULONGLONG ull = ((ULONGLONG)ft.dwHighDateTime << 32 | ft.dwLowDateTime) + (ULONGLONG)nSeconds * 10000000ULL;
    ft.dwLowDateTime = (DWORD)ull;
    ft.dwHighDateTime = (DWORD)(ull >> 32);
    ::SetFileTime(hFile, NULL, NULL, &ft);
    ::CloseHandle(hFile);
}

} // namespace

// The information folder: groups of [Group] up to the first missing one,
// their sections "key,caption" with entries, each entry's flag and target;
// the watch builds the tree again only when the file's time changes.
TEST_F(NavigationBar, TheInformationTreeFollowsItsTemplateFile)
{
    const std::string strPath = (LPCSTR)CDlgToolBarNavigation::GetInfoTemplatePath();
    // Group 3 is missing, so group 4 is not read and "[3,无组]" has no parent. "[1,空]" has no
    // entries and "[1,a,b]" one comma too many; both stay out. Flag 0 gives kind 1, flag 1 gives
    // kind 2, and "u" gives its character code 117. "整段" has no comma, so its whole value becomes
    // the target with kind 1.
    testsupport::WriteWholeFile(strPath, "[Group]\r\n1=新闻\r\n2=研究\r\n4=跳过\r\n"
                                         "[1,财经]\r\n要闻=0,news\r\n公告=1,notice\r\n外链=u,http://x\r\n整段=whole\r\n"
                                         "[1,空]\r\n[2,报告]\r\n晨报=0,am\r\n[3,无组]\r\n孤=0,x\r\n[1,a,b]\r\n多=0,y\r\n");
    CDlgToolBarNavigation* pBar = MakeBar();
    CTreeCtrl* pTree = pBar->GetInfoTree();
    ASSERT_NE(nullptr, pTree);
    const std::string strExpected = "新闻[财经[要闻:1:news 公告:2:notice 外链:117:http://x 整段:1:whole ] ] "
                                    "研究[报告[晨报:1:am ] ] ";
    // Sent directly, so the test need not wait for the real timer. The first tick builds the tree.
    pBar->SendMessage(WM_TIMER, pBar->GetInfoWatchTimer(), 0);
    EXPECT_EQ(strExpected, DumpInfo(pTree, TVI_ROOT));

    // Unchanged file: the tree stays as it is; another timer does nothing.
    CDlgToolBarNavigation::FreeInfoNodes(pTree, pTree->GetRootItem());
    // The nodes are freed before this because deleting the items drops the only pointers to them.
    // The empty tree then makes a rebuild visible.
    pTree->DeleteAllItems();
    pBar->SendMessage(WM_TIMER, pBar->GetInfoWatchTimer(), 0);
    EXPECT_EQ("", DumpInfo(pTree, TVI_ROOT));
    TouchLater(strPath, 5);
    // The file has changed by now, so an empty tree here is due to the timer id alone.
    pBar->SendMessage(WM_TIMER, pBar->GetInfoWatchTimer() + 1, 0);
    EXPECT_EQ("", DumpInfo(pTree, TVI_ROOT));
    pBar->SendMessage(WM_TIMER, pBar->GetInfoWatchTimer(), 0);
    EXPECT_EQ(strExpected, DumpInfo(pTree, TVI_ROOT));

    // A missing template is made empty, and its tree is empty.
    ::DeleteFileA(strPath.c_str());
    // The call itself creates the missing file, so it has to come before the check that the file
    // exists.
    EXPECT_EQ(strPath, std::string((LPCSTR)CDlgToolBarNavigation::GetInfoTemplatePath()));
    EXPECT_NE(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesA(strPath.c_str()));
    pBar->FillInfoTree(pTree);
    EXPECT_EQ(0u, pTree->GetCount());
}
