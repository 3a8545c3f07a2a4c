// Reporter.exe: shows where the crash report of a program lies.
#include <windows.h>
#include <string>

namespace {

const char WINDOW_CLASS[] = "TorquReporter";

// The folder is the process's current directory, so whoever starts the program chooses it by the
// working directory it passes on.
std::string WorkingFolder()
{
    char szFolder[MAX_PATH] = "";
    GetCurrentDirectoryA(MAX_PATH, szFolder);
    return szFolder;
}

// Appends the command line and the folder to the record file the
// environment names.
void Record(const std::string& strFolder)
{
    char szRecord[MAX_PATH] = "";
    if (GetEnvironmentVariableA("TORQU_REPORTER_RECORD", szRecord, MAX_PATH) == 0 || szRecord[0] == '\0')
        return;
    // OPEN_ALWAYS makes the file on the first run, and append access puts later records after the
    // earlier ones.
    HANDLE hFile = CreateFileA(szRecord, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL, OPEN_ALWAYS,
                               FILE_ATTRIBUTE_NORMAL, NULL);
    if (hFile == INVALID_HANDLE_VALUE)
        return;
    const std::string strLine = std::string(GetCommandLineA()) + "\r\n" + strFolder + "\r\n";
    DWORD dwWritten = 0;
    WriteFile(hFile, strLine.data(), (DWORD)strLine.size(), &dwWritten, NULL);
    CloseHandle(hFile);
}

// Closing runs in a chain: the OK button destroys the window, WM_DESTROY posts the quit message,
// and that ends the loop in WinMain.
LRESULT CALLBACK ReporterProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message)
    {
    case WM_COMMAND:
        // Enter arrives here as IDOK too, through IsDialogMessageA. Escape arrives as IDCANCEL and
        // does nothing.
        if (LOWORD(wParam) == IDOK)
            DestroyWindow(hWnd);
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcA(hWnd, message, wParam, lParam);
    }
}

} // namespace

int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE, LPSTR, int nShow)
{
    const std::string strFolder = WorkingFolder();
    // Recorded before any window exists, so the record is there even when the window cannot be
    // made.
    Record(strFolder);
    WNDCLASSA wc = {};
    wc.lpfnWndProc = ReporterProc;
    wc.hInstance = hInstance;
    wc.hCursor = LoadCursor(NULL, IDC_ARROW);
    // A system colour serves as a class brush when given as its index plus one.
    wc.hbrBackground = (HBRUSH)(COLOR_BTNFACE + 1);
    wc.lpszClassName = WINDOW_CLASS;
    RegisterClassA(&wc);
    HWND hWnd = CreateWindowExA(0, WINDOW_CLASS, "错误报告", WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU, CW_USEDEFAULT,
                                CW_USEDEFAULT, 520, 200, NULL, NULL, hInstance, NULL);
    if (hWnd == NULL)
        return 1;
    // The two paths are put together from the folder's name; whether the files exist is not
    // checked.
    const std::string strText = "程序发生了错误，错误报告已写入：\r\n" + strFolder + "\\ERRORLOG.TXT\r\n" +
                                strFolder + "\\CRASH.DMP";
    HWND hText = CreateWindowExA(0, "STATIC", strText.c_str(), WS_CHILD | WS_VISIBLE, 12, 12, 490, 80, hWnd,
                                 (HMENU)1001, hInstance, NULL);
    HWND hOk = CreateWindowExA(0, "BUTTON", "确定", WS_CHILD | WS_VISIBLE | BS_DEFPUSHBUTTON, 210, 110, 90, 26, hWnd,
                               (HMENU)IDOK, hInstance, NULL);
    HFONT hFont = (HFONT)GetStockObject(DEFAULT_GUI_FONT);
    SendMessageA(hText, WM_SETFONT, (WPARAM)hFont, FALSE);
    SendMessageA(hOk, WM_SETFONT, (WPARAM)hFont, FALSE);
    ShowWindow(hWnd, nShow);
    MSG msg;
    // GetMessageA gives 0 for the quit message and -1 on an error; both end the loop.
    while (GetMessageA(&msg, NULL, 0, 0) > 0)
    {
        // A message handled here has already been dispatched if it needed to be, so it must not go
        // through the calls below again.
        if (IsDialogMessageA(hWnd, &msg))
            continue;
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return 0;
}
