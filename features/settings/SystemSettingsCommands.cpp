/*
 * Puts the system settings sheet together and runs it. InstallSettingsCommands stores
 * RunSystemSettings in the frame window hooks; a call through that hook builds the sheet, adds the
 * pages, picks the start page and blocks until the dialog closes.
 */
#include "features/settings/SystemSettingsCommands.h"
#include "controls/KqPropertyPageBase.h"
#include "features/settings/CommonTechSetDlg.h"
#include "features/settings/DlgAddExpPro.h"
#include "features/settings/DlgBasicParamSetting.h"
#include "features/settings/DlgColorSetting.h"
#include "features/settings/KeyboardSet.h"
#include "features/settings/SettingsRes.h"
#include "features/settings/SystemSetProSheet.h"
#include "features/settings/TechUnionDlg.h"
#include "info/popups/DlgRealTimeInfoSetting.h"
#include "pages/PageCommandHooks.h"

void AddStandardSettingPages(CSystemSetProSheet& sheet, CWnd* pFrame)
{
    // One class serves two pages here, told apart by its first argument, as with the basic and
    // advanced pages below.
    sheet.AddPageWithId(new CDlgColorSetting(9, pFrame), IDD_SET_COLOURS);
    sheet.AddPageWithId(new CDlgColorSetting(2, pFrame), IDD_SET_FONTS);
    sheet.AddPageWithId(new CDlgBasicParamSetting(IDD_SET_BASIC, pFrame), IDD_SET_BASIC);
    sheet.AddPageWithId(new CDlgBasicParamSetting(IDD_SET_ADVANCED, pFrame), IDD_SET_ADVANCED);
    sheet.AddPageWithId(new CDlgRealTimeInfoSetting(pFrame), IDD_SET_REALTIME);
    sheet.AddPageWithId(new CDlgAddExpPro(pFrame), IDD_SET_PROGRAMS);
    sheet.AddPageWithId(new CCommonTechSetDlg(pFrame), IDD_SET_INDICATORS);
    sheet.AddPageWithId(new CTechUnionDlg, IDD_SET_COMBINATIONS);
    sheet.AddPageWithId(new CKeyboardSet, IDD_SET_KEYBOARD);
}

int RunSystemSettings(CWnd* pFrame, int nStartPage)
{
    CSystemSetProSheet sheet("系统设置", pFrame, 0);
    AddStandardSettingPages(sheet, pFrame);
    // The pages must be in the sheet by now, as index and id are checked against them; when
    // neither fits, the sheet stays on its first page.
    sheet.SetActivePageById(nStartPage);
    return (int)sheet.DoModal();
}

void InstallSettingsCommands()
{
    g_frameWindowHooks.pfnShowSystemSettings = &RunSystemSettings;
}
