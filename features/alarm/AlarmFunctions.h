// Helpers of the price alarms: number texts, the alarm file's place, stock
// names, market price scales, previous closes, the program-wide alarm
// state and popup switch, the sound of a hit and the error notices.
#pragma once
#include "fw/afxwin.h"
#include "base/StockKey.h"

// TRUE when every character is a digit or '.', at most one '.' occurs and
// '-' stands only first; the empty text, "-" and "." pass; '+' and blanks fail.
BOOL IsNumberText(LPCSTR lpszText);
// The folder of the program's module file, with the trailing backslash.
CString GetModuleFolder();
// Setting\HqAlarm.Dat under the module folder.
CString GetAlarmFilePath();
// The name field of the key's stock entry (the default entry allowed), or
// "___" when there is no entry at all.
CString GetStockName(const StockKey& key);
// Price decimals of a market type: 3 without the main data object, else
// the number of digits of the type's price divisor minus one.
int GetMarketDecimals(WORD wMarketType);
// 10 to the power of the decimals.
int GetMarketPriceScale(WORD wMarketType);
// The first value of the key's stock entry (default entry allowed) in
// integer price units; -1 without any entry.
long GetPreviousClose(const StockKey& key);
// bUp = newest >= previous close; the change in percent of the previous close.
double GetChangePercent(long lNewest, long lPreviousClose, BOOL& bUp);
// HHMM of a minute index of the market's trading day.
int GetClockTimeHHMM(WORD wMarketType, WORD wMinute);

// The program-wide alarm state: 1 running, -1 stopped (the start value).
enum { ALARM_RUNNING = 1, ALARM_STOPPED = -1 };
int GetAlarmState();
// Sets the state at once; the user-interface thread never waits.
void SetAlarmState(int nState);
// The popup switch, loaded and saved with the alarm file (0 at start).
extern int g_nAlarmPopup;

// Plays Setting\AlarmSound.wav asynchronously. Tests may replace the
// player (the file path is passed) to observe it.
typedef void (*AlarmSoundFn)(LPCSTR lpszPath);
extern AlarmSoundFn g_pfnPlayAlarmSound;
void PlayAlarmSound();

// Shows an error text of the alarm code: in the page frame's notice window
// (a message box while no page frame is open), and in the run log.
void ShowAlarmErrorNotice(LPCSTR lpszText);
