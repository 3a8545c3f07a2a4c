// Filling the MDI client with one child frame and giving the place back.
#include "toolbars/MdiChildFill.h"

void CMdiChildFill::Toggle(CWnd* pFrame)
{
    if (pFrame == NULL || !::IsWindow(pFrame->m_hWnd))
        return;
    HWND hClient = ::GetParent(pFrame->m_hWnd);
    if (hClient == NULL)
        return;
    if (!m_bFilled)
    {
        CRect rc;
        pFrame->GetWindowRect(&rc);
        ::MapWindowPoints(NULL, hClient, (LPPOINT)&rc, 2);
        m_rcBefore = rc;
        CRect rcClient;
        ::GetClientRect(hClient, &rcClient);
        pFrame->MoveWindow(&rcClient);
        m_bFilled = TRUE;
    }
    else
    {
        pFrame->MoveWindow(&m_rcBefore);
        m_bFilled = FALSE;
    }
}
