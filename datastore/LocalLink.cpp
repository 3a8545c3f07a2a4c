/*
 * Serves the link's calls inside the process: Connect makes a CKqDisk and gives out its address as
 * a 32-bit handle, and SendData looks the handle up and passes requests or received answers to
 * that object. The free functions at the end wrap a packet's address and length in a small record,
 * send it, and release the address field once SendData has returned. The critical section guards
 * the handle list, while the last error is a pointer kept per thread in a TLS slot.
 */
#include "datastore/LocalLink.h"
#include <new>
#include "base/AddressField.h"
#include "base/RegisteredMessages.h"
#include "datastore/KqDisk.h"
#include "market/PacketHead.h"
#include "market/ServerConfigBlock.h"

IMPLEMENT_DYNAMIC(CLocalLink, CObject)

namespace {

const char c_szNoMemory[] = "内存不足";
const char c_szBadHandle[] = "非法的通讯句柄";
const char c_szGeneralError[] = "一般性错误";
const char c_szNotSupported[] = "本版本不支持此功能";

// Last-error texts live as constants: a slot holds a pointer to one of
// them, or NULL for none.
LPCSTR GetErrorOfThread(DWORD dwSlot)
{
    return dwSlot != TLS_OUT_OF_INDEXES ? (LPCSTR)::TlsGetValue(dwSlot) : NULL;
}

} // namespace

// The 10 is the block size by which the list grows, not a limit on the number of handles.
CLocalLink::CLocalLink() : m_handles(10)
{
    ::InitializeCriticalSection(&m_lock);
    // A new slot reads NULL in each thread, so none starts with an error text. If no slot is to be
    // had, texts are dropped and GetLastError returns 0.
    m_dwErrorSlot = ::TlsAlloc();
}

CLocalLink::~CLocalLink()
{
    if (m_dwErrorSlot != TLS_OUT_OF_INDEXES)
        ::TlsFree(m_dwErrorSlot);
    ::DeleteCriticalSection(&m_lock);
}

// Stores the pointer and not a copy, so a text must outlive later GetLastError calls, as the
// constants above do. Inside the class this name hides the Win32 function; CloseHandle does the
// same.
void CLocalLink::SetLastError(LPCSTR lpszText)
{
    if (m_dwErrorSlot != TLS_OUT_OF_INDEXES)
        ::TlsSetValue(m_dwErrorSlot, (LPVOID)lpszText);
}

CKqDisk* CLocalLink::FindDisk(long lHandle) const
{
    if (lHandle == 0)
        return NULL;
    ::EnterCriticalSection(&m_lock);
    // The address is compared with the list entries and not dereferenced, so a handle that was
    // already closed gives NULL instead of a read of freed memory.
    CKqDisk* pDisk = (CKqDisk*)Field32ToAddress((DWORD)lHandle);
    POSITION pos = pDisk != NULL ? m_handles.Find(pDisk) : NULL;
    ::LeaveCriticalSection(&m_lock);
    return pos != NULL ? pDisk : NULL;
}

int CLocalLink::Connect(ServerConfigBlock* pBlock)
{
    SetLastError(NULL);
    if (pBlock == NULL)
    {
        SetLastError(c_szGeneralError);
        return 0;
    }
    // Cleared before the allocation, so that a failed Connect leaves 0 and not an earlier handle
    // in the block.
    long* plHandle = GetBlockHandleAddress(*pBlock);
    if (plHandle != NULL)
        *plHandle = 0;
    CKqDisk* pDisk = new (std::nothrow) CKqDisk(GetBlockNotifyWindow(*pBlock), g_nMsgCommData);
    if (pDisk == NULL)
    {
        SetLastError(c_szNoMemory);
        return 0;
    }
    if (plHandle != NULL)
        *plHandle = (long)AddressToField32(pDisk);
    ::EnterCriticalSection(&m_lock);
    m_handles.AddTail(pDisk);
    ::LeaveCriticalSection(&m_lock);
    return 1;
}

int CLocalLink::IsConnect(long lHandle)
{
    SetLastError(NULL);
    if (FindDisk(lHandle) != NULL)
        return 1;
    SetLastError(c_szBadHandle);
    return 0;
}

int CLocalLink::Disconnect(long lHandle)
{
    CKqDisk* pDisk = FindDisk(lHandle);
    if (pDisk == NULL)
    {
        SetLastError(c_szBadHandle);
        return 0;
    }
    SetLastError(NULL);
    // Must come before CloseHandle, which deletes the object.
    pDisk->OnDisconnect();
    CloseHandle(lHandle);
    return 1;
}

