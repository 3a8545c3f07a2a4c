#include "market/LinkReceiver.h"
#include "base/CommEventRecord.h"
#include "base/RegisteredMessages.h"
#include "market/AnswerPacket.h"
#include <map>

namespace
{
const char RECEIVER_CLASS[] = "TorquLinkReceiver";

struct Receivers
{
    CRITICAL_SECTION lock;
    std::map<HWND, HWND> byTarget;   // program window -> receiver
    std::map<HWND, HWND> byReceiver; // receiver -> program window
    Receivers() { InitializeCriticalSection(&lock); }
};

Receivers& TheReceivers()
{
    static Receivers* s_pReceivers = new Receivers;
    return *s_pReceivers;
}

struct ReceiverStart
{
    HWND hTarget;
    HANDLE hMade;
    HWND hReceiver;
};
} // namespace

HWND CLinkReceiver::ReceiverFor(HWND hTarget)
{
    if (hTarget == NULL)
        return NULL;
    Receivers& receivers = TheReceivers();
    EnterCriticalSection(&receivers.lock);
    std::map<HWND, HWND>::const_iterator it = receivers.byTarget.find(hTarget);
    HWND hReceiver = it != receivers.byTarget.end() && ::IsWindow(it->second) ? it->second : NULL;
    if (hReceiver == NULL)
    {
        ReceiverStart start = { hTarget, ::CreateEventA(NULL, TRUE, FALSE, NULL), NULL };
        HANDLE hThread = start.hMade != NULL ? ::CreateThread(NULL, 0, ThreadProc, &start, 0, NULL) : NULL;
        if (hThread != NULL)
        {
            HANDLE handles[2] = { start.hMade, hThread };
            ::WaitForMultipleObjects(2, handles, FALSE, INFINITE);
            ::CloseHandle(hThread);
        }
        if (start.hMade != NULL)
            ::CloseHandle(start.hMade);
        hReceiver = start.hReceiver;
        if (hReceiver != NULL)
        {
            receivers.byTarget[hTarget] = hReceiver;
            receivers.byReceiver[hReceiver] = hTarget;
        }
    }
    LeaveCriticalSection(&receivers.lock);
    return hReceiver != NULL ? hReceiver : hTarget;
}

HWND CLinkReceiver::TargetOf(HWND hWnd)
{
    Receivers& receivers = TheReceivers();
    EnterCriticalSection(&receivers.lock);
    std::map<HWND, HWND>::const_iterator it = receivers.byReceiver.find(hWnd);
    HWND hTarget = it != receivers.byReceiver.end() ? it->second : hWnd;
    LeaveCriticalSection(&receivers.lock);
    return hTarget;
}

DWORD WINAPI CLinkReceiver::ThreadProc(LPVOID pParam)
{
    ReceiverStart* pStart = static_cast<ReceiverStart*>(pParam);
    HINSTANCE hInstance = ::GetModuleHandleA(NULL);
    WNDCLASSA wc = {};
    if (!::GetClassInfoA(hInstance, RECEIVER_CLASS, &wc))
    {
        wc.lpfnWndProc = WindowProc;
        wc.hInstance = hInstance;
        wc.lpszClassName = RECEIVER_CLASS;
        ::RegisterClassA(&wc);
    }
    HWND hReceiver = ::CreateWindowExA(0, RECEIVER_CLASS, "", 0, 0, 0, 0, 0, HWND_MESSAGE, NULL, hInstance, NULL);
    if (hReceiver != NULL)
        ::SetWindowLongPtrA(hReceiver, GWLP_USERDATA, (LONG_PTR)pStart->hTarget);
    pStart->hReceiver = hReceiver;
    ::SetEvent(pStart->hMade);   // pStart is gone from here on
    if (hReceiver == NULL)
        return 0;
    MSG msg;
    while (::GetMessageA(&msg, NULL, 0, 0) > 0)
        ::DispatchMessageA(&msg);
    return 0;
}

LRESULT CALLBACK CLinkReceiver::WindowProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    // The library's notification is a registered message: every one is
    // handed on; only "PIM Comm Data" carries a record to look into.
    if (nMsg < 0xC000)
        return ::DefWindowProcA(hWnd, nMsg, wParam, lParam);
    HWND hTarget = (HWND)::GetWindowLongPtrA(hWnd, GWLP_USERDATA);
    CommEventRecord* pRecord = nMsg == g_nMsgCommData ? reinterpret_cast<CommEventRecord*>(lParam) : NULL;
    if (pRecord != NULL)
        InflateAhead(*pRecord);
    LRESULT lResult = ::SendMessageA(hTarget, nMsg, wParam, lParam);
    if (pRecord != NULL && pRecord->pPacket != NULL)
        ForgetInflatedAhead(pRecord->pPacket);
    return lResult;
}
