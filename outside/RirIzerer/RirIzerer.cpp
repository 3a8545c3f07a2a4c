// RirIzerer.dll stand-in: a container window that records what the program
// sends it and answers the index question (see CMakeLists.txt).
#include <windows.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <string>

namespace {

const char CLASS_NAME[] = "RirIzererStandIn";
const UINT WM_SEND_TO_PARENT = WM_APP + 1;
const UINT WM_ANSWER_INDEX = WM_APP + 2;
const UINT WM_SEND_TO_TARGET = WM_APP + 3;
const UINT WM_SET_TARGET = WM_APP + 4;
const int CODE_INDEX = 54;

// The window a test's records go to with WM_SEND_TO_TARGET.
HWND g_hTarget = NULL;

HINSTANCE g_hInstance = NULL;

UINT ZerrFoxMessage()
{
    static const UINT s_nMessage = RegisterWindowMessageA("ZERRFOX");
    return s_nMessage;
}

void Record(const std::string& strLine)
{
    char szRecord[MAX_PATH] = "";
    if (GetEnvironmentVariableA("TORQU_RIRIZERER_RECORD", szRecord, MAX_PATH) == 0 || szRecord[0] == '\0')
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

// The index value to answer; false when the container is to stay silent.
bool IndexValue(double* pValue)
{
    char szValue[64] = "";
    if (GetEnvironmentVariableA("TORQU_RIRIZERER_INDEX", szValue, sizeof(szValue)) == 0 || szValue[0] == '\0')
    {
        *pValue = 85.5;
        return true;
    }
    if (strcmp(szValue, "none") == 0)
        return false;
    *pValue = atof(szValue);
    return true;
}

// The first shown, enabled top-level window of this thread other than the
// container: the window that asked, when another program is in front.
BOOL CALLBACK FindAsker(HWND hWnd, LPARAM lParam)
{
    HWND* pFound = (HWND*)lParam;
    if (hWnd == pFound[1] || !IsWindowVisible(hWnd) || !IsWindowEnabled(hWnd))
        return TRUE;
    pFound[0] = hWnd;
    return FALSE;
}

// Looks for the asking window again while it is not yet shown (a modal
// window shows itself once its loop is idle): every 50 ms, for 10 s.
const UINT_PTR TIMER_ANSWER_AGAIN = 1;
const int ANSWER_TRIES = 200;
int g_nAnswerTries = 0;

void AnswerIndex(HWND hWnd)
{
    double dValue = 0;
    if (!IndexValue(&dValue))
        return;
    // The active window asked; while this program is not in front it has
    // none (or one not in use, hidden or disabled), and the window in use is
    // the thread's first shown, enabled one.
    HWND hTarget = GetActiveWindow();
    if (hTarget == NULL || hTarget == hWnd || !IsWindowVisible(hTarget) || !IsWindowEnabled(hTarget))
    {
        HWND found[2] = {NULL, hWnd};
        EnumThreadWindows(GetCurrentThreadId(), FindAsker, (LPARAM)found);
        hTarget = found[0];
    }
    if (hTarget == NULL)
        hTarget = GetParent(hWnd);
    if (hTarget == NULL)
    {
        if (++g_nAnswerTries < ANSWER_TRIES)
            SetTimer(hWnd, TIMER_ANSWER_AGAIN, 50, NULL);
        return;
    }
    g_nAnswerTries = 0;
    char szClass[64] = "", szCaption[64] = "";
    GetClassNameA(hTarget, szClass, sizeof(szClass));
    GetWindowTextA(hTarget, szCaption, sizeof(szCaption));
    Record(std::string("answer to ") + szClass + " \"" + szCaption + "\"");
    BYTE record[16] = {};
    const int nCode = CODE_INDEX;
    memcpy(record, &nCode, 4);
    memcpy(record + 8, &dValue, 8);
    SendMessageA(hTarget, ZerrFoxMessage(), sizeof(record), (LPARAM)record);
}

std::string Field(const BYTE* p, int nWidth)
{
    std::string strText((const char*)p, nWidth);
    return strText.substr(0, strText.find('\0'));
}

// A server list (codes 33 and 49) as lines: "list T P in-use", then
// "trading name address port flag" and "proxy list name address port type
// user password-length" (the password itself is never written down).
void RecordServerList(const BYTE* p, int nLength)
{
    if (nLength < 16)
        return;
    int nTrading = 0;
    memcpy(&nTrading, p + 8, 4);
    if (nTrading < 0 || 16 + 261LL * nTrading + 8 > nLength)
        return;
    const BYTE* pProxies = p + 16 + 261 * nTrading;
    int nProxies = 0, nInUse = 0;
    memcpy(&nProxies, pProxies, 4);
    memcpy(&nInUse, pProxies + 4, 4);
    if (nProxies < 0 || (pProxies - p) + 8 + 390LL * nProxies > nLength)
        return;
    Record("list " + std::to_string(nTrading) + " " + std::to_string(nProxies) + " " + std::to_string(nInUse));
    for (int i = 0; i < nTrading; i++)
    {
        const BYTE* e = p + 16 + 261 * i;
        int nPort = 0;
        memcpy(&nPort, e + 256, 4);
        Record("trading " + Field(e, 128) + " " + Field(e + 128, 128) + " " + std::to_string(nPort) + " " +
               std::to_string(e[260]));
    }
    for (int i = 0; i < nProxies; i++)
    {
        const BYTE* e = pProxies + 8 + 390 * i;
        int nPort = 0;
        memcpy(&nPort, e + 257, 4);
        Record("proxy " + std::to_string(e[389]) + " " + Field(e, 128) + " " + Field(e + 129, 128) + " " +
               std::to_string(nPort) + " " + std::to_string(e[128]) + " " + Field(e + 261, 64) + " " +
               std::to_string(Field(e + 325, 64).size()));
    }
}

LRESULT CALLBACK ContainerProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == ZerrFoxMessage() && message != 0)
    {
        if (lParam == 0 || wParam < 8)
        {
            Record("short " + std::to_string((unsigned long long)wParam));
            return 0;
        }
        int nKind = 0, nCount = 0;
        memcpy(&nKind, (const void*)lParam, 4);
        memcpy(&nCount, (const BYTE*)lParam + 4, 4);
        Record("ZERRFOX " + std::to_string(nKind) + " " + std::to_string(nCount) + " " +
               std::to_string((unsigned long long)wParam));
        if (nKind == 33 || nKind == 49)
            RecordServerList((const BYTE*)lParam, (int)wParam);
        // The answer follows once the sender's call has returned.
        if (nKind == CODE_INDEX)
            PostMessageA(hWnd, WM_ANSWER_INDEX, 0, 0);
        return 0;
    }
    switch (message)
    {
    case WM_ANSWER_INDEX:
        g_nAnswerTries = 0;
        AnswerIndex(hWnd);
        return 0;
    case WM_TIMER:
        if (wParam == TIMER_ANSWER_AGAIN)
        {
            KillTimer(hWnd, TIMER_ANSWER_AGAIN);
            AnswerIndex(hWnd);
        }
        return 0;
    case WM_CHAR:
        // A key typed into the container (the tests' oracle of Enter).
        Record("char " + std::to_string((unsigned long long)wParam));
        return 0;
    case WM_SET_TARGET:
        g_hTarget = (HWND)wParam;
        return 0;
    case WM_SEND_TO_TARGET:
        if (g_hTarget != NULL && lParam != 0)
            return SendMessageA(g_hTarget, ZerrFoxMessage(), wParam, lParam);
        return 0;
    case WM_SEND_TO_PARENT:
        if (GetParent(hWnd) != NULL && lParam != 0)
            return SendMessageA(GetParent(hWnd), ZerrFoxMessage(), wParam, lParam);
        return 0;
    case WM_PAINT:
    {
        PAINTSTRUCT paint;
        HDC hDC = BeginPaint(hWnd, &paint);
        RECT rect;
        GetClientRect(hWnd, &rect);
        FillRect(hDC, &rect, (HBRUSH)GetStockObject(WHITE_BRUSH));
        SetBkMode(hDC, TRANSPARENT);
        // "业务容器(模拟)" in GBK.
        static const char s_szText[] = "\xD2\xB5\xCE\xF1\xC8\xDD\xC6\xF7(\xC4\xA3\xC4\xE2)";
        DrawTextA(hDC, s_szText, -1, &rect, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        EndPaint(hWnd, &paint);
        return 0;
    }
    default:
        return DefWindowProcA(hWnd, message, wParam, lParam);
    }
}

bool RegisterContainerClass()
{
    WNDCLASSA wc = {};
    if (GetClassInfoA(g_hInstance, CLASS_NAME, &wc))
        return true;
    wc.lpfnWndProc = ContainerProc;
    wc.hInstance = g_hInstance;
    wc.hCursor = LoadCursor(NULL, IDC_ARROW);
    wc.lpszClassName = CLASS_NAME;
    return RegisterClassA(&wc) != 0;
}

} // namespace

