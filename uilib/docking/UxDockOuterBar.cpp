/*
 * Runs the frame's layout on request, at once when possible and otherwise from a timer.
 * RequestRecalcHere calls TryRecalc; if a layout is already running, WindowProc repeats the
 * attempt at each tick until it succeeds and then stops the timer. m_bRecalcPending folds requests
 * made meanwhile into one. System changes go through the base class before UxGlobals forwards
 * them.
 */
#include "uilib/docking/UxDockOuterBar.h"
#include "uilib/UxGlobals.h"
#include "uilib/docking/UxCommandManager.h"
#include "uilib/theme/UxPaintManagerPtr.h"

IMPLEMENT_DYNCREATE(CUxDockOuterBar, CUxDockBar)

namespace {
const UINT_PTR RECALC_TIMER = 901;
}

CUxDockOuterBar::CUxDockOuterBar() : CUxDockBar(0), m_bRecalcRunning(0), m_bRecalcPending(0), m_bReserved(0) {}

bool CUxDockOuterBar::TryRecalc()
{
    CFrameWnd* pFrame = m_pDockSite != NULL ? m_pDockSite : GetParentFrame();
    // No frame counts as done, because false makes the caller keep the timer going.
    if (pFrame == NULL)
        return true;
    if (m_bRecalcRunning || pFrame->IsInRecalcLayout())
        return false;
    m_bRecalcRunning = 1;
    pFrame->RecalcLayout(TRUE);
    m_bRecalcRunning = 0;
    return true;
}

void CUxDockOuterBar::RequestRecalcHere()
{
    if (m_bRecalcPending)
        return;
    m_bRecalcPending = 1;
    if (TryRecalc())
        m_bRecalcPending = 0;
    else
        SetTimer(RECALC_TIMER, 1, NULL);
}

LRESULT CUxDockOuterBar::WindowProc(UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    switch (nMsg)
    {
    case WM_TIMER:
        if (wParam == RECALC_TIMER)
        {
            if (TryRecalc())
            {
                KillTimer(RECALC_TIMER);
                m_bRecalcPending = 0;
            }
            return 0;
        }
        break;
    case WM_SYSCOLORCHANGE:
    case WM_SETTINGCHANGE:
    case WM_DISPLAYCHANGE:
    case WM_THEMECHANGED:
    {
        LRESULT r = CUxDockBar::WindowProc(nMsg, wParam, lParam);
        UxGlobals::ForwardSystemChange(this, nMsg, wParam, lParam);
        return r;
    }
    default:
        break;
    }
    return CUxDockBar::WindowProc(nMsg, wParam, lParam);
}
