// The frame of the toolbar tests: an MDI frame with the test menu on the
// test's own UI thread, registered under the profile "Torquelin" and filled
// from its menu, with the library's docking; it records WM_COMMAND,
// WM_SYSCOMMAND and "PIM_ALL_MENU_MSG" in order. Toolbars are made docked
// in the frame or in child mode inside a plain window of a chosen width.
#pragma once
#include "uilib/UxTestApp.h"
#include "uilib/UxTestCanvas.h"
#include "uilib/UxTestInput.h"
#include "ToolbarTestRes.h"
#include "fw/MDIFrameWnd.h"
#include "fw/CmdUI.h"
#include "base/RegisteredMessages.h"
#include "uilib/docking/UxMenuMessage.h"
#include "uilib/docking/UxCommandManager.h"
#include "uilib/docking/UxToolControlBar.h"
#include "uilib/docking/UxBarContentExpandButton.h"
#include "uilib/theme/UxPaintManagerOffice2003.h"
#include "uilib/theme/UxPopupMenuSite.h"
#include "uilib/theme/UxPopupMenuWnd.h"
#include <vector>

struct TbRecord
{
    UINT nMsg;
    UINT nID;
};

class CTbTestFrame : public CMDIFrameWnd
{
public:
    std::vector<TbRecord> m_records;
    UINT m_nDisabledID = 0;   // the command-update handler disables it
    // The colour messages that reached the frame (message, colour, cookie).
    struct ColorRecord
    {
        UINT nMsg;
        COLORREF clr;
        LPARAM lParam;
    };
    std::vector<ColorRecord> m_colors;

    virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
    {
        if (nID >= 1000 && nID < 0xE000)
        {
            if (nCode == (int)CN_UPDATE_COMMAND_UI && nID == m_nDisabledID && pExtra != NULL)
            {
                ((CCmdUI*)pExtra)->Enable(FALSE);
                return TRUE;
            }
            if (nCode == (int)CN_COMMAND && pHandlerInfo != NULL)
            {
                pHandlerInfo->pTarget = this;
                return TRUE;
            }
        }
        return CMDIFrameWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
    }

protected:
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
    {
        if (message != 0
            && (message == g_nMsgUxColorMenuNotifyColorChanged || message == g_nMsgUxColorMenuNotifyColorChangedFinally
                || message == g_nMsgUxColorMenuNotifyCustColor))
        {
            m_colors.push_back({message, (COLORREF)wParam, lParam});
            return 0;
        }
        if (message == WM_COMMAND || message == WM_SYSCOMMAND || message == g_nMsgAllMenuMsg)
        {
            UINT nID = message == WM_COMMAND ? LOWORD(wParam) : (UINT)wParam;
            if (message != g_nMsgAllMenuMsg || UxCheckMenuMessageRecord(wParam, lParam) != NULL)
                m_records.push_back({message, nID});
            if (message == WM_SYSCOMMAND || message == g_nMsgAllMenuMsg || LOWORD(wParam) >= 1000)
                return 0;
        }
        return CMDIFrameWnd::WindowProc(message, wParam, lParam);
    }
};

