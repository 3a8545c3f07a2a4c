// The update prompt's schedule in Setting\update.ini, section "更新设置":
// whether the prompt is due at a connection, and the user's choice in the
// prompt.
#pragma once
#include "fw/afx.h"

#define UPDATE_SETTINGS_SECTION "更新设置"

// Setting\update.ini.
CString GetUpdateSettingsFile();
// Whether the prompt is due; bCount counts this connection (连接次数, 0 to
// 999999, restarting at 0).
BOOL ShouldShowUpdatePrompt(BOOL bCount);
// Stores the prompt's choice by its index (0 now, 1 later, 2 not within a
// week, 3 never, -1 no choice); nToday is the local date as yyyymmdd.
void StoreUpdateChoice(int nIndex, long nToday);
// The date nDays after the yyyymmdd date, as yyyymmdd (0 for a date that is
// no calendar day).
long DateAfterDays(long nDate, int nDays);
