/*
 * Runs a modeless palette that creates its window in the constructor, moves it to the screen
 * position of the active page view's client corner and shows it. Commands in its range go to the
 * main window, others to the base dialog, and an idle message refreshes the state of its child
 * controls.
 */
#include "chart/tools/DrawLineToolbar.h"
#include "pages/KqChildFrame.h"
#include "pages/PageFrames.h"

IMPLEMENT_DYNAMIC(CDrawLineToolbar, CPimBaseDialog)

BEGIN_MESSAGE_MAP(CDrawLineToolbar, CPimBaseDialog)
    ON_MESSAGE(WM_KICKIDLE, OnKickIdle)
END_MESSAGE_MAP()

CDrawLineToolbar::CDrawLineToolbar(CWnd* pParent, CDrawLineToolbar** ppOwnerRef)
    : CPimBaseDialog(DRAW_PALETTE_TEMPLATE, pParent)
{
    m_nShowMode = PIMDLG_SHOW_PLAIN;
    SetOwnerRef(ppOwnerRef);
    // Filled before Create, so code that runs during creation already finds the palette; the
    // failure branch clears it again, but only while it still points here.
    if (ppOwnerRef != NULL)
        *ppOwnerRef = this;
    if (!Create(DRAW_PALETTE_TEMPLATE, pParent))
    {
        if (ppOwnerRef != NULL && *ppOwnerRef == this)
            *ppOwnerRef = NULL;
        m_ppOwnerRef = NULL;
        return;
    }
    // At the top-left corner of the active page view.
    CKqChildFrame* pFrame = GetActiveChildFrame(NULL);
    CWnd* pView = pFrame != NULL && pFrame->m_hWnd != NULL ? pFrame->GetActivePageView() : NULL;
    if (pView != NULL && pView->m_hWnd != NULL)
    {
        POINT pt = {0, 0};
        pView->ClientToScreen(&pt);
        SetWindowPos(NULL, pt.x, pt.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    CPimBaseDialog::ShowWindow(SW_SHOW);
}

BOOL CDrawLineToolbar::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT nId = LOWORD(wParam);
    CWnd* pMain = AfxGetMainWnd();
    if (nId >= 30081 && nId <= 30107 && pMain != NULL && pMain->m_hWnd != NULL)
    {
        pMain->SendMessage(WM_COMMAND, MAKEWPARAM(nId, 0), 0);
        return TRUE;
    }
    return CPimBaseDialog::OnCommand(wParam, lParam);
}

LRESULT CDrawLineToolbar::OnKickIdle(WPARAM, LPARAM)
{
    SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE, TRUE);
    return 0;
}
