// The frame of the popup menu tests: an MDI frame with the test menu,
// registered under the profile "Torquelin" and filled from its menu, and
// helpers to build and show menus.
#pragma once
#include "uilib/UxTestApp.h"
#include "uilib/UxTestCanvas.h"
#include "PopupMenuTestRes.h"
#include "fw/Edit.h"
#include "fw/MDIFrameWnd.h"
#include "base/RegisteredMessages.h"
#include "uilib/docking/UxMenuMessage.h"
#include <vector>
#include "uilib/docking/UxCommandManager.h"
#include "uilib/theme/UxPaintManagerOffice2003.h"
#include "uilib/theme/UxPopupMenuSite.h"
#include "uilib/theme/UxPopupMenuWnd.h"
#include "support/Waits.h"

// What reached the frame: commands, system commands and the menu message
// with the record it points to (id and text, read only through the check).
struct UxFrameRecord
{
    UINT nMsg;
    WPARAM wParam;
    LPARAM lParam;
    UINT nRecordID;
    CString strRecordText;
};

class CUxTestFrame : public CMDIFrameWnd
{
public:
    CUxTestFrame() {}
    std::vector<UxFrameRecord> m_records;
    // The in-place edit requests the menus sent, and whether the frame
    // answers them with an edit of its own (m_ownEdit).
    std::vector<PopupCreateEditData> m_editRequests;
    bool m_bOwnEdit = false;
    CEdit m_ownEdit;

    // Every id of the tests (1000 and up) has a handler here, so the
    // menus' command-update pass keeps it enabled.
    virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
    {
        if (nID >= 1000 && nID < 0xE000 && nCode == CN_COMMAND && pHandlerInfo != NULL)
        {
            pHandlerInfo->pTarget = this;
            return TRUE;
        }
        return CMDIFrameWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
    }

protected:
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
    {
        if (message == g_nMsgUxPopupMenuCreateInplaceEdit && message != 0)
        {
            PopupCreateEditData* p = (PopupCreateEditData*)wParam;
            m_editRequests.push_back(*p);
            if (m_bOwnEdit && m_ownEdit.Create(WS_CHILD | ES_AUTOHSCROLL, p->rcEdit, p->pMenu, 4321))
                *p->ppEditWnd = &m_ownEdit;
            return 0;
        }
        if (message == WM_COMMAND || message == WM_SYSCOMMAND || message == g_nMsgAllMenuMsg)
        {
            UxFrameRecord r = {message, wParam, lParam, 0, CString()};
            if (const UxMenuMessageRecord* p = message == g_nMsgAllMenuMsg ? UxCheckMenuMessageRecord(wParam, lParam)
                                                                           : NULL)
            {
                r.nRecordID = p->nCmdID;
                r.strRecordText = p->strMenuText;
            }
            m_records.push_back(r);
            if (message == WM_SYSCOMMAND || message == g_nMsgAllMenuMsg || LOWORD(wParam) >= 1000)
                return 0;   // recorded only: the frame neither closes nor routes them
        }
        return CMDIFrameWnd::WindowProc(message, wParam, lParam);
    }
};

class PopupMenuTest : public testing::Test
{
public:
    static void Pump()
    {
        MSG msg;
        while (::PeekMessage(&msg, NULL, 0, 0, PM_REMOVE))
        {
            ::TranslateMessage(&msg);
            ::DispatchMessage(&msg);
        }
    }

protected:
    void SetUp() override
    {
        UxInstallLook(RUNTIME_CLASS(CUxPaintManagerOffice2003));
        CUxPopupMenuWnd::SetDefaultMenuAnimation(UXANIM_NONE);
        m_pFrame = new CUxTestFrame;
        ASSERT_TRUE(m_pFrame->LoadFrame(IDR_MAINFRAME, WS_OVERLAPPEDWINDOW));
        m_hFrame = m_pFrame->GetSafeHwnd();
        CUxCommandManager* pManager = UxCommandManager();
        pManager->AddProfile("Torquelin", m_hFrame);
        pManager->UpdateFromMenu("Torquelin", ::GetMenu(m_hFrame), false, true, true);
        pManager->RemoveCommand("Torquelin", ID_REMOVED);
    }
    void TearDown() override
    {
        CancelMenuTracking();
        UxCommandManager()->DetachWindow(m_hFrame);
        if (::IsWindow(m_hFrame))
            m_pFrame->DestroyWindow();
        CUxPopupMenuWnd::SetDefaultMenuAnimation(UXANIM_FADE);
        Pump();
    }
    // The File menu of the frame's menu, built as a root menu.
    CUxPopupMenuWnd* FileMenu()
    {
        CUxPopupMenuWnd* p = new CUxPopupMenuWnd;
        p->MakeRootMenu(m_hFrame);
        p->UpdateFromMenuHandle(::GetSubMenu(::GetMenu(m_hFrame), 0), true);
        return p;
    }
    // A root menu of n own items.
    CUxPopupMenuWnd* OwnItemsMenu(int n)
    {
        CUxPopupMenuWnd* p = new CUxPopupMenuWnd;
        p->MakeRootMenu(m_hFrame);
        for (int i = 0; i < n; i++)
        {
            char sz[32];
            wsprintfA(sz, "项目 %d", i + 1);
            p->InsertOwnItem(2000 + i, -1, sz);
        }
        return p;
    }
    static CRect WorkArea()
    {
        RECT rc;
        ::SystemParametersInfo(SPI_GETWORKAREA, 0, &rc, 0);
        return rc;
    }

    CUxTestFrame* m_pFrame = NULL;
    HWND m_hFrame = NULL;
};
