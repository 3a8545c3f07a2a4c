// Closing every page frame of a test's main frame between tests.
#pragma once
#include "app/MainFrame.h"

// Destroys the active MDI child until none is left (at most 50).
inline void DestroyAllPageFrames(CMainFrame* pMain)
{
    for (int i = 0; i < 50; i++)
    {
        HWND hChild = (HWND)::SendMessage(pMain->m_hWndMDIClient, WM_MDIGETACTIVE, 0, 0);
        if (hChild == NULL)
            break;
        CWnd* pChild = CWnd::FromHandlePermanent(hChild);
        if (pChild != NULL)
            pChild->DestroyWindow();
        else
            ::DestroyWindow(hChild);
    }
}