class ToolbarTest : public testing::Test
{
protected:
    void SetUp() override
    {
        UxInstallLook(RUNTIME_CLASS(CUxPaintManagerOffice2003));
        CUxPopupMenuWnd::SetDefaultMenuAnimation(UXANIM_NONE);
        m_pFrame = new CTbTestFrame;
        ASSERT_TRUE(m_pFrame->LoadFrame(IDR_MAINFRAME, WS_OVERLAPPEDWINDOW));
        m_hFrame = m_pFrame->GetSafeHwnd();
        AfxGetApp()->m_pMainWnd = m_pFrame;
        UxCommandManager()->AddProfile("Torquelin", m_hFrame);
        UxCommandManager()->UpdateFromMenu("Torquelin", ::GetMenu(m_hFrame), false, true, true);
        CUxControlBar::FrameEnableDocking(m_pFrame, CBRS_ALIGN_ANY, TRUE);
        m_pFrame->SetWindowPos(NULL, 40, 40, 800, 500, SWP_NOZORDER);
        m_pFrame->ShowWindow(SW_SHOW);
        m_pFrame->UpdateWindow();
        ::SetForegroundWindow(m_hFrame);
        CUxToolControlBar::g_bLargeIcons = false;
        CUxToolControlBar::g_bShowShortcutsInTips = false;
    }
    void TearDown() override
    {
        CancelMenuTracking();
        CUxToolControlBar::CancelAllTracking();
        CUxToolControlBar::g_bLargeIcons = false;
        CUxToolControlBar::g_bShowShortcutsInTips = false;
        for (CUxToolControlBar* p : m_bars)
            if (p->GetSafeHwnd() != NULL)
                p->DestroyWindow();
        if (m_host.GetSafeHwnd() != NULL)
            m_host.DestroyWindow();
        UxCommandManager()->DetachWindow(m_hFrame);
        if (::IsWindow(m_hFrame))
            m_pFrame->DestroyWindow();
        AfxGetApp()->m_pMainWnd = NULL;
        for (CUxToolControlBar* p : m_bars)
            delete p;
        m_bars.clear();
        CUxPopupMenuWnd::SetDefaultMenuAnimation(UXANIM_FADE);
        UxInput::Pump();
    }
    // A toolbar docked at the top of the frame, loaded from a resource.
    template <class T = CUxToolControlBar>
    T* DockedBar(UINT nResource, UINT nID = 0xE900)
    {
        T* p = new T;
        m_bars.push_back(p);
        EXPECT_TRUE(p->Create("测试工具栏", m_pFrame, nID, WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP | CBRS_TOOLTIPS |
            CBRS_SIZE_DYNAMIC));
        p->EnableDocking(CBRS_ALIGN_ANY);
        m_pFrame->DockControlBar(p, UX_DOCKBAR_TOP);
        if (nResource != 0)
        {
            EXPECT_TRUE(p->LoadToolBar(nResource));
        }
        // The second layout knows the bar's frame.
        m_pFrame->RecalcLayout();
        m_pFrame->RecalcLayout();
        UxInput::Pump();
        return p;
    }
    // A toolbar in child mode in a plain host window; its client area is
    // nWidth wide.
    CUxToolControlBar* ChildBar(int nWidth, int nHeight = 26)
    {
        if (m_host.GetSafeHwnd() == NULL)
        {
            m_host.CreateEx(0, AfxRegisterWndClass(0), "host", WS_CHILD | WS_VISIBLE, CRect(0, 0, 700, 100),
                m_pFrame, 0xE800);
            UxCommandManager()->AttachWindow("Torquelin", m_host.m_hWnd);
        }
        CUxToolControlBar* p = new CUxToolControlBar;
        m_bars.push_back(p);
        EXPECT_TRUE(p->Create(NULL, &m_host, 0xE901, WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP));
        // In child mode the bar styles come from the window style, which
        // Create leaves without them: the test gives them back.
        p->m_dwStyle |= CBRS_ALIGN_TOP;
        p->SetWindowPos(NULL, 0, 0, nWidth, nHeight, SWP_NOZORDER);
        CRect rc;
        p->GetClientRect(&rc);
        if (rc.Width() != nWidth)
            p->SetWindowPos(NULL, 0, 0, nWidth + (nWidth - rc.Width()), nHeight, SWP_NOZORDER);
        return p;
    }
    // Sets a command's toolbar text (the profile makes it when missing).
    static void SetToolbarText(UINT nID, LPCTSTR lpszText)
    {
        CUxCommandItem* p = UxCommandManager()->GetCommand("Torquelin", nID);
        if (p == NULL)
            p = UxCommandManager()->NewCommand("Torquelin", nID);
        ASSERT_NE(p, (CUxCommandItem*)NULL);
        p->m_strToolbarText = lpszText;
    }
    static CSize Measure(CUxToolControlBar* pBar, int nIndex, bool bHorz = true)
    {
        CClientDC dc(pBar);
        CFont* pOld = dc.SelectObject(&CUxPaintManagerPtr::Instance()->GetFont(CUxPaintManager::FONT_NORMAL));
        CSize s = pBar->GetButton(nIndex)->CalculateLayout(&dc, CUxToolControlBar::g_sizeDefButton, bHorz);
        dc.SelectObject(pOld);
        return s;
    }
    CRect ButtonRect(CUxToolControlBar* pBar, int n)
    {
        CRect rc;
        pBar->GetButtonRect(n, &rc);
        return rc;
    }

    CTbTestFrame* m_pFrame = NULL;
    HWND m_hFrame = NULL;
    CWnd m_host;
    std::vector<CUxToolControlBar*> m_bars;
};
