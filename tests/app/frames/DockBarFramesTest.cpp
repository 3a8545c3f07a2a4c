// The dock-bar caches of the main frame and of the page frames: bars made in
// them find their frame's cache and go with their frame.
#include <gtest/gtest.h>
#include "TestMainFrame.h"
#include "app/MainFrame.h"
#include "app/Resource.h"
#include "app/VelmoranApp.h"
#include "base/SysPath.h"
#include "base/PublicData.h"
#include "pages/KqChildFrame.h"
#include "pages/KqControlApp.h"
#include "pages/PageFrames.h"
#include "toolbars/DlgToolBarBase.h"
#include "toolbars/DockBarCache.h"

namespace {

CControlBar* MakeButtonStrip(CFrameWnd* pFrame, CWnd*, UINT nKind)
{
    CDlgToolBarBase* pBar = new CDlgToolBarBase;
    return CreateDialogDockBar(pBar, pFrame, nKind) ? pBar : NULL;
}

} // namespace

TEST(DockBarFrames, MainAndPageFramesOwnTheirBarCaches)
{
    CMainFrame* pMain = OpenTestMainFrame();
    ASSERT_NE(pMain, (CMainFrame*)NULL);
    DockBarMaker pfnOld = GetDockBarMaker(DOCKBAR_KIND_BUTTONS);
    SetDockBarMaker(DOCKBAR_KIND_BUTTONS, &MakeButtonStrip);

    CDlgToolBarBase* pMainBar =
        (CDlgToolBarBase*)GetOrCreateDockBar(pMain->GetDockBarMap(), pMain, NULL, DOCKBAR_KIND_BUTTONS);
    ASSERT_NE(nullptr, pMainBar);
    EXPECT_EQ(pMain->GetDockBarMap(), pMainBar->GetFrameBarMap());
    const HWND hMainBar = pMainBar->m_hWnd;

    CKqChildFrame* pPage = CreatePageFrame(26201, 1, NULL, NULL, NULL);
    ASSERT_NE(nullptr, pPage);
    CDlgToolBarBase* pPageBar =
        (CDlgToolBarBase*)GetOrCreateDockBar(pPage->GetDockBarMap(), pPage, NULL, DOCKBAR_KIND_BUTTONS);
    ASSERT_NE(nullptr, pPageBar);
    EXPECT_NE(pMainBar, pPageBar);
    EXPECT_EQ(pPage->GetDockBarMap(), pPageBar->GetFrameBarMap());
    const HWND hPageBar = pPageBar->m_hWnd;

    // A page frame's bars go with it; the main frame's stay.
    pPage->DestroyWindow();
    EXPECT_FALSE(::IsWindow(hPageBar));
    EXPECT_TRUE(::IsWindow(hMainBar));

    // No longer the application's main window: its end posts no quit.
    GetVelmoranApp()->m_pMainWnd = NULL;
    pMain->DestroyWindow();
    EXPECT_FALSE(::IsWindow(hMainBar));
    SetDockBarMaker(DOCKBAR_KIND_BUTTONS, pfnOld);
}
