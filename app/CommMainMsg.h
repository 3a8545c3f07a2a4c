// CCommMainMsg: a main frame with a notification-area menu for the
// connections and a store for files the servers send. Nothing in this
// program constructs it.
#pragma once
#include "app/MainFrame.h"

enum
{
    TRAY_CMD_CONNECT_ALL = 1001,
    TRAY_CMD_DISCONNECT_ALL = 1002,
    TRAY_CMD_COMM_SETTINGS = 1003,
    TRAY_CMD_COMM_STATUS = 1004,
    TRAY_CMD_INIT_DATA = 1005,
    TRAY_CMD_SYSTEM_SETTINGS = 30000,
    RECEIVED_FILE_NAME_SIZE = 256,
};

class CCommMainMsg : public CMainFrame
{
    DECLARE_DYNAMIC(CCommMainMsg)
public:
    CCommMainMsg();

    // The tray menu: "连接状态" (the connections), 连接所有..., 断开所有,
    // 通讯设置..., 通讯状态..., 手工初始化数据 and 系统设置..., with
    // separators after the popup, 1002 and 1005; 1001 the default.
    static void BuildTrayMenu(CMenu& menu);
    // Carries out a command of the tray menu; FALSE for another id.
    BOOL RunTrayCommand(UINT nID);
};

// Saves a file a server sent into LMEDATA\ of the program folder: the name
// is the text of the 256-byte field up to its first zero and must be a
// plain file name (no separator, drive, "..", device name, wildcard or
// control character); exactly lLength bytes are written, and never more
// than lAvailable. FALSE, and nothing written, for anything else.
BOOL SaveReceivedCommFile(const char* pNameField, const BYTE* pData, long lLength, long lAvailable);
// LMEDATA\ of the program folder (made when missing).
CString GetReceivedFilesFolder();
