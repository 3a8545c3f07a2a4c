// The settings dialog of the communication library (PimSetCommOptions
// option 1): the quote server's address and port, the user id, the
// password (masked) and the automatic connect at start. OK writes
// Setting\Communication.ini (the server record, its protected password)
// and the site block of Communication_Default.ini in the program's own
// format, and returns non-zero; Cancel returns 0 and writes nothing.
#pragma once
#include <windows.h>
#include <string>
#include "market/ServerConfigBlock.h"

// lpszIniPath: Communication.ini (empty: Setting\Communication.ini beside
// the program). pBlock: the link's block, updated on OK; may be null.
int RunCommSettingsDialog(HWND hParent, const std::string& strIniPath, ServerConfigBlock* pBlock);

enum
{
    IDC_COMM_ADDRESS = 1001,
    IDC_COMM_PORT = 1002,
    IDC_COMM_USER = 1003,
    IDC_COMM_PASSWORD = 1004,
    IDC_COMM_AUTOCONNECT = 1005,
};
#define COMM_SETTINGS_TITLE "通讯设置"
