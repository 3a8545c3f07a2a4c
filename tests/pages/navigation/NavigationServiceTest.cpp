// The page frame's services of the navigation bar: command 29884 makes,
// fills and shows the one bar (folder 2 from the ZizeDav.dll stand-in
// beside the test, when it is loaded), the close box hides it, and the
// next 29884 shows it again without filling it twice.
#include <gtest/gtest.h>
#include "base/FormulaDllMessage.h"
#include "base/PublicData.h"
#include "base/RegisteredMessages.h"
#include "base/ZizeDavDll.h"
#include "controls/WimCoolOutBarCtrl.h"
#include "pages/KqChildFrame.h"
#include "pages/NavigationBarService.h"
#include "toolbars/DlgToolBarNavigation.h"
#include "toolbars/DockBarHost.h"
#include "toolbars/NavigationBarHooks.h"
#include "toolbars/NewsTreeHooks.h"
#include "fw/CmdUI.h"

#include <string>

namespace {

// Stands in for the tree factory in g_newsTreeHooks. The argument is ignored, and the tree is
// returned without a window, which is left to the caller to create.
CTreeCtrl* MakePlainTree(int)
{
    return new CTreeCtrl;
}

class CTestMainFrame : public CMDIFrameWnd, public DockBarHost
{
};

// The check state a menu item of 29884 would get.
class CCheckProbe : public CCmdUI
{
public:
    // Stays at -1 when no update handler sets a check, which keeps that case apart from 0,
    // unchecked.
    int nCheck = -1;
    virtual void SetCheck(int n) override { nCheck = n; }
};

std::string WindowClass(HWND hWnd)
{
    char sz[64] = "";
    ::GetClassNameA(hWnd, sz, sizeof(sz));
    return sz;
}

// Works by messages because OpenExpress() hands out a bare window handle. In a tree without items
// the text query fails and the result is an empty string.
std::string FirstRootText(HWND hTree)
{
    char sz[64] = "";
    TVITEMA item = {};
    item.mask = TVIF_TEXT;
    item.hItem = (HTREEITEM)::SendMessageA(hTree, TVM_GETNEXTITEM, TVGN_ROOT, 0);
    item.pszText = sz;
    item.cchTextMax = sizeof(sz);
    ::SendMessageA(hTree, TVM_GETITEMA, 0, (LPARAM)&item);
    return sz;
}

// Counts top-level items only, unlike GetCount(), which includes the nested ones.
int RootCount(CTreeCtrl* pTree)
{
    int n = 0;
    for (HTREEITEM h = pTree->GetRootItem(); h != NULL; h = pTree->GetNextSiblingItem(h))
        ++n;
    return n;
}

class NavigationService : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        RegisterProgramMessages();
        GetDisplaySettings()->InitDefaultItems();
    }
    // Tests also call this and TearDown() by hand, and the two must alternate: a second SetUp() in
    // a row would save MakePlainTree as the old hook and the real one would be lost.
    void SetUp() override
    {
        m_oldTreeHooks = g_newsTreeHooks;
        g_newsTreeHooks.pfnNewTree = &MakePlainTree;
    }
    // Takes over pMain, which TearDown() destroys. Both frames are created with WS_VISIBLE because
    // IsWindowVisible() is true only when all parent windows are visible too, and the tests check
    // the bar that way.
    void MakeFrames(CMDIFrameWnd* pMain)
    {
        m_pMain = pMain;
        ASSERT_TRUE(m_pMain->Create(NULL, "main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 1000, 700)));
        m_app.m_pMainWnd = m_pMain;
        m_pFrame = new CKqChildFrame;
        ASSERT_TRUE(m_pFrame->CMDIChildWnd::Create(NULL, "page", WS_CHILD | WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                                   CRect(0, 0, 600, 400), m_pMain));
    }
    void TearDown() override
    {
        m_app.m_pMainWnd = NULL;
        if (m_pMain != NULL && m_pMain->m_hWnd != NULL)
            m_pMain->DestroyWindow();   // the frame object goes with its window
        // Cleared because a test may end with a bare SetUp(); the closing TearDown() must then
        // find no frame to destroy.
        m_pMain = NULL;
        m_pFrame = NULL;
        // Comes after the windows are destroyed, so a tree the library made inside them is gone
        // before the library is released.
        ReleaseZizeDavDll();
        g_newsTreeHooks = m_oldTreeHooks;
    }
    // Sent, not posted, so the command has been carried out by the time the caller checks the bar.
    void Command(UINT nID) { m_pFrame->SendMessage(WM_COMMAND, nID, 0); }
    // Asks the frame for the command's state as a menu would before it opens, without needing a
    // menu.
    int CheckMark()
    {
        CCheckProbe probe;
        probe.m_nID = NAVIGATION_COMMAND;
        static_cast<CCmdTarget*>(m_pFrame)->OnCmdMsg(NAVIGATION_COMMAND, CN_UPDATE_COMMAND_UI, &probe, NULL);
        return probe.nCheck;
    }

    CWinApp m_app{"Torqu"};
    NewsTreeHooks m_oldTreeHooks;
    CMDIFrameWnd* m_pMain = NULL;
    CKqChildFrame* m_pFrame = NULL;
};

} // namespace

