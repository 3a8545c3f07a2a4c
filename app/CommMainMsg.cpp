/*
 * Takes the connection messages sent to the main window and runs the tray icon's menu. OnCommData
 * checks a message and passes it to the data manager; OnMarketLinkEvent and OnInfoLinkEvent hand
 * event records to RouteConnectionEvent, which sends them on to the registered windows.
 * m_pRoutedRecord, set for the length of one message, keeps a record from being routed twice.
 * Answers that carry a file are saved to disk instead of being sent on, and other answers are
 * offered to m_history on the way.
 */
#include "app/CommMainMsg.h"
#include "app/FrameWindowMap.h"
#include "base/RegisteredMessages.h"
#include "controls/PimSystemTray.h"
#include "market/PacketHead.h"
#include "pages/TrayCommState.h"
#include "base/SysPath.h"
#include "datastore/DownloadAnswer.h"
#include "market/CommConnection.h"
#include "market/CommDataManager.h"
#include "market/FrameLinkSink.h"
#include "market/RuvuRivaApi.h"
#include "market/ServerKind.h"
#include "pages/KqChildFrame.h"
#include "pages/PageFrames.h"
#include <string.h>

IMPLEMENT_DYNAMIC(CCommMainMsg, CMainFrame)

BEGIN_MESSAGE_MAP(CCommMainMsg, CMainFrame)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_TIMER()
    ON_REGISTERED_MESSAGE(g_nMsgCommData, OnCommData)
END_MESSAGE_MAP()

CString g_strCommDataPathName;

namespace {
enum { TRAY_INIT_DATA_COMMAND = 29894, TRAY_SETTINGS_PAGE = 130 };

// The frame's own timers beside the start-up one (frame + 101).
UINT_PTR FocusTimerId(const CCommMainMsg* pFrame)
{
    return (UINT_PTR)pFrame + 100;
}
UINT_PTR SpareTimerId(const CCommMainMsg* pFrame)
{
    return (UINT_PTR)pFrame + 4;
}

// The type is the first two bytes of the packet. 0 stands for an answer too short to hold one, and
// RouteConnectionEvent then leaves the history out.
WORD AnswerType(const CommEventRecord* pRecord)
{
    WORD wType = 0;
    if (CompleteAnswerBytes(pRecord) >= (long)sizeof(WORD))
        memcpy(&wType, pRecord->pPacket, sizeof(wType));
    return wType;
}
} // namespace

CCommMainMsg::CCommMainMsg() : m_pRoutedRecord(NULL), m_lIdleCount(0)
{
    g_strCommDataPathName = "LMEPATH\\";
    // The call also creates the folder.
    m_strDataFolder = GetReceivedFilesFolder();
    m_history.Clear();
}

int CCommMainMsg::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CMainFrame::OnCreate(lpCreateStruct) == -1)
        return -1;
    // The icons are loaded first because Create below asks for one of their handles.
    LoadTrayIcons();
    CPimSystemTray* pTray = GetCommTray();
    pTray->Create("通讯管理", GetTrayIconHandle(TRAY_ICON_PARTIAL), TRAY_ICON_UID);
    pTray->m_pTargetWnd = this;
    return 0;
}

void CCommMainMsg::OnDestroy()
{
    CPimSystemTray* pTray = GetCommTray();
    // The icon is removed while its window still exists, and the target pointer is cleared last so
    // that the tray object does not keep the address of this frame.
    pTray->RemoveIcon();
    if (pTray->m_hWnd != NULL)
        pTray->DestroyWindow();
    pTray->m_pTargetWnd = NULL;
    CMainFrame::OnDestroy();
}

void CCommMainMsg::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == FocusTimerId(this))
    {
        if (IsIconic())
            SetFocus();
        return;
    }
    if (nIDEvent == SpareTimerId(this))
    {
        // This timer ends at its first tick and does nothing else.
        KillTimer(nIDEvent);
        return;
    }
    CMainFrame::OnTimer(nIDEvent);
}

