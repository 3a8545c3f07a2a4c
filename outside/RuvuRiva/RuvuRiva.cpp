// The exports of RuvuRiva.dll (see market/RuvuRivaApi.h for their contract
// and WireProtocol.h for the wire).
#include "WireLink.h"
#include "CommSettingsDialog.h"
#include "WireProtocol.h"
#include "market/RuvuRivaApi.h"
#include <map>
#include <memory>
#include <string>

namespace
{
// Links by handle; the lock guards the map and the handle counter.
struct LinkTable
{
    CRITICAL_SECTION lock;
    std::map<long, std::shared_ptr<CWireLink>> links;
    // Counting starts above zero because PimConnect reads a handle of 0 in a block as no link.
    long lNextHandle = 0x1000;
    LinkTable() { InitializeCriticalSection(&lock); }
};
// Made when the DLL is loaded, before an export can run, so the exports use it without a null
// test.
LinkTable* g_pTable = NULL;
// Links start on several threads at once (the data tools' dialogs): the
// sockets are made ready and the settings path is kept under this lock, so
// no link connects before the sockets are ready.
CRITICAL_SECTION g_initLock;
bool g_bSocketsReady = false;
std::string g_strIniPath;
long g_lControlColors[2] = { 0, 0 };

// The caller gets a shared pointer of its own, so the link stays alive after the lock is left,
// even if another thread takes it out of the table meanwhile. An unknown handle gives an empty
// pointer.
std::shared_ptr<CWireLink> FindLink(long lHandle)
{
    std::shared_ptr<CWireLink> pLink;
    EnterCriticalSection(&g_pTable->lock);
    auto it = g_pTable->links.find(lHandle);
    if (it != g_pTable->links.end())
        pLink = it->second;
    LeaveCriticalSection(&g_pTable->lock);
    return pLink;
}

// Finding and erasing happen under one hold of the lock, so of two threads ending the same link
// only one receives it.
std::shared_ptr<CWireLink> TakeLink(long lHandle)
{
    std::shared_ptr<CWireLink> pLink;
    EnterCriticalSection(&g_pTable->lock);
    auto it = g_pTable->links.find(lHandle);
    if (it != g_pTable->links.end())
    {
        pLink = it->second;
        g_pTable->links.erase(it);
    }
    LeaveCriticalSection(&g_pTable->lock);
    return pLink;
}

// Windows gives the same number to every program that registers this text, so a receiver can
// register it too and compare.
UINT CommDataMessage()
{
    static UINT s_nMessage = RegisterWindowMessageA("PIM Comm Data");
    return s_nMessage;
}

// How long a disconnect waits for the link's worker to end.
const DWORD DISCONNECT_WAIT_MS = 3000;
} // namespace

BOOL WINAPI DllMain(HINSTANCE, DWORD dwReason, LPVOID)
{
    if (dwReason == DLL_PROCESS_ATTACH)
    {
        InitializeCriticalSection(&g_initLock);
        g_pTable = new LinkTable;
    }
    return TRUE;
}

