/*
 * Redraws the active page frame and the main window on request, and forwards quick-option changes
 * through a function pointer that may stay NULL, in which case the call does nothing.
 */
#include "features/settings/SettingsHooks.h"
#include "pages/KqChildFrame.h"
#include "pages/PageFrames.h"

void (*g_pfnApplyQuickOptions)() = NULL;

void RefreshActiveFrameDisplay()
{
    CKqChildFrame* pFrame = GetActiveChildFrame();
    if (pFrame != NULL && ::IsWindow(pFrame->m_hWnd))
        pFrame->RefreshAllPanes();
    CWnd* pMain = AfxGetMainWnd();
    if (pMain != NULL && ::IsWindow(pMain->m_hWnd))
        ::RedrawWindow(pMain->m_hWnd, NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_FRAME);
}

void ApplyQuickOptions()
{
    if (g_pfnApplyQuickOptions != NULL)
        g_pfnApplyQuickOptions();
}
