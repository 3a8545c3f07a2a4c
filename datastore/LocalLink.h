// CLocalLink: the program-wide substitute for the outside communication
// library. Its operations are the library's connect, is-connected,
// disconnect, send-data, send-file and last-error, in that order and with
// the same arguments, then the handle release. A handle is the address of a
// CKqDisk that answers the requests sent on it from the local files; it is
// valid exactly while it is in the link's list, and every operation checks
// it there first.
#pragma once
#include "fw/afx.h"
#include "fw/afxcoll.h"

struct ServerConfigBlock;
class CKqDisk;

class CLocalLink : public CObject
{
    DECLARE_DYNAMIC(CLocalLink)

public:
    CLocalLink();
    virtual ~CLocalLink();

    // Stores 0 at the block's handle address, makes a local data object for
    // the block's notify window and "PIM Comm Data", stores its handle there
    // and keeps it. 1, or 0 ("内存不足").
    virtual int Connect(ServerConfigBlock* pBlock);
    // 1 for a handle of this link, else 0 ("非法的通讯句柄").
    virtual int IsConnect(long lHandle);
    // Closes a handle of this link: 1; else 0 ("非法的通讯句柄").
    virtual int Disconnect(long lHandle);
    // pData is a local request record (LocalRequestWrapper shape; nLength is
    // not used): 0x0C12 has its request served in the record's service
    // mode, and the service's result (1) returned; 0x0C11 stores the answer
    // it points to and returns 0; 0x0C13 returns 0; any other type is
    // served as a 0x0C12 record in mode 1. 0 with "一般性错误" when nothing
    // was taken (also a composite whose parts claim more than was sent).
    virtual int SendData(long lHandle, const void* pData, int nLength);
    // Not offered: 0 ("本版本不支持此功能").
    virtual int SendFile(long lHandle, int nValue);
    // 1 when an error text is present (copied, cut to nLength - 1 bytes and
    // terminated, when the buffer allows), else 0 and the buffer untouched.
    // The text stays.
    virtual int GetLastError(char* pBuffer, int nLength);
    // Deletes the object of a handle of this link; others are left alone.
    virtual void CloseHandle(long lHandle);

    // The local data object of a handle of this link, or NULL.
    CKqDisk* FindDisk(long lHandle) const;

private:
    CLocalLink(const CLocalLink&) = delete;
    CLocalLink& operator=(const CLocalLink&) = delete;

    // The text is shared by calls on the UI thread and the received-file
    // writer's thread: each thread sees the text of its own last call.
    void SetLastError(LPCSTR lpszText);

    CPtrList m_handles;
    mutable CRITICAL_SECTION m_lock;
    DWORD m_dwErrorSlot;
};

// The program-wide local link, made on first use.
CLocalLink* GetLocalLink();
// Deletes the program-wide local link (the page frame's exit); its
// remaining handles are not deleted.
void ReleaseLocalLink();

// The request sender's local path: wraps a request (a packet or a
// composite) in a 0x0C12 local request and sends it on the handle, with the
// service mode (1 when no server link of the kind is connected, else the
// system option). The result of SendData.
int SendLocalRequest(CLocalLink* pLink, long lHandle, const void* pPacket, int nLength, long lServiceMode);
// Hands a received answer to the local link for storing (a 0x0C11 local
// request; lTradingDate the date of the Shanghai and Shenzhen tables).
int StoreLocalAnswer(CLocalLink* pLink, long lHandle, const void* pAnswer, int nLength, long lTradingDate);
