#include "pages/TabManagerWnd.h"
#include "base/SysPath.h"

IMPLEMENT_DYNAMIC(CTabManagerWnd, CWnd)

namespace {
CTabManagerWnd* g_pTabBar = NULL;
}

CTabManagerWnd::CTabManagerWnd()
    : m_pTabStrip(NULL), m_pFrame(NULL), m_nResyncTimer(0), m_bBusy(0)
{
}

CTabManagerWnd::~CTabManagerWnd()
{
    if (g_pTabBar == this)
        g_pTabBar = NULL;
}

CTabManagerWnd* CTabManagerWnd::GetTabBar()
{
    return g_pTabBar;
}

void CTabManagerWnd::SetTabBar(CTabManagerWnd* pBar)
{
    g_pTabBar = pBar;
}

CString GetWindowTabIniPath()
{
    return GetSysPath(SYSPATH_SETTING) + "WindowTab.ini";
}
