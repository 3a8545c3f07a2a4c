// The condition alarm monitor: a worker that checks the alarm entries'
// securities against their conditions pass after pass and sends the alarm
// window a notice (AlarmTime, "Compile Data" 27) for each security that
// meets them; its groups, built from the entries.
#pragma once
#include "calc/AlarmFrame.h"
#include "calc/CalcConditionGroup.h"

// The worker routine (parameter: the alarm state word).
DWORD WINAPI RunConditionAlarmMonitor(LPVOID pState);

// The monitor's groups from the stored entries, each entry's range noted in
// it: 1 when every entry got its groups; 0 without entries, for a null
// entry or an entry with neither a single condition nor a group list.
int BuildAlarmGroups();
// Destroys every alarm group with its items.
void ClearAlarmGroups();
int GetAlarmGroupCount();
CalcConditionGroup* GetAlarmGroup(int nIndex);

// Milliseconds the monitor rests after each security of an entry with
// nSecurities securities: that many, at least 50 and at most 500.
DWORD GetAlarmPauseAfterSecurity(INT_PTR nSecurities);
// Milliseconds left of a pass of nPeriod seconds after nElapsedMs; 0 when
// the pass took the period or longer.
DWORD GetAlarmRestOfPeriod(long nPeriod, DWORD nElapsedMs);
