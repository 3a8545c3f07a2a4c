/*
 * Sends a button's command to the parent window, or returns 0 without one.
 */
#include "chart/tools/DrawToolButtons.h"

LRESULT CDrawToolButtons::SendCommand(WPARAM wParam, LPARAM lParam)
{
    HWND hParent = m_hWnd != NULL ? ::GetParent(m_hWnd) : NULL;
    return hParent != NULL ? ::SendMessage(hParent, WM_COMMAND, wParam, lParam) : 0;
}
