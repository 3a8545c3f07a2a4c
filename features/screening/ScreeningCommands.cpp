#include "features/screening/ScreeningCommands.h"
#include "features/screening/QajDlgSrvCondition.h"
#include "pages/PageCommandHooks.h"

namespace {

QajDlgSrvCondition* s_pScreening = NULL;

} // namespace

void OpenServerScreening(CWnd* pFrame)
{
    if (s_pScreening != NULL)
        return;
    // The window puts itself into the variable and clears it when it goes.
    new QajDlgSrvCondition(pFrame, &s_pScreening);
}

void InstallScreeningCommands()
{
    g_frameWindowHooks.pfnOpenServerScreening = &OpenServerScreening;
}

QajDlgSrvCondition* GetServerScreeningWindow()
{
    return s_pScreening;
}