extern "C" {

// May be called repeatedly: the sockets are started once, and a failed start is tried again at the
// next call. A NULL path keeps the one given earlier, which PimConnect relies on.
int WINAPI PimCommInit(LPCSTR lpszIniPath, ServerConfigBlock* /*pBlock*/)
{
    EnterCriticalSection(&g_initLock);
    if (!g_bSocketsReady)
    {
        WSADATA data;
        g_bSocketsReady = WSAStartup(MAKEWORD(2, 2), &data) == 0;
    }
    const bool bReady = g_bSocketsReady;
    if (bReady && lpszIniPath != NULL)
        g_strIniPath = lpszIniPath;
    LeaveCriticalSection(&g_initLock);
    if (!bReady)
    {
        SetWireLastError("网络初始化失败");
        return 0;
    }
    return 1;
}

// A result of 1 means that the link was started, not that the server has answered; PimIsConnect
// and PimGetConnectStatus tell how it stands.
int WINAPI PimConnect(ServerConfigBlock* pBlock)
{
    if (pBlock == NULL)
        return 0;
    if (PimCommInit(NULL, pBlock) == 0)
        return 0;
    long* pHandle = GetBlockHandleAddress(*pBlock);
    // A block that still names a link of ours replaces it.
    if (pHandle != NULL && *pHandle != 0)
    {
        // The old link is told to stop but not waited for, unlike in PimDisconnect. This comes
        // before the address check, so a block without an address still ends its old link.
        std::shared_ptr<CWireLink> pOld = TakeLink(*pHandle);
        if (pOld)
            pOld->RequestStop();
    }
    if (pBlock->szAddress[0] == '\0' || pBlock->wPort == 0)
    {
        SetWireLastError("服务器地址或端口没有设置");
        return 0;
    }
    EnterCriticalSection(&g_pTable->lock);
    long lHandle = g_pTable->lNextHandle++;
    if (g_pTable->lNextHandle <= 0)
        g_pTable->lNextHandle = 0x1000;
    std::shared_ptr<CWireLink> pLink = std::make_shared<CWireLink>(lHandle, *pBlock, CommDataMessage());
    // The link is in the table, and its handle in the block, before Start runs, so the handle can
    // be looked up from the worker's first moment.
    g_pTable->links[lHandle] = pLink;
    LeaveCriticalSection(&g_pTable->lock);
    if (pHandle != NULL)
        *pHandle = lHandle;
    if (!pLink->Start(&pLink))
    {
        TakeLink(lHandle);
        SetWireLastError("无法启动连接线程");
        return 0;
    }
    return 1;
}

int WINAPI PimIsConnect(long lHandle)
{
    std::shared_ptr<CWireLink> pLink = FindLink(lHandle);
    return pLink && pLink->GetStatus() == PIM_STATUS_CONNECTED ? 1 : 0;
}

// The result runs against the other exports: 0 for a link that was ended, 1 for an unknown handle.
// The wait's outcome is not looked at, so 0 also follows when the time runs out.
int WINAPI PimDisconnect(long lHandle)
{
    std::shared_ptr<CWireLink> pLink = TakeLink(lHandle);
    if (!pLink)
        return 1;
    pLink->RequestStop();
    pLink->WaitForEnd(DISCONNECT_WAIT_MS);
    return 0;
}

int WINAPI PimSendData(long lHandle, const void* pData, int nLength)
{
    std::shared_ptr<CWireLink> pLink = FindLink(lHandle);
    if (!pLink || pLink->GetStatus() != PIM_STATUS_CONNECTED)
        return 0;
    // NULL data with length -1 is the request for a keepalive; other calls need data and a
    // positive length.
    if (pData == NULL && nLength == -1)
        return pLink->Send(WIRE_KEEPALIVE, NULL, 0) ? 1 : 0;
    if (pData == NULL || nLength <= 0)
        return 0;
    return pLink->Send(WIRE_PACKET, pData, nLength) ? 1 : 0;
}

int WINAPI PimSendFile(long lHandle, int /*nValue*/)
{
    return FindLink(lHandle) ? 1 : 0;
}

int WINAPI PimGetLastError(char* pBuffer, int nLength)
{
    return CopyWireLastError(pBuffer, nLength);
}

int WINAPI PimSetCommOptions(int /*nReserved*/, ServerConfigBlock* pBlock, void* pTarget, int nOption,
                             ServerConfigBlock* /*pBlock2*/)
{
    if (nOption == PIM_OPTION_SETTINGS_DIALOG)
    {
        EnterCriticalSection(&g_initLock);
        // The path is copied and the lock left before the dialog opens. Held through a modal
        // dialog, it would block PimCommInit, and with it PimConnect, on other threads until the
        // user closed it.
        const std::string strIniPath = g_strIniPath;
        LeaveCriticalSection(&g_initLock);
        return RunCommSettingsDialog((HWND)pTarget, strIniPath, pBlock);
    }
    return nOption == PIM_OPTION_BEFORE_RELOAD ? 1 : 0;
}

void WINAPI SetControlColor(long lColor1, long lColor2)
{
    g_lControlColors[0] = lColor1;
    g_lControlColors[1] = lColor2;
}

// An unknown or already ended handle reports PIM_STATUS_NONE.
int WINAPI PimGetConnectStatus(long lHandle, int /*nValue*/)
{
    std::shared_ptr<CWireLink> pLink = FindLink(lHandle);
    return pLink ? pLink->GetStatus() : PIM_STATUS_NONE;
}

} // extern "C"
