// The system settings sheet as the page frames open it: its nine pages in
// their fixed order, opened on a start page (an index or a page id).
#pragma once
#include "fw/afxwin.h"

class CSystemSetProSheet;

// Adds the nine pages (owned by the sheet) to the sheet; the first seven
// take the frame as their owner.
void AddStandardSettingPages(CSystemSetProSheet& sheet, CWnd* pFrame);
// Builds the sheet "系统设置" over the frame, activates the start page and
// runs it modally: the modal result.
int RunSystemSettings(CWnd* pFrame, int nStartPage);
// Hands RunSystemSettings to the page frames.
void InstallSettingsCommands();
