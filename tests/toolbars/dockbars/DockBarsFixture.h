// A borderless 800 x 600 frame with a dock-bar cache and a page view that
// records its keys; bar kinds made by the test's makers, the status bar
// (4099) by its own.
#pragma once
#include "controls/ControlsTest.h"
#include "controls/KitPageLink.h"
#include "toolbars/DlgToolBarBase.h"
#include "toolbars/DockBarCache.h"
#include "toolbars/DockBarHost.h"
#include "fw/FrameWnd.h"
#include "fw/View.h"
#include "fw/Menu.h"

#include <ostream>
#include <string>
#include <vector>

// googletest finds this overload by argument-dependent lookup, because CRect is a global type and
// so is the function. A failed rectangle comparison then prints its four edges instead of raw
// bytes. It is inline because several test files include this header.
inline void PrintTo(const CRect& rc, std::ostream* os)
{
    *os << "(" << rc.left << ", " << rc.top << ", " << rc.right << ", " << rc.bottom << ")";
}

// Stands in for a page view and swallows key messages after noting them, so a test can compare
// what arrived, in order, with one expected list.
class CKeyView : public CView
{
public:
    std::vector<std::pair<UINT, UINT>> keys;   // (message, key)
    virtual void OnDraw(CDC*) {}
    // WindowProc sees a message before the message map does, so the record does not depend on
    // handlers. Key-up messages are not noted and go on to the base class.
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
    {
        if (message == WM_KEYDOWN || message == WM_CHAR)
        {
            keys.push_back({message, (UINT)wParam});
            return 0;
        }
        return CView::WindowProc(message, wParam, lParam);
    }
};

class CBarFrame : public CFrameWnd, public DockBarHost
{
public:
    // The low words of the commands that reached the frame, oldest first. They are noted before
    // the base class handles them, so a command without a handler is recorded too.
    std::vector<UINT> commands;
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam)
    {
        commands.push_back(LOWORD(wParam));
        return CFrameWnd::OnCommand(wParam, lParam);
    }
};

// A right-hand bar as the right panel sizes it.
class CTestRightBar : public CDlgToolBarBase
{
public:
    CTestRightBar() { m_sizeDefault = m_sizeSaved = CSize(226, 200); }
    // Gives a fixed size where the base class would take the parent's client area. Opening the bar
    // again therefore leads back to 226 whatever zoom came before.
    virtual SIZE* GetDefaultSize(SIZE* pSize)
    {
        pSize->cx = 226;
        pSize->cy = 200;
        return pSize;
    }
};

// A bottom bar 100 high with a close button.
class CTestBottomBar : public CDlgToolBarBase
{
public:
    // At the bottom of the frame the height counts: 600 - 100 puts the bar's top edge at 500.
    CTestBottomBar() { m_sizeDefault = m_sizeSaved = CSize(100, 100); }
    virtual BOOL WantsCloseButton() { return TRUE; }
};

// One maker serves three kinds, so nKind alone picks the class. Callers get NULL both for a kind
// not listed here and when the bar's window cannot be created.
inline CControlBar* MakeTestBar(CFrameWnd* pFrame, CWnd*, UINT nKind)
{
    CDlgToolBarBase* pBar = NULL;
    switch (nKind)
    {
    case DOCKBAR_KIND_RIGHT: pBar = new CTestRightBar; break;
    case DOCKBAR_KIND_SPLIT_INFO: pBar = new CTestBottomBar; break;
    case DOCKBAR_KIND_BUTTONS: pBar = new CDlgToolBarBase; break;
    default: return NULL;
    }
    return CreateDialogDockBar(pBar, pFrame, nKind) ? pBar : NULL;
}

// Answers the bars' questions about the page layer from plain members, which a test may change
// midway. Setting pView to NULL, for instance, plays a frame without a page view.
class TestPageLink : public CKitPageLink
{
public:
    CFrameWnd* pFrame = nullptr;
    CWnd* pView = nullptr;
    CView* pMadeActive = nullptr;
    CFrameWnd* GetActiveFrame() override { return pFrame; }
    CWnd* GetActivePageView(CFrameWnd*) override { return pView; }
    void SetActiveView(CFrameWnd*, CView* p) override { pMadeActive = p; }
};