LRESULT CCommMainMsg::OnCommData(WPARAM wParam, LPARAM lParam)
{
    // The message's own number as wParam marks a call for the tray menu. It is tested before the
    // closing flag, so the menu does not depend on that flag.
    if (wParam == g_nMsgCommData)
    {
        ShowTrayMenu();
        return 0;
    }
    if (ProgramClosingFlag != 0)
        return 0;
    // Link requests carry one of the manager's links; events a whole record
    // of this process. Anything else (another program's message) is not read.
    CCommDataManager* pManager = GetCommDataManager();
    if (wParam >= COMM_REQUEST_CONNECT && wParam <= COMM_REQUEST_DISCONNECT)
    {
        // lParam is only compared with the links of the manager's entries here, not dereferenced;
        // a value that matches none ends the message.
        BOOL bOurs = FALSE;
        for (POSITION pos = pManager->GetFirstEntryPosition(); pos != NULL && !bOurs;)
        {
            CommThreadData* pEntry = pManager->GetNextEntry(pos);
            bOurs = pEntry != NULL && pEntry->m_pLink != NULL && (LPARAM)pEntry->m_pLink == lParam;
        }
        if (!bOurs)
            return 0;
    }
    else
    {
        const CommEventRecord* pRecord = (const CommEventRecord*)lParam;
        // The readability test has to come before lSize is read. A record whose stated size
        // differs from this build's structure is dropped.
        if (!IsReadableRecord(pRecord, sizeof(CommEventRecord)) || pRecord->lSize != (long)sizeof(CommEventRecord))
            return 0;
    }
    // Cleared before and after the call, so that a later record at the same address is not taken
    // for one already routed.
    m_pRoutedRecord = NULL;
    const int nResult = pManager->OnCommNotify(this, wParam, lParam);
    m_pRoutedRecord = NULL;
    return nResult;
}

int CCommMainMsg::OnMarketLinkEvent(WPARAM wParam, CommEventRecord* pRecord)
{
    // Set before routing, so that OnInfoLinkEvent can recognise the same record when it is told of
    // it afterwards.
    m_pRoutedRecord = pRecord;
    return RouteConnectionEvent(wParam, pRecord);
}

int CCommMainMsg::OnInfoLinkEvent(WPARAM wParam, CommEventRecord* pRecord)
{
    // A link no entry knows is told to both sides: routed once.
    if (pRecord != NULL && pRecord == m_pRoutedRecord)
        return 0;
    return RouteConnectionEvent(wParam, pRecord);
}

int CCommMainMsg::RouteConnectionEvent(WPARAM wParam, CommEventRecord* pRecord)
{
    if (pRecord == NULL)
        return 0;
    // This is a copy of the window list. A window may be destroyed while an earlier one handles
    // the record, which is why each handle is tested again just before its turn.
    CPtrArray windows;
    FrameWindowMap::GetWindows(windows);
    int nSent = 0;
    switch (pRecord->lEvent)
    {
    case COMM_EVENT_CONNECTING:
    case COMM_EVENT_LOGIN_FAILED:
    case COMM_EVENT_CONNECTED:
    case COMM_EVENT_CLOSED:
    case COMM_EVENT_STATUS_TEXT:
        for (INT_PTR i = 0; i < windows.GetSize(); i++)
        {
            HWND hWnd = (HWND)windows[i];
            // Sending to this frame would bring the record back into OnCommData. Disabled windows,
            // such as one behind a modal dialog, are passed over as well.
            if (hWnd == m_hWnd || !::IsWindow(hWnd) || !::IsWindowEnabled(hWnd))
                continue;
            ::SendMessageA(hWnd, g_nMsgCommData, wParam, (LPARAM)pRecord);
            // A change of connection state goes to the first window that qualifies, and the loop
            // ends there.
            return 1;
        }
        return 0;
    case COMM_EVENT_DATA:
    {
        const WORD wType = AnswerType(pRecord);
        if (wType == PACKET_RECEIVED_FILE)
        {
            CString strName;
            if (SaveReceivedFileAnswer(pRecord->pPacket, CompleteAnswerBytes(pRecord), strName))
                m_arrReceivedNames.Add(strName);
            // The windows that would hear of the file are never registered,
            // and a posted record would be gone by the time it is read.
            return 0;
        }
        // The result is not used: an answer the history takes still goes to the windows below.
        if (wType != 0)
            m_history.OfferAnswer(pRecord->pPacket, CompleteAnswerBytes(pRecord));
        for (INT_PTR i = 0; i < windows.GetSize(); i++)
        {
            HWND hWnd = (HWND)windows[i];
            if (hWnd == m_hWnd || !::IsWindow(hWnd) || !::IsWindowEnabled(hWnd))
                continue;
            ::SendMessageA(hWnd, g_nMsgCommData, wParam, (LPARAM)pRecord);
            nSent++;
            // Data goes to each window that qualifies, except this type, which stops after the
            // first.
            if (wType == PACKET_MARKET_INIT)
                break;
        }
        return nSent;
    }
    case COMM_EVENT_IDLE_PUMP:
    {
        MSG msg;
        CWinApp* pApp = AfxGetApp();
        // Idle work runs only while the queue is empty. PM_NOREMOVE leaves a waiting message for
        // the loop that will handle it.
        while (pApp != NULL && !::PeekMessageA(&msg, NULL, 0, 0, PM_NOREMOVE))
        {
            if (!pApp->OnIdle(m_lIdleCount++))
                break;
        }
        return 0;
    }
    default:
        return 0;
    }
}

