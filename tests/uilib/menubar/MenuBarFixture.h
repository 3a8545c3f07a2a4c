// The MDI frame of the menu bar tests on the test's own UI thread: titles
// "文件(&F)", "行情报价(&Q)", "窗口(&W)" (the window menu), children with a
// document menu, the menu bar docked at the top; the frame offers every
// message it pre-translates to the menu bar first and records WM_COMMAND,
// WM_SYSCOMMAND and "PIM_ALL_MENU_MSG". Driven by SendInput (UxTestInput.h).
#pragma once
#include "uilib/UxTestApp.h"
#include "uilib/UxTestCanvas.h"
#include "uilib/UxTestInput.h"
#include "MenuBarTestRes.h"
#include "fw/MDIFrameWnd.h"
#include "fw/MDIChildWnd.h"
#include "base/RegisteredMessages.h"
#include "uilib/docking/UxMenuMessage.h"
#include "uilib/docking/UxCommandManager.h"
#include "uilib/docking/UxMenuControlBar.h"
#include "uilib/docking/UxBarMdiRightButton.h"
#include "uilib/theme/UxPaintManagerOffice2003.h"
#include "uilib/theme/UxPopupMenuSite.h"
#include "uilib/theme/UxPopupMenuWnd.h"
#include <vector>

// Builds a real MDI frame with a menu bar docked at its top and lets tests see which commands
// reach it. The frame hands each message it pre-translates to the menu bar before the framework.
// Commands that arrive at its window procedure go into m_records, and most stop there. SetUp makes
// a new frame for each test, so the records start empty. Its order matters: the command manager
// reads the native menu before the bar is created and docked, and TearDown ends menu tracking
// before the windows go.
class CMbTestFrame : public CMDIFrameWnd
{
public:
    std::vector<std::pair<UINT, UINT>> m_records;
    CUxMenuControlBar m_wndMenuBar;

    // TRUE means the bar has consumed the message, so it is neither translated nor dispatched any
    // further.
    virtual BOOL PreTranslateMessage(MSG* pMsg)
    {
        if (m_wndMenuBar.TranslateMainFrameMessage(pMsg))
            return TRUE;
        return CMDIFrameWnd::PreTranslateMessage(pMsg);
    }
    virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
    {
        // A non-NULL pHandlerInfo asks only whether a handler exists. Claiming ids 1000 to 0xDFFF
        // keeps the framework from disabling test commands that have no message map entry. Without
        // pHandlerInfo the call takes the normal route.
        if (nID >= 1000 && nID < 0xE000 && nCode == (int)CN_COMMAND && pHandlerInfo != NULL)
        {
            pHandlerInfo->pTarget = this;
            return TRUE;
        }
        return CMDIFrameWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
    }

protected:
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
    {
        if (message == WM_COMMAND || message == WM_SYSCOMMAND || message == g_nMsgAllMenuMsg)
        {
            // The high word of WM_COMMAND's wParam holds the notification code, so only the low
            // word is the id.
            UINT nID = message == WM_COMMAND ? LOWORD(wParam) : (UINT)wParam;
            // The registered message is recorded only if its parameters pass the record check, but
            // it is swallowed below either way.
            if (message != g_nMsgAllMenuMsg || UxCheckMenuMessageRecord(wParam, lParam) != NULL)
                m_records.push_back({message, nID});
            // System commands stop here, so choosing SC_CLOSE is recorded and does not close the
            // frame. A WM_COMMAND with an id below 1000 is recorded too, but still goes on to the
            // framework.
            if (message == WM_SYSCOMMAND || message == g_nMsgAllMenuMsg || LOWORD(wParam) >= 1000)
                return 0;
        }
        return CMDIFrameWnd::WindowProc(message, wParam, lParam);
    }
};

