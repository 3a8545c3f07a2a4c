/*
 * Counts itself into and out of the tab bar's busy byte, looking the bar up anew at each end.
 */
#include "pages/TabBarUpdateLock.h"
#include "pages/TabManagerWnd.h"

TabBarUpdateLock::TabBarUpdateLock()
{
    if (CTabManagerWnd* pBar = CTabManagerWnd::GetTabBar())
        if (pBar->m_bBusy < 0xFF)
            pBar->m_bBusy++;
}

TabBarUpdateLock::~TabBarUpdateLock()
{
    if (CTabManagerWnd* pBar = CTabManagerWnd::GetTabBar())
        if (pBar->m_bBusy > 0)
            pBar->m_bBusy--;
}
