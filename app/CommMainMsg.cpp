#include "app/CommMainMsg.h"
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

namespace {
enum { TRAY_INIT_DATA_COMMAND = 29894, TRAY_SETTINGS_PAGE = 130 };
} // namespace

CCommMainMsg::CCommMainMsg() {}

void CCommMainMsg::BuildTrayMenu(CMenu& menu)
{
    menu.CreatePopupMenu();
    CMenu status;
    status.CreatePopupMenu();
    GetCommDataManager()->BuildConnectionMenu(&status, FALSE);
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

BOOL CCommMainMsg::RunTrayCommand(UINT nID)
{
    CCommDataManager* pManager = GetCommDataManager();
    CCommConnection* pLink = pManager->GetConnection(SERVER_KIND_QUOTE);
    CKqChildFrame* pFrame = GetActiveChildFrame(this);
    switch (nID)
    {
    case TRAY_CMD_CONNECT_ALL:
        pManager->EnableConnectionTimer(FALSE, SERVER_KIND_QUOTE, FALSE);
        if (pLink != NULL && pLink->SetCommOptions(PIM_OPTION_SETTINGS_DIALOG, m_hWnd) != 0)
            pManager->ConnectServer(SERVER_KIND_QUOTE, TRUE, 0, NULL, 0);
        pManager->EnableConnectionTimer(TRUE, SERVER_KIND_QUOTE, FALSE);
        return TRUE;
    case TRAY_CMD_DISCONNECT_ALL:
        pManager->EnableConnectionTimer(FALSE, SERVER_KIND_QUOTE, FALSE);
        if (pFrame != NULL)
            pFrame->DisconnectAll();
        return TRUE;
    case TRAY_CMD_COMM_SETTINGS:
        if (pLink != NULL)
            pLink->SetCommOptions(PIM_OPTION_SETTINGS_DIALOG, m_hWnd);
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
    const CString strFolder = GetAppDir() + "LMEDATA\\";
    ::CreateDirectoryA(strFolder, NULL);
    return strFolder;
}

BOOL SaveReceivedCommFile(const char* pNameField, const BYTE* pData, long lLength, long lAvailable)
{
    if (pNameField == NULL || lLength <= 0 || lLength > lAvailable || pData == NULL)
        return FALSE;
    const size_t nName = strnlen(pNameField, RECEIVED_FILE_NAME_SIZE);
    if (nName == 0 || nName >= RECEIVED_FILE_NAME_SIZE)
        return FALSE;   // no terminator inside the field
    const CString strName(pNameField, (int)nName);
    if (!IsPlainDownloadFileName(strName) || strName.Find("..") >= 0)
        return FALSE;
    HANDLE hFile = ::CreateFileA(GetReceivedFilesFolder() + strName, GENERIC_READ | GENERIC_WRITE,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    if (hFile == INVALID_HANDLE_VALUE)
        return FALSE;
    DWORD dwWritten = 0;
    const BOOL bDone = ::WriteFile(hFile, pData, (DWORD)lLength, &dwWritten, NULL) && dwWritten == (DWORD)lLength;
    ::CloseHandle(hFile);
    return bDone;
}