BOOL WINAPI DllMain(HINSTANCE hInstance, DWORD dwReason, LPVOID)
{
    if (dwReason == DLL_PROCESS_ATTACH)
        g_hInstance = hInstance;
    return TRUE;
}

extern "C" HWND WINAPI DLLRirIzerer(HWND hParent)
{
    if (!RegisterContainerClass())
        return NULL;
    const DWORD dwStyle = hParent != NULL ? WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS : WS_POPUP;
    HWND hWnd = CreateWindowExA(0, CLASS_NAME, "", dwStyle, 0, 0, 100, 100, hParent, NULL, g_hInstance, NULL);
    Record("create " + std::string(hParent != NULL ? "child" : "top"));
    return hWnd;
}

extern "C" BYTE WINAPI Login(int nValue)
{
    Record("login " + std::to_string(nValue));
    return 1;
}

extern "C" BYTE WINAPI LoginEx(int nValue, BYTE* pBuffer)
{
    Record("loginex " + std::to_string(nValue));
    if (pBuffer != NULL)
    {
        // 64 characters at bytes 14..77.
        char szText[65] = "";
        snprintf(szText, sizeof(szText), "%-64s", "RIRIZERER-STAND-IN");
        memcpy(pBuffer + 14, szText, 64);
    }
    return 1;
}

extern "C" int WINAPI KillRirIzerer(int nValue)
{
    Record("kill " + std::to_string(nValue));
    return 1;
}