class DockBars : public ::testing::Test
{
public:
    struct MenuEntry
    {
        std::string text;   // empty for a separator
        UINT nId;
        bool bChecked;
    };

protected:
    void SetUp() override
    {
        // The makers are saved before they are replaced, because the table outlives the test.
        // Subtracting the first kind turns a kind into an index from 0.
        for (UINT nKind = DOCKBAR_KIND_FIRST; nKind <= DOCKBAR_KIND_LAST; ++nKind)
            m_apfnMakers[nKind - DOCKBAR_KIND_FIRST] = GetDockBarMaker(nKind);
        for (UINT nKind : {DOCKBAR_KIND_RIGHT, DOCKBAR_KIND_SPLIT_INFO, DOCKBAR_KIND_BUTTONS})
            SetDockBarMaker(nKind, &MakeTestBar);
        m_pFrame = new CBarFrame;
        ASSERT_TRUE(m_pFrame->Create(NULL, "停靠条", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, CRect(0, 0, 800, 600)));
        // A client area of exactly 800 x 600.
        CRect rcWindow, rcClient;
        m_pFrame->GetWindowRect(&rcWindow);
        m_pFrame->GetClientRect(&rcClient);
        // Adds the borders' share to the wanted client size. If the window were 806 wide with a
        // client width of 800, it would ask for 800 + 806 - 800 = 806.
        m_pFrame->SetWindowPos(NULL, 0, 0, 800 + rcWindow.Width() - rcClient.Width(),
                               600 + rcWindow.Height() - rcClient.Height(), SWP_NOZORDER | SWP_NOMOVE);
        // The 10 x 10 size is provisional. With the id AFX_IDW_PANE_FIRST the view receives what
        // the bars leave free as soon as RecalcLayout runs.
        m_pView = new CKeyView;
        ASSERT_TRUE(m_pView->Create(NULL, NULL, WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), m_pFrame,
                                    AFX_IDW_PANE_FIRST));
        m_link.pFrame = m_pFrame;
        m_link.pView = m_pView;
        SetKitPageLink(&m_link);
        theApp.m_pMainWnd = m_pFrame;
        m_pFrame->RecalcLayout();
        // The last page type is kept outside the frame, so a value from an earlier test would
        // otherwise carry over.
        SetDockBarLastPageType(-1);
    }
    void TearDown() override
    {
        SetKitPageLink(NULL);
        theApp.m_pMainWnd = NULL;
        // SetUp may have stopped at a failed assertion, so the window is checked first. The bars
        // go before the frame that is their parent, and no delete follows because the frame
        // deletes itself.
        if (m_pFrame != NULL && ::IsWindow(m_pFrame->m_hWnd))
        {
            DestroyDockBars(m_pFrame->GetDockBarMap(), TRUE);
            m_pFrame->DestroyWindow();
        }
        for (UINT nKind = DOCKBAR_KIND_FIRST; nKind <= DOCKBAR_KIND_LAST; ++nKind)
            SetDockBarMaker(nKind, m_apfnMakers[nKind - DOCKBAR_KIND_FIRST]);
    }

    // The cast is unchecked and holds as long as the makers in use return classes derived from
    // CDlgToolBarBase. A null result stays null, which the tests check before using the bar.
    CDlgToolBarBase* Bar(UINT nKind)
    {
        return (CDlgToolBarBase*)GetOrCreateDockBar(m_pFrame->GetDockBarMap(), m_pFrame, m_pView, nKind);
    }
    // The bar's window in the frame's client coordinates.
    CRect BarRect(CWnd* pBar)
    {
        CRect rc;
        pBar->GetWindowRect(&rc);
        m_pFrame->ScreenToClient(&rc);
        return rc;
    }
    CRect ViewRect() { return BarRect(m_pView); }

    // Has the bar fill a fresh popup and reads it back by position, so a test sees the order,
    // separators and check marks as the bar produces them in its present state.
    std::vector<MenuEntry> MenuOf(CDlgToolBarBase* pBar)
    {
        CMenu menu;
        menu.CreatePopupMenu();
        pBar->BuildBarMenu(&menu);
        std::vector<MenuEntry> entries;
        for (int i = 0; i < (int)menu.GetMenuItemCount(); ++i)
        {
            CString str;
            menu.GetMenuString(i, str, MF_BYPOSITION);
            const UINT nState = menu.GetMenuState(i, MF_BYPOSITION);
            entries.push_back({(LPCSTR)str, menu.GetMenuItemID(i), (nState & MF_CHECKED) != 0});
        }
        menu.DestroyMenu();
        return entries;
    }

    DockBarMaker m_apfnMakers[DOCKBAR_KIND_LAST - DOCKBAR_KIND_FIRST + 1] = {};
    CBarFrame* m_pFrame = nullptr;
    CKeyView* m_pView = nullptr;
    TestPageLink m_link;
};
