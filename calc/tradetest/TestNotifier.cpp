/*
 * Sends a message to the window if it can take it; SendMessageA returns only after the window has
 * handled it.
 */
#include "calc/tradetest/TestNotifier.h"

BOOL TestNotifier::IsReady() const
{
    return m_bEnabled && m_hWnd != NULL && ::IsWindow(m_hWnd);
}

LRESULT TestNotifier::Send(WPARAM wParam, LPARAM lParam) const
{
    return IsReady() ? ::SendMessageA(m_hWnd, m_nMessage, wParam, lParam) : 1;
}