void CCommMainMsg::ShowTrayMenu()
{
    CMenu menu;
    BuildTrayMenu(menu);
    CPoint pt;
    ::GetCursorPos(&pt);
    // A menu opened from a tray icon closes on a click elsewhere only if its owner is in the
    // foreground; the empty message posted afterwards completes this known sequence.
    SetForegroundWindow();
    const UINT nID = (UINT)::TrackPopupMenu(menu.m_hMenu, TPM_RETURNCMD | TPM_NONOTIFY | TPM_BOTTOMALIGN, pt.x, pt.y,
                                            0, m_hWnd, NULL);
    PostMessage(WM_NULL);
    if (nID != 0)
        RunTrayMenuChoice(menu, nID);
    // Destroyed only now, because RunTrayMenuChoice reads the chosen item's text from the menu.
    menu.DestroyMenu();
}

// Tries the fixed commands, then the reconnect item, and takes any other id found in the menu as a
// connection. Ids of the fixed items must therefore not coincide with connection ids.
BOOL CCommMainMsg::RunTrayMenuChoice(CMenu& menu, UINT nID)
{
    if (RunTrayCommand(nID))
        return TRUE;
    if (nID == TRAY_CONNECTION_RECONNECT)
    {
        CKqChildFrame* pFrame = GetActiveChildFrame(this);
        if (pFrame != NULL)
            pFrame->OnCommSettings();
        return TRUE;
    }
    // A connection of the popup (its id the server kind, or the kind in
    // the low four bits of a server of its submenu): switched by its text.
    CString strText;
    if (menu.m_hMenu == NULL || menu.GetMenuString(nID, strText, MF_BYCOMMAND) <= 0)
        return FALSE;
    CCommDataManager* pManager = GetCommDataManager();
    // An id of 0x23 gives kind 3. The timer of that kind is switched off before the change of
    // server and is not switched on again here.
    pManager->EnableConnectionTimer(FALSE, (int)(nID & 0xF), FALSE);
    pManager->SwitchConnection((int)(nID & 0xF), strText);
    return TRUE;
}

void CCommMainMsg::BuildTrayMenu(CMenu& menu)
{
    menu.CreatePopupMenu();
    CMenu status;
    status.CreatePopupMenu();
    GetCommDataManager()->BuildConnectionMenu(&status, FALSE);
    // Detach passes the submenu to its parent, which destroys it along with itself. Without it,
    // the destructor of status would destroy the submenu when this method returns.
    menu.AppendMenu(MF_POPUP, (UINT_PTR)status.Detach(), "连接状态");
    menu.AppendMenu(MF_SEPARATOR, 0, (LPCSTR)NULL);
    menu.AppendMenu(MF_STRING, TRAY_CMD_CONNECT_ALL, "连接所有...");
    menu.AppendMenu(MF_STRING, TRAY_CMD_DISCONNECT_ALL, "断开所有");
    menu.AppendMenu(MF_SEPARATOR, 0, (LPCSTR)NULL);
    menu.AppendMenu(MF_STRING, TRAY_CMD_COMM_SETTINGS, "通讯设置...");
    menu.AppendMenu(MF_STRING, TRAY_CMD_COMM_STATUS, "通讯状态...");
    menu.AppendMenu(MF_STRING, TRAY_CMD_INIT_DATA, "手工初始化数据");
    menu.AppendMenu(MF_SEPARATOR, 0, (LPCSTR)NULL);
    menu.AppendMenu(MF_STRING, TRAY_CMD_SYSTEM_SETTINGS, "系统设置...");
    ::SetMenuDefaultItem(menu.m_hMenu, TRAY_CMD_CONNECT_ALL, FALSE);
}

