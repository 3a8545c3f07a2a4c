// The layout entries of a page view's context menu.
#include "pages/PageOpening.h"
#include "base/IniFile.h"
#include "pages/MenuCopy.h"
#include "pages/PageMenuHooks.h"
#include "market/CommPaths.h"

namespace {

const UINT UNIT_MENU_ID = 26012;   // 单元操作菜单

} // namespace

int AppendPageLayoutMenu(CMenu* pMenu, CWnd* pView, BOOL bForce)
{
    if (pMenu == NULL || !::IsMenu(pMenu->m_hMenu))
        return 0;
    static const CString s_strProfile = GetMainOptionFilePath();
    // Read on each call, while the path is fetched only once. A nonzero value returns before
    // bForce is looked at, so forcing does not override it.
    if (GetIniInt("拆分许可", "不许可", 0, s_strProfile) != 0)
        return 0;
    if (!bForce)
    {
        // Returns 1 with no entry added: the result tells that the setting permits layout, not
        // that the menu grew.
        if (pView == NULL || pView->m_hWnd == NULL)
            return 1;
        if (g_pageMenuHooks.pfnCanLayOutView != NULL && !g_pageMenuHooks.pfnCanLayOutView(pView))
            return 1;
        if (g_pageMenuHooks.pfnGetViewOptions != NULL &&
            (g_pageMenuHooks.pfnGetViewOptions(pView) & VIEW_OPTION_LAYOUT_LOCKED) != 0)
            return 1;
    }
    pMenu->AppendMenu(MF_SEPARATOR);
    CMenu unitMenu;
    if (unitMenu.LoadMenu(UNIT_MENU_ID))
    {
        HMENU hFirst = ::GetSubMenu(unitMenu.m_hMenu, 0);
        // The loaded menu and its submenus are destroyed when unitMenu goes out of scope, so pMenu
        // gets a copy, which it owns once appended.
        HMENU hCopy = hFirst != NULL ? CopyMenuItems(hFirst) : NULL;
        if (hCopy != NULL)
            pMenu->AppendMenu(MF_POPUP | MF_STRING, (UINT_PTR)hCopy, "窗口操作");
    }
    if (g_pageMenuHooks.pfnBuildInsertContentMenu != NULL)
    {
        // With bForce the view may be null here, since the checks above were skipped.
        HMENU hInsert = g_pageMenuHooks.pfnBuildInsertContentMenu(pView);
        if (hInsert != NULL)
            pMenu->AppendMenu(MF_POPUP | MF_STRING, (UINT_PTR)hInsert, "插入内容");
    }
    return 1;
}
