// The big-order levels in the profile and their check.
#include "grid/rightpanel/MassLevels.h"
#include "fw/afxwin.h"

// Checks the two big-order levels and keeps them in the profile; ReadMassLevels applies the check,
// while WriteMassLevels stores what it is given.
const char g_szMassRangeError[] = "您设置的区间不是有效区间，有效区间为：〔4 - 30000 百手〕";
const char g_szMassOrderError[] = "您设置的区间不是有效区间，右区间必须大于左区间！";

namespace {
const char kSection[] = "UserData";
}

LPCSTR CheckMassLevels(long lBegin, long lEnd)
{
    if (lBegin < lEnd && lEnd <= MASS_LEVEL_MAX && lBegin >= MASS_LEVEL_MIN)
        return NULL;
    // Order comes first: 8 and 8 give the order message, and only an ascending pair outside the
    // limits gives the range message.
    return lBegin < lEnd ? g_szMassRangeError : g_szMassOrderError;
}

MassLevels ReadMassLevels()
{
    MassLevels levels;
    CWinApp* pApp = AfxGetApp();
    if (pApp == NULL)
        return levels;
    const long lBegin = (long)(int)pApp->GetProfileInt(kSection, "MassClassBegin", 4);
    const long lEnd = (long)(int)pApp->GetProfileInt(kSection, "MassClassEnd", 8);
    // Both values are taken or neither; a bad pair leaves the defaults of MassLevels.
    if (CheckMassLevels(lBegin, lEnd) == NULL)
    {
        levels.nBegin = (short)lBegin;
        levels.nEnd = (short)lEnd;
    }
    return levels;
}

void WriteMassLevels(const MassLevels& levels)
{
    if (CWinApp* pApp = AfxGetApp())
    {
        pApp->WriteProfileInt(kSection, "MassClassBegin", levels.nBegin);
        pApp->WriteProfileInt(kSection, "MassClassEnd", levels.nEnd);
    }
}