// TRUE means that the id is one of the fixed commands, even if there was no link or page to carry
// it out. FALSE lets RunTrayMenuChoice go on looking.
BOOL CCommMainMsg::RunTrayCommand(UINT nID)
{
    CCommDataManager* pManager = GetCommDataManager();
    CCommConnection* pLink = pManager->GetConnection(SERVER_KIND_QUOTE);
    CKqChildFrame* pFrame = GetActiveChildFrame(this);
    switch (nID)
    {
    case TRAY_CMD_CONNECT_ALL:
        // The timer is off while the settings dialog and the connection attempt run, and it is
        // switched on again even when the dialog returns 0 and no attempt is made.
        pManager->EnableConnectionTimer(FALSE, SERVER_KIND_QUOTE, FALSE);
        if (pLink != NULL && pLink->SetCommOptions(PIM_OPTION_SETTINGS_DIALOG, m_hWnd) != 0)
            pManager->ConnectServer(SERVER_KIND_QUOTE, TRUE, 0, NULL, 0);
        pManager->EnableConnectionTimer(TRUE, SERVER_KIND_QUOTE, FALSE);
        return TRUE;
    case TRAY_CMD_DISCONNECT_ALL:
        // Unlike connecting, this leaves the timer off afterwards.
        pManager->EnableConnectionTimer(FALSE, SERVER_KIND_QUOTE, FALSE);
        if (pFrame != NULL)
            pFrame->DisconnectAll();
        return TRUE;
    case TRAY_CMD_COMM_SETTINGS:
        if (pLink != NULL)
            pLink->SetCommOptions(PIM_OPTION_SETTINGS_DIALOG, m_hWnd);
        // Runs whatever the dialog returned, and also when there is no link.
        ReloadCommSettings();
        return TRUE;
    case TRAY_CMD_COMM_STATUS:
        if (pLink == NULL || !pLink->HasHandle())
        {
            ::MessageBoxA(m_hWnd, "与服务器的连接已断开", "提示", MB_OK | MB_ICONWARNING);
            return TRUE;
        }
        ::MessageBoxA(m_hWnd, pManager->GetConnectionStatusText(), "通讯状态", MB_OK | MB_ICONINFORMATION);
        return TRUE;
    case TRAY_CMD_INIT_DATA:
        // With a zero high word in wParam and no control handle, the page sees this as a menu
        // choice.
        if (pFrame != NULL)
            pFrame->SendMessage(WM_COMMAND, TRAY_INIT_DATA_COMMAND, 0);
        return TRUE;
    case TRAY_CMD_SYSTEM_SETTINGS:
        if (pFrame != NULL)
            pFrame->ShowSystemSettings(TRAY_SETTINGS_PAGE);
        return TRUE;
    default:
        return FALSE;
    }
}

CString GetReceivedFilesFolder()
{
    // The result of creating the folder is not checked, since the call also fails when the folder
    // exists. A folder that is really absent shows later, when the file cannot be created.
    const CString strFolder = GetAppDir() + "LMEDATA\\";
    ::CreateDirectoryA(strFolder, NULL);
    return strFolder;
}

BOOL SaveReceivedCommFile(const char* pNameField, const BYTE* pData, long lLength, long lAvailable)
{
    if (pNameField == NULL || lLength <= 0 || lLength > lAvailable || pData == NULL)
        return FALSE;
    // The scan stops at the field's size, so a name without a terminator gives exactly that size
    // and is refused below.
    const size_t nName = strnlen(pNameField, RECEIVED_FILE_NAME_SIZE);
    if (nName == 0 || nName >= RECEIVED_FILE_NAME_SIZE)
        return FALSE;   // no terminator inside the field
    const CString strName(pNameField, (int)nName);
    // The name is appended to the folder as it stands. Two dots in a row are refused anywhere in
    // it, so "a..txt" fails too.
    if (!IsPlainDownloadFileName(strName) || strName.Find("..") >= 0)
        return FALSE;
    // CREATE_ALWAYS replaces an earlier file of the same name.
    HANDLE hFile = ::CreateFileA(GetReceivedFilesFolder() + strName, GENERIC_READ | GENERIC_WRITE,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    if (hFile == INVALID_HANDLE_VALUE)
        return FALSE;
    DWORD dwWritten = 0;
    const BOOL bDone = ::WriteFile(hFile, pData, (DWORD)lLength, &dwWritten, NULL) && dwWritten == (DWORD)lLength;
    ::CloseHandle(hFile);
    return bDone;
}

BOOL SaveReceivedFileAnswer(const BYTE* pPacket, long lBytes, CString& strName)
{
    strName.Empty();
    ReceivedFileAnswer answer;
    if (!ParseReceivedFileAnswer(pPacket, lBytes, answer))
        return FALSE;
    // The zeroed array supplies the terminator that SaveReceivedCommFile looks for, so the parsed
    // name must be shorter than the array.
    char field[RECEIVED_FILE_NAME_SIZE] = {};
    memcpy(field, (LPCSTR)answer.strName, answer.strName.GetLength());
    if (!SaveReceivedCommFile(field, answer.pData, answer.lLength, answer.lLength))
        return FALSE;
    // Set only once the file is written, so the caller's list of received names holds saved files
    // only.
    strName = answer.strName;
    return TRUE;
}
