#include "market/LinkReceiver.h"
#include "base/CommEventRecord.h"
#include "base/RegisteredMessages.h"
#include "market/AnswerPacket.h"
#include "market/PushCoalescer.h"
#include <map>
#include <vector>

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

// The pushes that may wait for the program's window, in bytes: past this
// the link that sends another waits until they are taken.
const size_t MOST_WAITING_BYTES = 8u << 20;
// The least time between two deliveries of pushes to the window.
const DWORD PUSH_DELIVERY_GAP_MS = 40;

// What waits for the program's window. The receiving thread takes the
// events; the pushes are handed on by the delivering thread, or by the
// receiving thread itself ahead of another event: whichever holds the
// delivery (bDelivering) hands on the pushes it took, so they reach the
// window in their order.
struct Delivery
{
    HWND hTarget = NULL;
    CRITICAL_SECTION lock;
    HANDLE hWork = NULL;       // pushes wait, or the delivery came free
    HANDLE hFree = NULL;       // the delivery came free, or pushes were taken
    // Under the lock.
    CPushCoalescer pushes;
    bool bDelivering = false;
    // The receiving thread's own: how deep it is in handing on an event.
    int nDepth = 0;

    Delivery() { InitializeCriticalSection(&lock); }
};

bool StartDelivery(Delivery& delivery, LPTHREAD_START_ROUTINE pfnProc)
{
    delivery.hWork = ::CreateEventA(NULL, FALSE, FALSE, NULL);
    delivery.hFree = ::CreateEventA(NULL, FALSE, FALSE, NULL);
    if (delivery.hWork == NULL || delivery.hFree == NULL)
        return false;
    HANDLE hThread = ::CreateThread(NULL, 0, pfnProc, &delivery, 0, NULL);
    if (hThread == NULL)
        return false;
    ::CloseHandle(hThread);
    return true;
}