// Each pass builds its own frames and ends with TearDown() and SetUp(), so the second pass starts
// with no bar and no library left from the first.
TEST_F(NavigationService, Command29884ShowsTheFilledBarAndAfterTheCloseBoxShowsItAgainUnfilled)
{
    struct Case
    {
        const char* what;
        bool bLibrary;
    };
    const Case cases[] = {{"with the formula library", true}, {"without it", false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        if (c.bLibrary)
            CreateZizeDavDll();
        MakeFrames(new CTestMainFrame);
        // FALSE only looks the bar up, so nothing exists before the first command.
        EXPECT_EQ(nullptr, GetNavigationBar(FALSE));
        EXPECT_EQ(nullptr, GetNavigationBarPage(NAVFOLDER_FUNCTIONS));

        Command(NAVIGATION_COMMAND);
        CDlgToolBarNavigation* pBar = GetNavigationBar(FALSE);
        ASSERT_NE(nullptr, pBar);
        EXPECT_TRUE(pBar->IsWindowVisible());
        EXPECT_EQ(1, CheckMark());
        CWimCoolOutBarCtrl* pOutBar = pBar->GetOutBar();
        ASSERT_EQ(3, pOutBar->GetFolderCount());
        EXPECT_EQ(CString("功能"), pOutBar->GetFolderText(0));
        EXPECT_EQ(CString("公式"), pOutBar->GetFolderText(1));
        EXPECT_EQ(CString("股票"), pOutBar->GetFolderText(2));
        EXPECT_EQ(0, pOutBar->GetSelFolder());
        EXPECT_EQ(pBar->GetFunctionTree(), GetNavigationBarPage(NAVFOLDER_FUNCTIONS));
        EXPECT_EQ(10, RootCount(pBar->GetFunctionTree()));   // nine folders and "交易委托"
        EXPECT_EQ(3, RootCount(pBar->GetStockTree()));
        CWnd* pFormulas = GetNavigationBarPage(NAVFOLDER_FORMULAS);
        ASSERT_NE(nullptr, pFormulas);
        // With the library the page is a tree window inside the out bar; without it the folder is
        // still there, but its page is the out bar itself.
        if (c.bLibrary)
        {
            EXPECT_EQ("SysTreeView32", WindowClass(pFormulas->m_hWnd));
            EXPECT_EQ(pOutBar->m_hWnd, ::GetParent(pFormulas->m_hWnd));
            EXPECT_EQ("技术指标", FirstRootText(pFormulas->m_hWnd));
        }
        else
            EXPECT_EQ(pOutBar, pFormulas);
        // Taken before the bar is hidden. GetCount() covers every level, so a second filling would
        // raise it even if the number of folders stayed at 3.
        const UINT nFunctionItems = pBar->GetFunctionTree()->GetCount();
        const HWND hFormulas = pFormulas->m_hWnd;

        // The close box hides the bar; 29884 shows it with its folders as they were.
        const CPoint ptBox = pBar->GetCloseBox().CenterPoint();
        // Pressing the button is enough to hide the bar; no button-up message is sent. The point
        // is in the bar's client coordinates.
        pBar->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(ptBox.x, ptBox.y));
        EXPECT_FALSE(pBar->IsWindowVisible());
        EXPECT_EQ(0, CheckMark());
        Command(NAVIGATION_COMMAND);
        EXPECT_EQ(pBar, GetNavigationBar(FALSE));
        EXPECT_TRUE(pBar->IsWindowVisible());
        EXPECT_EQ(3, pOutBar->GetFolderCount());
        EXPECT_EQ(nFunctionItems, pBar->GetFunctionTree()->GetCount());
        EXPECT_EQ(hFormulas, GetNavigationBarPage(NAVFOLDER_FORMULAS)->m_hWnd);
        // On a visible bar the same command hides it, so it works as a toggle.
        Command(NAVIGATION_COMMAND);
        EXPECT_FALSE(pBar->IsWindowVisible());

        // The bar goes with the main frame and is forgotten.
        const HWND hBar = pBar->m_hWnd;
        // The bar's window handle was saved beforehand, since pBar must not be used once the frame
        // is gone.
        TearDown();
        EXPECT_FALSE(::IsWindow(hBar));
        EXPECT_EQ(nullptr, GetNavigationBar(FALSE));
        SetUp();
    }
}

