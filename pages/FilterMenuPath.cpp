// The path of Setting\FilterMenu.cfg.
#include "pages/ThemedPopupMenu.h"
#include "base/SysPath.h"

void GetFilterMenuPath(CString& strPath)
{
    strPath = GetSysPath(SYSPATH_SETTING) + "FilterMenu.cfg";
}