// Waits for the event while answering what other threads send to this
// one (the window's thread may ask the receiver while it waits for it).
void WaitAnswering(HANDLE hEvent)
{
    while (::MsgWaitForMultipleObjects(1, &hEvent, FALSE, INFINITE, QS_SENDMESSAGE) == WAIT_OBJECT_0 + 1)
    {
        MSG msg;
        ::PeekMessageA(&msg, NULL, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    }
}

void Deliver(HWND hTarget, std::vector<CPushCoalescer::Packet>& packets)
{
    for (CPushCoalescer::Packet& packet : packets)
        ::SendMessageA(hTarget, packet.nMessage, packet.wParam, (LPARAM)&packet.event);
    packets.clear();
}

// Takes a plain push to wait for the window; false when the event is none.
bool TakePush(Delivery& delivery, UINT nMessage, WPARAM wParam, const CommEventRecord& record)
{
    EnterCriticalSection(&delivery.lock);
    const bool bFirst = delivery.pushes.IsEmpty() != FALSE;
    const bool bTaken = delivery.pushes.Add(nMessage, wParam, record) != FALSE;
    bool bFull = delivery.pushes.WaitingBytes() > MOST_WAITING_BYTES;
    LeaveCriticalSection(&delivery.lock);
    if (!bTaken)
        return false;
    // The delivering thread takes whatever waits each time it comes back:
    // only the first push of a batch wakes it.
    if (bFirst)
        ::SetEvent(delivery.hWork);
    // Within a hand-on of its own the receiving thread holds the delivery:
    // what waits is taken when that ends.
    while (bFull && delivery.nDepth == 0)
    {
        WaitAnswering(delivery.hFree);
        EnterCriticalSection(&delivery.lock);
        bFull = delivery.pushes.WaitingBytes() > MOST_WAITING_BYTES;
        LeaveCriticalSection(&delivery.lock);
    }
    return true;
}

// Hands an event on after every push that came before it.
LRESULT HandOn(Delivery& delivery, UINT nMessage, WPARAM wParam, LPARAM lParam)
{
    std::vector<CPushCoalescer::Packet> packets;
    if (delivery.nDepth == 0)
    {
        for (;;)
        {
            EnterCriticalSection(&delivery.lock);
            const bool bTaken = !delivery.bDelivering;
            if (bTaken)
            {
                delivery.bDelivering = true;
                delivery.pushes.Take(packets);
            }
            LeaveCriticalSection(&delivery.lock);
            if (bTaken)
                break;
            WaitAnswering(delivery.hFree);
        }
    }
    delivery.nDepth++;
    Deliver(delivery.hTarget, packets);
    const LRESULT lResult = ::SendMessageA(delivery.hTarget, nMessage, wParam, lParam);
    delivery.nDepth--;
    if (delivery.nDepth == 0)
    {
        EnterCriticalSection(&delivery.lock);
        delivery.bDelivering = false;
        LeaveCriticalSection(&delivery.lock);
        ::SetEvent(delivery.hWork);
        ::SetEvent(delivery.hFree);
    }
    return lResult;
}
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
    // The receiver and its delivering thread live as long as the program.
    Delivery* pDelivery = new Delivery;
    pDelivery->hTarget = pStart->hTarget;
    HWND hReceiver = StartDelivery(*pDelivery, DeliveryProc)
                         ? ::CreateWindowExA(0, RECEIVER_CLASS, "", 0, 0, 0, 0, 0, HWND_MESSAGE, NULL, hInstance, NULL)
                         : NULL;
    if (hReceiver != NULL)
        ::SetWindowLongPtrA(hReceiver, GWLP_USERDATA, (LONG_PTR)pDelivery);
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
    Delivery* pDelivery = (Delivery*)::GetWindowLongPtrA(hWnd, GWLP_USERDATA);
    if (pDelivery == NULL)
        return 0;
    CommEventRecord* pRecord = nMsg == g_nMsgCommData ? reinterpret_cast<CommEventRecord*>(lParam) : NULL;
    if (pRecord != NULL && TakePush(*pDelivery, nMsg, wParam, *pRecord))
        return 0;
    // The idle work of a thread that waits for a link to end (the window's
    // own, as a rule) has no order to keep and goes on at once.
    if (pRecord != NULL && pRecord->lEvent == COMM_EVENT_IDLE_PUMP)
        return ::SendMessageA(pDelivery->hTarget, nMsg, wParam, lParam);
    if (pRecord != NULL)
        InflateAhead(*pRecord);
    LRESULT lResult = HandOn(*pDelivery, nMsg, wParam, lParam);
    if (pRecord != NULL && pRecord->pPacket != NULL)
        ForgetInflatedAhead(pRecord->pPacket);
    return lResult;
}

DWORD WINAPI CLinkReceiver::DeliveryProc(LPVOID pParam)
{
    Delivery& delivery = *static_cast<Delivery*>(pParam);
    std::vector<CPushCoalescer::Packet> packets;
    for (;;)
    {
        ::WaitForSingleObject(delivery.hWork, INFINITE);
        for (;;)
        {
            EnterCriticalSection(&delivery.lock);
            const bool bTake = !delivery.bDelivering && !delivery.pushes.IsEmpty();
            if (bTake)
            {
                delivery.bDelivering = true;
                delivery.pushes.Take(packets);
            }
            LeaveCriticalSection(&delivery.lock);
            if (!bTake)
                break;
            ::SetEvent(delivery.hFree);   // room for more pushes
            const DWORD dwStart = ::GetTickCount();
            Deliver(delivery.hTarget, packets);
            EnterCriticalSection(&delivery.lock);
            delivery.bDelivering = false;
            LeaveCriticalSection(&delivery.lock);
            ::SetEvent(delivery.hFree);
            // The window takes pushes at most once a gap: what comes
            // meanwhile waits merged (an event takes it along at once).
            const DWORD dwSince = ::GetTickCount() - dwStart;
            if (dwSince < PUSH_DELIVERY_GAP_MS)
                ::Sleep(PUSH_DELIVERY_GAP_MS - dwSince);
        }
    }
}
