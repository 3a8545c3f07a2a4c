// The transfer level of the main link as the page frame reports it (0
// before a request goes out, 1 after a login, the received share while an
// answer arrives, -1 when links are lost), and the connection icon it
// chooses. The notification-area window is never created, so its icons
// stay empty; the status bar takes the level once it exists.
#pragma once
#include "fw/afx.h"

enum
{
    TRAY_ICON_IDLE = 10243,
    TRAY_ICON_BUSY2 = 10246,
    TRAY_ICON_CONNECTED = 10247,
    TRAY_ICON_PARTIAL = 10238,
    TRAY_ICON_OFFLINE_LEVEL = 10239,
    TRAY_ICON_NO_LINK = 10248,
};

// Receives every level (the status bar's transfer progress); null: none.
typedef void (*TransferLevelSink)(float fLevel);
extern TransferLevelSink g_pfnTransferLevelSink;

void SetTrayCommState(float fLevel);
// The last level stored, and the icon chosen last (0 before any choice).
float GetTrayCommLevel();
int GetTrayIconId();
// Back to the start: level 0, busy phase 0, no icon.
void ResetTrayCommState();
// The icon for a level and link counts, advancing the busy phase.
int ChooseTrayIcon(float fLevel, int nConnected, int nConfiguredUnconnected);