class MenuBarTest : public testing::Test
{
protected:
    void SetUp() override
    {
        UxInstallLook(RUNTIME_CLASS(CUxPaintManagerOffice2003));
        CUxPopupMenuWnd::SetDefaultMenuAnimation(UXANIM_NONE);
        m_pFrame = new CMbTestFrame;
        ASSERT_TRUE(m_pFrame->LoadFrame(IDR_MAINFRAME, WS_OVERLAPPEDWINDOW));
        m_hFrame = m_pFrame->GetSafeHwnd();
        AfxGetApp()->m_pMainWnd = m_pFrame;
        CUxCommandManager* pManager = UxCommandManager();
        pManager->AddProfile("Torquelin", m_hFrame);
        // This must run while the frame still has its native menu; by the end of SetUp, GetMenu
        // returns NULL.
        pManager->UpdateFromMenu("Torquelin", ::GetMenu(m_hFrame), false, true, true);
        CUxMenuControlBar& bar = m_pFrame->m_wndMenuBar;
        bar.SetMdiWindowPopupName("窗口(&W)");
        ASSERT_TRUE(bar.Create(NULL, m_pFrame, 0xE910, WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP | CBRS_BORDER_BOTTOM |
            CBRS_TOOLTIPS | CBRS_HIDE_INPLACE | CBRS_SIZE_DYNAMIC));
        // The frame accepts bars on any side, but this bar may dock only at the top.
        bar.EnableDocking(CBRS_ALIGN_TOP);
        CUxControlBar::FrameEnableDocking(m_pFrame, CBRS_ALIGN_ANY, TRUE);
        m_pFrame->DockControlBar(&bar, UX_DOCKBAR_TOP);
        m_pFrame->SetWindowPos(NULL, 60, 60, 760, 480, SWP_NOZORDER);
        m_pFrame->ShowWindow(SW_SHOW);
        m_pFrame->RecalcLayout();
        m_pFrame->UpdateWindow();
        ::SetForegroundWindow(m_hFrame);
        m_pFrame->SetFocus();
        EXPECT_TRUE(testsupport::PumpThroughQueue(UxInput::Pump));
    }
    void TearDown() override
    {
        CancelMenuTracking();
        CUxToolControlBar::CancelAllTracking();
        UxCommandManager()->DetachWindow(m_hFrame);
        // The saved handle is tested, so m_pFrame is not touched if the window has already gone.
        if (::IsWindow(m_hFrame))
            m_pFrame->DestroyWindow();
        AfxGetApp()->m_pMainWnd = NULL;
        CUxPopupMenuWnd::SetDefaultMenuAnimation(UXANIM_FADE);
        // Handles messages still queued before the next test builds its frame.
        UxInput::Pump();
    }
    // A child window with the document menu, activated.
    CMDIChildWnd* NewChild()
    {
        CMDIChildWnd* p = new CMDIChildWnd;
        // Set before activation, because OnUpdateFrameMenu with a NULL alternative menu uses this
        // handle.
        p->m_hMenuShared = ::LoadMenu(AfxGetResourceHandle(), MAKEINTRESOURCE(IDR_DOCMENU));
        m_docMenus.push_back(p->m_hMenuShared);
        EXPECT_TRUE(p->Create(NULL, "子窗口", WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, CFrameWnd::rectDefault,
            m_pFrame));
        m_pFrame->MDIActivate(p);
        p->OnUpdateFrameMenu(TRUE, p, NULL);
        EXPECT_TRUE(testsupport::PumpThroughQueue(UxInput::Pump));
        return p;
    }
    CUxMenuControlBar& Bar() { return m_pFrame->m_wndMenuBar; }
    CString TitleText(int n)
    {
        CString s;
        // An index without a button gives an empty string.
        if (CUxBarButton* p = Bar().GetButton(n))
            p->GetText(s);
        return s;
    }
    // The titles of the bar, window buttons as "[]".
    std::vector<CString> Titles()
    {
        std::vector<CString> v;
        // A window button has its own marker, so with an active child the list can end in "[]"
        // after the real titles.
        for (int i = 0; i < Bar().GetButtonsCount(); i++)
            v.push_back(Bar().IsWindowButton(Bar().GetButton(i)) ? CString("[]") : TitleText(i));
        return v;
    }
    static CUxPopupMenuWnd* TopMenu() { return CUxPopupMenuSite::Instance().GetTopMenu(); }

    CMbTestFrame* m_pFrame = NULL;
    HWND m_hFrame = NULL;
    std::vector<HMENU> m_docMenus;
};
