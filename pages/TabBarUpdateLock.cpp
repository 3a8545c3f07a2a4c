#include "pages/TabBarUpdateLock.h"
#include "pages/TabManagerWnd.h"

TabBarUpdateLock::TabBarUpdateLock()
{
    if (CTabManagerWnd* pBar = CTabManagerWnd::GetTabBar())
        pBar->m_bBusy = 1;
}

TabBarUpdateLock::~TabBarUpdateLock()
{
    if (CTabManagerWnd* pBar = CTabManagerWnd::GetTabBar())
        pBar->m_bBusy = 0;
}