TEST_F(NavigationService, OnlyTheProgramsMainFrameGetsABarAndTeardownForgetsIt)
{
    MakeFrames(new CMDIFrameWnd);   // keeps no dock bars
    EXPECT_EQ(nullptr, GetNavigationBar(TRUE));
    // The command path must cope with a missing bar as well, not just the direct request above.
    Command(NAVIGATION_COMMAND);
    EXPECT_EQ(nullptr, GetNavigationBar(FALSE));
    TearDown();

    SetUp();
    MakeFrames(new CTestMainFrame);
    CDlgToolBarNavigation* pBar = GetNavigationBar(TRUE);
    ASSERT_NE(nullptr, pBar);
    EXPECT_EQ(pBar, GetNavigationBar(TRUE));
    EXPECT_EQ(m_pMain, pBar->GetParent());
    EXPECT_EQ(NAVIGATION_BAR_ID, pBar->GetDlgCtrlID());
    const HWND hBar = pBar->m_hWnd;
    // Here the main frame still lives, so the bar's window goes through this call and not along
    // with its parent.
    DestroyNavigationBar();
    EXPECT_FALSE(::IsWindow(hBar));
    EXPECT_EQ(nullptr, GetNavigationBar(FALSE));
    EXPECT_EQ(nullptr, GetNavigationBarPage(NAVFOLDER_FUNCTIONS));
}

TEST_F(NavigationService, TheFormulaLibraryMakesItsTreeOnlyUnderAWindow)
{
    CreateZizeDavDll();
    FormulaDllMessage message(NAVIGATION_FORMULA_WINDOW);
    EXPECT_EQ(nullptr, GetZizeDavDll()->OpenExpress(0, &message));   // no owner
    // A non-null value that is no window handle, so a check for NULL alone would not be enough to
    // pass.
    message.pOwner = (void*)(UINT_PTR)0x1234;                        // no window
    EXPECT_EQ(nullptr, GetZizeDavDll()->OpenExpress(0, &message));
    MakeFrames(new CTestMainFrame);
    // The page frame serves as owner without any navigation bar having been made; the tree becomes
    // its direct child.
    message.pOwner = (void*)m_pFrame->m_hWnd;
    const HWND hTree = GetZizeDavDll()->OpenExpress(0, &message);
    ASSERT_NE(nullptr, hTree);
    EXPECT_EQ(m_pFrame->m_hWnd, ::GetParent(hTree));
    EXPECT_EQ("技术指标", FirstRootText(hTree));
}
