/*
 * Runs the arbitrage dialog modally, ignoring the frame passed in, and sets the frame's two hooks
 * for the analysis windows.
 */
#include "features/analysis/ArbitrageCommand.h"
#include "features/analysis/DlgUniteAnalysis.h"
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
    g_frameWindowHooks.pfnOpenUniteAnalysis = [](CWnd* pFrame) { CDlgUniteAnalysis::Open(pFrame); };
}
