// rerid.dll: records the chat client's calls and shows its windows: the
// registration window and the chat room (who entered which room).
#include <windows.h>
#include <stdio.h>
#include <string.h>
#include <string>

namespace {

// Appends one line to the file named by TORQU_RERID_RECORD. Without the variable, or when the file
// can't be opened, the call is dropped silently and the exports carry on. The file is opened and
// closed for each line, so no handle is kept between calls.
void Record(const std::string& strLine)
{
    char szRecord[MAX_PATH] = "";
    if (GetEnvironmentVariableA("TORQU_RERID_RECORD", szRecord, MAX_PATH) == 0 || szRecord[0] == '\0')
        return;
    HANDLE hFile = CreateFileA(szRecord, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL, OPEN_ALWAYS,
                               FILE_ATTRIBUTE_NORMAL, NULL);
    if (hFile == INVALID_HANDLE_VALUE)
        return;
    const std::string strText = strLine + "\r\n";
    DWORD dwWritten = 0;
    WriteFile(hFile, strText.data(), (DWORD)strText.size(), &dwWritten, NULL);
    CloseHandle(hFile);
}

// Keeps a null argument visible in the record as "(null)" and avoids building a std::string from a
// null pointer.
std::string Text(const char* psz)
{
    return psz != NULL ? psz : "(null)";
}

const char WINDOW_CLASS[] = "TorquChatWindow";
HINSTANCE g_hInstance = NULL;
// Null while the window doesn't exist; ShowChatWindow fills these through its reference parameter
// and ChatProc clears them.
HWND g_hRoom = NULL;
HWND g_hRegister = NULL;
// Set by VqAutoLoggin, emptied by VqUnRegister; empty means not logged in.
std::string g_strUser;

// Serves both windows, so WM_DESTROY compares the handle to find which global to clear. This also
// covers a window the user closes, and the next show then makes a new one.
LRESULT CALLBACK ChatProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_CLOSE)
    {
        DestroyWindow(hWnd);
        return 0;
    }
    if (message == WM_DESTROY)
    {
        if (hWnd == g_hRoom)
            g_hRoom = NULL;
        if (hWnd == g_hRegister)
            g_hRegister = NULL;
    }
    return DefWindowProcA(hWnd, message, wParam, lParam);
}

// A window of the client with one line of text; shown again when it exists.
HWND ShowChatWindow(HWND& hWnd, int nLeft, const std::string& strTitle, const std::string& strText)
{
    if (hWnd == NULL || !IsWindow(hWnd))
    {
        WNDCLASSA wc = {};
        wc.lpfnWndProc = ChatProc;
        wc.hInstance = g_hInstance;
        wc.lpszClassName = WINDOW_CLASS;
        wc.hCursor = LoadCursor(NULL, IDC_ARROW);
        wc.hbrBackground = (HBRUSH)(COLOR_BTNFACE + 1);
        // Runs for each new window; once the class exists a repeat merely fails, which is why the
        // result isn't tested.
        RegisterClassA(&wc);
        hWnd = CreateWindowExA(WS_EX_TOOLWINDOW, WINDOW_CLASS, strTitle.c_str(), WS_POPUP | WS_CAPTION | WS_SYSMENU,
                               nLeft, 120, 360, 160, NULL, NULL, g_hInstance, NULL);
        if (hWnd == NULL)
            return NULL;
        // The control id 1, passed in the menu argument, is how SetDlgItemTextA below finds the
        // text line.
        CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE | SS_LEFT, 16, 24, 320, 60, hWnd, (HMENU)1,
                        g_hInstance, NULL);
    }
    // Set on every call, because a window that is reused still carries the title and text of the
    // previous room.
    SetWindowTextA(hWnd, strTitle.c_str());
    SetDlgItemTextA(hWnd, 1, strText.c_str());
    ShowWindow(hWnd, SW_SHOW);
    SetForegroundWindow(hWnd);
    return hWnd;
}

// hWnd refers to one of the globals. DestroyWindow runs ChatProc before it returns, so the global
// is normally null already; the assignment covers a handle whose window was gone.
void CloseChatWindow(HWND& hWnd)
{
    if (hWnd != NULL && IsWindow(hWnd))
        DestroyWindow(hWnd);
    hWnd = NULL;
}

} // namespace

BOOL WINAPI DllMain(HINSTANCE hInstance, DWORD dwReason, LPVOID)
{
    // The window class and the windows are created with this instance, so it is stored before any
    // export can run.
    if (dwReason == DLL_PROCESS_ATTACH)
        g_hInstance = hInstance;
    return TRUE;
}

extern "C" int __cdecl VqRegisterDialog()
{
    Record("VqRegisterDialog");
    ShowChatWindow(g_hRegister, 500, "聊天精灵 - 注册", "请先注册聊天精灵的用户,再进入聊天室。");
    return 1;
}

// Passwords are recorded by their length alone: user "abc" with a six-character password and proxy
// kind 0 starts the line "VqAutoLoggin|abc|6|0|". No login is checked; the name is kept for the
// room text and 1 is returned.
extern "C" int __cdecl VqAutoLoggin(char* pszUser, char* pszPassword, int nProxyKind, char* pszProxyAddress,
                                    char* pszProxyPort, char* pszProxyUser, char* pszProxyPassword)
{
    char szLine[64];
    sprintf(szLine, "|%u|%d|", pszPassword != NULL ? (unsigned)strlen(pszPassword) : 0u, nProxyKind);
    Record("VqAutoLoggin|" + Text(pszUser) + szLine + Text(pszProxyAddress) + "|" + Text(pszProxyPort) + "|" +
           Text(pszProxyUser) + "|" + std::to_string(pszProxyPassword != NULL ? strlen(pszProxyPassword) : 0));
    g_strUser = pszUser != NULL ? pszUser : "";
    return 1;
}

// Closes both windows and forgets the user, so a later VqChannalRoom shows the not-logged-in text.
extern "C" int __cdecl VqUnRegister()
{
    Record("VqUnRegister");
    CloseChatWindow(g_hRoom);
    CloseChatWindow(g_hRegister);
    g_strUser.clear();
    return 1;
}

// The window opens with or without a user; only the text differs. Another room number reuses the
// same window.
extern "C" int __cdecl VqChannalRoom(int nRoom)
{
    Record("VqChannalRoom|" + std::to_string(nRoom));
    const std::string strRoom = "聊天室" + std::to_string(nRoom);
    const std::string strText =
        g_strUser.empty() ? "尚未登录,不能进入" + strRoom + "。" : g_strUser + " 进入了" + strRoom + "。";
    ShowChatWindow(g_hRoom, 120, "聊天精灵 - " + strRoom, strText);
    return 1;
}
