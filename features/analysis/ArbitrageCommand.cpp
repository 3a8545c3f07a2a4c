#include "features/analysis/ArbitrageCommand.h"
#include "features/analysis/TLFXdlg.h"
#include "pages/PageCommandHooks.h"

void RunArbitrageDialog(CWnd*)
{
    CTLFXdlg dialog(NULL);
    dialog.DoModal();
}

void InstallArbitrageCommand()
{
    g_frameWindowHooks.pfnOpenArbitrage = &RunArbitrageDialog;
}
