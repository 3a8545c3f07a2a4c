// The transfer level of the main link as the page frame reports it (0
// before a request goes out, 1 after a login, the received share while an
// answer arrives, -1 when links are lost), and the connection icon it
// chooses. The status bar takes the level once it exists; the
// notification-area icon shows the choice once a main frame with a tray
// (CCommMainMsg) made its window and loaded the icons, which the program's
// own main frame never does.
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

class CPimSystemTray;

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

// The program-wide notification-area icon; its window exists only after a
// tray main frame created it, and until then its icon cannot change.
CPimSystemTray* GetCommTray();
// Loads the six state icons (TRAY_ICON_*) from the program's resources in
// the small icon size; FALSE when one is missing.
BOOL LoadTrayIcons();
// The loaded handle of a state icon; null before LoadTrayIcons or for
// another id.
HICON GetTrayIconHandle(int nIconId);
