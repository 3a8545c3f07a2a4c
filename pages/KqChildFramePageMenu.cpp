// CKqChildFrame: the page's own context menu, named by its page definition.
#include "pages/KqChildFrame.h"
#include "pages/ThemedPopupMenu.h"

namespace {

// 工具栏图标: no page menu offers it.
const UINT COMMAND_TOOLBAR_IMAGES = 26151;

} // namespace

int CKqChildFrame::ShowPageContextMenu()
{
    if (m_pageDefine.menuId <= 0 || m_hWnd == NULL)
        return 0;
    CMenu menu;
    if (!menu.LoadMenu((UINT)m_pageDefine.menuId))
        return 0;
    CMenu* pPopup = menu.GetSubMenu(0);
    if (pPopup == NULL)
        return 0;
    pPopup->DeleteMenu(COMMAND_TOOLBAR_IMAGES, MF_BYCOMMAND);
    POINT pt;
    ::GetCursorPos(&pt);
    TrackThemedPopupMenu(this, pPopup, pt.x, pt.y, THEMED_MENU_DELIVER);
    return 1;
}
