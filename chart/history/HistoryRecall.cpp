/*
 * Keeps the single history-recall window behind one static pointer. A recall request goes from
 * ShowHistoryRecall through GetHistoryRecallFrame, which builds the window if needed, to the
 * frame. The window clears the pointer itself when it is destroyed, so callers go through IsLive
 * and must not keep the pointer.
 */
#include "chart/history/HistoryRecall.h"
#include "chart/history/HisFrameWnd.h"
#include "chart/history/HisMainWnd.h"
#include "chart/viewhost/KqView.h"
#include "pages/PageFrames.h"

namespace {

CHisMainWnd* s_pWindow = NULL;

bool IsLive(CWnd* pWnd)
{
    return pWnd != NULL && pWnd->m_hWnd != NULL && ::IsWindow(pWnd->m_hWnd);
}

} // namespace

CHisMainWnd* GetHistoryRecallWindow()
{
    return IsLive(s_pWindow) ? s_pWindow : NULL;
}

CHisFrameWnd* GetHistoryRecallFrame(bool bCreate)
{
    if (!IsLive(s_pWindow) && bCreate)
    {
        CHisMainWnd* pWindow = new CHisMainWnd(&s_pWindow);
        // Set before Build, so that a window destroying itself during a failed build can clear it.
        // The comparison after the failure then tells, without touching a deleted object, whether
        // the window is still there.
        s_pWindow = pWindow;
        if (!pWindow->Build(AfxGetMainWnd()))
        {
            // A window that could not be made has deleted itself (and
            // cleared the pointer); one that was made goes now.
            if (s_pWindow == pWindow && pWindow->m_hWnd != NULL)
                pWindow->DestroyWindow();
            s_pWindow = NULL;
            return NULL;
        }
        // Published only for a fully built window; the window's OnDestroy resets it.
        g_hHistoryRecallWnd = pWindow->m_hWnd;
    }
    if (!IsLive(s_pWindow))
        return NULL;
    CHisFrameWnd* pFrame = s_pWindow->GetHistoryFrame();
    return IsLive(pFrame) ? pFrame : NULL;
}

void HideHistoryRecallWindow()
{
    if (IsLive(s_pWindow) && s_pWindow->IsWindowVisible())
        s_pWindow->ShowWindow(SW_HIDE);
}

void DestroyHistoryRecallWindow()
{
    if (IsLive(s_pWindow))
        s_pWindow->DestroyWindow();
    // Reached after the window has saved its position and gone; also drops a pointer that was not
    // live.
    s_pWindow = NULL;
}

int ShowHistoryRecall(const ViewCommandParam* pParam)
{
    if (pParam == NULL || pParam->lCommand != VIEW_COMMAND_HISTORY_RECALL)
        return 0;
    CHisFrameWnd* pFrame = GetHistoryRecallFrame(true);
    if (pFrame == NULL)
        return 0;
    pFrame->ShowHistory(VIEW_COMMAND_HISTORY_RECALL, pParam);
    // 1 means that the request was handed over, not that a day is on screen.
    return 1;
}

void InstallHistoryRecallHooks()
{
    g_pfnHideHistoryRecallWindow = &HideHistoryRecallWindow;
}
