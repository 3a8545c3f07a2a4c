/*
 * Joins the settings folder and a fixed file name into one path.
 */
#include "base/AdvanceFileCfg.h"
#include "base/SysPath.h"

CString GetAdvanceFileCfgPath()
{
    static CString* s_pPath = new CString;
    if (s_pPath->IsEmpty())
        *s_pPath = GetSysPath(SYSPATH_SETTING) + "AdvanceFile.cfg";
    return *s_pPath;
}
