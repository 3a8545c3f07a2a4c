// Keeps the test display's desktop process alive for a whole test run.
//
// Wine starts its desktop process (explorer.exe) when the first window of a
// display is made and ends it after the last one has gone. Started from a
// test, that process inherits the test's output pipes and holds them open
// for as long as any other test has a window, so ctest waits for that test
// until the end of the run. tools/test starts this program, detached from
// every pipe, before the tests: its one hidden window starts the desktop
// process early and keeps it until the run ends (wineserver -k). Once the
// window exists, and with it the desktop process, it writes the file its
// command line names (DesktopKeeper.ready beside itself without one); the
// tests start only then. A test group on a desktop of its own (tools/wine-emu)
// starts one for its own display and server, with a file of its own.
#include <windows.h>
#include <string.h>

int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE, LPSTR pszCmdLine, int)
{
    // Never shown: it takes no focus and draws nothing.
    if (CreateWindowExA(WS_EX_TOOLWINDOW, "STATIC", "DesktopKeeper", WS_POPUP, 0, 0, 1, 1, NULL, NULL, hInstance,
                        NULL) == NULL)
        return 1;
    char szPath[MAX_PATH + 32] = "";
    if (pszCmdLine != NULL && pszCmdLine[0] != '\0')
    {
        lstrcpynA(szPath, pszCmdLine, MAX_PATH);
    }
    else
    {
        DWORD nLength = GetModuleFileNameA(NULL, szPath, MAX_PATH);
        char* pSlash = strrchr(szPath, '\\');
        if (nLength == 0 || nLength >= MAX_PATH || pSlash == NULL)
            return 1;
        strcpy(pSlash + 1, "DesktopKeeper.ready");
    }
    HANDLE hReady = CreateFileA(szPath, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    if (hReady != INVALID_HANDLE_VALUE)
        CloseHandle(hReady);
    MSG msg;
    while (GetMessageA(&msg, NULL, 0, 0) > 0)
        DispatchMessageA(&msg);
    return 0;
}
