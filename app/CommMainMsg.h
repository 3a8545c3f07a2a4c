// CCommMainMsg: a main frame with a notification-area icon and menu for
// the connections, which takes the connection manager's link events itself
// and hands them to the frames of the frame map, and a store for files the
// servers send. Nothing in this program constructs it.
#pragma once
#include "app/MainFrame.h"
#include "app/CommHistoryRequest.h"
#include "market/CommSink.h"

enum
{
    TRAY_CMD_CONNECT_ALL = 1001,
    TRAY_CMD_DISCONNECT_ALL = 1002,
    TRAY_CMD_COMM_SETTINGS = 1003,
    TRAY_CMD_COMM_STATUS = 1004,
    TRAY_CMD_INIT_DATA = 1005,
    TRAY_CMD_SYSTEM_SETTINGS = 30000,
    RECEIVED_FILE_NAME_SIZE = 256,
    TRAY_ICON_UID = 10111,
    TRAY_CALLBACK_MESSAGE = WM_USER + 289,
    TRAY_CONNECTION_RECONNECT = 200,
    PACKET_RECEIVED_FILE = 0x0506,
};

// The program-wide name of the data folder, "LMEPATH\" once a tray main
// frame was made.
extern CString g_strCommDataPathName;

class CCommMainMsg : public CMainFrame, public CCommSink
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
    // A choice of the tray menu: its commands, 200 (the active page frame's
    // communication settings) or a connection of the popup, switched to by
    // its text. FALSE when the id is none of them.
    BOOL RunTrayMenuChoice(CMenu& menu, UINT nID);
    // The tray menu at the cursor; the choice is carried out.
    void ShowTrayMenu();

    // The manager's link events (see RouteConnectionEvent).
    virtual int OnMarketLinkEvent(WPARAM wParam, CommEventRecord* pRecord);
    virtual int OnInfoLinkEvent(WPARAM wParam, CommEventRecord* pRecord);
    // Connect, login, close and status events go to the first enabled frame
    // of the frame map but this one; a complete file answer (0x0506) is
    // saved; other data events are offered to the pending history request
    // and go to every enabled frame of the map (to one only for the market
    // initialisation, 0x0101); the idle pump runs idle work while no
    // message waits. The number of frames the event was sent to.
    int RouteConnectionEvent(WPARAM wParam, CommEventRecord* pRecord);

    const CString& GetDataFolder() const { return m_strDataFolder; }
    // The names of the files saved since the frame was made.
    const CStringArray& GetReceivedNames() const { return m_arrReceivedNames; }
    CCommHistoryRequest& GetHistoryRequest() { return m_history; }

protected:
    CString m_strDataFolder;          // LMEDATA\ of the program folder
    CStringArray m_arrReceivedNames;
    CCommHistoryRequest m_history;
    const CommEventRecord* m_pRoutedRecord; // the event of the current notify call, once routed
    LONG m_lIdleCount;

    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnDestroy();
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    // The tray's call-back (first parameter the message's own number) shows
    // the tray menu; else, unless the program closes, the event goes to the
    // connection manager, which hands it to this frame's link events.
    afx_msg LRESULT OnCommData(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()
};

// A complete file answer (0x0506): the packet head, the 256-byte name
// field, the int32 length of the data and the data. Saved as
// SaveReceivedCommFile does; the saved name goes to strName. FALSE for a
// short or damaged answer, a length beyond the received bytes or a name
// that is not a plain file name.
BOOL SaveReceivedFileAnswer(const BYTE* pPacket, long lBytes, CString& strName);

// Saves a file a server sent into LMEDATA\ of the program folder: the name
// is the text of the 256-byte field up to its first zero and must be a
// plain file name (no separator, drive, "..", device name, wildcard or
// control character); exactly lLength bytes are written, and never more
// than lAvailable. FALSE, and nothing written, for anything else.
BOOL SaveReceivedCommFile(const char* pNameField, const BYTE* pData, long lLength, long lAvailable);
// LMEDATA\ of the program folder (made when missing).
CString GetReceivedFilesFolder();
