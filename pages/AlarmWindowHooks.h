// The price alarms seen from the page frame: the alarm list window and the
// settings sheet live in a library above the frame, which reaches them
// through these hooks; the program fills them at start-up.
#pragma once
#include "fw/afxwin.h"

// Makes the hidden alarm list window (its manager loads the alarm file).
typedef CWnd* (*CreateAlarmListFn)(CWnd* pParent);
extern CreateAlarmListFn g_pfnCreateAlarmList;
// Runs the alarm settings sheet modally over the list window's manager.
typedef void (*RunAlarmSettingsFn)(CWnd* pParent, CWnd* pAlarmList);
extern RunAlarmSettingsFn g_pfnRunAlarmSettings;
// Whether a hit shows the list window (the popup switch).
typedef BOOL (*AlarmPopupFn)();
extern AlarmPopupFn g_pfnIsAlarmPopupOn;

// The condition alarms follow the alarm switch: on starts them over the
// page frame, off stops them.
typedef void (*ConditionAlarmSwitchFn)(CWnd* pFrame, BOOL bOn);
extern ConditionAlarmSwitchFn g_pfnSwitchConditionAlarms;

// Menu commands of the alarms.
enum
{
    ID_ALARM_SWITCH = 29812,     // "预警开关"
    ID_ALARM_SETTINGS = 29813,   // "预警设置..."
    ID_ALARM_LIST = 29814,       // "预警列表..."
};

// The alarm list window of the program (g_pAlarmListWnd), made through the
// hook and centred when missing; null without the hook.
CWnd* EnsureAlarmListWindow(CWnd* pParent);
// Deletes the window when one exists and forgets it.
void DeleteAlarmListWindow();
// [选项] 预警开关 of the application profile.
BOOL IsAlarmSwitchOnInProfile();

// What a dialog hands the page frame with "Compile Data" code 23 to have the
// keyboard wizard opened for a key it received.
struct DialogKeyRequest
{
    CWnd* pDialog;
    MSG msg;
};