void CLocalLink::CloseHandle(long lHandle)
{
    if (lHandle == 0)
        return;
    ::EnterCriticalSection(&m_lock);
    CKqDisk* pDisk = (CKqDisk*)Field32ToAddress((DWORD)lHandle);
    POSITION pos = pDisk != NULL ? m_handles.Find(pDisk) : NULL;
    // The thread that removes the entry under the lock is the one that deletes the object: of two
    // closers of one handle, the second finds nothing. The deletion itself runs after the lock is
    // left.
    if (pos != NULL)
        m_handles.RemoveAt(pos);
    ::LeaveCriticalSection(&m_lock);
    if (pos != NULL)
    {
        // Gives back the address field that Connect obtained with AddressToField32.
        ReleaseAddressField32(pDisk);
        delete pDisk;
    }
}

int CLocalLink::SendData(long lHandle, const void* pData, int /*nLength*/)
{
    SetLastError(NULL);
    CKqDisk* pDisk = FindDisk(lHandle);
    if (pDisk == NULL)
    {
        SetLastError(c_szBadHandle);
        return 0;
    }
    if (pData == NULL)
    {
        SetLastError(c_szGeneralError);
        return 0;
    }
    // The record is read whole: its stated length is 4.
    LocalRequestWrapper request;
    memcpy(&request, pData, sizeof(request));
    int nResult = 0;
    if (request.wType == PACKET_LOCAL_STORE)
    {
        // The type word selects the layout, so a store record is copied again in its own shape.
        LocalStoreWrapper store;
        memcpy(&store, pData, sizeof(store));
        const void* pAnswer = Field32ToAddress(store.dwAddress);
        // StoreLocalAnswer fills both length fields from one value; a record in which they differ
        // is not stored.
        if (pAnswer != NULL && store.lLength > 0 && store.lLength == store.lLengthAgain)
        {
            try
            {
                pDisk->StoreAnswer(pAnswer, store.lLength, 0);
            }
            catch (CException* e)
            {
                // An MFC exception caught by pointer has to be freed this way. A failed store ends
                // here, and the caller gets the same 0 as after a completed one.
                e->Delete();
            }
            catch (...)
            {
            }
        }
    }
    else if (request.wType != PACKET_LOCAL_IGNORED)
    {
        // Types other than PACKET_LOCAL_REQUEST do not use the record's mode field; they are
        // served as mode 1, which reaches ServeRequest as TRUE.
        const long lMode = request.wType == PACKET_LOCAL_REQUEST ? request.lServiceMode : 1;
        const void* pRequest = Field32ToAddress(request.dwAddress);
        if (pRequest != NULL && request.lLength > 0)
            nResult = pDisk->ServeRequest(pRequest, request.lLength, lMode != 0);
    }
    // Store and ignored records leave nResult at 0 and so set this text as well.
    if (nResult == 0)
        SetLastError(c_szGeneralError);
    return nResult;
}

int CLocalLink::SendFile(long /*lHandle*/, int /*nValue*/)
{
    SetLastError(c_szNotSupported);
    return 0;
}

int CLocalLink::GetLastError(char* pBuffer, int nLength)
{
    LPCSTR lpszText = GetErrorOfThread(m_dwErrorSlot);
    if (lpszText == NULL || *lpszText == '\0')
        return 0;
    if (pBuffer != NULL && nLength > 0)
    {
        // A 10-byte text in a 5-byte buffer keeps its first 4 bytes, followed by the terminator.
        const int n = std::min((int)strlen(lpszText), nLength - 1);
        memcpy(pBuffer, lpszText, (size_t)n);
        pBuffer[n] = '\0';
    }
    return 1;
}

namespace {
CLocalLink* s_pLocalLink = NULL;
}

CLocalLink* GetLocalLink()
{
    if (s_pLocalLink == NULL)
        s_pLocalLink = new (std::nothrow) CLocalLink;
    return s_pLocalLink;
}

void ReleaseLocalLink()
{
    delete s_pLocalLink;
    // Reset so that a later GetLocalLink makes a new link instead of returning the deleted one.
    s_pLocalLink = NULL;
}

int SendLocalRequest(CLocalLink* pLink, long lHandle, const void* pPacket, int nLength, long lServiceMode)
{
    if (pLink == NULL)
        return 0;
    LocalRequestWrapper request = {};
    request.wType = PACKET_LOCAL_REQUEST;
    request.lLength = nLength;
    request.dwAddress = AddressToField32(pPacket);
    request.lServiceMode = lServiceMode;
    int nResult = pLink->SendData(lHandle, &request, 4);
    // Released only now, because SendData turns the field back into the packet's address.
    ReleaseAddressField32(pPacket);
    return nResult;
}

int StoreLocalAnswer(CLocalLink* pLink, long lHandle, const void* pAnswer, int nLength, long lTradingDate)
{
    if (pLink == NULL)
        return 0;
    LocalStoreWrapper request = {};
    request.wType = PACKET_LOCAL_STORE;
    request.lTradingDate = lTradingDate;
    request.lLength = nLength;
    request.dwAddress = AddressToField32(pAnswer);
    request.lLengthAgain = nLength;
    int nResult = pLink->SendData(lHandle, &request, 4);
    ReleaseAddressField32(pAnswer);
    return nResult;
}
